/*
 * Drives a live main window the way a user would, through its actions, keys and child windows, and
 * checks the titles, menus, geometry, accessible names and messages that result. Questions the
 * program would ask are answered from queues in `dialogs`, so an answer has to be queued before
 * the action that needs it, and the questions themselves are recorded there for later checks.
 * Child windows are found by type, and `parentWidget()` reaches the frame that the document area
 * moves and closes. `Settle()` stands between a change and the checks that depend on its delayed
 * effects, such as layout and closing. The helpers flatten menus, chart labels and grid widths
 * into values that a test can compare.
 */
#include "app_test_support.h"

#include "app/about_box.h"
#include "app/analysis_window.h"
#include "app/chart.h"
#include "app/data_grid.h"
#include "app/editor_window.h"
#include "app/planning_window.h"
#include "app/power_window.h"
#include "app/radio_group.h"

#include "app/grouped_spin_box.h"

#include <QAccessible>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QHeaderView>
#include <QScrollBar>

#include <functional>

namespace ls::app::testing {
namespace {

using MainWindowTest = AppTest;

// Walks the menus depth first, so the entries of a submenu come straight after the submenu's own
// title. The result is flat: it fixes the order of the entries but not how deep they are nested. A
// separator has no text and shows up as an empty string, so it still holds its place in the
// expected lists.
QStringList AllActionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions) {
        texts << action->text();
        if (action->menu())
            texts << AllActionTexts(action->menu()->actions());
    }
    return texts;
}

TEST_F(MainWindowTest, StartsWithItsMenusToolBarAndStatusLine)
{
    EXPECT_EQ(mainWindow->windowTitle(), "latinsquare");
    EXPECT_EQ(mainWindow->StatusText(), "Listo.");
    EXPECT_EQ(MenuTitles(), QStringList({"&Archivo", "&Ventana", "Idioma / &Language", "A&yuda"}));

    const QStringList archivo = AllActionTexts(mainWindow->FileMenu()->actions());
    EXPECT_EQ(archivo, QStringList({"&Abrir Archivo...", "&Nuevo", "Análisis de &Datos...", "&Cálculo de Potencia...",
                                    "&Planificación...", "&Editor", "&Nuevo Archivo", "&Abrir Archivo...", "", "Salir"}));
    // `shortcut()` gives only the first key of an action; the actions with several keys are
    // compared through `shortcuts()`, where the order counts as well.
    EXPECT_EQ(Named<QAction>("newEditorAction")->shortcut(), QKeySequence("Ctrl+N"));
    // The standard keys first (the menu shows the first), the program's own beside them.
    EXPECT_EQ(Named<QAction>("openAction")->shortcuts(), QList<QKeySequence>({QKeySequence("Ctrl+O"), QKeySequence("Ctrl+A")}));
    EXPECT_EQ(Named<QAction>("quitAction")->shortcuts(), QList<QKeySequence>({QKeySequence("Ctrl+Q"), QKeySequence("Alt+F4")}));
    EXPECT_EQ(Named<QAction>("cascadeAction")->shortcut(), QKeySequence("Shift+F4"));
    EXPECT_EQ(Named<QAction>("tileAction")->shortcut(), QKeySequence("Shift+F5"));

    // Separators are written as "|" so that their places are compared along with the buttons:
    // there is one before the first button and none between the last two.
    QStringList buttons;
    for (QAction* action : Named<QToolBar>("mainToolBar")->actions())
        buttons << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(buttons, QStringList({"|", "Nuevo Editor", "|", "Nuevo Análisis", "|", "Nueva Potencia", "Planificación"}));
}

// Also fixes the defaults that other tests build on, such as the size 3 and the unsaved state.
TEST_F(MainWindowTest, StartUpEditorIsAnEmptyThreeByThreeSquare)
{
    mainWindow->NewEditor();
    const QList<EditorWindow*> editors = WindowsOf<EditorWindow>();
    ASSERT_EQ(editors.size(), 1);
    const EditorWindow* editor = editors[0];
    EXPECT_EQ(ShownTitle(editor), "Editor");
    // A new editor counts as unsaved even before anything is typed, which is why closing an
    // untouched one still asks whether to keep it.
    EXPECT_EQ(editor->Saved(), 0);
    ASSERT_EQ(ObservationsGrid(editor)->NrOfColumns(), 3);
    ASSERT_EQ(ObservationsGrid(editor)->NrOfRows(), 3);
    const QAbstractItemModel* data = ObservationsGrid(editor)->model();
    // The two grids are separate models: one holds the observations, the other the treatment
    // numbers of the layout.
    const QAbstractItemModel* reference = LayoutGrid(editor)->model();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(data->headerData(k, Qt::Horizontal).toString(), QStringLiteral("Col %1").arg(k + 1));
        EXPECT_EQ(data->headerData(k, Qt::Vertical).toString(), QStringLiteral("Fila %1").arg(k + 1));
        EXPECT_EQ(reference->headerData(k, Qt::Horizontal).toString(), QStringLiteral("Col %1").arg(k + 1));
    }
    QStringList rows;
    for (int row = 0; row < 3; ++row) {
        QStringList cells;
        for (int column = 0; column < 3; ++column) {
            // `Value` takes the column first and counts from 1, while the model's `index` takes
            // the row first and counts from 0. Swapping them would go unnoticed here, because all
            // the cells are zero.
            EXPECT_EQ(ObservationsGrid(editor)->Value(column + 1, row + 1), 0.0);
            cells << reference->index(row, column).data().toString();
        }
        rows << cells.join(' ');
    }
    // The default layout is cyclic: the cell at row r and column c, counted from 0, holds (r + c)
    // % 3 + 1. Row 1 and column 2 give 3 % 3 + 1 = 1, the last number of "2 3 1".
    EXPECT_EQ(rows, QStringList({"1 2 3", "2 3 1", "3 1 2"}));
    // The expected text goes through the same default locale as the cell, so the check holds
    // whether the decimal sign is a comma or a point.
    EXPECT_EQ(data->index(0, 0).data().toString(), QLocale().toString(0.0, 'f', 3));
    EXPECT_EQ(ObservationsGrid(editor)->accessibleName(), "Datos");
    EXPECT_EQ(LayoutGrid(editor)->accessibleName(), "Diseño de tratamientos");
}

// Follows one menu slot through a change of active window, a change back and the closing of the
// active window. The bar should hold the menu of one child window at a time, in the same place
// each time.
TEST_F(MainWindowTest, ActiveChildMenuStandsBetweenArchivoAndVentana)
{
    mainWindow->NewEditor();
    EditorWindow* editor = WindowsOf<EditorWindow>().at(0);
    Activate(editor);
    EXPECT_EQ(MenuTitles(), QStringList({"&Archivo", "E&ditor", "&Ventana", "Idioma / &Language", "A&yuda"}));
    EXPECT_EQ(mainWindow->StatusText(), "Puede manejar archivos de datos para el análisis aquí. Para analizar los "
                                       "datos actuales use la opción 'Guardar y Analizar'");

    const QString file = WriteFile("a.asc", TableText({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}}, 3));
    // The action asks for a file while it runs, so the answer has to be waiting before the
    // trigger.
    dialogs.openAnswers = {file};
    Named<QAction>("analysisAction")->trigger();
    AnalysisWindow* analysis = WindowsOf<AnalysisWindow>().at(0);
    Activate(analysis);
    EXPECT_EQ(MenuTitles(), QStringList({"&Archivo", "Aná&lisis", "&Ventana", "Idioma / &Language", "A&yuda"}));
    EXPECT_EQ(mainWindow->StatusText(), "Seleccione las opciones deseadas y haga click en 'Analizar'");

    // Only the active window's shortcuts are in the menu bar: F2 saves only there.
    const QList<QAction*> bar = mainWindow->menuBar()->actions();
    // The titles alone would not show whose menu it is when two windows of one kind are open, so
    // the actions themselves are looked up in the bar.
    EXPECT_FALSE(bar.contains(editor->ChildMenu()->menuAction()));
    EXPECT_TRUE(bar.contains(analysis->ChildMenu()->menuAction()));

    Activate(editor);
    EXPECT_EQ(MenuTitles(), QStringList({"&Archivo", "E&ditor", "&Ventana", "Idioma / &Language", "A&yuda"}));

    // The editor is the content of a sub-window, so the close goes to its parent frame. The
    // analysis window is then the one left to become active, and its menu has to come back without
    // an explicit `Activate`.
    editor->parentWidget()->close();
    Settle();
    EXPECT_EQ(MenuTitles(), QStringList({"&Archivo", "Aná&lisis", "&Ventana", "Idioma / &Language", "A&yuda"}));
}

// Two editors carry the same key. In Qt, two enabled actions with one shortcut in the same window
// are ambiguous and neither is triggered, so F2 can work here only while the inactive editor's
// action stays out of reach.
TEST_F(MainWindowTest, F2SavesOnlyTheActiveEditor)
{
    mainWindow->NewEditor();
    mainWindow->NewEditor();
    EditorWindow* first = WindowsOf<EditorWindow>().at(0);
    EditorWindow* second = WindowsOf<EditorWindow>().at(1);
    Activate(first);
    // Qt matches shortcuts against the active window, so the key press would do nothing before the
    // window system has activated the main window. Stopping here keeps that from looking like a
    // fault of F2.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    // One name is queued for two editors, so a save that reached both would ask for a name that is
    // not there.
    dialogs.saveAnswers = {Path("f2.asc")};
    QTest::keyClick(mainWindow.get(), Qt::Key_F2);
    EXPECT_EQ(first->FileName(), Path("f2.asc"));
    EXPECT_TRUE(second->FileName().isEmpty());
    dialogs.ExpectAllAnswered();
}

// A new window goes where it hides none of the others while there is room
// for it, and inside the area whatever happens.
TEST_F(MainWindowTest, ANewWindowOpensInAFreePlace)
{
    // The size comes before the windows because free places are looked for in the area as it is
    // when each window opens. This one leaves room for three editors side by side or stacked.
    mainWindow->resize(1300, 900);
    Settle();
    // The viewport's rectangle starts at 0, 0 and uses the same coordinates as the sub-windows'
    // geometry, so the two can be compared directly.
    const QRect area = mainWindow->DocumentArea()->viewport()->rect();
    for (int k = 0; k < 3; ++k)
        mainWindow->NewEditor();
    const QList<QMdiSubWindow*> windows = mainWindow->DocumentArea()->subWindowList();
    ASSERT_EQ(windows.size(), 3);
    for (int a = 0; a < windows.size(); ++a) {
        EXPECT_TRUE(area.contains(windows[a]->geometry()));
        // Starting at a + 1 takes each pair once and never compares a window with itself: for
        // three windows the pairs are 0-1, 0-2 and 1-2.
        for (int b = a + 1; b < windows.size(); ++b)
            EXPECT_FALSE(windows[a]->geometry().intersects(windows[b]->geometry()))
                << a << " and " << b << " overlap";
    }
    // No free place left for a fourth: it still shows whole.
    mainWindow->NewPowerStudy();
    // `subWindowList()` is in creation order by default, so the last entry is the window just
    // opened.
    EXPECT_TRUE(area.contains(mainWindow->DocumentArea()->subWindowList().constLast()->geometry()));
}

TEST_F(MainWindowTest, WindowMenuListsTheOpenWindows)
{
    mainWindow->NewEditor();
    mainWindow->NewEditor();
    // The menu is never opened on screen here; sending its signal by hand gives it the chance to
    // refresh the window entries before they are read.
    emit mainWindow->WindowMenu()->aboutToShow();
    const QStringList texts = AllActionTexts(mainWindow->WindowMenu()->actions());
    // Two fixed entries and a separator come before the windows. Each window gets a number as its
    // access key, and a repeated title gets a counter of its own, "Editor (2)".
    EXPECT_EQ(texts, QStringList({"&Cascada", "&Mosaico", "", "&1 Editor", "&2 Editor (2)"}));
}

// Tells two kinds of activation apart: an event sent to the main window must leave the arrangement
// alone, while the application's change to the active state must tile it.
TEST_F(MainWindowTest, ActivationTilesTheChildWindows)
{
    mainWindow->resize(1000, 700);
    mainWindow->NewEditor();
    mainWindow->NewEditor();
    // The rectangles are listed in creation order, not stacking order, so two lists are equal only
    // if each window is back in its own place.
    const auto geometries = [this] {
        QList<QRect> rects;
        for (const QMdiSubWindow* window : mainWindow->DocumentArea()->subWindowList())
            rects << window->geometry();
        return rects;
    };
    Named<QAction>("tileAction")->trigger();
    const QList<QRect> tiled = geometries();
    Named<QAction>("cascadeAction")->trigger();
    const QList<QRect> cascaded = geometries();
    // If both arrangements gave the same rectangles, the comparisons below could not tell which
    // one is in force, so the test stops here.
    ASSERT_NE(tiled, cascaded);

    // One of the program's own dialogs closing activates the main window:
    // the user's arrangement stays.
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(mainWindow.get(), &activation);
    EXPECT_EQ(geometries(), cascaded);

    // The program coming to the front tiles them...
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(geometries(), tiled);

    // ...but never over a window the user maximised.
    QMdiSubWindow* first = mainWindow->DocumentArea()->subWindowList().constFirst();
    // Tiling would give the window a normal size and end its maximised state, so that state is
    // enough to show whether it was left alone.
    first->showMaximized();
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(first->isMaximized());
}

// Ctrl+A is "&Abrir Archivo..." and also every field's select-all: the
// field that has the focus keeps its editing keys, elsewhere the menu acts.
TEST_F(MainWindowTest, FieldsKeepTheirEditingKeysAndTheMenuShortcutsActElsewhere)
{
    mainWindow->NewEditor();
    mainWindow->NewPowerStudy();
    dialogs.openAnswers.push_back(WriteFile("tres.asc", TableText({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}}, 3)));
    mainWindow->OpenAnalysis();
    EditorWindow* editor = WindowsOf<EditorWindow>().constFirst();
    PowerWindow* power = WindowsOf<PowerWindow>().constFirst();
    AnalysisWindow* analysis = WindowsOf<AnalysisWindow>().constFirst();
    // `OpenAnalysis` has just recorded a dialog of its own. Without this the check that Ctrl+A
    // opened none would fail on the first field.
    dialogs.openDialogs.clear();
    // Turns the selection of different kinds of field into one comparable string. A spin box is
    // read through the line edit inside it, and an item view gives the number of selected cells,
    // so a full 3 x 3 grid gives "9". The last cast is not tested for null: a new kind of field in
    // the table below needs a branch of its own before it.
    const auto selectedText = [](QWidget* field) {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->selectedText();
        if (auto* box = qobject_cast<QAbstractSpinBox*>(field))
            return box->findChild<QLineEdit*>()->selectedText();
        if (auto* view = qobject_cast<QAbstractItemView*>(field))
            return QString::number(view->selectionModel()->selectedIndexes().size());
        return qobject_cast<QPlainTextEdit*>(field)->textCursor().selectedText();
    };
    // `allSelected` is the field's whole initial text, or the cell count for a grid. The trials
    // box shows 1000 in the locale's own form, so its text is built with the locale too. The log
    // starts empty, so for it the telling check is that no dialog opened.
    const struct {
        const char* name;
        ChildWindow* window;
        QWidget* field;
        QString allSelected;
    } fields[] = {
        {"row names", editor, RowNameEdit(editor), "Fila"},
        {"size box", editor, SizeSpin(editor), "3"},
        {"trials box", power, power->TrialsSpin(), QLocale().toString(1000)},
        {"power log", power, power->Log(), ""},
        {"analysis grid", analysis, ObservationsGrid(analysis), "9"},
        {"report", analysis, Report(analysis), "REPORTE SIN GENERAR"},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        Activate(field.window);
        // The window is activated first and the field focused second, since activating a window
        // can move the focus.
        field.field->setFocus();
        QTest::keyClick(field.field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(dialogs.openDialogs.empty());
        EXPECT_EQ(selectedText(field.field), field.allSelected);
    }

    // Where no text can be selected, Ctrl+A opens a file.
    const struct {
        const char* name;
        ChildWindow* window;
        QWidget* widget;
    } elsewhere[] = {{"run button", power, power->RunButton()}, {"editor's grid heading", editor, editor}};
    for (const auto& place : elsewhere) {
        SCOPED_TRACE(place.name);
        Activate(place.window);
        place.widget->setFocus();
        // Cleared for each place, so the count of one below belongs to this key press alone.
        dialogs.openDialogs.clear();
        // The dialog is cancelled, so no further window opens between the two places.
        dialogs.openAnswers.push_back(kCancel);
        QTest::keyClick(place.widget, Qt::Key_A, Qt::ControlModifier);
        // Stops the test when no dialog was recorded, because the next line reads the first one.
        ASSERT_EQ(dialogs.openDialogs.size(), 1u);
        EXPECT_EQ(dialogs.openDialogs[0].title, "Abrir");
    }
}

// Every text a chart shows, as Qt Charts lays it out (titles and tick labels).
QStringList ChartTexts(const Chart* chart)
{
    QStringList texts;
    for (const QGraphicsItem* item : chart->scene()->items())
        if (item->isVisible())
            if (const auto* text = qgraphicsitem_cast<const QGraphicsTextItem*>(item))
                texts << text->toPlainText();
    return texts;
}

// Whether the grid shows all its columns, with no horizontal scroll bar.
::testing::AssertionResult ShowsEveryColumn(const DataGrid* grid)
{
    const int needed = grid->horizontalHeader()->length();
    if (!grid->horizontalScrollBar()->isVisible() && grid->viewport()->width() >= needed)
        return ::testing::AssertionSuccess();
    // Climbs to the child window that holds the grid, only to name it in the failure message; a
    // grid outside any child window is reported as "?".
    const QWidget* window = grid;
    while (window && !qobject_cast<const ChildWindow*>(window))
        window = window->parentWidget();
    return ::testing::AssertionFailure() << (window ? window->metaObject()->className() : "?") << " grid "
                                         << grid->accessibleName().toStdString() << ": " << grid->viewport()->width()
                                         << " of " << needed << " pixels, scroll bar "
                                         << grid->horizontalScrollBar()->isVisible();
}

// Five to nine windows of every kind on a 1280 x 1024 screen: "Mosaico"
// puts each inside the area, the charts keep their labels whole, and the
// 3 x 3 data grids of the editors and analysis windows show whole beside
// their layouts.
TEST_F(MainWindowTest, TilingFitsFiveToNineWindowsAndTheChartsStayLegible)
{
    mainWindow->resize(1280, 1024);
    Settle();
    // The last two rows break the even steps of 1 to 9: the first row rises by 1 and 1, the second
    // by 1 and 2. The values are therefore not just a row effect plus a column effect, and the
    // analysis has some variation left over to work on.
    const QString square = WriteFile("tres.asc", TableText({{"1", "2", "3"}, {"4", "5", "7"}, {"7", "9", "8"}}, 3));
    // One opener for each kind of window. Each adds exactly one window and captures by reference,
    // so the list must not outlive this test.
    const std::function<void()> open[] = {
        [&] { mainWindow->NewPowerStudy(); },
        [&] {
            dialogs.openAnswers.push_back(square);
            mainWindow->OpenAnalysis();
            // The newest analysis window is the last of its kind; the earlier ones have already
            // been analysed in previous rounds.
            AnalysisWindow* analysis = WindowsOf<AnalysisWindow>().constLast();
            ApproachGroup(analysis)->Button(2)->click();
            Analyse(analysis);
            Find<QToolButton>(analysis, "exactButton")->click();
        },
        [&] { mainWindow->NewEditor(); },
    };
    // Opens the kinds in turn until there are nine windows, three of each; at five there are two
    // power studies, two analyses and one editor. The condition counts windows and not rounds, so
    // an opener that added nothing would keep the loop going.
    for (int k = 0; mainWindow->DocumentArea()->subWindowList().size() < 9; ++k) {
        open[k % 3]();
        const int count = static_cast<int>(mainWindow->DocumentArea()->subWindowList().size());
        if (count < 5)
            continue;
        SCOPED_TRACE(std::to_string(count) + " windows");
        // Tiled again at each count, since the newest window is outside the last arrangement and
        // may have opened maximised.
        Named<QAction>("tileAction")->trigger();
        Settle();
        const QRect area = mainWindow->DocumentArea()->viewport()->rect();
        // A vertical scroll bar takes its width from the viewport, so equal widths mean that the
        // tiles did not run past the bottom of the area.
        EXPECT_EQ(area.width(), mainWindow->DocumentArea()->width()) << "a scroll bar";
        for (const QMdiSubWindow* window : mainWindow->DocumentArea()->subWindowList())
            EXPECT_TRUE(area.contains(window->geometry())) << window->widget()->metaObject()->className() << " at "
                                                           << window->x() << ", " << window->y() << ", "
                                                           << window->width() << " x " << window->height();
        // A label that does not fit is cut with three dots or with the single ellipsis character,
        // so both forms are looked for.
        for (const Chart* chart : mainWindow->findChildren<Chart*>())
            for (const QString& text : ChartTexts(chart))
                EXPECT_FALSE(text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026)))
                    << chart->objectName().toStdString() << " " << chart->width() << " x " << chart->height()
                    << ": " << text.toStdString();
        for (const EditorWindow* editor : WindowsOf<EditorWindow>())
            EXPECT_TRUE(ShowsEveryColumn(ObservationsGrid(editor)));
        for (const AnalysisWindow* analysis : WindowsOf<AnalysisWindow>())
            EXPECT_TRUE(ShowsEveryColumn(ObservationsGrid(analysis)));
    }
}

// At their first size, and the analysis window at half the width of the
// screen, the 3 x 3 data grids show whole.
TEST_F(MainWindowTest, DataGridsShowWholeAtTheWindowsFirstSizeAndTheAnalysisAtHalfWidth)
{
    mainWindow->resize(1280, 1024);
    mainWindow->NewEditor();
    dialogs.openAnswers.push_back(WriteFile("tres.asc", TableText({{"1", "2", "3"}, {"4", "5", "7"}, {"7", "9", "8"}}, 3)));
    mainWindow->OpenAnalysis();
    EditorWindow* editor = WindowsOf<EditorWindow>().constFirst();
    AnalysisWindow* analysis = WindowsOf<AnalysisWindow>().constFirst();
    // The analysis window opens maximised, where the grid has far more room. Back to normal, it
    // takes the first size that this test is about.
    analysis->parentWidget()->showNormal();
    Settle();
    EXPECT_TRUE(ShowsEveryColumn(ObservationsGrid(editor)));
    EXPECT_TRUE(ShowsEveryColumn(ObservationsGrid(analysis)));
    // 640 is half of the 1280 set above. The size goes to the frame, so the window's content gets
    // a little less than that.
    analysis->parentWidget()->resize(640, 480);
    Settle();
    EXPECT_TRUE(ShowsEveryColumn(ObservationsGrid(analysis)));
    EXPECT_TRUE(ShowsEveryColumn(LayoutGrid(analysis)));
}

// What a screen reader finds: the status line's text, the power legend as a
// named group (not a frame like a window), and a name on every tool button.
TEST_F(MainWindowTest, ScreenReadersFindTheStatusTextTheLegendAndNamedToolButtons)
{
    const auto accessible = [](QObject* object) { return QAccessible::queryAccessibleInterface(object); };
    QAccessibleInterface* statusLine = accessible(mainWindow->statusBar());
    ASSERT_NE(statusLine, nullptr);
    EXPECT_EQ(statusLine->text(QAccessible::Name), "Estado");
    mainWindow->SetStatusText(QStringLiteral("Análisis completo."));
    QStringList statusTexts;
    // The message is exposed as a child of the status line, not as its name, which stays "Estado".
    // All the children are searched, so the place of the message among them does not matter.
    for (int k = 0; k < statusLine->childCount(); ++k)
        statusTexts << statusLine->child(k)->text(QAccessible::Name);
    EXPECT_TRUE(statusTexts.contains("Análisis completo.")) << statusTexts.join('|').toStdString();

    mainWindow->NewPowerStudy();
    QAccessibleInterface* legend = accessible(WindowsOf<PowerWindow>().constFirst()->Legend());
    EXPECT_EQ(legend->role(), QAccessible::Grouping);
    EXPECT_EQ(legend->text(QAccessible::Name), "Leyenda");

    dialogs.openAnswers.push_back(WriteFile("tres.asc", TableText({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}}, 3)));
    mainWindow->OpenAnalysis();
    Settle();
    // The main tool bar and the one inside an analysis window are built separately, so both are
    // checked.
    const QList<QToolBar*> toolBars = {Named<QToolBar>("mainToolBar"), WindowsOf<AnalysisWindow>().constFirst()->findChild<QToolBar*>()};
    for (QToolBar* toolBar : toolBars) {
        QAccessibleInterface* bar = accessible(toolBar);
        EXPECT_FALSE(bar->text(QAccessible::Name).isEmpty());
        for (int k = 0; k < bar->childCount(); ++k) {
            QAccessibleInterface* item = bar->child(k);
            const QAccessible::Role role = item->role();
            // A tool bar also has children that are not pressed, such as separators; only the
            // roles of a button must have a name.
            if (role == QAccessible::PushButton || role == QAccessible::CheckBox || role == QAccessible::ButtonMenu ||
                role == QAccessible::ButtonDropDown) {
                EXPECT_FALSE(item->text(QAccessible::Name).isEmpty())
                    << toolBar->accessibleName().toStdString() << ": " << item->object()->metaObject()->className();
            }
        }
    }
}

// Every drop-down list is announced by what it chooses, its chosen item as
// its value: the analysis window's "Filas" and "Columnas" were both read as
// "propias de cada cuadrado" (Qt names a list by its item on Linux).
TEST_F(MainWindowTest, ScreenReadersHearEachDropDownListByItsNameAndItsChoiceAsItsValue)
{
    dialogs.openAnswers.push_back(WriteFile("tres.asc", TableText({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}}, 3)));
    mainWindow->OpenAnalysis();
    mainWindow->NewPlanning();
    mainWindow->NewEditor();
    Settle();
    // Both kinds of window use the same object names for their lists, so each list is looked up
    // inside its own window and not in the main window.
    const struct {
        ChildWindow* window;
        const char* list;
        const char* name;
    } named[] = {{WindowsOf<AnalysisWindow>().constFirst(), "rowsChoice", "Filas"},
                 {WindowsOf<AnalysisWindow>().constFirst(), "columnsChoice", "Columnas"},
                 {WindowsOf<PlanningWindow>().constFirst(), "rowsChoice", "Filas"},
                 {WindowsOf<PlanningWindow>().constFirst(), "columnsChoice", "Columnas"}};
    for (const auto& expected : named) {
        SCOPED_TRACE(expected.list);
        auto* list = Find<QComboBox>(expected.window, expected.list);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
        EXPECT_EQ(accessible->text(QAccessible::Name), expected.name);
        // Moving to another item shows which text follows the choice: the value must change with
        // it and the name must not.
        list->setCurrentIndex(1);
        EXPECT_EQ(accessible->text(QAccessible::Value), list->itemText(1));
        EXPECT_EQ(accessible->text(QAccessible::Name), expected.name) << "the name follows the choice";
        // The loop below compares each name with the item chosen at that moment, so the lists are
        // left on their first item.
        list->setCurrentIndex(0);
    }
    // And no list of any window is named by its item.
    for (ChildWindow* window : mainWindow->Children()) {
        for (QComboBox* list : window->findChildren<QComboBox*>()) {
            // The text of an editable list may be typed in and need not be an item, and an empty
            // list has no item it could be named by.
            if (list->isEditable() || list->count() == 0)
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
            // The name must differ from the chosen item and must not be empty: an empty name would
            // pass this check alone, so the next one is needed too.
            EXPECT_NE(accessible->text(QAccessible::Name), list->currentText())
                << window->metaObject()->className() << ": " << list->objectName().toStdString();
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
        }
    }
}

// However many windows are open, a new one shows whole in the area.
TEST_F(MainWindowTest, NewWindowsShowWholeInTheArea)
{
    // Twelve windows in an area this small cannot all have a free place, so overlapping is allowed
    // here and only the area's edges count. After each pair all the windows are checked, as a new
    // one could also push an older one out.
    mainWindow->resize(900, 650);
    Settle();
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        mainWindow->NewPowerStudy();
        mainWindow->NewEditor();
        Settle();
        const QRect area = mainWindow->DocumentArea()->viewport()->rect();
        for (const QMdiSubWindow* window : mainWindow->DocumentArea()->subWindowList())
            EXPECT_TRUE(area.contains(window->geometry()))
                << window->x() << ", " << window->y() << ", " << window->width() << " x " << window->height();
    }
}

// A window named by a long path is listed by its start and its file name.
// Under a maximised window (the analysis window opens so) the area shows
// new windows maximised too: each then covers the whole area, as its state
// says, and not the part the free-place rule would give a normal window.
TEST_F(MainWindowTest, ANewWindowBesideAMaximisedOneIsWhollyMaximised)
{
    // Both sizes use the same main window, so each round has to end with no windows and no
    // recorded messages.
    for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        mainWindow->resize(size);
        Settle();
        dialogs.openAnswers.push_back(WriteFile("tres.asc", TableText({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}}, 3)));
        mainWindow->OpenAnalysis();
        Settle();
        // The rest of the test means something only under a maximised window, so it stops if the
        // analysis did not open as one.
        ASSERT_TRUE(mainWindow->DocumentArea()->activeSubWindow()->isMaximized());
        mainWindow->NewPowerStudy();
        mainWindow->NewPlanning();
        mainWindow->NewEditor();
        Settle();
        const QRect area = mainWindow->DocumentArea()->viewport()->rect();
        for (const QMdiSubWindow* window : mainWindow->DocumentArea()->subWindowList()) {
            SCOPED_TRACE(window->widget()->metaObject()->className());
            // Windows in their normal state are passed over. The loop cannot pass by skipping all
            // of them, because the active window is required to be maximised after it.
            if (!window->isMaximized())
                continue;
            EXPECT_EQ(window->geometry(), area);
        }
        EXPECT_TRUE(mainWindow->DocumentArea()->activeSubWindow()->isMaximized());
        // Of the four windows only the editor asks before closing, so one answer is enough.
        dialogs.messageAnswers.push_back(QMessageBox::No); // the new editor's table is not kept
        mainWindow->DocumentArea()->closeAllSubWindows();
        Settle();
        ASSERT_TRUE(mainWindow->Children().isEmpty());
        dialogs.messages.clear();
    }
}

// The title is 543 characters long: 9 for "Editor - ", 14 for the start of the path, 20 folders of
// 25 and 20 for the file name. The entry must keep both ends, since the file name is what tells
// such windows apart.
TEST_F(MainWindowTest, WindowMenuCutsLongTitlesInTheMiddle)
{
    mainWindow->NewEditor();
    const QString path = QStringLiteral("/home/usuario/") + QStringLiteral("carpeta con nombre largo/").repeated(20) +
                         QStringLiteral("datos del ensayo.asc");
    WindowsOf<EditorWindow>().constFirst()->setWindowTitle(QStringLiteral("Editor - ") + path);
    emit mainWindow->WindowMenu()->aboutToShow();
    // The window entries come last in the menu, and there is only one.
    const QString entry = mainWindow->WindowMenu()->actions().constLast()->text();
    EXPECT_TRUE(entry.startsWith(QStringLiteral("&1 Editor - /home/"))) << entry.toStdString();
    EXPECT_TRUE(entry.endsWith(QStringLiteral("datos del ensayo.asc"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QChar(0x2026)));
    // The width is measured in the menu's own font and in pixels, not characters. It includes the
    // number in front, so the limit holds for the whole entry.
    EXPECT_LE(mainWindow->WindowMenu()->fontMetrics().horizontalAdvance(entry), 520);
}

// Closing the box with its button only hides it: the second trigger must bring back the same
// object, not build another.
TEST_F(MainWindowTest, AboutBoxIsOneWindowShownAndHidden)
{
    Named<QAction>("aboutAction")->trigger();
    AboutBox* about = mainWindow->AboutDialog();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->windowTitle(), "Acerca de");
    EXPECT_TRUE(about->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(about->size(), QSize(558, 208));
    bool namesProject = false;
    bool hasPicture = false;
    // These labels are not looked up by name, so the results are gathered over all of them. A
    // label without a picture gives an empty pixmap, whose size cannot match.
    for (const QLabel* label : about->findChildren<QLabel*>()) {
        namesProject |= label->text() == "latinsquare";
        hasPicture |= label->pixmap().size() == QSize(217, 161);
    }
    EXPECT_TRUE(namesProject);
    EXPECT_TRUE(hasPicture);
    // The licence stands on a line of its own, below the whole summary.
    const auto* licence = about->findChild<QLabel*>(QStringLiteral("licence"));
    const auto* summary = about->findChild<QLabel*>(QStringLiteral("summary"));
    ASSERT_NE(licence, nullptr);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(licence->text(), "Software libre: GNU GPL, versión 3 o posterior.");
    // The summary wraps, so its needed height depends on its width; if it needed more than it has,
    // the last line would be cut.
    EXPECT_LE(summary->heightForWidth(summary->width()), summary->height());
    // `bottom()` is the last pixel row inside the rectangle: with a top of 20 and a height of 60
    // it is 79, and a licence starting right below, at 80, passes.
    EXPECT_GE(licence->y(), summary->geometry().bottom());
    EXPECT_LE(licence->fontMetrics().horizontalAdvance(licence->text()), licence->width());

    Find<QPushButton>(about, "okButton")->click();
    EXPECT_FALSE(about->isVisible());
    Named<QAction>("aboutAction")->trigger();
    EXPECT_EQ(mainWindow->AboutDialog(), about);
    EXPECT_TRUE(about->isVisible());
}

// Covers the two ways of getting no window from the open action: a cancelled dialog stays silent,
// while a refused file gives exactly one message.
TEST_F(MainWindowTest, OpenEditorCancelledOrRefusedLeavesNoWindow)
{
    const QString badFile = WriteFile("lf.asc", "comentario\n3\t;c\n3\t;r\nTRUE TRUE TRUE\t;f\n");
    // The answers are used in order, the cancel by the first trigger and the file by the second.
    dialogs.openAnswers = {kCancel, badFile};
    Named<QAction>("openAction")->trigger();
    EXPECT_TRUE(mainWindow->Children().isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());

    Named<QAction>("openAction")->trigger();
    EXPECT_TRUE(mainWindow->Children().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Abrir Archivo");
    EXPECT_EQ(dialogs.messages[0].text, "Hay un error en el archivo, o no es un archivo ASCII.");
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);

    // A new editor asks for no file.
    Named<QAction>("newEditorAction")->trigger();
    EXPECT_EQ(WindowsOf<EditorWindow>().size(), 1);
    // The count still stands at the two dialogs of the triggers above, which shows that the new
    // editor asked for nothing.
    EXPECT_EQ(dialogs.openDialogs.size(), 2u);
    // The filter alternates a label and its patterns, separated by "|". The entry that takes all
    // the kinds comes first.
    EXPECT_EQ(dialogs.openDialogs[0].filter, "Todos los archivos admitidos|*.asc;*.csv;*.xlsx;*.ods|ASCII|*.asc|"
                                             "CSV largo (fila, columna, tratamiento, respuesta)|*.csv|"
                                             "Libro de cálculo (Excel, LibreOffice)|*.xlsx;*.ods");
}

// The path is only put together and no file is written there, so the open itself fails. The
// message has to name the full path and the system's reason, unlike the fixed text for a file that
// opens but cannot be read.
TEST_F(MainWindowTest, OpenEditorOnAMissingFileShowsTheReasonAndLeavesNoWindow)
{
    const QString missing = Path("no-such.asc");
    dialogs.openAnswers = {missing};
    Named<QAction>("openAction")->trigger();
    EXPECT_TRUE(mainWindow->Children().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("No se puede abrir el archivo «%1»: No existe el archivo o el directorio").arg(missing));
}

TEST_F(MainWindowTest, ClosingTheMainWindowAsksEachUnsavedEditorFirst)
{
    mainWindow->NewEditor();
    mainWindow->NewEditor();
    // Only one of the two editors is changed, yet both are asked about, because a new table counts
    // as unsaved.
    ObservationsGrid(WindowsOf<EditorWindow>().at(0))->SetValue(1, 1, 2.5);
    QSignalSpy closed(mainWindow.get(), &MainWindow::Closed);

    const QString target = Path("kept.asc");
    // One answer for each editor. Only the Yes leads on to a file name, so a single save answer is
    // queued.
    dialogs.messageAnswers = {QMessageBox::Yes, QMessageBox::No};
    dialogs.saveAnswers = {target};
    Named<QAction>("quitAction")->trigger();
    Settle();

    // The main window reports its closing once for the whole sequence, not once for each editor.
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "¿Desea guardar los cambios de «Sin título»?");
    EXPECT_EQ(dialogs.messages[0].caption, "Editor");
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Question);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(mainWindow->Children().isEmpty());
    dialogs.ExpectAllAnswered();
}

// A Yes is not enough to let the editor go: the save has to succeed. When it fails the whole
// closing is given up, so the table is still there to be saved elsewhere.
TEST_F(MainWindowTest, AFailedSaveOnClosingKeepsTheProgramOpen)
{
    mainWindow->NewEditor();
    QSignalSpy closed(mainWindow.get(), &MainWindow::Closed);
    dialogs.messageAnswers = {QMessageBox::Yes};
    // The folder is never created, so the file in it cannot be created either.
    dialogs.saveAnswers = {Path("missing-folder/x.asc")};
    Named<QAction>("quitAction")->trigger();
    Settle();

    EXPECT_EQ(closed.count(), 0);
    ASSERT_EQ(WindowsOf<EditorWindow>().size(), 1);
    EXPECT_EQ(WindowsOf<EditorWindow>().at(0)->Saved(), 0);
    // The first message is the question whether to save, the second the reason why the save
    // failed.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].text.startsWith("No se puede crear el archivo «"));
    EXPECT_TRUE(dialogs.messages[1].text.endsWith("»: No existe el archivo o el directorio"));
}

} // namespace
} // namespace ls::app::testing

namespace ls::app::testing {
namespace {

using StartWithFilesTest = AppTest;

// `latinsquare FILE...`: each file in its own editor, a bad one shows what
// "&Abrir Archivo..." shows and the others open all the same.
TEST_F(StartWithFilesTest, EachFileGivenOpensInItsOwnEditorWithTheMessagesOfAbrirArchivo)
{
    // The macro has to be a string literal, because it is joined to the rest of the path at
    // compile time.
    const QString worked = QStringLiteral(LATINSQUARE_TEST_DATA "/table/worked-example.asc");
    const QString refused = WriteFile("lf.asc", "comentario\n3\t;c\n3\t;r\nTRUE TRUE TRUE\t;f\n");
    const QString missing = Path("no-such.asc");
    const QString four = WriteFile("cuatro.asc", TableText({{"1", "2", "3", "4"}, {"5", "6", "7", "8"},
                                                           {"9", "10", "11", "12"}, {"13", "14", "15", "16"}},
                                                          4));
    const QString plan = WriteFile("plan.csv", "fila,columna,tratamiento,respuesta\n1,1,2,1.5\n1,2,1,2\n1,3,3,3\n"
                                               "2,1,1,4\n2,2,3,5\n2,3,2,6\n3,1,3,7\n3,2,2,8\n3,3,1,9\n");
    // Two lines cannot fill a square of any size, and treatment 1 stands twice in the first row.
    const QString badPlan = WriteFile("roto.csv", "fila,columna,tratamiento,respuesta\n1,1,1,1\n1,2,1,2\n");
    mainWindow->NewEditor(); // the empty editor every start opens
    // Good and bad files are mixed on purpose of order: two failures come before a good file, so
    // stopping at the first one would show in the count of editors.
    mainWindow->OpenFiles({worked, refused, missing, QDir::current().relativeFilePath(four), plan, badPlan});
    Settle();

    const QList<EditorWindow*> editors = WindowsOf<EditorWindow>();
    // The empty editor plus the three files that could be read; the three others leave a message
    // each and no window.
    ASSERT_EQ(editors.size(), 4);
    EXPECT_EQ(editors[0]->FileName(), QString());
    EXPECT_EQ(ShownTitle(editors[1]), QStringLiteral("Editor - ") + QFileInfo(worked).absoluteFilePath());
    EXPECT_EQ(ObservationsGrid(editors[1])->Value(1, 1), 12.5);
    EXPECT_EQ(ObservationsGrid(editors[1])->Value(3, 3), 13.5);
    // A relative name is kept as the full path, so a later save finds it.
    EXPECT_EQ(editors[2]->FileName(), four);
    EXPECT_EQ(SizeSpin(editors[2])->value(), 4);
    EXPECT_EQ(ObservationsGrid(editors[2])->Value(4, 4), 16.0);
    // A table just read from its file counts as saved, unlike that of a new editor.
    EXPECT_EQ(editors[2]->Saved(), 1);

    // A long CSV brings its data and its layout.
    EXPECT_EQ(editors[3]->FileName(), plan);
    ASSERT_TRUE(editors[3]->Layout().has_value());
    EXPECT_EQ(editors[3]->Layout()->Rows(), (std::vector<std::vector<int>>{{2, 1, 3}, {1, 3, 2}, {3, 2, 1}}));
    EXPECT_EQ(ObservationsGrid(editors[3])->Value(1, 1), 1.5);

    // The messages come in the order of the arguments: the unreadable table, the missing file,
    // then the incomplete CSV.
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0].caption, "Abrir Archivo");
    EXPECT_EQ(dialogs.messages[0].text, "Hay un error en el archivo, o no es un archivo ASCII.");
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral("No se puede abrir el archivo «%1»: No existe el archivo o el directorio").arg(missing));
    EXPECT_EQ(dialogs.messages[2].caption, "Abrir Archivo");
    EXPECT_TRUE(dialogs.messages[2].text.startsWith(QStringLiteral("El archivo «%1» no se puede leer como CSV largo").arg(badPlan)))
        << dialogs.messages[2].text.toStdString();
    EXPECT_TRUE(dialogs.openDialogs.empty()) << "no file is asked for";
}

// "Mosaico" in a main window of 800 x 600 put nine windows into an area of
// 1200 x 912; each window now scrolls inside its tile instead.
TEST_F(MainWindowTest, TilingNineWindowsIntoASmallMainWindowStaysInTheVisibleArea)
{
    mainWindow->resize(800, 600);
    Settle();
    const QString square = WriteFile("tres.asc", TableText({{"1", "2", "3"}, {"4", "5", "7"}, {"7", "9", "8"}}, 3));
    for (int k = 0; k < 3; ++k) {
        mainWindow->NewPowerStudy();
        dialogs.openAnswers.push_back(square);
        mainWindow->OpenAnalysis();
        mainWindow->NewEditor();
    }
    ASSERT_EQ(mainWindow->DocumentArea()->subWindowList().size(), 9);
    Named<QAction>("tileAction")->trigger();
    Settle();
    const QRect area = mainWindow->DocumentArea()->viewport()->rect();
    // Width and height are both compared, so neither scroll bar may have taken room from the
    // viewport.
    EXPECT_EQ(area.size(), mainWindow->DocumentArea()->size()) << "no scroll bar";
    // Adds up the windows' areas. Tiles without overlap cannot cover more than the area has: in
    // 780 x 540, nine tiles of 260 x 180 come to exactly 421200 pixels. Windows that kept a larger
    // size and were piled up would exceed it, even with each one inside the area.
    int covered = 0;
    for (const QMdiSubWindow* window : mainWindow->DocumentArea()->subWindowList()) {
        EXPECT_TRUE(area.contains(window->geometry()))
            << window->widget()->metaObject()->className() << " at " << window->x() << ", " << window->y() << ", "
            << window->width() << " x " << window->height();
        covered += window->width() * window->height();
    }
    EXPECT_LE(covered, area.width() * area.height()) << "tiles, not piled";
}

// Two power studies, two analyses of one file and two editors: the
// "Ventana" menu lists different titles, each window's file named.
TEST_F(MainWindowTest, TheWindowMenuTellsEveryWindowApart)
{
    const QString square = WriteFile("tres.asc", TableText({{"1", "2", "3"}, {"4", "5", "7"}, {"7", "9", "8"}}, 3));
    for (int k = 0; k < 2; ++k) {
        mainWindow->NewPowerStudy();
        dialogs.openAnswers.push_back(square);
        mainWindow->OpenAnalysis();
        mainWindow->NewEditor();
    }
    EditorWindow* editor = WindowsOf<EditorWindow>().constLast();
    dialogs.saveAnswers = {Path("guardado.asc")};
    // Saves the last editor under the queued name and opens an analysis of it, the seventh window.
    SaveAndAnalyseAction(editor)->trigger();
    Settle();
    emit mainWindow->WindowMenu()->aboutToShow();
    // The first three entries are the two arrangements and the separator, so the list starts at
    // the first window.
    QStringList titles = AllActionTexts(mainWindow->WindowMenu()->actions()).mid(3);
    // Drops the number in front, which would make the entries differ even with equal titles. Only
    // the text up to the first space goes: "&2 Editor (2)" becomes "Editor (2)".
    for (QString& title : titles)
        title = title.section(QLatin1Char(' '), 1);
    ASSERT_EQ(titles.size(), 7); // the editor that analysed stays open
    // A set keeps equal titles once, so it reaches seven only if no two are the same.
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), 7) << titles.join(" | ").toStdString();
    // Both analyses of the one file still name it, so something else in their titles has to tell
    // them apart.
    EXPECT_EQ(titles.filter("tres.asc").size(), 2);
    EXPECT_EQ(titles.filter(QRegularExpression("^Análisis - .*guardado\\.asc$")).size(), 1);
    // A power study has no file to be named by, so the second one is told apart by its counter.
    EXPECT_TRUE(titles.contains("Potencia (2)"));
}

} // namespace
} // namespace ls::app::testing
