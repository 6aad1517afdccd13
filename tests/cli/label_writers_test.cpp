// Replays the label fuzz target's seeds, and a table of labels made to
// forge, poison or break the output, through the checks the target makes
// on every writer (text, HTML, JSON, long CSV).

#include "../../fuzz/label_checks.h"

#include "../temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(LabelWriters, SeedsAndHostileLabelsHoldEveryWritersProperties)
{
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TestData("../../fuzz/seeds/labels"))) {
        EXPECT_EQ(ls::fuzz::LabelWriterFailure(ReadBytes(entry.path().string())), "") << entry.path();
        ++replayed;
    }
    EXPECT_GE(replayed, 6);
    using namespace std::string_literals;
    const std::string labels[] = {
        "\n\n\n"s, "\r"s, "\x1b]0;title\x07"s, "\xc2\x85next line"s, "-\0-\0--"s, "\t\0\r\0\n"s, "''\0'\0'''="s,
        "\xe2\x80\xae" "RTL\0\xef\xbb\xbf" "BOM\0x"s,
    };
    for (const std::string& bytes : labels)
        EXPECT_EQ(ls::fuzz::LabelWriterFailure(bytes), "") << testing::PrintToString(bytes);
}

} // namespace
