/*
 * Draws one exact distribution in two stacked charts, single probabilities above and their running
 * sum below, and saves or copies the results. SetDistribution only stores a copy, so Graficar must
 * follow before the charts show it. The chart commands work on what was last drawn, while
 * GuardarDatos1Click writes its table from the stored distribution.
 */
#include "app/tgrafica.h"

#include "app/chart_save.h"
#include "app/dialogs.h"
#include "app/rchart.h"
#include "core/files/text_file.h"
#include "system_locale/decimal_separator.h"

#include <QFile>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace ls::app {

namespace {

constexpr double Margin = 2.0;

// The chart is created without a parent; the splitter takes ownership when the constructor adds
// it.
TRChart* MakeChart(const QString& name, const QString& abscissa, const QString& ordinate, int decimalsX,
                   int decimalsY)
{
    auto* chart = new TRChart;
    chart->setObjectName(name);
    chart->setAccessibleName(name);
    chart->SetIdAbscissa(abscissa);
    chart->SetIdOrdinate(ordinate);
    chart->SetAxisDecimals(decimalsX, decimalsY);
    chart->SetHorizontalGrid(true);
    return chart;
}

} // namespace

TGrafica::TGrafica(QWidget* parent)
    : ChildWindow(parent),
      graph_(MakeChart(QStringLiteral("Graph"), QStringLiteral("Valor"), QStringLiteral("P(X=k)"), 3, 4)),
      graph2_(MakeChart(QStringLiteral("Graph2"), QStringLiteral("Valor"), QStringLiteral("P(X<=k)"), 2, 3)),
      splitter1_(new QSplitter(Qt::Vertical)),
      menu_(new QMenu(QStringLiteral("&Gráfica"), this))
{
    setWindowTitle(QStringLiteral("Gráfica"));
    resize(544, 375);
    graph_->SetCaption(QStringLiteral("Gráfica"));
    graph2_->SetCaption(QStringLiteral("Distrib. Acumulada"));

    splitter1_->setObjectName(QStringLiteral("Splitter1"));
    splitter1_->setHandleWidth(3);
    splitter1_->setChildrenCollapsible(false);
    splitter1_->addWidget(graph_);
    splitter1_->addWidget(graph2_);
    // Height gained by enlarging the window goes to the upper chart, while the cumulative one
    // keeps its size.
    splitter1_->setStretchFactor(0, 1);
    splitter1_->setStretchFactor(1, 0);
    // The upper chart starts with 375 - 160 - 3 = 212 pixels: the window height less the lower
    // chart and the splitter handle.
    splitter1_->setSizes({375 - 160 - 3, 160});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter1_);
    CreateMenu();
}

void TGrafica::CreateMenu()
{
    menu_->addAction(QStringLiteral("&Guardar Gráfica..."), this, &TGrafica::GuardarGrfica1Click);
    menu_->addAction(QStringLiteral("Guarda Gráfica &Acumulada..."), this, &TGrafica::GuardaGrficaAcumulada1Click);
    menu_->addAction(QStringLiteral("Guardar &Datos..."), QKeySequence(Qt::Key_F2), this,
                     &TGrafica::GuardarDatos1Click);
    menu_->addAction(QStringLiteral("&Copiar Gráfica"), this, &TGrafica::CopiarGrfica1Click);
    menu_->addAction(QStringLiteral("Copiar Acumu&lada"), this, &TGrafica::Copiar1Click);
}

QMenu* TGrafica::ChildMenu()
{
    return menu_;
}

// Leaves the charts untouched, so until Graficar runs they still show the previous distribution.
void TGrafica::SetDistribution(const ls::ExactDistribution& distribution, const QString& title, const QString& kind)
{
    exact_ = distribution;
    exactTitle_ = title;
    exactKind_ = kind;
}

void TGrafica::Graficar()
{
    // The capital stands for the statistic and the lower-case letter for its value: kind "c" gives
    // "P(C=c)" above and "P(C<=c)" below.
    const QString upper = exactKind_.toUpper();
    setWindowTitle(exactTitle_);
    graph_->SetCaption(exactTitle_);
    graph_->SetIdAbscissa(QStringLiteral("Valor ") + upper);
    graph_->SetIdOrdinate(QStringLiteral("P(") + upper + QLatin1Char('=') + exactKind_ + QLatin1Char(')'));
    graph2_->SetIdAbscissa(QStringLiteral("Valor ") + upper);
    graph2_->SetIdOrdinate(QStringLiteral("P(") + upper + QStringLiteral("<=") + exactKind_ + QLatin1Char(')'));

    // Saved and copied charts name the line they show, in its colour.
    graph2_->SetDataColor(QColor(0, 0, 255));
    graph_->SetLegend({{graph_->DataColor(), QStringLiteral("Probabilidad ") + graph_->IdOrdinate()}});
    graph2_->SetLegend({{graph2_->DataColor(), QStringLiteral("Distribución acumulada ") + graph2_->IdOrdinate()}});

    // Clearing before the test for K == 0 means that an empty distribution leaves blank charts
    // under the new titles, not the old curves.
    graph_->Clear();
    graph2_->Clear();
    const int K = exact_.K();
    if (K == 0)
        return;

    QList<QPointF> probability;
    QList<QPointF> running;
    double cumulative = 0.0;
    for (int k = 0; k < K; ++k) {
        // The sum is raised before the point is added, so each point includes its own probability:
        // 0.2, 0.5 and 0.3 give 0.2, 0.7 and 1.0. The values must be in ascending order for this
        // to be P(X<=k).
        cumulative += exact_.prob[k];
        probability.append(QPointF(exact_.value[k], exact_.prob[k]));
        running.append(QPointF(exact_.value[k], cumulative));
    }
    graph_->DrawPolyline(probability);
    graph_->AutoRange(Margin);

    graph2_->DrawPolyline(running);
    graph2_->AutoRange(Margin);
}

// Both charts share chartFileName_, so the name last chosen for one is offered for the other.
void TGrafica::SaveChart(TRChart* chart)
{
    FileDialogOptions options;
    options.title = QStringLiteral("Guardar como");
    options.filter = ChartFileFilter(QStringLiteral("Mapa de Bits (BMP)|*.bmp"));
    options.defaultSuffix = QStringLiteral("bmp");
    options.confirmOverwrite = true;
    SaveChartAs(this, *chart, options, chartFileName_);
}

void TGrafica::GuardarGrfica1Click()
{
    SaveChart(graph_);
}

void TGrafica::GuardaGrficaAcumulada1Click()
{
    SaveChart(graph2_);
}

void TGrafica::GuardarDatos1Click()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Guardar como");
    options.fileName = dataFileName_;
    options.filter = QStringLiteral("Archivos de texto (TXT)|*.txt");
    options.defaultSuffix = QStringLiteral("txt");
    const std::optional<QString> chosen = CurrentDialogs().SaveFileName(this, options);
    if (!chosen)
        return;
    // Stored before the write, so the dialog offers this name again even if writing throws.
    dataFileName_ = *chosen;
    // Before SetDistribution has supplied a kind the string is empty and has no first character to
    // take, so the table uses 'x'.
    const char letter = exactKind_.isEmpty() ? 'x' : static_cast<char>(exactKind_[0].toLatin1());
    WriteTextFile(QFile::encodeName(*chosen).toStdString(),
                  ExactDistributionTable(exact_, exactTitle_.toStdString(), letter, ReportDecimalSeparator()));
}

void TGrafica::CopiarGrfica1Click()
{
    graph_->CopyToClipboard();
}

void TGrafica::Copiar1Click()
{
    graph2_->CopyToClipboard();
}

} // namespace ls::app
