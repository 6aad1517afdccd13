// The dialog of a Williams cross-over design: how many treatments, how many
// squares, which seed. The squares follow the design: pairs for an odd
// number of treatments, and no more than one plan file holds.

#include "app/dialogs.h"

#include "core/design/williams.h"
#include "core/files/long_csv.h"
#include "core/square/size.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct WilliamsDialogTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::WilliamsDialog)
};

namespace {

// As many squares as the CLI's design draws into one plan.
constexpr int kMostPlanSquares = 100;

// The most squares of n treatments one plan holds, in whole designs; 0 when
// not even one design fits.
int MostSquares(int n)
{
    const int step = WilliamsSquareCount(n);
    const int fit = std::min(kMostPlanSquares, kMaxLongCsvPlots / (n * n));
    return fit / step * step;
}

} // namespace

std::optional<WilliamsChoice> Dialogs::WilliamsDesign(QWidget* parent, const WilliamsChoice& offered)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("williamsDialog"));
    dialog.setWindowTitle(WilliamsDialogTexts::tr("Diseño de Williams (cross-over)"));
    auto* about = new QLabel(WilliamsDialogTexts::tr("Los periodos van en las filas y los sujetos en las columnas; cada tratamiento "
                                "sigue a cada otro el mismo número de veces, así el efecto residual de primer "
                                "orden queda equilibrado. Con un número impar de tratamientos el diseño son pares "
                                "de cuadrados: el cuadrado y su imagen especular."));
    about->setWordWrap(true);
    auto* treatments = new QSpinBox;
    treatments->setObjectName(QStringLiteral("williamsTreatments"));
    treatments->setRange(kSmallestSquare, kLargestSquare);
    treatments->setValue(std::clamp(offered.treatments, kSmallestSquare, kLargestSquare));
    auto* squares = new QSpinBox;
    squares->setObjectName(QStringLiteral("williamsSquares"));
    auto* seed = new QLineEdit;
    seed->setObjectName(QStringLiteral("williamsSeed"));
    seed->setPlaceholderText(WilliamsDialogTexts::tr("al azar"));
    seed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,20}")), seed));
    if (offered.seed)
        seed->setText(QString::number(*offered.seed));
    auto* problem = new QLabel;
    problem->setObjectName(QStringLiteral("williamsProblem"));
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(WilliamsDialogTexts::tr("&Aleatorizar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(WilliamsDialogTexts::tr("Cancelar"));

    const auto fitSquares = [&] {
        const int n = treatments->value();
        const int step = WilliamsSquareCount(n);
        const int most = MostSquares(n);
        const int wanted = squares->value();
        squares->setSingleStep(step);
        squares->setRange(step, std::max(step, most));
        // An odd count of an odd design goes up to the next pair.
        squares->setValue(std::min((std::max(wanted, step) + step - 1) / step * step, std::max(step, most)));
        const bool fits = most >= step;
        problem->setText(fits ? QString()
                              : WilliamsDialogTexts::tr("Un plan guarda a lo más %1 parcelas: un diseño de Williams de %2 tratamientos "
                                   "tiene %3.")
                                    .arg(kMaxLongCsvPlots)
                                    .arg(n)
                                    .arg(step * n * n));
        problem->setVisible(!fits);
        // Twenty digits may still be above 2^64 - 1.
        bool seedFits = seed->text().isEmpty();
        if (!seedFits)
            seed->text().toULongLong(&seedFits);
        buttons->button(QDialogButtonBox::Ok)->setEnabled(fits && seedFits);
    };
    squares->setValue(offered.squares);
    fitSquares();
    QObject::connect(treatments, &QSpinBox::valueChanged, &dialog, fitSquares);
    QObject::connect(squares, &QSpinBox::editingFinished, &dialog, fitSquares);
    QObject::connect(seed, &QLineEdit::textChanged, &dialog, fitSquares);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(WilliamsDialogTexts::tr("&Tratamientos (periodos):"), treatments);
    form->addRow(WilliamsDialogTexts::tr("&Cuadrados:"), squares);
    form->addRow(WilliamsDialogTexts::tr("&Semilla:"), seed);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(about);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    dialog.resize(420, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    fitSquares();
    WilliamsChoice choice{treatments->value(), squares->value(), std::nullopt};
    if (!seed->text().isEmpty())
        choice.seed = seed->text().toULongLong();
    return choice;
}

} // namespace ls::app
