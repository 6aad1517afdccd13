#include "app/editor_window.h"

#include "app/button_strip.h"
#include "app/data_grid.h"
#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/file_dialog_options.h"
#include "app/layout_view.h"
#include "app/long_csv_open.h"
#include "core/files/file_kind.h"
#include "app/pictures.h"
#include "app/table_messages.h"
#include "core/design/design.h"
#include "core/files/long_csv.h"
#include "core/files/text_file.h"
#include "core/square/size.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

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
    pair->addStretch(1);
    pair->addWidget(label);
    pair->addWidget(control);
    pair->addStretch(1);
    layout->addLayout(pair);
    layout->addSpacing(12);
    return label;
}

constexpr int PanelMargin = 2;
// The editor's first size, and the widths of the data grid's row names and values.
constexpr int FirstWidth = 536;
constexpr int FirstHeight = 320;
constexpr int RowNameWidth = 80;
constexpr int ValueWidth = 64;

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

EditorWindow::EditorWindow(QWidget* parent) : ChildWindow(parent)
{

    setWindowTitle(QStringLiteral("Editor"));
    setWindowIcon(MenuIcon(0));
    resize(FirstWidth, FirstHeight);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(CreateOptions());
    layout->addWidget(CreateGrids(), 1);
    SetScrolledContent(layout);
    CreateMenu();
    ConnectCommands();
}

QWidget* EditorWindow::CreateOptions()
{
    auto* options = new QGroupBox(QStringLiteral("Opciones de Datos"));
    options->setFixedHeight(97);
    auto* optionsLayout = new QHBoxLayout(options);
    sizeSpin_ = new QSpinBox;
    sizeSpin_->setRange(3, 6);
    sizeSpin_->setValue(3);
    sizeSpin_->setWrapping(false);
    // The number shows in the box but is changed only with the arrows.
    sizeSpin_->findChild<QLineEdit*>()->setReadOnly(true);
    Labelled(optionsLayout, QStringLiteral("Num. Tratamientos"), sizeSpin_);
    rowNameEdit_ = new QLineEdit(QStringLiteral("Fila"));
    Labelled(optionsLayout, QStringLiteral("Nombre Filas"), rowNameEdit_);
    columnNameEdit_ = new QLineEdit(QStringLiteral("Col"));
    Labelled(optionsLayout, QStringLiteral("Nombre Columnas"), columnNameEdit_);
    squareChoice_ = new QComboBox;
    squareLabel_ = Labelled(optionsLayout, QStringLiteral("Cuadrado"), squareChoice_);
    squareChoice_->setVisible(false);
    squareLabel_->setVisible(false);
    optionsLayout->addStretch(1);
    return options;
}

QWidget* EditorWindow::CreateGrids()
{
    observationsGrid_ = new DataGrid;
    observationsGrid_->setAccessibleName(QStringLiteral("Datos"));
    observationsGrid_->SetMoveOnEntry(true);
    observationsGrid_->SetColumnWidths(RowNameWidth, ValueWidth);
    // An emptied cell is a lost plot, kept through a long CSV.
    observationsGrid_->Model()->SetLostPlotsAllowed(true);
    layoutGrid_ = CreateLayoutGrid();

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(Panel(QStringLiteral("DATOS"), observationsGrid_));
    splitter->addWidget(CreateDesignPanel());
    // The data panel as wide as a 3 x 3 square needs, so it shows whole at
    // the window's first size; the reference takes the rest.
    const int dataWidth = RowNameWidth + 3 * ValueWidth + 2 * observationsGrid_->frameWidth() + 2 * PanelMargin;
    splitter->setSizes({dataWidth, FirstWidth - dataWidth});
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

void EditorWindow::CreateMenu()
{
    menu_ = new QMenu(QStringLiteral("E&ditor"), this);
    loadAction_ = menu_->addAction(QStringLiteral("&Cargar..."));
    loadAction_->setShortcut(QKeySequence(Qt::Key_F3));
    saveAction_ = menu_->addAction(QStringLiteral("&Guardar..."));
    saveAction_->setShortcut(QKeySequence(Qt::Key_F2));
    saveAndAnalyseAction_ = menu_->addAction(QStringLiteral("Guardar y &Analizar..."));
    menu_->addSeparator();
    undoAction_ = menu_->addAction(QStringLiteral("&Deshacer"));
    undoAction_->setShortcut(QKeySequence::Undo);
    undoAction_->setEnabled(false);
    CreateDesignMenu();
}

void EditorWindow::ConnectCommands()
{
    connect(loadAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::LoadAnotherFile));
    connect(saveAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::Save));
    connect(saveAndAnalyseAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::SaveAndAnalyse));
    connect(sizeSpin_, &QSpinBox::valueChanged, this, GuardedSlot(this, &EditorWindow::ResizeSquare));
    connect(squareChoice_, &QComboBox::currentIndexChanged, this, GuardedSlot(this, &EditorWindow::ChooseSquare));
    connect(rowNameEdit_, &QLineEdit::textChanged, this, GuardedSlot(this, &EditorWindow::RenameRows));
    connect(columnNameEdit_, &QLineEdit::textChanged, this, GuardedSlot(this, &EditorWindow::RenameColumns));
    connect(observationsGrid_, &DataGrid::Changed, this, &EditorWindow::MarkUnsaved);
    connect(undoAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::Undo));
    for (DataGrid* grid : {observationsGrid_, layoutGrid_})
        connect(grid, &DataGrid::EntryRefused, this, &EditorWindow::StatusMessage);
    connect(observationsGrid_, &DataGrid::BlockPasted, this, &EditorWindow::ShowPasted);
    // The size box takes no text, so the program's own Ctrl+A ("Abrir
    // Archivo...") and Ctrl+Z ("Deshacer") reach past it.
    sizeSpin_->installEventFilter(this);
    ConnectDesignCommands();
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sizeSpin_ && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Undo)) {
            event->ignore();
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

void EditorWindow::NewTable()
{
    NewSquare(sizeSpin_->value());
}

void EditorWindow::NewSquare(int n)
{
    squares_.clear();
    squareNames_.clear();
    squareChoice_->setVisible(false);
    squareLabel_->setVisible(false);
    observationsGrid_->SetSize(n, n);
    layoutGrid_->SetSize(n, n);
    saved_ = 0;
    NameAndFormat(n);
    FillCyclicLayout();
}

bool EditorWindow::LoadFile(const QString& path)
{
    if (IsLongCsvPath(path.toStdString()))
        return LoadLongCsv(path);
    const TableHeader header = DataGrid::ReadHeader(path);
    const bool accepted = header.code == kTableOk;
    if (accepted) {
        LoadAccepted(path, header.columns);
        // A table file means the cyclic layout.
        FillCyclicLayout();
    } else {
        ShowRefusedFile(window());
    }
    return accepted;
}

void EditorWindow::LoadAccepted(const QString& path, int columns)
{
    layoutGrid_->SetSize(columns, columns);
    // The data grid takes the file's own size, names and decimals.
    const LoadResult result = observationsGrid_->Load(path);
    fileName_ = path;
    setWindowTitle(QStringLiteral("Editor - ") + path);
    SetSizeControl(columns);
    AdoptFileNames();
    saved_ = 1;
    WarnIfPartial(window(), result);
}

namespace {

// The text before " k" when every name is "<text> k" for its number k
// (or the bare number, as a table file keeps an empty prefix).
std::optional<QString> CommonPrefix(const std::vector<std::string>& names)
{
    std::optional<QString> prefix;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const QString name = QString::fromStdString(names[k]);
        const QString number = QString::number(k + 1);
        QString own;
        if (name == number)
            own = QString();
        else if (name.endsWith(QLatin1Char(' ') + number))
            own = name.chopped(number.size() + 1);
        else
            return std::nullopt;
        if (prefix && *prefix != own)
            return std::nullopt;
        prefix = own;
    }
    return prefix;
}

} // namespace

// One scheme everywhere: the layout grid headed as the data are, and the
// name boxes showing the file's prefixes. Names that follow no prefix
// leave the boxes empty; typing into one renames as it always does.
void EditorWindow::AdoptFileNames()
{
    const NumericTable& table = observationsGrid_->Table();
    std::vector<std::string> rows;
    std::vector<std::string> columns;
    for (int k = 1; k <= table.NrOfRows(); ++k)
        rows.push_back(table.RowName(k));
    for (int k = 1; k <= table.NrOfColumns(); ++k)
        columns.push_back(table.ColumnName(k));
    for (int k = 1; k <= layoutGrid_->NrOfRows() && k <= table.NrOfRows(); ++k)
        layoutGrid_->SetRowName(k, QString::fromStdString(table.RowName(k)));
    for (int k = 1; k <= layoutGrid_->NrOfColumns() && k <= table.NrOfColumns(); ++k)
        layoutGrid_->SetColumnName(k, QString::fromStdString(table.ColumnName(k)));
    const std::pair<QLineEdit*, std::optional<QString>> boxes[] = {{rowNameEdit_, CommonPrefix(rows)},
                                                                   {columnNameEdit_, CommonPrefix(columns)}};
    for (const auto& [box, prefix] : boxes) {
        const QSignalBlocker blocker(box);
        box->setText(prefix.value_or(QString()));
        box->setPlaceholderText(prefix ? QString() : QStringLiteral("(nombres del archivo)"));
    }
}

void EditorWindow::SetSizeControl(int n)
{
    // Shows the nearest size the control offers without counting as a size change.
    const QSignalBlocker blocker(sizeSpin_);
    sizeSpin_->setValue(std::clamp(n, sizeSpin_->minimum(), sizeSpin_->maximum()));
}

void EditorWindow::NameAndFormat(int n)
{
    const QString rowPrefix = rowNameEdit_->text() + QLatin1Char(' ');
    const QString columnPrefix = columnNameEdit_->text() + QLatin1Char(' ');
    for (int i = 1; i <= n; ++i) {
        layoutGrid_->SetDecimals(i, 0);
        layoutGrid_->SetColumnName(i, columnPrefix + QString::number(i));
        layoutGrid_->SetRowName(i, rowPrefix + QString::number(i));
        observationsGrid_->SetDecimals(i, 3);
        observationsGrid_->SetColumnName(i, columnPrefix + QString::number(i));
        observationsGrid_->SetRowName(i, rowPrefix + QString::number(i));
    }
}

void EditorWindow::FillCyclicLayout()
{
    // A new size or a table file: the cyclic square with numbered treatments.
    const int n = layoutGrid_->NrOfColumns();
    SetLayout(TreatmentLayout::Cyclic(n), QStringLiteral("Diseño cíclico"));
    labels_ = NumberLabels(n);
}

void EditorWindow::LoadAnotherFile()
{
    // A cancelled dialog leaves the table, and with it the layout, as it was.
    const std::optional<QString> path =
        CurrentDialogs().OpenFileName(window(), TableOrLongCsvOptions(QStringLiteral("Cargar")));
    if (path)
        LoadFile(*path);
}

// A table file whose square now has a layout of its own is not written
// again under its name: the dialog offers the long CSV instead.
bool EditorWindow::SaveTable()
{
    if (RefuseBrokenLayout())
        return false;
    if (IsLongCsvPath(fileName_.toStdString()) || (IsTablePath(fileName_.toStdString()) && LayoutIsCyclic() && !HasFieldData()))
        return SaveTo(fileName_);
    const std::optional<QString> path = CurrentDialogs().SaveFileName(window(), SaveOptions());
    return path && SaveTo(*path);
}

FileDialogOptions EditorWindow::SaveOptions() const
{
    const bool cyclic = LayoutIsCyclic() && !HasFieldData();
    FileDialogOptions options = cyclic ? TableOrLongCsvSaveOptions() : LongCsvSaveOptions();
    options.title = QStringLiteral("Guardar");
    if (!fileName_.isEmpty()) {
        const QFileInfo file(fileName_);
        options.fileName = file.dir().filePath(file.completeBaseName() + (cyclic ? ".asc" : ".csv"));
    }
    return options;
}

bool EditorWindow::SaveTo(const QString& path)
{
    if (RefuseBrokenLayout())
        return false;
    QString refusal;
    if (IsLongCsvPath(path.toStdString()))
        SaveLongCsv(path);
    else if (!IsTablePath(path.toStdString()))
        refusal = QStringLiteral("«%1» no termina en .asc ni en .csv, y la extensión decide el formato del "
                                 "archivo. Elija un nombre terminado en .asc (tabla) o en .csv (CSV largo).")
                      .arg(QFileInfo(path).fileName());
    else if (HasFieldData())
        refusal = QStringLiteral("Un archivo .asc no guarda parcelas perdidas ni varios cuadrados. Guárdelo como CSV "
                                 "largo (.csv, con las columnas cuadrado, fila, columna, tratamiento, respuesta), que "
                                 "guarda cada parcela perdida como NA.");
    else if (!LayoutIsCyclic())
        refusal = QStringLiteral("Un archivo .asc no guarda el diseño ni los nombres de los tratamientos: al "
                                 "abrirlo se toma siempre el diseño cíclico con los tratamientos numerados, y este "
                                 "cuadrado no lo tiene. Guárdelo como CSV largo (.csv), que guarda ambos.");
    else
        observationsGrid_->Save(path);
    if (!refusal.isEmpty()) {
        CurrentDialogs().Message(window(), QMessageBox::Warning, QStringLiteral("Guardar"), refusal,
                                 QMessageBox::Ok);
        return false;
    }
    fileName_ = path;
    setWindowTitle(QStringLiteral("Editor - ") + path);
    saved_ = 1;
    return true;
}

bool EditorWindow::LayoutIsCyclic() const
{
    const std::optional<TreatmentLayout> layout = Layout();
    return layout && *layout == TreatmentLayout::Cyclic(layout->Size()) && labels_ == NumberLabels(layout->Size());
}

bool EditorWindow::HoldsObservations() const
{
    const NumericTable& table = observationsGrid_->Table();
    for (int column = 1; column <= table.NrOfColumns(); ++column)
        for (int row = 1; row <= table.NrOfRows(); ++row)
            if (table.Value(column, row) != 0.0)
                return true;
    return false;
}

bool EditorWindow::Ask(const QString& question) const
{
    return CurrentDialogs().Message(window(), QMessageBox::Question, QStringLiteral("Editor"), question,
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void EditorWindow::Save()
{
    SaveTable();
}

void EditorWindow::SaveAndAnalyse()
{
    if (!SaveTable())
        return;
    // The file just written holds this layout, or means it.
    emit AnalysisAsked(fileName_, *Layout());
}

void EditorWindow::ResizeSquare()
{
    const int n = sizeSpin_->value();
    const QString losses = ResizeLosses(n);
    if (!losses.isEmpty()) {
        if (!Ask(QStringLiteral("Al cambiar el tamaño a %1 × %1 %2. ¿Desea cambiarlo?\n\n"
                                "Editor > Deshacer (Ctrl+Z) lo recupera.")
                     .arg(n)
                     .arg(losses))) {
            SetSizeControl(layoutGrid_->NrOfColumns());
            return;
        }
        KeepForUndo(observationsGrid_->Table());
    }
    NewSquare(n);
}

// A smaller square drops the outer observations, and a new size always
// brings the cyclic layout: what either would throw away, or nothing.
QString EditorWindow::ResizeLosses(int n) const
{
    const NumericTable& table = observationsGrid_->Table();
    int discarded = 0;
    for (int column = 1; column <= table.NrOfColumns(); ++column)
        for (int row = 1; row <= table.NrOfRows(); ++row)
            if ((column > n || row > n) && table.Value(column, row) != 0.0)
                ++discarded;
    QStringList losses;
    if (discarded == 1)
        losses << QStringLiteral("se descarta 1 observación");
    else if (discarded > 1)
        losses << QStringLiteral("se descartan %1 observaciones").arg(discarded);
    if (!LayoutIsCyclic())
        losses << QStringLiteral("el diseño actual se reemplaza por el cíclico");
    if (squares_.size() > 1)
        losses << QStringLiteral("se descartan los otros %1 cuadrados del archivo").arg(squares_.size() - 1);
    return losses.join(QStringLiteral(" y "));
}

void EditorWindow::KeepForUndo(const NumericTable& observations)
{
    undo_ = Snapshot{observations, layoutGrid_->Table(), labels_, layoutOrigin_};
    undoAction_->setEnabled(true);
}

void EditorWindow::Undo()
{
    if (!undo_)
        return;
    const Snapshot back = std::move(*undo_);
    undo_.reset();
    undoAction_->setEnabled(false);
    observationsGrid_->Model()->Replace(back.observations);
    fillingLayout_ = true;
    layoutGrid_->Model()->Replace(back.layout);
    for (int k = 1; k <= back.layout.NrOfColumns(); ++k)
        layoutGrid_->SetDecimals(k, 0);
    fillingLayout_ = false;
    labels_ = back.labels;
    layoutOrigin_ = back.origin;
    shownRows_ = TreatmentRows(*layoutGrid_);
    CheckDesign();
    SetSizeControl(back.layout.NrOfColumns());
    saved_ = 0;
}

void EditorWindow::ShowPasted(const NumericTable& before, const QString& message)
{
    KeepForUndo(before);
    emit StatusMessage(message + QStringLiteral(" Editor > Deshacer (Ctrl+Z) lo deshace."));
}

void EditorWindow::RenameBoth(void (DataGrid::*setName)(int, const QString&), const QString& text)
{
    saved_ = 0;
    const QString prefix = text + QLatin1Char(' ');
    for (int i = 1; i <= sizeSpin_->value(); ++i) {
        (layoutGrid_->*setName)(i, prefix + QString::number(i));
        (observationsGrid_->*setName)(i, prefix + QString::number(i));
    }
}

void EditorWindow::RenameRows()
{
    RenameBoth(&DataGrid::SetRowName, rowNameEdit_->text());
}

void EditorWindow::RenameColumns()
{
    RenameBoth(&DataGrid::SetColumnName, columnNameEdit_->text());
}

void EditorWindow::MarkUnsaved()
{
    saved_ = 0;
}

void EditorWindow::ChildActivated()
{
    emit StatusMessage(QStringLiteral("Puede manejar archivos de datos para el análisis aquí. Para analizar "
                                                "los datos actuales use la opción 'Guardar y Analizar'"));
}

void EditorWindow::ChildDeactivated()
{
    emit StatusMessage(QStringLiteral("Listo."));
}

// Cancelar (or Escape) keeps the editor open, and so does a save that did
// not happen after Sí: the observations are never dropped unasked.
bool EditorWindow::MayClose()
{
    if (saved_ == 0) {
        const QMessageBox::StandardButton answer = CurrentDialogs().Message(
            window(), QMessageBox::Question, QStringLiteral("Editor"), QStringLiteral("Desea guardar los cambios?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::Yes && !SaveTable())
            return false;
    }
    emit StatusMessage(QStringLiteral("Listo"));
    return true;
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // A save that fails keeps the editor open with its observations.
    bool mayClose = false;
    if (Guarded(window(), [this, &mayClose] { mayClose = MayClose(); }) && mayClose)
        event->accept();
    else
        event->ignore();
}

} // namespace ls::app

namespace ls::app {

QWidget* EditorWindow::CreateDesignPanel()
{
    randomDesignButton_ = new QToolButton;
    editDesignButton_ = new QToolButton;
    designStatus_ = new QLabel;
    designStatus_->setWordWrap(true);
    designStatus_->setAccessibleName(QStringLiteral("Estado del diseño"));
    designStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Nothing in the panel may be wider than a tiled window leaves it
    // beside the whole data grid: the buttons go one below the other, the
    // texts wrap, and a long seed is cut (it can still be selected).
    designStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* buttons = new ButtonStrip({randomDesignButton_, editDesignButton_});
    auto* panel = Panel(QStringLiteral("REFERENCIA: TRATAMIENTOS"), layoutGrid_);
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    layout->addWidget(buttons);
    layout->addWidget(designStatus_);
    return panel;
}

void EditorWindow::CreateDesignMenu()
{
    menu_->addSeparator();
    randomDesignAction_ = menu_->addAction(QStringLiteral("Aleatori&zar diseño"));
    editDesignAction_ = menu_->addAction(QStringLiteral("&Editar diseño"));
    editDesignAction_->setCheckable(true);
    saveCsvAction_ = menu_->addAction(QStringLiteral("Guardar como CS&V..."));
    // The buttons beside the grid are the same commands, under the grid's
    // heading by their verbs alone; the tool tip and the accessible name
    // keep the whole command.
    randomDesignAction_->setIconText(QStringLiteral("Aleatorizar"));
    editDesignAction_->setIconText(QStringLiteral("Editar"));
    randomDesignButton_->setDefaultAction(randomDesignAction_);
    editDesignButton_->setDefaultAction(editDesignAction_);
    randomDesignButton_->setAccessibleName(QStringLiteral("Aleatorizar diseño"));
    editDesignButton_->setAccessibleName(QStringLiteral("Editar diseño"));
}

void EditorWindow::ConnectDesignCommands()
{
    connect(randomDesignAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::DrawRandomDesign));
    connect(editDesignAction_, &QAction::toggled, this, GuardedSlot(this, &EditorWindow::SetLayoutEditable));
    connect(saveCsvAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::SaveLongCsvAs));
    connect(layoutGrid_, &DataGrid::Changed, this, &EditorWindow::CheckEditedLayout);
}

void EditorWindow::DrawRandomDesign()
{
    if (HoldsObservations() &&
        !Ask(QStringLiteral("El cuadrado ya tiene observaciones: un diseño nuevo reasigna los tratamientos de las "
                            "parcelas ya medidas. ¿Desea sortear otro diseño?\n\n"
                            "Editor > Deshacer (Ctrl+Z) recupera el diseño actual.")))
        return;
    DrawDesign(SeedFromSystem());
}

void EditorWindow::DrawDesign(std::uint64_t seed)
{
    const int n = layoutGrid_->NrOfColumns();
    if (!IsSupportedSize(n)) {
        designStatus_->setText(QStringLiteral("Sólo se sortean diseños de %1 a %2 tratamientos.")
                                   .arg(kSmallestSquare)
                                   .arg(kLargestSquare));
        return;
    }
    KeepForUndo(observationsGrid_->Table());
    SetLayout(RandomLayout(n, seed), QStringLiteral("Diseño aleatorio, semilla %1").arg(seed));
    saved_ = 0;
}

void EditorWindow::SetLayoutEditable()
{
    layoutGrid_->SetEditable(editDesignAction_->isChecked());
}

void EditorWindow::SetLayout(const TreatmentLayout& layout, const QString& origin)
{
    fillingLayout_ = true;
    ShowLayout(*layoutGrid_, layout);
    fillingLayout_ = false;
    layoutOrigin_ = origin;
    shownRows_ = TreatmentRows(*layoutGrid_);
    CheckDesign();
}

void EditorWindow::CheckEditedLayout()
{
    std::vector<std::vector<int>> rows = TreatmentRows(*layoutGrid_);
    if (rows == shownRows_)
        return; // names or decimals, not the layout
    shownRows_ = std::move(rows);
    if (!fillingLayout_) {
        layoutOrigin_ = QStringLiteral("Diseño editado");
        saved_ = 0;
    }
    CheckDesign();
}

void EditorWindow::CheckDesign()
{
    const LayoutProblem problem = MarkBrokenCells(*layoutGrid_);
    const bool broken = !problem.message.empty();
    designStatus_->setText(broken ? QString::fromStdString(problem.message) : layoutOrigin_);
    designStatus_->setStyleSheet(broken ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
    if (broken)
        emit StatusMessage(QString::fromStdString(problem.message));
    else if (layoutBroken_)
        ChildActivated(); // mended: the editor's hint again
    layoutBroken_ = broken;
}

std::optional<TreatmentLayout> EditorWindow::Layout() const
{
    return TreatmentLayout::FromRows(TreatmentRows(*layoutGrid_)).layout;
}

bool EditorWindow::RefuseBrokenLayout()
{
    const auto checked = TreatmentLayout::FromRows(TreatmentRows(*layoutGrid_));
    if (checked.layout)
        return false;
    CurrentDialogs().Message(window(), QMessageBox::Warning, QStringLiteral("Editor"),
                             QStringLiteral("El diseño no es un cuadrado latino: %1 Corríjalo antes de analizar o de "
                                            "guardar.")
                                 .arg(QString::fromStdString(checked.problem.message)),
                             QMessageBox::Ok);
    return true;
}

bool EditorWindow::LoadLongCsv(const QString& path)
{
    const std::optional<LongTable> table = ReadLongCsvFile(window(), path, LongCsvContent::DataOrPlan, true);
    if (!table)
        return false;
    const int n = table->layout.Size();
    labels_ = table->labels;
    squares_ = AllSquares(*table);
    squareNames_ = table->squareNames;
    fileNames_ = table->names;
    layoutGrid_->SetSize(n, n);
    SetSizeControl(n);
    ShowSquare(0);
    {
        const QSignalBlocker blocker(squareChoice_);
        squareChoice_->clear();
        for (const std::string& name : squareNames_)
            squareChoice_->addItem(QString::fromStdString(name));
    }
    squareChoice_->setVisible(squares_.size() > 1);
    squareLabel_->setVisible(squares_.size() > 1);
    if (squares_.size() == 1)
        squares_.clear();
    fileName_ = path;
    setWindowTitle(QStringLiteral("Editor - ") + path);
    saved_ = 1;
    return true;
}

// The names shown go with the plots, unless they are the ones a file
// without names is shown with.
void EditorWindow::SaveLongCsv(const QString& path)
{
    const PlotNames names = NamesOf(observationsGrid_->Table(), "Fila", "Col");
    if (squares_.empty()) {
        WriteFileReplacing(LocalPath(path),
                           LongCsvText({FieldSquareFromTable(observationsGrid_->Table(), *Layout())}, squareNames_,
                                       labels_, true, names));
        return;
    }
    StoreShownSquare();
    WriteFileReplacing(LocalPath(path), LongCsvText(squares_, squareNames_, labels_, true, names));
}

bool EditorWindow::HasFieldData() const
{
    return !squares_.empty() || HasLostPlots(observationsGrid_->Table());
}

// The grids show one square of several; the reference follows it.
void EditorWindow::ShowSquare(int index)
{
    shownSquare_ = index;
    const int n = squares_[index].Size();
    observationsGrid_->Model()->Replace(FieldSquareAsTable(squares_[index], rowNameEdit_->text().toStdString(),
                                                           columnNameEdit_->text().toStdString()));
    NameAndFormat(n);
    observationsGrid_->Model()->Modify([this](NumericTable& table) { NameRowsAndColumns(table, fileNames_); });
    SetLayout(squares_[index].layout, QStringLiteral("Diseño del archivo"));
    AdoptFileNames();
}

void EditorWindow::StoreShownSquare()
{
    if (const std::optional<TreatmentLayout> layout = Layout())
        squares_[shownSquare_] = FieldSquareFromTable(observationsGrid_->Table(), *layout);
}

// Another square: the one shown is kept as it stands, with its layout, when
// that layout is a Latin square; otherwise the choice waits for it.
void EditorWindow::ChooseSquare()
{
    const int index = squareChoice_->currentIndex();
    if (index < 0 || index >= static_cast<int>(squares_.size()) || index == shownSquare_)
        return;
    if (RefuseBrokenLayout()) {
        const QSignalBlocker blocker(squareChoice_);
        squareChoice_->setCurrentIndex(shownSquare_);
        return;
    }
    StoreShownSquare();
    ShowSquare(index);
}

void EditorWindow::SaveLongCsvAs()
{
    if (RefuseBrokenLayout())
        return;
    if (const std::optional<QString> path = CurrentDialogs().SaveFileName(window(), LongCsvSaveOptions()))
        SaveTo(*path);
}

} // namespace ls::app
