#include "cli/chart_module_loader.h"

#include "cli/cli.h"
#include "cli/power_chart_module.h"

#include <QFile>
#include <QLibrary>

#include <unistd.h>

#include <climits>
#include <map>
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

std::vector<std::string>& AddedPlaces()
{
    static std::vector<std::string> places;
    return places;
}

// Where the chart module may be: any place added, beside the executable (as
// in the build tree, where the tool and the module are built side by side),
// and in the library folder of an installation (the same path from the
// executable as between the install's bin and module folders). Both are
// found from the executable, so no path of the build machine is kept.
std::vector<std::string> ChartModulePlaces()
{
    const std::string folder = ExecutableFolder();
    std::vector<std::string> places = AddedPlaces();
    places.push_back(folder + LS_POWER_CHART_MODULE_FILE);
    places.push_back(folder + LATINSQUARE_POWER_CHART_INSTALLED_DIR "/" LS_POWER_CHART_MODULE_FILE);
    return places;
}

} // namespace

void AddChartModulePlace(const std::string& path)
{
    AddedPlaces().push_back(path);
}

namespace {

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
QFunctionPointer LoadChartModule(const char* symbol)
{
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
        if (const auto entry = module.resolve(symbol))
            return entry;
        throw ProgramError("cannot load the chart module: " + path + ": undefined symbol: " + symbol);
    }
    throw ProgramError("cannot load the chart module: " +
                       (reason.empty() ? std::string(LS_POWER_CHART_MODULE_FILE ": not found") : reason));
}


} // namespace

QFunctionPointer ChartModuleEntry(const char* symbol)
{
    static std::map<std::string, QFunctionPointer> entries;
    auto found = entries.find(symbol);
    if (found == entries.end())
        found = entries.emplace(symbol, LoadChartModule(symbol)).first;
    return found->second;
}

void SpeakInCharts(Language language)
{
    const auto speak = reinterpret_cast<LsChartLanguage>(ChartModuleEntry(LS_CHART_LANGUAGE_ENTRY));
    speak(std::string(LanguageCode(language)).c_str());
}

const char* ChartFormat(const std::string& path, const char* option)
{
    const struct {
        const char* extension;
        const char* format;
    } formats[] = {{".svg", "SVG"}, {".pdf", "PDF"}, {".png", "PNG"}, {".bmp", "BMP"}};
    for (const auto& choice : formats)
        if (HasExtension(path, choice.extension))
            return choice.format;
    throw UsageError(std::string(option) + " takes a file name ending in .svg, .pdf, .png or .bmp, not " + Quote(path));
}

} // namespace ls::cli
