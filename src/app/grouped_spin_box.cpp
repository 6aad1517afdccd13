#include "app/grouped_spin_box.h"

namespace ls::app {

namespace {
// More digits than any setting needs; keeps the conversion from overflowing.
constexpr int MaxDigits = 9;
} // namespace

QString GroupedSpinBox::textFromValue(int value) const
{
    QString digits = QString::number(value < 0 ? -static_cast<long long>(value) : value);
    const QString separator = locale().groupSeparator();
    for (int k = digits.size() - 3; k > 0; k -= 3)
        digits.insert(k, separator);
    return value < 0 ? locale().negativeSign() + digits : digits;
}

QString GroupedSpinBox::Digits(const QString& text) const
{
    const QString separator = locale().groupSeparator();
    QString digits;
    for (int k = 0; k < text.size(); ++k) {
        if (!separator.isEmpty() && text.mid(k, separator.size()) == separator) {
            k += separator.size() - 1;
            continue;
        }
        const QChar c = text[k];
        if (c.isSpace())
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
        digits += c;
    }
    return digits;
}

int GroupedSpinBox::valueFromText(const QString& text) const
{
    const QString digits = Digits(text);
    bool ok = false;
    const int value = digits.size() <= MaxDigits ? digits.toInt(&ok) : 0;
    return ok ? value : this->value();
}

QValidator::State GroupedSpinBox::validate(QString& text, int&) const
{
    if (text.trimmed().isEmpty())
        return QValidator::Intermediate;
    const QString digits = Digits(text);
    if (digits.isEmpty() || digits.size() > MaxDigits)
        return QValidator::Invalid;
    const int value = digits.toInt();
    // A number out of range may still be on its way to one in range; if it
    // stays out, the box goes back to its value when the text is taken.
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

} // namespace ls::app
