/*
 * Shows an exact distribution as two charts, the probability of each value as spikes above and the
 * running sum as steps below, and saves or copies them. SetDistribution just stores the data,
 * title and letter of the statistic; the screen changes when Draw reads them. Retranslate swaps
 * the stored title for its counterpart in the current language and then calls Draw. Chart saves
 * and copies use the charts as last drawn, while SaveTable writes from the stored distribution.
 */
#include "app/distribution_window.h"

#include "app/chart.h"
#include "app/chart_save.h"
#include "app/dialogs.h"
#include "app/interface_language.h"
#include "core/files/text_file.h"
#include "system_locale/decimal_separator.h"

#include <QFile>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace ls::app {

namespace {

constexpr double Margin = 2.0;

// The chart is created without a parent; it gets its owner when the constructor adds it to the
// splitter. The axis names given here last until the first Draw replaces them.
Chart* MakeChart(const QString& name, const QString& spokenName, const QString& abscissa, const QString& ordinate, int decimalsX,
                   int decimalsY)
{
    auto* chart = new Chart;
    chart->setObjectName(name);
    chart->setAccessibleName(spokenName);
    chart->SetIdAbscissa(abscissa);
    chart->SetIdOrdinate(ordinate);
    chart->SetAxisDecimals(decimalsX, decimalsY);
    chart->SetHorizontalGrid(true);
    return chart;
}

} // namespace

DistributionWindow::DistributionWindow(QWidget* parent)
    : ChildWindow(parent),
      probabilityChart_(MakeChart(QStringLiteral("probabilityChart"), tr("Gráfica"), tr("Valor"), QStringLiteral("P(X=k)"), 3, 4)),
      cumulativeChart_(MakeChart(QStringLiteral("cumulativeChart"), tr("Distribución acumulada"), tr("Valor"), QStringLiteral("P(X<=k)"), 2, 3)),
      splitter_(new QSplitter(Qt::Vertical)),
      menu_(new QMenu(tr("&Gráfica"), this))
{
    setWindowTitle(tr("Gráfica"));
    resize(544, 375);
    probabilityChart_->SetCaption(tr("Gráfica"));
    cumulativeChart_->SetCaption(tr("Distrib. Acumulada"));

    splitter_->setObjectName(QStringLiteral("splitter"));
    splitter_->setHandleWidth(3);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(probabilityChart_);
    splitter_->addWidget(cumulativeChart_);
    // Extra height goes to the probability chart and the cumulative one keeps its own: with the
    // window 100 pixels taller, the upper chart grows by 100.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    // 212 for the upper chart, 3 for the handle and 160 for the lower one add up to the window's
    // 375.
    splitter_->setSizes({375 - 160 - 3, 160});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    CreateMenu();
}

void DistributionWindow::CreateMenu()
{
    menu_->addAction(tr("&Guardar Gráfica..."), this, &DistributionWindow::SaveProbabilityChart);
    menu_->addAction(tr("Guarda Gráfica &Acumulada..."), this, &DistributionWindow::SaveCumulativeChart);
    menu_->addAction(tr("Guardar &Datos..."), QKeySequence(Qt::Key_F2), this,
                     &DistributionWindow::SaveTable);
    menu_->addAction(tr("&Copiar Gráfica"), this, &DistributionWindow::CopyProbabilityChart);
    menu_->addAction(tr("Copiar Acumu&lada"), this, &DistributionWindow::CopyCumulativeChart);
}

QMenu* DistributionWindow::ChildMenu()
{
    return menu_;
}

// Draw has to follow for the charts to show the new data. `kind` is the statistic's letter in
// lower case: "x" leads to the axis names "Valor X" and "P(X=x)".
void DistributionWindow::SetDistribution(const ls::ExactDistribution& distribution, const QString& title, const QString& kind)
{
    exact_ = distribution;
    exactTitle_ = title;
    exactKind_ = kind;
}

// The title is the core's for the statistic and the squares' size it names:
// said again in the new language, as the axes and legends are.
void DistributionWindow::Retranslate()
{
    // With no distribution set there is no letter, and at(0) below needs one.
    if (exactKind_.isEmpty())
        return;
    // Taken once before the loops, so the comparisons go on against the old title after
    // exactTitle_ has been replaced.
    const std::string title = exactTitle_.toStdString();
    // The title holds letter and size only as text, so they are found by trial: 2 letters, sizes 2
    // to 12 and 2 languages make 44 titles to compare. A title that matches none of them stays as
    // it is.
    for (const char letter : {exactKind_.toUpper().at(0).toLatin1(), exactKind_.at(0).toLatin1()})
        for (int n = 2; n <= 12; ++n)
            for (const Language language : {Language::Spanish, Language::English})
                if (ExactDistributionTitle(letter, n, language) == title)
                    exactTitle_ = QString::fromStdString(ExactDistributionTitle(letter, n, InterfaceLanguage()));
    Draw();
}

void DistributionWindow::Draw()
{
    const QString upper = exactKind_.toUpper();
    setWindowTitle(exactTitle_);
    probabilityChart_->SetCaption(exactTitle_);
    probabilityChart_->SetIdAbscissa(tr("Valor ") + upper);
    probabilityChart_->SetIdOrdinate(QStringLiteral("P(") + upper + QLatin1Char('=') + exactKind_ + QLatin1Char(')'));
    cumulativeChart_->SetIdAbscissa(tr("Valor ") + upper);
    cumulativeChart_->SetIdOrdinate(QStringLiteral("P(") + upper + QStringLiteral("<=") + exactKind_ + QLatin1Char(')'));

    // Saved and copied charts name the line they show, in its colour.
    cumulativeChart_->SetDataColor(QColor(0, 0, 255));
    // The legends read back the colour and the ordinate name, so both must be set before this
    // point.
    probabilityChart_->SetLegend({{probabilityChart_->DataColor(), tr("Probabilidad ") + probabilityChart_->IdOrdinate()}});
    cumulativeChart_->SetLegend({{cumulativeChart_->DataColor(), tr("Distribución acumulada ") + cumulativeChart_->IdOrdinate()}});

    // Cleared before the test for an empty distribution, so that K = 0 leaves blank charts and not
    // the previous curves.
    probabilityChart_->Clear();
    cumulativeChart_->Clear();
    const int K = exact_.K();
    if (K == 0)
        return;

    QList<QPointF> probability;
    QList<QPointF> running;
    double cumulative = 0.0;
    for (int k = 0; k < K; ++k) {
        // Probabilities 0.2, 0.5 and 0.3 give steps at 0.2, 0.7 and 1.0. The sum is P(X<=k) only
        // if exact_.value is in ascending order.
        cumulative += exact_.prob[k];
        probability.append(QPointF(exact_.value[k], exact_.prob[k]));
        running.append(QPointF(exact_.value[k], cumulative));
    }
    probabilityChart_->DrawSpikes(probability);
    probabilityChart_->AutoRange(Margin);

    cumulativeChart_->DrawSteps(running);
    cumulativeChart_->AutoRange(Margin);
}

// Both chart saves pass the same chartFileName_; the table has its own dataFileName_, so the two
// kinds of file don't mix names.
void DistributionWindow::SaveChart(Chart* chart)
{
    SaveChartAs(this, *chart,
                ChartSaveOptions(tr("Guardar como"), tr("Mapa de Bits (BMP)|*.bmp"),
                                 QStringLiteral("bmp")),
                chartFileName_);
}

void DistributionWindow::SaveProbabilityChart()
{
    SaveChart(probabilityChart_);
}

void DistributionWindow::SaveCumulativeChart()
{
    SaveChart(cumulativeChart_);
}

void DistributionWindow::SaveTable()
{
    FileDialogOptions options;
    options.title = tr("Guardar como");
    options.fileName = dataFileName_;
    options.filter = tr("Archivos de texto (TXT)|*.txt");
    options.defaultSuffix = QStringLiteral("txt");
    const std::optional<QString> chosen = CurrentDialogs().SaveFileName(this, options);
    if (!chosen)
        return;
    // Stored before the write, so the next save offers this name even if writing throws; a
    // cancelled dialog leaves the earlier name in place.
    dataFileName_ = *chosen;
    // 'x' stands in when no distribution has been set, as exactKind_[0] needs at least one
    // character.
    const char letter = exactKind_.isEmpty() ? 'x' : static_cast<char>(exactKind_[0].toLatin1());
    WriteTextFile(QFile::encodeName(*chosen).toStdString(),
                  ExactDistributionTable(exact_, exactTitle_.toStdString(), letter, ReportDecimalSeparator()));
}

void DistributionWindow::CopyProbabilityChart()
{
    probabilityChart_->CopyToClipboard();
}

void DistributionWindow::CopyCumulativeChart()
{
    cumulativeChart_->CopyToClipboard();
}

} // namespace ls::app
