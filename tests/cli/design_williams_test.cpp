#include "cli_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ls::cli::testing::RunCli;

// A Williams plan is a long CSV the tool reads back as a plan: periods as
// rows, subjects as columns, named so; odd sizes take a pair of squares.
TEST(DesignWilliams, PlansAreNamedCrossOverPlans)
{
    const struct {
        std::vector<std::string> args;
        std::size_t lines; // header included
        const char* header;
    } cases[] = {
        {{"--size", "4"}, 17, "fila,columna,tratamiento,respuesta,nombre_fila,nombre_columna"},
        {{"--size", "5"}, 51, "cuadrado,fila,columna,tratamiento,respuesta,nombre_fila,nombre_columna"},
        {{"--size", "4", "--squares", "3"}, 49, "cuadrado,fila,columna,tratamiento,respuesta,nombre_fila,nombre_columna"},
        {{"--size", "3", "--squares", "4"}, 37, "cuadrado,fila,columna,tratamiento,respuesta,nombre_fila,nombre_columna"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"design", "--williams", "--seed", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunCli(args);
        ASSERT_EQ(run.code, 0) << run.err;
        ASSERT_EQ(run.lines.size(), c.lines);
        EXPECT_EQ(run.lines[0], c.header);
        EXPECT_NE(run.lines[1].find(",Periodo 1,Sujeto 1"), std::string::npos) << run.lines[1];
        EXPECT_EQ(RunCli(args).out, run.out) << "the same seed, the same plan";
    }
    const auto odd = RunCli({"design", "--williams", "--size", "5", "--squares", "3", "--seed", "1"});
    EXPECT_EQ(odd.code, 2);
    EXPECT_NE(odd.err.find("--squares debe ser par"), std::string::npos) << odd.err;
}

} // namespace
