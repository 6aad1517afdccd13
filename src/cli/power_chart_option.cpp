#include "cli/power_chart_option.h"

#include "cli/power_chart_module.h"
#include "core/files/io_error.h"

#include <QFile>
#include <QLibrary>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

namespace ls::cli {

namespace {

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        return {};
    const std::string executable(path, static_cast<std::size_t>(length));
    return executable.substr(0, executable.find_last_of('/') + 1);
}

// Where the chart module may be: beside the executable, in the library
// folder of an installation (the same path from the executable as between
// the install's bin and module folders), and where the build put it. The
// build's place is tried only by a program inside the build folder, so an
// installed tool never runs whatever lies at that path later.
std::vector<std::string> ChartModulePlaces()
{
    const std::string folder = ExecutableFolder();
    std::vector<std::string> places{folder + LS_POWER_CHART_MODULE_FILE,
                                    folder + LATINSQUARE_POWER_CHART_INSTALLED_DIR "/" LS_POWER_CHART_MODULE_FILE};
    const std::string build = LATINSQUARE_BUILD_DIR "/";
    if (folder.compare(0, build.size(), build) == 0)
        places.push_back(LATINSQUARE_POWER_CHART_MODULE);
    return places;
}

// The dynamic loader's own reason, as the tool has always printed it: Qt
// words it "Cannot load library FILE: (REASON)".
std::string LoaderReason(const QLibrary& module)
{
    const QString text = module.errorString();
    const QString frame = QStringLiteral("Cannot load library %1: (").arg(module.fileName());
    if (text.startsWith(frame) && text.endsWith(u')'))
        return text.mid(frame.size(), text.size() - frame.size() - 1).toStdString();
    return text.toStdString();
}

// The chart module brings Qt Widgets and Charts, which cost every start of
// the tool when linked in, so it is loaded only when a chart is asked for.
// It is looked for only in ChartModulePlaces(); never through the
// environment or the current folder, which would let someone else's code
// run under the user's name. It stays loaded: Qt's libraries do not survive
// being unloaded.
LsRenderPowerChart LoadChartModule()
{
    static const LsRenderPowerChart entry = [] {
        std::string reason;
        for (const std::string& path : ChartModulePlaces()) {
            if (path.empty() || path.front() != '/' || ::access(path.c_str(), F_OK) != 0)
                continue;
            QLibrary module(QFile::decodeName(path.c_str()));
            module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
            if (!module.load()) {
                reason = LoaderReason(module);
                continue;
            }
            if (const auto symbol = module.resolve(LS_POWER_CHART_ENTRY))
                return reinterpret_cast<LsRenderPowerChart>(symbol);
            throw ProgramError("cannot load the chart module: " + path + ": undefined symbol: " LS_POWER_CHART_ENTRY);
        }
        throw ProgramError("cannot load the chart module: " +
                           (reason.empty() ? std::string(LS_POWER_CHART_MODULE_FILE ": not found") : reason));
    }();
    return entry;
}

// The module reports an ls::IoError's operation by its number.
IoError::Operation FailedOperation(int operation)
{
    if (operation < static_cast<int>(IoError::Operation::Open) ||
        operation > static_cast<int>(IoError::Operation::Rename))
        return IoError::Operation::Write;
    return static_cast<IoError::Operation>(operation);
}

} // namespace

PowerChartOption::PowerChartOption(const Arguments& args) : path_(args.Option("chart"))
{
    if (!path_)
        return;
    const struct {
        const char* extension;
        const char* format;
    } formats[] = {{".svg", "SVG"}, {".pdf", "PDF"}, {".png", "PNG"}, {".bmp", "BMP"}};
    for (const auto& choice : formats) {
        if (HasExtension(*path_, choice.extension)) {
            format_ = choice.format;
            return;
        }
    }
    throw UsageError("--chart takes a file name ending in .svg, .pdf, .png or .bmp, not '" + *path_ + "'");
}

PowerRowSink PowerChartOption::RowSink(PowerRowSink next)
{
    if (!Wanted())
        return next;
    return [this, next = std::move(next)](const PowerRow& row) {
        rows_.push_back(row);
        if (next)
            next(row);
    };
}

void PowerChartOption::Write() const
{
    if (!Wanted())
        return;
    const LsRenderPowerChart render = LoadChartModule();
    std::vector<LsPowerChartRow> rows;
    rows.reserve(rows_.size());
    for (const PowerRow& row : rows_)
        rows.push_back({row.dif, row.pC, row.pM, row.pB, row.pZ});
    LsPowerChartFailure failure{};
    if (render(rows.data(), rows.size(), path_->c_str(), format_, &failure) == 0)
        return;
    failure.message[sizeof failure.message - 1] = '\0';
    if (failure.error != 0)
        throw IoError(FailedOperation(failure.operation), *path_, failure.error);
    throw ProgramError(std::string("cannot load the chart module: ") + failure.message);
}

} // namespace ls::cli
