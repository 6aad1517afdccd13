// Input and output at the edges: an output that names the input, a run that
// fails half-way, a file cut short, labels that try to forge the report or
// run in a spreadsheet, text damaged in places, options given twice. Each
// case is one small fixture run through the tool as a separate process.

#include "../command_line.h"
#include "../temp_dir.h"
#include "core/files/long_csv.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Edge(const std::string& name) { return TestData("edges/" + name); }

bool HasControlCharacter(const std::string& text, bool lineBreaksAllowed)
{
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (lineBreaksAllowed && c == '\n')
            continue;
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && k + 1 < text.size() && static_cast<unsigned char>(text[k + 1]) < 0xA0 &&
            static_cast<unsigned char>(text[k + 1]) >= 0x80)
            return true;
    }
    return false;
}

TEST(SameFile, AnOutputThatIsAnInputIsRefusedAndTheInputStays)
{
    TempDir dir;
    const std::string data = ReadBytes(TestData("long_csv/worked-example.csv"));
    const std::string in = dir.Write("in.csv", data);
    const std::string table = dir.Write("in.asc", ReadBytes(TestData("table/worked-example.asc")));
    const std::string plan = dir.Write("plan.csv", data);
    fs::create_symlink(in, dir.Path("link.csv"));
    fs::create_symlink(in, dir.Path("link.svg"));
    fs::create_symlink("/dev/null", dir.Path("null.svg"));
    fs::create_directory(dir.Path("sub"));
    const struct {
        std::vector<std::string> args;
        const char* said; // part of the message
    } cases[] = {
        {{"analyse", in, "--test", "anova", "--output", in}, "--output"},
        {{"analyse", in, "--test", "anova", "--format", "json", "--output", in}, "--output"},
        {{"analyse", in, "--test", "anova", "--output", dir.Path("link.csv")}, "--output"},
        {{"analyse", in, "--test", "anova", "--output", dir.Path("sub/../in.csv")}, "--output"},
        {{"analyse", in, "--test", "anova", "--residual-chart", dir.Path("link.svg")}, "--residual-chart"},
        {{"analyse", table, "--test", "anova", "--layout", plan, "--output", plan}, "--layout"},
        {{"analyse", in, "--test", "anova", "--output", dir.Path("r.svg"), "--residual-chart", dir.Path("r.svg")},
         "--residual-chart"},
        {{"convert", in, dir.Path("link.csv")}, "OUT"},
        {{"convert", table, dir.Path("sub/../in.asc")}, "OUT"},
        {{"power", "--trials", "1", "--output", dir.Path("p.png"), "--chart", dir.Path("p.png")}, "--chart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CommandOutcome r = RunCliProcess(c.args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("is the same file as"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(in), data);
        EXPECT_EQ(ReadBytes(plan), data);
        EXPECT_FALSE(fs::exists(dir.Path("r.svg")));
        EXPECT_FALSE(fs::exists(dir.Path("p.png")));
    }
    EXPECT_EQ(ReadBytes(table), ReadBytes(TestData("table/worked-example.asc")));
    // Devices are no files a run destroys: two outputs may go into one.
    const CommandOutcome r =
        RunCliProcess({"analyse", in, "--test", "anova", "--output", "/dev/null", "--residual-chart", dir.Path("null.svg")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(FailedRun, LeavesNoOutputBehind)
{
    TempDir dir;
    const std::string in = TestData("long_csv/worked-example.csv");
    const struct {
        std::vector<std::string> args;
        std::string left; // the file that must not be there afterwards
    } cases[] = {
        {{"analyse", in, "--test", "anova", "--residual-chart", dir.Path("ok.svg"), "--output", "/dev/full"},
         dir.Path("ok.svg")},
        {{"analyse", in, "--test", "anova", "--summary", "--residual-chart", dir.Path("ok.png"), "--output",
          dir.Path("missing/report.txt")},
         dir.Path("ok.png")},
        {{"power", "--trials", "1", "--chart", dir.Path("ok.png"), "--output", "/dev/full"}, dir.Path("ok.png")},
        // Standard output fails after the chart was drawn.
        {{"analyse", in, "--test", "anova", "--residual-chart", dir.Path("ok.bmp")}, dir.Path("ok.bmp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        const CommandOutcome r = RunCliProcess(c.args, {}, "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_FALSE(fs::exists(c.left));
    }
}

// A shell refuses `> file` for a file its mode does not let the user
// write; so does every output. As root the test runs the tool as nobody,
// since root may write any file.
TEST(FailedRun, AReadOnlyTargetIsRefusedAndKept)
{
    TempDir dir;
    fs::permissions(dir.Folder(), fs::perms::all);
    const std::string target = dir.Write("report.txt", "kept\n");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    std::string program = LATINSQUARE_CLI;
    std::vector<std::string> args = {"analyse", TestData("long_csv/worked-example.csv"), "--test", "anova",
                                     "--output", target};
    if (::geteuid() == 0) {
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
        program = "/usr/bin/setpriv";
    }
    const CommandOutcome r = RunProgram(program, args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "latinsquare-cli: " + target + ": Permission denied\n");
    EXPECT_EQ(ReadBytes(target), "kept\n");
}

// Temporaries a save killed outright left behind go with the next save
// into their folder once they are a day old; anything else stays.
TEST(FailedRun, StaleTemporariesAreRemovedBySaves)
{
    TempDir dir;
    const auto aged = [&](const std::string& name, int hours) {
        const std::string path = dir.Write(name, "old");
        const timespec times[2] = {{std::time(nullptr) - hours * 3600L, 0}, {std::time(nullptr) - hours * 3600L, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    };
    const std::string stale = aged(".latinsquare-Ab12Cd", 25);
    const std::string recent = aged(".latinsquare-Xy34Zw", 23);
    const std::string notOurs = aged(".latinsquare-notes.txt", 100);
    const std::string other = aged("report-Ab12Cd", 100);
    const CommandOutcome r = RunCliProcess({"exact", "c", "--output", dir.Path("c.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(recent));
    EXPECT_TRUE(fs::exists(notOurs));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(dir.Path("c.txt")));
}

TEST(CutFile, TheLastValueCutShortIsNotRead)
{
    TempDir dir;
    // worked-example.asc without its last five bytes: its last value
    // 1.3500000E+0001 reads "1.3500000E+0" and no line end follows.
    // That cell is a lost plot: the long CSV keeps it, a table CSV cannot.
    const CommandOutcome r = RunCliProcess({"convert", Edge("value-cut.asc"), dir.Path("out.csv"), "--long"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string warning = "latinsquare-cli: warning: the table was read only in part: row 3, column 3 (line "
                                "8): the file ends inside it, without its line end; that cell was not read and is a "
                                "lost plot\n";
    EXPECT_EQ(r.err, warning);
    EXPECT_NE(ReadBytes(dir.Path("out.csv")).find("3,3,2,NA"), std::string::npos) << ReadBytes(dir.Path("out.csv"));
    const CommandOutcome table = RunCliProcess({"convert", Edge("value-cut.asc"), dir.Path("table.csv")});
    EXPECT_EQ(table.exitCode, 3);
    EXPECT_EQ(table.err.rfind(warning, 0), 0u) << table.err;
    EXPECT_FALSE(fs::exists(dir.Path("table.csv")));
}

// Labels with a line break, a lone CR, a terminal escape, a BEL and a C1
// control (U+009B, a terminal's CSI) try to forge a line of the report or
// act on the terminal.
TEST(Labels, CanForgeNoLineAndReachNoTerminal)
{
    TempDir dir;
    const std::string in = Edge("forging-labels.csv");
    const CommandOutcome text = RunCliProcess({"analyse", in, "--test", "anova", "--p-values"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const CommandOutcome plain =
        RunCliProcess({"analyse", TestData("long_csv/worked-example.csv"), "--test", "anova", "--p-values"});
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), std::count(plain.out.begin(), plain.out.end(), '\n'));
    EXPECT_FALSE(HasControlCharacter(text.out, true));
    EXPECT_EQ(text.out.find("\nAleatorizaci\xC3\xB3n (100000"), std::string::npos);
    EXPECT_NE(text.out.find("A?[2J? - B??Aleatorizaci"), std::string::npos);

    const CommandOutcome file = RunCliProcess({"analyse", in, "--test", "anova", "--output", dir.Path("r.txt")});
    ASSERT_EQ(file.exitCode, 0) << file.err;
    std::string bytes = ReadBytes(dir.Path("r.txt"));
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
    EXPECT_FALSE(HasControlCharacter(bytes, true));

    const CommandOutcome html = RunCliProcess({"analyse", in, "--test", "anova", "--output", dir.Path("r.html")});
    ASSERT_EQ(html.exitCode, 0) << html.err;
    EXPECT_FALSE(HasControlCharacter(ReadBytes(dir.Path("r.html")), true));

    // The JSON keeps each label as it is, escaped; its report is the text's.
    const CommandOutcome json = RunCliProcess({"analyse", in, "--test", "anova", "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_FALSE(HasControlCharacter(json.out, true));
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    const QJsonArray labels = object["treatments"].toArray();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0].toString().toStdString(), "A\x1b[2J\x07");
    EXPECT_EQ(labels[1].toString().toStdString(),
              "B\r\nAleatorizaci\xC3\xB3n (100000 permutaciones): p = 0.00001 FORGED");
    EXPECT_EQ(labels[2].toString().toStdString(), "C\rX\xC2\x9B");
    for (const QJsonValue line : object["report"].toArray())
        EXPECT_FALSE(HasControlCharacter(line.toString().toStdString(), false));
}

// Labels a spreadsheet would run as formulas go out after an apostrophe
// and come back without it.
TEST(Labels, FormulasGoIntoCsvDisarmed)
{
    TempDir dir;
    const CommandOutcome r = RunCliProcess({"convert", Edge("formula-labels.csv"), dir.Path("out.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string written = ReadBytes(dir.Path("out.csv"));
    EXPECT_NE(written.find("1,1,'=cmd|' /C calc'!A0,12.5\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("1,2,'+SUM(1+1),13\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("1,3,'@SUM(1),11.25\r\n"), std::string::npos) << written;
    const CommandOutcome again = RunCliProcess({"convert", dir.Path("out.csv"), dir.Path("again.csv")});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(ReadBytes(dir.Path("again.csv")), written);
    const CommandOutcome json = RunCliProcess({"analyse", dir.Path("out.csv"), "--test", "anova", "--format", "json"});
    const QJsonArray labels = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object()["treatments"].toArray();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0].toString().toStdString(), "=cmd|' /C calc'!A0");
    EXPECT_EQ(labels[1].toString().toStdString(), "+SUM(1+1)");
    EXPECT_EQ(labels[2].toString().toStdString(), "@SUM(1)");
}

TEST(Encodings, DamagedUtf8IsRefusedAndSingleByteTextStillRead)
{
    TempDir dir;
    const CommandOutcome stray = RunCliProcess({"convert", Edge("utf8-stray-byte.csv"), dir.Path("out.csv")});
    EXPECT_EQ(stray.exitCode, 3);
    EXPECT_EQ(stray.err, "latinsquare-cli: " + Edge("utf8-stray-byte.csv") + ": line 3: byte 0xFF no v\xC3\xA1lido en UTF-8\n");
    EXPECT_FALSE(fs::exists(dir.Path("out.csv")));

    // Windows-1252 throughout (Ñ as the one byte 0xD1): read as before.
    const CommandOutcome single = RunCliProcess({"convert", Edge("cp1252-labels.csv"), dir.Path("out.csv")});
    ASSERT_EQ(single.exitCode, 0) << single.err;
    EXPECT_NE(ReadBytes(dir.Path("out.csv")).find("1,1,\xC3\x91" "ame,12.5"), std::string::npos);
}

TEST(Encodings, AReportWindows1252CannotHoldIsUtf8WithAByteOrderMark)
{
    TempDir dir;
    const CommandOutcome r =
        RunCliProcess({"analyse", Edge("cjk-labels.csv"), "--test", "anova", "--p-values", "--output", dir.Path("r.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bytes = ReadBytes(dir.Path("r.txt"));
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    EXPECT_NE(bytes.find("\xE6\x97\xA5\xE6\x9C\xAC - \xE4\xB8\xAD\xE5\x9B\xBD"), std::string::npos); // 日本 - 中国
    // What Windows-1252 holds stays in Windows-1252, without a mark.
    const CommandOutcome plain = RunCliProcess(
        {"analyse", Edge("cp1252-labels.csv"), "--test", "anova", "--p-values", "--output", dir.Path("plain.txt")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::string single = ReadBytes(dir.Path("plain.txt"));
    EXPECT_NE(single.find("\xD1" "ame - Ocra"), std::string::npos);
    EXPECT_NE(single.substr(0, 3), "\xEF\xBB\xBF");
}

TEST(Options, GivenTwiceOrBeyondTheReaderAreUsageErrors)
{
    const std::string in = TestData("long_csv/worked-example.csv");
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"analyse", in, "--test", "anova", "--alpha", "0.05", "--alpha", "0.5"}, "'--alpha' is given more than once"},
        {{"analyse", in, "--test", "anova", "--test", "c"}, "'--test' is given more than once"},
        {{"analyse", in, "--test=anova", "--test", "anova"}, "'--test' is given more than once"},
        {{"analyse", in, "--test", "anova", "--p-values", "--p-values"}, "'--p-values' is given more than once"},
        {{"exact", "c", "--decimal-separator", ",", "--decimal-separator=."},
         "'--decimal-separator' is given more than once"},
        {{"design", "--size", "100", "--squares", "2", "--seed", "1"}, "a plan holds at most 10000 plots"},
        {{"design", "--size", "11", "--squares", "83", "--seed", "1"}, "83 squares of 11 x 11 have 10043"},
        {{"analyse", TestData("table/worked-example.asc"), "--test", "anova", "--layout",
          TestData("long_csv/two-squares.csv")},
         "--layout takes the plan of one square"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const CommandOutcome r = RunCliProcess(c.args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The largest plan design writes is one the reader takes.
    const CommandOutcome most = RunCliProcess({"design", "--size", "10", "--squares", "100", "--seed", "1"});
    ASSERT_EQ(most.exitCode, 0) << most.err;
    ls::LongTable plan;
    const auto error = ls::ReadLongCsv(most.out, ls::LongCsvContent::LayoutOnly, plan);
    EXPECT_FALSE(error) << error->message;
    EXPECT_EQ(plan.others.size(), 99u);
}

} // namespace
