/*
 * Picks the separator character for number texts from a Qt locale, falling back to a full stop
 * when its decimal point is unsuitable.
 */
#include "system_locale/decimal_separator.h"

#include <QLocale>

namespace ls {

char DecimalSeparatorOf(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    if (point.size() == 1 && point[0].unicode() > ' ' && point[0].unicode() < 0x7F)
        return static_cast<char>(point[0].unicode());
    return '.';
}

char ReportDecimalSeparator()
{
    return DecimalSeparatorOf(QLocale::system());
}

} // namespace ls
