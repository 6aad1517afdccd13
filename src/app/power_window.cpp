#include "app/power_window.h"
#include "app/report_export.h"

#include "app/accessibility.h"
#include "app/chart.h"
#include "app/chart_save.h"
#include "app/dialogs.h"
#include "app/report_pane.h"
#include "app/eliding_tool_button.h"
#include "app/error_display.h"
#include "app/grouped_spin_box.h"
#include "app/interface_language.h"
#include "app/power_chart.h"
#include "app/work_thread.h"
#include "core/exact/exact_cache.h"
#include "core/parallel/cores.h"
#include "core/power/power_csv.h"
#include "core/files/text_file.h"
#include "core/random/uniform.h"
#include "core/text/catalogue.h"
#include "system_locale/decimal_separator.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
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
#include <QtConcurrent/QtConcurrentRun>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct PowerWindowTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::PowerWindow)
};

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

// The core's caption of a distribution, in the windows' language.
QString DistributionCaption(int distribution)
{
    return QString::fromStdString(Say(InterfaceLanguage(), PowerDistributionOf(distribution).caption));
}

// The items of the level menu: the study's level and the alpha it tests at,
// which the menu and its button show, as the analysis window does.
const struct {
    double level;
    QString alpha;
} kLevels[] = {{0.90, QStringLiteral("10%")}, {0.95, QStringLiteral("5%")}, {0.98, QStringLiteral("2%")},
               {0.99, QStringLiteral("1%")}};

// The items of the tests' menu, top to bottom.
constexpr PowerCritical kCriticalItems[] = {PowerCritical::kReport, PowerCritical::kApproximation};

QString CriticalCaption(PowerCritical critical)
{
    return critical == PowerCritical::kReport
               ? QCoreApplication::translate("ls::app::PowerWindow", "Como en los informes")
               : QCoreApplication::translate("ls::app::PowerWindow", "Aproximaciones clásicas");
}

// The items of the distribution menu, top to bottom.
const struct {
    DataDistribution code;
    const char* item; // translated where it is shown
} kDistributionItems[] = {{kUniformData, QT_TRANSLATE_NOOP("ls::app::PowerWindow", "Uniforme")},
                          {kExponentialData, QT_TRANSLATE_NOOP("ls::app::PowerWindow", "Exponencial")},
                          {kTriangularData, QT_TRANSLATE_NOOP("ls::app::PowerWindow", "Triangular")},
                          {kNormalData, QT_TRANSLATE_NOOP("ls::app::PowerWindow", "Normal")}};

// Whether a study runs in any power window of the process.
bool studyRunning = false;

QLabel* Swatch(const QColor& color, const QString& test)
{
    QPixmap picture(SwatchSize);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setPen(Qt::gray);
    painter.drawRect(QRect(QPoint(0, 0), SwatchSize - QSize(1, 1)));
    painter.end();
    auto* swatch = new QLabel;
    swatch->setPixmap(picture);
    swatch->setFixedSize(SwatchSize);
    swatch->setAccessibleName(PowerWindowTexts::tr("Color de ") + test);
    return swatch;
}

} // namespace

PowerWindow::PowerWindow(QWidget* parent, StudyFunction study)
    : ChildWindow(parent), studyFunction_(std::move(study)), worker_(new QFutureWatcher<StudyOutcome>(this))
{
    settings_.cacheFolder = UserCacheFolder(); // the 4 x 4 exact tables, as the analysis reads them
    setWindowTitle(tr("Potencia"));
    resize(WindowSize);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateSettingsPanel());
    layout->addWidget(CreateSplitter(), 1);
    SetScrolledContent(layout);
    CreateMenu();
    connect(worker_, &QFutureWatcher<StudyOutcome>::finished, this, GuardedSlot(this, &PowerWindow::EndStudy));
}

// The worker holds this window's address and a pointer to stop_, so it must be finished before the
// members go. EndStudy will not run any more, so studyRunning is cleared here; left set, it would
// block studies in every other power window.
PowerWindow::~PowerWindow()
{
    if (running_) {
        stop_ = true;
        worker_->waitForFinished();
        studyRunning = false;
    }
}

QWidget* PowerWindow::CreateSettingsPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("settingsPanel"));
    panel->setFixedHeight(PanelHeight);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 3, 8, 3);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    CreateSettingBoxes(grid);
    CreateSettingButtons(grid);
    CreatePopups();
    // The third column takes the spare width, which keeps "Calcular" at the right edge.
    grid->setColumnStretch(2, 1);
    return panel;
}

// The size and the trials, each a label over its box, in the grid's first two columns.
void PowerWindow::CreateSettingBoxes(QGridLayout* grid)
{
    auto* sizeLabel = new QLabel(tr("Tamaño del cuadrado:"));
    sizeSpin_ = new QSpinBox;
    sizeSpin_->setObjectName(QStringLiteral("sizeSpin"));
    sizeSpin_->setAccessibleName(tr("Tamaño del cuadrado"));
    sizeSpin_->setRange(3, 6);
    sizeSpin_->setSingleStep(1);
    sizeSpin_->setValue(settings_.n);
    sizeLabel->setBuddy(sizeSpin_);

    auto* trialsLabel = new QLabel(tr("Número de Pruebas"));
    trialsSpin_ = new GroupedSpinBox;
    trialsSpin_->setObjectName(QStringLiteral("trialsSpin"));
    trialsSpin_->setAccessibleName(tr("Número de Pruebas"));
    trialsSpin_->setRange(500, 5000);
    trialsSpin_->setSingleStep(100);
    trialsSpin_->setValue(settings_.trials);
    trialsSpin_->setMinimumWidth(70);
    trialsLabel->setBuddy(trialsSpin_);

    for (QSpinBox* box : {sizeSpin_, static_cast<QSpinBox*>(trialsSpin_)}) {
        box->setWrapping(false);
        box->setAlignment(Qt::AlignRight);
        // The setting follows the arrows at once and typed text when it is
        // complete: on Enter, when the box loses the focus, or on "Calcular".
        box->setKeyboardTracking(false);
        box->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    }
    connect(sizeSpin_, &QSpinBox::valueChanged, this, &PowerWindow::SetSize);
    connect(trialsSpin_, &QSpinBox::valueChanged, this, &PowerWindow::SetTrials);

    grid->addWidget(sizeLabel, 0, 0);
    grid->addWidget(sizeSpin_, 0, 1);
    grid->addWidget(trialsLabel, 1, 0);
    grid->addWidget(trialsSpin_, 1, 1);
}

// The level and distribution buttons in the third column, "Calcular" and the
// tests' button in the fourth.
void PowerWindow::CreateSettingButtons(QGridLayout* grid)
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
    levelButton_ = makeToolButton(QStringLiteral("levelButton"), tr("Nivel de significancia (alfa) 5%"),
                                  QStyle::SP_FileDialogContentsView);
    distributionButton_ = makeToolButton(QStringLiteral("distributionButton"),
                                         DistributionCaption(settings_.distribution),
                                         QStyle::SP_FileDialogDetailedView);
    connect(levelButton_, &QToolButton::clicked, this, &PowerWindow::ShowLevelMenu);
    connect(distributionButton_, &QToolButton::clicked, this, &PowerWindow::ShowDistributionMenu);
    criticalButton_ = makeToolButton(QStringLiteral("criticalButton"), CriticalCaption(settings_.critical),
                                     QStyle::SP_FileDialogListView);
    criticalButton_->setAccessibleName(tr("Cómo se deciden las pruebas"));
    connect(criticalButton_, &QToolButton::clicked, this, &PowerWindow::ShowCriticalMenu);

    runButton_ = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), tr("Calcular"));
    runButton_->setObjectName(QStringLiteral("runButton"));
    connect(runButton_, &QPushButton::clicked, this, &PowerWindow::RunStudy);

    grid->addWidget(levelButton_, 0, 2, Qt::AlignLeft);
    grid->addWidget(distributionButton_, 1, 2, Qt::AlignLeft);
    // Under "Calcular", so that the panel stays as narrow as a tiled window.
    grid->addWidget(runButton_, 0, 3, Qt::AlignVCenter);
    grid->addWidget(criticalButton_, 1, 3, Qt::AlignLeft);
}

// Each menu marks the choice in force, as one of a group of options.
void PowerWindow::CreatePopups()
{
    levelMenu_ = new QMenu(this);
    auto* levels = new QActionGroup(levelMenu_);
    for (int k = 0; k < static_cast<int>(std::size(kLevels)); ++k) {
        QAction* item = levelMenu_->addAction(kLevels[k].alpha, this, [this, k] { ChooseLevel(k); });
        item->setCheckable(true);
        item->setChecked(kLevels[k].level == settings_.level);
        levels->addAction(item);
    }
    distributionMenu_ = new QMenu(this);
    auto* distributions = new QActionGroup(distributionMenu_);
    for (int k = 0; k < static_cast<int>(std::size(kDistributionItems)); ++k) {
        QAction* item = distributionMenu_->addAction(tr(kDistributionItems[k].item), this,
                                                     [this, k] { ChooseDistribution(k); });
        item->setCheckable(true);
        item->setChecked(kDistributionItems[k].code == settings_.distribution);
        distributions->addAction(item);
    }
    criticalMenu_ = new QMenu(this);
    auto* criticals = new QActionGroup(criticalMenu_);
    for (int k = 0; k < static_cast<int>(std::size(kCriticalItems)); ++k) {
        QAction* item =
            criticalMenu_->addAction(CriticalCaption(kCriticalItems[k]), this, [this, k] { ChooseCritical(k); });
        item->setCheckable(true);
        item->setChecked(kCriticalItems[k] == settings_.critical);
        criticals->addAction(item);
    }
}

// The chart above, the legend and the log below it.
QSplitter* PowerWindow::CreateSplitter()
{
    chart_ = new Chart;
    chart_->setObjectName(QStringLiteral("powerChart"));
    chart_->setAccessibleName(tr("Gráfica"));
    chart_->setAccessibleDescription(tr("Potencias"));
    rowsHaveF_ = settings_.critical == PowerCritical::kReport;
    SetUpPowerChart(*chart_, rowsHaveF_);
    chart_->setMinimumHeight(60);

    splitter_ = new QSplitter(Qt::Vertical);
    splitter_->setObjectName(QStringLiteral("splitter"));
    splitter_->setHandleWidth(SplitterWidth);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(chart_);
    splitter_->addWidget(CreateBottomPart());
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    const int bottom = LegendHeight + LogHeight;
    splitter_->setSizes({WindowSize.height() - PanelHeight - SplitterWidth - bottom, bottom});
    connect(splitter_, &QSplitter::splitterMoved, this, &PowerWindow::FitLogScrollBar);
    return splitter_;
}

void PowerWindow::CreateMenu()
{
    menu_ = new QMenu(tr("&Potencia"), this);
    menu_->addAction(tr("Guardar &Grafica..."), this, &PowerWindow::SaveChart);
    menu_->addAction(tr("Guardar &Reporte..."), this, &PowerWindow::SaveLog);
}

QWidget* PowerWindow::CreateBottomPart()
{
    legend_ = new GroupPanel;
    legend_->setObjectName(QStringLiteral("legend"));
    legend_->setAccessibleName(tr("Leyenda"));
    legend_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    legend_->setFixedHeight(LegendHeight);
    legendGrid_ = new QGridLayout(legend_);
    legendGrid_->setContentsMargins(10, 3, 10, 3);
    legendGrid_->setVerticalSpacing(1);
    ShowLegend(rowsHaveF_);

    // What the rows cannot say: a column that cannot reach its level, or
    // one conservative by construction, and why.
    notes_ = new QLabel;
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setAccessibleName(tr("Notas"));
    notes_->setWordWrap(true);
    notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notes_->setContentsMargins(10, 2, 10, 2);
    notes_->hide();

    log_ = new QPlainTextEdit;
    log_->setObjectName(QStringLiteral("log"));
    log_->setAccessibleName(tr("Reporte"));
    log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The log is the study's record: read, selected and saved, not typed into.
    MakeReportPane(log_);
    log_->setMinimumHeight(LeastLogHeight);

    auto* bottom = new QWidget;
    auto* layout = new QVBoxLayout(bottom);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(legend_);
    layout->addWidget(notes_);
    layout->addWidget(log_, 1);
    return bottom;
}

void PowerWindow::ShowLegend(bool classicalF)
{
    while (QLayoutItem* item = legendGrid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<PowerSeries> series = PowerChartSeries(classicalF);
    for (std::size_t k = 0; k < series.size(); ++k) {
        const int row = series[k].legendRow;
        const int column = 2 * series[k].legendColumn;
        QLabel* swatch = Swatch(series[k].color, series[k].test);
        // Which test it shows, for its name in another language.
        swatch->setProperty("series", static_cast<int>(k));
        legendGrid_->addWidget(swatch, row, column);
        legendGrid_->addWidget(new QLabel(series[k].test), row, column + 1);
    }
    legendGrid_->setColumnMinimumWidth(1, 160);
    legendGrid_->setColumnStretch(3, classicalF ? 0 : 1);
    legendGrid_->setColumnStretch(5, classicalF ? 1 : 0);
}

void PowerWindow::ShowNotes(const ReportLines& notes)
{
    QStringList lines;
    for (const std::string& note : notes)
        lines.push_back(QString::fromStdString(note));
    const int before = notes_->isHidden() ? 0 : notes_->height();
    notes_->setText(lines.join(QLatin1Char('\n')));
    notes_->setVisible(!lines.isEmpty());
    // The notes take their room from the chart, as far as it can spare it,
    // not from the log.
    const int after = lines.isEmpty() ? 0 : notes_->heightForWidth(legend_->width());
    QList<int> sizes = splitter_->sizes();
    if (sizes.size() != 2 || after == before)
        return;
    const int grow = std::min(after - before, std::max(0, sizes[0] - ChartComfortHeight));
    splitter_->setSizes({sizes[0] - grow, sizes[1] + grow});
}

QMenu* PowerWindow::ChildMenu()
{
    return menu_;
}

std::vector<std::string> PowerWindow::LogLines() const
{
    std::vector<std::string> lines;
    // Empty parts are kept, so blank lines of the report survive, and an empty log gives one empty
    // line rather than none.
    for (const QString& line : log_->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return lines;
}

void PowerWindow::ShowLevelMenu()
{
    // The menu opens just under the button, 10 pixels in from its left edge. popup returns at
    // once, and the choice comes later through the item's action.
    levelMenu_->popup(levelButton_->mapToGlobal(QPoint(10, levelButton_->height())));
}

void PowerWindow::ShowCriticalMenu()
{
    criticalMenu_->popup(criticalButton_->mapToGlobal(QPoint(10, criticalButton_->height())));
}

void PowerWindow::ChooseCritical(int item)
{
    settings_.critical = kCriticalItems[item];
    criticalMenu_->actions().at(item)->setChecked(true);
    criticalButton_->setText(CriticalCaption(settings_.critical));
    criticalButton_->setToolTip(criticalButton_->text());
}

void PowerWindow::ShowDistributionMenu()
{
    distributionMenu_->popup(distributionButton_->mapToGlobal(QPoint(10, distributionButton_->height())));
}

// The buttons show the level and the distribution chosen, in the new language.
void PowerWindow::Retranslate()
{
    for (int k = 0; k < static_cast<int>(std::size(kLevels)); ++k)
        if (kLevels[k].level == settings_.level) {
            levelButton_->setText(tr("Nivel de significancia (alfa) %1").arg(kLevels[k].alpha));
            levelButton_->setToolTip(levelButton_->text());
        }
    const QString caption = DistributionCaption(settings_.distribution);
    distributionButton_->setText(caption);
    distributionButton_->setToolTip(caption);
    criticalButton_->setText(CriticalCaption(settings_.critical));
    criticalButton_->setToolTip(criticalButton_->text());
    for (int k = 0; k < static_cast<int>(std::size(kCriticalItems)); ++k)
        criticalMenu_->actions().at(k)->setText(CriticalCaption(kCriticalItems[k]));
    // The legend anew: its names and its swatches' in the language of the moment.
    ShowLegend(rowsHaveF_);
}

void PowerWindow::ChooseLevel(int item)
{
    settings_.level = kLevels[item].level;
    levelMenu_->actions().at(item)->setChecked(true);
    levelButton_->setText(tr("Nivel de significancia (alfa) %1").arg(kLevels[item].alpha));
    levelButton_->setToolTip(levelButton_->text());
}

void PowerWindow::ChooseDistribution(int item)
{
    settings_.distribution = kDistributionItems[item].code;
    distributionMenu_->actions().at(item)->setChecked(true);
    const QString caption = DistributionCaption(settings_.distribution);
    distributionButton_->setText(caption);
    distributionButton_->setToolTip(caption);
}

void PowerWindow::SetSize(int position)
{
    settings_.n = position;
}

void PowerWindow::SetTrials(int position)
{
    settings_.trials = position;
}

void PowerWindow::RunStudy()
{
    // One study at a time holds the shared generator: say why nothing starts.
    if (studyRunning) {
        emit StatusMessage(tr("Hay un cálculo de potencia en curso."));
        return;
    }
    // A number typed into a box that still has the focus is the setting
    // too; anything else there goes back to the setting.
    sizeSpin_->interpretText();
    trialsSpin_->interpretText();

    rowsBefore_ = std::move(rows_);
    rowsBeforeHaveF_ = rowsHaveF_;
    logBefore_ = log_->toPlainText();
    notesBefore_ = notes_->text();
    chart_->Clear();
    log_->clear();
    rows_.clear();
    rowsHaveF_ = settings_.critical == PowerCritical::kReport;
    SetUpPowerChart(*chart_, rowsHaveF_);
    ShowLegend(rowsHaveF_);
    ShowNotes({});
    plotter_ = std::make_unique<PowerChartPlotter>(*chart_, rowsHaveF_);
    linesToCome_ = 0;
    shown_ = 0;

    // The log speaks the window's language; a study already shown keeps the
    // language it ran in, as it keeps its figures.
    settings_.language = InterfaceLanguage();
    running_ = true;
    studyRunning = true;
    stop_ = false;
    const int study = ++study_;
    // The worker hands everything on to this window's thread, in order.
    const auto post = [this](auto apply) { QMetaObject::invokeMethod(this, apply, Qt::QueuedConnection); };
    Progress progress;
    progress.cancel = &stop_;
    progress.report = [this, post, study](double done) {
        post([this, study, done] {
            if (running_ && study == study_)
                emit WorkProgress(done);
        });
    };
    const auto appendLine = [this, post, study](const std::string& line) {
        post([this, study, text = QString::fromStdString(line)] { ShowLine(study, text); });
    };
    const auto drawRow = [this, post, study](const PowerRow& row) { post([this, study, row] { ShowRow(study, row); }); };
    emit WorkStarted();
    worker_->setFuture(QtConcurrent::run(
        &WorkThread(), [study = studyFunction_, settings = settings_, separator = ReportDecimalSeparator(), appendLine,
                        drawRow, progress] {
            StudyOutcome outcome;
            try {
                outcome.notes = study(settings, PowerDistributionOf(settings.distribution).caption, appendLine,
                                      drawRow, separator, SessionGenerators(), AvailableCores(), progress);
            } catch (const Cancelled&) {
                outcome.cancelled = true;
            } catch (...) {
                outcome.error = std::current_exception();
            }
            return outcome;
        }));
}

void PowerWindow::ShowRow(int study, const PowerRow& row)
{
    if (!running_ || study != study_)
        return;
    rows_.push_back(row);
    plotter_->Draw(row);
    // The row's lines of the log: its heading, C, M, B, Z, F where the study
    // has it, and a blank line.
    linesToCome_ = rowsHaveF_ ? 7 : 6;
}

void PowerWindow::ShowLine(int study, const QString& line)
{
    if (!running_ || study != study_)
        return;
    log_->appendPlainText(line);
    // The count goes from 6 to 0, so the sixth line after a row announces it, the first row with
    // DifferenceShown(1). Lines that come while the count is 0, such as those before the first
    // row, are only appended.
    if (linesToCome_ > 0 && --linesToCome_ == 0)
        emit DifferenceShown(++shown_);
}

// Only raises the flag and returns. The study stops when the worker next heeds it, and the window
// is restored in EndStudy.
void PowerWindow::CancelWork()
{
    stop_ = true;
}

// Every row and line the worker handed on reached this thread before the
// worker's end did, so the study is complete here when it ends.
void PowerWindow::EndStudy()
{
    if (!running_)
        return;
    const StudyOutcome outcome = worker_->result();
    running_ = false;
    studyRunning = false;
    plotter_.reset();
    if (outcome.cancelled) {
        rows_ = std::move(rowsBefore_);
        rowsHaveF_ = rowsBeforeHaveF_;
        chart_->Clear();
        SetUpPowerChart(*chart_, rowsHaveF_);
        ShowLegend(rowsHaveF_);
        PowerChartPlotter plotter(*chart_, rowsHaveF_);
        for (const PowerRow& row : rows_)
            plotter.Draw(row);
        log_->setPlainText(logBefore_);
        ReportLines notes;
        for (const QString& line : notesBefore_.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            notes.push_back(line.toStdString());
        ShowNotes(notes);
    } else if (!outcome.error) {
        ShowNotes(outcome.notes);
    }
    notesBefore_.clear();
    rowsBefore_.clear();
    logBefore_.clear();
    emit WorkEnded();
    emit StudyEnded();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
}

// Blocks this thread until the worker returns, then ends the study at once instead of waiting for
// the finished signal. Rows and lines still queued find running_ false and are ignored.
void PowerWindow::StopAndWait()
{
    stop_ = true;
    worker_->waitForFinished();
    EndStudy();
}

void PowerWindow::SaveChart()
{
    SaveChartAs(this, *chart_,
                ChartSaveOptions(tr("Guardar Gráfica de Potencia"),
                                 tr("Mapa de bits (BMP)|*.bmp"), QStringLiteral("bmp")),
                chartFileName_);
}

void PowerWindow::SaveLog()
{
    SaveReportOrTable(this, reportFileName_, tr("Tabla CSV (diferencia y potencias)|*.csv"), LogLines(),
                      PowerCsvLines(rows_, rowsHaveF_, settings_.language));
}

void PowerWindow::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    const QList<int> sizes = splitter_->sizes();
    if (sizes.size() == 2 && sizes[0] < ChartComfortHeight) {
        const int total = sizes[0] + sizes[1];
        // With the chart at 120 and the bottom at 136, the total is 256 and the bottom becomes
        // max(69, 96) = 96, giving the chart 160. With a total of 200 the bottom stops at 69 and
        // the chart gets 131. The check below lets this only shrink the bottom part, never enlarge
        // it.
        const int bottom = std::max(LegendHeight + LeastLogHeight, total - ChartComfortHeight);
        if (bottom < sizes[1])
            splitter_->setSizes({total - bottom, bottom});
    }
    FitLogScrollBar();
}

// A log of a line or two has no room for a scroll bar under its text.
void PowerWindow::FitLogScrollBar()
{
    // From 48 pixels up the scroll bar appears when a line is too wide; below that it stays off.
    const bool roomy = log_->height() >= 2 * LeastLogHeight;
    log_->setHorizontalScrollBarPolicy(roomy ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void PowerWindow::closeEvent(QCloseEvent* event)
{
    // Closing stops a running study; the window is then as before it.
    if (running_)
        StopAndWait();
    event->accept();
}

} // namespace ls::app
