// The editor's design part: the layout beside the data, drawn at random,
// typed in or read from a file, and checked for being a Latin square.

#include "app/editor_window.h"

#include "app/data_grid.h"
#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/interface_language.h"
#include "app/layout_view.h"
#include "core/design/design.h"
#include "core/square/size.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <utility>
#include <vector>

namespace ls::app {

// CreateMenu calls this last, when menu_ exists and CreateGrids has already made the two tool
// buttons. ConnectDesignCommands and NameParts use the actions made here, so they must run
// afterwards.
void EditorWindow::CreateDesignMenu()
{
    menu_->addSeparator();
    randomDesignAction_ = menu_->addAction(tr("Aleatori&zar diseño"));
    williamsDesignAction_ = menu_->addAction(tr("Diseño de &Williams (cross-over)..."));
    editDesignAction_ = menu_->addAction(tr("&Editar diseño"));
    editDesignAction_->setCheckable(true);
    saveCsvAction_ = menu_->addAction(tr("Guardar como CS&V..."));
    // The buttons beside the grid are the same commands, under the grid's
    // heading by their verbs alone; the tool tip and the accessible name
    // keep the whole command.
    randomDesignAction_->setIconText(tr("Aleatorizar"));
    editDesignAction_->setIconText(tr("Editar"));
    randomDesignButton_->setDefaultAction(randomDesignAction_);
    // Beside the uniform Latin square the button offers the cross-over.
    auto* drawMenu = new QMenu(randomDesignButton_);
    drawMenu->addAction(randomDesignAction_);
    drawMenu->addAction(williamsDesignAction_);
    // setMenu does not take ownership; the menu is deleted with the button because the button is
    // its parent.
    randomDesignButton_->setMenu(drawMenu);
    randomDesignButton_->setPopupMode(QToolButton::MenuButtonPopup);
    editDesignButton_->setDefaultAction(editDesignAction_);
    randomDesignButton_->setAccessibleName(tr("Aleatorizar diseño"));
    editDesignButton_->setAccessibleName(tr("Editar diseño"));
}

void EditorWindow::ConnectDesignCommands()
{
    connect(randomDesignAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::DrawRandomDesign));
    connect(williamsDesignAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::DrawWilliamsDesign));
    // toggled, unlike triggered, also fires when code changes the check mark, so the grid follows
    // the action either way.
    connect(editDesignAction_, &QAction::toggled, this, GuardedSlot(this, &EditorWindow::SetLayoutEditable));
    connect(saveCsvAction_, &QAction::triggered, this, GuardedSlot(this, &EditorWindow::SaveLongCsvAs));
    connect(layoutGrid_, &DataGrid::Changed, this, &EditorWindow::CheckEditedLayout);
}

void EditorWindow::DrawRandomDesign()
{
    if (HoldsObservations() &&
        !Ask(tr("El cuadrado ya tiene observaciones: un diseño nuevo reasigna los tratamientos de las "
                            "parcelas ya medidas. ¿Desea sortear otro diseño?\n\n"
                            "Editor > Deshacer (Ctrl+Z) recupera el diseño actual.")))
        return;
    DrawDesign(SeedFromSystem());
}

void EditorWindow::DrawDesign(std::uint64_t seed)
{
    // The size comes from the grid, not the size box: SetSizeControl clamps what the box shows, so
    // the two can differ for a loaded file.
    const int n = layoutGrid_->NrOfColumns();
    if (!IsSupportedSize(n)) {
        designStatus_->setText(tr("Sólo se sortean diseños de %1 a %2 tratamientos.")
                                   .arg(kSmallestSquare)
                                   .arg(kLargestSquare));
        return;
    }
    {
        // The scope closes before Record, so the whole draw becomes one undo step.
        const Programmatic program(this);
        SetLayout(RandomLayout(n, seed), tr("Diseño aleatorio, semilla %1").arg(seed));
    }
    // Record compares the origin text too, so a draw with another seed is a step even if it gives
    // the same square.
    Record(tr("el sorteo del diseño"));
}

void EditorWindow::SetLayoutEditable()
{
    layoutGrid_->SetEditable(editDesignAction_->isChecked());
}

// Leaves labels_ and the undo history alone; callers such as FillCyclicLayout and DrawDesign see
// to those.
void EditorWindow::SetLayout(const TreatmentLayout& layout, const QString& origin)
{
    // While this is set, CheckEditedLayout neither relabels the origin as edited nor records a
    // step for cells being filled.
    fillingLayout_ = true;
    ShowLayout(*layoutGrid_, layout);
    fillingLayout_ = false;
    layoutOrigin_ = origin;
    // Brought up to date here so that a later Changed for a name alone finds equal rows and keeps
    // the origin.
    shownRows_ = TreatmentRows(*layoutGrid_);
    CheckDesign();
}

void EditorWindow::CheckEditedLayout()
{
    std::vector<std::vector<int>> rows = TreatmentRows(*layoutGrid_);
    // Changing a cell from 1 to 2 makes the rows differ and goes on; renaming column 1 leaves them
    // equal and stops here.
    if (rows == shownRows_)
        return; // names or decimals, not the layout
    shownRows_ = std::move(rows);
    if (!fillingLayout_)
        layoutOrigin_ = tr("Diseño editado");
    CheckDesign();
    if (!fillingLayout_ && programmatic_ == 0)
        Record(tr("la edición del diseño"));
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
    // Holds the previous result until this point, so the hint returns only on the step from broken
    // to mended, not after each valid check.
    layoutBroken_ = broken;
}

// Reads the grid afresh and is empty when the cells form no Latin square. SaveLongCsv and
// SaveAndAnalyse dereference it, relying on RefuseBrokenLayout having passed first.
std::optional<TreatmentLayout> EditorWindow::Layout() const
{
    return TreatmentLayout::FromRows(TreatmentRows(*layoutGrid_), InterfaceLanguage()).layout;
}

// True means the user has been told and the caller must stop; ChooseSquare also puts its combo box
// back.
bool EditorWindow::RefuseBrokenLayout()
{
    const auto checked = TreatmentLayout::FromRows(TreatmentRows(*layoutGrid_), InterfaceLanguage());
    if (checked.layout)
        return false;
    CurrentDialogs().Message(window(), QMessageBox::Warning, tr("Editor"),
                             tr("El diseño no es un cuadrado latino: %1 Corríjalo antes de analizar o de "
                                            "guardar.")
                                 .arg(QString::fromStdString(checked.problem.message)),
                             QMessageBox::Ok);
    return true;
}

} // namespace ls::app
