/*
 * Exercises the power window on its own, inside the main window, and with a study held amid its
 * trials. A test sets the window up through its boxes and menus, runs a study with the event loop
 * turning, and compares the log, rows, chart and saved files with what PowerStudy and the chart
 * code give when called directly. The generators in SessionGenerators are shared by the whole
 * process and carry on from study to study, so a test that compares logs resets or copies them
 * before the study it checks. Answers for the save dialogs are queued beforehand and used in
 * order.
 */
#include "app_test_support.h"
#include "power_study.h"
#include "../generator_position.h"
#include "../svg_check.h"

#include "app/chart.h"
#include "app/grouped_spin_box.h"
#include "app/power_chart.h"
#include "app/power_window.h"
#include "app/work_thread.h"
#include "core/power/power.h"
#include "core/power/power_csv.h"
#include "core/files/text_file.h"
#include "core/random/uniform.h"
#include "system_locale/decimal_separator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QtCharts/QLineSeries>
#include <QtTest/QTest>

#include <numeric>
#include <string>

namespace ls::app::testing {
namespace {

// A file that is missing or cannot be opened reads as empty, so a save that wrote nothing shows up
// as a failed comparison in the caller.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the chart's own order, which is the drawing order, and leaves out series of other types.
template <typename Series>
QList<Series*> SeriesOf(Chart* chart)
{
    QList<Series*> found;
    for (QAbstractSeries* series : chart->chart()->series())
        if (auto* wanted = qobject_cast<Series*>(series))
            found << wanted;
    return found;
}

// The chart of a whole study as the command line's chart module draws it.
QImage StudyChartImage(const std::vector<PowerRow>& rows, const QSize& size, bool classicalF = true)
{
    Chart chart;
    DrawPowerStudy(chart, rows, size, classicalF);
    return chart.RenderImage(size);
}

// Setting the text of this inner edit imitates typing: the text stands in the box but is not yet
// taken as its value.
QLineEdit* EditOf(QSpinBox* box)
{
    return box->findChild<QLineEdit*>();
}

// The log of a 3 x 3 study decided as the reports decide (the window's
// default): nine lines before the rows, seven for each row, and the notes
// (their heading, Z's, B's and a blank line).
constexpr std::size_t kReportLogLines = 9 + 21 * 7 + 4;
// The log of the study of the approximations ("Aproximaciones clásicas").
constexpr std::size_t kApproximationLogLines = 131;

// The log lines of the studies a fresh process runs one after another.
std::vector<std::vector<std::string>> FreshStudies(const std::vector<PowerSettings>& studies,
                                                   const std::string& caption)
{
    // One set of generators serves all the studies, so the second log starts where the first study
    // stopped drawing. Two equal settings therefore give two different logs, as two studies in a
    // row in the window do.
    PowerGenerators generators;
    std::vector<std::vector<std::string>> logs;
    for (const PowerSettings& settings : studies) {
        logs.emplace_back();
        // No row sink is given because only the lines matter here. The entry for this study must
        // be added before the call, as the sink appends to the last one.
        PowerStudy(settings, caption, [&](const std::string& line) { logs.back().push_back(line); }, nullptr,
                   ReportDecimalSeparator(), generators, 1);
    }
    return logs;
}

// The order of the members matters: they are constructed as declared, and a widget needs the
// application to exist first, so application_ leads and the window comes last.
class PowerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDialogs(&dialogs);
        window.show();
    }
    // The scripted dialogs are a member of the fixture and go with it, so the global pointer is
    // cleared before they are destroyed.
    void TearDown() override { SetDialogs(nullptr); }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Hidden files are listed too, so a temporary file left behind by a save would be noticed.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    // 500 is the lowest number of trials the box accepts, which keeps the studies short.
    void Trials500() { window.TrialsSpin()->setValue(500); }

    bool application_ = (TestApplication(), true);
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    PowerWindow window;
};

TEST_F(PowerWindowTest, OpensWithTheInitialSettingsCaptionsChartLegendAndAnEmptyLog)
{
    EXPECT_EQ(window.size(), QSize(676, 510));
    const PowerSettings& settings = window.Settings();
    EXPECT_EQ(settings.n, 3);
    EXPECT_EQ(settings.trials, 1000);
    EXPECT_EQ(settings.level, 0.95);
    EXPECT_EQ(settings.distribution, kUniformData);
    EXPECT_EQ(settings.critical, PowerCritical::kReport);

    EXPECT_EQ(window.SizeSpin()->minimum(), 3);
    EXPECT_EQ(window.SizeSpin()->maximum(), 6);
    EXPECT_EQ(window.SizeSpin()->singleStep(), 1);
    EXPECT_EQ(window.SizeSpin()->text(), QStringLiteral("3"));
    EXPECT_EQ(window.TrialsSpin()->minimum(), 500);
    EXPECT_EQ(window.TrialsSpin()->maximum(), 5000);
    EXPECT_EQ(window.TrialsSpin()->singleStep(), 100);
    EXPECT_EQ(window.TrialsSpin()->value(), 1000);
    // The two boxes are cast to their common base because a braced list in a range-for must have a
    // single element type.
    for (QSpinBox* box : {static_cast<QSpinBox*>(window.SizeSpin()), static_cast<QSpinBox*>(window.TrialsSpin())})
        EXPECT_FALSE(box->wrapping());
    QStringList labels;
    for (QLabel* label : window.findChildren<QLabel*>())
        labels << label->text();
    for (const char* text : {"Tamaño del cuadrado:", "Número de Pruebas", "Prueba de Zimmerman", "Prueba de Bennett",
                             "Prueba C", "Prueba M", "Prueba F"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;

    EXPECT_EQ(window.LevelButton()->text(), QStringLiteral("Nivel de significancia (alfa) 5%"));
    EXPECT_EQ(window.DistributionButton()->text(), QStringLiteral("Distribución Uniforme"));
    EXPECT_EQ(window.CriticalButton()->text(), QStringLiteral("Como en los informes"));
    EXPECT_EQ(window.RunButton()->text(), QStringLiteral("Calcular"));
    EXPECT_TRUE(window.LevelButton()->autoRaise());
    auto texts = [](QMenu* menu) {
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text();
        return items;
    };
    EXPECT_EQ(texts(window.LevelMenu()), (QStringList{"10%", "5%", "2%", "1%"}));
    EXPECT_EQ(texts(window.CriticalMenu()),
              (QStringList{"Como en los informes", QString::fromUtf8("Aproximaciones clásicas")}));
    EXPECT_EQ(texts(window.DistributionMenu()), (QStringList{"Uniforme", "Exponencial", "Triangular", "Normal"}));
    // Asking twice must give the same menu and not build a new one at each call.
    ASSERT_EQ(window.ChildMenu(), window.ChildMenu());
    EXPECT_EQ(window.ChildMenu()->title(), QStringLiteral("&Potencia"));
    EXPECT_EQ(texts(window.ChildMenu()), (QStringList{"Guardar &Grafica...", "Guardar &Reporte..."}));

    EXPECT_EQ(window.PowerChart()->Caption(), QStringLiteral("Potencias"));
    EXPECT_EQ(window.PowerChart()->IdAbscissa(), QStringLiteral("Diferencia entre parámetros de localización"));
    EXPECT_EQ(window.PowerChart()->IdOrdinate(), QStringLiteral("Potencia Estimada"));
    EXPECT_EQ(window.PowerChart()->Range(), QRectF(QPointF(0, 0), QPointF(10, 10)));
    EXPECT_TRUE(window.PowerChart()->chart()->series().isEmpty());
    EXPECT_EQ(window.PowerChart()->accessibleName(), QStringLiteral("Gráfica"));
    EXPECT_EQ(window.Legend()->accessibleName(), QStringLiteral("Leyenda"));

    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("settingsPanel"))->height(), 57);
    EXPECT_EQ(window.Legend()->height(), 45);
    EXPECT_EQ(window.Splitter()->handleWidth(), 3);
    EXPECT_EQ(window.Log()->height(), 91);
    EXPECT_TRUE(window.Log()->isReadOnly());
    // An empty log counts as one empty line, not as no lines; saving it therefore writes a single
    // line break.
    EXPECT_EQ(window.LogLines(), std::vector<std::string>{""});
    EXPECT_TRUE(window.Notes()->isHidden());
}

// The expected list is in drawing order, while column and row give the place in the legend. The
// two orders differ: Zimmerman is drawn fourth but stands first in the legend.
TEST_F(PowerWindowTest, LegendPairsEachTestWithItsSeriesColourInTwoColumns)
{
    const std::vector<PowerSeries> series = PowerChartSeries(true);
    const struct {
        const char* test;
        QColor color;
        int column;
        int row;
    } expected[] = {
        {"Prueba C", QColor(255, 0, 0), 1, 0},
        {"Prueba de Bennett", QColor(0, 0, 255), 0, 1},
        {"Prueba M", QColor(0, 128, 0), 1, 1},
        {"Prueba de Zimmerman", QColor(0, 0, 0), 0, 0},
        {"Prueba F", QColor(230, 120, 0), 2, 0},
    };
    ASSERT_EQ(series.size(), std::size(expected));
    QList<QLabel*> labels = window.Legend()->findChildren<QLabel*>();
    auto labelFor = [&](const QString& text) -> QLabel* {
        for (QLabel* label : labels)
            if (label->text() == text)
                return label;
        return nullptr;
    };
    // A swatch has no text of its own, so it is found by its accessible name, the test's name
    // after "Color de ".
    auto swatchFor = [&](const QString& text) -> QLabel* {
        for (QLabel* label : labels)
            if (label->accessibleName() == QStringLiteral("Color de ") + text)
                return label;
        return nullptr;
    };
    for (std::size_t k = 0; k < series.size(); ++k) {
        SCOPED_TRACE(expected[k].test);
        EXPECT_EQ(series[k].test, QString::fromUtf8(expected[k].test));
        EXPECT_EQ(series[k].color, expected[k].color);
        QLabel* label = labelFor(series[k].test);
        QLabel* swatch = swatchFor(series[k].test);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->size(), QSize(25, 9));
        // Pixel (12, 4) is the centre of a 25 x 9 swatch, clear of any border.
        EXPECT_EQ(swatch->pixmap().toImage().pixelColor(12, 4), expected[k].color);
        EXPECT_LT(swatch->x(), label->x());
        // A third of the width separates the first column from the others. It cannot tell the
        // second from the third, so that one is checked by standing to the right of "Prueba C".
        EXPECT_EQ(label->x() > window.Legend()->width() / 3, expected[k].column >= 1);
        if (expected[k].column == 2) {
            EXPECT_GT(label->x(), labelFor(QStringLiteral("Prueba C"))->x());
        }
        EXPECT_EQ(label->y() > window.Legend()->height() / 3, expected[k].row == 1);
    }
}

// A level or distribution of -1 marks the setting a case does not touch. The item in force at the
// start comes last in each group, so each trigger is a real change, including the one that returns
// to it.
TEST_F(PowerWindowTest, PopupItemsSetTheLevelOrDistributionAndTheButtonCaption)
{
    const struct {
        QAction* item;
        double level;
        int distribution;
        const char* button;
    } cases[] = {
        {window.LevelMenu()->actions()[0], 0.90, -1, "Nivel de significancia (alfa) 10%"},
        {window.LevelMenu()->actions()[2], 0.98, -1, "Nivel de significancia (alfa) 2%"},
        {window.LevelMenu()->actions()[3], 0.99, -1, "Nivel de significancia (alfa) 1%"},
        {window.LevelMenu()->actions()[1], 0.95, -1, "Nivel de significancia (alfa) 5%"},
        {window.DistributionMenu()->actions()[1], -1, kExponentialData, "Distribución Exponencial"},
        {window.DistributionMenu()->actions()[2], -1, kTriangularData, "Distribución Triangular [0,1]"},
        {window.DistributionMenu()->actions()[3], -1, kNormalData, "Distribución Normal (varianza 1/12)"},
        {window.DistributionMenu()->actions()[0], -1, kUniformData, "Distribución Uniforme"},
    };
    // Each menu marks the choice in force, and only that one.
    const auto checked = [](const QMenu* menu) {
        QList<int> items;
        for (int k = 0; k < menu->actions().size(); ++k)
            if (menu->actions()[k]->isChecked())
                items << k;
        return items;
    };
    EXPECT_EQ(checked(window.LevelMenu()), QList<int>{1}) << "95% at first";
    EXPECT_EQ(checked(window.DistributionMenu()), QList<int>{0}) << "uniform at first";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        c.item->trigger();
        // The sign of the level picks the menu. The position of the triggered item must then be
        // the only one checked.
        const QMenu* menu = c.level > 0 ? window.LevelMenu() : window.DistributionMenu();
        EXPECT_EQ(checked(menu), QList<int>{static_cast<int>(menu->actions().indexOf(c.item))});
        if (c.level > 0) {
            EXPECT_EQ(window.Settings().level, c.level);
            EXPECT_EQ(window.LevelButton()->text(), QString::fromUtf8(c.button));
        } else {
            EXPECT_EQ(window.Settings().distribution, c.distribution);
            EXPECT_EQ(window.DistributionButton()->text(), QString::fromUtf8(c.button));
        }
    }

    EXPECT_EQ(checked(window.CriticalMenu()), QList<int>{0}) << "as the reports at first";
    window.CriticalMenu()->actions()[1]->trigger();
    EXPECT_EQ(checked(window.CriticalMenu()), QList<int>{1});
    EXPECT_EQ(window.Settings().critical, PowerCritical::kApproximation);
    EXPECT_EQ(window.CriticalButton()->text(), QString::fromUtf8("Aproximaciones clásicas"));
    window.CriticalMenu()->actions()[0]->trigger();
    EXPECT_EQ(window.Settings().critical, PowerCritical::kReport);
    EXPECT_EQ(window.CriticalButton()->text(), QStringLiteral("Como en los informes"));
    // The popup opens without holding up the click, so the test can look at it and must hide it
    // itself before going on to the next button.
    window.CriticalButton()->click();
    EXPECT_TRUE(window.CriticalMenu()->isVisible());
    window.CriticalMenu()->hide();

    window.LevelButton()->click();
    EXPECT_TRUE(window.LevelMenu()->isVisible());
    // Both positions are in screen coordinates: the menu's top edge must lie at or below the
    // button's bottom edge, so that the caption stays readable.
    EXPECT_GE(window.LevelMenu()->y(), window.LevelButton()->mapToGlobal(QPoint(0, window.LevelButton()->height())).y());
    window.LevelMenu()->hide();
    window.DistributionButton()->click();
    EXPECT_TRUE(window.DistributionMenu()->isVisible());
    window.DistributionMenu()->hide();
}

TEST_F(PowerWindowTest, ArrowsMoveTheSettingsByTheirStepsAndStopAtTheBounds)
{
    window.SizeSpin()->stepDown();
    EXPECT_EQ(window.Settings().n, 3);
    // Five steps up from 3 would reach 8; the value must stop at 6 without wrapping round to 3.
    for (int k = 0; k < 5; ++k)
        window.SizeSpin()->stepUp();
    EXPECT_EQ(window.Settings().n, 6);
    EXPECT_EQ(window.SizeSpin()->text(), QStringLiteral("6"));

    window.TrialsSpin()->stepUp();
    EXPECT_EQ(window.Settings().trials, 1100);
    // 4950 is off the grid of hundreds: the first step would give 5050 and is cut to 5000, and the
    // second must leave it there.
    window.TrialsSpin()->setValue(4950);
    window.TrialsSpin()->stepUp();
    window.TrialsSpin()->stepUp();
    EXPECT_EQ(window.Settings().trials, 5000);
    window.TrialsSpin()->setValue(500);
    window.TrialsSpin()->stepDown();
    EXPECT_EQ(window.Settings().trials, 500);
}

TEST(GroupedSpinBox, GroupsEveryThousandWithTheLocaleSeparatorAndReadsTypedNumbers)
{
    // This test has no fixture, so it has to make sure of the application itself before creating a
    // widget.
    TestApplication();
    const struct {
        QLocale locale;
        int value;
        const char* shown;
    } shown[] = {
        {QLocale(QLocale::Spanish, QLocale::Spain), 500, "500"},
        {QLocale(QLocale::Spanish, QLocale::Spain), 1000, "1.000"},
        {QLocale(QLocale::Spanish, QLocale::Spain), 4900, "4.900"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1000, "1,000"},
        {QLocale(QLocale::German, QLocale::Germany), 5000, "5.000"},
    };
    for (const auto& c : shown) {
        GroupedSpinBox box;
        box.setLocale(c.locale);
        box.setRange(500, 5000);
        box.setValue(c.value);
        EXPECT_EQ(box.text(), QString::fromUtf8(c.shown)) << c.value;
    }

    const struct {
        const char* typed;
        int value;
        const char* shown;
    } typed[] = {
        {"2000", 2000, "2.000"}, {"1.500", 1500, "1.500"}, {" 3.2 00 ", 3200, "3.200"},
        {"700", 700, "700"},     {"7000", 1000, "1.000"},  {"400", 1000, "1.000"},
        {"1,5", 1000, "1.000"},  {"abc", 1000, "1.000"},   {"", 1000, "1.000"},
        {"99999999999", 1000, "1.000"},
    };
    // Each text is typed into a new box holding 1000, so a rejected text shows as 1000 again.
    // Numbers outside 500 to 5000 are refused and not moved to the nearest bound: 7000 gives 1000,
    // not 5000. Grouping points and spaces are dropped, so " 3.2 00 " is 3200, and a number too
    // big for an int is refused like a word.
    for (const auto& c : typed) {
        SCOPED_TRACE(c.typed);
        GroupedSpinBox box;
        box.setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
        box.setRange(500, 5000);
        box.setValue(1000);
        EditOf(&box)->setText(QString::fromUtf8(c.typed));
        // Takes the typed text as the box does when editing ends; before this the value is still
        // the old one.
        box.interpretText();
        EXPECT_EQ(box.value(), c.value);
        EXPECT_EQ(box.text(), QString::fromUtf8(c.shown));
    }
}

// A number typed into a box is the setting once the box loses the focus;
// anything else goes back to the setting.
TEST_F(PowerWindowTest, TypedNumbersBecomeTheSettingWhenTheBoxLosesTheFocus)
{
    // Fixing the locale makes the point the grouping separator on every machine.
    window.TrialsSpin()->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    window.TrialsSpin()->setValue(1000);
    const struct {
        bool size;
        const char* typed;
        int setting;
        const char* shown;
    } cases[] = {
        {true, "5", 5, "5"},   {true, "9", 5, "5"},         {true, "x", 5, "5"},         {true, "", 5, "5"},
        {true, "3", 3, "3"},   {false, "2500", 2500, "2.500"}, {false, "7000", 2500, "2.500"},
        {false, "1.200", 1200, "1.200"}, {false, "x1", 1200, "1.200"},
    };
    // The cases build on each other, since a refused text falls back to the setting the previous
    // cases left: "9" keeps the 5 typed just before, and "x1" the 1200.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QSpinBox* box = c.size ? window.SizeSpin() : window.TrialsSpin();
        EditOf(box)->setText(QString::fromUtf8(c.typed));
        // The event is sent straight to the box, so the test does not depend on the window system
        // really giving or taking the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        EXPECT_EQ(c.size ? window.Settings().n : window.Settings().trials, c.setting);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(PowerWindowTest, CalcularRunsWithTheNumberTypedIntoAFocusedBox)
{
    Trials500();
    window.SizeSpin()->setFocus();
    // With the old number selected the key replaces it; otherwise the text could become "35" or
    // "53", which is out of range.
    window.SizeSpin()->selectAll();
    QTest::keyClicks(window.SizeSpin(), QStringLiteral("5"));
    EXPECT_EQ(window.Settings().n, 3); // nothing taken while typing
    Study(window);
    EXPECT_EQ(window.LogLines().front(), "Iniciado análisis de potencia (Cuadrado tamaño 5), 500 pruebas...");
    EXPECT_EQ(window.Settings().n, 5);

    // 8 is above the largest size, so starting the study puts the box back to 5 and runs with
    // that.
    EditOf(window.SizeSpin())->setText(QStringLiteral("8"));
    Study(window);
    EXPECT_EQ(window.SizeSpin()->text(), QStringLiteral("5"));
    EXPECT_EQ(window.LogLines().front(), "Iniciado análisis de potencia (Cuadrado tamaño 5), 500 pruebas...");
}

TEST_F(PowerWindowTest, EachRowIsDrawnAndShownBeforeTheNextAndTheAxesFollowTheData)
{
    Trials500();
    std::vector<int> shown;
    // The handler runs while the study is still going, once for each row. After the first row the
    // log must hold 9 + 7 = 16 lines, so a window that filled everything in at the end would fail
    // here.
    QObject::connect(&window, &PowerWindow::DifferenceShown, [&](int count) {
        shown.push_back(count);
        EXPECT_TRUE(window.Running());
        EXPECT_EQ(window.LogLines().size(), static_cast<std::size_t>(9 + 7 * count));
        EXPECT_EQ(window.LogLines().back(), "");
        // Each line has one point more than there are rows, because the first point is entered
        // twice.
        for (QLineSeries* line : SeriesOf<QLineSeries>(window.PowerChart()))
            EXPECT_EQ(line->count(), count + 1);
    });
    Study(window);
    EXPECT_FALSE(window.Running());
    std::vector<int> all(21);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(shown, all);

    const std::vector<PowerRow>& rows = window.Rows();
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows.front().dif, 0.0);
    // Series in drawing order, each a polyline with a cross on every point.
    const QList<QAbstractSeries*> series = window.PowerChart()->chart()->series();
    const std::vector<MarkSeries>& crosses = window.PowerChart()->Marks();
    ASSERT_EQ(series.size(), 5);
    ASSERT_EQ(crosses.size(), 5u);
    const std::vector<PowerSeries> expected = PowerChartSeries(true);
    // Grows from one point to the bounds of all the series together, not of each one, as they
    // share the axes. The top is the smallest y here, since QRectF counts downwards.
    QRectF box(QPointF(rows.front().dif, rows.front().pC), QSizeF(0, 0));
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].test.toStdString());
        auto* line = qobject_cast<QLineSeries*>(series[static_cast<qsizetype>(k)]);
        const MarkSeries& marks = crosses[k];
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->pen().color(), expected[k].color);
        EXPECT_EQ(marks.style, MarkStyle::Crosses);
        EXPECT_EQ(marks.color, expected[k].color);
        ASSERT_EQ(line->count(), 22);
        ASSERT_EQ(marks.points.size(), 21);
        EXPECT_EQ(line->at(0), line->at(1)); // the zero-length start at dif 0
        for (int d = 0; d < 21; ++d) {
            // The series names its column of the row by a pointer to member, so one loop checks
            // all the tests' curves.
            const QPointF point(rows[d].dif, rows[d].*expected[k].power);
            EXPECT_EQ(line->at(d + 1), point);
            EXPECT_EQ(marks.points[d], point);
            box.setLeft(std::min(box.left(), point.x()));
            box.setRight(std::max(box.right(), point.x()));
            box.setTop(std::min(box.top(), point.y()));
            box.setBottom(std::max(box.bottom(), point.y()));
        }
    }
    // The axes leave 2 % of the data's extent free on each side: for a width of 1 that is 0.02 to
    // the left and 0.02 to the right.
    const double mx = box.width() * 0.02;
    const double my = box.height() * 0.02;
    const QRectF range = window.PowerChart()->Range();
    EXPECT_DOUBLE_EQ(range.left(), box.left() - mx);
    EXPECT_DOUBLE_EQ(range.right(), box.right() + mx);
    EXPECT_DOUBLE_EQ(range.top(), box.top() - my);
    EXPECT_DOUBLE_EQ(range.bottom(), box.bottom() + my);

    // The command line draws the chart through the same code.
    const QSize size(640, 400);
    EXPECT_EQ(window.PowerChart()->RenderImage(size), StudyChartImage(rows, size));

    // A second study starts from a cleared chart and log.
    Study(window);
    // A log that was not cleared would hold both studies, 320 lines instead of 160.
    EXPECT_EQ(window.LogLines().size(), kReportLogLines);
    EXPECT_EQ(SeriesOf<QLineSeries>(window.PowerChart()).front()->count(), 22);
    EXPECT_TRUE(window.close());
}

// The window takes its input while the study runs: a setting changed
// meanwhile is the next study's, and "Calcular" starts no second study.
TEST_F(PowerWindowTest, InputArrivingDuringAStudyIsTakenAndLeavesTheStudyAlone)
{
    Trials500();
    QStringList messages;
    QObject::connect(&window, &PowerWindow::StatusMessage, [&messages](const QString& text) { messages << text; });
    const QPoint centre = window.RunButton()->rect().center();
    const QPoint global = window.RunButton()->mapToGlobal(centre);
    // The events are posted, not sent. They wait in the queue until the study has started and its
    // wait runs the event loop, so the click and the key both arrive during the study.
    QCoreApplication::postEvent(window.RunButton(), new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(window.RunButton(), new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(window.SizeSpin(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
    // A copy, taken before the study draws, to measure how far the sequence has moved afterwards.
    const UniformGenerator before = SessionGenerators().uniform;
    Study(window);
    // A study of 3 x 3 squares draws 21 differences x 500 trials x 9 cells = 94500 uniform
    // numbers. A second study started by the click would have moved the generator further.
    EXPECT_TRUE(MovedOnBy(before, SessionGenerators().uniform, 21u * 500u * 9u)) << "a second study ran";
    EXPECT_EQ(messages, QStringList{QStringLiteral("Hay un cálculo de potencia en curso.")});
    // The key changed the size from 3 to 4 at once, while the log still names the 3 the study
    // began with.
    EXPECT_EQ(window.Settings().n, 4);
    EXPECT_EQ(window.LogLines().front(), "Iniciado análisis de potencia (Cuadrado tamaño 3), 500 pruebas...");
    EXPECT_EQ(window.LogLines().size(), kReportLogLines);

    // Idle again, the window takes its input.
    QCoreApplication::postEvent(window.SizeSpin(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Settings().n, 5);
}

TEST_F(PowerWindowTest, NinetyNinePercentShowsOnlyOnTheButtonAndTheStudyUsesIt)
{
    Trials500();
    window.ChooseLevel(3);
    window.ChooseDistribution(2);
    // Runs on generators of its own, so it can come before the window's study without disturbing
    // it.
    const auto fresh = FreshStudies({{3, 500, 0.99, kTriangularData}}, "Distribución Triangular [0,1]");
    // Earlier tests in the process have moved the shared generators; the window's log can equal
    // the fresh one only from the same start.
    SessionGenerators() = {};
    Study(window);
    const std::vector<std::string> log = window.LogLines();
    // Checked as an ASSERT because the next line takes the first two elements, which must exist.
    ASSERT_GE(log.size(), kReportLogLines);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 2),
              (std::vector<std::string>{"Iniciado análisis de potencia (Cuadrado tamaño 3), 500 pruebas...",
                                        "Datos provenientes de Distribución Triangular [0,1]"}));
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Z no puede rechazar H0 con alpha = 0.01 en el cuadrado de 3x3: el menor valor p posible es "
                        "1/2, así que su potencia es 0 con cualquier diferencia."),
              log.end());
    EXPECT_EQ(log, fresh[0]);
    EXPECT_EQ(window.LevelButton()->text(), QStringLiteral("Nivel de significancia (alfa) 1%"));
}

// Below the chart the study's notes; "Aproximaciones clásicas" is the study
// of the approximations: four series, no F in the legend or the table, no
// notes, and the log of every earlier version.
TEST_F(PowerWindowTest, NotesBelowTheChartAndTheClassicalApproximations)
{
    Trials500();
    PowerSettings approximations;
    approximations.trials = 500;
    approximations.critical = PowerCritical::kApproximation;
    PowerSettings report = approximations;
    report.critical = PowerCritical::kReport;
    // The order must be that of the window's two studies below, because the second log depends on
    // where the first one left the generators.
    const auto fresh = FreshStudies({report, approximations}, "Distribución Uniforme");
    SessionGenerators() = {};
    Study(window);
    ASSERT_EQ(window.LogLines(), fresh[0]);
    ASSERT_FALSE(window.Notes()->isHidden());
    const std::vector<std::string> log = window.LogLines();
    // The notes are the log's, after its heading "Notas:".
    const auto heading = std::find(log.begin(), log.end(), "Notas:");
    ASSERT_NE(heading, log.end());
    QStringList notes;
    // The notes end at the blank line that closes the log, which is not part of them.
    for (auto line = heading + 1; line != log.end() && !line->empty(); ++line)
        notes << QString::fromStdString(*line);
    EXPECT_EQ(notes.size(), 2);
    EXPECT_EQ(window.Notes()->text(), notes.join(QLatin1Char('\n')));
    EXPECT_EQ(SeriesOf<QLineSeries>(window.PowerChart()).size(), 5);

    // The generators are not reset here: the study goes on from the first one, just as the second
    // fresh log does.
    window.ChooseCritical(1);
    Study(window);
    EXPECT_EQ(window.LogLines(), fresh[1]);
    EXPECT_EQ(window.LogLines().size(), kApproximationLogLines);
    EXPECT_TRUE(window.Notes()->isHidden());
    // Without F four curves remain, and the legend and the CSV header must lose the F as well.
    EXPECT_EQ(SeriesOf<QLineSeries>(window.PowerChart()).size(), 4);
    QStringList legend;
    for (QLabel* label : window.Legend()->findChildren<QLabel*>())
        legend << label->text();
    EXPECT_FALSE(legend.contains(QStringLiteral("Prueba F")));
    EXPECT_TRUE(legend.contains(QStringLiteral("Prueba C")));
    const QSize size(640, 400);
    EXPECT_EQ(window.PowerChart()->RenderImage(size), StudyChartImage(window.Rows(), size, false));
    dialogs.saveAnswers = {Path("tabla.csv")};
    window.SaveLog();
    EXPECT_EQ(FileBytes(Path("tabla.csv")).toStdString(), TextFileBytes(PowerCsvLines(window.Rows(), false)));
    EXPECT_TRUE(FileBytes(Path("tabla.csv")).startsWith("diferencia,zimmerman,bennett,c,m\r\n"));
}

TEST_F(PowerWindowTest, TwoWindowsInARowContinueOneRandomSequence)
{
    Trials500();
    PowerWindow second;
    second.TrialsSpin()->setValue(500);
    const auto fresh = FreshStudies({{3, 500, 0.95, kUniformData}, {3, 500, 0.95, kUniformData}},
                                    "Distribución Uniforme");
    // If both logs were equal, a window that began the sequence anew would pass unnoticed.
    ASSERT_NE(fresh[0], fresh[1]);

    SessionGenerators() = {};
    Study(window);
    Study(second);
    EXPECT_EQ(window.LogLines(), fresh[0]);
    EXPECT_EQ(second.LogLines(), fresh[1]);
}

TEST_F(PowerWindowTest, ReportHoldsTheLogAsWindowsTextAndCancelWritesNothing)
{
    // One answer for each of the four saves. The first cancels, and the folder must still be empty
    // after it.
    dialogs.saveAnswers = {kCancel, Path("antes.txt"), Path("despues.txt"), Path("editado.txt")};
    window.SaveLog();
    EXPECT_TRUE(Files().isEmpty());
    ASSERT_EQ(dialogs.saveDialogs.size(), 1u);
    const FileDialogOptions& options = dialogs.saveDialogs[0];
    EXPECT_EQ(options.title, QStringLiteral("Guardar Reporte"));
    EXPECT_EQ(options.fileName, QStringLiteral("reporte.txt"));
    EXPECT_TRUE(options.filter.startsWith(QStringLiteral("Texto|*.txt|"))) << options.filter.toStdString();
    EXPECT_EQ(options.defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(options.confirmOverwrite);

    window.SaveLog();
    EXPECT_EQ(WithoutProvenance(FileBytes(Path("antes.txt")).toStdString()), "\r\n");

    Trials500();
    Study(window);
    window.SaveLog();
    const QByteArray bytes = QByteArray::fromStdString(WithoutProvenance(FileBytes(Path("despues.txt")).toStdString()));
    EXPECT_EQ(bytes.count("\r\n"), static_cast<qsizetype>(kReportLogLines));
    // The last line of the log is empty, so the text ends in two line breaks.
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    // The file has one byte per letter: E1 is the "á" and F1 the "ñ". In UTF-8 each would take two
    // bytes.
    EXPECT_TRUE(bytes.startsWith("Iniciado an\xE1lisis de potencia (Cuadrado tama\xF1o 3), 500 pruebas...\r\n"));
    EXPECT_EQ(bytes.toStdString(), TextFileBytes(window.LogLines()));
    EXPECT_EQ(dialogs.saveDialogs.back().fileName, Path("antes.txt")); // offers the last name

    // What is saved is the text standing in the log box, so a text put there in place of the
    // study's is written as it is.
    window.Log()->setPlainText(QStringLiteral("mis notas\ncon eñe"));
    window.SaveLog();
    // The literal is split after F1 because a hex escape takes in all the hex digits that follow,
    // and the "e" is one of them.
    EXPECT_EQ(WithoutProvenance(FileBytes(Path("editado.txt")).toStdString()), "mis notas\r\ncon e\xF1" "e\r\n");
}

TEST_F(PowerWindowTest, ReportSavesAsACsvTableByExtensionOrByTheTypeChosen)
{
    enum { Text, Csv };
    // Each name pairs with the file type at the same place in the next list. A csv extension wins
    // over the text type, in capitals as well; the third name has no extension, so there the type
    // decides.
    dialogs.saveAnswers = {Path("vacio.csv"), Path("tabla.CSV"), Path("tabla sin extension"), Path("log.txt")};
    dialogs.saveFilterAnswers = {Text, Text, Csv, Text};
    // Before any study the table has no rows, and the file is the header line alone.
    window.SaveLog();
    EXPECT_EQ(FileBytes(Path("vacio.csv")), QByteArray("diferencia,zimmerman,bennett,c,m,f\r\n"));

    Trials500();
    Study(window);
    ASSERT_EQ(window.Rows().size(), 21u);
    for (int k = 0; k < 3; ++k)
        window.SaveLog();
    dialogs.ExpectAllAnswered();
    const QByteArray table = FileBytes(Path("tabla.CSV"));
    EXPECT_EQ(table.toStdString(), TextFileBytes(PowerCsvLines(window.Rows(), true)));
    // The header and 21 rows.
    EXPECT_EQ(table.count("\r\n"), 22);
    EXPECT_EQ(FileBytes(Path("tabla sin extension")), table) << "written exactly as named";
    // The text report is the log, as before.
    EXPECT_EQ(WithoutProvenance(FileBytes(Path("log.txt")).toStdString()), TextFileBytes(window.LogLines()));
}

TEST_F(PowerWindowTest, ChartSavesAsABitmapUnderTheShortenedName)
{
    // The written name is cut at the first point and given the extension: "a.b.bmp" becomes
    // "a.bmp", and a name without a point just gains ".bmp".
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"grafica potencia.bmp", "grafica potencia.bmp"},
        {"a.b.bmp", "a.bmp"},
        {"resultado", "resultado.bmp"},
    };
    dialogs.saveAnswers.push_back(kCancel);
    for (const auto& c : cases)
        dialogs.saveAnswers.push_back(Path(c.chosen));
    window.SaveChart();
    EXPECT_TRUE(Files().isEmpty());
    const FileDialogOptions& options = dialogs.saveDialogs[0];
    EXPECT_EQ(options.title, QStringLiteral("Guardar Gráfica de Potencia"));
    EXPECT_EQ(options.fileName, QStringLiteral("grafica potencia.bmp"));
    EXPECT_TRUE(options.filter.startsWith(QStringLiteral("Mapa de bits (BMP)|*.bmp|"))) << options.filter.toStdString();
    EXPECT_EQ(options.defaultSuffix, QStringLiteral("bmp"));
    EXPECT_TRUE(options.confirmOverwrite);

    // Before any study: the empty chart with its titles and initial axes, at
    // the standard size for a page.
    Chart fresh;
    // The reference is an empty study drawn into a separate chart and encoded in the same way, so
    // the comparison covers the titles and the initial axes.
    DrawPowerStudy(fresh, {}, window.PowerChart()->size(), true);
    const QImage empty = QImage::fromData(fresh.EncodeAt("BMP", ImageSize{}), "BMP");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Comparing the folder before and after shows the name really written, and that the save
        // left no other file.
        const QStringList before = Files();
        window.SaveChart();
        QStringList added = Files();
        for (const QString& name : before)
            added.removeAll(name);
        EXPECT_EQ(added, QStringList{QString::fromUtf8(c.written)});
        const QByteArray bytes = FileBytes(Path(c.written));
        EXPECT_TRUE(bytes.startsWith("BM"));
        QImage image;
        ASSERT_TRUE(image.loadFromData(bytes, "BMP"));
        // 16 cm at 300 dots per inch are 16 / 2.54 x 300 = 1889.8, so 1890 pixels, and 10 cm are
        // 1181.
        EXPECT_EQ(image.size(), QSize(1890, 1181));
        // Both images are brought to one pixel format first, since images of different formats do
        // not compare as equal.
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), empty.convertToFormat(QImage::Format_RGB32));
    }
    // Saving at page size must leave the axes of the chart on screen as they were.
    EXPECT_EQ(window.PowerChart()->Range(), QRectF(QPointF(0, 0), QPointF(10, 10)));
}

// Pixels of a pure colour, as in the legend's swatches.
int CountColour(const QImage& image, const QRect& area, const QColor& colour)
{
    // Only exact matches count, so pixels blended at the edge of a line or letter are left out.
    // The loops include the last row and column because QRect's bottom and right lie inside the
    // rectangle.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

TEST_F(PowerWindowTest, ChartSavesAsSvgPdfAndPngWithTheLegendOfTheFourTests)
{
    Trials500();
    Study(window);
    // These are positions in the dialog's list of file types, used in the answers below; position
    // 0 goes with the SVG name.
    enum { Png = 1, PrintPng = 2, Pdf = 4 };
    dialogs.saveAnswers = {Path("potencia.svg"), Path("vectorial"), Path("pantalla.png"), Path("impresion")};
    dialogs.saveFilterAnswers = {0, Pdf, Png, PrintPng};
    for (int k = 0; k < 4; ++k)
        window.SaveChart();
    dialogs.ExpectAllAnswered();
    // Two of the names were given without an extension and gain that of the type chosen. The list
    // comes sorted by name, not in the order of saving.
    EXPECT_EQ(Files(), (QStringList{"impresion.png", "pantalla.png", "potencia.svg", "vectorial.pdf"}));

    const SvgContent svg = ReadSvg(FileBytes(Path("potencia.svg")));
    ASSERT_TRUE(svg.wellFormed) << svg.error.toStdString();
    for (const PowerSeries& series : PowerChartSeries(true)) {
        // Each curve has 21 rows, so a curve missing from the drawing or cut short would have
        // fewer points in its colour.
        EXPECT_GE(svg.pointsByStroke.value(series.color.name()), 21) << series.test.toStdString();
        EXPECT_TRUE(svg.texts.contains(series.test)) << series.test.toStdString();
    }
    EXPECT_TRUE(FileBytes(Path("vectorial.pdf")).startsWith("%PDF-"));

    // The bitmaps at the standard size for a page (16 x 10 cm at 300 dpi,
    // twice each way for print) whatever the window's size, with the legend
    // strip at the bottom: its red and green swatches (25 x 9 at 96 dpi).
    const QSize size = window.PowerChart()->size();
    // The picture is taller than the chart by the height of the legend, which gives the strip to
    // search without fixing its height here.
    const int strip = window.PowerChart()->PictureSize(size).height() - size.height();
    EXPECT_GT(strip, 30);
    const struct {
        const char* name;
        int scale;
    } pictures[] = {{"pantalla.png", 1}, {"impresion.png", 2}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const QImage image(Path(p.name), "PNG");
        ASSERT_EQ(image.size(), QSize(1890, 1181) * p.scale);
        // PNG stores the resolution in dots per metre: 300 / 0.0254 rounds to 11811 for the screen
        // and, at twice the scale, 23622 for print.
        EXPECT_EQ(image.dotsPerMeterX(), qRound(300 * p.scale / 0.0254));
        const double ratio = 300.0 * p.scale / 96.0;
        const int stripPixels = qRound(strip * ratio);
        const QRect legend(0, image.height() - stripPixels, image.width(), stripPixels);
        // A swatch has 23 x 7 = 161 pixels inside its border. At 300 dpi the ratio is 3.125 each
        // way, which makes about 1572 pixels; the factor 0.8 allows for scaled edges and leaves
        // 1257 as the least.
        const int swatch = static_cast<int>(23 * 7 * ratio * ratio * 0.8);
        EXPECT_GE(CountColour(image, legend, QColor(255, 0, 0)), swatch);
        EXPECT_GE(CountColour(image, legend, QColor(0, 128, 0)), swatch);
    }
    // The window's own chart shows no legend: the panel below it does.
    const QImage shown = window.PowerChart()->grab().toImage();
    // Fewer green pixels than one swatch holds means that the strip shows no legend; a curve
    // passing through it may still colour a few.
    EXPECT_LT(CountColour(shown, QRect(0, shown.height() - strip, shown.width(), strip), QColor(0, 128, 0)), 23 * 7);
}

using PowerFromMainWindowTest = AppTest;

TEST_F(PowerFromMainWindowTest, MenuItemAndToolButtonEachOpenAnIndependentPowerWindow)
{
    // The tool button is an action without a known object name, so it is picked by its text.
    QAction* button = nullptr;
    for (QAction* action : Named<QToolBar>("mainToolBar")->actions())
        if (action->text() == QStringLiteral("Nueva Potencia"))
            button = action;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Named<QAction>("powerAction")->text(), QStringLiteral("&Cálculo de Potencia..."));

    Named<QAction>("powerAction")->trigger();
    button->trigger();
    Settle();
    const QList<PowerWindow*> windows = WindowsOf<PowerWindow>();
    ASSERT_EQ(windows.size(), 2);
    // Only the first window is changed, and the second must keep the initial settings.
    windows[0]->SizeSpin()->setValue(5);
    windows[0]->ChooseLevel(0);
    EXPECT_EQ(windows[1]->Settings().n, 3);
    EXPECT_EQ(windows[1]->Settings().level, 0.95);

    Activate(windows[1]);
    EXPECT_EQ(MenuTitles(), QStringList({"&Archivo", "&Potencia", "&Ventana", "Idioma / &Language", "A&yuda"}));
    EXPECT_TRUE(mainWindow->menuBar()->actions().contains(windows[1]->ChildMenu()->menuAction()));

    // Closing asks nothing and leaves the other window as it was.
    windows[1]->parentWidget()->close();
    Settle();
    ASSERT_EQ(WindowsOf<PowerWindow>(), QList<PowerWindow*>{windows[0]});
    EXPECT_EQ(windows[0]->Settings().n, 5);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Only one study runs at a time: "Calcular" in another power window
// meanwhile is told why nothing starts.
TEST_F(PowerFromMainWindowTest, CalcularElsewhereDuringAStudySaysOneIsRunning)
{
    Named<QAction>("powerAction")->trigger();
    Named<QAction>("powerAction")->trigger();
    const QList<PowerWindow*> windows = WindowsOf<PowerWindow>();
    ASSERT_EQ(windows.size(), 2);
    for (PowerWindow* window : windows)
        window->TrialsSpin()->setValue(500);
    // Both studies have the same settings but run one after the other on one sequence, so the
    // second log also tells whether the refused click drew any numbers.
    const auto fresh = FreshStudies({{3, 500, 0.95, kUniformData}, {3, 500, 0.95, kUniformData}},
                                    "Distribución Uniforme");
    // The click is made from inside the first study's signal, after its first row, so the study is
    // surely running. Later rows are passed over to click only once.
    QObject::connect(windows[0], &PowerWindow::DifferenceShown, windows[1], [&](int count) {
        if (count != 1)
            return;
        windows[1]->RunButton()->click();
        EXPECT_EQ(mainWindow->StatusText(), QStringLiteral("Hay un cálculo de potencia en curso."));
        EXPECT_FALSE(windows[1]->Running());
    });

    SessionGenerators() = {};
    Study(*windows[0]);
    EXPECT_EQ(windows[0]->LogLines(), fresh[0]);
    EXPECT_EQ(windows[1]->LogLines(), std::vector<std::string>{""});
    // Once the study has ended the other window runs its own.
    WaitForStudy(*windows[1], [&] { windows[1]->RunButton()->click(); });
    // Equal to the second fresh log only if the second study began exactly where the first one
    // ended.
    EXPECT_EQ(windows[1]->LogLines(), fresh[1]);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The widget does not own the counter. Qt drops the filter when the counter is destroyed, so
    // it can live on the stack for a few lines.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, so that counting does not keep it from
        // painting.
        return false;
    }
};

// Runs the event loop until `done` holds; false when a minute went by first.
template <class Done> bool Until(Done done)
{
    const QDeadlineTimer deadline(std::chrono::minutes(1));
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The condition is asked once more after the loop, so one that came true in the last turn
    // still counts. It must therefore bear being called repeatedly.
    return done();
}

bool SameRows(const std::vector<PowerRow>& a, const std::vector<PowerRow>& b)
{
    // The form of std::equal with both ends compares the lengths as well. The powers are compared
    // exactly, because restored rows must be the same numbers and not close ones.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PowerRow& x, const PowerRow& y) {
        return x.dif == y.dif && x.pC == y.pC && x.pM == y.pM && x.pB == y.pB && x.pZ == y.pZ;
    });
}

// A study at n = 4 (it draws from both generators) held amid its trials.
class HeldStudyTest : public AppTest {
public:
    // A whole study runs first, so that a stopped one has a log, rows and chart to go back to. The
    // snapshots are taken after it.
    void SetUp() override
    {
        AppTest::SetUp();
        window = new PowerWindow(nullptr, studies.Function());
        mainWindow->AddChild(window);
        Settle();
        window->TrialsSpin()->setValue(500);
        Study(*window);
        logBefore = window->LogLines();
        rowsBefore = window->Rows();
        chartBefore = window->PowerChart()->RenderImage(kChartSize);
        ASSERT_EQ(logBefore.size(), kReportLogLines);
        window->SizeSpin()->setValue(4);
        uniform = SessionGenerators().uniform;
        integer = SessionGenerators().integer;
        // Set only now: each study takes one from the counter, so a hold asked for earlier would
        // have caught the study above, which has to finish.
        studies.held = 1;
    }

    // Starts the held study and waits for its progress in the status line.
    void StartHeld()
    {
        window->RunButton()->click();
        EXPECT_TRUE(window->Running());
        // The held study waits at its first progress report until it is stopped. Once the bar has
        // left 0, the trials have begun and the study cannot end by itself.
        EXPECT_TRUE(Until([&] { return Named<QProgressBar>("workProgress")->value() > 0; }));
        EXPECT_TRUE(Named<QProgressBar>("workProgress")->isVisible());
        EXPECT_TRUE(Named<QPushButton>("cancelWork")->isVisible());
    }

    // The window, the status line and both generators as before the held study.
    void ExpectAsBefore()
    {
        EXPECT_FALSE(window->Running());
        EXPECT_EQ(window->LogLines(), logBefore);
        EXPECT_TRUE(SameRows(window->Rows(), rowsBefore));
        EXPECT_EQ(window->PowerChart()->RenderImage(kChartSize), chartBefore);
        EXPECT_FALSE(Named<QProgressBar>("workProgress")->isVisible());
        EXPECT_FALSE(Named<QPushButton>("cancelWork")->isVisible());
        // The generators must stand where they stood before the study, otherwise the numbers drawn
        // by the stopped trials would be missing from the next study's log.
        EXPECT_TRUE(SameFuture(SessionGenerators().uniform, uniform));
        EXPECT_TRUE(SessionGenerators().integer == integer);
        EXPECT_TRUE(dialogs.messages.empty());
    }

    static constexpr QSize kChartSize{640, 400};
    HeldStudies studies;
    PowerWindow* window = nullptr;
    std::vector<std::string> logBefore;
    std::vector<PowerRow> rowsBefore;
    QImage chartBefore;
    ls::detail::MersenneTwister69069 uniform;
    RuntimeRandomGenerator integer;
};

TEST_F(HeldStudyTest, CancelarStopsTheStudyAndTheNextLogsAsAStudyFromTheSamePlace)
{
    // What a study with these settings logs from where the generators stand.
    std::vector<std::string> fresh;
    // A copy, so this reference study leaves the shared generators where the held study will find
    // them. At the end it also shows where they should stand after a full study.
    PowerGenerators after = SessionGenerators();
    PowerSettings settings{4, 500, 0.95, kUniformData};
    settings.cacheFolder = UserCacheFolder(); // the window's 4 x 4 tables, the tests' seeded ones
    PowerStudy(settings, "Distribución Uniforme",
               [&fresh](const std::string& line) { fresh.push_back(line); }, nullptr, ReportDecimalSeparator(),
               after, 2);

    // The wait listens for the end of the study before it runs this function. That matters because
    // the function turns the event loop itself and cancels the study before returning.
    WaitForStudy(*window, [&] {
        StartHeld();
        // The window answers meanwhile: it takes a key, moves and repaints.
        QCoreApplication::postEvent(window->SizeSpin(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        // The key lowers the size from 4 to 3 in the middle of the study, which is why the test
        // sets 4 again before the next one.
        EXPECT_TRUE(Until([&] { return window->Settings().n == 3; }));
        QWidget* frame = window->parentWidget();
        const QPoint moved = frame->pos() + QPoint(7, 5);
        frame->move(moved);
        // Watches the viewport, since that is the widget in which a text box paints its text.
        PaintCounter painted(window->Log()->viewport());
        window->Log()->viewport()->update();
        EXPECT_TRUE(Until([&] { return painted.paints > 0; }));
        EXPECT_EQ(frame->pos(), moved);
        EXPECT_TRUE(window->Running());
        Named<QPushButton>("cancelWork")->click();
    });
    ExpectAsBefore();

    window->SizeSpin()->setValue(4);
    // The single hold is used up, so this study runs to its end, from the restored generators and
    // with the settings of the reference.
    Study(*window);
    EXPECT_EQ(window->LogLines(), fresh);
    EXPECT_TRUE(SameFuture(SessionGenerators().uniform, after.uniform));
    EXPECT_TRUE(SessionGenerators().integer == after.integer);
}

TEST_F(HeldStudyTest, ClosingTheWindowStopsItsStudyAndAnotherWindowMayStartOne)
{
    StartHeld();
    // Closing is done on the frame round the power window, while the study is still held. The
    // study must be told to stop, or it would go on waiting.
    window->parentWidget()->close();
    Settle();
    EXPECT_TRUE(WindowsOf<PowerWindow>().isEmpty());
    EXPECT_FALSE(Named<QProgressBar>("workProgress")->isVisible());
    EXPECT_TRUE(SameFuture(SessionGenerators().uniform, uniform));
    EXPECT_TRUE(SessionGenerators().integer == integer);

    // A window opened from the menu has the ordinary study function and not the held one, so its
    // study can finish.
    Named<QAction>("powerAction")->trigger();
    ASSERT_EQ(WindowsOf<PowerWindow>().size(), 1);
    PowerWindow* other = WindowsOf<PowerWindow>().constFirst();
    other->TrialsSpin()->setValue(500);
    Study(*other);
    EXPECT_EQ(other->LogLines().size(), kReportLogLines);
    // Had the closed window's study still counted as running, this study would have been refused
    // with that message.
    EXPECT_NE(mainWindow->StatusText(), QStringLiteral("Hay un cálculo de potencia en curso."));
}

} // namespace
} // namespace ls::app::testing
