#include "app/chart_save.h"

#include "app/rchart.h"

#include <QFileInfo>

namespace ls::app {

void SaveChartBitmap(QWidget* parent, TRChart& chart, const FileDialogOptions& options, QString& fileName)
{
    FileDialogOptions offered = options;
    offered.fileName = fileName;
    const std::optional<QString> chosen = CurrentDialogs().SaveFileName(parent, offered);
    if (!chosen)
        return;
    fileName = *chosen;

    // The dialog asked about the name as typed; the shortened name may be
    // another file that exists, which must not be replaced unasked.
    const QString path = BitmapFileName(*chosen);
    if (path != *chosen && QFileInfo::exists(path) && !ConfirmReplace(parent, path))
        return;
    chart.SaveBitmap(*chosen);
}

} // namespace ls::app
