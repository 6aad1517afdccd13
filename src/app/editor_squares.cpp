// The editor's field squares: a long CSV or a random plan of one or several
// squares, shown one at a time, and saved together as a long CSV.

#include "app/interface_language.h"
#include "app/editor_window.h"

#include "app/data_grid.h"
#include "app/dialogs.h"
#include "app/file_dialog_options.h"
#include "app/layout_view.h"
#include "app/long_csv_open.h"
#include "app/table_messages.h"
#include "core/design/design.h"
#include "core/design/williams.h"
#include "core/files/long_csv.h"
#include "core/files/text_file.h"
#include "core/square/size.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <optional>
#include <vector>

namespace ls::app {

namespace {

// A drawn plan as a document: its squares' layouts with no observations,
// the squares named 1, 2, … as the long CSV of the plan names them.
LongTable PlanTable(int n, const std::vector<TreatmentLayout>& layouts)
{
    LongTable table;
    table.sample = LatinSquareSample(n);
    table.layout = layouts.front();
    table.labels = NumberLabels(n);
    for (std::size_t k = 1; k < layouts.size(); ++k)
        table.others.push_back({LatinSquareSample(n), layouts[k], {}});
    if (layouts.size() > 1)
        for (std::size_t k = 1; k <= layouts.size(); ++k)
            table.squareNames.push_back(std::to_string(k));
    return table;
}

} // namespace

bool EditorWindow::LoadLongCsv(const QString& path)
{
    QString sheet;
    const std::optional<LongTable> table = ReadLongCsvFile(window(), path, LongCsvContent::DataOrPlan, true, &sheet);
    if (!table)
        return false;
    squaresOrigin_ = tr("Diseño del archivo");
    AdoptLongTable(*table);
    fileName_ = path;
    // A workbook is only read: the caption says so, and "Guardar" asks for a CSV.
    setWindowTitle(tr("Editor - ") + path + SheetCaption(sheet) +
                   (ReadOnlySource() ? tr(" (solo lectura)") : QString()) + QStringLiteral("[*]"));
    return true;
}

void EditorWindow::ShowPlan(int n, int squares, std::uint64_t seed)
{
    const LongTable table = PlanTable(n, RandomLayouts(n, squares, seed));
    ShowNewPlan(table, squares == 1 ? tr("Diseño aleatorio de 1 cuadrado, semilla %1").arg(seed)
                                    : tr("Diseño aleatorio de %1 cuadrados, semilla %2").arg(squares).arg(seed));
}

void EditorWindow::DrawWilliamsDesign()
{
    const int n = IsSupportedSize(layoutGrid_->NrOfColumns()) ? layoutGrid_->NrOfColumns() : 4;
    const std::optional<WilliamsChoice> choice =
        CurrentDialogs().WilliamsDesign(window(), {n, WilliamsSquareCount(n), std::nullopt});
    if (!choice || (IsModified() && !MaybeSave()))
        return;
    ShowWilliamsPlan(choice->treatments, choice->squares, choice->seed.value_or(SeedFromSystem()));
}

void EditorWindow::ShowWilliamsPlan(int n, int squares, std::uint64_t seed)
{
    DesignGenerator generator(seed);
    LongTable table = PlanTable(n, RandomWilliamsDesign(n, squares, generator));
    // The subjects of each square are its own, named alike in each.
    table.names = {PeriodNames(n, InterfaceLanguage()), SubjectNames(n, InterfaceLanguage())};
    {
        // New squares of the document are named as its plots are.
        const QSignalBlocker rows(rowNameEdit_);
        const QSignalBlocker columns(columnNameEdit_);
        rowNameEdit_->setText(tr("Periodo"));
        columnNameEdit_->setText(tr("Sujeto"));
    }
    ShowNewPlan(table, squares == 1
                           ? tr("Diseño de Williams (cross-over) de 1 cuadrado, semilla %1").arg(seed)
                           : tr("Diseño de Williams (cross-over) de %1 cuadrados, semilla %2").arg(squares).arg(seed));
}

void EditorWindow::ShowNewPlan(const LongTable& table, const QString& origin)
{
    squaresOrigin_ = origin;
    {
        const Programmatic program(this);
        AdoptLongTable(table);
    }
    fileName_.clear();
    fileDigest_.clear();
    setWindowTitle(tr("Editor[*]"));
    // A new document, unsaved, as NewTable's.
    StartHistory(false);
    // Its names ("Sujeto 1") may be wider than the ones shown before.
    FitPanes();
}

void EditorWindow::AdoptLongTable(const LongTable& table)
{
    const int n = table.layout.Size();
    labels_ = table.labels;
    squares_ = SquareSelection(AllSquares(table));
    squareNames_ = table.squareNames;
    fileNames_ = table.names;
    layoutGrid_->SetSize(n, n);
    SetSizeControl(n);
    ShowSquare();
    {
        const QSignalBlocker blocker(squareChoice_);
        squareChoice_->clear();
        for (const std::string& name : squareNames_)
            squareChoice_->addItem(QString::fromStdString(name));
    }
    squareChoice_->setVisible(squares_.Count() > 1);
    squareLabel_->setVisible(squares_.Count() > 1);
    if (squares_.Count() == 1)
        squares_ = {};
}

// The names shown go with the plots, unless they are the ones a file
// without names is shown with.
void EditorWindow::SaveLongCsv(const QString& path)
{
    const PlotNames names = NamesOf(observationsGrid_->Table(), tr("Fila").toStdString(), tr("Col").toStdString());
    if (squares_.Empty()) {
        WriteFileReplacing(LocalPath(path),
                           LongCsvText({FieldSquareFromTable(observationsGrid_->Table(), *Layout())}, squareNames_,
                                       labels_, true, names));
        return;
    }
    StoreShownSquare();
    WriteFileReplacing(LocalPath(path), LongCsvText(squares_.Squares(), squareNames_, labels_, true, names));
}

bool EditorWindow::HasFieldData() const
{
    return !squares_.Empty() || HasLostPlots(observationsGrid_->Table());
}

// The grids show one square of several; the reference follows it.
void EditorWindow::ShowSquare()
{
    const FieldSquare& square = squares_.ShownSquare();
    const int n = square.Size();
    observationsGrid_->Model()->Replace(FieldSquareAsTable(square, rowNameEdit_->text().toStdString(),
                                                           columnNameEdit_->text().toStdString()));
    NameAndFormat(n);
    observationsGrid_->Model()->Modify([this](NumericTable& table) { NameRowsAndColumns(table, fileNames_); });
    SetLayout(square.layout, squaresOrigin_);
    AdoptFileNames();
}

void EditorWindow::StoreShownSquare()
{
    if (const std::optional<TreatmentLayout> layout = Layout())
        squares_.Keep(FieldSquareFromTable(observationsGrid_->Table(), *layout));
}

// Another square: the one shown is kept as it stands, with its layout, when
// that layout is a Latin square; otherwise the choice waits for it.
void EditorWindow::ChooseSquare()
{
    const int index = squareChoice_->currentIndex();
    if (index < 0 || index >= squares_.Count() || index == squares_.Shown())
        return;
    if (RefuseBrokenLayout()) {
        const QSignalBlocker blocker(squareChoice_);
        squareChoice_->setCurrentIndex(squares_.Shown());
        return;
    }
    const Programmatic program(this);
    const std::optional<TreatmentLayout> layout = Layout();
    squares_.SwitchTo(index, layout ? FieldSquareFromTable(observationsGrid_->Table(), *layout) : squares_.ShownSquare());
    ShowSquare();
    // Looking at another square is no change of the document.
    current_ = Capture();
}

void EditorWindow::SaveLongCsvAs()
{
    if (RefuseBrokenLayout())
        return;
    if (const std::optional<QString> path = CurrentDialogs().SaveFileName(window(), LongCsvSaveOptions()))
        SaveTo(*path);
}

} // namespace ls::app
