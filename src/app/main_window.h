#pragma once

#include "app/residual_chart.h"
#include "core/planning/planning.h"
#include "core/square/layout.h"
#include "core/statistics/exact_distribution.h"
#include "core/text/language.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolBar;

namespace ls::app {

class AboutBox;
class AnalysisWindow;
class ChildWindow;
class EditorWindow;

// The title as the frame shows it: "[*]" is "*" while the window has
// unsaved changes, and nothing otherwise.
QString ShownTitle(const QWidget* window);

// The main frame: menus, tool bar, status line and the document area that
// holds every editor, analysis and graph window.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void SetAboutDialog(AboutBox* about);
    AboutBox* AboutDialog() const;

    // Puts `child` into the document area (the main window owns it from
    // then on), lets it write the status line and shows it. Returns its
    // frame in the area.
    QMdiSubWindow* AddChild(ChildWindow* child);
    QList<ChildWindow*> Children() const;
    QMdiArea* DocumentArea() const { return area_; }

    void SetStatusText(const QString& text);
    QString StatusText() const;

    // The files named when the program was started, each opened in an
    // editor of its own as "&Abrir Archivo..." opens the file chosen: a
    // refused or unreadable file shows its message, gets no window, and the
    // next file is opened all the same.
    void OpenFiles(const QStringList& paths);
    // The editor of the file at `path`, or nullptr when none holds it.
    EditorWindow* EditorOf(const QString& path) const;

    // The geometry and the tool bars as the user left them, kept between
    // sessions.
    void ReadSettings();
    void WriteSettings() const;
    // The program came to the front: the children are tiled, unless one of
    // them is maximised.
    void ApplicationStateChanged(Qt::ApplicationState state);

    // Menu and tool-bar commands.
    void OpenAnalysis();
    void NewPowerStudy();
    void NewPlanning();
    void NewEditor();
    void OpenFile();
    void ShowAbout();
    // "Idioma / Language": the windows switch to `language` at once, and the
    // next start speaks it too.
    void ChooseLanguage(Language language);

    // The planning stream's own command, for its window's tests.
    QAction* PlanningAction() const { return planningAction_; }
    QMenu* FileMenu() const { return fileMenu_; }
    QMenu* WindowMenu() const { return windowMenu_; }
    QToolBar* MainToolBar() const { return toolBar_; }
    QMenu* LanguageMenu() const { return languageMenu_; }

signals:
    // The main window has closed: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateDocumentArea();
    void CreateMenus();
    void CreateFileMenu();
    void CreateWindowMenu();
    void CreateLanguageMenu();
    void CreateHelpMenu();
    void CreateToolBar();
    void CreateStatusBar();
    void ChildChanged(QMdiSubWindow* window);
    void FillWindowMenu();
    void FitIntoArea(QMdiSubWindow* window);
    // Brings the editor of `path` to the front; false when none holds it.
    bool ActivateEditorOf(const QString& path);
    void KeepTitleApart(ChildWindow* child);
    // Lets `child` write the status line and show its work there.
    void Listen(ChildWindow* child);
    void ShowWorkStarted(ChildWindow* child);
    void ShowWorkProgress(ChildWindow* child, double done);
    void ShowWorkEnded(ChildWindow* child);
    void Connect(QAction* action, void (MainWindow::*command)());
    // A new child, not yet in the area, whose status texts and requests
    // reach this window from the start.
    std::unique_ptr<EditorWindow> CreateEditor();
    // Puts an analysis of the table `editor` has saved in its place.
    void AnalyseSaved(EditorWindow* editor, const QString& path, const TreatmentLayout& layout);
    std::unique_ptr<AnalysisWindow> CreateAnalysis();
    void ShowDistribution(const ExactDistribution& distribution, const QString& title, const QString& kind);
    void ShowResiduals(const std::vector<ResidualPoint>& points);
    // A new editor with the plan of `squares` n x n squares (Latin squares or a
    // Williams cross-over), drawn from a fresh seed.
    void ShowPlan(int n, int squares, PlanLayout layout);

    QAction* analysisAction_ = nullptr;
    QAction* powerAction_ = nullptr;
    QAction* planningAction_ = nullptr;
    QAction* newEditorAction_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    QAction* cascadeAction_ = nullptr;
    QAction* tileAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QAction* spanishAction_ = nullptr;
    QAction* englishAction_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMdiArea* area_;
    QLabel* status_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    QPointer<ChildWindow> working_; // the child whose work the status line shows
    QAction* windowListSeparator_ = nullptr;
    QList<QAction*> windowActions_;
    QPointer<ChildWindow> active_;
    QPointer<QMenu> mergedMenu_;
    QPointer<AboutBox> about_;
};

} // namespace ls::app
