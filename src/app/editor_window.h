#pragma once

#include "app/child_window.h"
#include "app/dialogs.h"
#include "core/files/format_capabilities.h"
#include "core/files/long_csv.h"
#include "core/files/table.h"
#include "core/square/field.h"
#include "core/square/layout.h"
#include "core/square/square_selection.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QSplitter;
class QToolButton;
class QUndoStack;

namespace ls::app {

class DataGrid;

// The editor: the observations of one Latin square beside the treatment
// layout the analysis assumes, loaded, saved and handed to an analysis.
class EditorWindow : public ChildWindow {
    Q_OBJECT
public:
    // An editor with empty grids: NewTable or LoadFile fills them.
    explicit EditorWindow(QWidget* parent = nullptr);
    ~EditorWindow() override;
    // A new 3 x 3 square of zeros with the cyclic layout, not yet saved.
    void NewTable();
    // The one way a table file comes into an editor: the header is checked
    // (a refused file shows its message and leaves the table as it was),
    // then the file is loaded, named in the caption and counted as saved.
    // False when the file was refused. Throws IoError.
    bool LoadFile(const QString& path);

    QMenu* ChildMenu() override { return menu_; }
    void ChildActivated() override;
    void ChildDeactivated() override;
    void Retranslate() override;

    // Menu commands and control events.
    void LoadAnotherFile();
    void Save();
    // Always asks for a name, as "Guardar como" does in every program.
    void SaveAs();
    void SaveAndAnalyse();
    void ResizeSquare();
    void RenameRows();
    void RenameColumns();
    void MarkUnsaved();
    // Fills the cyclic treatment layout into layoutGrid_.
    void FillCyclicLayout();

    // The layout of this square: the reference grid, drawn at random, typed
    // in after "Editar diseño", or read from a long CSV.
    void DrawRandomDesign();
    // The plan of `seed`, the one `latinsquare-cli design --seed` prints.
    void DrawDesign(std::uint64_t seed);
    // A new plan of `squares` n x n squares for `seed`, the one
    // `latinsquare-cli design --size n --squares S --seed` prints, with
    // empty responses (shown as zeros) and not yet saved.
    void ShowPlan(int n, int squares, std::uint64_t seed);
    // "Diseño de Williams (cross-over)...": asks the treatments, squares and
    // seed, then, once what is unsaved is saved or let go, shows that plan.
    void DrawWilliamsDesign();
    // A new cross-over plan, the one `latinsquare-cli design --williams
    // --size n --squares S --seed` prints: periods as rows ("Periodo k"),
    // subjects as columns ("Sujeto k"), empty responses, not yet saved.
    void ShowWilliamsPlan(int n, int squares, std::uint64_t seed);
    void SetLayoutEditable();
    void SaveLongCsvAs();
    // Writes the square to `path` in the format its extension names and
    // makes it the editor's file; false, after a message that says why,
    // when that format cannot hold this square.
    bool SaveTo(const QString& path);
    void CheckEditedLayout();
    // Takes back the last change to the document (a typed value, a paste,
    // emptied cells, a size change, a layout drawn or edited, a renaming),
    // and puts it back. A load or a new table starts a new history.
    void Undo();
    void Redo();
    // The layout shown, when it is a Latin square of the grid's size.
    std::optional<TreatmentLayout> Layout() const;
    const std::vector<std::string>& TreatmentLabels() const { return labels_; }

    int Saved() const { return saved_; }
    bool HasUnsavedChanges() const override { return saved_ == 0; }
    // Whether the user changed the document since it was loaded, saved or
    // made new (the "*" of the title).
    bool IsModified() const;
    QString FileName() const { return fileName_; }
    // Before the document is closed or replaced: asks whether to save what
    // is not yet saved, naming the file. False when the user cancelled, or
    // answered Sí and the save did not happen.
    bool MaybeSave();

    // A file of several squares shows one at a time: shows the one chosen.
    void ChooseSquare();

signals:
    // "Guardar y &Analizar..." has saved the table to `path`: an analysis of
    // it under `layout` is to take this editor's place.
    void AnalysisAsked(const QString& path, const TreatmentLayout& layout);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NameParts();
    // Lost plots or several squares: only a long CSV holds them.
    bool HasFieldData() const;
    // Shows the square squares_ shows, with its layout.
    void ShowSquare();
    void StoreShownSquare();
    QWidget* CreateOptions();
    QWidget* CreateGrids();
    void FitPanes();
    void CreateMenu();
    void ConnectCommands();
    void CreateUndoStack();

    // False when the editor must stay open.
    bool MayClose();
    // The save of "&Guardar...": false when the user cancelled the dialog
    // or the square could not be saved.
    bool SaveTable();
    FileDialogOptions SaveOptions() const;
    // Whether the layout shown is the one a table file means.
    bool LayoutIsCyclic() const;
    // What an .asc table would not keep of the square: lost plots or
    // several squares, a layout or treatment names of its own.
    std::optional<FormatLoss> AscLoss() const;
    bool HoldsObservations() const;
    // A Yes / No question; true on Yes.
    bool Ask(const QString& question) const;
    QString ResizeLosses(int n) const;
    // The names the file brought, in the layout grid and the name boxes too.
    void AdoptFileNames();
    // Both grids n x n, named from the name fields, the reference refilled; unsaved.
    void NewSquare(int n);
    void LoadAccepted(const QString& path, int columns);
    void NameAndFormat(int n);
    // Names rows or columns 1..n of both grids "<text> k" and marks the table changed.
    void RenameBoth(void (DataGrid::*setName)(int, const QString&), const QString& text);
    void SetSizeControl(int n);

    QWidget* CreateDesignPanel();
    void CreateDesignMenu();
    void ConnectDesignCommands();
    // Shows the layout in the reference grid; `origin` says where it came from.
    void SetLayout(const TreatmentLayout& layout, const QString& origin);
    // Marks what breaks the layout and says so, or names the layout's origin.
    void CheckDesign();
    // A message box and true when the layout shown is no Latin square.
    bool RefuseBrokenLayout();
    bool LoadLongCsv(const QString& path);
    // The squares of a long table into the grids, the first one shown.
    void AdoptLongTable(const LongTable& table);
    // A drawn plan as a new, unsaved document; `origin` says how it was drawn.
    void ShowNewPlan(const LongTable& table, const QString& origin);
    void SaveLongCsv(const QString& path);

public:
    // The whole document as one undo step sees it.
    struct Snapshot {
        NumericTable observations;
        NumericTable layout;
        std::vector<std::string> labels;
        QString origin;
        SquareSelection squares;
    };
    void Restore(const Snapshot& snapshot);

private:
    // While the program (not the user) changes the grids: their change
    // signals then make no undo step of their own.
    class Programmatic {
    public:
        explicit Programmatic(EditorWindow* editor) : editor_(editor) { ++editor_->programmatic_; }
        ~Programmatic() { --editor_->programmatic_; }
        Programmatic(const Programmatic&) = delete;
        Programmatic& operator=(const Programmatic&) = delete;

    private:
        EditorWindow* editor_;
    };
    Snapshot Capture() const;
    // Makes what changed since the last step one undo step named `text`;
    // steps of the same `merge` id in a row become one (typing a name).
    void Record(const QString& text, int merge = -1);
    void RecordUserEdit();
    // The document was replaced (a load, a new table): a history of its own.
    void StartHistory(bool fromFile);
    void UpdateSavedState();
    // The file as this editor last read or wrote it, to tell a change made
    // on disk by someone else.
    void RememberFileContents();
    bool ChangedOnDisk(const QString& path) const;
    QString DocumentName() const;
    // Whether the file this editor shows is a workbook, which it only reads.
    bool ReadOnlySource() const;
    void ShowPasted(const NumericTable& before, const QString& message);

    int saved_ = 0;
    QString fileName_;
    std::vector<std::string> labels_;
    // A long CSV of several squares: every square (the shown one as it was
    // last stored; the grids hold its edits) and their names; else empty.
    SquareSelection squares_;
    std::vector<std::string> squareNames_;
    PlotNames fileNames_; // the rows' and columns' names a long CSV gave
    QComboBox* squareChoice_ = nullptr;
    QLabel* squareLabel_ = nullptr;
    QString layoutOrigin_;
    QString squaresOrigin_; // what the design status says of the squares of a long table
    QUndoStack* undoStack_ = nullptr;
    Snapshot current_; // the document as the last undo step left it
    int programmatic_ = 0;
    bool fromFile_ = false;   // loaded or saved at least once
    QByteArray fileDigest_;   // of fileName_'s contents when last read or written
    std::vector<std::vector<int>> shownRows_; // the layout as last checked
    bool fillingLayout_ = false;              // the program, not the user, is filling the grid
    bool layoutBroken_ = false;               // the status line names the layout's problem
    QSpinBox* sizeSpin_ = nullptr;
    QLineEdit* rowNameEdit_ = nullptr;
    QLineEdit* columnNameEdit_ = nullptr;
    DataGrid* observationsGrid_ = nullptr;
    DataGrid* layoutGrid_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* loadAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveAndAnalyseAction_ = nullptr;
    QAction* saveCsvAction_ = nullptr;
    QAction* randomDesignAction_ = nullptr;
    QAction* williamsDesignAction_ = nullptr;
    QAction* editDesignAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QToolButton* randomDesignButton_ = nullptr;
    QToolButton* editDesignButton_ = nullptr;
    QLabel* designStatus_ = nullptr;
};

} // namespace ls::app
