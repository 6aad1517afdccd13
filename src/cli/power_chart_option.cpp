#include "cli/power_chart_option.h"

#include "app/power_chart.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <memory>

namespace ls::cli {

namespace {

bool EndsWith(const std::string& text, const std::string& ending)
{
    if (text.size() < ending.size())
        return false;
    for (std::size_t k = 0; k < ending.size(); ++k) {
        const char c = text[text.size() - ending.size() + k];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != ending[k])
            return false;
    }
    return true;
}

// The widgets need an application object; the other commands never pay
// for one.
std::unique_ptr<QApplication> StartWidgets()
{
    if (QCoreApplication::instance())
        return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "latinsquare-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// Qt's own notes about the desktop session (a missing runtime folder, an
// absent display service) mean nothing for a chart drawn offscreen and
// must not mix with this program's messages.
void QuietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "latinsquare-cli: %s\n", message.toLocal8Bit().constData());
}

} // namespace

PowerChartOption::PowerChartOption(const Arguments& args) : path_(args.Option("chart"))
{
    if (!path_)
        return;
    if (EndsWith(*path_, ".png"))
        format_ = "PNG";
    else if (EndsWith(*path_, ".bmp"))
        format_ = "BMP";
    else
        throw UsageError("--chart takes a file name ending in .png or .bmp, not '" + *path_ + "'");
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
    const QtMessageHandler previous = qInstallMessageHandler(QuietQtNotes);
    struct Restore {
        QtMessageHandler handler;
        ~Restore() { qInstallMessageHandler(handler); }
    } restore{previous};
    const std::unique_ptr<QApplication> application = StartWidgets();
    ls::app::RenderPowerChart(rows_, QFile::decodeName(path_->c_str()), format_);
}

} // namespace ls::cli
