/*
 * Decides where and in what form a chart is saved, and remembers the size used. SaveChartAs drives
 * the work: the dialog's answer goes through ChartTargetFor, which settles path, format and scale,
 * and then to the chart for writing. One table of types feeds both the dialog's filter and that
 * decision, so an index from the dialog finds its row again. The image size is kept in QSettings
 * between sessions.
 */
#include "app/chart_save.h"

#include "app/chart.h"
#include "app/settings.h"

#include <QFileInfo>
#include <QSettings>

#include <iterator>

namespace ls::app {

namespace {

// The types after the bitmap, in the order of ChartFileFilter.
struct ChartType {
    const char* entry;
    const char* suffix;
    const char* format;
    int scale;
};
// The dialog counts the bitmap entry as type 0, so row i here is type i + 1. Plain PNG must stand
// before the print one: it is the row a typed ".png" takes when a type of another suffix is
// selected.
const ChartType kChartTypes[] = {
    {"Imagen PNG|*.png", ".png", "PNG", 1},
    {"Imagen PNG para imprimir (doble tamaño)|*.png", ".png", "PNG", 2},
    {"Gráfico vectorial (SVG)|*.svg", ".svg", "SVG", 1},
    {"Documento PDF|*.pdf", ".pdf", "PDF", 1},
};

} // namespace

QString ChartFileFilter(const QString& bitmapEntry)
{
    QString filter = bitmapEntry;
    for (const ChartType& type : kChartTypes)
        filter += QLatin1Char('|') + QString::fromUtf8(type.entry);
    return filter;
}

ChartTarget ChartTargetFor(const QString& chosen, int filterIndex)
{
    const QString name = QFileInfo(chosen).fileName();
    if (name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return {BitmapFileName(chosen), "BMP", 1};
    // Index 1 to 4 selects a row; 0 or anything outside gives null. So "mapa" with 3 becomes
    // "mapa.svg", while "mapa.png" with 3 keeps its name and is written as PNG at scale 1.
    const ChartType* selected = filterIndex >= 1 && filterIndex <= static_cast<int>(std::size(kChartTypes))
                                    ? &kChartTypes[filterIndex - 1]
                                    : nullptr;
    for (const ChartType& type : kChartTypes) {
        if (name.endsWith(QLatin1String(type.suffix), Qt::CaseInsensitive)) {
            // Of the two PNG types, the one selected.
            const ChartType& picked = selected && qstrcmp(selected->suffix, type.suffix) == 0 ? *selected : type;
            return {chosen, picked.format, picked.scale};
        }
    }
    if (selected)
        return {chosen + QLatin1String(selected->suffix), selected->format, selected->scale};
    return {BitmapFileName(chosen), "BMP", 1};
}

namespace {
const QString kWidthKey = QStringLiteral("graficos/anchoCm");
const QString kHeightKey = QStringLiteral("graficos/altoCm");
const QString kDpiKey = QStringLiteral("graficos/ppp");
} // namespace

ImageSize RememberedImageSize()
{
    const QSettings settings(kSettingsName, kSettingsName);
    const ImageSize standard;
    // A stored text that is no number converts to 0 and fails the range test below. That test
    // negates "in range" instead of asking "out of range", so a NaN fails it too.
    ImageSize size{settings.value(kWidthKey, standard.widthCm).toDouble(),
                     settings.value(kHeightKey, standard.heightCm).toDouble(), settings.value(kDpiKey, standard.dpi).toInt()};
    // A setting edited out of range gives the standard size back.
    if (!(size.widthCm >= 1 && size.widthCm <= 100 && size.heightCm >= 1 && size.heightCm <= 100 && size.dpi >= 72 &&
          size.dpi <= 1200))
        return standard;
    return size;
}

void RememberImageSize(const ImageSize& size)
{
    QSettings settings(kSettingsName, kSettingsName);
    settings.setValue(kWidthKey, size.widthCm);
    settings.setValue(kHeightKey, size.heightCm);
    settings.setValue(kDpiKey, size.dpi);
}

FileDialogOptions ChartSaveOptions(const QString& title, const QString& bitmapEntry, const QString& defaultSuffix)
{
    FileDialogOptions options;
    options.imageSize = RememberedImageSize();
    options.title = title;
    options.filter = ChartFileFilter(bitmapEntry);
    options.defaultSuffix = defaultSuffix;
    options.confirmOverwrite = true;
    return options;
}

void SaveChartAs(QWidget* parent, Chart& chart, const FileDialogOptions& options, QString& fileName)
{
    FileDialogOptions offered = options;
    offered.fileName = fileName;
    const std::optional<SaveChoice> chosen = CurrentDialogs().SaveFile(parent, offered);
    if (!chosen)
        return;
    // Set before the question below, so the caller gets the chosen name back even when the user
    // declines to replace the file.
    fileName = chosen->fileName;

    // The dialog asked about the name as typed; the name written may be
    // another file that exists, which must not be replaced unasked.
    const ChartTarget target = ChartTargetFor(chosen->fileName, chosen->filterIndex);
    if (target.path != chosen->fileName && QFileInfo::exists(target.path) && !ConfirmReplace(parent, target.path))
        return;
    const ImageSize size = chosen->imageSize.value_or(RememberedImageSize());
    chart.SaveImage(target.path, target.format, size, target.scale);
    // Not reached when SaveImage throws, so a failed write leaves the remembered size as it was.
    RememberImageSize(size);
}

} // namespace ls::app
