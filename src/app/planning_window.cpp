/*
 * Works out the power of the F test for a range of numbers of squares, shows it as a table, a
 * chart and a conclusion, and passes the chosen plan on to be drawn in an editor. A change in the
 * inputs leads to Recompute: ReadInputs builds a request or names a problem, RunPlan does the
 * sums, and ShowResult or ShowProblem fills the window. The members result_ and request_ are set
 * and cleared as a pair, and the report and the drawn plan depend on both being there. When the
 * size or the design changes, FollowDesign has to run before Recompute, because it adjusts the
 * choices that go with the design.
 */
#include "app/planning_window.h"
#include "app/report_export.h"

#include "app/chart.h"
#include "app/chart_save.h"
#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/interface_language.h"
#include "app/plan_chart.h"
#include "core/design/williams.h"
#include "core/files/long_csv.h"
#include "core/files/text_file.h"
#include "core/square/size.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"
#include "system_locale/decimal_separator.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace ls::app {

namespace {

// The splitter in CreateResults divides this width too: 960 less 450 for the table leaves 510 for
// the chart.
constexpr QSize WindowSize(960, 620);

// The items of the sigma and effect choices, in the order of their indices.
enum SigmaItem { kSigmaItem, kVariationItem };
// ReadInputs tells the kinds of effect apart by these positions, so the items added to effectKind_
// must keep the same order.
enum EffectItem { kDifferenceItem, kMeansItem, kEffectSizeItem };

// A number as a user types it in this window: a full stop or a comma as the
// decimal separator (the means are apart by semicolons or blanks).
std::optional<double> TypedNumber(QString text)
{
    // Only the character is exchanged, with no notion of thousands: "1,5" becomes "1.5", while
    // "1.234,5" becomes "1.234.5" and is refused below because its tail is left unread.
    text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    const std::string bytes = text.toStdString();
    double value = 0;
    // from_chars reads a full stop whatever the system's locale, which is why the comma was
    // replaced first.
    const auto [end, ec] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    // The whole text has to be used up, so "3 kg" is no number. The last test is needed because
    // from_chars also accepts "inf" and "nan".
    if (bytes.empty() || ec != std::errc() || end != bytes.data() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The range and the decimals are set before the value, because setValue keeps the value within the
// range and rounds it to the decimals in force at that moment. The box has no parent yet; the
// layout that takes it gives it one.
QDoubleSpinBox* NumberBox(const QString& name, double low, double high, double step, int decimals, double value)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    box->setValue(value);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Index 0 stands for Blocking::Within and index 1 for Blocking::Shared. ReadInputs, FollowDesign
// and Retranslate all count on these positions, so a new item or another order has to be carried
// into each of them.
QComboBox* BlockingChoice(const QString& name)
{
    auto* choice = new QComboBox;
    choice->setObjectName(name);
    // The analysis window's order: within first, the default.
    choice->addItems({QString::fromStdString(Say(InterfaceLanguage(), BlockingWords(Blocking::Within))),
                      QString::fromStdString(Say(InterfaceLanguage(), BlockingWords(Blocking::Shared)))});
    return choice;
}

} // namespace

// The results are created before the first Recompute because it writes into the table, the chart,
// the summary and the draw button. That first run fills the window from the default inputs.
PlanningWindow::PlanningWindow(QWidget* parent) : ChildWindow(parent)
{
    setWindowTitle(tr("Planificación"));
    resize(WindowSize);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(CreateInputs());
    layout->addWidget(CreateResults(), 1);
    SetScrolledContent(layout);
    CreateMenu();
    Recompute();
}

// Builds the upper panel and wires it. The boxes get their values before any signal is connected,
// so no slot runs while the widgets of CreateResults, which the slots write to, do not exist yet.
QWidget* PlanningWindow::CreateInputs()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("planInputs"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    sizeSpin_ = new QSpinBox;
    sizeSpin_->setObjectName(QStringLiteral("planSizeSpin"));
    sizeSpin_->setRange(kSmallestSquare, kLargestSquare);
    sizeSpin_->setValue(4);
    sizeSpin_->setAlignment(Qt::AlignRight);

    sigmaKind_ = new QComboBox;
    sigmaKind_->setObjectName(QStringLiteral("sigmaKind"));
    // It has no label: it says what the number beside it is.
    sigmaKind_->setAccessibleName(tr("Medida de la variación"));
    sigmaKind_->addItems({tr("Desviación típica del error"), tr("Coeficiente de variación (%)")});
    // One box holds either the standard deviation or the percentage, and ReadInputs decides by
    // sigmaKind_ how to read it. The lowest value, 0.0001, keeps it above 0 in both cases.
    sigmaSpin_ = NumberBox(QStringLiteral("sigmaSpin"), 0.0001, 1e9, 0.1, 4, 1.0);
    auto* meanLabel = new QLabel(tr("Media general:"));
    meanSpin_ = NumberBox(QStringLiteral("meanSpin"), -1e9, 1e9, 1.0, 4, 10.0);

    effectKind_ = new QComboBox;
    effectKind_->setObjectName(QStringLiteral("effectKind"));
    effectKind_->addItems({tr("Diferencia mínima entre dos tratamientos"),
                           tr("Medias esperadas (separadas por ;)"), tr("f de Cohen")});
    // A text field rather than a number box, since the same field takes either one number or a
    // list of means.
    effectEdit_ = new QLineEdit(QStringLiteral("1"));
    effectEdit_->setObjectName(QStringLiteral("effectEdit"));

    alphaSpin_ = NumberBox(QStringLiteral("alphaSpin"), 0.001, 0.5, 0.01, 3, 0.05);
    powerSpin_ = NumberBox(QStringLiteral("powerSpin"), 0.05, 0.999, 0.05, 3, 0.80);
    rowsChoice_ = BlockingChoice(QStringLiteral("rowsChoice"));
    columnsChoice_ = BlockingChoice(QStringLiteral("columnsChoice"));
    squaresSpin_ = new QSpinBox;
    squaresSpin_->setObjectName(QStringLiteral("squaresSpin"));
    // The lowest value, 0, is the one shown as the special text, and ReadInputs takes it as no
    // fixed number of squares.
    squaresSpin_->setRange(0, kMostPlanSquares);
    squaresSpin_->setSpecialValueText(tr("automático"));
    squaresSpin_->setValue(0);
    squaresSpin_->setAlignment(Qt::AlignRight);

    // The buddy makes the letter marked with "&" in a label move the focus to the field beside it.
    const auto label = [](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(tr("&Tamaño del cuadrado:"), sizeSpin_), 0, 0);
    grid->addWidget(sizeSpin_, 0, 1);
    grid->addWidget(sigmaKind_, 0, 2);
    grid->addWidget(sigmaSpin_, 0, 3);
    grid->addWidget(meanLabel, 0, 4);
    grid->addWidget(meanSpin_, 0, 5);
    grid->addWidget(label(tr("&Efecto:"), effectKind_), 1, 0);
    grid->addWidget(effectKind_, 1, 1, 1, 2);
    grid->addWidget(effectEdit_, 1, 3, 1, 3);
    grid->addWidget(label(tr("&Alfa:"), alphaSpin_), 2, 0);
    grid->addWidget(alphaSpin_, 2, 1);
    grid->addWidget(label(tr("&Potencia buscada:"), powerSpin_), 2, 2, Qt::AlignRight);
    grid->addWidget(powerSpin_, 2, 3);
    grid->addWidget(label(tr("&Cuadrados en la tabla:"), squaresSpin_), 2, 4);
    grid->addWidget(squaresSpin_, 2, 5);
    grid->addWidget(label(tr("&Filas:"), rowsChoice_), 3, 0);
    grid->addWidget(rowsChoice_, 3, 1, 1, 2);
    grid->addWidget(label(tr("C&olumnas:"), columnsChoice_), 3, 3, Qt::AlignRight);
    grid->addWidget(columnsChoice_, 3, 4, 1, 2);
    designChoice_ = new QComboBox;
    designChoice_->setObjectName(QStringLiteral("planDesignChoice"));
    designChoice_->addItems({tr("Cuadrados latinos"), tr("Diseño de Williams (cross-over), con efecto residual")});
    designChoice_->setToolTip(tr("Un diseño de Williams prueba los tratamientos directos ajustados por el efecto "
                                 "residual de primer orden: filas = periodos, columnas = sujetos."));
    grid->addWidget(label(tr("D&iseño:"), designChoice_), 4, 0);
    grid->addWidget(designChoice_, 4, 1, 1, 3);
    efficiency_ = new QLabel;
    efficiency_->setObjectName(QStringLiteral("planEfficiency"));
    efficiency_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    efficiency_->hide();
    grid->addWidget(efficiency_, 4, 4, 1, 3);
    // Column 6 holds no input of its own and takes the spare width, so the fields stay together on
    // the left when the window grows.
    grid->setColumnStretch(6, 1);

    // The general mean counts only when the variation is given as a coefficient, so it is greyed
    // out otherwise. The label is a local variable and is captured by value, since the slot
    // outlives this method.
    const auto meanShown = [this, meanLabel] {
        const bool variation = sigmaKind_->currentIndex() == kVariationItem;
        meanLabel->setEnabled(variation);
        meanSpin_->setEnabled(variation);
    };
    // The signal reports later changes only, so the starting state is set by hand.
    meanShown();
    connect(sigmaKind_, &QComboBox::currentIndexChanged, this, meanShown);
    const auto recompute = GuardedSlot(this, &PlanningWindow::Recompute);
    // Before the plan is computed again: the design's steps follow the size.
    connect(sizeSpin_, &QSpinBox::valueChanged, this, &PlanningWindow::FollowDesign);
    connect(designChoice_, &QComboBox::currentIndexChanged, this, &PlanningWindow::FollowDesign);
    // Connected after FollowDesign on purpose: Qt calls the slots of one signal in the order they
    // were connected, and ReadInputs should find the choices already adjusted to the design.
    connect(designChoice_, &QComboBox::currentIndexChanged, this, recompute);
    connect(sizeSpin_, &QSpinBox::valueChanged, this, recompute);
    connect(sigmaKind_, &QComboBox::currentIndexChanged, this, recompute);
    connect(sigmaSpin_, &QDoubleSpinBox::valueChanged, this, recompute);
    connect(meanSpin_, &QDoubleSpinBox::valueChanged, this, recompute);
    connect(effectKind_, &QComboBox::currentIndexChanged, this, recompute);
    connect(effectEdit_, &QLineEdit::textChanged, this, recompute);
    connect(alphaSpin_, &QDoubleSpinBox::valueChanged, this, recompute);
    connect(powerSpin_, &QDoubleSpinBox::valueChanged, this, recompute);
    connect(rowsChoice_, &QComboBox::currentIndexChanged, this, recompute);
    connect(columnsChoice_, &QComboBox::currentIndexChanged, this, recompute);
    connect(squaresSpin_, &QSpinBox::valueChanged, this, recompute);
    return panel;
}

// The core's words in the choices, and the results computed again, speak
// the new language.
void PlanningWindow::Retranslate()
{
    // Changing an item's text leaves the current index alone, so no signal is sent and the choice
    // made is kept.
    for (QComboBox* choice : {rowsChoice_, columnsChoice_}) {
        choice->setItemText(0, QString::fromStdString(Say(InterfaceLanguage(), BlockingWords(Blocking::Within))));
        choice->setItemText(1, QString::fromStdString(Say(InterfaceLanguage(), BlockingWords(Blocking::Shared))));
    }
    // Needed even though no input changed: ReadInputs puts the interface language into the
    // request, and the conclusion is written from that request.
    Recompute();
}

// Builds the lower part: table and chart side by side, the summary under them, and the row that
// asks for a plan. The six columns here must match, in number and order, the cells that ShowResult
// writes.
QWidget* PlanningWindow::CreateResults()
{
    table_ = new QTableWidget(0, 6);
    table_->setObjectName(QStringLiteral("planTable"));
    table_->setHorizontalHeaderLabels({tr("Cuadrados"), tr("gl trat."),
                                       tr("gl error"), QStringLiteral("Lambda"),
                                       tr("F crítica"), tr("Potencia")});
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    chart_ = new Chart;
    chart_->setObjectName(QStringLiteral("planChart"));
    chart_->setAccessibleName(tr("Gráfica"));
    chart_->setMinimumSize(300, 200);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("planSplitter"));
    splitter->addWidget(table_);
    splitter->addWidget(chart_);
    // With factors 0 and 1 the table keeps its width when the window is widened and the chart
    // takes the gain.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // Wide enough for the table with a long lambda and its scroll bar.
    splitter->setSizes({450, WindowSize.width() - 450});

    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("planSummary"));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Setting the range lifts the starting value from 0 to 1. It happens before the connection
    // below, so it does not count as a pick by the user.
    planSquaresSpin_ = new QSpinBox;
    planSquaresSpin_->setObjectName(QStringLiteral("planSquaresSpin"));
    planSquaresSpin_->setRange(1, 100); // as many as one plan file holds
    planSquaresSpin_->setAlignment(Qt::AlignRight);
    auto* planLabel = new QLabel(tr("Cuadrados del plan:"));
    planLabel->setBuddy(planSquaresSpin_);
    // Once the user picks a number of squares, a new plan no longer changes it.
    connect(planSquaresSpin_, &QSpinBox::valueChanged, this, [this] { planSquaresSpin_->setProperty("chosen", true); });
    drawButton_ = new QPushButton(tr("&Dibujar el plan en un editor"));
    drawButton_->setObjectName(QStringLiteral("drawPlanButton"));
    connect(drawButton_, &QPushButton::clicked, this, GuardedSlot(this, &PlanningWindow::DrawPlan));

    auto* planRow = new QHBoxLayout;
    planRow->addWidget(planLabel);
    planRow->addWidget(planSquaresSpin_);
    planRow->addWidget(drawButton_);
    planRow->addStretch(1);

    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter, 1);
    layout->addWidget(summary_);
    layout->addLayout(planRow);
    return box;
}

void PlanningWindow::CreateMenu()
{
    menu_ = new QMenu(tr("&Planificación"), this);
    menu_->addAction(tr("Guardar &Gráfica..."), this, GuardedSlot(this, &PlanningWindow::SaveChart));
    menu_->addAction(tr("Guardar &Reporte..."), this, GuardedSlot(this, &PlanningWindow::SaveReport));
    // This entry stays enabled when ShowProblem disables the button of the same name, so DrawPlan
    // itself has to check that there is a result.
    menu_->addAction(tr("&Dibujar el plan en un editor"), this,
                     GuardedSlot(this, &PlanningWindow::DrawPlan));
}

// Index 1 is the second item added to designChoice_ in CreateInputs.
bool PlanningWindow::Williams() const { return designChoice_->currentIndex() == 1; }

// Fits the other inputs to the design and the size. A Williams design dictates how rows and
// columns are blocked, so both choices are set and locked; it can also require the squares to come
// in steps greater than one.
void PlanningWindow::FollowDesign()
{
    const bool williams = Williams();
    // The enabled state of the rows choice doubles as the memory of the previous design, so it
    // must be read before setEnabled changes it below. Without this test, a change of size under a
    // Williams design would store the forced choices as if the user had made them.
    const bool wasWilliams = !rowsChoice_->isEnabled();
    if (williams && !wasWilliams) {
        latinRows_ = rowsChoice_->currentIndex();
        latinColumns_ = columnsChoice_->currentIndex();
    }
    {
        // A cross-over's periods are common to the squares, its subjects
        // each square's own.
        const QSignalBlocker rows(rowsChoice_);
        const QSignalBlocker columns(columnsChoice_);
        // Index 1 is shared and index 0 is within, the same pair that ReadInputs sets for a
        // Williams design. The signals are held back so that Recompute does not run between the
        // two changes; it is connected separately and runs once this method is done.
        rowsChoice_->setCurrentIndex(williams ? 1 : latinRows_);
        columnsChoice_->setCurrentIndex(williams ? 0 : latinColumns_);
    }
    const QString fixed = williams ? tr("Un diseño de Williams tiene los periodos (filas) comunes a los cuadrados y "
                                        "los sujetos (columnas) propios de cada cuadrado.")
                                   : QString();
    for (QComboBox* choice : {rowsChoice_, columnsChoice_}) {
        choice->setEnabled(!williams);
        choice->setToolTip(fixed);
    }
    // Squares in whole designs: pairs for an odd number of treatments.
    const int step = williams ? WilliamsSquareCount(sizeSpin_->value()) : 1;
    // The step governs the arrows only. A number typed by hand may still break it, which is why
    // ReadInputs tests the table's squares and DrawPlan those of the plan.
    squaresSpin_->setSingleStep(step);
    planSquaresSpin_->setSingleStep(step);
    planSquaresSpin_->setMinimum(step);
    // With a step of 2, a value of 5 leaves a remainder of 1 and becomes 6. With a step of 1 the
    // remainder is 0 and the value stays. The maximum, 100, is even, so 99 still has room to go
    // up.
    if (planSquaresSpin_->value() % step != 0) {
        const QSignalBlocker blocker(planSquaresSpin_);
        planSquaresSpin_->setValue(planSquaresSpin_->value() + 1);
    }
}

// Reads the widgets without changing them. It returns either a request and an empty problem, or no
// request and the message to show; the first check that fails decides the message.
PlanningWindow::Inputs PlanningWindow::ReadInputs() const
{
    PlanRequest request;
    PlanSettings& settings = request.settings;
    settings.n = sizeSpin_->value();
    settings.alpha = alphaSpin_->value();
    settings.targetPower = powerSpin_->value();
    const auto blocking = [](const QComboBox* choice) { return choice->currentIndex() == 0 ? Blocking::Within : Blocking::Shared; };
    settings.blocking = {blocking(rowsChoice_), blocking(columnsChoice_)};
    if (Williams()) {
        settings.layout = PlanLayout::Williams;
        // Replaces what was just read from the choices, so the request does not depend on the
        // state of two locked widgets.
        settings.blocking = {Blocking::Shared, Blocking::Within};
        // The automatic setting, 0, always passes because its remainder is 0. With 5 treatments
        // and a step of 2, 3 squares are refused and 4 accepted.
        if (squaresSpin_->value() % WilliamsSquareCount(settings.n) != 0)
            return {std::nullopt, tr("Un diseño de Williams de %1 tratamientos va en pares de cuadrados: la tabla "
                                     "necesita un número par de cuadrados.")
                                      .arg(settings.n)};
    }
    if (sigmaKind_->currentIndex() == kVariationItem) {
        // The box holds a percentage and the function gets a fraction: 12.5 goes in as 0.125.
        settings.sigma = SigmaFromVariation(sigmaSpin_->value() / 100.0, meanSpin_->value());
        // Written as a negated comparison so that a result that is not a number is refused as
        // well.
        if (!(settings.sigma > 0))
            return {std::nullopt, tr("Con un coeficiente de variación, la media general no puede ser 0.")};
    } else {
        settings.sigma = sigmaSpin_->value();
    }
    // For the automatic setting, request.squares is left unset rather than set to 0.
    if (squaresSpin_->value() > 0)
        request.squares = squaresSpin_->value();
    // The report and the table speak the window's language.
    request.language = InterfaceLanguage();

    PlanEffect& effect = request.effect;
    const QString text = effectEdit_->text();
    switch (effectKind_->currentIndex()) {
    case kMeansItem: {
        effect.kind = PlanEffect::Kind::Means;
        // Semicolons and blanks separate, in any mix, and empty parts are dropped: "10; 12;;14"
        // gives three means. A comma does not separate, since TypedNumber reads it as the decimal
        // sign: "1,5; 2" is 1.5 and 2.
        for (const QString& part : text.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
            const std::optional<double> mean = TypedNumber(part);
            if (!mean)
                return {std::nullopt, tr("«%1» no es un número.").arg(part)};
            effect.means.push_back(*mean);
        }
        // Checked after every part has been read, so a part that is no number is reported before a
        // wrong count.
        if (static_cast<int>(effect.means.size()) != settings.n)
            return {std::nullopt, tr("Escriba %1 medias, una por tratamiento, separadas por «;» (hay %2).")
                                      .arg(settings.n)
                                      .arg(effect.means.size())};
        // The comparison is exact: 2 and 2,0 are equal, while 2 and 2,0001 already count as an
        // effect.
        if (std::all_of(effect.means.begin(), effect.means.end(), [&](double m) { return m == effect.means.front(); }))
            return {std::nullopt, tr("Las medias son todas iguales: no hay efecto que detectar.")};
        break;
    }
    // Covers the difference and the effect size, which are both a single number above 0 and differ
    // only in the field they fill.
    default: {
        const std::optional<double> value = TypedNumber(text);
        if (!value || !(*value > 0))
            return {std::nullopt, tr("El efecto debe ser un número mayor que 0.")};
        if (effectKind_->currentIndex() == kEffectSizeItem) {
            effect.kind = PlanEffect::Kind::EffectSize;
            effect.effectSize = *value;
        } else {
            effect.kind = PlanEffect::Kind::Difference;
            effect.difference = *value;
        }
    }
    }
    return {request, {}};
}

// The hub of the window: the inputs, the constructor and Retranslate all end here. A failure at
// either stage goes to ShowProblem, so an old result is not left standing beside inputs it does
// not belong to.
void PlanningWindow::Recompute()
{
    const Inputs inputs = ReadInputs();
    if (!inputs.request) {
        ShowProblem(inputs.problem);
        return;
    }
    // Only std::invalid_argument is turned into a message here; other exceptions leave this
    // method.
    try {
        result_ = RunPlan(*inputs.request);
    } catch (const std::invalid_argument&) {
        ShowProblem(tr("El diseño no deja grados de libertad para el error."));
        return;
    }
    // Stored only once RunPlan has succeeded, and before ShowResult, which reads both members.
    request_ = inputs.request;
    ShowResult();
}

// Dropping the pair also switches off what depends on it: ReportLines then returns nothing, and
// SaveReport and DrawPlan return at once.
void PlanningWindow::ShowProblem(const QString& problem)
{
    result_.reset();
    request_.reset();
    table_->setRowCount(0);
    // The qualified name is needed because the member DrawPlan hides the free function. Without
    // lines, the chart keeps its titles and legend and gets no curve and no target line.
    ls::app::DrawPlan(*chart_, {}, powerSpin_->value());
    summary_->setText(problem);
    efficiency_->hide();
    summary_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    drawButton_->setEnabled(false);
    emit StatusMessage(problem);
}

// Requires result_ and request_ to be set, and undoes what ShowProblem did: the red style is
// removed and the draw button enabled.
void PlanningWindow::ShowResult()
{
    const char separator = ReportDecimalSeparator();
    const std::vector<PlanLine>& lines = result_->plan.lines;
    table_->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        const PlanLine& line = lines[static_cast<std::size_t>(row)];
        // In the order of the header labels set in CreateResults. QString::number always writes a
        // full stop, so the power has it replaced by the report's separator: 0.8123 becomes 0,8123
        // where that is a comma.
        const QString cells[] = {
            QString::number(line.squares),
            QString::number(line.treatmentDf),
            QString::number(line.errorDf),
            QString::fromStdString(GeneralFormat(line.noncentrality, 6, separator)),
            QString::fromStdString(FourSignificant(line.critical, separator)),
            QString::number(line.power, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(separator)),
        };
        // When no number of squares reaches the power sought, smallestSquares is empty. An empty
        // optional equals no number, so no row is set in bold.
        const bool chosen = result_->plan.smallestSquares == line.squares;
        for (int column = 0; column < 6; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (chosen) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            // The table takes ownership of the item and deletes the one that was in the cell.
            table_->setItem(row, column, item);
        }
    }
    ls::app::DrawPlan(*chart_, lines, request_->settings.targetPower);

    QStringList summary;
    for (const std::string& line : PlanConclusionLines(*request_, *result_, separator))
        summary << QString::fromStdString(line);
    // Beside the design's choice, where it leaves the table its height; the
    // report's line says the same at length.
    if (const std::optional<double> share = result_->directEfficiency) {
        // The share is a fraction, so 0.9 is turned into 90 before it is formatted as a
        // percentage.
        efficiency_->setText(tr("Eficiencia frente a un diseño sin efecto residual: %1 %")
                                 .arg(QString::fromStdString(FourSignificant(100 * *share, separator))));
        // PlanEfficiencyLine is dereferenced unchecked, so it has to return a line whenever the
        // result has a direct efficiency.
        efficiency_->setToolTip(QString::fromStdString(*PlanEfficiencyLine(*request_, *result_, separator)));
    }
    // Also hides the text left by an earlier result when the new one has no such efficiency.
    efficiency_->setVisible(result_->directEfficiency.has_value());
    summary_->setText(summary.join(QLatin1Char('\n')));
    summary_->setStyleSheet(QString());
    // The status line has room for the first line only, so PlanConclusionLines must return at
    // least one.
    emit StatusMessage(summary.front());
    // The plan offered is the smallest that reaches the power sought, while
    // the user has not chosen another.
    if (result_->plan.smallestSquares && !planSquaresSpin_->property("chosen").toBool()) {
        // Held back because valueChanged marks the number as chosen by the user; the first offer
        // would otherwise stop later results from updating it.
        const QSignalBlocker blocker(planSquaresSpin_);
        planSquaresSpin_->setValue(std::min(*result_->plan.smallestSquares, planSquaresSpin_->maximum()));
    }
    drawButton_->setEnabled(true);
}

// Empty when there is no result. The lines are written anew on each call, with the decimal
// separator in force at that time.
std::vector<std::string> PlanningWindow::ReportLines() const
{
    if (!result_)
        return {};
    return PlanReportLines(*request_, *result_, ReportDecimalSeparator());
}

// Saves the chart as it stands, so it needs no result, unlike SaveReport.
void PlanningWindow::SaveChart()
{
    SaveChartAs(this, *chart_,
                ChartSaveOptions(tr("Guardar Gráfica de Planificación"),
                                 tr("Mapa de bits (BMP)|*.bmp"), QStringLiteral("png")),
                chartFileName_);
}

void PlanningWindow::SaveReport()
{
    if (!result_)
        return;
    // The report and the CSV table come from the same result, and the table uses the language
    // stored with the request.
    SaveReportOrTable(this, reportFileName_, tr("Tabla CSV (cuadrados y potencias)|*.csv"),
                      ReportLines(), PlanCsvLines(*result_, request_->language));
}

// Checks the plan and then only asks for it through PlanAsked; the editor is made by whoever
// receives the signal. A refused plan shows a warning and leaves the window as it was.
void PlanningWindow::DrawPlan()
{
    if (!result_)
        return;
    // The size comes from the stored request, so the plan matches the result on show, while the
    // number of squares is the user's own pick.
    const int n = request_->settings.n;
    const int squares = planSquaresSpin_->value();
    if (squares % PlanSquareStep(request_->settings) != 0) {
        CurrentDialogs().Message(this, QMessageBox::Warning, windowTitle(),
                                 tr("Un diseño de Williams de %1 tratamientos va en pares de cuadrados: elija un "
                                    "número par de cuadrados para el plan.")
                                     .arg(n),
                                 QMessageBox::Ok);
        return;
    }
    // The plan goes into an editor, which saves it as a long CSV: no more
    // plots than that file holds, or the plan could not be read back.
    const long long plots = static_cast<long long>(squares) * n * n;
    // The first factor is widened before multiplying, so the product is not limited to int. For
    // example, 10 squares of 4 x 4 make 160 plots. A plan of exactly the limit is accepted.
    if (plots > kMaxLongCsvPlots) {
        CurrentDialogs().Message(this, QMessageBox::Warning, windowTitle(),
                                 tr("Un plan guarda a lo más %1 parcelas: %2 cuadrados de %3 x %3 tienen %4.")
                                     .arg(kMaxLongCsvPlots)
                                     .arg(squares)
                                     .arg(n)
                                     .arg(plots),
                                 QMessageBox::Ok);
        return;
    }
    emit PlanAsked(n, squares, request_->settings.layout);
}

} // namespace ls::app
