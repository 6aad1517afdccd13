#include "../command_line.h"
#include "../svg_check.h"
#include "cli_run.h"

#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Pixels in which one primary clearly dominates, as on a line drawn in it.
int CountDominant(const QImage& image, int channel, int low = 100)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int rgb[] = {c.red(), c.green(), c.blue()};
            const int others = rgb[(channel + 1) % 3] + rgb[(channel + 2) % 3];
            count += rgb[channel] > low && others < rgb[channel];
        }
    return count;
}
constexpr int Red = 0, Green = 1, Blue = 2;

const std::vector<std::string> kStudy = {"power", "--size", "3", "--trials", "500", "--decimal-separator", "."};
// Its log: nine lines before the rows, seven for each of the 21 rows, and
// the notes (their heading, Z's and B's, a blank line).
constexpr long kStudyLogLines = 9 + 21 * 7 + 4;

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(PowerChart, WrittenAsPngOrBmpByExtensionBesideTheSameLog)
{
    // Without --chart no widgets start: a display that cannot be opened
    // does not matter.
    const CommandOutcome plain = RunCliProcess(kStudy, {"QT_QPA_PLATFORM=xcb", "-DISPLAY", "-WAYLAND_DISPLAY"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(std::count(plain.out.begin(), plain.out.end(), '\n'), kStudyLogLines);

    TempDir dir;
    const struct {
        const char* name;
        const char* magic;
    } cases[] = {{"potencia.png", "\x89PNG"}, {"POTENCIA.PNG", "\x89PNG"}, {"potencia.bmp", "BM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path(c.name);
        // With --chart and no platform named, the chart is drawn offscreen.
        const CommandOutcome charted = RunCliProcess(With(kStudy, {"--chart", path}), {"-QT_QPA_PLATFORM", "-DISPLAY"});
        ASSERT_EQ(charted.exitCode, 0) << charted.err;
        EXPECT_EQ(charted.out, plain.out);
        EXPECT_EQ(charted.err, "");
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes.rfind(c.magic, 0), 0u);
        QImage image;
        ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())));
        // A chart of 800 x 500 with the legend strip below it.
        EXPECT_EQ(image.width(), 800);
        EXPECT_GT(image.height(), 500 + 30);
        EXPECT_LT(image.height(), 500 + 80);
        for (const int channel : {Red, Green, Blue})
            EXPECT_GT(CountDominant(image, channel), 200) << "channel " << channel;
    }
}

TEST(PowerChart, WrittenAsSvgOrPdfWithTheFourSeriesAndTheirLegend)
{
    TempDir dir;
    const std::string svg = dir.Path("potencia.SVG");
    const std::string pdf = dir.Path("potencia.pdf");
    for (const std::string& path : {svg, pdf}) {
        const CommandOutcome r = RunCliProcess(With(kStudy, {"--chart", path}), {"-QT_QPA_PLATFORM", "-DISPLAY"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }

    const SvgContent content = ReadSvg(QByteArray::fromStdString(ReadBytes(svg)));
    ASSERT_TRUE(content.wellFormed) << content.error.toStdString();
    // Each test's line, in its colour, runs through its 21 points.
    for (const char* stroke : {"#ff0000", "#0000ff", "#008000", "#000000"})
        EXPECT_GE(content.pointsByStroke.value(QString::fromLatin1(stroke)), 21) << stroke;
    for (const char* text : {"Potencias", "Potencia Estimada", "Prueba de Zimmerman", "Prueba de Bennett", "Prueba C",
                             "Prueba M"})
        EXPECT_TRUE(content.texts.contains(QString::fromUtf8(text))) << text;

    const std::string document = ReadBytes(pdf);
    EXPECT_EQ(document.rfind("%PDF-", 0), 0u);
    EXPECT_NE(document.find("%%EOF"), std::string::npos);
}

TEST(PowerChart, DrawnOffscreenWhateverThePlatformAndUnderTheNameGiven)
{
    TempDir dir;
    // Not valid UTF-8: the file gets exactly these bytes, as --output would.
    const std::string path = dir.Path("potencia-\xFF\xFE.png");
    const std::vector<std::vector<std::string>> environments = {
        {"QT_QPA_PLATFORM=xcb", "-DISPLAY", "-WAYLAND_DISPLAY"},
        {"QT_QPA_PLATFORM=no-such-platform"},
    };
    for (const auto& environment : environments) {
        SCOPED_TRACE(environment.front());
        std::filesystem::remove(path);
        const CommandOutcome r = RunCliProcess({"power", "--trials", "1", "--chart", path}, environment);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadBytes(path).rfind("\x89PNG", 0), 0u);
    }
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Folder()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(PowerChart, RefusesOtherExtensionsBeforeTheStudyAndReportsUnwritableFiles)
{
    TempDir dir;
    for (const char* name : {"potencia.jpg", "png", "potencia.png.txt"}) {
        SCOPED_TRACE(name);
        const CommandOutcome r = RunCliProcess(With(kStudy, {"--chart", dir.Path(name)}));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind("latinsquare-cli: --chart takes a file name ending in .svg, .pdf, .png or .bmp", 0), 0u)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Folder()));

    const std::string missing = dir.Path("no/such/potencia.png");
    const CommandOutcome r = RunCliProcess(With(kStudy, {"--chart", missing}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("latinsquare-cli: " + missing + ": No such file or directory"), std::string::npos) << r.err;
}

// The shared libraries the dynamic loader brings in at every start of
// `binary`, read from its ELF dynamic section.
std::vector<std::string> NeededLibraries(const std::string& binary)
{
    const std::string command = "LC_ALL=C readelf --dynamic " + ShellQuoted(binary);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::vector<std::string> needed;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text = line;
        const auto open = text.find('[');
        const auto close = text.find(']', open);
        if (text.find("(NEEDED)") != std::string::npos && open != std::string::npos && close != std::string::npos)
            needed.push_back(text.substr(open + 1, close - open - 1));
    }
    ::pclose(pipe);
    return needed;
}

TEST(PowerChart, TheToolLinksOnlyQtCoreAndLoadsTheChartWhenAskedFor)
{
    using testing::Contains;
    using testing::Not;
    using testing::StartsWith;
    const std::vector<std::string> needed = NeededLibraries(LATINSQUARE_CLI);
    // Reading the list at all: the locale still comes from Qt Core.
    ASSERT_THAT(needed, Contains(StartsWith("libQt6Core.so")));
    for (const char* library : {"libQt6Widgets.so", "libQt6Charts.so", "libQt6Gui.so", "libQt6OpenGL.so"})
        EXPECT_THAT(needed, Not(Contains(StartsWith(library))));

    // A program that does not sit beside the module, as this test does,
    // still finds it where the build put it.
    TempDir dir;
    const std::string path = dir.Path("potencia.png");
    const auto run = ls::cli::testing::RunCli(With(kStudy, {"--chart", path}));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadBytes(path).rfind("\x89PNG", 0), 0u);
}

// The module is looked for beside the executable first, and a module there
// that lacks the entry point is not passed over for the one the build made.
TEST(PowerChart, TheModuleBesideTheToolComesFirst)
{
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string tool = dir.Path("latinsquare-cli");
    const std::string module = dir.Path("liblatinsquare_power_chart.so");
    fs::copy_file(LATINSQUARE_CLI, tool);
    fs::copy_file(LATINSQUARE_MODULE_WITHOUT_ENTRY, module);
    const std::string chart = dir.Path("potencia.png");
    const CommandOutcome r = RunProgram(tool, With(kStudy, {"--chart", chart}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "latinsquare-cli: cannot load the chart module: " + module +
                         ": undefined symbol: latinsquare_encode_power_chart_v2\n");
    // The log is printed before the chart is drawn.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), kStudyLogLines);
    EXPECT_FALSE(fs::exists(chart));
}

// Qt ends the process on a fatal error of its own, as when no platform
// plugin can be loaded; the tool's buffered output must be out by then, the
// CSV table as much as the log.
TEST(PowerChart, AFatalQtStartLeavesTheLogOrTheTableWritten)
{
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string tool = dir.Path("latinsquare-cli");
    fs::copy_file(LATINSQUARE_CLI, tool);
    fs::copy_file(LATINSQUARE_POWER_CHART_MODULE, dir.Path("liblatinsquare_power_chart.so"));
    // Qt reads qt.conf beside the executable: its plugins are in a folder
    // that is not there.
    const std::string missing = dir.Path("no-such-plugins");
    dir.Write("qt.conf", "[Paths]\nPlugins=" + missing + "\n");
    const std::vector<std::string> environment = {"-QT_QPA_PLATFORM", "-DISPLAY", "-QT_PLUGIN_PATH",
                                                  "-QT_QPA_PLATFORM_PLUGIN_PATH"};
    const std::string chart = dir.Path("potencia.png");
    for (const char* format : {"csv", "text"}) {
        SCOPED_TRACE(format);
        const auto study = With(kStudy, {"--format", format});
        const CommandOutcome plain = RunProgram(tool, study, environment);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        ASSERT_EQ(std::count(plain.out.begin(), plain.out.end(), '\n'), format == std::string("csv") ? 22 : kStudyLogLines);

        const CommandOutcome r = RunProgram(tool, With(study, {"--chart", chart}), environment);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.rfind("latinsquare-cli: cannot load the chart module: ", 0), 0u) << r.err;
        EXPECT_EQ(r.out, plain.out);
        EXPECT_FALSE(fs::exists(chart));
    }
}

} // namespace
