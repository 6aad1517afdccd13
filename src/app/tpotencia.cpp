/*
 * Lets the user set up and run a power study and shows it as a chart, a legend and a text log in
 * one child window. The popups and number boxes write each choice straight into settings_, which
 * the next press of "Calcular" hands to PowerStudy. That call runs on the user-interface thread
 * and calls back with rows and log lines, so the chart, rows_ and the log grow together while the
 * window repaints between differences. A flag shared by the power windows lets one study run at a
 * time, and an event filter drops input until it ends. The save commands work from what the last
 * run left behind: the chart, the rows, or the log with the user's edits.
 */
#include "app/tpotencia.h"

#include "app/accessibility.h"
#include "app/chart_save.h"
#include "app/dialogs.h"
#include "app/eliding_tool_button.h"
#include "app/grouped_spin_box.h"
#include "app/power_chart.h"
#include "app/rchart.h"
#include "app/tprincipal.h"
#include "core/parallel/cores.h"
#include "core/power/power_csv.h"
#include "core/files/text_file.h"
#include "core/random/uniform.h"
#include "system_locale/decimal_separator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ls::app {

namespace {

constexpr int PanelHeight = 57;
constexpr int LegendHeight = 45;
constexpr int LogHeight = 91;
// The least log that still shows two lines, and the height below which the
// chart would lose its labels: a small window takes it from the log first.
constexpr int LeastLogHeight = 24;
constexpr int ChartComfortHeight = 160;
constexpr int SplitterWidth = 3;
constexpr QSize WindowSize(676, 510);
constexpr QSize SwatchSize(25, 9);

// Whether a study runs in any power window of the process.
bool studyRunning = false;

// While a study runs the program takes no input at all, in this window or
// any other: a click meanwhile is dropped, not kept for later, and no other
// study can start while this one holds the shared generator.
class InputBlocker : public QObject {
public:
    // Installed on the application object, the filter sees events for every object in the process
    // before they are delivered. It is in force exactly as long as the blocker lives, so the
    // blocker belongs in the scope of the study.
    InputBlocker() { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    // Returning true swallows an event and false lets it through. Paint, layout and timer events
    // are not listed, so the windows go on redrawing during a study while clicks and keys vanish.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            return true;
        // A close that the program asks for itself is let through to the window's own handler,
        // where FormClose decides. One from the window system is marked ignored as well as
        // swallowed, so the window stays open.
        case QEvent::Close:
            // The window system asking to close a window: refused.
            if (!event->spontaneous())
                return false;
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

// Makes the small coloured sample that stands beside a test's name in the legend. The caller's
// layout takes ownership of the label, which has no parent yet.
QLabel* Swatch(const QColor& color, const QString& test)
{
    QPixmap picture(SwatchSize);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setPen(Qt::gray);
    // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's size. For the
    // 25 by 9 picture the rectangle is 24 by 8, which puts the right and bottom edges on the last
    // column and row instead of outside them.
    painter.drawRect(QRect(QPoint(0, 0), SwatchSize - QSize(1, 1)));
    // Painting has to end before the label takes the pixmap, since a pixmap should not be copied
    // while a painter is still active on it.
    painter.end();
    auto* swatch = new QLabel;
    swatch->setPixmap(picture);
    swatch->setFixedSize(SwatchSize);
    swatch->setAccessibleName(QStringLiteral("Color de ") + test);
    return swatch;
}

} // namespace

TPotencia::TPotencia(QWidget* parent) : ChildWindow(parent)
{
    setWindowTitle(QStringLiteral("Potencia"));
    // Qt holds back the resize event of a hidden widget until it is shown. By then Splitter1 and
    // Reporte exist, which resizeEvent relies on.
    resize(WindowSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateSettingsPanel());
    // The settings panel has a fixed height, so the stretch gives the splitter whatever height the
    // window gains or loses.
    layout->addWidget(CreateSplitter(), 1);
    CreateMenu();
}

QWidget* TPotencia::CreateSettingsPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(PanelHeight);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 3, 8, 3);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    CreateSettingBoxes(grid);
    CreateSettingButtons(grid);
    CreatePopups();
    grid->setColumnStretch(2, 1);
    return panel;
}

// The size and the trials, each a label over its box, in the grid's first two columns.
void TPotencia::CreateSettingBoxes(QGridLayout* grid)
{
    auto* sizeLabel = new QLabel(QStringLiteral("Tamaño del cuadrado:"));
    // The range is set before the value because a spin box clamps its value to the range in force.
    // With QSpinBox's initial maximum of 99, a trial count of 500 or more set first would be cut
    // down.
    UpDown1 = new QSpinBox;
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setAccessibleName(QStringLiteral("Tamaño del cuadrado"));
    UpDown1->setRange(3, 6);
    UpDown1->setSingleStep(1);
    UpDown1->setValue(settings_.n);
    sizeLabel->setBuddy(UpDown1);

    auto* trialsLabel = new QLabel(QStringLiteral("Número de Pruebas"));
    UpDown2 = new GroupedSpinBox;
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    UpDown2->setAccessibleName(QStringLiteral("Número de Pruebas"));
    UpDown2->setRange(500, 5000);
    UpDown2->setSingleStep(100);
    UpDown2->setValue(settings_.trials);
    UpDown2->setMinimumWidth(70);
    trialsLabel->setBuddy(UpDown2);

    for (QSpinBox* box : {UpDown1, static_cast<QSpinBox*>(UpDown2)}) {
        box->setWrapping(false);
        box->setAlignment(Qt::AlignRight);
        // The setting follows the arrows at once and typed text when it is
        // complete: on Enter, when the box loses the focus, or on "Calcular".
        box->setKeyboardTracking(false);
        // Text that is incomplete or out of range gives way to the last good value, not to the
        // nearest allowed one, so settings_ never receives a number the user did not choose.
        box->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    }
    // Connected after the starting values are in place, so filling the boxes does not call the
    // slots. From here on a change of value reaches settings_ through them, whether it comes from
    // the arrows, the keyboard or code.
    connect(UpDown1, &QSpinBox::valueChanged, this, &TPotencia::UpDown1Click);
    connect(UpDown2, &QSpinBox::valueChanged, this, &TPotencia::UpDown2Click);

    grid->addWidget(sizeLabel, 0, 0);
    grid->addWidget(UpDown1, 0, 1);
    grid->addWidget(trialsLabel, 1, 0);
    grid->addWidget(UpDown2, 1, 1);
}

// The level and distribution buttons in the third column, "Calcular" in the fourth.
void TPotencia::CreateSettingButtons(QGridLayout* grid)
{
    auto makeToolButton = [this](const QString& name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* button = new ElidingToolButton;
        button->setObjectName(name);
        button->setText(caption);
        button->setToolTip(caption);
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        return button;
    };
    // The starting captions are written out here and not derived from settings_. They have to
    // agree with its initial level and distribution, or the buttons would show one choice and the
    // first study would use another.
    BtnSig = makeToolButton(QStringLiteral("BtnSig"), QStringLiteral("Nivel de Significancia 95%"),
                            QStyle::SP_FileDialogContentsView);
    BtnDist = makeToolButton(QStringLiteral("BtnDist"), QStringLiteral("Distribución Uniforme"),
                             QStyle::SP_FileDialogDetailedView);
    connect(BtnSig, &QToolButton::clicked, this, &TPotencia::BtnSigClick);
    connect(BtnDist, &QToolButton::clicked, this, &TPotencia::BtnDistClick);

    BtnCalcular = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Calcular"));
    BtnCalcular->setObjectName(QStringLiteral("BtnCalcular"));
    connect(BtnCalcular, &QPushButton::clicked, this, &TPotencia::BtnCalcularClick);

    grid->addWidget(BtnSig, 0, 2, Qt::AlignLeft);
    grid->addWidget(BtnDist, 1, 2, Qt::AlignLeft);
    grid->addWidget(BtnCalcular, 0, 3, 2, 1, Qt::AlignVCenter);
}

void TPotencia::CreatePopups()
{
    // The menus belong to the window and are kept for its whole life; the two tool buttons merely
    // open them. Each entry calls its slot directly, so no result has to be read when a menu
    // closes.
    PopupNivel = new QMenu(this);
    N901 = PopupNivel->addAction(QStringLiteral("90%"), this, &TPotencia::N901Click);
    N951 = PopupNivel->addAction(QStringLiteral("95%"), this, &TPotencia::N951Click);
    N981 = PopupNivel->addAction(QStringLiteral("98%"), this, &TPotencia::N981Click);
    N991 = PopupNivel->addAction(QStringLiteral("99%"), this, &TPotencia::N991Click);
    PopupDist = new QMenu(this);
    Uniforme1 = PopupDist->addAction(QStringLiteral("Uniforme"), this, &TPotencia::Uniforme1Click);
    Exponencial1 = PopupDist->addAction(QStringLiteral("Exponencial"), this, &TPotencia::Exponencial1Click);
    Triangular1 = PopupDist->addAction(QStringLiteral("Triangular"), this, &TPotencia::Triangular1Click);
}

// The chart above, the legend and the log below it.
QSplitter* TPotencia::CreateSplitter()
{
    Graph = new TRChart;
    Graph->setObjectName(QStringLiteral("Graph"));
    Graph->setAccessibleName(QStringLiteral("Graph"));
    Graph->setAccessibleDescription(QStringLiteral("Potencias"));
    SetUpPowerChart(*Graph);
    Graph->setMinimumHeight(60);

    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(SplitterWidth);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(Graph);
    Splitter1->addWidget(CreateBottomPart());
    // Extra height goes to the chart and the log keeps its size. A window that shrinks needs more
    // care, which resizeEvent takes.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // The legend and log start at 45 + 91 = 136 pixels. The chart gets the rest of the window: 510
    // - 57 for the panel - 3 for the handle - 136 = 314.
    const int bottom = LegendHeight + LogHeight;
    Splitter1->setSizes({WindowSize.height() - PanelHeight - SplitterWidth - bottom, bottom});
    // This signal comes when the handle is moved, not when the window is resized, so resizeEvent
    // has to call FitLogScrollBar itself.
    connect(Splitter1, &QSplitter::splitterMoved, this, &TPotencia::FitLogScrollBar);
    return Splitter1;
}

void TPotencia::CreateMenu()
{
    // The window owns this menu but does not show it. The main window fetches it through ChildMenu
    // and places it in its menu bar while this window is the active one.
    Potencia1 = new QMenu(QStringLiteral("&Potencia"), this);
    GuardarGrafica1 = Potencia1->addAction(QStringLiteral("Guardar &Grafica..."), this,
                                           &TPotencia::GuardarGrafica1Click);
    GuardarReporte1 = Potencia1->addAction(QStringLiteral("Guardar &Reporte..."), this,
                                           &TPotencia::GuardarReporte1Click);
}

QWidget* TPotencia::CreateBottomPart()
{
    Leyenda = new GroupPanel;
    Leyenda->setObjectName(QStringLiteral("Leyenda"));
    Leyenda->setAccessibleName(QStringLiteral("Leyenda"));
    Leyenda->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Leyenda->setFixedHeight(LegendHeight);
    auto* legend = new QGridLayout(Leyenda);
    legend->setContentsMargins(10, 3, 10, 3);
    legend->setVerticalSpacing(1);
    const auto& series = PowerChartSeries();
    for (std::size_t k = 0; k < series.size(); ++k) {
        const int row = series[k].legendRow;
        // Each legend column takes two grid columns, the swatch and then the name. Legend column 1
        // therefore puts its swatch in grid column 2 and its label in column 3, which is why the
        // widths below are set for columns 1 and 3.
        const int column = 2 * series[k].legendColumn;
        auto* label = new QLabel(series[k].test);
        legend->addWidget(Swatch(series[k].color, series[k].test), row, column);
        legend->addWidget(label, row, column + 1);
    }
    legend->setColumnMinimumWidth(1, 160);
    legend->setColumnStretch(3, 1);

    Reporte = new QPlainTextEdit;
    Reporte->setObjectName(QStringLiteral("Reporte"));
    Reporte->setAccessibleName(QStringLiteral("Reporte"));
    Reporte->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Reporte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, the columns of the report stay aligned in the fixed-width font. A long
    // line then needs the horizontal scroll bar that FitLogScrollBar switches on and off.
    Reporte->setLineWrapMode(QPlainTextEdit::NoWrap);
    Reporte->setMinimumHeight(LeastLogHeight);

    auto* bottom = new QWidget;
    auto* layout = new QVBoxLayout(bottom);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Leyenda);
    layout->addWidget(Reporte, 1);
    return bottom;
}

QMenu* TPotencia::ChildMenu()
{
    return Potencia1;
}

// Reads the text as it stands in the box, so edits made by the user are part of the result. An
// empty log gives one empty line, not an empty list.
std::vector<std::string> TPotencia::LogLines() const
{
    std::vector<std::string> lines;
    for (const QString& line : Reporte->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return lines;
}

void TPotencia::BtnSigClick()
{
    // popup returns at once, and the choice arrives later through the slot of the chosen entry.
    // The menu opens just under the button, 10 pixels in from its left edge.
    PopupNivel->popup(BtnSig->mapToGlobal(QPoint(10, BtnSig->height())));
}

void TPotencia::BtnDistClick()
{
    PopupDist->popup(BtnDist->mapToGlobal(QPoint(10, BtnDist->height())));
}

// The level is the fraction that the caption shows, 0.95 for "95%" and not 0.05. Nothing is
// recalculated: a chart already on the screen keeps the level it was drawn with until the next
// run.
void TPotencia::SetLevel(double level, const QString& percent)
{
    settings_.level = level;
    BtnSig->setText(QStringLiteral("Nivel de Significancia ") + percent);
    BtnSig->setToolTip(BtnSig->text());
}

void TPotencia::N901Click()
{
    SetLevel(0.90, QStringLiteral("90%"));
}

void TPotencia::N951Click()
{
    SetLevel(0.95, QStringLiteral("95%"));
}

void TPotencia::N981Click()
{
    SetLevel(0.98, QStringLiteral("98%"));
}

void TPotencia::N991Click()
{
    SetLevel(0.99, QStringLiteral("99%"));
}

void TPotencia::SetDistribution(int distribution, const QString& caption)
{
    settings_.distribution = distribution;
    // The caption is more than decoration, since BtnCalcularClick passes this button's text to
    // PowerStudy along with the settings. Changing the wording here changes what the study is
    // given.
    BtnDist->setText(caption);
    BtnDist->setToolTip(caption);
}

void TPotencia::Uniforme1Click()
{
    SetDistribution(kUniformData, QStringLiteral("Distribución Uniforme"));
}

void TPotencia::Exponencial1Click()
{
    SetDistribution(kExponentialData, QStringLiteral("Distribución Exponencial"));
}

void TPotencia::Triangular1Click()
{
    SetDistribution(kTriangularData, QStringLiteral("Distribución Triangular [0,1]"));
}

void TPotencia::UpDown1Click(int position)
{
    settings_.n = position;
}

void TPotencia::UpDown2Click(int position)
{
    settings_.trials = position;
}

// Returns only when the whole study is over. PowerStudy calls drawRow and appendLine as results
// arrive, and events are handled only at the points where appendLine asks for it.
void TPotencia::BtnCalcularClick()
{
    // One study at a time holds the shared generator. The input blocker
    // stops clicks, but a screen reader's press action or a queued
    // activation still reaches a second window: say why nothing starts.
    if (studyRunning) {
        if (TPrincipal* principal = Principal())
            principal->SetStatusText(QStringLiteral("Hay un cálculo de potencia en curso."));
        return;
    }
    // A number typed into a box that still has the focus is the setting
    // too; anything else there goes back to the setting.
    UpDown1->interpretText();
    // interpretText emits valueChanged when the typed number differs from the old one, so
    // UpDown1Click and UpDown2Click have updated settings_ before the study reads it.
    UpDown2->interpretText();

    Graph->Clear();
    Reporte->clear();
    rows_.clear();

    running_ = true;
    studyRunning = true;
    // Clears both flags however the function is left, including by an exception from the study. A
    // flag left set would make this window refuse to close and keep every power window from
    // starting another study.
    struct Finish {
        bool& running;
        ~Finish() { running = studyRunning = false; }
    } finish{running_};
    // Declared after finish and so destroyed before it: input is let in again first, then the
    // flags are cleared, with no events handled in between.
    InputBlocker blocker;

    PowerChartPlotter plotter(*Graph);
    int linesToCome = 0;
    int shown = 0;
    const auto drawRow = [&](const PowerRow& row) {
        rows_.push_back(row);
        plotter.Draw(row);
        // A drawn row is followed by six log lines. The counter goes from 6 to 0 as they are
        // appended, and the sixth triggers the repaint and DifferenceShown. Lines that come before
        // the first row find it at 0 and are just appended. If the report's lines for each
        // difference change in number, this must change with them.
        linesToCome = 6;
    };
    const auto appendLine = [&](const std::string& line) {
        Reporte->appendPlainText(QString::fromStdString(line));
        if (linesToCome > 0 && --linesToCome == 0) {
            // The input blocker drops whatever the user does meanwhile.
            QCoreApplication::processEvents();
            emit DifferenceShown(++shown);
        }
    };
    ls::PowerStudy(settings_, BtnDist->text().toStdString(), appendLine, drawRow, ReportDecimalSeparator(),
                   AvailableCores());
}

void TPotencia::GuardarGrafica1Click()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Guardar Gráfica de Potencia");
    options.filter = ChartFileFilter(QStringLiteral("Mapa de bits (BMP)|*.bmp"));
    options.defaultSuffix = QStringLiteral("bmp");
    options.confirmOverwrite = true;
    SaveChartAs(this, *Graph, options, chartFileName_);
}

void TPotencia::GuardarReporte1Click()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Guardar Reporte");
    options.fileName = reportFileName_;
    options.filter = QStringLiteral("Texto|*.txt|Tabla CSV (diferencia y potencias)|*.csv");
    options.defaultSuffix = QStringLiteral("txt");
    options.confirmOverwrite = true;
    const std::optional<SaveChoice> chosen = CurrentDialogs().SaveFile(this, options);
    if (!chosen)
        return;
    // Remembered before writing, so the dialog offers this name again even if the write fails. A
    // cancelled dialog has already returned and leaves the old name.
    reportFileName_ = chosen->fileName;
    // The file is written exactly as named; the table is what the CSV type
    // or a .csv name asks for.
    const bool table = chosen->filterIndex == 1 || FilterIndexFor(options.filter, chosen->fileName) == 1;
    // The table is built from rows_, so edits in the log do not reach it, while the text report is
    // the log itself. The name is encoded the way the platform's file system expects, which keeps
    // accented letters intact.
    WriteTextFile(QFile::encodeName(chosen->fileName).toStdString(), table ? PowerCsvLines(rows_) : LogLines());
}

void TPotencia::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    const QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2 && sizes[0] < ChartComfortHeight) {
        const int total = sizes[0] + sizes[1];
        // The log gives up height until the chart has its 160 pixels, but stays at least 45 + 24 =
        // 69 with the legend. Sizes of 120 and 136 become 160 and 96; sizes of 64 and 136 become
        // 131 and 69, as the floor wins. The test below means that the log is only ever shrunk
        // here.
        const int bottom = std::max(LegendHeight + LeastLogHeight, total - ChartComfortHeight);
        if (bottom < sizes[1])
            Splitter1->setSizes({total - bottom, bottom});
    }
    FitLogScrollBar();
}

// A log of a line or two has no room for a scroll bar under its text.
void TPotencia::FitLogScrollBar()
{
    // The limit is twice the least log height, 48 pixels. Below it the bar is off and long lines
    // are reached with the cursor.
    const bool roomy = Reporte->height() >= 2 * LeastLogHeight;
    Reporte->setHorizontalScrollBarPolicy(roomy ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TPotencia::closeEvent(QCloseEvent* event)
{
    FormClose(event);
}

void TPotencia::FormClose(QCloseEvent* event)
{
    // A running study holds the window until it ends.
    if (running_) {
        // Ignoring the event makes close() return false, which also stops the main window from
        // closing while a study runs.
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace ls::app
