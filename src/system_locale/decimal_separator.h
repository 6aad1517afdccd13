#pragma once

class QLocale;

namespace ls {

// The decimal separator of the reports and logs: the locale's decimal point
// when it is one visible ASCII character (a comma or a full stop in every
// locale that has one), otherwise a full stop. Reports are single-byte text,
// and a blank or a control character would not read as a number.
char DecimalSeparatorOf(const QLocale& locale);

// The separator of the user's system locale, as every window and the
// command-line tool use it.
char ReportDecimalSeparator();

} // namespace ls
