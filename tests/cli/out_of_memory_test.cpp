// A run that meets std::bad_alloc anywhere ends with one line and exit 1,
// and writes none of its files. This program replaces the global
// allocation functions, so it is a test program of its own: from the
// moment a test arms it, every request of kRefusedBytes or more fails.

#include "cli_run.h"

#include "../temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

constexpr std::size_t kRefusedBytes = 1 << 20;
std::atomic<bool> gRefusing{false};

void* Allocate(std::size_t size)
{
    if (gRefusing.load() && size >= kRefusedBytes)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// A long CSV of the largest square, 100 x 100: reading it keeps 10,000
// records, more than kRefusedBytes in one block.
std::string LargestSquare()
{
    std::string text = "fila,columna,tratamiento,respuesta\r\n";
    for (int i = 1; i <= 100; ++i)
        for (int j = 1; j <= 100; ++j)
            text += std::to_string(i) + ',' + std::to_string(j) + ',' + std::to_string((i + j) % 100 + 1) + ',' +
                    std::to_string((i * 7 + j * 3) % 11) + "\r\n";
    return text;
}

TEST(OutOfMemory, OneLineExitOneAndNoFileWritten)
{
    TempDir dir;
    const std::string in = dir.Write("large.csv", LargestSquare());
    const struct {
        std::vector<std::string> args;
        const char* command;
    } cases[] = {
        {{"analyse", in, "--test", "anova", "--output", dir.Path("out.txt")}, "analyse"},
        {{"analyse", in, "--test", "anova", "--format", "json", "--output", dir.Path("out.txt")}, "analyse"},
        {{"convert", in, dir.Path("out.csv")}, "convert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size());
        gRefusing = true;
        const auto r = ls::cli::testing::RunCli(c.args);
        gRefusing = false;
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, std::string("latinsquare-cli: no hay memoria suficiente para la orden '") + c.command + "'\n");
        EXPECT_FALSE(std::filesystem::exists(dir.Path("out.txt")));
        EXPECT_FALSE(std::filesystem::exists(dir.Path("out.csv")));
    }
    // Unarmed, the same runs succeed: it was the memory.
    const auto r = ls::cli::testing::RunCli({"convert", in, dir.Path("out.csv")});
    EXPECT_EQ(r.code, 0) << r.err;
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
