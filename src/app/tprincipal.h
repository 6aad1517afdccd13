#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace ls::app {

class ChildWindow;
class TAcerca;

// What a new child window is to open and whether it got it. Each is written
// and read within one command on the user-interface thread.
inline int OpenFileOnCreate = 0;
inline int FileChosen = 0;
inline QString FileToAnalyse;

// The main frame: menus, tool bar, status line and the document area that
// holds every editor, analysis and graph window.
class TPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TPrincipal(QWidget* parent = nullptr);
    ~TPrincipal() override;

    void SetAboutBox(TAcerca* about);
    TAcerca* AboutBox() const;

    // Puts `child` into the document area (the main window owns it from
    // then on) and shows it. Returns its frame in the area.
    QMdiSubWindow* AddChild(ChildWindow* child);
    QList<ChildWindow*> Children() const;
    ChildWindow* ActiveChild() const;
    QMdiArea* DocumentArea() const { return area_; }

    void SetStatusText(const QString& text);
    QString StatusText() const;

    // The files named when the program was started, each opened in an
    // editor of its own as "&Abrir Archivo..." opens the file chosen: a
    // refused or unreadable file shows its message, gets no window, and the
    // next file is opened all the same.
    void OpenFiles(const QStringList& paths);

    // Menu and tool-bar commands.
    void AnlisisdeDatos1Click();
    void CalculodePotencia1Click();
    void NuevoArchivo1Click();
    void AbrirArchivo1Click();
    void Salir1Click();
    void Cascada1Click();
    void Mosaico1Click();
    void Acercade1Click();

    QAction* AnlisisdeDatos1 = nullptr;
    QAction* CalculodePotencia1 = nullptr;
    QAction* NuevoArchivo1 = nullptr;
    QAction* AbrirArchivo1 = nullptr;
    QAction* Salir1 = nullptr;
    QAction* Cascada1 = nullptr;
    QAction* Mosaico1 = nullptr;
    QAction* Acercade1 = nullptr;
    QMenu* Archivo1 = nullptr;
    QMenu* Ventana1 = nullptr;
    QMenu* Ayuda1 = nullptr;
    QToolBar* ToolBar1 = nullptr;

signals:
    // The main window has closed: the program ends.
    void Closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateDocumentArea();
    void CreateMenus();
    void CreateFileMenu();
    void CreateWindowMenu();
    void CreateHelpMenu();
    void CreateToolBar();
    void CreateStatusBar();
    void ChildChanged(QMdiSubWindow* window);
    void FillWindowMenu();
    void FitIntoArea(QMdiSubWindow* window);
    // Wraps a command so an error escaping it is shown and the program goes on.
    void Connect(QAction* action, void (TPrincipal::*command)());

    QMdiArea* area_;
    QLabel* status_;
    QAction* windowListSeparator_ = nullptr;
    QList<QAction*> windowActions_;
    QPointer<ChildWindow> active_;
    QPointer<QMenu> mergedMenu_;
    QPointer<TAcerca> about_;
};

// The main window of the running program (the last one created).
TPrincipal* Principal();

} // namespace ls::app
