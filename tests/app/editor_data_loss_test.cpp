// The paths on which an editor could lose a season's data: the same file
// open twice, a load over unsaved changes, an undo across a load, a file
// changed on disk before a save, and the undo history of every kind of edit.

#include "app_test_support.h"

#include "app/data_grid.h"
#include "app/editor_window.h"
#include "app/main_window.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ls::app::testing {
namespace {

// A 5 x 5 long CSV of 25 observations, 10 * row + column, cyclic layout.
std::string FullFive()
{
    std::string text = "fila,columna,tratamiento,respuesta\n";
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            text += std::to_string(i) + "," + std::to_string(j) + "," + std::to_string((i + j - 2) % 5 + 1) + "," +
                    std::to_string(10 * i + j) + "\n";
    return text;
}

class EditorDataLossTest : public AppTest {
public:
    EditorWindow* Open(const QString& path)
    {
        dialogs.openAnswers.push_back(path);
        Named<QAction>("openAction")->trigger();
        Settle();
        return WindowsOf<EditorWindow>().isEmpty() ? nullptr : WindowsOf<EditorWindow>().constLast();
    }


    static void Paste(DataGrid* grid, int row, int column, const QString& block)
    {
        QGuiApplication::clipboard()->setText(block);
        grid->setCurrentIndex(grid->model()->index(row - 1, column - 1));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    }

    // The value shown or "NA" for a lost plot, cell by cell, row by row.
    static std::vector<std::string> Cells(const EditorWindow* editor)
    {
        const NumericTable& table = ObservationsGrid(editor)->Table();
        std::vector<std::string> cells;
        for (int row = 1; row <= table.NrOfRows(); ++row)
            for (int column = 1; column <= table.NrOfColumns(); ++column) {
                const double value = table.Value(column, row);
                cells.push_back(std::isnan(value) ? "NA" : std::to_string(value));
            }
        return cells;
    }
};

// Opening plan5.csv again, by the menu or from the command line, brings its
// editor to the front: no second editor whose older data could be saved
// over the newer.
TEST_F(EditorDataLossTest, AFileAlreadyOpenActivatesItsEditor)
{
    const QString plan = WriteFile("plan5.csv", FullFive());
    const std::function<void(EditorDataLossTest&)> openings[] = {
        [&plan](EditorDataLossTest& t) { t.Open(plan); },
        [&plan](EditorDataLossTest& t) { t.mainWindow->OpenFiles({plan}); },
        // Another spelling of the same file.
        [&plan](EditorDataLossTest& t) { t.Open(QFileInfo(plan).absolutePath() + "/./plan5.csv"); },
    };
    EditorWindow* first = Open(plan);
    ASSERT_NE(first, nullptr);
    TypeIntoCell(ObservationsGrid(first), 1, 1, "99");
    for (std::size_t k = 0; k < std::size(openings); ++k) {
        SCOPED_TRACE(k);
        mainWindow->NewEditor(); // another window is the active one
        Settle();
        openings[k](*this);
        Settle();
        const QList<EditorWindow*> editors = WindowsOf<EditorWindow>();
        EXPECT_EQ(std::count_if(editors.begin(), editors.end(), [](EditorWindow* e) { return !e->FileName().isEmpty(); }),
                  1);
        EXPECT_EQ(mainWindow->DocumentArea()->activeSubWindow()->widget(), first);
        EXPECT_EQ(ObservationsGrid(first)->Value(1, 1), 99.0) << "the keyed value stays";
        EXPECT_EQ(mainWindow->StatusText(), "«plan5.csv» ya está abierto en esta ventana.");
    }
    dialogs.ExpectAllAnswered();
}

// F3 over pasted values asks first, naming the file; Cancelar keeps them,
// No loads, Sí saves them and then loads.
TEST_F(EditorDataLossTest, LoadingOverUnsavedChangesAsksFirst)
{
    const QString full = WriteFile("full5.csv", FullFive());
    const struct {
        const char* name;
        bool named;
        QMessageBox::StandardButton answer;
        bool loads;
        bool savesFirst;
    } cases[] = {
        {"cancel", true, QMessageBox::Cancel, false, false},
        {"no", true, QMessageBox::No, true, false},
        {"yes, named", true, QMessageBox::Yes, true, true},
        {"yes, new table", false, QMessageBox::Yes, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindow* editor = nullptr;
        const QString own = Path(QStringLiteral("mio-%1.csv").arg(&c - cases));
        if (c.named) {
            WriteFile(QFileInfo(own).fileName(), FullFive());
            editor = Open(own);
        } else {
            mainWindow->NewEditor();
            editor = WindowsOf<EditorWindow>().constLast();
            SizeSpin(editor)->setValue(5);
            dialogs.saveAnswers.push_back(own);
        }
        ASSERT_NE(editor, nullptr);
        Paste(ObservationsGrid(editor), 1, 1, "1\t2\n3\t4");
        dialogs.messages.clear();
        dialogs.messageAnswers = {c.answer};
        if (c.answer != QMessageBox::Cancel)
            dialogs.openAnswers.push_back(full);
        LoadAction(editor)->trigger();

        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("¿Desea guardar los cambios de «%1»?")
                                                .arg(c.named ? QFileInfo(own).fileName() : "Sin título"));
        EXPECT_EQ(editor->FileName(), c.loads ? full : own);
        EXPECT_EQ(ObservationsGrid(editor)->Value(2, 2), c.loads ? 22.0 : 4.0);
        if (c.savesFirst) {
            EXPECT_NE(ReadFile(own).find("2,2,3,4\r\n"), std::string::npos) << ReadFile(own);
        } else {
            EXPECT_EQ(ReadFile(own), FullFive()) << "nothing written";
        }
        dialogs.ExpectAllAnswered();
        dialogs.messageAnswers = {QMessageBox::No};
        CloseWindow(editor);
        dialogs.messageAnswers.clear();
    }
}

// The report's path: pasted values, F3 "full5.csv", Ctrl+Z, F2. The undo
// history starts again with the load, so F2 writes the 25 observations
// back unchanged; the same holds for a new table.
TEST_F(EditorDataLossTest, UndoNeverCrossesALoad)
{
    const QString full = WriteFile("full5.csv", FullFive());
    mainWindow->NewEditor();
    EditorWindow* editor = WindowsOf<EditorWindow>().constLast();
    Paste(ObservationsGrid(editor), 1, 1, "1\t2\n3\t4");
    ASSERT_TRUE(UndoAction(editor)->isEnabled());

    dialogs.messageAnswers = {QMessageBox::No};
    dialogs.openAnswers = {full};
    QTest::keyClick(ObservationsGrid(editor), Qt::Key_F3);
    ASSERT_EQ(editor->FileName(), full);
    EXPECT_FALSE(UndoAction(editor)->isEnabled());
    QTest::keyClick(ObservationsGrid(editor), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ObservationsGrid(editor)->NrOfColumns(), 5);
    QTest::keyClick(ObservationsGrid(editor), Qt::Key_F2);
    const std::string written = ReadFile(full);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 26) << "the heading and 25 plots";
    EXPECT_NE(ReadFile(full).find("5,5,4,55\r\n"), std::string::npos) << ReadFile(full);
    EXPECT_NE(ReadFile(full).find("1,1,1,11\r\n"), std::string::npos) << ReadFile(full);
    EXPECT_EQ(mainWindow->StatusText(), "Guardado en " + QDir::toNativeSeparators(full) + ".");
    EXPECT_EQ(editor->Saved(), 1);
    dialogs.ExpectAllAnswered();
}

// Someone (another editor, another program) wrote the file after this
// editor read it: a save asks before it replaces that; No keeps the newer
// file, Sí writes over it. A file no one touched is saved without a word.
TEST_F(EditorDataLossTest, AFileChangedOnDiskIsNotOverwrittenUnasked)
{
    const struct {
        const char* name;
        bool changed;
        QMessageBox::StandardButton answer;
        bool overwritten;
    } cases[] = {
        {"untouched", false, QMessageBox::NoButton, true},
        {"changed, no", true, QMessageBox::No, false},
        {"changed, yes", true, QMessageBox::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("plan5-%1.csv").arg(&c - cases);
        EditorWindow* editor = Open(WriteFile(name, FullFive()));
        ASSERT_NE(editor, nullptr);
        TypeIntoCell(ObservationsGrid(editor), 1, 1, "7");
        const std::string newer = FullFive() + "\n";
        if (c.changed)
            WriteFile(name, newer);
        dialogs.messages.clear();
        if (c.answer != QMessageBox::NoButton)
            dialogs.messageAnswers = {c.answer};
        SaveAction(editor)->trigger();

        ASSERT_EQ(dialogs.messages.size(), c.changed ? 1u : 0u);
        if (c.changed) {
            EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Warning);
            EXPECT_TRUE(dialogs.messages[0].text.startsWith("«" + name + "» ha cambiado en el disco"))
                << dialogs.messages[0].text.toStdString();
        }
        EXPECT_EQ(ReadFile(Path(name)).find("1,1,1,7\r\n") != std::string::npos, c.overwritten);
        if (!c.overwritten) {
            EXPECT_EQ(ReadFile(Path(name)), newer);
        }
        EXPECT_EQ(editor->Saved(), c.overwritten ? 1 : 0);
        dialogs.ExpectAllAnswered();
        dialogs.messageAnswers = {QMessageBox::No};
        CloseWindow(editor);
        dialogs.messageAnswers.clear();
    }
}

// Each kind of edit is one undo step, and Rehacer takes it again; undoing
// back to the saved state clears the title's mark.
TEST_F(EditorDataLossTest, EveryEditIsOneUndoStep)
{
    const struct {
        const char* name;
        std::function<void(EditorDataLossTest&, EditorWindow*)> edit;
    } edits[] = {
        {"typed value", [](EditorDataLossTest&, EditorWindow* e) { TypeIntoCell(ObservationsGrid(e), 2, 3, "8,5"); }},
        {"pasted block", [](EditorDataLossTest&, EditorWindow* e) { Paste(ObservationsGrid(e), 2, 2, "1\t2\n3\t4"); }},
        {"emptied cells",
         [](EditorDataLossTest&, EditorWindow* e) {
             DataGrid* grid = ObservationsGrid(e);
             grid->setFocus();
             grid->setCurrentIndex(grid->model()->index(0, 0));
             grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 0), grid->model()->index(1, 1)),
                                            QItemSelectionModel::ClearAndSelect);
             QTest::keyClick(grid, Qt::Key_Delete);
         }},
        {"backspace",
         [](EditorDataLossTest&, EditorWindow* e) {
             DataGrid* grid = ObservationsGrid(e);
             grid->setFocus();
             grid->setCurrentIndex(grid->model()->index(4, 4));
             QTest::keyClick(grid, Qt::Key_Backspace);
         }},
        {"size change", [](EditorDataLossTest& t, EditorWindow* e) {
             t.dialogs.messageAnswers = {QMessageBox::Yes};
             SizeSpin(e)->setValue(3);
         }},
        {"typed size", [](EditorDataLossTest&, EditorWindow* e) {
             QSpinBox* size = SizeSpin(e);
             size->setFocus();
             size->selectAll();
             QTest::keyClicks(size, "12");
             QTest::keyClick(size, Qt::Key_Return);
         }},
    };
    for (const auto& c : edits) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("undo-%1.csv").arg(&c - edits);
        EditorWindow* editor = Open(WriteFile(name, FullFive()));
        ASSERT_NE(editor, nullptr);
        const std::vector<std::string> loaded = Cells(editor);
        EXPECT_EQ(ShownTitle(editor), "Editor - " + Path(name));

        c.edit(*this, editor);
        const std::vector<std::string> edited = Cells(editor);
        ASSERT_NE(edited, loaded);
        EXPECT_EQ(ShownTitle(editor), "Editor - " + Path(name) + "*");
        EXPECT_EQ(editor->Saved(), 0);

        QTest::keyClick(ObservationsGrid(editor), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Cells(editor), loaded);
        EXPECT_EQ(SizeSpin(editor)->value(), 5);
        EXPECT_EQ(ShownTitle(editor), "Editor - " + Path(name)) << "back as saved";
        EXPECT_EQ(editor->Saved(), 1);
        EXPECT_FALSE(UndoAction(editor)->isEnabled());
        EXPECT_TRUE(mainWindow->StatusText().startsWith("Deshecho: ")) << mainWindow->StatusText().toStdString();

        QTest::keyClick(ObservationsGrid(editor), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Cells(editor), edited);
        EXPECT_EQ(editor->Saved(), 0);
        dialogs.ExpectAllAnswered();
        dialogs.messageAnswers = {QMessageBox::No};
        CloseWindow(editor);
        dialogs.messageAnswers.clear();
    }
}

} // namespace
} // namespace ls::app::testing
