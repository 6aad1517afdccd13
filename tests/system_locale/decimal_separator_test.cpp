/*
 * Checks the single character DecimalSeparatorOf returns for fixed locales, so the machine's own
 * settings do not affect the result.
 */
#include "system_locale/decimal_separator.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(DecimalSeparator, TheLocalesPointOrAFullStopWhereItIsNoAsciiCharacter)
{
    // The country matters as well as the language: Spanish gives a comma for Spain and a point for
    // Mexico.
    const struct {
        QLocale locale;
        char separator;
    } cases[] = {
        {QLocale::c(), '.'},
        {QLocale(QLocale::Spanish, QLocale::Spain), ','},
        {QLocale(QLocale::Spanish, QLocale::Mexico), '.'},
        {QLocale(QLocale::English, QLocale::UnitedStates), '.'},
        {QLocale(QLocale::German, QLocale::Germany), ','},
        // The Arabic decimal separator U+066B has no single-byte form.
        {QLocale(QLocale::Arabic, QLocale::Egypt), '.'},
        {QLocale(QLocale::Persian, QLocale::Iran), '.'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ls::DecimalSeparatorOf(c.locale), c.separator) << c.locale.name().toStdString();
}

} // namespace
