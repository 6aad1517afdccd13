#include "app/teditor.h"

#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/ntabed.h"
#include "app/pictures.h"
#include "app/table_messages.h"
#include "app/tanalisis.h"
#include "app/tprincipal.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace ls::app {

namespace {

QLabel* Labelled(QHBoxLayout* layout, const QString& text, QWidget* control)
{
    auto* label = new QLabel(text);
    label->setBuddy(control);
    control->setAccessibleName(text);
    layout->addWidget(label);
    layout->addWidget(control);
    layout->addSpacing(12);
    return label;
}

QWidget* Panel(const QString& heading, QWidget* grid)
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* title = new QLabel(heading);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    layout->addWidget(grid, 1);
    return panel;
}

} // namespace

TEditor::TEditor(QWidget* parent) : ChildWindow(parent)
{
    openMode_ = OpenFileOnCreate;
    OpenFileOnCreate = 0;
    saved_ = 0;

    setWindowTitle(QStringLiteral("Editor"));
    setWindowIcon(MenuIcon(0));
    resize(536, 320);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(CreateOptions());
    layout->addWidget(CreateGrids(), 1);
    CreateMenu();
    ConnectCommands();
}

QWidget* TEditor::CreateOptions()
{
    auto* options = new QGroupBox(QStringLiteral("Opciones de Datos"));
    options->setFixedHeight(97);
    auto* optionsLayout = new QHBoxLayout(options);
    NumTratamientos = new QSpinBox;
    NumTratamientos->setRange(3, 6);
    NumTratamientos->setValue(3);
    NumTratamientos->setWrapping(false);
    // The number shows in the box but is changed only with the arrows.
    NumTratamientos->findChild<QLineEdit*>()->setReadOnly(true);
    Labelled(optionsLayout, QStringLiteral("Num. Tratamientos"), NumTratamientos);
    NFilas = new QLineEdit(QStringLiteral("Fila"));
    Labelled(optionsLayout, QStringLiteral("Nombre Filas"), NFilas);
    NColumnas = new QLineEdit(QStringLiteral("Col"));
    Labelled(optionsLayout, QStringLiteral("Nombre Columnas"), NColumnas);
    optionsLayout->addStretch(1);
    return options;
}

QWidget* TEditor::CreateGrids()
{
    Datos = new TNTabEd;
    Datos->setAccessibleName(QStringLiteral("Datos"));
    Datos->SetMoveOnEntry(true);
    Datos->SetColumnWidths(80, 64);
    RefTratamientos = new TNTabEd;
    RefTratamientos->setAccessibleName(QStringLiteral("RefTratamientos"));
    RefTratamientos->SetEditable(false);
    RefTratamientos->SetColumnWidths(80, 32);
    RefTratamientos->SetRowHeight(24);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(Panel(QStringLiteral("DATOS"), Datos));
    splitter->addWidget(Panel(QStringLiteral("REFERENCIA: TRATAMIENTOS"), RefTratamientos));
    splitter->setSizes({272, 264});
    splitter->setChildrenCollapsible(false);
    return splitter;
}

void TEditor::CreateMenu()
{
    Editor1 = new QMenu(QStringLiteral("E&ditor"), this);
    Cargar1 = Editor1->addAction(QStringLiteral("&Cargar..."));
    Cargar1->setShortcut(QKeySequence(Qt::Key_F3));
    Guardar1 = Editor1->addAction(QStringLiteral("&Guardar..."));
    Guardar1->setShortcut(QKeySequence(Qt::Key_F2));
    GuardaryAnalizar1 = Editor1->addAction(QStringLiteral("Guardar y &Analizar..."));
}

void TEditor::ConnectCommands()
{
    const auto guard = [this](void (TEditor::*handler)()) {
        return [this, handler] { Guarded(this, [&] { (this->*handler)(); }); };
    };
    connect(Cargar1, &QAction::triggered, this, guard(&TEditor::Cargar1Click));
    connect(Guardar1, &QAction::triggered, this, guard(&TEditor::Guardar1Click));
    connect(GuardaryAnalizar1, &QAction::triggered, this, guard(&TEditor::GuardaryAnalizar1Click));
    connect(NumTratamientos, &QSpinBox::valueChanged, this, guard(&TEditor::NumTratamientosClick));
    connect(NFilas, &QLineEdit::textChanged, this, guard(&TEditor::NFilasChange));
    connect(NColumnas, &QLineEdit::textChanged, this, guard(&TEditor::NColumnasChange));
    connect(Datos, &TNTabEd::Changed, this, &TEditor::DatosChange);
}

void TEditor::StartUp()
{
    if (openMode_ == 0) {
        FileChosen = 1;
        NewSquare(NumTratamientos->value());
        return;
    }
    // Whatever became of the dialog, closing this editor asks nothing.
    ChooseAndLoad(QStringLiteral("Abrir"));
    saved_ = 1;
}

void TEditor::NewSquare(int n)
{
    Datos->SetSize(n, n);
    RefTratamientos->SetSize(n, n);
    saved_ = 0;
    NameAndFormat(n);
    aleatorizar();
}

bool TEditor::ChooseAndLoad(const QString& title)
{
    const std::optional<QString> path = CurrentDialogs().OpenFileName(Principal(), TableFileOptions(title));
    if (path)
        return LoadFile(*path);
    FileChosen = 0;
    aleatorizar();
    return false;
}

bool TEditor::LoadFile(const QString& path)
{
    const TableHeader header = TNTabEd::ReadHeader(path);
    const bool accepted = header.code == kTableOk;
    FileChosen = accepted ? 1 : 0;
    if (accepted)
        LoadAccepted(path, header.columns);
    else
        ShowRefusedFile(Principal());
    aleatorizar();
    return accepted;
}

void TEditor::LoadAccepted(const QString& path, int columns)
{
    RefTratamientos->SetSize(columns, columns);
    for (int i = 1; i <= columns; ++i)
        RefTratamientos->SetDecimals(i, 0);
    // The data grid takes the file's own size, names and decimals.
    const LoadResult result = Datos->Load(path);
    fileName_ = path;
    saved_ = 1;
    setWindowTitle(QStringLiteral("Editor - ") + path);
    SetSizeControl(columns);
    WarnIfPartial(Principal(), result);
}

void TEditor::SetSizeControl(int n)
{
    // Shows the nearest size the control offers without counting as a size change.
    const QSignalBlocker blocker(NumTratamientos);
    NumTratamientos->setValue(std::clamp(n, NumTratamientos->minimum(), NumTratamientos->maximum()));
}

void TEditor::NameAndFormat(int n)
{
    const QString rowPrefix = NFilas->text() + QLatin1Char(' ');
    const QString columnPrefix = NColumnas->text() + QLatin1Char(' ');
    for (int i = 1; i <= n; ++i) {
        RefTratamientos->SetDecimals(i, 0);
        RefTratamientos->SetColumnName(i, columnPrefix + QString::number(i));
        RefTratamientos->SetRowName(i, rowPrefix + QString::number(i));
        Datos->SetDecimals(i, 3);
        Datos->SetColumnName(i, columnPrefix + QString::number(i));
        Datos->SetRowName(i, rowPrefix + QString::number(i));
    }
}

void TEditor::aleatorizar()
{
    const int n = RefTratamientos->NrOfColumns();
    RefTratamientos->BeginUpdate();
    // One batch, so even a large square loaded from a file fills at once.
    RefTratamientos->Model()->Modify([n](NumericTable& table) {
        for (int j = 1; j <= n; ++j) {
            for (int i = 1; i <= table.NrOfRows(); ++i)
                table.SetValue(j, i, TreatmentOf(i, j, n));
        }
    });
    RefTratamientos->EndUpdate();
}

void TEditor::Cargar1Click()
{
    ChooseAndLoad(QStringLiteral("Cargar"));
}

bool TEditor::SaveTable()
{
    if (!fileName_.isEmpty()) {
        Datos->Save(fileName_);
        saved_ = 1;
        return true;
    }
    FileDialogOptions options = TableFileOptions(QStringLiteral("Guardar"));
    options.confirmOverwrite = true;
    const std::optional<QString> path = CurrentDialogs().SaveFileName(Principal(), options);
    if (!path)
        return false;
    Datos->Save(*path);
    fileName_ = *path;
    setWindowTitle(QStringLiteral("Editor - ") + *path);
    saved_ = 1;
    return true;
}

void TEditor::Guardar1Click()
{
    SaveTable();
}

void TEditor::GuardaryAnalizar1Click()
{
    if (!SaveTable())
        return;
    FileToAnalyse = fileName_;
    auto analysis = std::make_unique<TAnalisis>();
    analysis->StartUp();
    Principal()->AddChild(analysis.release())->showMaximized();
    // Gone once this command has returned, without its close handling.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->deleteLater();
    else
        deleteLater();
}

void TEditor::NumTratamientosClick()
{
    NewSquare(NumTratamientos->value());
}

void TEditor::RenameBoth(void (TNTabEd::*setName)(int, const QString&), const QString& text)
{
    saved_ = 0;
    const QString prefix = text + QLatin1Char(' ');
    for (int i = 1; i <= NumTratamientos->value(); ++i) {
        (RefTratamientos->*setName)(i, prefix + QString::number(i));
        (Datos->*setName)(i, prefix + QString::number(i));
    }
}

void TEditor::NFilasChange()
{
    RenameBoth(&TNTabEd::SetRowName, NFilas->text());
}

void TEditor::NColumnasChange()
{
    RenameBoth(&TNTabEd::SetColumnName, NColumnas->text());
}

void TEditor::DatosChange()
{
    saved_ = 0;
}

void TEditor::ChildActivated()
{
    if (TPrincipal* principal = Principal())
        principal->SetStatusText(QStringLiteral("Puede manejar archivos de datos para el análisis aquí. Para analizar "
                                                "los datos actuales use la opción 'Guardar y Analizar'"));
}

void TEditor::ChildDeactivated()
{
    if (TPrincipal* principal = Principal())
        principal->SetStatusText(QStringLiteral("Listo."));
}

void TEditor::FormClose()
{
    if (saved_ == 0) {
        const QMessageBox::StandardButton answer =
            CurrentDialogs().Message(Principal(), QMessageBox::Question, QStringLiteral("Editor"),
                                     QStringLiteral("Desea guardar los cambios?"), QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes)
            SaveTable();
    }
    if (TPrincipal* principal = Principal())
        principal->SetStatusText(QStringLiteral("Listo"));
}

void TEditor::closeEvent(QCloseEvent* event)
{
    // A save that fails keeps the editor open with its observations.
    if (Guarded(Principal(), [this] { FormClose(); }))
        event->accept();
    else
        event->ignore();
}

} // namespace ls::app
