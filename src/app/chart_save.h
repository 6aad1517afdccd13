#pragma once

#include "app/dialogs.h"

#include <QString>

class QWidget;

namespace ls::app {

class Chart;

// The chart save dialogs' file types after the window's own bitmap entry
// (e.g. "Mapa de Bits (BMP)|*.bmp"): PNG at the chart's size, PNG at twice
// its size for print, SVG and PDF.
QString ChartFileFilter(const QString& bitmapEntry);

// Where and how a chart is written for the name chosen in a save dialog.
struct ChartTarget {
    QString path;
    const char* format; // "BMP", "PNG", "SVG" or "PDF"
    int scale;          // pixels per chart pixel each way, for PNG
};

// The name's extension (.svg, .pdf, .png, .bmp, any case) picks the format;
// a name without one of those takes the type chosen in the dialog (an index
// into ChartFileFilter) and its extension. PNG is drawn at twice the size
// when the print type was chosen. A bitmap keeps its old name rule: the
// name cut before its first dot, with ".bmp" appended.
ChartTarget ChartTargetFor(const QString& chosen, int filterIndex);

// The size the last chart was saved at (this session or an earlier one),
// else the standard one; and keeping a new one.
ImageSize RememberedImageSize();
void RememberImageSize(const ImageSize& size);

// The save dialog of a chart: its title, the chart file types after
// `bitmapEntry`, the suffix a name without one takes, and the question
// before a file is replaced.
FileDialogOptions ChartSaveOptions(const QString& title, const QString& bitmapEntry, const QString& defaultSuffix);

// Shows the save dialog described by `options` (its filter from
// ChartFileFilter), offering `fileName`, and writes the chart with its legend
// at the size chosen there (whatever the window's size) to ChartTargetFor
// the name and type chosen; the name becomes the new
// `fileName`. Cancelling does nothing. An ls::IoError from writing escapes to
// the caller.
void SaveChartAs(QWidget* parent, Chart& chart, const FileDialogOptions& options, QString& fileName);

} // namespace ls::app
