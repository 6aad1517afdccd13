// A loadable module that lacks the power chart's entry point: put beside a
// copy of the tool, it shows which module the tool takes first.
extern "C" int latinsquare_not_the_chart_entry()
{
    return 0;
}
