#pragma once

#include <QSpinBox>

namespace ls::app {

// A spin box for whole numbers that always groups the thousands with the
// locale's separator, four-digit numbers included: "1.000" in Spanish,
// where the locale itself would write "1000". Typed numbers may come with
// or without the separators.
class GroupedSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;

private:
    // The text without group separators and blanks, or an empty string
    // when anything but digits is left.
    QString Digits(const QString& text) const;
};

} // namespace ls::app
