/*
 * Builds a child window with two grids, Datos for the observations and RefTratamientos for the
 * treatment layout, and moves both between the screen, files and an analysis. The constructor only
 * makes and connects the widgets; StartUp must follow to give the grids a new square or a file. A
 * new layout enters through SetLayout and a typed one through RefTratamientosChange, and both end
 * in CheckDesign, which shows whether the square is Latin. Saving as long CSV and analysing first
 * pass RefuseBrokenLayout, because they need a valid layout. saved_ ties the rest together:
 * changes set it to 0, loads and saves to 1, and closing asks about saving only at 0.
 */
#include "app/teditor.h"

#include "app/button_strip.h"
#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/layout_view.h"
#include "app/ntabed.h"
#include "app/pictures.h"
#include "app/table_messages.h"
#include "app/tanalisis.h"
#include "app/tprincipal.h"
#include "core/design/design.h"
#include "core/files/long_csv.h"
#include "core/files/text_file.h"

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
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace ls::app {

namespace {

// The label over its control, so the three pairs fit a narrow window.
QLabel* Labelled(QHBoxLayout* layout, const QString& text, QWidget* control)
{
    auto* label = new QLabel(text);
    label->setBuddy(control);
    control->setAccessibleName(text);
    auto* pair = new QVBoxLayout;
    pair->setSpacing(2);
    // Equal stretches above and below keep the label and its control together in the middle of the
    // fixed-height box.
    pair->addStretch(1);
    pair->addWidget(label);
    pair->addWidget(control);
    pair->addStretch(1);
    layout->addLayout(pair);
    layout->addSpacing(12);
    return label;
}

// Used by Panel for its margins and by CreateGrids for the width of the data panel, so the two
// stay in step.
constexpr int PanelMargin = 2;
// The editor's first size, and the widths of the data grid's row names and values.
constexpr int FirstWidth = 536;
constexpr int FirstHeight = 320;
constexpr int RowNameWidth = 80;
constexpr int ValueWidth = 64;

// Puts a bold, centred heading over the grid, which takes all spare height through its stretch of
// 1. The layout has to remain a QVBoxLayout: CreateDesignPanel casts it back to add widgets below
// the grid.
QWidget* Panel(const QString& heading, QWidget* grid)
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(PanelMargin, PanelMargin, PanelMargin, PanelMargin);
    auto* title = new QLabel(heading);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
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
    // The mode is kept in openMode_ for StartUp, and the shared variable is cleared at once so
    // that the next editor does not inherit it.
    openMode_ = OpenFileOnCreate;
    OpenFileOnCreate = 0;
    saved_ = 0;

    setWindowTitle(QStringLiteral("Editor"));
    setWindowIcon(MenuIcon(0));
    resize(FirstWidth, FirstHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The order matters. CreateGrids makes the design buttons that CreateMenu later gives their
    // actions, and ConnectCommands needs every control and action to exist. Connecting last also
    // means that the initial values set in CreateOptions run no handler.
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
    // Without wrapping, the up arrow stops at 6 instead of jumping back to 3, which would replace
    // the square with a smaller one.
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
    Datos->SetColumnWidths(RowNameWidth, ValueWidth);
    // Must come before CreateDesignPanel, which places this grid in its panel.
    RefTratamientos = CreateLayoutGrid();

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(Panel(QStringLiteral("DATOS"), Datos));
    splitter->addWidget(CreateDesignPanel());
    // The data panel as wide as a 3 x 3 square needs, so it shows whole at
    // the window's first size; the reference takes the rest.
    const int dataWidth = RowNameWidth + 3 * ValueWidth + 2 * Datos->frameWidth() + 2 * PanelMargin;
    // With a frame width of 1, for example, the data panel gets 80 + 3 * 64 + 2 + 4 = 278 pixels
    // and the reference 536 - 278 = 258.
    splitter->setSizes({dataWidth, FirstWidth - dataWidth});
    // Stretch 0 against 1 gives the width gained by enlarging the window to the reference panel.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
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
    // Appends to Editor1, so the menu has to exist by now.
    CreateDesignMenu();
}

void TEditor::ConnectCommands()
{
    // Wraps a handler in a lambda without parameters, so one form serves signals that carry a
    // bool, a number or a text; the argument is dropped and the handler reads the control itself.
    // Guarded runs the call, so that an exception does not travel into Qt's signal delivery.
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
    ConnectDesignCommands();
}

void TEditor::StartUp()
{
    // Mode 0 starts with a new square of the size in the control; any other mode asks for a file.
    if (openMode_ == 0) {
        FileChosen = 1;
        NewSquare(NumTratamientos->value());
        return;
    }
    // Whatever became of the dialog, closing this editor asks nothing.
    ChooseAndLoad(QStringLiteral("Abrir"));
    saved_ = 1;
}

// Both grids are resized first, because aleatorizar takes its size from RefTratamientos. fileName_
// is left alone, so a later save goes to the file already named.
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
    const std::optional<QString> path = CurrentDialogs().OpenFileName(Principal(), TableOrLongCsvOptions(title));
    if (path)
        return LoadFile(*path);
    // The table, and with it the layout, stays as it was.
    FileChosen = 0;
    return false;
}

bool TEditor::LoadFile(const QString& path)
{
    // A long CSV brings its own layout and labels, so it takes a separate path that does not end
    // in the cyclic square.
    if (IsLongCsvPath(path))
        return LoadLongCsv(path);
    // The header is read before either grid is touched; that is what lets a refused file leave the
    // table as it was.
    const TableHeader header = TNTabEd::ReadHeader(path);
    const bool accepted = header.code == kTableOk;
    FileChosen = accepted ? 1 : 0;
    if (accepted) {
        // Has to precede aleatorizar, which fills a square of the size that LoadAccepted gives the
        // reference grid.
        LoadAccepted(path, header.columns);
        // A table file means the cyclic layout.
        aleatorizar();
    } else {
        ShowRefusedFile(Principal());
    }
    return accepted;
}

void TEditor::LoadAccepted(const QString& path, int columns)
{
    RefTratamientos->SetSize(columns, columns);
    // The data grid takes the file's own size, names and decimals.
    const LoadResult result = Datos->Load(path);
    fileName_ = path;
    // Set only after the grids have been resized and filled, because a Changed signal from either
    // of them can put saved_ back to 0.
    saved_ = 1;
    setWindowTitle(QStringLiteral("Editor - ") + path);
    SetSizeControl(columns);
    WarnIfPartial(Principal(), result);
}

void TEditor::SetSizeControl(int n)
{
    // Shows the nearest size the control offers without counting as a size change.
    const QSignalBlocker blocker(NumTratamientos);
    // For a file with 8 columns the control shows 6 while both grids stay 8 x 8. Unblocked, the
    // change of value would reach NewSquare, which would resize the table just loaded and reset
    // its layout.
    NumTratamientos->setValue(std::clamp(n, NumTratamientos->minimum(), NumTratamientos->maximum()));
}

// Grid indices start at 1, and one loop serves rows and columns because the table is square. With
// the initial name fields the first names are "Fila 1" and "Col 1". Treatments are whole numbers
// and get 0 decimals, observations get 3.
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

// Nothing is drawn at random here. The size comes from RefTratamientos, so that grid must be
// resized beforehand. saved_ is left to the caller: NewSquare marks the table unsaved, while
// LoadFile keeps it saved.
void TEditor::aleatorizar()
{
    // A new size or a table file: the cyclic square with numbered treatments.
    const int n = RefTratamientos->NrOfColumns();
    SetLayout(TreatmentLayout::Cyclic(n), QStringLiteral("Diseño cíclico"));
    // Replaces labels that an earlier long CSV may have left, which would not belong to this
    // square.
    labels_ = NumberLabels(n);
}

void TEditor::Cargar1Click()
{
    ChooseAndLoad(QStringLiteral("Cargar"));
}

// Chooses the format by fileName_: a long CSV is rewritten with its layout, another named file is
// rewritten as a table, and an unnamed table asks for a path. The result is also false when a long
// CSV is refused for its broken layout.
bool TEditor::SaveTable()
{
    if (IsLongCsvPath(fileName_)) {
        if (RefuseBrokenLayout())
            return false;
        SaveLongCsv(fileName_);
        saved_ = 1;
        return true;
    }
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
    // The write comes before the name, the caption and saved_ change, so an exception from it
    // leaves all three as they were.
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
    // The layout is checked first, so a broken one stops the command before anything is written or
    // a dialog opens. Past this line Layout() holds a value and can be dereferenced.
    if (RefuseBrokenLayout() || !SaveTable())
        return;
    FileToAnalyse = fileName_;
    // The unique_ptr owns the analysis until release() hands it to AddChild. If StartUp or
    // UseLayout throws, the analysis is destroyed and this editor stays open.
    auto analysis = std::make_unique<TAnalisis>();
    analysis->StartUp();
    // A table file carries no layout: the analysis takes this one from here.
    analysis->UseLayout(*Layout());
    Principal()->AddChild(analysis.release())->showMaximized();
    // Gone once this command has returned, without its close handling.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->deleteLater();
    else
        deleteLater();
}

// A step from 3 to 4 resizes both grids to 4 x 4 and brings back the cyclic layout, so a drawn or
// edited layout is dropped.
void TEditor::NumTratamientosClick()
{
    NewSquare(NumTratamientos->value());
}

// The member pointer selects SetRowName or SetColumnName, so both name fields share this loop; the
// text "Bloque" gives "Bloque 1", "Bloque 2" and so on. A Changed signal from the reference grid
// does no harm to the layout's origin, since RefTratamientosChange finds the same treatments and
// returns.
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

// Runs for changes made by the program as well as by the user, which is why the loaders set saved_
// to 1 after filling Datos.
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

// Answering No closes without writing. RefuseBrokenLayout stands last in its condition because it
// opens a message box, which should appear only after a Yes for a long CSV.
bool TEditor::FormClose()
{
    if (saved_ == 0) {
        const QMessageBox::StandardButton answer =
            CurrentDialogs().Message(Principal(), QMessageBox::Question, QStringLiteral("Editor"),
                                     QStringLiteral("Desea guardar los cambios?"), QMessageBox::Yes | QMessageBox::No);
        // A long CSV cannot take a broken layout: like a failed save, that
        // keeps the editor open with its observations.
        if (answer == QMessageBox::Yes && IsLongCsvPath(fileName_) && RefuseBrokenLayout())
            return false;
        if (answer == QMessageBox::Yes)
            SaveTable();
    }
    if (TPrincipal* principal = Principal())
        principal->SetStatusText(QStringLiteral("Listo"));
    return true;
}

void TEditor::closeEvent(QCloseEvent* event)
{
    // A save that fails keeps the editor open with its observations.
    bool mayClose = false;
    // If FormClose throws, mayClose is never assigned and stays false, so an exception and a plain
    // refusal both end in ignore().
    if (Guarded(Principal(), [this, &mayClose] { mayClose = FormClose(); }) && mayClose)
        event->accept();
    else
        event->ignore();
}

} // namespace ls::app

namespace ls::app {

QWidget* TEditor::CreateDesignPanel()
{
    // The buttons are made bare here; CreateDesignMenu gives them their text and command once the
    // actions exist.
    BtnAleatorizar = new QToolButton;
    BtnEditarDiseno = new QToolButton;
    EstadoDiseno = new QLabel;
    EstadoDiseno->setWordWrap(true);
    EstadoDiseno->setAccessibleName(QStringLiteral("Estado del diseño"));
    EstadoDiseno->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Nothing in the panel may be wider than a tiled window leaves it
    // beside the whole data grid: the buttons go one below the other, the
    // texts wrap, and a long seed is cut (it can still be selected).
    EstadoDiseno->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* buttons = new ButtonStrip({BtnAleatorizar, BtnEditarDiseno});
    auto* panel = Panel(QStringLiteral("REFERENCIA: TRATAMIENTOS"), RefTratamientos);
    // The cast holds because Panel creates a QVBoxLayout. What is added here has no stretch, so
    // the grid keeps the spare height.
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    layout->addWidget(buttons);
    layout->addWidget(EstadoDiseno);
    return panel;
}

void TEditor::CreateDesignMenu()
{
    Editor1->addSeparator();
    AleatorizarDiseno1 = Editor1->addAction(QStringLiteral("Aleatori&zar diseño"));
    EditarDiseno1 = Editor1->addAction(QStringLiteral("&Editar diseño"));
    EditarDiseno1->setCheckable(true);
    GuardarCSV1 = Editor1->addAction(QStringLiteral("Guardar como CS&V..."));
    // The buttons beside the grid are the same commands, under the grid's
    // heading by their verbs alone; the tool tip and the accessible name
    // keep the whole command.
    AleatorizarDiseno1->setIconText(QStringLiteral("Aleatorizar"));
    EditarDiseno1->setIconText(QStringLiteral("Editar"));
    // As default actions, the menu entries lend the buttons their triggers and, for EditarDiseno1,
    // the checked state. Only the actions need connecting.
    BtnAleatorizar->setDefaultAction(AleatorizarDiseno1);
    BtnEditarDiseno->setDefaultAction(EditarDiseno1);
    BtnAleatorizar->setAccessibleName(QStringLiteral("Aleatorizar diseño"));
    BtnEditarDiseno->setAccessibleName(QStringLiteral("Editar diseño"));
}

void TEditor::ConnectDesignCommands()
{
    const auto guard = [this](void (TEditor::*handler)()) {
        return [this, handler] { Guarded(this, [&] { (this->*handler)(); }); };
    };
    connect(AleatorizarDiseno1, &QAction::triggered, this, guard(&TEditor::AleatorizarDiseno1Click));
    // toggled, unlike triggered, also fires when code changes the check mark, so the grid's
    // editability follows the mark in either case.
    connect(EditarDiseno1, &QAction::toggled, this, guard(&TEditor::EditarDiseno1Click));
    connect(GuardarCSV1, &QAction::triggered, this, guard(&TEditor::GuardarCSV1Click));
    connect(RefTratamientos, &TNTabEd::Changed, this, &TEditor::RefTratamientosChange);
}

void TEditor::AleatorizarDiseno1Click()
{
    DrawDesign(SeedFromSystem());
}

void TEditor::DrawDesign(std::uint64_t seed)
{
    const int n = RefTratamientos->NrOfColumns();
    // A size outside the range changes only the text below the grid; the layout and saved_ stay as
    // they are.
    if (n < kSmallestDesign || n > kLargestDesign) {
        EstadoDiseno->setText(QStringLiteral("Sólo se sortean diseños de 3 a 100 tratamientos."));
        return;
    }
    // The seed goes into the origin text, so the user can note it and have the same plan drawn
    // again for the same size.
    SetLayout(RandomLayout(n, seed), QStringLiteral("Diseño aleatorio, semilla %1").arg(seed));
    // SetLayout leaves saved_ alone because loading uses it too, so a new draw has to be marked as
    // a change here.
    saved_ = 0;
}

void TEditor::EditarDiseno1Click()
{
    RefTratamientos->SetEditable(EditarDiseno1->isChecked());
}

void TEditor::SetLayout(const TreatmentLayout& layout, const QString& origin)
{
    // While the flag is up, Changed signals from the filling do not count as edits:
    // RefTratamientosChange neither renames the origin nor marks the table unsaved.
    fillingLayout_ = true;
    ShowLayout(*RefTratamientos, layout);
    fillingLayout_ = false;
    layoutOrigin_ = origin;
    // Remembering the rows lets a later signal with the same treatments be ignored. CheckDesign
    // comes last because a check made during the filling would still have shown the previous
    // origin.
    shownRows_ = TreatmentRows(*RefTratamientos);
    CheckDesign();
}

// Tells a change of treatments from other changes by comparing the grid with shownRows_. Only a
// real change outside SetLayout counts as the user's edit, but each real change is checked again.
void TEditor::RefTratamientosChange()
{
    std::vector<std::vector<int>> rows = TreatmentRows(*RefTratamientos);
    if (rows == shownRows_)
        return; // names or decimals, not the layout
    shownRows_ = std::move(rows);
    if (!fillingLayout_) {
        layoutOrigin_ = QStringLiteral("Diseño editado");
        saved_ = 0;
    }
    CheckDesign();
}

void TEditor::CheckDesign()
{
    // An empty message means that the grid holds a Latin square; otherwise the message replaces
    // the origin text, in red.
    const LayoutProblem problem = MarkBrokenCells(*RefTratamientos);
    const bool broken = !problem.message.empty();
    EstadoDiseno->setText(broken ? QString::fromStdString(problem.message) : layoutOrigin_);
    EstadoDiseno->setStyleSheet(broken ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
    if (broken && Principal())
        Principal()->SetStatusText(QString::fromStdString(problem.message));
    else if (layoutBroken_)
        ChildActivated(); // mended: the editor's hint again
    // Keeping the previous result restores the hint only when a broken layout becomes valid.
    // Otherwise each good check would overwrite whatever the status line shows.
    layoutBroken_ = broken;
}

// Reads the grid anew at each call and is empty when the treatments form no Latin square. Callers
// that dereference it must first have had false from RefuseBrokenLayout.
std::optional<TreatmentLayout> TEditor::Layout() const
{
    return TreatmentLayout::FromRows(TreatmentRows(*RefTratamientos)).layout;
}

// True tells the caller to stop. A row 1 2 2 in a 3 x 3 grid, for example, yields no layout, so
// the box names the problem and the command ends there.
bool TEditor::RefuseBrokenLayout()
{
    const auto checked = TreatmentLayout::FromRows(TreatmentRows(*RefTratamientos));
    if (checked.layout)
        return false;
    CurrentDialogs().Message(Principal(), QMessageBox::Warning, QStringLiteral("Editor"),
                             QStringLiteral("El diseño no es un cuadrado latino: %1 Corríjalo antes de analizar o de "
                                            "guardarlo como CSV.")
                                 .arg(QString::fromStdString(checked.problem.message)),
                             QMessageBox::Ok);
    return true;
}

bool TEditor::LoadLongCsv(const QString& path)
{
    const std::optional<LongTable> table = ReadLongCsvFile(Principal(), path, LongCsvContent::DataOrPlan);
    FileChosen = table ? 1 : 0;
    // Nothing but FileChosen has changed yet, so the previous table and layout survive a file that
    // gives no table.
    if (!table)
        return false;
    const int n = table->layout.Size();
    Datos->Model()->Replace(SampleAsTable(table->sample, NFilas->text().toStdString(), NColumnas->text().toStdString()));
    // This resize happens outside SetLayout, so its Changed signal may count as an edit. The
    // origin set by SetLayout and the saved_ = 1 at the end put that right.
    RefTratamientos->SetSize(n, n);
    NameAndFormat(n);
    SetSizeControl(n);
    SetLayout(table->layout, QStringLiteral("Diseño del archivo"));
    // The file's own labels are kept so that SaveLongCsv writes them back; calling aleatorizar
    // here would replace them with numbers.
    labels_ = table->labels;
    fileName_ = path;
    setWindowTitle(QStringLiteral("Editor - ") + path);
    saved_ = 1;
    return true;
}

// Needs a valid layout, since it dereferences Layout(); both callers check with RefuseBrokenLayout
// first. The text is complete before WriteFileReplacing starts, so a failure while building it
// leaves the file untouched. fileName_ and saved_ are the callers' task.
void TEditor::SaveLongCsv(const QString& path)
{
    const int n = RefTratamientos->NrOfColumns();
    const LatinSquareSample sample(n, Datos->Table().Values());
    WriteFileReplacing(LocalPath(path), LongCsvText(*Layout(), labels_, &sample));
}

void TEditor::GuardarCSV1Click()
{
    if (RefuseBrokenLayout())
        return;
    const std::optional<QString> path = CurrentDialogs().SaveFileName(Principal(), LongCsvSaveOptions());
    if (!path)
        return;
    SaveLongCsv(*path);
    // The CSV becomes the editor's own file, so the next Guardar writes to it without asking for a
    // name.
    fileName_ = *path;
    setWindowTitle(QStringLiteral("Editor - ") + *path);
    saved_ = 1;
}

} // namespace ls::app
