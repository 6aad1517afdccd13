// The editor's Williams cross-over designs: drawn from their dialog beside
// the uniform Latin square, the same plan the command line prints for the
// same seed, periods as rows and subjects as columns.

#include "app_test_support.h"

#include "../cli/cli_run.h"
#include "app/data_grid.h"
#include "app/editor_window.h"
#include "app/planning_window.h"
#include "core/design/williams.h"
#include "core/files/long_csv.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace ls::app::testing {
namespace {

using EditorWilliamsTest = AppTest;

// What `latinsquare-cli design --williams` prints for these inputs, read back.
LongTable CliPlan(int n, int squares, std::uint64_t seed)
{
    const auto run = cli::testing::RunCli({"design", "--williams", "--size", std::to_string(n), "--squares",
                                           std::to_string(squares), "--seed", std::to_string(seed)});
    EXPECT_EQ(run.code, 0) << run.err;
    LongTable table;
    EXPECT_FALSE(ReadLongCsv(run.out, LongCsvContent::LayoutOnly, table));
    return table;
}

TEST_F(EditorWilliamsTest, TheDrawnCrossOverIsTheCliPlanOfTheSameInputs)
{
    EditorWindow* editor = NewEditor(4);
    // Offered beside the uniform square, in the menu and on the button.
    const QList<QAction*> menu = editor->ChildMenu()->actions();
    ASSERT_TRUE(menu.contains(WilliamsDesignAction(editor)));
    EXPECT_EQ(menu.indexOf(WilliamsDesignAction(editor)), menu.indexOf(RandomDesignAction(editor)) + 1);
    EXPECT_EQ(WilliamsDesignAction(editor)->text(), "Diseño de &Williams (cross-over)...");
    ASSERT_NE(RandomDesignButton(editor)->menu(), nullptr);
    EXPECT_EQ(RandomDesignButton(editor)->menu()->actions(),
              (QList<QAction*>{RandomDesignAction(editor), WilliamsDesignAction(editor)}));

    const struct {
        int n, squares;
        std::uint64_t seed;
    } cases[] = {{4, 1, 7}, {5, 2, 2027}, {3, 4, 18446744073709551615ull}, {6, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " treatments, " + std::to_string(c.squares) + " squares");
        const bool clean = !editor->IsModified();
        dialogs.messages.clear();
        dialogs.williamsAnswers = {WilliamsChoice{c.n, c.squares, c.seed}};
        if (!clean)
            dialogs.messageAnswers = {QMessageBox::No};
        WilliamsDesignAction(editor)->trigger();
        Settle();
        // Only a changed document is asked about.
        EXPECT_EQ(dialogs.messages.size(), clean ? 0u : 1u);
        EXPECT_EQ(DesignStatus(editor)->text().toStdString(),
                  "Diseño de Williams (cross-over) de " + std::to_string(c.squares) +
                      (c.squares == 1 ? " cuadrado" : " cuadrados") + ", semilla " + std::to_string(c.seed));
        EXPECT_EQ(SizeSpin(editor)->value(), c.n);
        EXPECT_TRUE(editor->HasUnsavedChanges());
        EXPECT_EQ(RowNameEdit(editor)->text(), "Periodo");
        EXPECT_EQ(ColumnNameEdit(editor)->text(), "Sujeto");
        EXPECT_EQ(SquareChoice(editor)->count(), c.squares == 1 ? 0 : c.squares);

        const LongTable printed = CliPlan(c.n, c.squares, c.seed);
        const std::vector<FieldSquare> expected = AllSquares(printed);
        ASSERT_EQ(static_cast<int>(expected.size()), c.squares);
        for (int k = 0; k < c.squares; ++k) {
            if (c.squares > 1) {
                SquareChoice(editor)->setCurrentIndex(k);
                Settle();
            }
            ASSERT_TRUE(editor->Layout()) << "square " << k + 1;
            EXPECT_EQ(*editor->Layout(), expected[static_cast<std::size_t>(k)].layout) << "square " << k + 1;
            const NumericTable& shown = ObservationsGrid(editor)->Table();
            for (int i = 1; i <= c.n; ++i) {
                EXPECT_EQ(shown.RowName(i), printed.names.rows[static_cast<std::size_t>(i - 1)]);
                EXPECT_EQ(shown.ColumnName(i), printed.names.columns[static_cast<std::size_t>(i - 1)]);
            }
        }
        // Saved, it reads back as the same plan with the same names.
        const QString path = Path(QStringLiteral("cross-over-%1.csv").arg(c.n));
        dialogs.saveAnswers = {path};
        SaveCsvAction(editor)->trigger();
        LongTable saved;
        ASSERT_FALSE(ReadLongCsv(ReadFile(path), LongCsvContent::LayoutOnly, saved));
        std::vector<TreatmentLayout> savedLayouts, printedLayouts;
        for (const FieldSquare& square : AllSquares(saved))
            savedLayouts.push_back(square.layout);
        for (const FieldSquare& square : expected)
            printedLayouts.push_back(square.layout);
        EXPECT_EQ(savedLayouts, printedLayouts);
        EXPECT_EQ(saved.names, printed.names);
        EXPECT_EQ(saved.squareNames, printed.squareNames);
    }
}

// Cancelling the dialog changes nothing; what is unsaved is asked about
// only once the user has chosen the plan, and a "Cancelar" there keeps it.
TEST_F(EditorWilliamsTest, AnUnsavedSquareIsAskedAboutBeforeThePlanReplacesIt)
{
    EditorWindow* editor = NewEditor(5);
    ObservationsGrid(editor)->SetValue(1, 1, 3.5);
    dialogs.williamsAnswers = {std::nullopt};
    WilliamsDesignAction(editor)->trigger();
    ASSERT_EQ(dialogs.williamsOffers.size(), 1u);
    // The offer starts from the editor's size, in whole designs.
    EXPECT_EQ(dialogs.williamsOffers[0].treatments, 5);
    EXPECT_EQ(dialogs.williamsOffers[0].squares, 2);
    EXPECT_FALSE(dialogs.williamsOffers[0].seed);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(ObservationsGrid(editor)->Value(1, 1), 3.5);

    dialogs.williamsAnswers = {WilliamsChoice{4, 1, 3}};
    dialogs.messageAnswers = {QMessageBox::Cancel};
    WilliamsDesignAction(editor)->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(ObservationsGrid(editor)->Value(1, 1), 3.5);
    EXPECT_EQ(SizeSpin(editor)->value(), 5);

    // Without a seed the plan takes one from the system and names it.
    dialogs.williamsAnswers = {WilliamsChoice{4, 1, std::nullopt}};
    dialogs.messageAnswers = {QMessageBox::No};
    WilliamsDesignAction(editor)->trigger();
    EXPECT_EQ(SizeSpin(editor)->value(), 4);
    const QString status = DesignStatus(editor)->text();
    const QString prefix = QStringLiteral("Diseño de Williams (cross-over) de 1 cuadrado, semilla ");
    ASSERT_TRUE(status.startsWith(prefix)) << status.toStdString();
    const std::uint64_t seed = status.mid(prefix.size()).toULongLong();
    EXPECT_EQ(*editor->Layout(), CliPlan(4, 1, seed).layout);
}

// The dialog itself, as a user fills it: the squares go in pairs for an odd
// number of treatments, a design too large for one plan is refused there,
// and the answer is what was typed.
TEST_F(EditorWilliamsTest, TheDialogKeepsTheSquaresInWholeDesigns)
{
    std::optional<WilliamsChoice> answer;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        looked = true;
        auto* treatments = Find<QSpinBox>(dialog, "williamsTreatments");
        auto* squares = Find<QSpinBox>(dialog, "williamsSquares");
        auto* seed = Find<QLineEdit>(dialog, "williamsSeed");
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_EQ(treatments->value(), 4);
        EXPECT_EQ(squares->value(), 1);
        treatments->setValue(5);
        EXPECT_EQ(squares->value(), 2);
        EXPECT_EQ(squares->singleStep(), 2);
        squares->setValue(3);
        emit squares->editingFinished();
        EXPECT_EQ(squares->value(), 4);
        // 2 x 71 x 71 plots are more than a plan holds.
        treatments->setValue(71);
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_TRUE(Find<QLabel>(dialog, "williamsProblem")->text().contains("10000"));
        treatments->setValue(5);
        seed->setText("99999999999999999999"); // above 2^64 - 1
        EXPECT_FALSE(ok->isEnabled());
        seed->setText("123");
        EXPECT_TRUE(ok->isEnabled());
        squares->setValue(6);
        ok->click();
    });
    answer = QtDialogs().WilliamsDesign(mainWindow.get(), WilliamsChoice{4, 1, std::nullopt});
    EXPECT_TRUE(looked);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->treatments, 5);
    EXPECT_EQ(answer->squares, 6);
    EXPECT_EQ(answer->seed, 123u);
}

} // namespace
} // namespace ls::app::testing
