/*
 * Runs tables of file names through the rules that decide how a chart is saved: which path is
 * written, in which format and at what scale, given the name typed and the type selected. A second
 * table goes the other way, from a name to the position of its type in the dialog's filter string.
 * The two must agree, so the last loop feeds each index back into ChartTargetFor and compares
 * formats.
 */
#include "app/chart_save.h"
#include "app/dialogs.h"

#include <gtest/gtest.h>

namespace ls::app {
namespace {

TEST(ChartTargetFor, TheExtensionPicksTheFormatAndANameWithoutOneTakesTheChosenType)
{
    // The values are positions in the dialog's type list, counted from 0, so their order has to
    // match the pairs in ChartFileFilter: Svg is 3 here and index 3 below.
    enum Type { Bitmap, Png, PrintPng, Svg, Pdf };
    const struct {
        const char* chosen;
        int type;
        const char* path;
        const char* format;
        int scale;
    } cases[] = {
        // The bitmap keeps its name rule.
        {"/d/grafica.bmp", Bitmap, "/d/grafica.bmp", "BMP", 1},
        {"/d/a.b.bmp", Bitmap, "/d/a.bmp", "BMP", 1},
        {"/d/a.b.BMP", Svg, "/d/a.bmp", "BMP", 1},
        {"/d/resultado", Bitmap, "/d/resultado.bmp", "BMP", 1},
        {"/d/a.b", Bitmap, "/d/a.bmp", "BMP", 1},
        // The other types by extension, whatever type was selected...
        {"/d/g.png", Bitmap, "/d/g.png", "PNG", 1},
        {"/d/g.PNG", Png, "/d/g.PNG", "PNG", 1},
        {"/d/g.svg", Pdf, "/d/g.svg", "SVG", 1},
        {"/d/g.v2.pdf", Bitmap, "/d/g.v2.pdf", "PDF", 1},
        // ...but of the two PNG types the one selected.
        {"/d/g.png", PrintPng, "/d/g.png", "PNG", 2},
        // A name without a known extension gets the selected type's.
        {"/d/resultado", Png, "/d/resultado.png", "PNG", 1},
        {"/d/resultado", PrintPng, "/d/resultado.png", "PNG", 2},
        {"/d/resultado", Svg, "/d/resultado.svg", "SVG", 1},
        {"/d.v2/a.b", Pdf, "/d.v2/a.b.pdf", "PDF", 1},
        {"/d/resultado", 99, "/d/resultado.bmp", "BMP", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " type " + std::to_string(c.type));
        const ChartTarget target = ChartTargetFor(QString::fromUtf8(c.chosen), c.type);
        EXPECT_EQ(target.path.toStdString(), c.path);
        EXPECT_STREQ(target.format, c.format);
        EXPECT_EQ(target.scale, c.scale);
    }
}

TEST(ChartFileFilter, OffersTheWindowsBitmapFirstAndEveryTypeByItsIndex)
{
    const QString filter = ChartFileFilter(QStringLiteral("Mapa de bits (BMP)|*.bmp"));
    // Descriptions and patterns alternate between the bars, so ten pieces make five types.
    EXPECT_EQ(filter.split(QLatin1Char('|')).size(), 10);
    // Dots in folder names must not count: "/d.pdf/a" has no extension of its own and falls to
    // index 0.
    const struct {
        const char* name;
        int index;
    } cases[] = {{"/d/a.bmp", 0}, {"/d/a.PNG", 1}, {"/d.svg/a.svg", 3}, {"/d/a.pdf", 4}, {"/d.pdf/a", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FilterIndexFor(filter, QString::fromUtf8(c.name)), c.index) << c.name;
    // Each index names the type it stands for.
    for (const auto& c : cases)
        EXPECT_STREQ(ChartTargetFor(QStringLiteral("/d/x"), c.index).format,
                     ChartTargetFor(QString::fromUtf8(c.name), 0).format)
            << c.name;
}

} // namespace
} // namespace ls::app
