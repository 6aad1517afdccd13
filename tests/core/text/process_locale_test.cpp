#include "core/text/format.h"
#include "core/files/table.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The desktop program sets the C library's locale from the environment, so a
// Spanish user's process formats printf numbers with a comma. The report and
// file texts must not follow it: they take their separator as an argument.
class CommaProcessLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto dir = std::filesystem::temp_directory_path() / "latinsquare-locales";
        std::filesystem::create_directories(dir);
        const auto locale = dir / "es_ES.UTF-8";
        if (!std::filesystem::exists(locale)) {
            const std::string command = "localedef -i es_ES -f UTF-8 '" + locale.string() + "' >/dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << "localedef could not build es_ES.UTF-8";
        }
        setenv("LOCPATH", dir.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_ALL, "es_ES.UTF-8"), nullptr);
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the locale did not take effect";
    }

    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
    }
};

TEST_F(CommaProcessLocale, NumberTextsIgnoreIt)
{
    EXPECT_EQ(ls::FloatToStr(0.05, '.'), "0.05");
    EXPECT_EQ(ls::FloatToStr(2.5e20, '.'), "2.5E20");
    EXPECT_EQ(ls::FormatFloat("#.##", 100.125, '.'), "100.13");
    EXPECT_EQ(ls::FormatFloat("#.##", 0.25, ','), ",25");
    EXPECT_EQ(ls::TableNumberText(12.5), " 1.2500000E+0001");
}

} // namespace
