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
    const char* caption;
    std::optional<ComparisonMethod> method;
};
const MethodItem kMethodItems[] = {
    {"Tukey (en el reporte)", std::nullopt},
    {"DMS de Fisher", ComparisonMethod::Lsd},
    {"Bonferroni", ComparisonMethod::Bonferroni},
    {"Holm", ComparisonMethod::Holm},
    {"Scheffé", ComparisonMethod::Scheffe},
    {"Duncan", ComparisonMethod::Duncan},
    {"Student-Newman-Keuls", ComparisonMethod::Snk},
    {"Tukey (tabla completa)", ComparisonMethod::Tukey},
    {"Dunnett (frente a un control)", ComparisonMethod::Dunnett},
};

const Alternative kAlternatives[] = {Alternative::TwoSided, Alternative::Greater, Alternative::Less};

} // namespace

ComparisonPanel::ComparisonPanel(QWidget* parent) : QGroupBox(QStringLiteral("Comparaciones"), parent)
{
    method_ = new QComboBox;
    for (const MethodItem& item : kMethodItems)
        method_->addItem(QString::fromUtf8(item.caption));
    method_->setAccessibleName(QStringLiteral("Método de comparación"));
    control_ = new QComboBox;
    control_->setAccessibleName(QStringLiteral("Control"));
    alternative_ = new QComboBox;
    alternative_->addItems({QStringLiteral("bilateral"), QStringLiteral("mayor que el control"),
                            QStringLiteral("menor que el control")});
    alternative_->setAccessibleName(QStringLiteral("Hipótesis alternativa"));
    polynomial_ = new QCheckBox(QStringLiteral("Contrastes polinomiales"));
    contrasts_ = new QPlainTextEdit;
    contrasts_->setAccessibleName(QStringLiteral("Contrastes"));
    contrasts_->setPlaceholderText(QStringLiteral("NOMBRE: c1,c2,... (uno por línea)"));
    contrasts_->setToolTip(QStringLiteral("Un contraste por línea: un nombre, dos puntos y un coeficiente por "
                                          "tratamiento, en su orden, que sumen 0 (por ejemplo «Testigo: 3,-1,-1,-1»)."));
    contrasts_->setTabChangesFocus(true);
    contrasts_->setFixedHeight(64);
    adjustment_ = new QComboBox;
    adjustment_->addItems({QStringLiteral("sin ajuste"), QStringLiteral("Bonferroni"), QStringLiteral("Holm"),
                           QStringLiteral("Scheffé")});
    adjustment_->setAccessibleName(QStringLiteral("Ajuste de los contrastes"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Método:"), method_);
    form->addRow(QStringLiteral("Control:"), control_);
    form->addRow(QStringLiteral("Alternativa:"), alternative_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(polynomial_);
    layout->addWidget(new QLabel(QStringLiteral("Contrastes:")));
    layout->addWidget(contrasts_);
    auto* adjust = new QFormLayout;
    adjust->addRow(QStringLiteral("Ajuste:"), adjustment_);
    layout->addLayout(adjust);

    // The method and the contrasts are kept with the window's settings.
    const QSettings settings(kSettingsName, kSettingsName);
    method_->setCurrentIndex(std::clamp(settings.value(kMethodKey, 0).toInt(), 0, method_->count() - 1));
    lastContrasts_ = settings.value(kContrastsKey).toString();
    contrasts_->setPlainText(lastContrasts_);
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
    const bool dunnett = kMethodItems[method_->currentIndex()].method == ComparisonMethod::Dunnett;
    control_->setEnabled(dunnett);
    alternative_->setEnabled(dunnett);
}

void ComparisonPanel::ContrastsEdited()
{
    const QString text = contrasts_->toPlainText();
    if (text == lastContrasts_)
        return;
    lastContrasts_ = text;
    QSettings(kSettingsName, kSettingsName).setValue(kContrastsKey, text);
    emit Changed();
}

void ComparisonPanel::SetTreatments(const std::vector<std::string>& labels)
{
    const QString current = control_->currentText();
    const QSignalBlocker blocker(control_);
    control_->clear();
    for (const std::string& label : labels)
        control_->addItem(QString::fromStdString(label));
    if (const int kept = control_->findText(current); kept >= 0)
        control_->setCurrentIndex(kept);
    const bool doses = DosesOfLabels(labels, static_cast<int>(labels.size())).has_value();
    polynomial_->setEnabled(doses);
    polynomial_->setToolTip(doses ? QStringLiteral("Tendencias lineal, cuadrática, ... de la respuesta a la dosis")
                                  : QStringLiteral("Los tratamientos no son dosis: hacen falta números distintos"));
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
    for (const QString& line : contrasts_->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            options.contrasts.push_back(line.trimmed().toStdString());
    options.contrastAdjustment = static_cast<ContrastAdjustment>(adjustment_->currentIndex());
    return options;
}

} // namespace ls::app
