#pragma once

#include "app/image_size.h"

#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QWidget;

namespace ls::app {

// What a file dialog offers. The filter uses the "Description|*.ext" form,
// several pairs joined by '|'.
struct FileDialogOptions {
    QString title;
    QString fileName;
    QString filter;
    QString defaultSuffix;      // without the dot, e.g. "asc"
    bool confirmOverwrite = false;
    // A chart's save dialog also asks the size it is saved at, starting from this one.
    std::optional<ImageSize> imageSize;
};

// The name chosen in a save dialog and the file type selected: the index
// of its pair in the filter, 0 for the first.
struct SaveChoice {
    QString fileName;
    int filterIndex = 0;
    std::optional<ImageSize> imageSize; // when the dialog asked it
};

// The first pair of `filter` whose pattern ("*.ext") the file name of
// `path` matches, ignoring case; 0 when none does.
int FilterIndexFor(const QString& filter, const QString& path);

// What the dialog of a Williams cross-over design asks: the number of
// treatments (and so of periods), of squares (pairs for an odd number of
// treatments) and the seed, none for one drawn from the system.
struct WilliamsChoice {
    int treatments = 4;
    int squares = 1;
    std::optional<std::uint64_t> seed;
};

// Every file dialog and message box of the program goes through this
// interface, so tests can answer them without a person.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual std::optional<QString> OpenFileName(QWidget* parent, const FileDialogOptions& options) = 0;
    virtual std::optional<QString> SaveFileName(QWidget* parent, const FileDialogOptions& options) = 0;
    // A save dialog that also tells the file type chosen (and the picture
    // size, when the options ask it); unless overridden, the type the chosen
    // name's extension matches and the size offered.
    virtual std::optional<SaveChoice> SaveFile(QWidget* parent, const FileDialogOptions& options);
    virtual QMessageBox::StandardButton Message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                                const QString& text, QMessageBox::StandardButtons buttons) = 0;
    // The editor's "Diseño de Williams (cross-over)..." dialog, starting from
    // `offered`; nothing when the user cancelled. Unless overridden, the
    // real dialog (williams_dialog.cpp).
    virtual std::optional<WilliamsChoice> WilliamsDesign(QWidget* parent, const WilliamsChoice& offered);
    // One of `items` (its index), chosen in a small dialog that lists them
    // under `label`; none when cancelled.
    virtual std::optional<int> ChooseItem(QWidget* parent, const QString& caption, const QString& label,
                                          const QStringList& items) = 0;
};

// The real dialogs, shown to the user.
class QtDialogs : public Dialogs {
public:
    std::optional<QString> OpenFileName(QWidget* parent, const FileDialogOptions& options) override;
    std::optional<QString> SaveFileName(QWidget* parent, const FileDialogOptions& options) override;
    // The file type selected in the dialog; choosing a type also makes its
    // extension the one added to a name typed without any.
    std::optional<SaveChoice> SaveFile(QWidget* parent, const FileDialogOptions& options) override;
    QMessageBox::StandardButton Message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                        const QString& text, QMessageBox::StandardButtons buttons) override;
    std::optional<int> ChooseItem(QWidget* parent, const QString& caption, const QString& label,
                                  const QStringList& items) override;
};

// The dialogs in use; QtDialogs unless a test installed others.
Dialogs& CurrentDialogs();
// Installs `dialogs` (not owned); nullptr goes back to QtDialogs.
void SetDialogs(Dialogs* dialogs);

// "Mapa de Bits (BMP)|*.bmp" -> "Mapa de Bits (BMP) (*.bmp)" for Qt's dialogs;
// a description that already ends in its patterns keeps them once.
QString QtFilter(const QString& filter);

// Asks whether the existing file `path` may be replaced: the one question
// of every save that would overwrite a file.
bool ConfirmReplace(QWidget* parent, const QString& path);

// The file list of Qt's file dialogs with the sizes, dates and folder type
// in the windows' language: the file system model writes them in the
// system's.
class FileDetails : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace ls::app
