/*
 * Drives a DistributionWindow through its own calls and checks what reaches its two charts, the
 * save dialogs and the disk. A test typically hands the window an ExactDistribution with
 * SetDistribution, calls Draw to put it on the charts, then saves a chart or the table and reads
 * the file back. The scripted dialogs stand in for a person: answers are queued before a save,
 * taken in order, and the options and messages shown are recorded for the checks afterwards. The
 * fixture installs them for one test and withdraws them after it, and gives that test an empty
 * temporary folder, so a listing of the folder shows exactly what the window wrote.
 */
#include "app/chart.h"
#include "app/dialogs.h"
#include "app/distribution_window.h"
#include "core/exact/exact_cache.h"
#include "core/files/io_error.h"
#include "core/statistics/exact_distribution.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "system_locale/decimal_separator.h"
#include "app_test_support.h"
#include "../svg_check.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtCharts/QLineSeries>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace ls::app {
namespace {

using testing::kCancel;
using testing::ScriptedDialogs;

// Joins caption and text with a bar, so that one comparison covers both and a failure prints them
// together.
QString Asked(const struct ScriptedDialogs::Message& message)
{
    return message.caption + QLatin1Char('|') + message.text;
}

// A file that can't be opened gives no bytes, so a save that wrote nothing fails the comparison of
// contents rather than stopping the test here.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One column of the saved table: the text, then blanks up to 23 characters, so "p(x)" gets 19 of
// them. The text may not be longer than 23: the subtraction is unsigned and would wrap round to a
// huge count.
std::string Field(const std::string& text)
{
    return text + std::string(23 - text.size(), ' ');
}

// Picks the line series out of whatever Qt series the chart holds; the cast gives null for the
// other kinds. An empty list shows that the chart draws its data by other means.
QList<QLineSeries*> Lines(Chart* chart)
{
    QList<QLineSeries*> lines;
    for (QAbstractSeries* series : chart->chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(series))
            lines << line;
    return lines;
}

class DistributionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget, so this precedes the windows
        // made in the test bodies.
        testing::TestApplication();
        SetDialogs(&dialogs);
    }
    // The scripted dialogs are a member and die with the fixture; taking them back here leaves no
    // pointer to them behind. Windows local to a test body are gone by this time.
    void TearDown() override { SetDialogs(nullptr); }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Hidden files are listed too, so a temporary file left by a save would show up. QDir sorts by
    // name, and the expected lists are written in that order.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    // Numbers in the saved table are expected with this character, so the checks hold with a
    // decimal comma as well as a point.
    char separator = ReportDecimalSeparator();
};

TEST_F(DistributionWindowTest, OpensWithTheFormCaptionsTheMenuAndTwoCharts)
{
    DistributionWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Gráfica"));
    EXPECT_EQ(window.size(), QSize(544, 375));

    // The accessible name and the caption are separate texts: they agree for the first chart and
    // differ for the second.
    const struct {
        Chart* chart;
        const char* name;
        const char* caption;
        const char* ordinate;
    } charts[] = {
        {testing::Find<Chart>(&window, "probabilityChart"), "Gráfica", "Gráfica", "P(X=k)"},
        {testing::Find<Chart>(&window, "cumulativeChart"), "Distribución acumulada", "Distrib. Acumulada", "P(X<=k)"},
    };
    for (const auto& c : charts) {
        EXPECT_EQ(c.chart->accessibleName(), QString::fromUtf8(c.name));
        EXPECT_EQ(c.chart->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.chart->IdAbscissa(), QStringLiteral("Valor"));
        EXPECT_EQ(c.chart->IdOrdinate(), QString::fromUtf8(c.ordinate));
        // The rectangle is built from two corners, not a corner and a size: before there is a
        // distribution, both axes run from 0 to 10.
        EXPECT_EQ(c.chart->Range(), QRectF(QPointF(0, 0), QPointF(10, 10)));
    }

    QMenu* menu = window.ChildMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&Gráfica"));
    // Texts and shortcuts are gathered in menu order and compared as whole lists, so a missing,
    // extra or moved item fails as well as a wrong one.
    QStringList items;
    QStringList shortcuts;
    for (QAction* action : menu->actions()) {
        items << action->text();
        shortcuts << action->shortcut().toString();
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("&Guardar Gráfica..."), QStringLiteral("Guarda Gráfica &Acumulada..."),
                                  QStringLiteral("Guardar &Datos..."), QStringLiteral("&Copiar Gráfica"),
                                  QStringLiteral("Copiar Acumu&lada")}));
    // An action without a shortcut gives an empty string; F2 belongs to the third item, which
    // saves the data.
    EXPECT_EQ(shortcuts, (QStringList{QString(), QString(), QStringLiteral("F2"), QString(), QString()}));

    // The splitter shares out the height when the window is laid out, so the heights are read
    // after it is shown and its events have run.
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(testing::Find<Chart>(&window, "cumulativeChart")->height(), 160);
    EXPECT_EQ(testing::Find<QSplitter>(&window, "splitter")->handleWidth(), 3);
    // The probability chart takes what the handle and the cumulative chart leave: 375 - 3 - 160 =
    // 212 at the opening height.
    EXPECT_EQ(testing::Find<Chart>(&window, "probabilityChart")->height() + 3 + 160, window.height());
}

TEST_F(DistributionWindowTest, GraficarDrawsProbabilitiesAndTheCumulativeDistribution)
{
    // The window makes its axis texts from the one letter of the kind: "m" gives "Valor M", with
    // the capital for the statistic and the small letter for its value in "P(M<=m)".
    const struct {
        SequenceStatistic statistic;
        const char* kind;
        const char* title;
        const char* abscissa;
        const char* ordinate;
        const char* cumulative;
    } cases[] = {
        {SequenceC, "c", "Distribución exacta de C para cuadrados de 3x3", "Valor C", "P(C=c)", "P(C<=c)"},
        {SequenceM, "m", "Distribución exacta de M para cuadrados de 3x3", "Valor M", "P(M=m)", "P(M<=m)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const ExactDistribution exact = BuildExactDistribution(c.statistic, 3);
        // With several different values the loop below has something to compare, and the spread
        // that the margins are taken from isn't zero.
        ASSERT_GT(exact.K(), 2);
        DistributionWindow window;
        window.SetDistribution(exact, QString::fromUtf8(c.title), QString::fromUtf8(c.kind));
        window.Draw();

        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(testing::Find<Chart>(&window, "probabilityChart")->Caption(), QString::fromUtf8(c.title));
        // The title given to SetDistribution goes to the window and the probability chart; the
        // cumulative chart keeps its own caption.
        EXPECT_EQ(testing::Find<Chart>(&window, "cumulativeChart")->Caption(), QStringLiteral("Distrib. Acumulada"));
        EXPECT_EQ(testing::Find<Chart>(&window, "probabilityChart")->IdAbscissa(), QString::fromUtf8(c.abscissa));
        EXPECT_EQ(testing::Find<Chart>(&window, "probabilityChart")->IdOrdinate(), QString::fromUtf8(c.ordinate));
        EXPECT_EQ(testing::Find<Chart>(&window, "cumulativeChart")->IdAbscissa(), QString::fromUtf8(c.abscissa));
        EXPECT_EQ(testing::Find<Chart>(&window, "cumulativeChart")->IdOrdinate(), QString::fromUtf8(c.cumulative));

        // Point masses as spikes, the distribution function as steps.
        const std::vector<MarkSeries>& probability = testing::Find<Chart>(&window, "probabilityChart")->Marks();
        const std::vector<MarkSeries>& cumulative = testing::Find<Chart>(&window, "cumulativeChart")->Marks();
        ASSERT_EQ(probability.size(), 1u);
        ASSERT_EQ(cumulative.size(), 1u);
        // The data lives in the chart's marks, one series per chart, and not in a QLineSeries.
        EXPECT_TRUE(Lines(testing::Find<Chart>(&window, "probabilityChart")).isEmpty());
        EXPECT_EQ(probability[0].style, MarkStyle::Spikes);
        EXPECT_EQ(cumulative[0].style, MarkStyle::Steps);
        EXPECT_EQ(probability[0].color, QColor(0, 0, 0));
        EXPECT_EQ(cumulative[0].color, QColor(0, 0, 255));
        ASSERT_EQ(probability[0].points.size(), exact.K());
        ASSERT_EQ(cumulative[0].points.size(), exact.K());
        // Running sum of the probabilities, the height of the step at each value. QPointF compares
        // with a small tolerance, so the sum needn't agree with the window's to the last bit.
        double F = 0.0;
        for (int k = 0; k < exact.K(); ++k) {
            F += exact.prob[k];
            EXPECT_EQ(probability[0].points[k], QPointF(exact.value[k], exact.prob[k])) << k;
            EXPECT_EQ(cumulative[0].points[k], QPointF(exact.value[k], F)) << k;
        }
        EXPECT_NEAR(cumulative[0].points.constLast().y(), 1.0, 1e-12);
        // The range is in data units with y growing upwards, so top() is the smallest ordinate and
        // bottom() the largest. A top below 0 leaves room under the foot of the spikes.
        EXPECT_LT(testing::Find<Chart>(&window, "probabilityChart")->Range().top(), 0.0) << "the spikes stand on 0";

        const double low = exact.value.front(), high = exact.value.back();
        const QRectF range = testing::Find<Chart>(&window, "cumulativeChart")->Range();
        // The abscissa gets a margin of 2% of the spread on both sides: values from 0 to 100 would
        // give an axis from -2 to 102.
        EXPECT_DOUBLE_EQ(range.left(), low - (high - low) * 0.02);
        EXPECT_DOUBLE_EQ(range.right(), high + (high - low) * 0.02);
        // The ordinate's margin is 2% of the rise from the first step to the last. For C of size 3
        // the first step is 18/1680, about 0.0107, so the axis ends near 1 + 0.9893 * 0.02 =
        // 1.0198.
        EXPECT_DOUBLE_EQ(range.bottom(), F + (F - exact.prob[0]) * 0.02);
    }
}

// The exact M of size 4 has about 100,000 point masses; joined into one
// line they made an SVG of 8.8 MB. Spikes for the probabilities and a step
// line for the cumulative distribution, each one path, keep every chart of
// the 4 x 4 tables small.
TEST_F(DistributionWindowTest, EveryExactChartOfSizeFourIsOnePathPerSeriesUnderAMegabyte)
{
    for (const char statistic : {'C', 'M'}) {
        const ExactDistribution exact = ExactNullDistribution(statistic, 4, std::string());
        // A distribution with few masses would meet the size limit however it was drawn, so the
        // test first makes sure there are many.
        ASSERT_GT(exact.K(), 1000);
        DistributionWindow window;
        window.resize(544, 375);
        window.SetDistribution(exact, QStringLiteral("n = 4"), QString(QChar(statistic)).toLower());
        window.Draw();
        window.show();
        QApplication::processEvents();
        // The stroke colour tells the data apart in the SVG: black for the probabilities and blue
        // for the cumulative distribution, as Draw sets them.
        const struct {
            Chart* chart;
            const char* stroke;
        } charts[] = {{testing::Find<Chart>(&window, "probabilityChart"), "#000000"}, {testing::Find<Chart>(&window, "cumulativeChart"), "#0000ff"}};
        for (const auto& c : charts) {
            SCOPED_TRACE(std::string(1, statistic) + " " + c.chart->objectName().toStdString());
            const QByteArray bytes = c.chart->Encode("SVG");
            EXPECT_LT(bytes.size(), 1 << 20);
            const SvgContent svg = ReadSvg(bytes);
            ASSERT_TRUE(svg.wellFormed) << svg.error.toStdString();
            // Exactly one line in the series' colour: a separate line for each mass would be
            // counted more than a thousand times here.
            EXPECT_EQ(svg.linesByStroke.value(QString::fromLatin1(c.stroke)), 1);
        }
    }
}

// The extension of the chosen name decides the format, so the same call writes the cumulative
// chart first as SVG and then as PDF. The SVG keeps its texts as text, which lets the legend and
// the title be looked up in it.
TEST_F(DistributionWindowTest, SavesEitherChartAsSvgOrPdfNamingItsLineInTheLegend)
{
    DistributionWindow window;
    window.SetDistribution(BuildExactDistribution(SequenceM, 3), QStringLiteral("M"), QStringLiteral("m"));
    window.Draw();
    window.show();
    QApplication::processEvents();

    dialogs.saveAnswers = {Path("probabilidad.svg"), Path("acumulada.svg"), Path("acumulada.pdf")};
    window.SaveProbabilityChart();
    window.SaveCumulativeChart();
    window.SaveCumulativeChart();
    EXPECT_TRUE(FileBytes(Path("acumulada.pdf")).startsWith("%PDF-"));

    const struct {
        const char* file;
        const char* legend;
        const char* stroke;
        const char* title;
    } saved[] = {{"probabilidad.svg", "Probabilidad P(M=m)", "#000000", "M"},
                 {"acumulada.svg", "Distribución acumulada P(M<=m)", "#0000ff", "Distrib. Acumulada"}};
    for (const auto& s : saved) {
        SCOPED_TRACE(s.file);
        const SvgContent svg = ReadSvg(FileBytes(Path(s.file)));
        ASSERT_TRUE(svg.wellFormed) << svg.error.toStdString();
        EXPECT_TRUE(svg.texts.contains(QString::fromUtf8(s.legend))) << svg.texts.join(QLatin1Char('|')).toStdString();
        // It's enough here that the data is drawn in its colour; the test of size 4 above checks
        // the exact count.
        EXPECT_GE(svg.linesByStroke.value(QString::fromLatin1(s.stroke)), 1);
        EXPECT_TRUE(svg.texts.contains(QString::fromUtf8(s.title)));
    }
}

// A chart is saved at the size chosen in its save dialog, not the window's:
// after a cancelled dialog, SVG, PDF and PNG at 16 x 10 cm (the size for a
// page first offered), then at another size typed in, which the next dialog
// offers in its turn. Vector files keep the centimetres; the bitmap has the
// pixels the resolution gives them.
TEST_F(DistributionWindowTest, ChartsAreSavedAtTheSizeChosenInTheDialog)
{
    DistributionWindow window;
    window.SetDistribution(BuildExactDistribution(SequenceC, 3), QStringLiteral("C"), QStringLiteral("c"));
    window.Draw();
    window.resize(420, 300); // no relation to the sizes saved
    window.show();
    QApplication::processEvents();

    const ImageSize standard;
    const ImageSize typed{20.0, 8.0, 150};
    // Names and sizes pair up by position: the first dialog is cancelled, the next three save at
    // the standard size and the last three at the typed one.
    dialogs.saveAnswers = {kCancel,           Path("a.svg"), Path("a.pdf"), Path("a.png"),
                           Path("b.svg"), Path("b.pdf"), Path("b.png")};
    dialogs.imageSizeAnswers = {standard, standard, standard, standard, typed, typed, typed};
    for (int k = 0; k < 7; ++k)
        window.SaveProbabilityChart();
    dialogs.ExpectAllAnswered();
    ASSERT_EQ(dialogs.saveDialogs.size(), 7u);
    EXPECT_EQ(dialogs.saveDialogs[0].imageSize, standard) << "16 x 10 cm at 300 dpi to begin with";
    // The typed size is entered in the fifth dialog, index 4, so the sixth is the first that can
    // offer it.
    EXPECT_EQ(dialogs.saveDialogs[5].imageSize, typed) << "the size last chosen is offered again";

    // First captured number of a pattern, or -1 if nothing matches; no size is near -1, so a
    // missing attribute fails the comparison.
    const auto number = [](const QByteArray& bytes, const char* pattern) {
        const QRegularExpressionMatch match = QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromLatin1(bytes));
        return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
    };
    const struct {
        const char* prefix;
        ImageSize size;
    } cases[] = {{"a", standard}, {"b", typed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        const QString base = QString::fromLatin1(c.prefix);
        const QByteArray svg = FileBytes(dir.filePath(base + ".svg"));
        // Every font falls back on a sans serif in a browser without the system's.
        const QString text = QString::fromUtf8(svg);
        // Without this check a file with no fonts at all would pass the next one, 0 being equal to
        // 0.
        EXPECT_GT(text.count(QStringLiteral("font-family=")), 0);
        EXPECT_EQ(text.count(QStringLiteral("font-family=")), text.count(QStringLiteral(", sans-serif\"")));
        EXPECT_NEAR(number(svg, R"(<svg[^>]*\swidth="([0-9.]+)mm")"), c.size.widthCm * 10, 0.5);
        EXPECT_NEAR(number(svg, R"(<svg[^>]*\sheight="([0-9.]+)mm")"), c.size.heightCm * 10, 0.5);
        const QByteArray pdf = FileBytes(dir.filePath(base + ".pdf"));
        // A PDF gives its page size in points, 72 to the inch: 16 x 10 cm is about 453.5 x 283.5.
        // The tolerance of one point allows for rounding to whole points.
        const QRegularExpressionMatch box =
            QRegularExpression(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+))")).match(QString::fromLatin1(pdf));
        ASSERT_TRUE(box.hasMatch());
        EXPECT_NEAR(box.captured(1).toDouble(), c.size.widthCm / 2.54 * 72, 1.0);
        EXPECT_NEAR(box.captured(2).toDouble(), c.size.heightCm / 2.54 * 72, 1.0);
        const QImage png(dir.filePath(base + ".png"), "PNG");
        // Centimetres to inches to pixels: 16 x 10 cm at 300 dpi gives 1890 x 1181, and 20 x 8 cm
        // at 150 dpi gives 1181 x 472.
        EXPECT_EQ(png.size(), QSize(qRound(c.size.widthCm / 2.54 * c.size.dpi), qRound(c.size.heightCm / 2.54 * c.size.dpi)));
        // PNG stores its resolution per metre, and an inch is 0.0254 m: 300 dpi becomes 11811 and
        // 150 dpi becomes 5906.
        EXPECT_EQ(png.dotsPerMeterX(), qRound(c.size.dpi / 0.0254));
    }
}

// The window turns the chosen name into the file's name: "resumen.final.bmp" is cut down to
// "resumen.bmp", and "acumulada", which has no extension, becomes "acumulada.bmp".
TEST_F(DistributionWindowTest, SavesEitherChartAsBitmapUnderTheShortenedName)
{
    DistributionWindow window;
    window.SetDistribution(BuildExactDistribution(SequenceC, 3), QStringLiteral("C"), QStringLiteral("c"));
    window.Draw();
    window.show();
    QApplication::processEvents();

    dialogs.saveAnswers = {Path("resumen.final.bmp"), Path("acumulada"), kCancel};
    window.SaveProbabilityChart();
    window.SaveCumulativeChart();
    window.SaveProbabilityChart(); // cancelled
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("acumulada.bmp"), QStringLiteral("resumen.bmp")}));

    const struct {
        const char* file;
        Chart* chart;
    } saved[] = {{"resumen.bmp", testing::Find<Chart>(&window, "probabilityChart")}, {"acumulada.bmp", testing::Find<Chart>(&window, "cumulativeChart")}};
    for (const auto& s : saved) {
        EXPECT_TRUE(FileBytes(Path(s.file)).startsWith("BM")) << s.file;
        // At the standard size for a page, 16 x 10 cm at 300 dpi, whatever the window's size.
        const QImage image(Path(s.file), "BMP");
        EXPECT_EQ(image.size(), QSize(1890, 1181)) << s.file;
        // Comparing the pixels with a fresh encoding of the same chart also shows that the two
        // charts weren't swapped.
        EXPECT_EQ(image, QImage::fromData(s.chart->EncodeAt("BMP", ImageSize{}), "BMP")) << s.file;
    }

    ASSERT_EQ(dialogs.saveDialogs.size(), 3u);
    const FileDialogOptions& first = dialogs.saveDialogs[0];
    EXPECT_EQ(first.fileName, QStringLiteral("grafica.bmp"));
    // The bitmap stays the first type, offered unless another is chosen.
    EXPECT_TRUE(first.filter.startsWith(QStringLiteral("Mapa de Bits (BMP)|*.bmp|"))) << first.filter.toStdString();
    EXPECT_EQ(first.defaultSuffix, QStringLiteral("bmp"));
    EXPECT_TRUE(first.confirmOverwrite);
    // The next dialog offers the name as it was chosen, not as it was shortened, and the two
    // charts share that memory.
    EXPECT_EQ(dialogs.saveDialogs[1].fileName, Path("resumen.final.bmp")) << "the last name chosen";
    EXPECT_EQ(dialogs.saveDialogs[2].fileName, Path("acumulada"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// The dialog only asked about a.b.bmp; a.bmp, which the chart goes to, is
// another file.
TEST_F(DistributionWindowTest, ShortenedNameOfAnExistingFileIsReplacedOnlyWhenConfirmed)
{
    DistributionWindow window;
    window.SetDistribution(BuildExactDistribution(SequenceC, 3), QStringLiteral("C"), QStringLiteral("c"));
    window.Draw();
    QFile old(Path("a.bmp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // "No" gives up the save without showing the dialog again, so three calls use up three names.
    // The first two both lead to a.bmp and bring a question; the third names a.bmp outright.
    dialogs.saveAnswers = {Path("a.b.bmp"), Path("a.b.bmp"), Path("a.bmp")};
    dialogs.messageAnswers = {QMessageBox::No, QMessageBox::Yes};
    window.SaveProbabilityChart();
    EXPECT_EQ(FileBytes(Path("a.bmp")), QByteArray("old"));
    window.SaveProbabilityChart();
    EXPECT_TRUE(FileBytes(Path("a.bmp")).startsWith("BM"));
    window.SaveProbabilityChart(); // the dialog itself confirmed this name
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(Asked(dialogs.messages[0]), QStringLiteral("Reemplazar archivo|El archivo «a.bmp» ya existe.\n¿Desea reemplazarlo?"));
    // The longer name was chosen twice, yet no file a.b.bmp came of it.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("a.bmp")});
}

TEST_F(DistributionWindowTest, WritesTheDistributionTableInTheWindowsCodePage)
{
    // The probabilities are 1, 2 and 1 out of 4. Binary fractions hold them and their sums 0.25,
    // 0.75 and 1 exactly, so the expected digits need no rounding.
    const ExactDistribution exact{{1.0, 2.5, 4.0}, {0.25, 0.5, 0.25}, {1, 2, 1}, 4};
    DistributionWindow window;
    window.SetDistribution(exact, QStringLiteral("Distribución de prueba"), QStringLiteral("m"));
    window.Draw();

    dialogs.saveAnswers = {kCancel, Path("tabla.txt"), Path("tabla.txt")};
    window.SaveTable(); // cancelled
    EXPECT_TRUE(Files().isEmpty());
    window.SaveTable();
    window.SaveTable(); // replaced without a question

    const std::string s(1, separator);
    // Byte F3 is the accented o in the Windows code page; in UTF-8 it would take two bytes. Lines
    // end in CR LF, and the last field of a line is padded too.
    const std::string expected = "Distribuci\xf3n de prueba\r\n" + Field("Valor m") + Field("p(x)") + Field("F(x)") +
                                 "\r\n" + Field("1") + Field("0" + s + "25") + Field("0" + s + "25") + "\r\n" +
                                 Field("2" + s + "5") + Field("0" + s + "5") + Field("0" + s + "75") + "\r\n" +
                                 Field("4") + Field("0" + s + "25") + Field("1") + "\r\n";
    EXPECT_EQ(FileBytes(Path("tabla.txt")).toStdString(), expected);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("tabla.txt")});
    EXPECT_TRUE(dialogs.messages.empty());

    ASSERT_EQ(dialogs.saveDialogs.size(), 3u);
    EXPECT_EQ(dialogs.saveDialogs[0].fileName, QStringLiteral("datos.txt"));
    EXPECT_EQ(dialogs.saveDialogs[0].filter, QStringLiteral("Archivos de texto (TXT)|*.txt"));
    EXPECT_EQ(dialogs.saveDialogs[0].defaultSuffix, QStringLiteral("txt"));
    // A chart's dialog sets this flag and the table's doesn't, so writing the table again replaces
    // it silently.
    EXPECT_FALSE(dialogs.saveDialogs[0].confirmOverwrite);
}

TEST_F(DistributionWindowTest, WritesTheTableOfTheExactCDistributionForSizeThree)
{
    const ExactDistribution exact = BuildExactDistribution(SequenceC, 3);
    DistributionWindow window;
    window.SetDistribution(exact, QString::fromStdString(ExactDistributionTitle('C', 3)), QStringLiteral("c"));
    window.Draw();
    dialogs.saveAnswers = {Path("datos.txt")};
    window.SaveTable();

    const QList<QByteArray> lines = FileBytes(Path("datos.txt")).split('\n');
    // Title, heading and K rows make K + 2 lines, and the tail is one more. Splitting at the line
    // feed leaves the carriage return at the end of each line, hence the "\r" expected below.
    ASSERT_EQ(lines.size(), exact.K() + 3); // the last line break leaves an empty tail
    EXPECT_EQ(lines[0], QByteArray("Distribuci\xf3n exacta de C para cuadrados de 3x3\r"));
    EXPECT_EQ(lines[1].toStdString(), Field("Valor c") + Field("p(x)") + Field("F(x)") + "\r");
    // The quotient to 15 significant digits. In the first row the cumulative value equals the
    // probability, so the same text stands in both columns.
    const std::string p0 = "0" + std::string(1, separator) + "0107142857142857"; // 18/1680
    EXPECT_EQ(lines[2].toStdString(), Field("0") + Field(p0) + Field(p0) + "\r");
    // Rows begin at index 2, after the title and the heading, so the last of the K rows is at K +
    // 1.
    const QByteArray last = lines[exact.K() + 1];
    // Three fields of 23 and the carriage return, 70 bytes; this assures that the third field
    // really starts at byte 46.
    ASSERT_EQ(last.size(), 3 * 23 + 1);
    const double F = last.mid(46, 23).trimmed().replace(separator, '.').toDouble();
    EXPECT_NEAR(F, 1.0, 1e-12);
}

TEST_F(DistributionWindowTest, WindowsKeepTheirOwnCopiesAndNames)
{
    ExactDistribution source = BuildExactDistribution(SequenceC, 3);
    const ExactDistribution original = source;
    auto first = std::make_unique<DistributionWindow>();
    auto second = std::make_unique<DistributionWindow>();
    first->SetDistribution(source, QStringLiteral("primera"), QStringLiteral("c"));
    first->Draw();
    // Spoils the caller's distribution after it was handed over: a window that kept a reference to
    // it would now be looking at 99s. The copy in original holds the true values for the checks
    // below.
    source.value.assign(source.value.size(), 99.0);
    second->SetDistribution(BuildExactDistribution(SequenceM, 3), QStringLiteral("segunda"), QStringLiteral("m"));
    second->Draw();

    dialogs.saveAnswers = {Path("primera.bmp")};
    first->SaveProbabilityChart();
    // The first window must go on working, with its own data and title, once another window is
    // gone.
    second.reset();

    dialogs.saveAnswers = {Path("x.txt")};
    first->SaveTable();
    ASSERT_EQ(testing::Find<Chart>(first.get(), "probabilityChart")->Marks().size(), 1u);
    const QList<QPointF>& masses = testing::Find<Chart>(first.get(), "probabilityChart")->Marks()[0].points;
    ASSERT_EQ(masses.size(), original.K());
    EXPECT_EQ(masses.constLast(), QPointF(original.value.back(), original.prob.back()));
    EXPECT_TRUE(FileBytes(Path("x.txt")).startsWith("primera\r\n" + QByteArray::fromStdString(Field("Valor c"))));

    // The last name chosen belongs to its window: a new one offers the default, although the first
    // has just saved primera.bmp. Cancelling is enough, as the offered name is recorded when the
    // dialog is asked for.
    DistributionWindow third;
    dialogs.saveAnswers = {kCancel};
    third.SaveProbabilityChart();
    EXPECT_EQ(dialogs.saveDialogs.back().fileName, QStringLiteral("grafica.bmp"));
}

TEST_F(DistributionWindowTest, FailedWritesThrowAndLeaveTheWindowAsItWas)
{
    const ExactDistribution exact = BuildExactDistribution(SequenceC, 3);
    DistributionWindow window;
    window.SetDistribution(exact, QStringLiteral("C"), QStringLiteral("c"));
    window.Draw();
    const QRectF range = testing::Find<Chart>(&window, "probabilityChart")->Range();

    // The folder "missing" doesn't exist, so neither file can be created, although the dialog
    // accepted the name.
    dialogs.saveAnswers = {Path("missing/datos.txt"), Path("missing/g.bmp")};
    EXPECT_THROW(window.SaveTable(), ls::IoError);
    EXPECT_THROW(window.SaveProbabilityChart(), ls::IoError);
    // The exception leaves the chart with the axes and the masses it had before, and the empty
    // folder shows that no partial file stayed behind.
    EXPECT_EQ(testing::Find<Chart>(&window, "probabilityChart")->Range(), range);
    ASSERT_EQ(testing::Find<Chart>(&window, "probabilityChart")->Marks().size(), 1u);
    EXPECT_EQ(testing::Find<Chart>(&window, "probabilityChart")->Marks()[0].points.size(), exact.K());
    EXPECT_TRUE(Files().isEmpty());
}

} // namespace
} // namespace ls::app
