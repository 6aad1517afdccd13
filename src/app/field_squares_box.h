#pragma once

#include "core/square/field.h"
#include "core/square/square_selection.h"

#include <QGroupBox>

#include <string>
#include <vector>

class QComboBox;

namespace ls::app {

// The squares of a field file in the analysis window: which one the grid
// shows (the others kept as last edited), and whether the rows and the
// columns are the same units in every square. Shown only for a file of
// several squares.
class FieldSquaresBox : public QGroupBox {
    Q_OBJECT
public:
    explicit FieldSquaresBox(QWidget* parent = nullptr);

    // A long CSV's squares and their names, the first one shown; none for
    // a table file.
    void Use(std::vector<FieldSquare> squares, const std::vector<std::string>& names);
    const SquareSelection& Squares() const { return squares_; }
    // Keeps `edited` as the shown square and shows the one chosen; false
    // when the choice names the shown square.
    bool SwitchToChosen(const FieldSquare& edited);
    FieldBlocking Blocking() const;
    // A cross-over with carry-over: its periods (rows) shared by the squares
    // unless the user says otherwise, its subjects (columns) each square's
    // own and not to be chosen; off gives the columns their choice back.
    void ForCrossover(bool crossover);

signals:
    // Another square was chosen in "Cuadrado:".
    void SquareChosen();

private:
    SquareSelection squares_;
    QComboBox* squareChoice_;
    QComboBox* rowsChoice_;
    QComboBox* columnsChoice_;
};

} // namespace ls::app
