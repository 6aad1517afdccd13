#pragma once

#include "app/dialogs.h"

#include <QString>

class QWidget;

namespace ls::app {

class TRChart;

// Shows the save dialog described by `options`, offering `fileName`, and
// writes the chart as a bitmap under BitmapFileName of the name chosen,
// which becomes the new `fileName`. Cancelling does nothing. An ls::IoError
// from writing escapes to the caller.
void SaveChartBitmap(QWidget* parent, TRChart& chart, const FileDialogOptions& options, QString& fileName);

} // namespace ls::app
