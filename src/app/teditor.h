#pragma once

#include "app/child_window.h"
#include "core/square/layout.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace ls::app {

class TNTabEd;

// The editor: the observations of one Latin square beside the treatment
// layout the analysis assumes, loaded, saved and handed to an analysis.
class TEditor : public ChildWindow {
    Q_OBJECT
public:
    // Takes its mode from OpenFileOnCreate and resets it; StartUp then
    // prepares the new table or asks for the file.
    explicit TEditor(QWidget* parent = nullptr);
    // Throws IoError when the chosen file cannot be opened.
    void StartUp();
    // The one way a table file comes into an editor: the header is checked
    // (a refused file shows its message and leaves the table as it was),
    // then the file is loaded, named in the caption and counted as saved.
    // Sets FileChosen; false when the file was refused. Throws IoError.
    bool LoadFile(const QString& path);

    QMenu* ChildMenu() override { return Editor1; }
    void ChildActivated() override;
    void ChildDeactivated() override;

    // Menu commands and control events.
    void Cargar1Click();
    void Guardar1Click();
    void GuardaryAnalizar1Click();
    void NumTratamientosClick();
    void NFilasChange();
    void NColumnasChange();
    void DatosChange();
    // Fills the cyclic treatment layout into RefTratamientos.
    void aleatorizar();

    // The layout of this square: the reference grid, drawn at random, typed
    // in after "Editar diseño", or read from a long CSV.
    void AleatorizarDiseno1Click();
    // The plan of `seed`, the one `latinsquare-cli design --seed` prints.
    void DrawDesign(std::uint64_t seed);
    void EditarDiseno1Click();
    void GuardarCSV1Click();
    void RefTratamientosChange();
    // The layout shown, when it is a Latin square of the grid's size.
    std::optional<TreatmentLayout> Layout() const;
    const std::vector<std::string>& TreatmentLabels() const { return labels_; }

    int Saved() const { return saved_; }
    int OpenMode() const { return openMode_; }
    QString FileName() const { return fileName_; }

    QSpinBox* NumTratamientos;
    QLineEdit* NFilas;
    QLineEdit* NColumnas;
    TNTabEd* Datos;
    TNTabEd* RefTratamientos;
    QMenu* Editor1;
    QAction* Cargar1;
    QAction* Guardar1;
    QAction* GuardaryAnalizar1;
    QAction* GuardarCSV1;
    QAction* AleatorizarDiseno1;
    QAction* EditarDiseno1;
    QToolButton* BtnAleatorizar;
    QToolButton* BtnEditarDiseno;
    QLabel* EstadoDiseno;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* CreateOptions();
    QWidget* CreateGrids();
    void CreateMenu();
    void ConnectCommands();

    // False when the editor must stay open.
    bool FormClose();
    // The save of "&Guardar...": false when the user cancelled the dialog.
    bool SaveTable();
    // Both grids n x n, named from the name fields, the reference refilled; unsaved.
    void NewSquare(int n);
    // Asks for a table file under `title` and loads it as LoadFile does;
    // a cancelled dialog sets FileChosen to 0 and changes nothing.
    bool ChooseAndLoad(const QString& title);
    void LoadAccepted(const QString& path, int columns);
    void NameAndFormat(int n);
    // Names rows or columns 1..n of both grids "<text> k" and marks the table changed.
    void RenameBoth(void (TNTabEd::*setName)(int, const QString&), const QString& text);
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
    void SaveLongCsv(const QString& path);

    int saved_ = 0;
    int openMode_ = 0;
    QString fileName_;
    std::vector<std::string> labels_;
    QString layoutOrigin_;
    std::vector<std::vector<int>> shownRows_; // the layout as last checked
    bool fillingLayout_ = false;              // the program, not the user, is filling the grid
    bool layoutBroken_ = false;               // the status line names the layout's problem
};

} // namespace ls::app
