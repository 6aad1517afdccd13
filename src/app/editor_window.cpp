#include "app/editor_window.h"

#include "app/button_strip.h"
#include "app/data_grid.h"
#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/interface_language.h"
#include "app/file_dialog_options.h"
#include "app/keys.h"
#include "app/layout_view.h"
#include "app/long_csv_open.h"
#include "core/files/file_kind.h"
#include "app/pictures.h"
#include "app/table_messages.h"
#include "core/design/design.h"
#include "core/files/long_csv.h"
#include "core/files/text_file.h"
#include "core/square/size.h"
#include "workbook/workbook.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFile>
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
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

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
    // Equal stretches above and below keep the pair centred in the height of the group box.
    pair->addStretch(1);
    pair->addWidget(label);
    pair->addWidget(control);
    pair->addStretch(1);
    layout->addLayout(pair);
    layout->addSpacing(12);
    // Returned so that the caller can hide the label together with its control, as CreateOptions
    // does for the choice of square.
    return label;
}

constexpr int PanelMargin = 2;
// The editor's first size, and the widths of the data grid's row names and values.
constexpr int FirstWidth = 536;
constexpr int FirstHeight = 320;
constexpr int RowNameWidth = 80;
constexpr int ValueWidth = 64;
constexpr int ReferenceWidth = 150;

// CreateDesignPanel casts this panel's layout back to QVBoxLayout to add widgets under the grid,
// so the layout must stay of that type.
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
    // The stretch of 1 gives the grid all spare height, and the heading only what its text needs.
    layout->addWidget(grid, 1);
    return panel;
}

// The ids under which undo steps in a row merge into one.
constexpr int RenameRowsStep = 1;
constexpr int RenameColumnsStep = 2;

bool SameDocument(const EditorWindow::Snapshot& a, const EditorWindow::Snapshot& b)
{
    return a.observations == b.observations && a.layout == b.layout && a.labels == b.labels &&
           a.origin == b.origin && a.squares.Shown() == b.squares.Shown() && a.squares.Count() == b.squares.Count();
}

// One change to the document, as the two whole states around it: every kind
// of edit undoes the same way, and a step never misses part of what changed.
class DocumentStep : public QUndoCommand {
public:
    DocumentStep(EditorWindow* editor, EditorWindow::Snapshot before, EditorWindow::Snapshot after,
                 const QString& text, int merge)
        : QUndoCommand(text), editor_(editor), before_(std::move(before)), after_(std::move(after)), merge_(merge)
    {
    }
    void undo() override { editor_->Restore(before_); }
    // The first redo is the push: the change is already in the grids.
    void redo() override
    {
        if (pushed_)
            editor_->Restore(after_);
        pushed_ = true;
    }
    int id() const override { return merge_; }
    bool mergeWith(const QUndoCommand* other) override
    {
        if (other->id() != id())
            return false;
        after_ = static_cast<const DocumentStep*>(other)->after_;
        return true;
    }

private:
    EditorWindow* editor_;
    EditorWindow::Snapshot before_;
    EditorWindow::Snapshot after_;
    int merge_;
    bool pushed_ = false;
};

QByteArray FileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

} // namespace

EditorWindow::EditorWindow(QWidget* parent) : ChildWindow(parent)
{

    setWindowTitle(tr("Editor"));
    setWindowIcon(MenuIcon(0));
    resize(FirstWidth, FirstHeight);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(CreateOptions());
    layout->addWidget(CreateGrids(), 1);
    SetScrolledContent(layout);
    CreateUndoStack();
    CreateMenu();
    ConnectCommands();
    UpdateSavedState();
    NameParts();
}

// The names the parts are found by (tests, and tools that walk the
// widgets), as the other windows name theirs.
void EditorWindow::NameParts()
{
    const std::pair<QObject*, const char*> parts[] = {
        {sizeSpin_, "sizeSpin"},
        {rowNameEdit_, "rowNameEdit"},
        {columnNameEdit_, "columnNameEdit"},
        {loadAction_, "loadAction"},
        {saveAction_, "saveAction"},
        {saveAsAction_, "saveAsAction"},
        {saveAndAnalyseAction_, "saveAndAnalyseAction"},
        {saveCsvAction_, "saveCsvAction"},
        {randomDesignAction_, "randomDesignAction"},
        {williamsDesignAction_, "williamsDesignAction"},
        {editDesignAction_, "editDesignAction"},
        {undoAction_, "undoAction"},
        {redoAction_, "redoAction"},
        {randomDesignButton_, "randomDesignButton"},
        {editDesignButton_, "editDesignButton"},
        {designStatus_, "designStatus"},
    };
    for (const auto& [part, name] : parts)
        part->setObjectName(QLatin1String(name));
}

// The undo stack is a child, destroyed after this window has become a plain
// QWidget: what it says while it goes must not reach this class's slots.
EditorWindow::~EditorWindow()
{
    disconnect(undoStack_, nullptr, this, nullptr);
}

void EditorWindow::CreateUndoStack()
{
    undoStack_ = new QUndoStack(this);
    connect(undoStack_, &QUndoStack::cleanChanged, this, &EditorWindow::UpdateSavedState);
    connect(undoStack_, &QUndoStack::indexChanged, this, &EditorWindow::UpdateSavedState);
}

QWidget* EditorWindow::CreateOptions()
{
    auto* options = new QGroupBox(tr("Opciones de Datos"));
    options->setFixedHeight(97);
    auto* optionsLayout = new QHBoxLayout(options);
    sizeSpin_ = new QSpinBox;
    sizeSpin_->setRange(kSmallestSquare, kLargestSquare);
    sizeSpin_->setValue(3);
    sizeSpin_->setWrapping(false);
    // A typed size takes effect on Return or when the box loses the focus,
    // not at each digit: typing "30" never passes through a 3 x 3 square.
    sizeSpin_->setKeyboardTracking(false);
    Labelled(optionsLayout, tr("Num. Tratamientos"), sizeSpin_);
    rowNameEdit_ = new QLineEdit(tr("Fila"));
    Labelled(optionsLayout, tr("Nombre Filas"), rowNameEdit_);
    columnNameEdit_ = new QLineEdit(tr("Col"));
    Labelled(optionsLayout, tr("Nombre Columnas"), columnNameEdit_);
    squareChoice_ = new QComboBox;
    squareChoice_->setObjectName(QStringLiteral("squareChoice"));
    squareLabel_ = Labelled(optionsLayout, tr("Cuadrado"), squareChoice_);
    squareChoice_->setVisible(false);
    squareLabel_->setVisible(false);
    optionsLayout->addStretch(1);
    return options;
}

QWidget* EditorWindow::CreateGrids()
{
    observationsGrid_ = new DataGrid;
    observationsGrid_->setObjectName(QStringLiteral("observationsGrid"));
    observationsGrid_->setAccessibleName(tr("Datos"));
    observationsGrid_->SetMoveOnEntry(true);
    observationsGrid_->SetColumnWidths(RowNameWidth, ValueWidth);
    // An emptied cell is a lost plot, kept through a long CSV.
    observationsGrid_->Model()->SetLostPlotsAllowed(true);
    layoutGrid_ = CreateLayoutGrid();

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->addWidget(Panel(tr("DATOS"), observationsGrid_));
    splitter_->addWidget(CreateDesignPanel());
    // FitPanes gives the data what the square needs; the reference takes
    // what the window gains or loses.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(false);
    FitPanes();
    return splitter_;
}

// The data panel as wide as the square's columns need, so a 5 x 5 shows
// whole without scrolling sideways, but never more than two thirds of the
// width: the reference beside it stays in sight. The reference takes the rest.
void EditorWindow::FitPanes()
{
    const int columns = std::max(observationsGrid_->NrOfColumns(), 3);
    int needed = std::max(observationsGrid_->verticalHeader()->sizeHint().width(), RowNameWidth) +
                 2 * observationsGrid_->frameWidth() + 2 * PanelMargin;
    for (int k = 0; k < columns; ++k)
        needed += std::max(observationsGrid_->columnWidth(k), ValueWidth);
    if (observationsGrid_->NrOfRows() > 6)
        needed += observationsGrid_->verticalScrollBar()->sizeHint().width();
    const int total = splitter_->width() > 0 ? splitter_->width() : FirstWidth;
    // The reference keeps at least the room of a 3 x 3 square's numbers.
    const int data = std::max(std::min(needed, total - ReferenceWidth), std::min(needed, total / 2));
    splitter_->setSizes({data, total - data});
}



void EditorWindow::CreateMenu()
{
    menu_ = new QMenu(tr("E&ditor"), this);
    loadAction_ = menu_->addAction(tr("&Cargar..."));
    loadAction_->setShortcut(QKeySequence(Qt::Key_F3));
    saveAction_ = menu_->addAction(tr("&Guardar..."));
    saveAction_->setShortcut(QKeySequence(Qt::Key_F2));
    saveAction_->setShortcuts(StandardKeys(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S), {Qt::Key_F2}));
    saveAsAction_ = menu_->addAction(tr("Guardar &como..."));
    saveAsAction_->setShortcuts(StandardKeys(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    saveAndAnalyseAction_ = menu_->addAction(tr("Guardar y &Analizar..."));
    menu_->addSeparator();
    undoAction_ = menu_->addAction(tr("&Deshacer"));
    undoAction_->setShortcuts(StandardKeys(QKeySequence::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z)));
    undoAction_->setEnabled(false);
    redoAction_ = menu_->addAction(tr("&Rehacer"));
    redoAction_->setShortcuts(StandardKeys(QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    redoAction_->setEnabled(false);
    connect(undoStack_, &QUndoStack::canUndoChanged, undoAction_, &QAction::setEnabled);
    connect(undoStack_, &QUndoStack::canRedoChanged, redoAction_, &QAction::setEnabled);
    CreateDesignMenu();
}

void EditorWindow::ConnectCommands()
{
    connect(loadAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::LoadAnotherFile));
    connect(saveAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::Save));
    connect(saveAsAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::SaveAs));
    connect(saveAndAnalyseAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::SaveAndAnalyse));
    connect(sizeSpin_, &QSpinBox::valueChanged, this, GuardedSlot(this, &EditorWindow::ResizeSquare));
    connect(squareChoice_, &QComboBox::currentIndexChanged, this, GuardedSlot(this, &EditorWindow::ChooseSquare));
    connect(rowNameEdit_, &QLineEdit::textChanged, this, GuardedSlot(this, &EditorWindow::RenameRows));
    connect(columnNameEdit_, &QLineEdit::textChanged, this, GuardedSlot(this, &EditorWindow::RenameColumns));
    connect(observationsGrid_, &DataGrid::Changed, this, &EditorWindow::MarkUnsaved);
    connect(undoAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::Undo));
    connect(redoAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::Redo));
    for (DataGrid* grid : {observationsGrid_, layoutGrid_})
        connect(grid, &DataGrid::EntryRefused, this, &EditorWindow::StatusMessage);
    connect(observationsGrid_, &DataGrid::BlockPasted, this, &EditorWindow::ShowPasted);
    connect(observationsGrid_, &DataGrid::StatusText, this, &EditorWindow::StatusMessage);
    // Ctrl+Z in the size box (where a new editor has the focus) undoes the
    // document's last change, not the box's typing: the box's own undo
    // would only bring back a number it has already acted on.
    sizeSpin_->installEventFilter(this);
    ConnectDesignCommands();
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sizeSpin_ && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

void EditorWindow::NewTable()
{
    {
        const Programmatic program(this);
        NewSquare(sizeSpin_->value());
    }
    fileName_.clear();
    fileDigest_.clear();
    setWindowTitle(tr("Editor[*]"));
    StartHistory(false);
}

void EditorWindow::NewSquare(int n)
{
    squares_ = {};
    squareNames_.clear();
    squareChoice_->setVisible(false);
    squareLabel_->setVisible(false);
    observationsGrid_->SetSize(n, n);
    layoutGrid_->SetSize(n, n);
    NameAndFormat(n);
    FillCyclicLayout();
    FitPanes();
}

bool EditorWindow::LoadFile(const QString& path)
{
    bool accepted = false;
    {
        const Programmatic program(this);
        if (IsLongCsvPath(path.toStdString()) || workbook::IsWorkbookPath(path.toStdString())) {
            accepted = LoadLongCsv(path);
        } else {
            const TableHeader header = DataGrid::ReadHeader(path);
            accepted = header.code == kTableOk;
            if (accepted) {
                LoadAccepted(path, header.columns);
                // A table file means the cyclic layout.
                FillCyclicLayout();
            } else {
                ShowRefusedFile(window());
            }
        }
    }
    if (accepted) {
        RememberFileContents();
        StartHistory(true);
        FitPanes();
    }
    return accepted;
}

void EditorWindow::LoadAccepted(const QString& path, int columns)
{
    layoutGrid_->SetSize(columns, columns);
    // The data grid takes the file's own size, names and decimals.
    const LoadResult result = observationsGrid_->Load(path);
    fileName_ = path;
    setWindowTitle(tr("Editor - ") + path + QStringLiteral("[*]"));
    SetSizeControl(columns);
    AdoptFileNames();
    WarnIfPartial(window(), result);
}

namespace {

// The text before " k" when every name is "<text> k" for its number k
// (or the bare number, as a table file keeps an empty prefix).
std::optional<QString> CommonPrefix(const std::vector<std::string>& names)
{
    // Empty until the first name is read, so a list without names also has no common prefix.
    std::optional<QString> prefix;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // "Fila 1" and "Fila 2" give "Fila"; "1" and "2" give an empty prefix, which is still a
        // result; "Fila 1" and "Col 2" give none. The number must match the position, so "Fila 2"
        // in first place fails as well.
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
        box->setPlaceholderText(prefix ? QString() : tr("(nombres del archivo)"));
    }
}

void EditorWindow::SetSizeControl(int n)
{
    // Shows the nearest size the control offers without counting as a size change.
    const QSignalBlocker blocker(sizeSpin_);
    // A square of 8 shows as 6 here, so code that needs the real size reads it from the layout
    // grid.
    sizeSpin_->setValue(std::clamp(n, sizeSpin_->minimum(), sizeSpin_->maximum()));
}

// Numbers rows and columns from 1, so "Fila" gives "Fila 1", "Fila 2" and so on. Treatments show
// without decimals and observations with 3. Both grids must already have n rows and columns.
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
    SetLayout(TreatmentLayout::Cyclic(n), tr("Diseño cíclico"));
    labels_ = NumberLabels(n);
}

void EditorWindow::LoadAnotherFile()
{
    // The changes are asked about first: a load replaces the whole document.
    if (IsModified() && !MaybeSave())
        return;
    // A cancelled dialog leaves the table, and with it the layout, as it was.
    const std::optional<QString> path =
        CurrentDialogs().OpenFileName(window(), OpenOptions(tr("Cargar")));
    if (path)
        LoadFile(*path);
}

// A table file whose square now has a layout of its own is not written
// again under its name: the dialog offers the long CSV instead.
bool EditorWindow::SaveTable()
{
    if (RefuseBrokenLayout())
        return false;
    if (IsLongCsvPath(fileName_.toStdString()) || (IsTablePath(fileName_.toStdString()) && !AscLoss()))
        return SaveTo(fileName_);
    const std::optional<QString> path = CurrentDialogs().SaveFileName(window(), SaveOptions());
    return path && SaveTo(*path);
}

void EditorWindow::SaveAs()
{
    if (RefuseBrokenLayout())
        return;
    if (const std::optional<QString> path = CurrentDialogs().SaveFileName(window(), SaveOptions()))
        SaveTo(*path);
}

FileDialogOptions EditorWindow::SaveOptions() const
{
    // A workbook is only read: its data go to a long CSV, which keeps
    // everything a sheet can hold.
    const bool cyclic = !AscLoss() && !ReadOnlySource();
    FileDialogOptions options = cyclic ? TableOrLongCsvSaveOptions() : LongCsvSaveOptions();
    options.title = ReadOnlySource() ? tr("Guardar como") : tr("Guardar");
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
    if (workbook::IsWorkbookPath(path.toStdString())) {
        // Never the long CSV's bytes under a workbook's name, nor over the workbook read.
        CurrentDialogs().Message(window(), QMessageBox::Warning, tr("Guardar"),
                                 tr("El editor lee los libros de cálculo pero no los escribe: «%1» no se "
                                    "modifica. Guarde los datos como CSV largo (.csv), que Excel y LibreOffice "
                                    "abren.")
                                     .arg(QFileInfo(path).fileName()),
                                 QMessageBox::Ok);
        return false;
    }
    if (ChangedOnDisk(path) &&
        CurrentDialogs().Message(window(), QMessageBox::Warning, tr("Guardar"),
                                 tr("«%1» ha cambiado en el disco desde que este editor lo leyó o lo "
                                                "guardó. ¿Desea reemplazarlo con los datos de este editor?")
                                     .arg(QFileInfo(path).fileName()),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    const Programmatic program(this);
    QString refusal;
    const std::optional<FormatLoss> ascLoss = AscLoss();
    if (IsLongCsvPath(path.toStdString()))
        SaveLongCsv(path);
    else if (!IsTablePath(path.toStdString()))
        refusal = tr("«%1» no termina en .asc ni en .csv, y la extensión decide el formato del "
                                 "archivo. Elija un nombre terminado en .asc (tabla) o en .csv (CSV largo).")
                      .arg(QFileInfo(path).fileName());
    else if (ascLoss == FormatLoss::FieldData)
        refusal = tr("Un archivo .asc no guarda parcelas perdidas ni varios cuadrados. Guárdelo como CSV "
                                 "largo (.csv, con las columnas cuadrado, fila, columna, tratamiento, respuesta), que "
                                 "guarda cada parcela perdida como NA.");
    else if (ascLoss)
        refusal = tr("Un archivo .asc no guarda el diseño ni los nombres de los tratamientos: al "
                                 "abrirlo se toma siempre el diseño cíclico con los tratamientos numerados, y este "
                                 "cuadrado no lo tiene. Guárdelo como CSV largo (.csv), que guarda ambos.");
    else
        observationsGrid_->Save(path);
    if (!refusal.isEmpty()) {
        CurrentDialogs().Message(window(), QMessageBox::Warning, tr("Guardar"), refusal,
                                 QMessageBox::Ok);
        return false;
    }
    fileName_ = path;
    setWindowTitle(tr("Editor - ") + path + QStringLiteral("[*]"));
    RememberFileContents();
    // The save may have written the names as the file keeps them.
    current_ = Capture();
    fromFile_ = true;
    undoStack_->setClean();
    UpdateSavedState();
    emit StatusMessage(tr("Guardado en %1.").arg(QDir::toNativeSeparators(path)));
    return true;
}

void EditorWindow::RememberFileContents()
{
    fileDigest_ = FileDigest(fileName_);
}

// Only the file this editor read or wrote is watched: another name chosen
// in a save dialog was confirmed there.
bool EditorWindow::ChangedOnDisk(const QString& path) const
{
    if (path != fileName_ || fileDigest_.isEmpty() || !QFileInfo::exists(path))
        return false;
    return FileDigest(path) != fileDigest_;
}

bool EditorWindow::ReadOnlySource() const
{
    return workbook::IsWorkbookPath(fileName_.toStdString());
}

QString EditorWindow::DocumentName() const
{
    return fileName_.isEmpty() ? tr("Sin título") : QFileInfo(fileName_).fileName();
}

bool EditorWindow::IsModified() const
{
    return !undoStack_->isClean();
}

EditorWindow::Snapshot EditorWindow::Capture() const
{
    return Snapshot{observationsGrid_->Table(), layoutGrid_->Table(), labels_, layoutOrigin_, squares_};
}

void EditorWindow::Restore(const Snapshot& snapshot)
{
    {
        const Programmatic program(this);
        observationsGrid_->Model()->Replace(snapshot.observations);
        for (int k = 1; k <= snapshot.observations.NrOfColumns(); ++k)
            observationsGrid_->SetDecimals(k, 3);
        fillingLayout_ = true;
        layoutGrid_->Model()->Replace(snapshot.layout);
        for (int k = 1; k <= snapshot.layout.NrOfColumns(); ++k)
            layoutGrid_->SetDecimals(k, 0);
        fillingLayout_ = false;
        labels_ = snapshot.labels;
        layoutOrigin_ = snapshot.origin;
        squares_ = snapshot.squares;
        {
            const QSignalBlocker blocker(squareChoice_);
            squareChoice_->setCurrentIndex(squares_.Shown());
        }
        squareChoice_->setVisible(squares_.Count() > 1);
        squareLabel_->setVisible(squares_.Count() > 1);
        shownRows_ = TreatmentRows(*layoutGrid_);
        CheckDesign();
        SetSizeControl(snapshot.layout.NrOfColumns());
        AdoptFileNames();
    }
    current_ = snapshot;
    FitPanes();
}

void EditorWindow::Record(const QString& text, int merge)
{
    Snapshot now = Capture();
    if (SameDocument(now, current_))
        return;
    Snapshot before = std::exchange(current_, now);
    undoStack_->push(new DocumentStep(this, std::move(before), std::move(now), text, merge));
}

void EditorWindow::RecordUserEdit()
{
    if (programmatic_ == 0)
        Record(tr("la edición de los valores"));
}

void EditorWindow::StartHistory(bool fromFile)
{
    fromFile_ = fromFile;
    current_ = Capture();
    undoStack_->clear();
    undoStack_->setClean();
    UpdateSavedState();
}

// A new table counts as unsaved until it is saved; a file read or written
// is saved while the document is as it was then, also after undoing back to it.
void EditorWindow::UpdateSavedState()
{
    saved_ = fromFile_ && undoStack_->isClean() ? 1 : 0;
    setWindowModified(IsModified());
}

// False for a broken layout, and also for a cyclic square whose treatments carry names of their
// own, since a table file would lose them.
bool EditorWindow::LayoutIsCyclic() const
{
    const std::optional<TreatmentLayout> layout = Layout();
    return layout && *layout == TreatmentLayout::Cyclic(layout->Size()) && labels_ == NumberLabels(layout->Size());
}

std::optional<FormatLoss> EditorWindow::AscLoss() const
{
    const NumericTable& table = observationsGrid_->Table();
    const std::optional<TreatmentLayout> layout = Layout();
    TableContent content;
    content.rows = table.NrOfRows();
    content.columns = table.NrOfColumns();
    // squares_ holds two or more squares, or none for one.
    content.squares = std::max(1, squares_.Count());
    content.lostPlots = HasLostPlots(table);
    content.cyclicLayout = layout && layout->IsCyclic();
    content.numberedTreatments = layout && labels_ == NumberLabels(layout->Size());
    return WhatFormatLoses(TableFormat::Asc, content);
}

bool EditorWindow::HoldsObservations() const
{
    // A cell counts as an observation when its value is not 0. Value takes the column before the
    // row, both counted from 1.
    const NumericTable& table = observationsGrid_->Table();
    for (int column = 1; column <= table.NrOfColumns(); ++column)
        for (int row = 1; row <= table.NrOfRows(); ++row)
            if (table.Value(column, row) != 0.0)
                return true;
    return false;
}

bool EditorWindow::Ask(const QString& question) const
{
    return CurrentDialogs().Message(window(), QMessageBox::Question, tr("Editor"), question,
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void EditorWindow::Save()
{
    SaveTable();
}

void EditorWindow::SaveAndAnalyse()
{
    // Success means that RefuseBrokenLayout let the square through, so Layout() holds a value when
    // it is dereferenced below.
    if (!SaveTable())
        return;
    // The file just written holds this layout, or means it.
    emit AnalysisAsked(fileName_, *Layout());
}

void EditorWindow::ResizeSquare()
{
    const int n = sizeSpin_->value();
    if (n == layoutGrid_->NrOfColumns() && n == observationsGrid_->NrOfRows())
        return;
    const QString losses = ResizeLosses(n);
    if (!losses.isEmpty() && !Ask(tr("Al cambiar el tamaño a %1 × %1 %2. ¿Desea cambiarlo?\n\n"
                                                 "Editor > Deshacer (Ctrl+Z) lo recupera.")
                                      .arg(n)
                                      .arg(losses))) {
        SetSizeControl(layoutGrid_->NrOfColumns());
        return;
    }
    {
        const Programmatic program(this);
        NewSquare(n);
    }
    Record(tr("el cambio de tamaño"));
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
        losses << tr("se descarta 1 observación");
    else if (discarded > 1)
        losses << tr("se descartan %1 observaciones").arg(discarded);
    if (!LayoutIsCyclic())
        losses << tr("el diseño actual se reemplaza por el cíclico");
    if (squares_.Count() > 1)
        losses << tr("se descartan los otros %1 cuadrados del archivo").arg(squares_.Count() - 1);
    return losses.join(QStringLiteral(" y "));
}

void EditorWindow::Undo()
{
    if (!undoStack_->canUndo())
        return;
    const QString text = undoStack_->undoText();
    undoStack_->undo();
    // The status line no longer offers an undo that has been done.
    emit StatusMessage(tr("Deshecho: %1.").arg(text));
}

void EditorWindow::Redo()
{
    if (!undoStack_->canRedo())
        return;
    const QString text = undoStack_->redoText();
    undoStack_->redo();
    emit StatusMessage(tr("Rehecho: %1.").arg(text));
}

void EditorWindow::ShowPasted(const NumericTable&, const QString& message)
{
    emit StatusMessage(message + tr(" Editor > Deshacer (Ctrl+Z) lo deshace."));
}

// Every row or column of both grids, the rows past the size box's reach too.
void EditorWindow::RenameBoth(void (DataGrid::*setName)(int, const QString&), const QString& text)
{
    const QString prefix = text + QLatin1Char(' ');
    const bool rows = setName == &DataGrid::SetRowName;
    const int count = std::max(rows ? observationsGrid_->NrOfRows() : observationsGrid_->NrOfColumns(),
                               rows ? layoutGrid_->NrOfRows() : layoutGrid_->NrOfColumns());
    {
        const Programmatic program(this);
        for (int i = 1; i <= count; ++i) {
            (layoutGrid_->*setName)(i, prefix + QString::number(i));
            (observationsGrid_->*setName)(i, prefix + QString::number(i));
        }
    }
    Record(rows ? tr("el cambio de nombre de las filas") : tr("el cambio de nombre de las columnas"),
           rows ? RenameRowsStep : RenameColumnsStep);
}

// A new square nobody has touched yet takes the new language's names for
// its rows and columns, as a square made now would; the names of a file, of
// a square worked on or typed by the user belong to the document and stay.
void EditorWindow::Retranslate()
{
    // The design's state: where it came from, or what breaks it, as the core says it now.
    layoutOrigin_ = Retranslated(layoutOrigin_);
    CheckDesign();
    if (fromFile_ || undoStack_->count() > 0)
        return;
    const QString rows = Retranslated(rowNameEdit_->text());
    const QString columns = Retranslated(columnNameEdit_->text());
    if (rows == rowNameEdit_->text() && columns == columnNameEdit_->text())
        return;
    {
        const QSignalBlocker rowBlocker(rowNameEdit_);
        const QSignalBlocker columnBlocker(columnNameEdit_);
        rowNameEdit_->setText(rows);
        columnNameEdit_->setText(columns);
    }
    {
        const Programmatic program(this);
        for (DataGrid* grid : {observationsGrid_, layoutGrid_}) {
            for (int i = 1; i <= grid->NrOfRows(); ++i)
                grid->SetRowName(i, rows + QLatin1Char(' ') + QString::number(i));
            for (int i = 1; i <= grid->NrOfColumns(); ++i)
                grid->SetColumnName(i, columns + QLatin1Char(' ') + QString::number(i));
        }
    }
    StartHistory(false);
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
    RecordUserEdit();
}

void EditorWindow::ChildActivated()
{
    emit StatusMessage(tr("Puede manejar archivos de datos para el análisis aquí. Para analizar "
                                                "los datos actuales use la opción 'Guardar y Analizar'"));
}

void EditorWindow::ChildDeactivated()
{
    emit StatusMessage(tr("Listo."));
}

// Cancelar (or Escape) keeps the editor open, and so does a save that did
// not happen after Sí: the observations are never dropped unasked.
bool EditorWindow::MayClose()
{
    if (saved_ == 0 && !MaybeSave())
        return false;
    emit StatusMessage(tr("Listo"));
    return true;
}

bool EditorWindow::MaybeSave()
{
    const QMessageBox::StandardButton answer =
        CurrentDialogs().Message(window(), QMessageBox::Question, tr("Editor"),
                                 tr("¿Desea guardar los cambios de «%1»?").arg(DocumentName()),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    return answer != QMessageBox::Yes || SaveTable();
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // A save that fails keeps the editor open with its observations.
    bool mayClose = false;
    // mayClose is assigned only when MayClose returns, so an exception on the way leaves it false
    // and the event is ignored.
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
    designStatus_->setAccessibleName(tr("Estado del diseño"));
    designStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Nothing in the panel may be wider than a tiled window leaves it
    // beside the whole data grid: the buttons go one below the other, the
    // texts wrap, and a long seed is cut (it can still be selected).
    designStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* buttons = new ButtonStrip({randomDesignButton_, editDesignButton_});
    auto* panel = Panel(tr("REFERENCIA: TRATAMIENTOS"), layoutGrid_);
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    layout->addWidget(buttons);
    layout->addWidget(designStatus_);
    return panel;
}

} // namespace ls::app
