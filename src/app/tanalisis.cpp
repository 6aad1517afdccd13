#include "app/tanalisis.h"

#include "app/accessibility.h"
#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/layout_view.h"
#include "app/ntabed.h"
#include "app/pictures.h"
#include "app/radio_group.h"
#include "app/table_messages.h"
#include "app/tgrafica.h"
#include "app/tprincipal.h"
#include "core/exact/exact_cache.h"
#include "core/files/text_file.h"
#include "core/statistics/zimmerman.h"
#include "system_locale/decimal_separator.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace ls::app {

namespace {

constexpr int kClassical = 0;
constexpr int kRanks = 1;
constexpr int kSequences = 2;
constexpr int kSmallestSquare = 3;
constexpr int kLargestSquare = 100;

const QString kReady = QStringLiteral("Listo.");
// The setting that remembers "Mostrar valores p" between runs, in the
// user's configuration folder under latinsquare/latinsquare.conf.
const QString kShowPValuesKey = QStringLiteral("analisis/mostrarValoresP");

// The items of "Prueba" for each approach.
const QStringList& TestsOf(int approach)
{
    static const QStringList classical{QStringLiteral("Prueba F")};
    static const QStringList ranks{QStringLiteral("Zimmerman (F)"), QStringLiteral("Bennett (Chi-2)")};
    static const QStringList sequences{QStringLiteral("Prueba C (Exacta -> Normal)"),
                                       QStringLiteral("Prueba M (Exacta -> F)")};
    return approach == kRanks ? ranks : approach == kSequences ? sequences : classical;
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
const QString kHint = QStringLiteral("Seleccione las opciones deseadas y haga click en 'Analizar'");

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

void SetStatus(const QString& text)
{
    if (TPrincipal* principal = Principal())
        principal->SetStatusText(text);
}

} // namespace

std::string CacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString();
}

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

TAnalisis::TAnalisis(QWidget* parent) : ChildWindow(parent)
{
    setWindowTitle(QStringLiteral("Análisis"));
    setWindowIcon(MenuIcon(1));
    resize(808, 580);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setHandleWidth(8);
    splitter->addWidget(CreateDataArea());
    splitter->addWidget(CreateReport());
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({360, 176});
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateToolBar());
    layout->addWidget(splitter, 1);
    CreateMenu();
    ConnectCommands();
}

QToolBar* TAnalisis::CreateToolBar()
{
    auto* toolBar = new QToolBar;
    toolBar->setAccessibleName(QStringLiteral("Herramientas de Análisis"));
    toolBar->setFixedHeight(33);
    NameOverflowButton(toolBar);
    SpeedButton1 = ToolButton(QStringLiteral("Analizar"), AnalyseIcon(), QSize(73, 25));
    ve = ToolButton(QStringLiteral("Ver exacta..."), ExactIcon(), QSize(96, 25));
    ve->setEnabled(false);
    toolBar->addSeparator();
    toolBar->addWidget(SpeedButton1);
    toolBar->addSeparator();
    toolBar->addWidget(ve);
    return toolBar;
}

QGroupBox* TAnalisis::CreateOptions()
{
    RadioGroup1 = new RadioGroup(QStringLiteral("Enfoque"));
    RadioGroup1->SetItems({QStringLiteral("Clásico"), QStringLiteral("Rangos"), QStringLiteral("Secuencias")});
    RadioGroup1->SetItemIndex(kClassical);
    // Only the width is set: each group is as high as its items need, so
    // that the circles never overlap in a small window.
    RadioGroup1->setMinimumWidth(185);
    RadioGroup2 = new RadioGroup(QStringLiteral("Prueba"));
    ReserveWidthForEveryApproach(RadioGroup2);
    RadioGroup2->SetItems(TestsOf(kClassical));
    RadioGroup2->SetItemIndex(0);
    LabelConf = new QLabel(QStringLiteral("Nivel de Significancia: 95%"));
    ScrollBar1 = new QScrollBar(Qt::Horizontal);
    ScrollBar1->setRange(1, 99);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(1);
    ScrollBar1->setValue(95);
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);
    ScrollBar1->setAccessibleName(QStringLiteral("Nivel de Significancia"));
    LabelConf->setBuddy(ScrollBar1);

    auto* options = new QGroupBox(QStringLiteral("Opciones"));
    // As wide as its widest group needs (at least 198 pixels, as the
    // groups are 185): an explicit minimum would let the groups be cut.
    options->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(RadioGroup1);
    optionsLayout->addWidget(RadioGroup2);
    optionsLayout->addWidget(LabelConf);
    optionsLayout->addWidget(ScrollBar1);
    optionsLayout->addWidget(CreatePValueBox());
    optionsLayout->addStretch(1);
    return options;
}

// On by default; the last choice is remembered.
QCheckBox* TAnalisis::CreatePValueBox()
{
    MostrarValoresP = new QCheckBox(QStringLiteral("Mostrar valores p"));
    MostrarValoresP->setChecked(QSettings(kSettingsName, kSettingsName).value(kShowPValuesKey, true).toBool());
    return MostrarValoresP;
}

void TAnalisis::MostrarValoresPClick()
{
    QSettings(kSettingsName, kSettingsName).setValue(kShowPValuesKey, MostrarValoresP->isChecked());
}

// The heading and the grid with the layout below them, the options on
// their right (or below, see ArrangeDataArea), scrolled together.
QScrollArea* TAnalisis::CreateDataArea()
{
    Datos = new TNTabEd;
    Datos->setAccessibleName(QStringLiteral("Datos"));
    Datos->SetMoveOnEntry(true);
    Datos->SetColumnWidths(80, 64);
    Datos->SetRowHeight(24);
    Datos->setSelectionMode(QAbstractItemView::ContiguousSelection);

    auto* heading = new QLabel(QStringLiteral("DATOS A ANALIZAR"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* dataColumn = new QVBoxLayout;
    dataColumn->addWidget(heading);
    dataColumn->addWidget(Datos, 1);
    dataColumn->addWidget(CreateLayoutPanel(), 1);

    auto* dataArea = new QWidget;
    dataArrangement_ = new QBoxLayout(QBoxLayout::LeftToRight, dataArea);
    dataArrangement_->addLayout(dataColumn, 1);
    options_ = CreateOptions();
    dataArrangement_->addWidget(options_, 0, Qt::AlignLeft);
    dataScroller_ = new QScrollArea;
    dataScroller_->setWidgetResizable(true);
    dataScroller_->setWidget(dataArea);
    dataScroller_->setMinimumHeight(100);
    return dataScroller_;
}

// The data grid comes first: the options stand on its right while the
// whole grid fits beside them, and below the layout when it does not (a
// tiled window), where the area scrolls down to them.
void TAnalisis::ArrangeDataArea()
{
    const int gridWidth = Datos->verticalHeader()->minimumWidth() + Datos->horizontalHeader()->length() +
                          2 * Datos->frameWidth();
    const QMargins margins = dataArrangement_->contentsMargins();
    const int sideBySide = margins.left() + gridWidth + dataArrangement_->spacing() + options_->sizeHint().width() +
                           margins.right();
    // Less the room a vertical scroll bar would take, so its coming and going does not flip the arrangement.
    const int room =
        dataScroller_->contentsRect().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QBoxLayout::Direction direction = room >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (direction != dataArrangement_->direction())
        dataArrangement_->setDirection(direction);
}

// Up to six rows of the data and of the layout stay in sight however small
// the window: the area scrolls instead of the grids.
void TAnalisis::KeepDataRowsInSight()
{
    for (TNTabEd* grid : {Datos, RefTratamientos}) {
        const int rows = std::min(grid->NrOfRows(), 6);
        grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                               rows * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
    }
}

void TAnalisis::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    ArrangeDataArea();
}

QPlainTextEdit* TAnalisis::CreateReport()
{
    Reporte = new QPlainTextEdit(QStringLiteral("REPORTE SIN GENERAR"));
    Reporte->setAccessibleName(QStringLiteral("Reporte"));
    Reporte->setFont(ReportFont());
    Reporte->setLineWrapMode(QPlainTextEdit::NoWrap);
    Reporte->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Reporte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of typing into the report.
    Reporte->setTabChangesFocus(true);
    return Reporte;
}

void TAnalisis::CreateMenu()
{
    Anlisis1 = new QMenu(QStringLiteral("Aná&lisis"), this);
    Exportar1 = Anlisis1->addAction(QStringLiteral("&Exportar..."));
    Exportar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
}

void TAnalisis::ConnectCommands()
{
    const auto guard = [this](void (TAnalisis::*handler)()) {
        return [this, handler] { Guarded(this, [&] { (this->*handler)(); }); };
    };
    connect(Exportar1, &QAction::triggered, this, guard(&TAnalisis::Exportar1Click));
    connect(SpeedButton1, &QToolButton::clicked, this, guard(&TAnalisis::SpeedButton1Click));
    connect(ve, &QToolButton::clicked, this, guard(&TAnalisis::veClick));
    connect(RadioGroup1, &RadioGroup::ItemChosen, this, guard(&TAnalisis::RadioGroup1Click));
    connect(ScrollBar1, &QScrollBar::valueChanged, this, guard(&TAnalisis::ScrollBar1Change));
    connect(MostrarValoresP, &QCheckBox::toggled, this, guard(&TAnalisis::MostrarValoresPClick));
}

void TAnalisis::StartUp()
{
    alpha_ = 0.05;
    exactAvailable_ = false;
    exact_ = {};
    exactTitle_.clear();
    exactKind_.clear();

    if (!FileToAnalyse.isEmpty()) {
        // Emptied first, so a file that fails to load is not opened again by
        // the next analysis window.
        const QString path = FileToAnalyse;
        FileToAnalyse.clear();
        if (IsLongCsvPath(path)) {
            LoadSquare(path);
            return;
        }
        WarnIfPartial(Principal(), Datos->Load(path));
        UseCyclicLayout();
        return;
    }

    const std::optional<QString> path =
        CurrentDialogs().OpenFileName(Principal(), TableOrLongCsvOptions(QStringLiteral("Abrir")));
    FileChosen = path ? 1 : 0;
    if (!path)
        return;
    if (!LoadSquare(*path)) {
        FileChosen = 0;
        return;
    }
    setWindowTitle(QStringLiteral("Análisis - ") + *path);
}

bool TAnalisis::LoadSquare(const QString& path)
{
    if (IsLongCsvPath(path)) {
        const std::optional<LongTable> table = ReadLongCsvFile(Principal(), path, LongCsvContent::DataAndLayout);
        if (!table)
            return false;
        Datos->Model()->Replace(SampleAsTable(table->sample, "Fila", "Col"));
        UseLayout(table->layout);
        return true;
    }
    if (TNTabEd::ReadHeader(path).code != kTableOk) {
        ShowRefusedFile(Principal());
        return false;
    }
    // The grid takes the file's own size, names and decimals.
    const LoadResult result = Datos->Load(path);
    UseCyclicLayout();
    WarnIfPartial(Principal(), result);
    return true;
}

QWidget* TAnalisis::CreateLayoutPanel()
{
    RefTratamientos = CreateLayoutGrid();
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("REFERENCIA: TRATAMIENTOS"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(RefTratamientos, 1);
    return panel;
}

void TAnalisis::UseCyclicLayout()
{
    // Beyond the largest square analysed there is nothing to show.
    const int n = Datos->NrOfColumns() <= kLargestSquare ? Datos->NrOfColumns() : 0;
    UseLayout(TreatmentLayout::Cyclic(n));
}

void TAnalisis::UseLayout(const TreatmentLayout& layout)
{
    layout_ = layout;
    ShowLayout(*RefTratamientos, layout_);
    // Headed as the data are, so a plot reads the same in both grids.
    for (int k = 1; k <= layout_.Size(); ++k) {
        RefTratamientos->SetRowName(k, QString::fromStdString(Datos->Table().RowName(k)));
        RefTratamientos->SetColumnName(k, QString::fromStdString(Datos->Table().ColumnName(k)));
    }
    // Every load ends here, with the grid's new size.
    KeepDataRowsInSight();
    ArrangeDataArea();
}

void TAnalisis::ChildActivated()
{
    SetStatus(kHint);
}

void TAnalisis::ChildDeactivated()
{
    SetStatus(kReady);
}

void TAnalisis::RadioGroup1Click()
{
    RadioGroup2->setTitle(QStringLiteral("Prueba"));
    const int approach = RadioGroup1->ItemIndex();
    RadioGroup2->SetItems(TestsOf(approach));
    // Ranks start on Bennett's test, its last item.
    RadioGroup2->SetItemIndex(approach == kRanks ? 1 : 0);
    RadioGroup2->setVisible(true);
}

void TAnalisis::ScrollBar1Change()
{
    const int position = ScrollBar1->value();
    alpha_ = (100 - position) / 100.0;
    LabelConf->setText(QStringLiteral("Nivel de Significancia: %1%").arg(position));
}

// After a sequence test: the exact table the test used (n <= 3), or for
// n = 4 the one built from every sequence, which the report does not use.
void TAnalisis::KeepExact(const SequenceTestResult& result, TestKind test, int n)
{
    const bool c = test == TestKind::C;
    exactAvailable_ = result.exact || n == 4;
    if (exactAvailable_) {
        exact_ = result.exact ? result.distribution : ExactNullDistribution(c ? 'C' : 'M', n, CacheFolder());
        exactTitle_ = QString::fromStdString(result.title);
    }
    exactKind_ = c ? QStringLiteral("c") : QStringLiteral("m");
    ve->setEnabled(exactAvailable_);
}

TestKind TAnalisis::ChosenTest() const
{
    const bool first = RadioGroup2->ItemIndex() == 0;
    switch (RadioGroup1->ItemIndex()) {
    case kRanks:
        return first ? TestKind::Zimmerman : TestKind::Bennett;
    case kSequences:
        return first ? TestKind::C : TestKind::M;
    default:
        return TestKind::Anova;
    }
}

// The block "Valores p" below the report, after one empty line.
void TAnalisis::AppendPValues(ReportLines& lines, TestEvidence& evidence, const LatinSquareSample& sample,
                              const TreatmentLayout& layout)
{
    AddPValues(evidence, sample, layout, CacheFolder());
    lines.push_back("");
    for (std::string& line : PValueBlock(evidence, ReportDecimalSeparator()))
        lines.push_back(std::move(line));
}

ReportLines TAnalisis::RunChosenTest(int n)
{
    const LatinSquareSample sample(n, Datos->Table().Values());
    // The layout that came with the data: its own for a long CSV, the cyclic
    // square for a table file.
    const TreatmentLayout& layout = layout_;
    const TestKind test = ChosenTest();
    TestEvidence evidence = RunTest(test, sample, layout, alpha_, ReportDecimalSeparator());
    if (test == TestKind::C || test == TestKind::M)
        KeepExact(evidence.sequence, test, n);
    else
        ve->setEnabled(false);
    ReportLines lines = evidence.report;
    if (MostrarValoresP->isChecked())
        AppendPValues(lines, evidence, sample, layout);
    return lines;
}

void TAnalisis::SpeedButton1Click()
{
    SetStatus(QStringLiteral("Analizando, Espere..."));
    Reporte->clear();
    const int n = Datos->NrOfColumns();
    if (n < kSmallestSquare || n > kLargestSquare) {
        // No test has a rule for such a table: no degrees of freedom below 3,
        // and no answer within reasonable time far above the sizes in use.
        ve->setEnabled(false);
        Reporte->appendPlainText(
            n < kSmallestSquare
                ? QStringLiteral("El cuadrado debe tener al menos 3 columnas para analizarse.")
                : QStringLiteral("El cuadrado es demasiado grande para analizarse (máximo 100 columnas)."));
        SetStatus(kHint);
        return;
    }
    if (layout_.Size() != n) {
        // Every load sets the layout with the grid; this is a guard, not a road.
        ve->setEnabled(false);
        Reporte->appendPlainText(QStringLiteral("El diseño no tiene el tamaño de los datos."));
        SetStatus(kHint);
        return;
    }
    const ReportLines lines = RunChosenTest(n);
    for (const std::string& line : lines)
        Reporte->appendPlainText(QString::fromStdString(line));
    SetStatus(QStringLiteral("Análisis completo. Puede realizar otro o guardar los resultados."));
}

void TAnalisis::Exportar1Click()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Exportar");
    options.fileName = QStringLiteral("reporte.txt");
    options.filter = QStringLiteral("Archivo de Texto (*.txt)|*.txt");
    options.defaultSuffix = QStringLiteral("txt");
    options.confirmOverwrite = true;
    const std::optional<QString> path = CurrentDialogs().SaveFileName(Principal(), options);
    if (!path)
        return;
    QStringList lines = Reporte->toPlainText().split(QLatin1Char('\n'));
    // The text of a pane ending in a line break holds no further line.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    std::vector<std::string> bytes;
    bytes.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines)
        bytes.push_back(line.toStdString());
    WriteTextFile(LocalPath(*path), bytes);
}

void TAnalisis::veClick()
{
    auto* graph = new TGrafica;
    Principal()->AddChild(graph);
    graph->SetDistribution(exact_, exactTitle_, exactKind_);
    graph->Graficar();
}

void TAnalisis::closeEvent(QCloseEvent* event)
{
    SetStatus(kReady);
    event->accept();
}

} // namespace ls::app
