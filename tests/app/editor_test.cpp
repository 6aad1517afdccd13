/*
 * Drives the editor window as a user would, through the main window's actions and the editor's own
 * boxes, and checks the grids, the saved files, the titles and the Saved() flag. File and message
 * dialogs are scripted: a test puts its answers into dialogs first and triggers the action
 * afterwards, then looks at which dialogs were recorded. Grid cells are addressed in two ways:
 * Value and SetValue take column then row from 1, while model indexes take row then column from 0.
 */
#include "app_test_support.h"

#include "app/analysis_window.h"
#include "app/data_grid.h"
#include "app/editor_window.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace ls::app::testing {
namespace {

// Helpers shared by the tests below. The open helpers return the editor they made, and the static
// ones turn a grid into plain strings, so that a whole square can be compared in one expectation.
class EditorTest : public AppTest {
public:
    EditorWindow* NewEditor()
    {
        Named<QAction>("newEditorAction")->trigger();
        // The editor just opened is taken to be the last in the list, which matters in tests that
        // keep several editors open at once.
        return WindowsOf<EditorWindow>().constLast();
    }

    // An editor in open mode on a good 3 x 3 file: no unsaved changes.
    EditorWindow* LoadedEditor()
    {
        // A file of its own each time: opening an open file again only
        // brings its editor to the front.
        dialogs.openAnswers.push_back(WriteFile(QStringLiteral("good%1.asc").arg(++loadedFiles_), kGoodSquare));
        Named<QAction>("openAction")->trigger();
        return WindowsOf<EditorWindow>().constLast();
    }
    // Incremented before use, so the files are good1.asc, good2.asc and so on. The count starts
    // again with each test, because the framework builds a new fixture object for it.
    int loadedFiles_ = 0;


    // One string per row, cells joined by a space, as they are displayed. Number format and locale
    // therefore show in the result: a row holding 12.5, 1.5 and -3 reads "12,500 1,500 -3,000"
    // under a Spanish locale.
    static QStringList Grid(const DataGrid* grid)
    {
        QStringList rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid->model()->columnCount(); ++column)
                cells << grid->model()->index(row, column).data().toString();
            rows << cells.join(' ');
        }
        return rows;
    }

    // The headings in order along one side. The section count comes from the model, so a grid of
    // the wrong size gives a list of the wrong length and fails the comparison.
    static QStringList Headers(const DataGrid* grid, Qt::Orientation orientation)
    {
        QStringList names;
        const int count = orientation == Qt::Horizontal ? grid->model()->columnCount() : grid->model()->rowCount();
        for (int k = 0; k < count; ++k)
            names << grid->model()->headerData(k, orientation).toString();
        return names;
    }

    // A 3 x 3 table numbered 1 to 9 along the rows. It is static so that the lambdas in
    // SavedFollowsEveryEvent can use it without capturing anything.
    static inline const std::string kGoodSquare = TableText({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}}, 3);
};

// Makes Spanish the default locale for one scope. The destructor puts the old one back even when a
// failed ASSERT leaves the test early, so later tests don't inherit the decimal comma.
class SpanishLocale {
public:
    SpanishLocale() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    ~SpanishLocale() { QLocale::setDefault(before_); }

private:
    // Default-constructed, a QLocale is a copy of the current default. Members are built before
    // the constructor's body runs, so this holds the locale from before the switch.
    QLocale before_;
};

// At its default size a new editor shows the whole 3 x 3 square, and the
// reference columns are as wide as their headings.
TEST_F(EditorTest, DefaultSizeShowsTheSquareWholeAndTheHeadingsReadable)
{
    EditorWindow* editor = NewEditor();
    // Scroll bar visibility depends on the final layout, which Qt completes partly through events,
    // so they get a chance to run before the question is asked.
    Settle();
    for (const DataGrid* grid : {ObservationsGrid(editor), LayoutGrid(editor)}) {
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << grid->accessibleName().toStdString();
        EXPECT_FALSE(grid->verticalScrollBar()->isVisible()) << grid->accessibleName().toStdString();
    }
    // The prefix is longer than "Col" and has letters outside ASCII, so the columns must follow a
    // rename and not just fit the default headings.
    ColumnNameEdit(editor)->setText(QStringLiteral("Año ñ"));
    const QHeaderView* headings = LayoutGrid(editor)->horizontalHeader();
    const QFontMetrics metrics(headings->font());
    for (int column = 0; column < 3; ++column) {
        const QString name = Headers(LayoutGrid(editor), Qt::Horizontal)[column];
        // A lower bound only: the width of the text in the heading's own font, without margins. A
        // narrower section would cut the name.
        EXPECT_GE(headings->sectionSize(column), metrics.horizontalAdvance(name)) << name.toStdString();
    }
}

TEST_F(EditorTest, EntryTakesLocaleNumbersRefusesTextAndMovesOn)
{
    // Declared first, so the editor is created and used entirely under a locale with a decimal
    // comma and a full stop for thousands.
    SpanishLocale spanish;
    EditorWindow* editor = NewEditor();
    ObservationsGrid(editor)->setCurrentIndex(ObservationsGrid(editor)->model()->index(0, 0));
    EnterInCurrentCell(ObservationsGrid(editor), "12,5");
    // Row 0, column 1: Enter moves along the row, to the cell that Value calls (2, 1).
    EXPECT_EQ(ObservationsGrid(editor)->currentIndex(), ObservationsGrid(editor)->model()->index(0, 1));
    EnterInCurrentCell(ObservationsGrid(editor), "no es un número");
    EXPECT_EQ(ObservationsGrid(editor)->currentIndex(), ObservationsGrid(editor)->model()->index(0, 1)) << "a refused entry stays";
    // Goes into the same cell that refused the text, since the cursor did not move. If it had, the
    // numbers that follow would land one cell too far on.
    EnterInCurrentCell(ObservationsGrid(editor), "1.5");
    EnterInCurrentCell(ObservationsGrid(editor), "-3");
    EXPECT_EQ(ObservationsGrid(editor)->currentIndex(), ObservationsGrid(editor)->model()->index(1, 0)) << "wraps to the next row";
    EnterInCurrentCell(ObservationsGrid(editor), "1.000");
    EXPECT_EQ(ObservationsGrid(editor)->Value(1, 1), 12.5);
    EXPECT_EQ(ObservationsGrid(editor)->Value(2, 1), 1.5);
    EXPECT_EQ(ObservationsGrid(editor)->Value(3, 1), -3.0);
    // Column 1 of row 2. Read with Spanish separators, "1.000" would be a thousand; the full stop
    // is taken as a decimal point instead.
    EXPECT_EQ(ObservationsGrid(editor)->Value(1, 2), 1.0) << "no thousands separators";
    // The display follows the locale and not the typing: 1.5 was entered with a point and is shown
    // with a comma.
    EXPECT_EQ(Grid(ObservationsGrid(editor)).at(0), "12,500 1,500 -3,000");

    // The reference grid cannot be edited.
    LayoutGrid(editor)->edit(LayoutGrid(editor)->model()->index(0, 0));
    // An open cell editor would be found as the widget at this index, so null means that edit()
    // was turned down.
    EXPECT_EQ(LayoutGrid(editor)->indexWidget(LayoutGrid(editor)->model()->index(0, 0)), nullptr);
}

// Grows the square from 3 to 5 and then shrinks it to 4. Values are 10 * column + row, so 33 in
// cell (3, 3) shows that the cell kept its place and was not just filled.
TEST_F(EditorTest, SizeChangeKeepsValuesRenamesAndRedrawsTheLayout)
{
    EditorWindow* editor = NewEditor();
    for (int column = 1; column <= 3; ++column)
        for (int row = 1; row <= 3; ++row)
            ObservationsGrid(editor)->SetValue(column, row, column * 10 + row);
    ColumnNameEdit(editor)->setText("C");
    SizeSpin(editor)->setValue(5);

    ASSERT_EQ(ObservationsGrid(editor)->NrOfColumns(), 5);
    ASSERT_EQ(ObservationsGrid(editor)->NrOfRows(), 5);
    EXPECT_EQ(ObservationsGrid(editor)->Value(3, 3), 33.0);
    // Cells added by the growth start at 0, both in a new column and, on the next line, in a new
    // row.
    EXPECT_EQ(ObservationsGrid(editor)->Value(4, 1), 0.0);
    EXPECT_EQ(ObservationsGrid(editor)->Value(1, 5), 0.0);
    EXPECT_EQ(Headers(ObservationsGrid(editor), Qt::Horizontal), QStringList({"C 1", "C 2", "C 3", "C 4", "C 5"}));
    EXPECT_EQ(Headers(LayoutGrid(editor), Qt::Vertical),
              QStringList({"Fila 1", "Fila 2", "Fila 3", "Fila 4", "Fila 5"}));
    // The cyclic square: row r, column c holds (r + c - 2) mod n + 1. For n = 5, row 4 and column
    // 3 give 5 mod 5 + 1 = 1, the third number of "4 5 1 2 3".
    EXPECT_EQ(Grid(LayoutGrid(editor)),
              QStringList({"1 2 3 4 5", "2 3 4 5 1", "3 4 5 1 2", "4 5 1 2 3", "5 1 2 3 4"}));

    // The fifth row and column hold only zeros, so nothing measured is lost and no answer to a
    // question needs to be scripted.
    SizeSpin(editor)->setValue(4);
    EXPECT_EQ(ObservationsGrid(editor)->NrOfColumns(), 4);
    EXPECT_EQ(ObservationsGrid(editor)->Value(3, 3), 33.0);
    EXPECT_EQ(Grid(LayoutGrid(editor)), QStringList({"1 2 3 4", "2 3 4 1", "3 4 1 2", "4 1 2 3"}));

    RowNameEdit(editor)->clear();
    // With an empty prefix the space before the number remains, so the headings are " 1" and not
    // "1".
    EXPECT_EQ(Headers(ObservationsGrid(editor), Qt::Vertical), QStringList({" 1", " 2", " 3", " 4"}));
    EXPECT_EQ(editor->Saved(), 0);
}

TEST_F(EditorTest, SaveWritesTheTableFileAndTheSecondSaveAsksNothing)
{
    EditorWindow* editor = NewEditor();
    // Written as the square looks, row by row. The loop below therefore swaps the indexes:
    // values[row - 1][column - 1] goes to SetValue(column, row). Without the swap the saved file
    // would be transposed.
    const double values[3][3] = {{12.5, 13, 11.25}, {9.75, 14, 10.5}, {15.25, 12, 13.5}};
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 3; ++column)
            ObservationsGrid(editor)->SetValue(column, row, values[row - 1][column - 1]);
    const QString path = Path("prueba.asc");
    dialogs.saveAnswers = {path};
    SaveAction(editor)->trigger();

    // The title line contains the path, so the text is built from it. Numbers have seven decimals
    // and a four-digit exponent, with a space where a minus sign would stand: 12.5 becomes "
    // 1.2500000E+0001".
    const std::string expected = "Exported by NTabED component: " + path.toStdString() +
                                 "\r\n"
                                 "3\t;nr. of columns\r\n"
                                 "3\t;nr. of rows\r\n"
                                 "TRUE TRUE TRUE\t;row attributes, column names, row names\r\n"
                                 "\t\"Col 1\"\t\"Col 2\"\t\"Col 3\"\r\n"
                                 "0\t\"Fila 1\"\t 1.2500000E+0001\t 1.3000000E+0001\t 1.1250000E+0001\r\n"
                                 "0\t\"Fila 2\"\t 9.7500000E+0000\t 1.4000000E+0001\t 1.0500000E+0001\r\n"
                                 "0\t\"Fila 3\"\t 1.5250000E+0001\t 1.2000000E+0001\t 1.3500000E+0001\r\n";
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(ShownTitle(editor), "Editor - " + path);
    EXPECT_EQ(editor->FileName(), path);
    EXPECT_EQ(editor->Saved(), 1);
    ASSERT_EQ(dialogs.saveDialogs.size(), 1u);
    EXPECT_TRUE(dialogs.saveDialogs[0].confirmOverwrite);
    EXPECT_EQ(dialogs.saveDialogs[0].filter, "ASCII|*.asc|CSV largo (fila, columna, tratamiento, respuesta)|*.csv");

    ObservationsGrid(editor)->SetValue(1, 1, -0.04);
    SaveAction(editor)->trigger();
    // Still the one dialog of the first save: the editor now knows its file. The negative value
    // checked next has its minus sign in place of the leading space.
    EXPECT_EQ(dialogs.saveDialogs.size(), 1u);
    EXPECT_NE(ReadFile(path).find("0\t\"Fila 1\"\t-4.0000000E-0002\t"), std::string::npos);

    // Open mode reads the file back into a new editor, once the file's own
    // editor is closed.
    QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    // A copy, taken before the close because the editor's grid is not to be read after it. It
    // includes the -0.04 of the second save.
    const Matrix saved = ObservationsGrid(editor)->Table().Values();
    frame->close();
    Settle();
    dialogs.openAnswers = {path};
    Named<QAction>("openAction")->trigger();
    ASSERT_EQ(WindowsOf<EditorWindow>().size(), 1);
    EditorWindow* reopened = WindowsOf<EditorWindow>().constLast();
    // Exact equality holds because the values have at most four significant digits and the file
    // keeps eight, enough to read back the same doubles.
    EXPECT_EQ(ObservationsGrid(reopened)->Table().Values(), saved);
    EXPECT_EQ(ShownTitle(reopened), "Editor - " + path);
}

TEST_F(EditorTest, LoadSizesTheReferenceByTheFileColumns)
{
    EditorWindow* editor = NewEditor();
    // Both answers are queued at once and used up in order by the two loads below. The first table
    // has four columns but three rows, so the test can tell which of the two sets the size.
    dialogs.openAnswers = {WriteFile("4x3.asc", TableText({{"1", "2", "3", "4"}, {"5", "6", "7", "8"},
                                                             {"9", "10", "11", "12"}}, 4)),
                           WriteFile("8.asc", TableText({{"1", "2", "3", "4", "5", "6", "7", "8"}}, 8))};
    LoadAction(editor)->trigger();
    EXPECT_EQ(SizeSpin(editor)->value(), 4);
    EXPECT_EQ(ObservationsGrid(editor)->NrOfColumns(), 4);
    // The observations keep the three rows of the file, while the reference layout is a full 4 x 4
    // square.
    EXPECT_EQ(ObservationsGrid(editor)->NrOfRows(), 3);
    EXPECT_EQ(ObservationsGrid(editor)->Value(4, 3), 12.0);
    EXPECT_EQ(Grid(LayoutGrid(editor)), QStringList({"1 2 3 4", "2 3 4 1", "3 4 1 2", "4 1 2 3"}));
    EXPECT_EQ(Headers(LayoutGrid(editor), Qt::Horizontal), QStringList({"Col 1", "Col 2", "Col 3", "Col 4"}))
        << "headed by the file's names";

    LoadAction(editor)->trigger();
    EXPECT_EQ(SizeSpin(editor)->value(), 8) << "the size box spans every size the program analyses";
    EXPECT_EQ(LayoutGrid(editor)->NrOfColumns(), 8);
    EXPECT_EQ(LayoutGrid(editor)->NrOfRows(), 8);
    // The last row of the cyclic square of 8: it starts at 8 and wraps at once to 1.
    EXPECT_EQ(Grid(LayoutGrid(editor)).at(7), "8 1 2 3 4 5 6 7");
    EXPECT_EQ(ObservationsGrid(editor)->NrOfRows(), 1);
}

TEST_F(EditorTest, SavedFollowsEveryEvent)
{
    struct Case {
        const char* event;
        bool startLoaded; // else a new, never saved editor
        // The lambdas capture nothing; they get the test and the editor as arguments, and queue
        // their own dialog answer before triggering the action.
        std::function<void(EditorTest&, EditorWindow*)> action;
        int expected;
    };
    const auto load = [](EditorTest& t, EditorWindow* e) {
        t.dialogs.openAnswers.push_back(t.WriteFile("other.asc", kGoodSquare));
        LoadAction(e)->trigger();
    };
    const auto cancelLoad = [](EditorTest& t, EditorWindow* e) {
        t.dialogs.openAnswers.push_back(kCancel);
        LoadAction(e)->trigger();
    };
    const auto refusedLoad = [](EditorTest& t, EditorWindow* e) {
        // The count of columns is a word, so the header cannot be read and the file is refused as
        // a whole, unlike a bad cell further down.
        t.dialogs.openAnswers.push_back(t.WriteFile("bad.asc", "x\r\nmucho\t;c\r\n"));
        LoadAction(e)->trigger();
    };
    const auto save = [](EditorTest& t, EditorWindow* e) {
        t.dialogs.saveAnswers.push_back(t.Path("s.asc"));
        SaveAction(e)->trigger();
    };
    const auto cancelSave = [](EditorTest& t, EditorWindow* e) {
        t.dialogs.saveAnswers.push_back(kCancel);
        SaveAction(e)->trigger();
    };
    // Cancelled and refused loads appear twice, from an unsaved and from a saved start, because
    // they must leave the flag as it was. One start alone could not tell "unchanged" from "set to
    // 0" or "set to 1".
    const Case cases[] = {
        {"new editor", false, [](EditorTest&, EditorWindow*) {}, 0},
        {"open mode, loaded", true, [](EditorTest&, EditorWindow*) {}, 1},
        {"load", false, load, 1},
        {"load cancelled, unsaved", false, cancelLoad, 0},
        {"load cancelled, saved", true, cancelLoad, 1},
        {"load refused, unsaved", false, refusedLoad, 0},
        {"load refused, saved", true, refusedLoad, 1},
        {"save", false, save, 1},
        {"save cancelled", false, cancelSave, 0},
        {"value changed", true, [](EditorTest&, EditorWindow* e) { ObservationsGrid(e)->SetValue(2, 2, 7.0); }, 0},
        {"size changed", true, [](EditorTest&, EditorWindow* e) { SizeSpin(e)->setValue(4); }, 0},
        {"row names changed", true, [](EditorTest&, EditorWindow* e) { RowNameEdit(e)->setText("R"); }, 0},
        {"column names changed", true, [](EditorTest&, EditorWindow* e) { ColumnNameEdit(e)->setText("K"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EditorWindow* editor = c.startLoaded ? LoadedEditor() : NewEditor();
        ASSERT_EQ(editor->Saved(), c.startLoaded ? 1 : 0);
        c.action(*this, editor);
        EXPECT_EQ(editor->Saved(), c.expected);
        // Checked inside the loop, since an answer left over here would be taken by a dialog of
        // the next case.
        dialogs.ExpectAllAnswered();
    }

    // An open dialog cancelled or a file refused leaves no editor, and no
    // question about saving one.
    for (const QString& answer : {kCancel, WriteFile("b.asc", "x\n")}) {
        // Counted anew on each turn: the editors of the cases above are still open, so the number
        // is not zero and only a difference means something.
        const qsizetype before = mainWindow->Children().size();
        dialogs.messages.clear();
        dialogs.openAnswers = {answer};
        Named<QAction>("openAction")->trigger();
        Settle();
        EXPECT_EQ(mainWindow->Children().size(), before);
        // The refused file may well be reported, so messages as such are allowed; only a question
        // would mean that a half-made editor asked to be saved.
        for (const auto& message : dialogs.messages)
            EXPECT_NE(message.icon, QMessageBox::Question) << message.text.toStdString();
    }
}

// Cancelar, and a save that did not happen after Sí, keep the editor open
// with its observations.
TEST_F(EditorTest, CloseQuestionSavesOnYesAndCancelKeepsTheEditor)
{
    struct Case {
        const char* name;
        // True for an editor that has been saved once, so Yes can write to its known file without
        // a dialog.
        bool named;
        QMessageBox::StandardButton answer;
        QString saveAnswer; // for the dialog of a never saved editor
        bool written;
        bool closes;
    };
    const Case cases[] = {
        {"no", false, QMessageBox::No, kCancel, false, true},
        {"yes, path chosen", false, QMessageBox::Yes, Path("closing.asc"), true, true},
        {"yes, dialog cancelled", false, QMessageBox::Yes, kCancel, false, false},
        {"yes, file known", true, QMessageBox::Yes, kCancel, true, true},
        {"cancel", true, QMessageBox::Cancel, kCancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have written this file, and its existence is what tells below
        // whether the close saved.
        QFile::remove(Path("closing.asc"));
        EditorWindow* editor = NewEditor();
        if (c.named) {
            dialogs.saveAnswers = {Path("closing.asc")};
            SaveAction(editor)->trigger();
            // The save was only there to give the editor its file name. With the file gone again,
            // finding it after the close proves that the close wrote it.
            QFile::remove(Path("closing.asc"));
        }
        // Comes after the setup save, so the editor has an unsaved change and the close must ask.
        // The 7 is also what is looked for in the written file.
        ObservationsGrid(editor)->SetValue(1, 1, 7.0);
        dialogs.messageAnswers = {c.answer};
        // Only a never saved editor answered with Yes opens the save dialog. For the other cases
        // saveAnswer is not queued, as it would be left over and fail ExpectAllAnswered.
        if (!c.named && c.answer == QMessageBox::Yes)
            dialogs.saveAnswers = {c.saveAnswer};
        dialogs.messages.clear();
        // Emptied so that "Listo" afterwards can only come from the close, and an empty text shows
        // that the close was given up.
        mainWindow->SetStatusText(QString());
        editor->parentWidget()->close();
        Settle();

        // Works as a test for this one editor because no case leaves its own behind; see the
        // second close at the end of the loop.
        EXPECT_EQ(WindowsOf<EditorWindow>().isEmpty(), c.closes);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.named ? "¿Desea guardar los cambios de «closing.asc»?"
                                                    : "¿Desea guardar los cambios de «Sin título»?");
        EXPECT_EQ(QFile::exists(Path("closing.asc")), c.written);
        if (c.written) {
            EXPECT_NE(ReadFile(Path("closing.asc")).find(" 7.0000000E+0000"), std::string::npos);
        }
        EXPECT_EQ(mainWindow->StatusText(), c.closes ? "Listo" : "");
        dialogs.ExpectAllAnswered();
        // Only here is the editor used after the close, since a close that went through may have
        // destroyed it. It is then closed with No, so that the next case starts without an editor.
        if (!c.closes) {
            EXPECT_EQ(ObservationsGrid(editor)->Value(1, 1), 7.0) << "the observations stay";
            EXPECT_EQ(editor->Saved(), 0);
            dialogs.messageAnswers = {QMessageBox::No};
            editor->parentWidget()->close();
            Settle();
        }
    }
}

TEST_F(EditorTest, SaveAndAnalyseHandsTheFileToANewAnalysisWindow)
{
    EditorWindow* editor = NewEditor();
    // The editor has no file yet, so the action must ask for one. Cancelling that dialog has to
    // stop the analysis as well as the save.
    dialogs.saveAnswers = {kCancel};
    SaveAndAnalyseAction(editor)->trigger();
    Settle();
    EXPECT_EQ(WindowsOf<EditorWindow>().size(), 1) << "a cancelled save keeps the editor";
    EXPECT_TRUE(WindowsOf<AnalysisWindow>().isEmpty());

    ObservationsGrid(editor)->SetValue(2, 3, 4.5);
    const QString path = Path("analizar.asc");
    dialogs.saveAnswers = {path};
    SaveAndAnalyseAction(editor)->trigger();
    Settle();

    ASSERT_EQ(WindowsOf<EditorWindow>().size(), 1) << "the editor stays open, to go on keying";
    EXPECT_EQ(editor->Saved(), 1);
    ASSERT_EQ(WindowsOf<AnalysisWindow>().size(), 1);
    const AnalysisWindow* analysis = WindowsOf<AnalysisWindow>().at(0);
    EXPECT_EQ(analysis->windowTitle(), "Análisis - " + path) << "named, so the Ventana menu tells it apart";
    // Column 2, row 3, the cell set above: the analysis window got the square as it was saved, row
    // names included.
    EXPECT_EQ(ObservationsGrid(analysis)->Value(2, 3), 4.5);
    EXPECT_EQ(ObservationsGrid(analysis)->Table().RowName(1), "Fila 1");
    // 30 is the length of the fixed text up to and including its last space; the path follows it.
    EXPECT_EQ(ReadFile(path).substr(0, 30), "Exported by NTabED component: ");
    dialogs.ExpectAllAnswered();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(EditorTest, PartialReadIsReportedAndTheEditorGoesOn)
{
    const QString path = WriteFile("partial.asc", TableText({{"1", "2", "3"}, {"4", "5", "1,5"}, {"7", "8", "9"}}, 3));
    dialogs.openAnswers = {path};
    Named<QAction>("openAction")->trigger();
    ASSERT_EQ(WindowsOf<EditorWindow>().size(), 1);
    const EditorWindow* editor = WindowsOf<EditorWindow>().at(0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(dialogs.messages[0].text, "El archivo se leyó sólo en parte: valor no válido en la fila 2, columna 3 "
                                        "(línea 7 del archivo). Las celdas siguientes no se leyeron y quedan como parcelas perdidas.");
    // Cells before the bad one, in reading order along the rows, keep what was read.
    EXPECT_EQ(ObservationsGrid(editor)->Value(2, 2), 5.0);
    // The cells the read never reached are lost plots, not 0.
    EXPECT_TRUE(std::isnan(ObservationsGrid(editor)->Value(3, 2)));
    // Column 1 of row 3 holds a good 7 in the file, but it comes after the bad cell and was never
    // read.
    EXPECT_TRUE(std::isnan(ObservationsGrid(editor)->Value(1, 3)));
    // A partial read still counts as loaded: the flag is 1, and the file name stays attached to
    // the editor.
    EXPECT_EQ(editor->Saved(), 1);
    EXPECT_EQ(editor->FileName(), path);
}

TEST_F(EditorTest, FailedSaveShowsTheReasonAndChangesNothing)
{
    EditorWindow* editor = NewEditor();
    // The folder does not exist, so the file cannot be created and the save fails after the dialog
    // has already given its answer.
    const QString path = Path("no-folder/x.asc");
    dialogs.saveAnswers = {path};
    SaveAction(editor)->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("No se puede crear el archivo «%1»: No existe el archivo o el directorio").arg(path));
    // The flag, the title and the file name change only after a successful write, so the next save
    // asks for a path again.
    EXPECT_EQ(editor->Saved(), 0);
    EXPECT_EQ(ShownTitle(editor), "Editor");
    EXPECT_TRUE(editor->FileName().isEmpty());

    // Nor does a failed save-and-analyse open an analysis window.
    dialogs.saveAnswers = {path};
    // Still without a file name, the editor opens the dialog again and takes the same bad path.
    // The second failure must end the action before any window is opened.
    SaveAndAnalyseAction(editor)->trigger();
    Settle();
    EXPECT_EQ(WindowsOf<EditorWindow>().size(), 1);
    EXPECT_TRUE(WindowsOf<AnalysisWindow>().isEmpty());
}

} // namespace
} // namespace ls::app::testing
