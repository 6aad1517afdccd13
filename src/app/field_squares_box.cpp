#include "app/field_squares_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

#include <utility>

namespace ls::app {

namespace {

QComboBox* BlockingChoice(const QString& name)
{
    auto* choice = new QComboBox;
    choice->addItems({QStringLiteral("propias de cada cuadrado"), QStringLiteral("comunes a los cuadrados")});
    choice->setAccessibleName(name);
    return choice;
}

Blocking BlockingOf(const QComboBox* choice)
{
    return choice->currentIndex() == 1 ? Blocking::Shared : Blocking::Within;
}

} // namespace

FieldSquaresBox::FieldSquaresBox(QWidget* parent)
    : QGroupBox(QStringLiteral("Cuadrados"), parent), squareChoice_(new QComboBox),
      rowsChoice_(BlockingChoice(QStringLiteral("Filas"))), columnsChoice_(BlockingChoice(QStringLiteral("Columnas")))
{
    squareChoice_->setObjectName(QStringLiteral("squareChoice"));
    squareChoice_->setAccessibleName(QStringLiteral("Cuadrado mostrado"));
    rowsChoice_->setObjectName(QStringLiteral("rowsChoice"));
    columnsChoice_->setObjectName(QStringLiteral("columnsChoice"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Cuadrado:"), squareChoice_);
    form->addRow(QStringLiteral("Filas:"), rowsChoice_);
    form->addRow(QStringLiteral("Columnas:"), columnsChoice_);
    setVisible(false);
    connect(squareChoice_, &QComboBox::currentIndexChanged, this, &FieldSquaresBox::SquareChosen);
}

void FieldSquaresBox::Use(std::vector<FieldSquare> squares, const std::vector<std::string>& names)
{
    squares_ = SquareSelection(std::move(squares));
    {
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

FieldBlocking FieldSquaresBox::Blocking() const
{
    return {BlockingOf(rowsChoice_), BlockingOf(columnsChoice_)};
}

} // namespace ls::app
