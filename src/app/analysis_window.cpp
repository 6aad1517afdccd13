#include "app/analysis_window.h"

#include "app/comparison_panel.h"
#include "workbook/workbook.h"

#include "app/accessibility.h"
#include "app/analysis_worker.h"
#include "app/data_grid.h"
#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/field_squares_box.h"
#include "app/interface_language.h"
#include "app/layout_view.h"
#include "app/long_csv_open.h"
#include "core/files/file_kind.h"
#include "app/pictures.h"
#include "app/radio_group.h"
#include "app/report_export.h"
#include "app/report_pane.h"
#include "app/table_messages.h"
#include "app/work_thread.h"
#include "core/analysis/field_evidence.h"
#include "core/exact/exact_cache.h"
#include "core/files/long_csv.h"
#include "core/files/text_file.h"
#include "core/statistics/zimmerman.h"
#include "core/square/size.h"
#include "system_locale/decimal_separator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>

#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <vector>

namespace ls::app {

namespace {

// The levels alpha can take, as users state them: the usual ones from 0.1 %
// to 20 %, one key press apart.
constexpr struct {
    double alpha;
    double percent;
} kLevels[] = {{0.001, 0.1}, {0.005, 0.5}, {0.01, 1}, {0.02, 2}, {0.025, 2.5}, {0.05, 5}, {0.10, 10}, {0.15, 15}, {0.20, 20}};
constexpr int kDefaultLevel = 5; // 5 %

// "5 %", "0,1 %": alpha as a percentage, in the user's number form.
QString LevelText(double alpha)
{
    for (const auto& level : kLevels)
        if (level.alpha == alpha)
            return QLocale().toString(level.percent, 'g', 3) + QStringLiteral(" %");
    return QLocale().toString(alpha * 100, 'g', 3) + QStringLiteral(" %");
}

constexpr int kClassical = 0;
constexpr int kRanks = 1;
constexpr int kSequences = 2;

QString ReadyText()
{
    return AnalysisWindow::tr("Listo.");
}

// The setting that remembers "Mostrar valores p" between runs, in the
// user's configuration folder under latinsquare/latinsquare.conf.
const QString kShowPValuesKey = QStringLiteral("analisis/mostrarValoresP");
// And "Mostrar resumen".
const QString kShowSummaryKey = QStringLiteral("analisis/mostrarResumen");

// The items of "Prueba" for each approach.
QStringList TestsOf(int approach)
{
    if (approach == kRanks)
        return {QStringLiteral("Zimmerman (F)"), QStringLiteral("Bennett (Chi-2)")};
    if (approach == kSequences)
        return {AnalysisWindow::tr("Prueba C (Exacta -> Normal)"), AnalysisWindow::tr("Prueba M (Exacta -> F)")};
    return {AnalysisWindow::tr("Prueba F")};
}

// As wide as the group needs for the widest items of any approach, so the
// options keep their width whichever approach is chosen.
void ReserveWidthForEveryApproach(RadioGroup* tests)
{
    int widest = 185;
    for (const int approach : {kClassical, kRanks, kSequences}) {
        tests->SetItems(TestsOf(approach));
        widest = std::max(widest, tests->sizeHint().width());
    }
    tests->setMinimumWidth(widest);
}
// The headings a square without names is shown with ("Fila 3", "Col 2") in
// the new language; names of the data stay as they are.
void RetranslateHeadings(DataGrid* grid)
{
    for (const Qt::Orientation side : {Qt::Horizontal, Qt::Vertical}) {
        const int count = side == Qt::Horizontal ? grid->model()->columnCount() : grid->model()->rowCount();
        for (int k = 0; k < count; ++k) {
            const QString heading = grid->model()->headerData(k, side).toString();
            const qsizetype space = heading.lastIndexOf(QLatin1Char(' '));
            if (space <= 0 || heading.mid(space + 1) != QString::number(k + 1))
                continue;
            const QString prefix = Retranslated(heading.left(space));
            if (prefix == heading.left(space))
                continue;
            if (side == Qt::Horizontal)
                grid->SetColumnName(k + 1, prefix + heading.mid(space));
            else
                grid->SetRowName(k + 1, prefix + heading.mid(space));
        }
    }
}

// Why the tests that need one whole square are not offered.
QString NeedsOneSquareText()
{
    return AnalysisWindow::tr("Necesita un cuadrado completo: los datos tienen parcelas perdidas o "
                              "varios cuadrados.");
}

QString HintText()
{
    return AnalysisWindow::tr("Seleccione las opciones deseadas y haga click en 'Analizar'");
}

QToolButton* ToolButton(const QString& caption, const QIcon& icon, QSize size)
{
    auto* button = new QToolButton;
    button->setText(caption);
    button->setIcon(icon);
    button->setAccessibleName(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setMinimumSize(size);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

QFont ReportFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(12);
    }
    return font;
}

AnalysisWindow::AnalysisWindow(QWidget* parent)
    : ChildWindow(parent), worker_(new AnalysisWorker(this))
{
    setWindowTitle(tr("Análisis"));
    setWindowIcon(MenuIcon(1));
    resize(808, 580);

    splitter_ = new QSplitter(Qt::Vertical);
    QSplitter* splitter = splitter_;
    splitter->setHandleWidth(8);
    splitter->addWidget(CreateDataArea());
    auto* reportPane = new QWidget;
    auto* reportLayout = new QVBoxLayout(reportPane);
    reportLayout->setContentsMargins(0, 0, 0, 0);
    reportLayout->setSpacing(2);
    staleNote_ = new QLabel;
    staleNote_->setObjectName(QStringLiteral("staleNote"));
    staleNote_->setWordWrap(true);
    staleNote_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    staleNote_->setVisible(false);
    reportLayout->addWidget(staleNote_);
    reportLayout->addWidget(CreateReport(), 1);
    splitter->addWidget(reportPane);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({360, 176});
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateToolBar());
    layout->addWidget(splitter, 1);
    SetScrolledContent(layout);
    CreateMenu();
    ConnectCommands();
}

AnalysisWindow::~AnalysisWindow()
{
    worker_->Stop();
}

QToolBar* AnalysisWindow::CreateToolBar()
{
    auto* toolBar = new QToolBar;
    toolBar->setAccessibleName(tr("Herramientas de Análisis"));
    toolBar->setFixedHeight(33);
    NameOverflowButton(toolBar);
    analyseButton_ = ToolButton(tr("Analizar"), AnalyseIcon(), QSize(73, 25));
    analyseButton_->setObjectName(QStringLiteral("analyseButton"));
    exactButton_ = ToolButton(tr("Ver exacta..."), ExactIcon(), QSize(96, 25));
    exactButton_->setObjectName(QStringLiteral("exactButton"));
    exactButton_->setEnabled(false);
    residualButton_ = ToolButton(tr("Ver residuos..."), ExactIcon(), QSize(104, 25));
    residualButton_->setObjectName(QStringLiteral("residualButton"));
    residualButton_->setEnabled(false);
    toolBar->addSeparator();
    toolBar->addWidget(analyseButton_);
    toolBar->addSeparator();
    toolBar->addWidget(exactButton_);
    toolBar->addSeparator();
    toolBar->addWidget(residualButton_);
    return toolBar;
}

QGroupBox* AnalysisWindow::CreateOptions()
{
    approachGroup_ = new RadioGroup(tr("Enfoque"));
    approachGroup_->setObjectName(QStringLiteral("approachGroup"));
    approachGroup_->SetItems({tr("Clásico"), tr("Rangos"), tr("Secuencias")});
    approachGroup_->SetItemIndex(kClassical);
    // Only the width is set: each group is as high as its items need, so
    // that the circles never overlap in a small window.
    approachGroup_->setMinimumWidth(185);
    testGroup_ = new RadioGroup(tr("Prueba"));
    testGroup_->setObjectName(QStringLiteral("testGroup"));
    ReserveWidthForEveryApproach(testGroup_);
    testGroup_->SetItems(TestsOf(kClassical));
    testGroup_->SetItemIndex(0);
    levelLabel_ = new QLabel;
    levelLabel_->setObjectName(QStringLiteral("levelLabel"));
    levelBar_ = new QScrollBar(Qt::Horizontal);
    levelBar_->setObjectName(QStringLiteral("levelBar"));
    levelBar_->setRange(0, static_cast<int>(std::size(kLevels)) - 1);
    levelBar_->setSingleStep(1);
    levelBar_->setPageStep(1);
    levelBar_->setValue(kDefaultLevel);
    levelBar_->setFocusPolicy(Qt::StrongFocus);
    // A scroll bar's keys run as for a page, Up and Left lowering the value
    // shown; here the figure is alpha, so every key goes its way.
    levelBar_->setInvertedControls(false);
    levelBar_->setAccessibleName(tr("Nivel de significancia (alfa)"));
    // A scroll bar draws no focus frame in most styles: the bar with the
    // focus is outlined, so a keyboard user sees where the arrows act.
    levelBar_->setStyleSheet(QStringLiteral("QScrollBar:focus { border: 2px solid palette(highlight); }"));
    levelLabel_->setBuddy(levelBar_);
    ShowLevel();

    auto* options = new QGroupBox(tr("Opciones"));
    // As wide as its widest group needs (at least 198 pixels, as the
    // groups are 185): an explicit minimum would let the groups be cut.
    options->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(approachGroup_);
    optionsLayout->addWidget(testGroup_);
    optionsLayout->addWidget(CreateCarryoverBox());
    optionsLayout->addWidget(levelLabel_);
    optionsLayout->addWidget(levelBar_);
    optionsLayout->addWidget(CreatePValueBox());
    optionsLayout->addWidget(CreateSummaryBox());
    optionsLayout->addWidget(CreateSquareOptions());
    comparisonPanel_ = new ComparisonPanel;
    comparisonPanel_->setObjectName(QStringLiteral("comparisons"));
    optionsLayout->addWidget(comparisonPanel_);
    optionsLayout->addStretch(1);
    return options;
}

// Shown only for a file of several squares.
FieldSquaresBox* AnalysisWindow::CreateSquareOptions()
{
    squareOptions_ = new FieldSquaresBox;
    squareOptions_->setObjectName(QStringLiteral("squareOptions"));
    return squareOptions_;
}

// Off in every new window: whether the data are a cross-over is a property
// of the data, not of the user's habits.
QCheckBox* AnalysisWindow::CreateCarryoverBox()
{
    carryoverBox_ = new QCheckBox(tr("Efecto residual (cross-over)"));
    carryoverBox_->setObjectName(QStringLiteral("carryoverBox"));
    carryoverBox_->setToolTip(tr("Filas = periodos, columnas = sujetos: el análisis de varianza con el efecto "
                                 "residual de cada tratamiento en el periodo siguiente."));
    return carryoverBox_;
}

// Only the analysis of variance fits the carry-over: choosing it takes the
// classical approach.
void AnalysisWindow::ChooseCarryover()
{
    if (carryoverBox_->isChecked() && approachGroup_->ItemIndex() != kClassical) {
        approachGroup_->SetItemIndex(kClassical);
        ChooseApproach();
    }
    squareOptions_->ForCrossover(carryoverBox_->isChecked());
    OfferTestsForTheData();
    RefreshReport();
}

// On by default; the last choice is remembered.
QCheckBox* AnalysisWindow::CreatePValueBox()
{
    pValueBox_ = new QCheckBox(tr("Mostrar valores p"));
    pValueBox_->setObjectName(QStringLiteral("pValueBox"));
    pValueBox_->setChecked(QSettings(kSettingsName, kSettingsName).value(kShowPValuesKey, true).toBool());
    return pValueBox_;
}

void AnalysisWindow::RememberPValueChoice()
{
    QSettings(kSettingsName, kSettingsName).setValue(kShowPValuesKey, pValueBox_->isChecked());
    RefreshReport();
}

// The same for "Mostrar resumen".
QCheckBox* AnalysisWindow::CreateSummaryBox()
{
    summaryBox_ = new QCheckBox(tr("Mostrar resumen"));
    summaryBox_->setObjectName(QStringLiteral("summaryBox"));
    summaryBox_->setChecked(QSettings(kSettingsName, kSettingsName).value(kShowSummaryKey, true).toBool());
    return summaryBox_;
}

void AnalysisWindow::RememberSummaryChoice()
{
    QSettings(kSettingsName, kSettingsName).setValue(kShowSummaryKey, summaryBox_->isChecked());
    RefreshReport();
}

// The report shown follows alpha and the two boxes at once: it is analysed
// again, after the running analysis when one runs. Until then, or when that
// analysis is stopped, a note over the report says it is out of date, and
// an export holds the report shown, as analysed.
void AnalysisWindow::RefreshReport()
{
    if (!reported_)
        return;
    if (Busy())
        refreshPending_ = true;
    else
        Analyse();
    ShowWhetherCurrent();
}

AnalysisWindow::ReportOptions AnalysisWindow::CurrentOptions() const
{
    return {alpha_, pValueBox_->isChecked(), summaryBox_->isChecked(), carryoverBox_->isChecked()};
}

void AnalysisWindow::ShowWhetherCurrent()
{
    const bool stale = reported_ && shownOptions_ && !(*shownOptions_ == CurrentOptions());
    staleNote_->setVisible(stale);
    if (stale)
        staleNote_->setText(tr("El reporte mostrado es del análisis con alfa = %1; pulse Analizar para "
                                           "el de las opciones actuales.")
                                .arg(LevelText(shownOptions_->alpha)));
}

// The heading and the grid with the layout below them, the options on
// their right, scrolled together.
QScrollArea* AnalysisWindow::CreateDataArea()
{
    observationsGrid_ = new DataGrid;
    observationsGrid_->setObjectName(QStringLiteral("observationsGrid"));
    observationsGrid_->setAccessibleName(tr("Datos"));
    observationsGrid_->SetMoveOnEntry(true);
    observationsGrid_->SetColumnWidths(80, 64);
    observationsGrid_->SetRowHeight(24);
    observationsGrid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // An emptied cell is a lost plot, analysed by least squares.
    observationsGrid_->Model()->SetLostPlotsAllowed(true);

    auto* heading = new QLabel(tr("DATOS A ANALIZAR"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* dataColumn = new QVBoxLayout;
    dataColumn->addWidget(heading);
    dataColumn->addWidget(observationsGrid_);
    dataColumn->addWidget(CreateLayoutPanel());
    // The grids are as high as their rows; the report below takes the rest.
    dataColumn->addStretch(1);

    auto* dataArea = new QWidget;
    dataArrangement_ = new QBoxLayout(QBoxLayout::LeftToRight, dataArea);
    dataArrangement_->addLayout(dataColumn, 1);
    options_ = CreateOptions();
    dataArrangement_->addWidget(options_, 0, Qt::AlignLeft | Qt::AlignTop);
    dataScroller_ = new QScrollArea;
    dataScroller_->setWidgetResizable(true);
    dataScroller_->setWidget(dataArea);
    dataScroller_->setMinimumHeight(100);
    return dataScroller_;
}

// The options stand on the grids' right while the whole data grid fits
// beside them, and above the grids when it does not (a tiled window): never
// below them, where they were out of sight.
void AnalysisWindow::ArrangeDataArea()
{
    const int gridWidth = observationsGrid_->verticalHeader()->minimumWidth() + observationsGrid_->horizontalHeader()->length() +
                          2 * observationsGrid_->frameWidth();
    const QMargins margins = dataArrangement_->contentsMargins();
    const int sideBySide = margins.left() + gridWidth + dataArrangement_->spacing() + options_->sizeHint().width() +
                           margins.right();
    // Less the room a vertical scroll bar would take, so its coming and going does not flip the arrangement.
    const int room =
        dataScroller_->contentsRect().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QBoxLayout::Direction direction = room >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop;
    if (direction != dataArrangement_->direction())
        dataArrangement_->setDirection(direction);
}

// Up to six rows of the data and of the layout stay in sight however small
// the window: the area scrolls instead of the grids.
void AnalysisWindow::KeepDataRowsInSight()
{
    for (DataGrid* grid : {observationsGrid_, layoutGrid_}) {
        const int rows = std::min(grid->NrOfRows(), 6);
        const int frame = grid->horizontalHeader()->sizeHint().height() + 2 * grid->frameWidth();
        const int row = grid->verticalHeader()->defaultSectionSize();
        grid->setMinimumHeight(frame + rows * row);
        // No higher than all its rows and a scroll bar need: the space below
        // a square goes to the report.
        grid->setMaximumHeight(frame + grid->NrOfRows() * row +
                               style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid));
    }
    FitReportPane();
}

// The data as high as they need, up to three fifths of the window: the
// report pane takes the rest of the height.
void AnalysisWindow::FitReportPane()
{
    const int total = std::max(splitter_->height(), height() - 40);
    const int data = std::min(dataScroller_->widget()->sizeHint().height() + 2 * dataScroller_->frameWidth(),
                              total * 3 / 5);
    splitter_->setSizes({data, std::max(total - data, 0)});
}

void AnalysisWindow::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    ArrangeDataArea();
    if (event->oldSize().height() != event->size().height())
        FitReportPane();
}

QPlainTextEdit* AnalysisWindow::CreateReport()
{
    report_ = new QPlainTextEdit(tr("REPORTE SIN GENERAR"));
    report_->setObjectName(QStringLiteral("report"));
    report_->setAccessibleName(tr("Reporte"));
    report_->setFont(ReportFont());
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MakeReportPane(report_);
    return report_;
}

void AnalysisWindow::CreateMenu()
{
    menu_ = new QMenu(tr("Aná&lisis"), this);
    exportAction_ = menu_->addAction(tr("&Exportar..."));
    exportAction_->setObjectName(QStringLiteral("exportAction"));
    exportAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
}

void AnalysisWindow::ConnectCommands()
{
    connect(exportAction_, &QAction::triggered, this, GuardedSlot(this, &AnalysisWindow::ExportReport));
    connect(analyseButton_, &QToolButton::clicked, this, GuardedSlot(this, &AnalysisWindow::Analyse));
    connect(exactButton_, &QToolButton::clicked, this, GuardedSlot(this, &AnalysisWindow::ShowExactDistribution));
    connect(approachGroup_, &RadioGroup::ItemChosen, this, GuardedSlot(this, &AnalysisWindow::ChooseApproach));
    connect(squareOptions_, &FieldSquaresBox::SquareChosen, this, GuardedSlot(this, &AnalysisWindow::ChooseSquare));
    // An emptied cell makes field data of a whole square.
    connect(observationsGrid_, &DataGrid::Changed, this, GuardedSlot(this, &AnalysisWindow::OfferTestsForTheData));
    connect(levelBar_, &QScrollBar::valueChanged, this, GuardedSlot(this, &AnalysisWindow::SetLevel));
    connect(worker_, &AnalysisWorker::Finished, this, GuardedSlot(this, &AnalysisWindow::ShowOutcome));
    connect(worker_, &AnalysisWorker::Progress, this, &AnalysisWindow::WorkProgress);
    connect(pValueBox_, &QCheckBox::toggled, this, GuardedSlot(this, &AnalysisWindow::RememberPValueChoice));
    connect(summaryBox_, &QCheckBox::toggled, this, GuardedSlot(this, &AnalysisWindow::RememberSummaryChoice));
    connect(carryoverBox_, &QCheckBox::toggled, this, GuardedSlot(this, &AnalysisWindow::ChooseCarryover));
    connect(comparisonPanel_, &ComparisonPanel::Changed, this, GuardedSlot(this, &AnalysisWindow::RefreshReport));
    connect(residualButton_, &QToolButton::clicked, this, GuardedSlot(this, &AnalysisWindow::ShowResiduals));
}

bool AnalysisWindow::Open(const QString& path)
{
    QString sheet;
    if (!LoadSquare(path, &sheet))
        return false;
    setWindowTitle(tr("Análisis - ") + path + SheetCaption(sheet));
    return true;
}

void AnalysisWindow::OpenSaved(const QString& path)
{
    setWindowTitle(tr("Análisis - ") + path);
    if (IsLongCsvPath(path.toStdString()) || workbook::IsWorkbookPath(path.toStdString())) {
        LoadSquare(path);
        return;
    }
    // The editor has just written it: no header to check.
    WarnIfPartial(window(), observationsGrid_->Load(path));
    UseCyclicLayout();
}

bool AnalysisWindow::LoadSquare(const QString& path, QString* sheet)
{
    if (IsLongCsvPath(path.toStdString()) || workbook::IsWorkbookPath(path.toStdString())) {
        std::optional<LongTable> table = ReadLongCsvFile(window(), path, LongCsvContent::DataAndLayout, true, sheet);
        if (!table)
            return false;
        labels_ = table->labels;
        plotNames_ = table->names;
        UseSquares(AllSquares(*table), table->squareNames);
        return true;
    }
    const TableHeader header = DataGrid::ReadHeader(path);
    if (header.code != kTableOk) {
        ShowRefusedFile(window());
        return false;
    }
    // A table with more or fewer rows than columns is no Latin square: read
    // as one, it would lose rows or gain rows of zeros without a word. (A
    // size no test takes is refused with its own reason at "Analizar".)
    if (header.rows != header.columns && IsSupportedSize(header.columns)) {
        ShowNotSquare(window(), header.rows, header.columns);
        return false;
    }
    // The grid takes the file's own size, names and decimals.
    const LoadResult result = observationsGrid_->Load(path);
    labels_.clear();
    UseSquares({}, {});
    UseCyclicLayout();
    WarnIfPartial(window(), result);
    return true;
}

QWidget* AnalysisWindow::CreateLayoutPanel()
{
    layoutGrid_ = CreateLayoutGrid();
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(tr("REFERENCIA: TRATAMIENTOS"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(layoutGrid_, 1);
    return panel;
}

void AnalysisWindow::UseSquares(std::vector<FieldSquare> squares, std::vector<std::string> names)
{
    squareOptions_->Use(std::move(squares), names);
    if (!squareOptions_->Squares().Empty())
        ShowSquare();
    OfferTestsForTheData();
}

void AnalysisWindow::ShowSquare()
{
    const FieldSquare& square = squareOptions_->Squares().ShownSquare();
    NumericTable table = FieldSquareAsTable(square, tr("Fila").toStdString(), tr("Col").toStdString());
    NameRowsAndColumns(table, plotNames_);
    observationsGrid_->Model()->Replace(table);
    UseLayout(square.layout);
}

FieldSquare AnalysisWindow::EditedSquare() const
{
    return FieldSquareFromTable(observationsGrid_->Table(), layout_);
}

void AnalysisWindow::ChooseSquare()
{
    if (squareOptions_->SwitchToChosen(EditedSquare()))
        ShowSquare();
}

std::vector<FieldSquare> AnalysisWindow::CurrentSquares() const
{
    return squareOptions_->Squares().With(EditedSquare());
}

bool AnalysisWindow::HasFieldData() const
{
    if (squareOptions_->Squares().Count() > 1 || HasLostPlots(observationsGrid_->Table()))
        return true;
    return false;
}

// Zimmerman's test, C and M need one whole square: for field data they are
// not offered, and say why. With the carry-over only the analysis of
// variance is, without the randomization p-value.
void AnalysisWindow::OfferTestsForTheData()
{
    const bool field = HasFieldData();
    const bool carryover = carryoverBox_->isChecked();
    QRadioButton* ranks = approachGroup_->Button(kRanks);
    ranks->setEnabled(!carryover);
    ranks->setToolTip(carryover ? tr("Las pruebas de rangos no admiten el efecto residual: sus rangos no tienen un "
                                     "término para él.")
                                : QString());
    QRadioButton* sequences = approachGroup_->Button(kSequences);
    sequences->setEnabled(!field && !carryover);
    sequences->setToolTip(carryover ? tr("Las pruebas C y M no admiten el efecto residual: su secuencia de "
                                         "tratamientos no tiene un término para él.")
                          : field   ? NeedsOneSquareText()
                                    : QString());
    pValueBox_->setEnabled(!carryover);
    pValueBox_->setToolTip(carryover ? tr("El valor p de aleatorización no se calcula con el efecto residual: sus "
                                          "permutaciones romperían la secuencia de tratamientos de cada sujeto.")
                                     : QString());
    if (field && approachGroup_->ItemIndex() == kSequences) {
        approachGroup_->SetItemIndex(kClassical);
        ChooseApproach();
        return;
    }
    if (approachGroup_->ItemIndex() != kRanks)
        return;
    QRadioButton* zimmerman = testGroup_->Button(0);
    zimmerman->setEnabled(!field);
    zimmerman->setToolTip(field ? NeedsOneSquareText() : QString());
    if (field && testGroup_->ItemIndex() == 0)
        testGroup_->SetItemIndex(1);
}

void AnalysisWindow::UseCyclicLayout()
{
    // Beyond the largest square analysed there is nothing to show.
    const int n = observationsGrid_->NrOfColumns() <= kLargestSquare ? observationsGrid_->NrOfColumns() : 0;
    UseLayout(TreatmentLayout::Cyclic(n));
}

void AnalysisWindow::UseLayout(const TreatmentLayout& layout)
{
    layout_ = layout;
    ShowLayout(*layoutGrid_, layout_);
    // Headed as the data are, so a plot reads the same in both grids.
    for (int k = 1; k <= layout_.Size(); ++k) {
        layoutGrid_->SetRowName(k, QString::fromStdString(observationsGrid_->Table().RowName(k)));
        layoutGrid_->SetColumnName(k, QString::fromStdString(observationsGrid_->Table().ColumnName(k)));
    }
    comparisonPanel_->SetTreatments(labels_.empty() ? NumberLabels(layout_.Size()) : labels_);
    // Every load ends here, with the grid's new size.
    KeepDataRowsInSight();
    ArrangeDataArea();
}

void AnalysisWindow::ChildActivated()
{
    emit StatusMessage(HintText());
}

void AnalysisWindow::ChildDeactivated()
{
    emit StatusMessage(ReadyText());
}

void AnalysisWindow::ChooseApproach()
{
    testGroup_->setTitle(tr("Prueba"));
    const int approach = approachGroup_->ItemIndex();
    testGroup_->SetItems(TestsOf(approach));
    // Ranks start on Bennett's test, its last item.
    testGroup_->SetItemIndex(approach == kRanks ? 1 : 0);
    testGroup_->setVisible(true);
    // The comparisons are the analysis of variance's.
    comparisonPanel_->setEnabled(approach == kClassical);
    OfferTestsForTheData();
}

void AnalysisWindow::SetLevel()
{
    ShowLevel();
    RefreshReport();
}

// The report shown is analysed again in the new language, as when an
// option changes; the heading of the level and the note follow.
void AnalysisWindow::Retranslate()
{
    levelLabel_->setText(tr("Nivel de significancia (alfa): ") + LevelText(alpha_));
    RetranslateHeadings(observationsGrid_);
    RetranslateHeadings(layoutGrid_);
    ShowWhetherCurrent();
    RefreshReport();
}

void AnalysisWindow::ShowLevel()
{
    alpha_ = kLevels[static_cast<std::size_t>(levelBar_->value())].alpha;
    levelLabel_->setText(tr("Nivel de significancia (alfa): ") + LevelText(alpha_));
}

TestKind AnalysisWindow::ChosenTest() const
{
    const bool first = testGroup_->ItemIndex() == 0;
    switch (approachGroup_->ItemIndex()) {
    case kRanks:
        return first ? TestKind::Zimmerman : TestKind::Bennett;
    case kSequences:
        return first ? TestKind::C : TestKind::M;
    default:
        return TestKind::Anova;
    }
}

bool AnalysisWindow::RefuseSize(int n)
{
    QString reason;
    if (!IsSupportedSize(n)) {
        // No test has a rule for such a table: no degrees of freedom below 3,
        // and no answer within reasonable time far above the sizes in use.
        reason = n < kSmallestSquare
                     ? tr("El cuadrado debe tener al menos %1 columnas para analizarse.").arg(kSmallestSquare)
                     : tr("El cuadrado es demasiado grande para analizarse (máximo %1 columnas).")
                           .arg(kLargestSquare);
    } else if (layout_.Size() != n) {
        // Every load sets the layout with the grid; this is a guard, not a road.
        reason = tr("El diseño no tiene el tamaño de los datos.");
    } else {
        return false;
    }
    report_->clear();
    exactButton_->setEnabled(false);
    residualButton_->setEnabled(false);
    shown_.reset();
    report_->appendPlainText(reason);
    emit StatusMessage(HintText());
    emit AnalysisEnded();
    return true;
}

void AnalysisWindow::Analyse()
{
    // The inputs of a running analysis are taken; a second one runs once it
    // has ended, with the options as they are then.
    if (Busy()) {
        refreshPending_ = true;
        return;
    }
    emit StatusMessage(tr("Analizando, Espere..."));
    const int n = observationsGrid_->NrOfColumns();
    if (RefuseSize(n))
        return;
    AnalysisRequest request;
    request.sample = LatinSquareSample(n, observationsGrid_->Table().Values());
    request.layout = layout_;
    if (HasFieldData()) {
        request.field = CurrentSquares();
        request.blocking = squareOptions_->Blocking();
    }
    request.labels = labels_.empty() ? NumberLabels(n) : labels_;
    request.test = ChosenTest();
    request.alpha = alpha_;
    runningOptions_ = CurrentOptions();
    // A cross-over: the periods and subjects of the squares, or of the one
    // whole square; no randomization p-value.
    request.carryover = carryoverBox_->isChecked();
    request.pValueBlock = pValueBox_->isChecked() && !request.carryover;
    // The residuals of every analysis of variance, for "Ver residuos...".
    request.summary = true;
    request.summaryBlock = summaryBox_->isChecked();
    if (request.test == TestKind::Anova)
        request.comparisons = comparisonPanel_->Options();
    request.decimalSeparator = ReportDecimalSeparator();
    // The report speaks the window's language, on screen and exported.
    request.language = InterfaceLanguage();
    request.cacheFolder = UserCacheFolder();
    emit WorkStarted();
    worker_->Start(std::move(request));
}


bool AnalysisWindow::Busy() const
{
    return worker_->Busy();
}

void AnalysisWindow::CancelWork()
{
    worker_->Cancel();
}

void AnalysisWindow::ShowOutcome()
{
    const AnalysisOutcome outcome = worker_->Outcome();
    emit WorkEnded();
    if (outcome.error) {
        emit StatusMessage(HintText());
        std::rethrow_exception(outcome.error);
    }
    if (outcome.cancelled) {
        // Stopped: the report and the exact table stay those of the last analysis.
        refreshPending_ = false;
        emit StatusMessage(reported_ ? tr("Análisis cancelado: el reporte sigue siendo el del último "
                                                      "análisis.")
                                     : tr("Análisis cancelado."));
        ShowWhetherCurrent();
        emit AnalysisEnded();
        return;
    }
    const AnalysisResult& result = *outcome.result;
    const TestEvidence& evidence = result.evidence;
    const bool sequence = !result.refusal && (evidence.test == TestKind::C || evidence.test == TestKind::M);
    // After a sequence test, the exact table it used (n <= 4).
    if (sequence) {
        if (evidence.sequence.exact) {
            exact_ = evidence.sequence.distribution;
            exactTitle_ = QString::fromStdString(evidence.sequence.title);
        }
        exactKind_ = evidence.test == TestKind::C ? QStringLiteral("c") : QStringLiteral("m");
    }
    exactButton_->setEnabled(sequence && evidence.sequence.exact);
    residualButton_->setEnabled(result.figures.has_value());
    if (result.refusal)
        shown_.reset();
    else
        shown_ = result;
    // In one piece: a line at a time took long enough with a large square
    // to be seen, while the progress bar still stood.
    QStringList lines;
    for (const std::string& line : result.Lines())
        lines << QString::fromStdString(line);
    report_->setPlainText(lines.join(QLatin1Char('\n')));
    // The report is read from its top: its heading and its table.
    report_->moveCursor(QTextCursor::Start);
    report_->verticalScrollBar()->setValue(0);
    reported_ = true;
    shownOptions_ = runningOptions_;
    emit StatusMessage(tr("Análisis completo. Puede realizar otro o guardar los resultados."));
    ShowWhetherCurrent();
    if (refreshPending_) {
        // Asked for while this one ran: the analysis the user waits for.
        refreshPending_ = false;
        Analyse();
        return;
    }
    emit AnalysisEnded();
}

void AnalysisWindow::ExportReport()
{
    app::ExportReport(window(), windowTitle().toStdString(), shown_ ? &*shown_ : nullptr, *report_);
}

void AnalysisWindow::ShowExactDistribution()
{
    emit DistributionAsked(exact_, exactTitle_, exactKind_);
}

void AnalysisWindow::ShowResiduals()
{
    if (shown_ && shown_->figures)
        emit ResidualsAsked(ResidualPoints(shown_->figures->diagnostics));
}

void AnalysisWindow::closeEvent(QCloseEvent* event)
{
    if (Busy()) {
        worker_->Stop();
        emit WorkEnded();
    }
    emit StatusMessage(ReadyText());
    event->accept();
}

} // namespace ls::app
