// What the editor does before it throws anything away: the questions of a
// size change, a new drawn layout and a close, the undo of the last such
// change, and typed or pasted text that is not a number.

#include "app_test_support.h"

#include "app/analysis_window.h"
#include "app/data_grid.h"
#include "app/editor_window.h"
#include "app/power_window.h"
#include "core/design/design.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace ls::app::testing {
namespace {

class EditorSafetyTest : public AppTest {
public:
    // Every cell of an n x n square holds 10 * column + row.
    static void Fill(EditorWindow* editor)
    {
        const int n = ObservationsGrid(editor)->NrOfColumns();
        for (int column = 1; column <= n; ++column)
            for (int row = 1; row <= n; ++row)
                ObservationsGrid(editor)->SetValue(column, row, 10.0 * column + row);
    }

    static int Observations(const EditorWindow* editor)
    {
        const NumericTable& table = ObservationsGrid(editor)->Table();
        int count = 0;
        for (int column = 1; column <= table.NrOfColumns(); ++column)
            for (int row = 1; row <= table.NrOfRows(); ++row)
                count += table.Value(column, row) != 0.0;
        return count;
    }

};

class LocaleFor {
public:
    explicit LocaleFor(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleFor() { QLocale::setDefault(before_); }

private:
    QLocale before_;
};

// The keys of the report's walk: a new editor starts with the focus in the
// size box, where Up and Down change the size.
TEST_F(EditorSafetyTest, ANewEditorOpensWithTheFocusInTheSizeBox)
{
    Named<QAction>("newEditorAction")->trigger();
    EditorWindow* editor = WindowsOf<EditorWindow>().constLast();
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), SizeSpin(editor))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
}

// Only a change that throws observations or a drawn layout away asks.
TEST_F(EditorSafetyTest, ASizeChangeAsksOnlyWhenItWouldDiscardSomething)
{
    const struct {
        const char* name;
        int from;
        bool filled;   // every cell, or only the top-left 3 x 3
        bool drawn;
        int to;
        const char* asked; // empty: no question
    } cases[] = {
        {"smaller, outer cells hold data", 5, true, false, 4, "Al cambiar el tamaño a 4 × 4 se descartan 9 observaciones."},
        {"smaller, outer cells empty", 5, false, false, 4, ""},
        {"larger, cyclic", 3, true, false, 4, ""},
        {"larger, drawn layout", 3, false, true, 4,
         "Al cambiar el tamaño a 4 × 4 el diseño actual se reemplaza por el cíclico."},
        {"smaller, both", 4, true, true, 3,
         "Al cambiar el tamaño a 3 × 3 se descartan 7 observaciones y el diseño actual se reemplaza por el cíclico."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindow* editor = NewEditor(c.from);
        if (c.filled)
            Fill(editor);
        else
            for (int k = 1; k <= 3; ++k)
                ObservationsGrid(editor)->SetValue(k, k, 1.0);
        if (c.drawn) {
            std::uint64_t seed = 1;
            while (RandomLayout(c.from, seed) == TreatmentLayout::Cyclic(c.from))
                ++seed;
            editor->DrawDesign(seed);
        }
        dialogs.messages.clear();
        dialogs.messageAnswers = {QMessageBox::Yes};
        SizeSpin(editor)->setValue(c.to);
        const bool asks = std::string(c.asked).size() > 0;
        ASSERT_EQ(dialogs.messages.size(), asks ? 1u : 0u);
        if (asks) {
            EXPECT_EQ(dialogs.messages[0].text.section(QLatin1Char('?'), 0, 0),
                      QString::fromUtf8(c.asked).chopped(1) + QStringLiteral(". ¿Desea cambiarlo"));
        }
        EXPECT_EQ(ObservationsGrid(editor)->NrOfColumns(), c.to);
        EXPECT_TRUE(UndoAction(editor)->isEnabled()) << "every size change can be undone";
        dialogs.messageAnswers.clear();
    }
}

// The report's fault: the focus starts in the size box, and Down then Up
// zeroed 9 of 25 yields. Now No keeps them, and after Yes Ctrl+Z brings
// the square back whole.
TEST_F(EditorSafetyTest, DownThenUpInTheSizeBoxLosesNothing)
{
    EditorWindow* editor = NewEditor(5);
    Fill(editor);
    editor->DrawDesign(11);
    const TreatmentLayout drawn = *editor->Layout();
    QSpinBox* size = SizeSpin(editor);
    size->setFocus();

    dialogs.messageAnswers = {QMessageBox::No};
    QTest::keyClick(size, Qt::Key_Down);
    EXPECT_EQ(size->value(), 5);
    EXPECT_EQ(Observations(editor), 25);
    EXPECT_EQ(*editor->Layout(), drawn);

    dialogs.messageAnswers = {QMessageBox::Yes};
    QTest::keyClick(size, Qt::Key_Down);
    QTest::keyClick(size, Qt::Key_Up); // nothing more to lose: no question
    EXPECT_EQ(size->value(), 5);
    EXPECT_EQ(Observations(editor), 16);
    EXPECT_EQ(dialogs.messages.size(), 2u);

    // Each size change is a step: Up back to 4 × 4, then Down back to the whole square.
    QTest::keyClick(size, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(size->value(), 4);
    QTest::keyClick(size, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Observations(editor), 25);
    EXPECT_EQ(ObservationsGrid(editor)->Value(5, 5), 55.0);
    EXPECT_EQ(*editor->Layout(), drawn);
    EXPECT_EQ(DesignStatus(editor)->text(), "Diseño aleatorio, semilla 11");
    EXPECT_EQ(size->value(), 5);
    EXPECT_EQ(editor->Saved(), 0);
    // And Ctrl+Shift+Z takes the steps again.
    QTest::keyClick(size, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(size, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Observations(editor), 16);
    dialogs.ExpectAllAnswered();
}

TEST_F(EditorSafetyTest, DrawingALayoutOverObservationsAsksAndCanBeUndone)
{
    EditorWindow* empty = NewEditor(4);
    RandomDesignAction(empty)->trigger();
    EXPECT_TRUE(dialogs.messages.empty()) << "nothing measured yet: no question";

    EditorWindow* editor = NewEditor(4);
    ObservationsGrid(editor)->SetValue(2, 3, 7.5);
    editor->DrawDesign(5);
    const TreatmentLayout measured = *editor->Layout();

    dialogs.messageAnswers = {QMessageBox::No};
    RandomDesignAction(editor)->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        "El cuadrado ya tiene observaciones: un diseño nuevo reasigna los tratamientos de las parcelas ya medidas."));
    EXPECT_EQ(*editor->Layout(), measured);

    dialogs.messageAnswers = {QMessageBox::Yes};
    RandomDesignAction(editor)->trigger();
    EXPECT_NE(DesignStatus(editor)->text(), "Diseño aleatorio, semilla 5");
    UndoAction(editor)->trigger();
    EXPECT_EQ(*editor->Layout(), measured);
    EXPECT_EQ(DesignStatus(editor)->text(), "Diseño aleatorio, semilla 5");
    EXPECT_EQ(ObservationsGrid(editor)->Value(2, 3), 7.5);
    dialogs.ExpectAllAnswered();
}

TEST_F(EditorSafetyTest, APastedBlockFillsFromTheCurrentCellAndCanBeUndone)
{
    EditorWindow* editor = NewEditor(3);
    DataGrid* grid = ObservationsGrid(editor);
    grid->SetValue(1, 1, 9.0);
    grid->SetValue(3, 3, 8.0);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 1));

    // An empty value leaves its cell; what falls outside the square is counted.
    QGuiApplication::clipboard()->setText(QStringLiteral("1,5\t2\t3\r\n5\t\t6\r\n"));
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->Value(2, 2), 1.5);
    EXPECT_EQ(grid->Value(3, 2), 2.0);
    EXPECT_EQ(grid->Value(2, 3), 5.0);
    EXPECT_EQ(grid->Value(3, 3), 8.0);
    EXPECT_EQ(grid->Value(1, 1), 9.0);
    EXPECT_EQ(mainWindow->StatusText(), "Se pegaron 3 valores; 2 quedaban fuera del cuadrado y no se pegaron. "
                                        "Editor > Deshacer (Ctrl+Z) lo deshace.");

    // A block with a word in it changes nothing and says so.
    QGuiApplication::clipboard()->setText(QStringLiteral("7\tabc\n"));
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->Value(2, 2), 1.5);
    EXPECT_EQ(mainWindow->StatusText(), "No se pegó nada: «abc» no es un número: escriba un número con coma o punto "
                                        "decimal, sin separador de miles.");

    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid->Value(2, 2), 0.0);
    EXPECT_EQ(grid->Value(2, 3), 0.0);
    EXPECT_EQ(grid->Value(3, 3), 8.0);
    EXPECT_EQ(grid->Value(1, 1), 9.0);
}

TEST(ParseNumber, TakesEitherDecimalSeparatorAndRefusesTheAmbiguous)
{
    const struct {
        const char* text;
        double value; // NaN: refused
    } cases[] = {
        {"5,6", 5.6},     {"5.6", 5.6},         {" -3 ", -3.0},     {"1,5e2", 150.0}, {"1.000", 1.0},
        {",5", 0.5},      {"7", 7.0},           {"1.234,5", NAN},   {"1,234.5", NAN}, {"1,2,3", NAN},
        {"abc", NAN},     {"", NAN},            {"5,6 kg", NAN},    {"inf", NAN},     {"1e999", NAN},
    };
    for (const auto& c : cases) {
        const std::optional<double> parsed = ParseNumber(QString::fromUtf8(c.text));
        if (std::isnan(c.value)) {
            EXPECT_FALSE(parsed) << c.text;
        } else {
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(*parsed, c.value) << c.text;
        }
    }
}

// Under a locale whose decimal point is a full stop, a decimal comma went
// silently to 0.000 and a word was reverted without a word.
TEST_F(EditorSafetyTest, ADecimalCommaIsTakenAndTextIsRefusedVisibly)
{
    const LocaleFor english(QLocale(QLocale::English, QLocale::UnitedStates));
    EditorWindow* editor = NewEditor(3);
    DataGrid* grid = ObservationsGrid(editor);
    TypeIntoCell(grid, 1, 1, QStringLiteral("5,6"));
    EXPECT_EQ(grid->Value(1, 1), 5.6);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "5.600");

    grid->SetValue(2, 1, 4.0);
    TypeIntoCell(grid, 1, 2, QStringLiteral("abc"));
    EXPECT_EQ(grid->Value(2, 1), 4.0) << "the cell keeps its value";
    EXPECT_TRUE(grid->Model()->IsRefused(2, 1));
    EXPECT_TRUE(grid->model()->index(0, 1).data(Qt::BackgroundRole).isValid()) << "the cell is marked";
    EXPECT_EQ(mainWindow->StatusText(),
              "«abc» no es un número: escriba un número con coma o punto decimal, sin separador de miles.");
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 1)) << "the cursor stays on the cell";

    TypeIntoCell(grid, 1, 2, QStringLiteral("4.25"));
    EXPECT_EQ(grid->Value(2, 1), 4.25);
    EXPECT_FALSE(grid->Model()->IsRefused(2, 1)) << "a number clears the mark";
}

// Cancelar is the real message box's Escape button, for an editor's own
// close and for "Salir": either way the editor and its observations stay,
// and so does every other window.
TEST_F(EditorSafetyTest, EscapeInTheCloseQuestionCancelsTheClose)
{
    SetDialogs(nullptr); // the real message box
    Named<QAction>("powerAction")->trigger(); // first in the area, asks nothing
    EditorWindow* editor = NewEditor(3);
    ObservationsGrid(editor)->SetValue(1, 1, 3.0);
    for (const char* how : {"editor", "Salir"}) {
        SCOPED_TRACE(how);
        QMessageBox::StandardButtons offered;
        QTimer::singleShot(0, [&offered] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            offered = box->standardButtons();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        if (std::string(how) == "editor")
            editor->parentWidget()->close();
        else
            Named<QAction>("quitAction")->trigger();
        Settle();
        EXPECT_EQ(offered, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        ASSERT_EQ(WindowsOf<EditorWindow>().size(), 1);
        EXPECT_EQ(WindowsOf<PowerWindow>().size(), 1);
        EXPECT_TRUE(mainWindow->isVisible());
        EXPECT_EQ(ObservationsGrid(editor)->Value(1, 1), 3.0);
    }
    SetDialogs(&dialogs);
    ObservationsGrid(editor)->SetValue(1, 1, 0.0);
    dialogs.messageAnswers = {QMessageBox::No};
}

// A table file's names head the data and the layout alike, and the name
// boxes show their prefixes, so a rename or a new size keeps the scheme.
TEST_F(EditorSafetyTest, AReopenedTableFileShowsItsNamesInOneScheme)
{
    const auto named = [](const std::vector<std::string>& rows, const std::vector<std::string>& columns) {
        std::string text = "prueba\r\n3\t;nr. of columns\r\n3\t;nr. of rows\r\nTRUE TRUE TRUE\t;row attributes, "
                           "column names, row names\r\n";
        for (const std::string& column : columns)
            text += "\t\"" + column + "\"";
        text += "\r\n";
        for (std::size_t i = 0; i < rows.size(); ++i)
            text += "0\t\"" + rows[i] + "\"\t1\t2\t3\r\n";
        return text;
    };
    const struct {
        const char* name;
        std::vector<std::string> rows, columns;
        const char* rowBox;
        const char* columnBox;
    } cases[] = {
        {"prefixes", {"Bloque 1", "Bloque 2", "Bloque 3"}, {"Franja 1", "Franja 2", "Franja 3"}, "Bloque", "Franja"},
        {"bare numbers", {"1", "2", "3"}, {"Col 1", "Col 2", "Col 3"}, "", "Col"},
        {"own names", {"Norte", "Centro", "Sur"}, {"Franja 1", "Franja 2", "Franja 3"}, "", "Franja"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.openAnswers = {WriteFile(QStringLiteral("nombres-%1.asc").arg(&c - cases), named(c.rows, c.columns))};
        Named<QAction>("openAction")->trigger();
        EditorWindow* editor = WindowsOf<EditorWindow>().constLast();
        for (const DataGrid* grid : {ObservationsGrid(editor), LayoutGrid(editor)}) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(grid->model()->headerData(k, Qt::Vertical).toString().toStdString(), c.rows[k]);
                EXPECT_EQ(grid->model()->headerData(k, Qt::Horizontal).toString().toStdString(), c.columns[k]);
            }
        }
        EXPECT_EQ(RowNameEdit(editor)->text(), QString::fromUtf8(c.rowBox));
        EXPECT_EQ(ColumnNameEdit(editor)->text(), QString::fromUtf8(c.columnBox));
        EXPECT_EQ(editor->Saved(), 1) << "showing the names is no change";
    }
}

// Bloque and Franja came back as Fila and Col from a long CSV. The names
// go out with the plots and come back in every grid and box, and a square
// named as a new one is written without them.
TEST_F(EditorSafetyTest, RowAndColumnNamesSurviveTheLongCsv)
{
    EditorWindow* editor = NewEditor(3);
    Fill(editor);
    const QString plain = Path("plain.csv");
    dialogs.saveAnswers = {plain};
    SaveCsvAction(editor)->trigger();
    EXPECT_EQ(ReadFile(plain).substr(0, ReadFile(plain).find('\r')), "fila,columna,tratamiento,respuesta");

    RowNameEdit(editor)->setText(QStringLiteral("Bloque"));
    ColumnNameEdit(editor)->setText(QStringLiteral("Franja"));
    const QString named = Path("named.csv");
    dialogs.saveAnswers = {named};
    SaveCsvAction(editor)->trigger();
    EXPECT_NE(ReadFile(named).find("Bloque 2"), std::string::npos) << ReadFile(named);

    CloseWindow(editor);
    dialogs.openAnswers = {named};
    Named<QAction>("openAction")->trigger();
    ASSERT_EQ(WindowsOf<EditorWindow>().size(), 1);
    EditorWindow* reopened = WindowsOf<EditorWindow>().constLast();
    for (const DataGrid* grid : {ObservationsGrid(reopened), LayoutGrid(reopened)}) {
        EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical).toString(), "Bloque 2");
        EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Franja 3");
    }
    EXPECT_EQ(RowNameEdit(reopened)->text(), "Bloque");
    EXPECT_EQ(ColumnNameEdit(reopened)->text(), "Franja");
    EXPECT_EQ(ObservationsGrid(reopened)->Value(3, 2), 32.0);
    EXPECT_EQ(reopened->Saved(), 1);

    dialogs.openAnswers = {named};
    Named<QAction>("analysisAction")->trigger();
    ASSERT_EQ(WindowsOf<AnalysisWindow>().size(), 1);
    const DataGrid* analysed = ObservationsGrid(WindowsOf<AnalysisWindow>().at(0));
    EXPECT_EQ(analysed->model()->headerData(0, Qt::Vertical).toString(), "Bloque 1");
    EXPECT_EQ(analysed->model()->headerData(0, Qt::Horizontal).toString(), "Franja 1");
}

} // namespace
} // namespace ls::app::testing
