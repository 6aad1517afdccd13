// The chart module that latinsquare-cli loads for `power --chart` and
// `analyse --residual-chart`.

#include "cli/power_chart_module.h"

#include "app/plan_chart.h"
#include "app/power_chart.h"
#include "app/residual_chart.h"
#include "core/files/io_error.h"
#include "core/text/language.h"

#include <QApplication>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The widgets need an application object; the tool creates none. The chart
// goes into a file, so it is drawn offscreen whatever QT_QPA_PLATFORM says:
// the command line's platform wins over the environment's, which might name
// a display that is not there. One application for the whole run, never torn
// down: Qt cannot start its platform a second time in one process, and one
// run may draw twice (--residual-chart and the HTML page's charts).
void StartWidgets()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 3;
    static char name[] = "latinsquare-cli";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static QApplication* const application = new QApplication(argc, argv);
    (void)application;
}

// Qt's own notes about the desktop session (a missing runtime folder, an
// absent display service) mean nothing for a chart drawn offscreen and
// must not mix with the tool's messages. A fatal one would abort the
// process: the tool ends as for any chart it cannot draw, the log already
// written.
void QuietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "latinsquare-cli: cannot load the chart module: %s\n", message.toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type == QtCriticalMsg)
        std::fprintf(stderr, "latinsquare-cli: %s\n", message.toLocal8Bit().constData());
}

void Fail(LsPowerChartFailure* failure, int operation, int error, const char* message)
{
    failure->operation = operation;
    failure->error = error;
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
}

// The language the next charts speak (latinsquare_chart_language_v1).
ls::Language& ChartLanguage()
{
    static ls::Language language = ls::Language::Spanish;
    return language;
}

// The charts' texts are the desktop program's, in its translation file;
// Spanish is their own. Needs the application object.
void SpeakChartLanguage()
{
    static QTranslator english;
    static const bool loaded = english.load(QStringLiteral(":/chart-translations/latinsquare_en.qm"));
    static bool installed = false;
    if (ChartLanguage() == ls::Language::English && loaded && !installed)
        installed = QCoreApplication::installTranslator(&english);
    else if (ChartLanguage() == ls::Language::Spanish && installed)
        installed = !QCoreApplication::removeTranslator(&english);
}

// Runs `draw` with the widgets started in the charts' language and Qt's
// notes quietened.
template <class Draw>
void WithWidgets(Draw draw)
{
    const QtMessageHandler previous = qInstallMessageHandler(QuietQtNotes);
    struct Restore {
        QtMessageHandler handler;
        ~Restore() { qInstallMessageHandler(handler); }
    } restore{previous};
    StartWidgets();
    SpeakChartLanguage();
    draw();
}

// The failures of a drawing, for the caller across the boundary.
template <class Draw>
int Guarded(Draw draw, LsPowerChartFailure* failure)
{
    try {
        draw();
        return 0;
    } catch (const ls::IoError& e) {
        Fail(failure, static_cast<int>(e.operation()), e.error(), e.what());
    } catch (const std::exception& e) {
        Fail(failure, 0, 0, e.what());
    } catch (...) {
        Fail(failure, 0, 0, "the chart could not be drawn");
    }
    return -1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int latinsquare_encode_power_chart_v2(
    const LsPowerChartRow* rows, size_t count, int classicalF, const char* format, LsChartBytes sink, void* context,
    LsPowerChartFailure* failure)
{
    static_assert(std::is_same_v<LsEncodePowerChart, decltype(&latinsquare_encode_power_chart_v2)>);
    return Guarded(
        [&] {
            std::vector<ls::PowerRow> study;
            study.reserve(count);
            for (std::size_t k = 0; k < count; ++k)
                study.push_back({rows[k].dif, rows[k].pC, rows[k].pM, rows[k].pB, rows[k].pZ, rows[k].pF});
            QByteArray bytes;
            WithWidgets([&] {
                bytes = ls::app::EncodePowerChart(study, format, ls::app::PowerChartSize, classicalF != 0);
            });
            if (bytes.isEmpty())
                throw std::runtime_error(std::string("the power chart could not be encoded as ") + format);
            sink(bytes.constData(), static_cast<std::size_t>(bytes.size()), context);
        },
        failure);
}

extern "C" __attribute__((visibility("default"))) int latinsquare_render_residual_chart_v1(
    const LsResidualPoint* points, size_t count, const char* format, LsChartBytes sink, void* context,
    LsPowerChartFailure* failure)
{
    static_assert(std::is_same_v<LsRenderResidualChart, decltype(&latinsquare_render_residual_chart_v1)>);
    return Guarded(
        [&] {
            std::vector<ls::app::ResidualPoint> plots;
            for (std::size_t k = 0; k < count; ++k)
                plots.push_back({points[k].fitted, points[k].residual, points[k].standardized});
            QByteArray bytes;
            WithWidgets([&] { bytes = ls::app::EncodeResidualCharts(plots, format); });
            if (bytes.isEmpty())
                throw std::runtime_error(std::string("the residual chart could not be encoded as ") + format);
            sink(bytes.constData(), static_cast<std::size_t>(bytes.size()), context);
        },
        failure);
}

extern "C" __attribute__((visibility("default"))) int latinsquare_encode_plan_chart_v1(
    const LsPlanChartPoint* points, size_t count, double targetPower, const char* format, LsChartBytes sink,
    void* context, LsPowerChartFailure* failure)
{
    static_assert(std::is_same_v<LsEncodePlanChart, decltype(&latinsquare_encode_plan_chart_v1)>);
    return Guarded(
        [&] {
            std::vector<ls::PlanLine> lines;
            for (std::size_t k = 0; k < count; ++k) {
                ls::PlanLine line;
                line.squares = points[k].squares;
                line.power = points[k].power;
                lines.push_back(line);
            }
            QByteArray bytes;
            WithWidgets([&] { bytes = ls::app::EncodePlanChart(lines, targetPower, format); });
            if (bytes.isEmpty())
                throw std::runtime_error(std::string("the plan chart could not be encoded as ") + format);
            sink(bytes.constData(), static_cast<std::size_t>(bytes.size()), context);
        },
        failure);
}

extern "C" __attribute__((visibility("default"))) int latinsquare_chart_language_v1(const char* code)
{
    static_assert(std::is_same_v<LsChartLanguage, decltype(&latinsquare_chart_language_v1)>);
    const std::optional<ls::Language> language = ls::LanguageFromCode(code ? code : "");
    if (!language)
        return -1;
    ChartLanguage() = *language;
    return 0;
}
