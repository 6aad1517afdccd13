/*
 * Lets the user choose how treatments are compared and turns the state of the controls into a
 * ComparisonOptions. SetTreatments fills in what depends on the data, Options reads the controls
 * when called, and Changed tells the owner that a new reading is worthwhile. The method and the
 * contrasts are restored from QSettings in the constructor and stored again as they change; the
 * other choices are not kept. Several lists are matched to their enumerations by position, so
 * their order matters.
 */
#include "app/comparison_panel.h"

#include "app/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace ls::app {

namespace {

const QString kContrastsKey = QStringLiteral("analysis/contrasts");
const QString kMethodKey = QStringLiteral("analysis/comparisons");

// The first item keeps the report as it always reads, with Tukey's table.
struct MethodItem {
    const char* caption; // translated where it is shown
    // Empty for the first item, so Options then asks for no method of its own.
    std::optional<ComparisonMethod> method;
};
// The row number is both the index in the drop-down list and the value stored in the settings.
// Moving a row or inserting one before the end would change what a stored choice means.
const MethodItem kMethodItems[] = {
    {QT_TRANSLATE_NOOP("ls::app::ComparisonPanel", "Tukey (en el reporte)"), std::nullopt},
    {QT_TRANSLATE_NOOP("ls::app::ComparisonPanel", "DMS de Fisher"), ComparisonMethod::Lsd},
    {"Bonferroni", ComparisonMethod::Bonferroni},
    {"Holm", ComparisonMethod::Holm},
    {QT_TRANSLATE_NOOP("ls::app::ComparisonPanel", "Scheffé"), ComparisonMethod::Scheffe},
    {"Duncan", ComparisonMethod::Duncan},
    {"Student-Newman-Keuls", ComparisonMethod::Snk},
    {QT_TRANSLATE_NOOP("ls::app::ComparisonPanel", "Tukey (tabla completa)"), ComparisonMethod::Tukey},
    {QT_TRANSLATE_NOOP("ls::app::ComparisonPanel", "Dunnett (frente a un control)"), ComparisonMethod::Dunnett},
};

// Same order as the items added to alternative_, whose index picks from here.
const Alternative kAlternatives[] = {Alternative::TwoSided, Alternative::Greater, Alternative::Less};

} // namespace

ComparisonPanel::ComparisonPanel(QWidget* parent) : QGroupBox(tr("Comparaciones"), parent)
{
    method_ = new QComboBox;
    for (const MethodItem& item : kMethodItems)
        method_->addItem(tr(item.caption));
    method_->setAccessibleName(tr("Método de comparación"));
    control_ = new QComboBox;
    control_->setAccessibleName(tr("Control"));
    alternative_ = new QComboBox;
    alternative_->addItems({tr("bilateral"), tr("mayor que el control"),
                            tr("menor que el control")});
    alternative_->setAccessibleName(tr("Hipótesis alternativa"));
    polynomial_ = new QCheckBox(tr("Contrastes polinomiales"));
    contrasts_ = new QPlainTextEdit;
    contrasts_->setAccessibleName(tr("Contrastes"));
    contrasts_->setPlaceholderText(tr("NOMBRE: c1,c2,... (uno por línea)"));
    contrasts_->setToolTip(tr("Un contraste por línea: un nombre, dos puntos y un coeficiente por "
                                          "tratamiento, en su orden, que sumen 0 (por ejemplo «Testigo: 3,-1,-1,-1»)."));
    contrasts_->setTabChangesFocus(true);
    contrasts_->setFixedHeight(64);
    adjustment_ = new QComboBox;
    adjustment_->addItems({tr("sin ajuste"), QStringLiteral("Bonferroni"), QStringLiteral("Holm"),
                           tr("Scheffé")});
    adjustment_->setAccessibleName(tr("Ajuste de los contrastes"));

    auto* form = new QFormLayout;
    form->addRow(tr("Método:"), method_);
    form->addRow(tr("Control:"), control_);
    form->addRow(tr("Alternativa:"), alternative_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(polynomial_);
    layout->addWidget(new QLabel(tr("Contrastes:")));
    layout->addWidget(contrasts_);
    auto* adjust = new QFormLayout;
    adjust->addRow(tr("Ajuste:"), adjustment_);
    layout->addLayout(adjust);

    // The method and the contrasts are kept with the window's settings.
    const QSettings settings(kSettingsName, kSettingsName);
    // The clamp keeps the index inside kMethodItems, which is later read without a check: with 9
    // methods a stored 42 becomes 8, and a text that is no number becomes 0.
    method_->setCurrentIndex(std::clamp(settings.value(kMethodKey, 0).toInt(), 0, method_->count() - 1));
    // Starting from the stored text means that leaving the box untouched does not count as an
    // edit.
    lastContrasts_ = settings.value(kContrastsKey).toString();
    contrasts_->setPlainText(lastContrasts_);
    // Called by hand because the signals are connected further down; restoring the choices
    // therefore emits no Changed either.
    ShowChoicesForMethod();

    connect(method_, &QComboBox::currentIndexChanged, this, [this] {
        QSettings(kSettingsName, kSettingsName).setValue(kMethodKey, method_->currentIndex());
        ShowChoicesForMethod();
        emit Changed();
    });
    for (QComboBox* box : {control_, alternative_, adjustment_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { emit Changed(); });
    connect(polynomial_, &QCheckBox::toggled, this, [this] { emit Changed(); });
    // Typing is not a choice yet: the report follows when the editing ends
    // (the focus leaves the box); "Analizar" takes the text as it stands.
    contrasts_->installEventFilter(this);
}

bool ComparisonPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == contrasts_ && event->type() == QEvent::FocusOut)
        ContrastsEdited();
    return QGroupBox::eventFilter(watched, event);
}

void ComparisonPanel::ShowChoicesForMethod()
{
    // An empty method never equals Dunnett, so the first item disables both boxes as the other
    // methods do.
    const bool dunnett = kMethodItems[method_->currentIndex()].method == ComparisonMethod::Dunnett;
    control_->setEnabled(dunnett);
    alternative_->setEnabled(dunnett);
}

void ComparisonPanel::ContrastsEdited()
{
    // Runs whenever the box loses the focus, so the text is compared with the last one reported.
    // Without that, merely passing through the box would store it again and emit Changed.
    const QString text = contrasts_->toPlainText();
    if (text == lastContrasts_)
        return;
    lastContrasts_ = text;
    QSettings(kSettingsName, kSettingsName).setValue(kContrastsKey, text);
    emit Changed();
}

void ComparisonPanel::SetTreatments(const std::vector<std::string>& labels)
{
    // The control is carried over by its label, not its position: if "B" moves from second to
    // third it stays selected. If it is gone, the first label becomes the control. The blocker
    // keeps the refilling from emitting Changed.
    const QString current = control_->currentText();
    const QSignalBlocker blocker(control_);
    control_->clear();
    for (const std::string& label : labels)
        control_->addItem(QString::fromStdString(label));
    if (const int kept = control_->findText(current); kept >= 0)
        control_->setCurrentIndex(kept);
    const bool doses = DosesOfLabels(labels, static_cast<int>(labels.size())).has_value();
    polynomial_->setEnabled(doses);
    polynomial_->setToolTip(doses ? tr("Tendencias lineal, cuadrática, ... de la respuesta a la dosis")
                                  : tr("Los tratamientos no son dosis: hacen falta números distintos"));
    // polynomial_ is not blocked, so unticking it here does emit Changed. A caller of
    // SetTreatments must be ready for that signal during the call.
    if (!doses)
        polynomial_->setChecked(false);
}

ComparisonOptions ComparisonPanel::Options() const
{
    ComparisonOptions options;
    options.method = kMethodItems[method_->currentIndex()].method;
    if (options.method == ComparisonMethod::Dunnett)
        options.control = control_->currentText().toStdString();
    options.alternative = kAlternatives[alternative_->currentIndex()];
    options.polynomial = polynomial_->isEnabled() && polynomial_->isChecked();
    // Reads the box itself, not lastContrasts_, so text still being typed is included. Blank lines
    // are dropped and the others go on trimmed but otherwise unchecked.
    for (const QString& line : contrasts_->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            options.contrasts.push_back(line.trimmed().toStdString());
    // The index is cast directly, so the items of adjustment_ must stay in the order of the
    // ContrastAdjustment values.
    options.contrastAdjustment = static_cast<ContrastAdjustment>(adjustment_->currentIndex());
    return options;
}

} // namespace ls::app
