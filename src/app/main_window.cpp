#include "app/main_window.h"
#include "app/residual_window.h"

#include "app/about_box.h"
#include "app/accessibility.h"
#include "app/analysis_window.h"
#include "app/child_window.h"
#include "app/dialogs.h"
#include "app/distribution_window.h"
#include "app/editor_window.h"
#include "app/error_display.h"
#include "app/file_dialog_options.h"
#include "app/interface_language.h"
#include "app/keys.h"
#include "app/pictures.h"
#include "app/planning_window.h"
#include "app/settings.h"
#include "core/design/design.h"
#include "app/power_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <memory>

namespace ls::app {

namespace {
constexpr int WindowMenuTitleWidth = 480;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("latinsquare"));
    setWindowIcon(MenuIcon(0));
    resize(900, 650);

    CreateDocumentArea();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    // The children are tiled when the program comes to the front, not when
    // one of its own dialogs closes (which activates this window too).
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainWindow::ApplicationStateChanged);
}

void MainWindow::ApplicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return;
    const QList<QMdiSubWindow*> windows = area_->subWindowList();
    // A window the user maximised stays so.
    if (std::any_of(windows.begin(), windows.end(), [](const QMdiSubWindow* window) { return window->isMaximized(); }))
        return;
    area_->tileSubWindows();
}

void MainWindow::ReadSettings()
{
    QSettings settings(kSettingsName, kSettingsName);
    const QByteArray geometry = settings.value(QStringLiteral("mainWindow/geometry")).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // The first start covers the screen, also without a window manager
        // to honour the maximised state.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        setWindowState(Qt::WindowMaximized);
    }
    restoreState(settings.value(QStringLiteral("mainWindow/state")).toByteArray());
}

void MainWindow::WriteSettings() const
{
    QSettings settings(kSettingsName, kSettingsName);
    settings.setValue(QStringLiteral("mainWindow/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("mainWindow/state"), saveState());
}

void MainWindow::CreateDocumentArea()
{
    area_ = new QMdiArea(this);
    area_->setBackground(QColor(171, 171, 171));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setAccessibleName(tr("Ventanas"));
    setCentralWidget(area_);
    connect(area_, &QMdiArea::subWindowActivated, this, &MainWindow::ChildChanged);
}

void MainWindow::CreateStatusBar()
{
    // The line is named; its text is what a screen reader reads of the label.
    statusBar()->setAccessibleName(tr("Estado"));
    status_ = new QLabel(tr("Listo."), this);
    statusBar()->addWidget(status_, 1);
    // The bar and the button no higher than the text, so that the line
    // keeps its height (it counts them even while they are hidden).
    const int height = status_->sizeHint().height();
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("workProgress"));
    progress_->setRange(0, 100);
    progress_->setMaximumSize(200, height);
    progress_->setAccessibleName(tr("Progreso"));
    progress_->hide();
    statusBar()->addPermanentWidget(progress_);
    cancel_ = new QPushButton(tr("Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("cancelWork"));
    cancel_->setFlat(true);
    // A click leaves the focus where the user worked: a focused button that
    // hides when the work ends would pass the focus, and with it the active
    // window, to whichever window comes next.
    cancel_->setFocusPolicy(Qt::NoFocus);
    cancel_->setMaximumHeight(height);
    cancel_->hide();
    statusBar()->addPermanentWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (working_)
            working_->CancelWork();
    });
}

void MainWindow::Listen(ChildWindow* child)
{
    // Once for each child, whether made here or handed to AddChild.
    if (child->property("listened").toBool())
        return;
    child->setProperty("listened", true);
    connect(child, &ChildWindow::StatusMessage, this, &MainWindow::SetStatusText);
    connect(child, &ChildWindow::WorkStarted, this, [this, child] { ShowWorkStarted(child); });
    connect(child, &ChildWindow::WorkProgress, this, [this, child](double done) { ShowWorkProgress(child, done); });
    connect(child, &ChildWindow::WorkEnded, this, [this, child] { ShowWorkEnded(child); });
}

void MainWindow::ShowWorkStarted(ChildWindow* child)
{
    working_ = child;
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
}

void MainWindow::ShowWorkProgress(ChildWindow* child, double done)
{
    if (child == working_)
        progress_->setValue(static_cast<int>(done * 100.0 + 0.5));
}

void MainWindow::ShowWorkEnded(ChildWindow* child)
{
    if (child != working_)
        return;
    working_ = nullptr;
    progress_->hide();
    cancel_->hide();
}

MainWindow::~MainWindow()
{
    // The children go first, while the menu bar they may stand in still exists.
    for (QMdiSubWindow* window : area_->subWindowList())
        delete window;
}

void MainWindow::Connect(QAction* action, void (MainWindow::*command)())
{
    connect(action, &QAction::triggered, this, GuardedSlot(this, command));
}

void MainWindow::CreateMenus()
{
    CreateFileMenu();
    CreateWindowMenu();
    CreateLanguageMenu();
    CreateHelpMenu();
}

void MainWindow::CreateFileMenu()
{
    fileMenu_ = menuBar()->addMenu(tr("&Archivo"));
    QMenu* newMenu = fileMenu_->addMenu(tr("&Nuevo"));
    analysisAction_ = newMenu->addAction(MenuIcon(1), tr("Análisis de &Datos..."));
    analysisAction_->setObjectName(QStringLiteral("analysisAction"));
    Connect(analysisAction_, &MainWindow::OpenAnalysis);
    powerAction_ = newMenu->addAction(MenuIcon(2), tr("&Cálculo de Potencia..."));
    powerAction_->setObjectName(QStringLiteral("powerAction"));
    Connect(powerAction_, &MainWindow::NewPowerStudy);
    planningAction_ = newMenu->addAction(MenuIcon(2), tr("&Planificación..."));
    planningAction_->setObjectName(QStringLiteral("planningAction"));
    Connect(planningAction_, &MainWindow::NewPlanning);

    QMenu* editorMenu = fileMenu_->addMenu(tr("&Editor"));
    newEditorAction_ = editorMenu->addAction(MenuIcon(0), tr("&Nuevo Archivo"));
    newEditorAction_->setObjectName(QStringLiteral("newEditorAction"));
    newEditorAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Connect(newEditorAction_, &MainWindow::NewEditor);
    // Opening a file is the commonest command: in "Archivo" itself as well.
    // Ctrl+A is the program's old key for it; a grid or a text field with the
    // focus keeps Ctrl+A for selecting all, as every Qt field does.
    openAction_ = editorMenu->addAction(MenuIcon(3), tr("&Abrir Archivo..."));
    openAction_->setObjectName(QStringLiteral("openAction"));
    openAction_->setShortcuts(
        StandardKeys(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O), {QKeySequence(Qt::CTRL | Qt::Key_A)}));
    Connect(openAction_, &MainWindow::OpenFile);
    fileMenu_->insertAction(newMenu->menuAction(), openAction_);

    fileMenu_->addSeparator();
    quitAction_ = fileMenu_->addAction(MenuIcon(4), tr("Salir"));
    quitAction_->setObjectName(QStringLiteral("quitAction"));
    quitAction_->setShortcuts(
        StandardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q), {QKeySequence(Qt::ALT | Qt::Key_F4)}));
    connect(quitAction_, &QAction::triggered, this, &MainWindow::close);
}

void MainWindow::CreateWindowMenu()
{
    windowMenu_ = menuBar()->addMenu(tr("&Ventana"));
    cascadeAction_ = windowMenu_->addAction(MenuIcon(5), tr("&Cascada"));
    cascadeAction_->setObjectName(QStringLiteral("cascadeAction"));
    cascadeAction_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));
    connect(cascadeAction_, &QAction::triggered, area_, &QMdiArea::cascadeSubWindows);
    tileAction_ = windowMenu_->addAction(MenuIcon(6), tr("&Mosaico"));
    tileAction_->setObjectName(QStringLiteral("tileAction"));
    tileAction_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    connect(tileAction_, &QAction::triggered, area_, &QMdiArea::tileSubWindows);
    windowListSeparator_ = windowMenu_->addSeparator();
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::FillWindowMenu);
}

// Named in both languages, and each language by its own name, so that a
// user who cannot read the one shown still finds the other.
void MainWindow::CreateLanguageMenu()
{
    languageMenu_ = menuBar()->addMenu(QStringLiteral("Idioma / &Language"));
    languageMenu_->setObjectName(QStringLiteral("languageMenu"));
    auto* languages = new QActionGroup(languageMenu_);
    spanishAction_ = languageMenu_->addAction(QStringLiteral("Español"));
    spanishAction_->setObjectName(QStringLiteral("spanishAction"));
    englishAction_ = languageMenu_->addAction(QStringLiteral("English"));
    englishAction_->setObjectName(QStringLiteral("englishAction"));
    for (QAction* action : {spanishAction_, englishAction_}) {
        action->setCheckable(true);
        languages->addAction(action);
    }
    (InterfaceLanguage() == Language::Spanish ? spanishAction_ : englishAction_)->setChecked(true);
    connect(spanishAction_, &QAction::triggered, this, [this] { ChooseLanguage(Language::Spanish); });
    connect(englishAction_, &QAction::triggered, this, [this] { ChooseLanguage(Language::English); });
}

void MainWindow::ChooseLanguage(Language language)
{
    RememberLanguage(language);
    (language == Language::Spanish ? spanishAction_ : englishAction_)->setChecked(true);
    if (language != InterfaceLanguage())
        SetInterfaceLanguage(language);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        RetranslateTexts(this);
        (InterfaceLanguage() == Language::Spanish ? spanishAction_ : englishAction_)->setChecked(true);
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::CreateHelpMenu()
{
    QMenu* helpMenu = menuBar()->addMenu(tr("A&yuda"));
    aboutAction_ = helpMenu->addAction(MenuIcon(7), tr("Acerca de..."));
    aboutAction_->setObjectName(QStringLiteral("aboutAction"));
    Connect(aboutAction_, &MainWindow::ShowAbout);
}

void MainWindow::CreateToolBar()
{
    toolBar_ = addToolBar(tr("Herramientas"));
    toolBar_->setObjectName(QStringLiteral("mainToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    NameOverflowButton(toolBar_);
    toolBar_->addSeparator();
    QAction* newEditor = toolBar_->addAction(MenuIcon(0), tr("Nuevo Editor"));
    Connect(newEditor, &MainWindow::NewEditor);
    toolBar_->addSeparator();
    QAction* newAnalysis = toolBar_->addAction(MenuIcon(1), tr("Nuevo Análisis"));
    Connect(newAnalysis, &MainWindow::OpenAnalysis);
    toolBar_->addSeparator();
    QAction* newPower = toolBar_->addAction(MenuIcon(2), tr("Nueva Potencia"));
    Connect(newPower, &MainWindow::NewPowerStudy);
    QAction* newPlanning = toolBar_->addAction(MenuIcon(2), tr("Planificación"));
    newPlanning->setObjectName(QStringLiteral("planningToolAction"));
    Connect(newPlanning, &MainWindow::NewPlanning);
}

void MainWindow::SetAboutDialog(AboutBox* about)
{
    about_ = about;
}

AboutBox* MainWindow::AboutDialog() const
{
    return about_.data();
}

QMdiSubWindow* MainWindow::AddChild(ChildWindow* child)
{
    const QSize size = child->size();
    Listen(child);
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* window = area_->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(child->windowIcon());
    // A window the area has just maximised (beside a maximised one) keeps the whole area.
    if (!window->isMaximized())
        window->resize(size);
    window->show();
    FitIntoArea(window);
    KeepTitleApart(child);
    connect(child, &QWidget::windowTitleChanged, this, [this, child] { KeepTitleApart(child); });
    return window;
}

// No two windows share a title, so the "Ventana" menu tells them apart: a
// title another window already has gets the first free number, as in
// "Potencia (2)". The mark of unsaved changes ("[*]") stays at the end.
void MainWindow::KeepTitleApart(ChildWindow* child)
{
    const QString marker = QStringLiteral("[*]");
    const auto bare = [&marker](const QString& title) {
        return title.endsWith(marker) ? title.chopped(marker.size()) : title;
    };
    QStringList others;
    for (ChildWindow* other : Children())
        if (other != child)
            others << bare(other->windowTitle());
    const QString title = bare(child->windowTitle());
    if (!others.contains(title))
        return;
    int number = 2;
    while (others.contains(QStringLiteral("%1 (%2)").arg(title).arg(number)))
        ++number;
    const bool marked = child->windowTitle().endsWith(marker);
    child->setWindowTitle(QStringLiteral("%1 (%2)").arg(title).arg(number) + (marked ? marker : QString()));
}

QString ShownTitle(const QWidget* window)
{
    QString title = window->windowTitle();
    title.replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
    return title;
}

// The area places a new window by its own rule, which may put it over the
// others or part of it out of sight: it is made smaller if need be to show
// whole, and put where it covers least of the other windows (the first such
// place from the top left), so that a new window does not hide the work.
void MainWindow::FitIntoArea(QMdiSubWindow* window)
{
    // Beside a maximised window the area shows a new one maximised too:
    // a geometry of its own would leave it maximised in name over part of
    // the area, its title bar gone and the windows beneath showing.
    if (window->isMaximized())
        return;
    const QRect area = area_->viewport()->rect();
    QRect frame = window->geometry();
    frame.setSize(frame.size().boundedTo(area.size()).expandedTo(window->minimumSizeHint()));
    QList<QRect> others;
    for (const QMdiSubWindow* other : area_->subWindowList())
        if (other != window && other->isVisible() && !other->isMinimized() && !other->isMaximized())
            others << other->geometry();
    const auto covered = [&others](const QRect& place) {
        qint64 total = 0;
        for (const QRect& other : others) {
            const QRect both = place.intersected(other);
            if (!both.isEmpty())
                total += static_cast<qint64>(both.width()) * both.height();
        }
        return total;
    };
    constexpr int Step = 16;
    QRect best(QPoint(0, 0), frame.size());
    qint64 least = covered(best);
    for (int top = 0; least > 0 && top + frame.height() <= area.height(); top += Step)
        for (int left = 0; least > 0 && left + frame.width() <= area.width(); left += Step) {
            const QRect place(QPoint(left, top), frame.size());
            const qint64 cover = covered(place);
            if (cover < least) {
                least = cover;
                best = place;
            }
        }
    window->setGeometry(best);
}

QList<ChildWindow*> MainWindow::Children() const
{
    QList<ChildWindow*> children;
    for (QMdiSubWindow* window : area_->subWindowList()) {
        if (auto* child = qobject_cast<ChildWindow*>(window->widget()))
            children << child;
    }
    return children;
}

void MainWindow::SetStatusText(const QString& text)
{
    status_->setText(text);
    status_->repaint();
}

QString MainWindow::StatusText() const
{
    return status_->text();
}

void MainWindow::ChildChanged(QMdiSubWindow* window)
{
    auto* child = window ? qobject_cast<ChildWindow*>(window->widget()) : nullptr;
    // Without a new active window the old one keeps its menu while it lives:
    // this is what happens while the main window itself is inactive.
    if (!child && active_ && !area_->subWindowList().isEmpty())
        return;
    if (child == active_)
        return;
    if (mergedMenu_)
        menuBar()->removeAction(mergedMenu_->menuAction());
    mergedMenu_ = nullptr;
    // A window that has just closed said its last word in its close handling.
    if (active_ && active_->isVisible())
        active_->ChildDeactivated();
    active_ = child;
    if (!child)
        return;
    if (QMenu* menu = child->ChildMenu()) {
        menuBar()->insertMenu(windowMenu_->menuAction(), menu);
        mergedMenu_ = menu;
    }
    child->ChildActivated();
}

void MainWindow::FillWindowMenu()
{
    qDeleteAll(windowActions_);
    windowActions_.clear();
    const QList<QMdiSubWindow*> windows = area_->subWindowList();
    windowListSeparator_->setVisible(!windows.isEmpty());
    for (int k = 0; k < windows.size(); ++k) {
        QPointer<QMdiSubWindow> window = windows[k];
        // A long path is cut in its middle, so its start and its file name show.
        const QString title = windowMenu_->fontMetrics().elidedText(ShownTitle(window->widget()), Qt::ElideMiddle,
                                                                 WindowMenuTitleWidth);
        QAction* action = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(k + 1).arg(title));
        action->setCheckable(true);
        action->setChecked(window == area_->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, window] {
            if (window)
                area_->setActiveSubWindow(window);
        });
        windowActions_ << action;
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Every window runs its own close handling first, so an editor can still
    // save its observations; one whose save failed, or whose question was
    // cancelled, keeps the program open. The windows that ask go first, so
    // that a cancel leaves the others open too.
    QList<QMdiSubWindow*> windows = area_->subWindowList();
    std::stable_partition(windows.begin(), windows.end(), [](const QMdiSubWindow* window) {
        const auto* child = qobject_cast<const ChildWindow*>(window->widget());
        return child && child->HasUnsavedChanges();
    });
    for (QMdiSubWindow* window : windows) {
        if (!window->close()) {
            event->ignore();
            return;
        }
    }
    WriteSettings();
    event->accept();
    emit Closed();
}

// The children are made with this window as their parent, so that their
// messages stand over it before they have a place in the area.
std::unique_ptr<EditorWindow> MainWindow::CreateEditor()
{
    auto editor = std::make_unique<EditorWindow>(this);
    Listen(editor.get());
    EditorWindow* asking = editor.get();
    connect(asking, &EditorWindow::AnalysisAsked, this,
            [this, asking](const QString& path, const TreatmentLayout& layout) { AnalyseSaved(asking, path, layout); });
    return editor;
}

std::unique_ptr<AnalysisWindow> MainWindow::CreateAnalysis()
{
    auto analysis = std::make_unique<AnalysisWindow>(this);
    Listen(analysis.get());
    connect(analysis.get(), &AnalysisWindow::DistributionAsked, this, &MainWindow::ShowDistribution);
    connect(analysis.get(), &AnalysisWindow::ResidualsAsked, this, &MainWindow::ShowResiduals);
    return analysis;
}

void MainWindow::OpenAnalysis()
{
    const std::optional<QString> path = CurrentDialogs().OpenFileName(this, OpenOptions(tr("Abrir")));
    if (!path)
        return;
    std::unique_ptr<AnalysisWindow> analysis = CreateAnalysis();
    if (analysis->Open(*path))
        AddChild(analysis.release())->showMaximized();
}

void MainWindow::AnalyseSaved(EditorWindow* editor, const QString& path, const TreatmentLayout& layout)
{
    // A failure leaves the editor as it was.
    Guarded(this, [&] {
        std::unique_ptr<AnalysisWindow> analysis = CreateAnalysis();
        analysis->OpenSaved(path);
        analysis->UseLayout(layout);
        analysis->UseLabels(editor->TreatmentLabels());
        // The editor stays open under it, to go on keying or mend a value.
        AddChild(analysis.release())->showMaximized();
    });
}

void MainWindow::ShowDistribution(const ExactDistribution& distribution, const QString& title, const QString& kind)
{
    auto* graph = new DistributionWindow;
    AddChild(graph);
    graph->SetDistribution(distribution, title, kind);
    graph->Draw();
}

void MainWindow::ShowResiduals(const std::vector<ResidualPoint>& points)
{
    auto* residuals = new ResidualWindow;
    AddChild(residuals);
    residuals->Draw(points);
}

// Each power window is a study of its own; only the random generator is
// shared between them.
void MainWindow::NewPowerStudy()
{
    AddChild(new PowerWindow);
}

void MainWindow::NewPlanning()
{
    auto* planning = new PlanningWindow;
    connect(planning, &PlanningWindow::PlanAsked, this, [this](int n, int squares, PlanLayout layout) {
        Guarded(this, [&] { ShowPlan(n, squares, layout); });
    });
    AddChild(planning);
}

void MainWindow::ShowPlan(int n, int squares, PlanLayout layout)
{
    std::unique_ptr<EditorWindow> editor = CreateEditor();
    if (layout == PlanLayout::Williams)
        editor->ShowWilliamsPlan(n, squares, SeedFromSystem());
    else
        editor->ShowPlan(n, squares, SeedFromSystem());
    AddChild(editor.release());
}

void MainWindow::NewEditor()
{
    std::unique_ptr<EditorWindow> editor = CreateEditor();
    editor->NewTable();
    AddChild(editor.release());
}

void MainWindow::OpenFile()
{
    const std::optional<QString> path =
        CurrentDialogs().OpenFileName(this, OpenOptions(tr("Abrir")));
    if (!path || ActivateEditorOf(*path))
        return;
    std::unique_ptr<EditorWindow> editor = CreateEditor();
    if (editor->LoadFile(*path))
        AddChild(editor.release());
}

EditorWindow* MainWindow::EditorOf(const QString& path) const
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty())
        return nullptr;
    for (ChildWindow* child : Children()) {
        auto* editor = qobject_cast<EditorWindow*>(child);
        if (editor && !editor->FileName().isEmpty() && QFileInfo(editor->FileName()).canonicalFilePath() == wanted)
            return editor;
    }
    return nullptr;
}

// A second editor of one file would let the older one write its data over
// the newer: the file's editor is brought to the front instead.
bool MainWindow::ActivateEditorOf(const QString& path)
{
    EditorWindow* editor = EditorOf(path);
    if (!editor)
        return false;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
        area_->setActiveSubWindow(frame);
    SetStatusText(tr("«%1» ya está abierto en esta ventana.").arg(QFileInfo(path).fileName()));
    return true;
}

void MainWindow::OpenFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        Guarded(this, [&] {
            if (ActivateEditorOf(path))
                return;
            std::unique_ptr<EditorWindow> editor = CreateEditor();
            // Saved under the name it was opened by, wherever the program
            // was started from.
            if (editor->LoadFile(QFileInfo(path).absoluteFilePath()))
                AddChild(editor.release());
        });
    }
}

void MainWindow::ShowAbout()
{
    if (!about_)
        about_ = new AboutBox(this);
    about_->ShowCentred();
}

} // namespace ls::app
