/*
 * Lets the user pick one square of a field file and say whether its rows and columns are shared
 * with the other squares. Use loads the squares and fills the list in step with them. A later
 * choice emits SquareChosen; SwitchToChosen then passes the edited square and the chosen index to
 * the selection.
 */
#include "app/field_squares_box.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

#include <utility>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct FieldSquaresBoxTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::FieldSquaresBox)
};

namespace {

QComboBox* BlockingChoice(const QString& name)
{
    auto* choice = new QComboBox;
    // The order matters: BlockingOf reads index 1 as Shared and every other index as Within.
    choice->addItems({FieldSquaresBoxTexts::tr("propias de cada cuadrado"), FieldSquaresBoxTexts::tr("comunes a los cuadrados")});
    choice->setAccessibleName(name);
    return choice;
}

Blocking BlockingOf(const QComboBox* choice)
{
    return choice->currentIndex() == 1 ? Blocking::Shared : Blocking::Within;
}

} // namespace

FieldSquaresBox::FieldSquaresBox(QWidget* parent)
    : QGroupBox(FieldSquaresBoxTexts::tr("Cuadrados"), parent), squareChoice_(new QComboBox),
      rowsChoice_(BlockingChoice(FieldSquaresBoxTexts::tr("Filas"))), columnsChoice_(BlockingChoice(FieldSquaresBoxTexts::tr("Columnas")))
{
    squareChoice_->setObjectName(QStringLiteral("squareChoice"));
    squareChoice_->setAccessibleName(FieldSquaresBoxTexts::tr("Cuadrado mostrado"));
    rowsChoice_->setObjectName(QStringLiteral("rowsChoice"));
    columnsChoice_->setObjectName(QStringLiteral("columnsChoice"));
    // The combo boxes were made without a parent; adding them to this layout makes them children
    // of the box, which then deletes them.
    auto* form = new QFormLayout(this);
    form->addRow(FieldSquaresBoxTexts::tr("Cuadrado:"), squareChoice_);
    form->addRow(FieldSquaresBoxTexts::tr("Filas:"), rowsChoice_);
    form->addRow(FieldSquaresBoxTexts::tr("Columnas:"), columnsChoice_);
    setVisible(false);
    connect(squareChoice_, &QComboBox::currentIndexChanged, this, &FieldSquaresBox::SquareChosen);
}

void FieldSquaresBox::Use(std::vector<FieldSquare> squares, const std::vector<std::string>& names)
{
    squares_ = SquareSelection(std::move(squares));
    {
        // clear() and the first addItem both move the current index, to -1 and then to 0.
        // Unblocked, they would emit SquareChosen while the list is being filled.
        const QSignalBlocker blocker(squareChoice_);
        squareChoice_->clear();
        for (const std::string& name : names)
            squareChoice_->addItem(QString::fromStdString(name));
    }
    setVisible(squares_.Count() > 1);
}

bool FieldSquaresBox::SwitchToChosen(const FieldSquare& edited)
{
    return squares_.SwitchTo(squareChoice_->currentIndex(), edited);
}

void FieldSquaresBox::ForCrossover(bool crossover)
{
    // Rows become Shared but can still be changed, while columns become Within and are locked.
    // Another call with true puts the rows back to Shared, whatever the user chose; false leaves
    // both choices as they stand.
    if (crossover) {
        rowsChoice_->setCurrentIndex(1);
        columnsChoice_->setCurrentIndex(0);
    }
    columnsChoice_->setEnabled(!crossover);
    columnsChoice_->setToolTip(crossover ? tr("En un cross-over las columnas son los sujetos, propios de cada cuadrado.")
                                         : QString());
}

FieldBlocking FieldSquaresBox::Blocking() const
{
    return {BlockingOf(rowsChoice_), BlockingOf(columnsChoice_)};
}

} // namespace ls::app
