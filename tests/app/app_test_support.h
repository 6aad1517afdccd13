#pragma once

#include "app/analysis_window.h"
#include "app/child_window.h"
#include "app/data_grid.h"
#include "app/dialogs.h"
#include "app/editor_window.h"
#include "app/main_window.h"
#include "app/radio_group.h"
#include "saved_report.h"
#include "core/exact/exact_cache.h"
#include "core/files/text_file.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QAction>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

// Readable QStrings in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ls::app::testing {

inline const QString kCancel;

// The part of `window` of that object name, as a user finds it by what it
// is, not by an accessor of the window's class.
template <class Part> Part* Find(const QObject* window, const char* name)
{
    Part* part = window->findChild<Part*>(QString::fromLatin1(name));
    EXPECT_NE(part, nullptr) << "no " << name;
    return part;
}

// The parts of a window the tests work with, found by their object names
// as a user finds them by what they are: the windows keep no accessors for
// tests. Each fails the test when the part is missing.
template <class Window> DataGrid* ObservationsGrid(const Window* window) { return Find<DataGrid>(window, "observationsGrid"); }
template <class Window> DataGrid* LayoutGrid(const Window* window) { return Find<DataGrid>(window, "layoutGrid"); }
// The choice of the square shown when a file holds several.
template <class Window> QComboBox* SquareChoice(const Window* window) { return Find<QComboBox>(window, "squareChoice"); }
// The editor's size box ("Num. Tratamientos"; the power window's size box
// too), its name boxes, its commands and the text under its layout.
template <class Window> QSpinBox* SizeSpin(const Window* window) { return Find<QSpinBox>(window, "sizeSpin"); }
inline QLineEdit* RowNameEdit(const EditorWindow* editor) { return Find<QLineEdit>(editor, "rowNameEdit"); }
inline QLineEdit* ColumnNameEdit(const EditorWindow* editor) { return Find<QLineEdit>(editor, "columnNameEdit"); }
inline QAction* LoadAction(const EditorWindow* editor) { return Find<QAction>(editor, "loadAction"); }
inline QAction* SaveAction(const EditorWindow* editor) { return Find<QAction>(editor, "saveAction"); }
inline QAction* SaveAsAction(const EditorWindow* editor) { return Find<QAction>(editor, "saveAsAction"); }
inline QAction* SaveAndAnalyseAction(const EditorWindow* editor) { return Find<QAction>(editor, "saveAndAnalyseAction"); }
inline QAction* SaveCsvAction(const EditorWindow* editor) { return Find<QAction>(editor, "saveCsvAction"); }
inline QAction* RandomDesignAction(const EditorWindow* editor) { return Find<QAction>(editor, "randomDesignAction"); }
inline QAction* WilliamsDesignAction(const EditorWindow* editor) { return Find<QAction>(editor, "williamsDesignAction"); }
inline QAction* EditDesignAction(const EditorWindow* editor) { return Find<QAction>(editor, "editDesignAction"); }
inline QAction* UndoAction(const EditorWindow* editor) { return Find<QAction>(editor, "undoAction"); }
inline QAction* RedoAction(const EditorWindow* editor) { return Find<QAction>(editor, "redoAction"); }
inline QToolButton* RandomDesignButton(const EditorWindow* editor) { return Find<QToolButton>(editor, "randomDesignButton"); }
inline QToolButton* EditDesignButton(const EditorWindow* editor) { return Find<QToolButton>(editor, "editDesignButton"); }
inline QLabel* DesignStatus(const EditorWindow* editor) { return Find<QLabel>(editor, "designStatus"); }

// The analysis window's approach ("Enfoque") and test ("Prueba").
inline RadioGroup* ApproachGroup(const AnalysisWindow* window) { return Find<RadioGroup>(window, "approachGroup"); }
inline RadioGroup* TestGroup(const AnalysisWindow* window) { return Find<RadioGroup>(window, "testGroup"); }
inline QCheckBox* PValueBox(const AnalysisWindow* window) { return Find<QCheckBox>(window, "pValueBox"); }
inline QCheckBox* SummaryBox(const AnalysisWindow* window) { return Find<QCheckBox>(window, "summaryBox"); }
// The report pane.
inline QPlainTextEdit* Report(const AnalysisWindow* window) { return Find<QPlainTextEdit>(window, "report"); }
// The group of the field's squares ("Cuadrados"), shown for several squares.
inline QGroupBox* SquareOptions(const AnalysisWindow* window) { return Find<QGroupBox>(window, "squareOptions"); }

// Answers the program's dialogs from scripts and records every message box.
// A dialog that the script did not foresee fails the test and is cancelled.
class ScriptedDialogs : public Dialogs {
public:
    struct Message {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
    };

    // Every test starts without a chart size remembered from another.
    ScriptedDialogs() { QSettings(kSettingsName, kSettingsName).remove(QStringLiteral("graficos")); }

    // A null QString (kCancel) cancels the dialog.
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<QMessageBox::StandardButton> messageAnswers;
    // File types chosen in the save dialogs that report one (indices into
    // the filter); without an answer, the type the name's extension matches.
    std::deque<int> saveFilterAnswers;
    // Sizes typed into the chart save dialogs; without one, the size offered.
    std::deque<ImageSize> imageSizeAnswers;
    // Answers of the Williams design dialog; std::nullopt cancels it.
    std::deque<std::optional<WilliamsChoice>> williamsAnswers;
    // The items chosen in lists (a workbook's sheets); -1 cancels.
    std::deque<int> itemAnswers;
    struct Choice {
        QString caption;
        QString label;
        QStringList items;
    };
    std::vector<Choice> choices;
    std::vector<FileDialogOptions> openDialogs;
    std::vector<FileDialogOptions> saveDialogs;
    std::vector<Message> messages;
    std::vector<WilliamsChoice> williamsOffers;

    std::optional<QString> OpenFileName(QWidget*, const FileDialogOptions& options) override
    {
        openDialogs.push_back(options);
        return Next(openAnswers, "open dialog");
    }
    std::optional<QString> SaveFileName(QWidget*, const FileDialogOptions& options) override
    {
        saveDialogs.push_back(options);
        return Next(saveAnswers, "save dialog");
    }
    std::optional<SaveChoice> SaveFile(QWidget* parent, const FileDialogOptions& options) override
    {
        std::optional<SaveChoice> choice = Dialogs::SaveFile(parent, options);
        // A cancelled dialog uses up its type and size answers too.
        if (!saveFilterAnswers.empty()) {
            if (choice)
                choice->filterIndex = saveFilterAnswers.front();
            saveFilterAnswers.pop_front();
        }
        if (options.imageSize && !imageSizeAnswers.empty()) {
            if (choice)
                choice->imageSize = imageSizeAnswers.front();
            imageSizeAnswers.pop_front();
        }
        return choice;
    }
    QMessageBox::StandardButton Message(QWidget*, QMessageBox::Icon icon, const QString& caption,
                                        const QString& text, QMessageBox::StandardButtons) override
    {
        messages.push_back({icon, caption, text});
        if (messageAnswers.empty())
            return QMessageBox::Ok;
        const QMessageBox::StandardButton answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }

    std::optional<WilliamsChoice> WilliamsDesign(QWidget*, const WilliamsChoice& offered) override
    {
        williamsOffers.push_back(offered);
        if (williamsAnswers.empty()) {
            ADD_FAILURE() << "unexpected Williams design dialog";
            return std::nullopt;
        }
        const std::optional<WilliamsChoice> answer = williamsAnswers.front();
        williamsAnswers.pop_front();
        return answer;
    }

    std::optional<int> ChooseItem(QWidget*, const QString& caption, const QString& label,
                                  const QStringList& items) override
    {
        choices.push_back({caption, label, items});
        if (itemAnswers.empty()) {
            ADD_FAILURE() << "unexpected choice among " << items.join(", ").toStdString();
            return std::nullopt;
        }
        const int answer = itemAnswers.front();
        itemAnswers.pop_front();
        if (answer < 0)
            return std::nullopt;
        return answer;
    }

    void ExpectAllAnswered() const
    {
        EXPECT_TRUE(openAnswers.empty()) << "open dialog answers left";
        EXPECT_TRUE(saveAnswers.empty()) << "save dialog answers left";
        EXPECT_TRUE(messageAnswers.empty()) << "message answers left";
        EXPECT_TRUE(saveFilterAnswers.empty()) << "file type answers left";
        EXPECT_TRUE(imageSizeAnswers.empty()) << "image size answers left";
        EXPECT_TRUE(williamsAnswers.empty()) << "Williams design answers left";
        EXPECT_TRUE(itemAnswers.empty()) << "choice answers left";
    }

private:
    static std::optional<QString> Next(std::deque<QString>& answers, const char* what)
    {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected " << what;
            return std::nullopt;
        }
        const QString answer = answers.front();
        answers.pop_front();
        if (answer.isNull())
            return std::nullopt;
        return answer;
    }
};

// A table file in the program's format holding `rows` (row by row) under
// `columns` column names, the numbers written as plain decimals.
inline std::string TableText(const std::vector<std::vector<std::string>>& rows, int columns)
{
    std::string text = "prueba\r\n" + std::to_string(columns) + "\t;nr. of columns\r\n" +
                       std::to_string(rows.size()) + "\t;nr. of rows\r\n" +
                       "TRUE TRUE TRUE\t;row attributes, column names, row names\r\n";
    for (int j = 1; j <= columns; ++j)
        text += "\t\"Col " + std::to_string(j) + "\"";
    text += "\r\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        text += "0\t\"Fila " + std::to_string(i + 1) + "\"";
        for (const std::string& value : rows[i])
            text += "\t" + value;
        text += "\r\n";
    }
    return text;
}

// Made-up but sound 4 x 4 tables in the scratch cache, so that no test
// waits for the whole enumeration.
inline const ExactTablesFour& SeededExactTables()
{
    static const ExactTablesFour tables = [] {
        ExactTablesFour t;
        t.c = {{0.0, 0.5, 1.0}, {kSequencesFour - 72, 48, 24}, kSequencesFour};
        t.m = {{0.0, 2.0}, {kSequencesFour - 240, 240}, kSequencesFour};
        return t;
    }();
    return tables;
}

inline void SeedExactCache()
{
    const std::string folder = UserCacheFolder();
    std::filesystem::create_directories(folder);
    WriteFileReplacing(ExactCachePath(folder), ExactCacheBytes(SeededExactTables()));
}

inline QApplication& TestApplication()
{
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        // Settings and the cache go to a scratch folder, never the user's.
        static QTemporaryDir scratch;
        ::setenv("XDG_CACHE_HOME", scratch.filePath(QStringLiteral("cache")).toLocal8Bit().constData(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.filePath(QStringLiteral("config")));
        auto* app = new QApplication(argc, argv);
        QApplication::setApplicationName(QStringLiteral("latinsquare"));
        SeedExactCache();
        return app;
    }();
    return *application;
}

// Runs `start` and waits, with the event loop running, until the analysis it
// starts in `window` has ended (its report shown, or stopped).
template <class Start> void WaitForAnalysis(AnalysisWindow* window, Start start)
{
    bool ended = false;
    const QMetaObject::Connection connection =
        QObject::connect(window, &AnalysisWindow::AnalysisEnded, [&ended] { ended = true; });
    start();
    const QDeadlineTimer deadline(std::chrono::minutes(5));
    while (!ended && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QObject::disconnect(connection);
    EXPECT_TRUE(ended) << "the analysis did not end";
}

// "Analizar", as the user clicks it, and the wait for its report.
inline void Analyse(AnalysisWindow* window)
{
    WaitForAnalysis(window, [window] { Find<QToolButton>(window, "analyseButton")->click(); });
}

// A main window with scripted dialogs and a temporary folder for files.
class AppTest : public ::testing::Test {
public:
    void SetUp() override
    {
        TestApplication();
        ASSERT_TRUE(folder.isValid());
        SetDialogs(&dialogs);
        mainWindow = std::make_unique<MainWindow>();
        mainWindow->show();
        mainWindow->activateWindow();
        Settle();
    }

    void TearDown() override
    {
        mainWindow.reset();
        Settle();
        SetDialogs(nullptr);
    }

    // Deferred deletions and queued events run, as the event loop would.
    static void Settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class Window> QList<Window*> WindowsOf() const
    {
        QList<Window*> found;
        for (ChildWindow* child : mainWindow->Children()) {
            if (auto* window = qobject_cast<Window*>(child))
                found << window;
        }
        return found;
    }
    // A new editor from the menu, sized n x n.
    EditorWindow* NewEditor(int n)
    {
        Named<QAction>("newEditorAction")->trigger();
        EditorWindow* editor = WindowsOf<EditorWindow>().constLast();
        SizeSpin(editor)->setValue(n);
        return editor;
    }
    void Activate(ChildWindow* child)
    {
        mainWindow->DocumentArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
        Settle();
    }

    // The main window's part of that object name: its menu commands, tool
    // bar and status line controls, as a user finds them.
    template <class Part> Part* Named(const char* name) const
    {
        Part* part = mainWindow->findChild<Part*>(QString::fromLatin1(name));
        EXPECT_NE(part, nullptr) << "no " << name;
        return part;
    }

    // Closes `child` as its close box does (its questions answered by the
    // script) and lets it go.
    void CloseWindow(ChildWindow* child)
    {
        qobject_cast<QMdiSubWindow*>(child->parentWidget())->close();
        Settle();
    }

    // Titles of the menu bar's menus, in order.
    QStringList MenuTitles() const
    {
        QStringList titles;
        for (QAction* action : mainWindow->menuBar()->actions())
            titles << action->text();
        return titles;
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    QString WriteFile(const QString& name, const std::string& bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return Path(name);
    }

    static std::string ReadFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll().toStdString();
    }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> mainWindow;
};

// Types `text` into the grid's current cell and presses Return, as a user
// does; the grid takes the entry in a queued call.
inline void EnterInCurrentCell(DataGrid* grid, const QString& text)
{
    const QModelIndex cell = grid->currentIndex();
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The same into cell (row, column), counted from 1.
inline void TypeIntoCell(DataGrid* grid, int row, int column, const QString& text)
{
    grid->setCurrentIndex(grid->model()->index(row - 1, column - 1));
    EnterInCurrentCell(grid, text);
}

} // namespace ls::app::testing
