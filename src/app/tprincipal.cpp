/*
 * Builds the main frame of the program and manages the windows inside its document area. Menu and
 * tool-bar commands run through Connect, which guards them against escaping errors; those that
 * open a window create it, start it where needed and pass it to AddChild, which gives the area
 * ownership. When the area reports another active window, ChildChanged exchanges that window's
 * menu in the menu bar and tells the old and new windows. Closing the frame first asks every child
 * to close, and one refusal keeps the program open.
 */
#include "app/tprincipal.h"

#include "app/accessibility.h"
#include "app/child_window.h"
#include "app/error_display.h"
#include "app/pictures.h"
#include "app/tacerca.h"
#include "app/tanalisis.h"
#include "app/teditor.h"
#include "app/tpotencia.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <memory>

namespace ls::app {

namespace {
TPrincipal* instance = nullptr;
constexpr int WindowMenuTitleWidth = 480;
}

// Null before a main window is constructed and after it is destroyed, so callers have to test the
// result, as the power window does.
TPrincipal* Principal()
{
    return instance;
}

TPrincipal::TPrincipal(QWidget* parent) : QMainWindow(parent)
{
    // Set before anything else is built, so code called during construction can already reach the
    // main window through Principal().
    instance = this;
    setWindowTitle(QStringLiteral("<"));
    setWindowIcon(MenuIcon(0));
    resize(900, 650);

    CreateDocumentArea();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
}

void TPrincipal::CreateDocumentArea()
{
    area_ = new QMdiArea(this);
    area_->setBackground(QColor(171, 171, 171));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setAccessibleName(QStringLiteral("Ventanas"));
    setCentralWidget(area_);
    connect(area_, &QMdiArea::subWindowActivated, this, &TPrincipal::ChildChanged);
}

void TPrincipal::CreateStatusBar()
{
    // The line is named; its text is what a screen reader reads of the label.
    statusBar()->setAccessibleName(QStringLiteral("Estado"));
    status_ = new QLabel(QStringLiteral("Listo."), this);
    statusBar()->addWidget(status_, 1);
}

TPrincipal::~TPrincipal()
{
    // The children go first, while the menu bar they may stand in still exists.
    for (QMdiSubWindow* window : area_->subWindowList())
        delete window;
    // If another main window was created later, the pointer belongs to that one and is left alone.
    if (instance == this)
        instance = nullptr;
}

void TPrincipal::Connect(QAction* action, void (TPrincipal::*command)())
{
    // The member pointer is captured by value because the slot outlives this call. Commands in a
    // child window's own menu are connected by that window and do not pass through here.
    connect(action, &QAction::triggered, this, [this, command] { Guarded(this, [&] { (this->*command)(); }); });
}

void TPrincipal::CreateMenus()
{
    CreateFileMenu();
    CreateWindowMenu();
    CreateHelpMenu();
}

void TPrincipal::CreateFileMenu()
{
    Archivo1 = menuBar()->addMenu(QStringLiteral("&Archivo"));
    QMenu* nuevo = Archivo1->addMenu(QStringLiteral("&Nuevo"));
    AnlisisdeDatos1 = nuevo->addAction(MenuIcon(1), QStringLiteral("Análisis de &Datos..."));
    Connect(AnlisisdeDatos1, &TPrincipal::AnlisisdeDatos1Click);
    CalculodePotencia1 = nuevo->addAction(MenuIcon(2), QStringLiteral("&Cálculo de Potencia..."));
    Connect(CalculodePotencia1, &TPrincipal::CalculodePotencia1Click);

    QMenu* editor = Archivo1->addMenu(QStringLiteral("&Editor"));
    NuevoArchivo1 = editor->addAction(MenuIcon(0), QStringLiteral("&Nuevo Archivo"));
    NuevoArchivo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Connect(NuevoArchivo1, &TPrincipal::NuevoArchivo1Click);
    AbrirArchivo1 = editor->addAction(MenuIcon(3), QStringLiteral("&Abrir Archivo..."));
    AbrirArchivo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    Connect(AbrirArchivo1, &TPrincipal::AbrirArchivo1Click);

    Archivo1->addSeparator();
    Salir1 = Archivo1->addAction(MenuIcon(4), QStringLiteral("Salir"));
    Salir1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    Connect(Salir1, &TPrincipal::Salir1Click);
}

void TPrincipal::CreateWindowMenu()
{
    Ventana1 = menuBar()->addMenu(QStringLiteral("&Ventana"));
    Cascada1 = Ventana1->addAction(MenuIcon(5), QStringLiteral("&Cascada"));
    Cascada1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));
    Connect(Cascada1, &TPrincipal::Cascada1Click);
    Mosaico1 = Ventana1->addAction(MenuIcon(6), QStringLiteral("&Mosaico"));
    Mosaico1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    Connect(Mosaico1, &TPrincipal::Mosaico1Click);
    windowListSeparator_ = Ventana1->addSeparator();
    // The list of windows is filled each time the menu is about to open, so opening, closing or
    // renaming a window needs no upkeep here. The entries go below the separator because they are
    // appended at the end.
    connect(Ventana1, &QMenu::aboutToShow, this, &TPrincipal::FillWindowMenu);
}

void TPrincipal::CreateHelpMenu()
{
    Ayuda1 = menuBar()->addMenu(QStringLiteral("A&yuda"));
    Acercade1 = Ayuda1->addAction(MenuIcon(7), QStringLiteral("Acerca de..."));
    Connect(Acercade1, &TPrincipal::Acercade1Click);
}

void TPrincipal::CreateToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("Herramientas"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    NameOverflowButton(ToolBar1);
    ToolBar1->addSeparator();
    // The tool bar has actions of its own that call the same commands as the menus. They carry no
    // shortcut, since the same key on two active actions would be ambiguous and trigger neither.
    QAction* newEditor = ToolBar1->addAction(MenuIcon(0), QStringLiteral("Nuevo Editor"));
    Connect(newEditor, &TPrincipal::NuevoArchivo1Click);
    ToolBar1->addSeparator();
    QAction* newAnalysis = ToolBar1->addAction(MenuIcon(1), QStringLiteral("Nuevo Análisis"));
    Connect(newAnalysis, &TPrincipal::AnlisisdeDatos1Click);
    ToolBar1->addSeparator();
    QAction* newPower = ToolBar1->addAction(MenuIcon(2), QStringLiteral("Nueva Potencia"));
    Connect(newPower, &TPrincipal::CalculodePotencia1Click);
}

void TPrincipal::SetAboutBox(TAcerca* about)
{
    about_ = about;
}

TAcerca* TPrincipal::AboutBox() const
{
    return about_.data();
}

QMdiSubWindow* TPrincipal::AddChild(ChildWindow* child)
{
    // The size is read before addSubWindow puts the child into a frame, where layout may change
    // it. It is then given to the frame, so the child itself ends up smaller by the title bar and
    // borders.
    const QSize size = child->size();
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* window = area_->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(child->windowIcon());
    window->resize(size);
    window->show();
    // Comes after show, when the area has chosen a position that can be corrected.
    FitIntoArea(window);
    return window;
}

// The area places a new window by its own rule, which may put part of it
// out of sight: it is moved, and made smaller if need be, to show whole.
void TPrincipal::FitIntoArea(QMdiSubWindow* window)
{
    const QRect area = area_->viewport()->rect();
    QRect frame = window->geometry();
    // The minimum size is applied last and wins over the size of the area. In an area of 800 by
    // 500, a 676 by 510 frame at (200, 100) shrinks to 676 by 500 and moves to (124, 0). A frame
    // that cannot shrink enough is put at 0, so its top left corner and title stay in view.
    frame.setSize(frame.size().boundedTo(area.size()).expandedTo(window->minimumSizeHint()));
    frame.moveLeft(std::max(0, std::min(frame.left(), area.width() - frame.width())));
    frame.moveTop(std::max(0, std::min(frame.top(), area.height() - frame.height())));
    window->setGeometry(frame);
}

QList<ChildWindow*> TPrincipal::Children() const
{
    QList<ChildWindow*> children;
    for (QMdiSubWindow* window : area_->subWindowList()) {
        if (auto* child = qobject_cast<ChildWindow*>(window->widget()))
            children << child;
    }
    return children;
}

ChildWindow* TPrincipal::ActiveChild() const
{
    return active_.data();
}

void TPrincipal::SetStatusText(const QString& text)
{
    status_->setText(text);
    // Painted at once and not at the next turn of the event loop, so a message set just before
    // long work is visible while the work runs.
    status_->repaint();
}

QString TPrincipal::StatusText() const
{
    return status_->text();
}

// The order matters: the old menu leaves the bar, the old window is told, active_ changes, the new
// menu goes in before "Ventana", and the new window is told last. When ChildActivated runs,
// ActiveChild and the menu bar therefore already describe the new window.
void TPrincipal::ChildChanged(QMdiSubWindow* window)
{
    auto* child = window ? qobject_cast<ChildWindow*>(window->widget()) : nullptr;
    // Without a new active window the old one keeps its menu while it lives:
    // this is what happens while the main window itself is inactive.
    if (!child && active_ && !area_->subWindowList().isEmpty())
        return;
    if (child == active_)
        return;
    // Removing the action takes the menu out of the bar without deleting it, as it belongs to its
    // window. If that window is gone, the guarded pointer is null and there is nothing to remove.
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
        menuBar()->insertMenu(Ventana1->menuAction(), menu);
        mergedMenu_ = menu;
    }
    child->ChildActivated();
}

void TPrincipal::FillWindowMenu()
{
    // Deleting an action also removes it from the menu, so the last list is gone before the new
    // one is added.
    qDeleteAll(windowActions_);
    windowActions_.clear();
    const QList<QMdiSubWindow*> windows = area_->subWindowList();
    windowListSeparator_->setVisible(!windows.isEmpty());
    for (int k = 0; k < windows.size(); ++k) {
        // Held as a guarded pointer because the window may be destroyed while its entry still
        // exists; the entry then does nothing.
        QPointer<QMdiSubWindow> window = windows[k];
        // A long path is cut in its middle, so its start and its file name show.
        const QString title = Ventana1->fontMetrics().elidedText(window->windowTitle(), Qt::ElideMiddle,
                                                                 WindowMenuTitleWidth);
        // The number goes in first and the title last, so a percent sign in a file name is not
        // taken for a place marker. The first window gets "&1" and can be chosen by that key; the
        // tenth gets "&10", whose key is 1 again.
        QAction* action = Ventana1->addAction(QStringLiteral("&%1 %2").arg(k + 1).arg(title));
        action->setCheckable(true);
        action->setChecked(window == area_->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, window] {
            if (window)
                area_->setActiveSubWindow(window);
        });
        windowActions_ << action;
    }
}

bool TPrincipal::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        area_->tileSubWindows();
    return QMainWindow::event(event);
}

void TPrincipal::closeEvent(QCloseEvent* event)
{
    // Every window runs its own close handling first, so an editor can still
    // save its observations; one whose save failed keeps the program open.
    for (QMdiSubWindow* window : area_->subWindowList()) {
        // Windows closed before the refusal stay closed. A power window with a study running
        // refuses here through its FormClose, so the frame stays open too.
        if (!window->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    emit Closed();
}

void TPrincipal::AnlisisdeDatos1Click()
{
    // Held by a unique_ptr until AddChild takes it, so a window whose start is cancelled or throws
    // is deleted without having been shown. FileChosen is tested right after StartUp because the
    // other commands share it.
    auto analysis = std::make_unique<TAnalisis>();
    analysis->StartUp();
    if (FileChosen == 0)
        return;
    AddChild(analysis.release())->showMaximized();
}

// Each power window is a study of its own; only the random generator is
// shared between them.
void TPrincipal::CalculodePotencia1Click()
{
    AddChild(new TPotencia);
}

void TPrincipal::NuevoArchivo1Click()
{
    auto editor = std::make_unique<TEditor>();
    editor->StartUp();
    AddChild(editor.release());
}

void TPrincipal::AbrirArchivo1Click()
{
    // Set before the editor is constructed and started, since these shared variables are how a
    // command tells a new window what to open.
    OpenFileOnCreate = 1;
    auto editor = std::make_unique<TEditor>();
    editor->StartUp();
    if (FileChosen == 0)
        return;
    AddChild(editor.release());
}

void TPrincipal::OpenFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        // The guard is inside the loop, so an error ends the work on one path and not on the whole
        // list. An editor that was not released is deleted on the way out.
        Guarded(this, [&] {
            OpenFileOnCreate = 1;
            auto editor = std::make_unique<TEditor>();
            // Saved under the name it was opened by, wherever the program
            // was started from.
            if (editor->LoadFile(QFileInfo(path).absoluteFilePath()))
                AddChild(editor.release());
        });
    }
}

void TPrincipal::Salir1Click()
{
    close();
}

void TPrincipal::Cascada1Click()
{
    area_->cascadeSubWindows();
}

void TPrincipal::Mosaico1Click()
{
    area_->tileSubWindows();
}

void TPrincipal::Acercade1Click()
{
    // The box is created on first use and then kept for later calls. One supplied through
    // SetAboutBox is used instead, and if the box has been destroyed the guarded pointer is null
    // and a new one is made.
    if (!about_)
        about_ = new TAcerca(this);
    about_->ShowCentred();
}

} // namespace ls::app
