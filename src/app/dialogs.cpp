/*
 * Puts up the program's file dialogs, message boxes and item choices, and lets another object
 * answer in their place. CurrentDialogs returns the installed object or else a static QtDialogs,
 * and ConfirmReplace asks through it, so a replacement answers the overwrite question as well. A
 * save runs from MakeDialog through an optional AddImageSizeRow to RunSave, then starts again with
 * the last answers while the user declines to replace an existing file. The index of a
 * "Description|*.ext" pair stands for the file type throughout, and QtFilter keeps the pairs'
 * order so that index also fits Qt's list.
 */
#include "app/dialogs.h"

#include "app/interface_language.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QStringList>

#include <algorithm>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct DialogsTexts {
    // The free functions here have no tr() of their own and use this one. The string is the key
    // their translations are looked up under: changed on its own, the texts would stay as written
    // in the source.
    Q_DECLARE_TR_FUNCTIONS(ls::app::Dialogs)
};

namespace {
Dialogs* installed = nullptr;

// Builds what opening and saving have in common. The pointer returned has to reach Run or RunSave,
// which delete the dialog once it has closed.
QFileDialog* MakeDialog(QWidget* parent, const FileDialogOptions& options)
{
    auto* dialog = new QFileDialog(parent, options.title);
    dialog->setProxyModel(new FileDetails(dialog));
    dialog->setNameFilter(QtFilter(options.filter));
    if (!options.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(options.defaultSuffix);
    if (!options.fileName.isEmpty())
        dialog->selectFile(options.fileName);
    return dialog;
}

// Shows the dialog, takes the choice and deletes it, so `dialog` must not be used afterwards.
// Accepting with no file selected gives the same empty result as cancelling.
std::optional<QString> Run(QFileDialog* dialog)
{
    std::optional<QString> chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    delete dialog;
    return chosen;
}

// Runs a save dialog offering the types of `filter` with type `selected`
// chosen first. A name typed without an extension gets the one of the type
// chosen when the dialog closes, as a single type's default suffix would.
// The size row of a chart's save dialog, under the file type: width and
// height in centimetres, and the resolution of a bitmap.
struct ImageSizeFields {
    QDoubleSpinBox* width = nullptr;
    QDoubleSpinBox* height = nullptr;
    QSpinBox* dpi = nullptr;

    // Has to be called while the dialog exists: the boxes are its children and are deleted with
    // it.
    ImageSize Chosen() const { return {width->value(), height->value(), dpi->value()}; }
};

ImageSizeFields AddImageSizeRow(QFileDialog* dialog, const ImageSize& size)
{
    // Only Qt's own dialog can take a row of the program's.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    ImageSizeFields fields;
    const auto centimetres = [dialog](double value, const QString& name) {
        auto* box = new QDoubleSpinBox(dialog);
        // Range and decimals can alter the value offered: 120 cm starts at 100 and 12.34 cm at
        // 12.3, so even an untouched box may return a slightly different size.
        box->setRange(1.0, 100.0);
        box->setDecimals(1);
        box->setSingleStep(0.5);
        box->setSuffix(DialogsTexts::tr(" cm"));
        box->setValue(value);
        box->setAccessibleName(name);
        return box;
    };
    fields.width = centimetres(size.widthCm, DialogsTexts::tr("Ancho de la imagen"));
    fields.height = centimetres(size.heightCm, DialogsTexts::tr("Alto de la imagen"));
    fields.dpi = new QSpinBox(dialog);
    // The range comes before the value because a QSpinBox starts out with 0 to 99: 300 set first
    // would be cut to 99.
    fields.dpi->setRange(72, 1200);
    fields.dpi->setSuffix(DialogsTexts::tr(" ppp"));
    fields.dpi->setValue(size.dpi);
    fields.dpi->setAccessibleName(DialogsTexts::tr("Resolución de un mapa de bits (puntos por pulgada)"));
    fields.dpi->setToolTip(DialogsTexts::tr("Sólo para PNG y BMP: SVG y PDF guardan el ancho y el alto."));
    auto* row = new QWidget(dialog);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(DialogsTexts::tr("&Tamaño:"), row);
    label->setBuddy(fields.width);
    line->addWidget(label);
    line->addWidget(fields.width);
    line->addWidget(new QLabel(QStringLiteral("×"), row));
    line->addWidget(fields.height);
    line->addWidget(new QLabel(QStringLiteral("a"), row));
    line->addWidget(fields.dpi);
    line->addStretch(1);
    // rowCount() is the index just below the rows in use, so the size row lands under all of them
    // and spans every column.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
    return fields;
}

// `filter` must be the one MakeDialog was given: the type is found by comparing the dialog's
// selected entry with the entries of QtFilter. Reads the size boxes, when there are any, before
// deleting the dialog that owns them.
std::optional<SaveChoice> RunSave(QFileDialog* dialog, const QString& filter, int selected,
                                  const ImageSizeFields* sizeFields = nullptr)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    const QStringList types = QtFilter(filter).split(QStringLiteral(";;"));
    const bool several = types.size() > 1;
    if (several) {
        // A default suffix is fixed before the user picks a type and could belong to another one.
        // With several types it is cleared, and the extension is worked out after the dialog
        // closes.
        dialog->setDefaultSuffix(QString());
        if (selected > 0 && selected < types.size())
            dialog->selectNameFilter(types[selected]);
    }
    std::optional<SaveChoice> chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        // indexOf gives -1 for an entry that is not in the list; max turns it into the first type.
        const int type = static_cast<int>(std::max<qsizetype>(types.indexOf(dialog->selectedNameFilter()), 0));
        QString name = dialog->selectedFiles().constFirst();
        // With "PNG|*.png|JPEG|*.jpg;*.jpeg" and type 1, parts[3] is "*.jpg;*.jpeg", its first
        // pattern "*.jpg" and the text after the dot "jpg", so "plot" becomes "plot.jpg". value()
        // gives an empty string when the filter has no such part.
        const QString suffix = parts.value(2 * type + 1).section(QLatin1Char(';'), 0, 0).section(QLatin1Char('.'), 1);
        // Text after the last dot already counts as an extension and is kept. A "*.*" type yields
        // "*", which is not something to append.
        if (several && QFileInfo(name).suffix().isEmpty() && !suffix.isEmpty() && !suffix.contains(QLatin1Char('*')))
            name += QLatin1Char('.') + suffix;
        chosen = SaveChoice{name, type, std::nullopt};
        if (sizeFields)
            chosen->imageSize = sizeFields->Chosen();
    }
    delete dialog;
    return chosen;
}
} // namespace

QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // A last part without a partner is dropped. "Datos|*.txt;*.csv" becomes "Datos (*.txt *.csv)",
    // as Qt separates the patterns of one entry by spaces.
    for (int k = 0; k + 1 < parts.size(); k += 2) {
        QString patterns = parts[k + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QStringLiteral("(") + patterns + QLatin1Char(')');
        filters << (parts[k].endsWith(shown) ? parts[k] : parts[k] + QLatin1Char(' ') + shown);
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> QtDialogs::OpenFileName(QWidget* parent, const FileDialogOptions& options)
{
    QFileDialog* dialog = MakeDialog(parent, options);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

// Goes through SaveFile so that a caller who wants just the name gets the same extension and
// overwrite handling.
std::optional<QString> QtDialogs::SaveFileName(QWidget* parent, const FileDialogOptions& options)
{
    const std::optional<SaveChoice> choice = SaveFile(parent, options);
    if (!choice)
        return std::nullopt;
    return choice->fileName;
}

// The overwrite question is the program's own, ConfirmReplace's, not Qt's;
// "No" goes back to the dialog with the name and the type chosen.
std::optional<SaveChoice> QtDialogs::SaveFile(QWidget* parent, const FileDialogOptions& options)
{
    // Name and size change from round to round but the filter does not, so `type` keeps pointing
    // at the same pair.
    FileDialogOptions offered = options;
    int type = 0;
    for (;;) {
        QFileDialog* dialog = MakeDialog(parent, offered);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
        // Lasts one round, like the dialog its pointers lead into.
        std::optional<ImageSizeFields> sizeFields;
        if (offered.imageSize)
            sizeFields = AddImageSizeRow(dialog, *offered.imageSize);
        const std::optional<SaveChoice> chosen =
            RunSave(dialog, options.filter, type, sizeFields ? &*sizeFields : nullptr);
        if (!chosen || !options.confirmOverwrite || !QFileInfo::exists(chosen->fileName) ||
            ConfirmReplace(parent, chosen->fileName))
            return chosen;
        offered.fileName = chosen->fileName;
        offered.imageSize = chosen->imageSize;
        type = chosen->filterIndex;
    }
}

// The default builds SaveFile on SaveFileName, while QtDialogs does the reverse. A class whose
// SaveFileName calls SaveFile must override SaveFile too, or the two would call each other without
// end.
std::optional<SaveChoice> Dialogs::SaveFile(QWidget* parent, const FileDialogOptions& options)
{
    const std::optional<QString> name = SaveFileName(parent, options);
    if (!name)
        return std::nullopt;
    return SaveChoice{*name, FilterIndexFor(options.filter, *name), options.imageSize};
}

int FilterIndexFor(const QString& filter, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QStringList parts = filter.split(QLatin1Char('|'));
    // With "PNG|*.png|BMP|*.bmp", "Plot.BMP" fails at k = 0 and matches at k = 2, which gives
    // index 1. A pattern that does not start with "*." is passed over.
    for (int k = 0; k + 1 < parts.size(); k += 2) {
        for (const QString& pattern : parts[k + 1].split(QLatin1Char(';'))) {
            const QString suffix = pattern.mid(1); // "*.bmp" -> ".bmp"
            if (pattern.startsWith(QLatin1String("*.")) && name.endsWith(suffix, Qt::CaseInsensitive))
                return k / 2;
        }
    }
    return 0;
}

// Any answer other than Yes counts as a refusal.
bool ConfirmReplace(QWidget* parent, const QString& path)
{
    const QString text = DialogsTexts::tr("El archivo «%1» ya existe.\n¿Desea reemplazarlo?").arg(QFileInfo(path).fileName());
    return CurrentDialogs().Message(parent, QMessageBox::Warning, DialogsTexts::tr("Reemplazar archivo"), text,
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QVariant FileDetails::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Columns 1 to 3 of the file system model are size, type and date. Names, icons and the other
    // roles pass through unchanged, as does everything when the source is some other model.
    if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
        return QIdentityProxyModel::data(index, role);
    // `index` belongs to this proxy, and fileInfo needs an index of the source model.
    const QFileInfo info = files->fileInfo(mapToSource(index));
    // Spanish sizes and dates beside Spanish headings; in English those of
    // the user's regional settings.
    const QLocale locale =
        InterfaceLanguage() == Language::Spanish ? QLocale(QLocale::Spanish, QLocale::Spain) : QLocale();
    switch (index.column()) {
    case 1: return info.isDir() ? QString() : locale.formattedDataSize(info.size());
    case 2: return info.isDir() ? tr("Carpeta") : QIdentityProxyModel::data(index, role);
    default: return locale.toString(info.lastModified(), QLocale::ShortFormat);
    }
}

QMessageBox::StandardButton QtDialogs::Message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                               const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<int> QtDialogs::ChooseItem(QWidget* parent, const QString& caption, const QString& label,
                                         const QStringList& items)
{
    // A list, every item in sight at once, the first one chosen.
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    if (!items.isEmpty())
        dialog.setTextValue(items.constFirst());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog hands back a text, not a position, so of two equal items the first index is
    // reported. An empty list gives none even when accepted.
    const int chosen = static_cast<int>(items.indexOf(dialog.textValue()));
    return chosen < 0 ? std::nullopt : std::optional<int>(chosen);
}

Dialogs& CurrentDialogs()
{
    static QtDialogs real;
    // Tested on each call, so an object installed by SetDialogs is used from the next call on.
    return installed ? *installed : real;
}

void SetDialogs(Dialogs* dialogs)
{
    installed = dialogs;
}

} // namespace ls::app
