/*
 * Shows the two residual charts side by side, with a menu to save or copy either. Draw gives the
 * same points to both drawing functions, so the charts always belong to the same analysis. Both
 * save commands go through SaveChart, while the copy commands call the chart directly.
 */
#include "app/residual_window.h"

#include "app/chart.h"
#include "app/chart_save.h"
#include "app/dialogs.h"

#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace ls::app {

namespace {

Chart* MakeChart(const QString& name, const QString& spokenName)
{
    // Made without a parent: the splitter takes ownership when the constructor adds the chart to
    // it, and the window's layout in turn takes the splitter.
    auto* chart = new Chart;
    chart->setObjectName(name);
    chart->setAccessibleName(spokenName);
    return chart;
}

} // namespace

ResidualWindow::ResidualWindow(QWidget* parent)
    : ChildWindow(parent),
      qqChart_(MakeChart(QStringLiteral("qqChart"), tr("Gráfica normal Q-Q"))),
      fittedChart_(MakeChart(QStringLiteral("fittedChart"), tr("Residuos contra ajustados"))),
      splitter_(new QSplitter(Qt::Horizontal)),
      menu_(new QMenu(tr("&Gráfica"), this))
{
    setWindowTitle(tr("Residuos"));
    resize(900, 420);
    splitter_->setHandleWidth(3);
    // Keeps the user from dragging the handle until one chart disappears.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(qqChart_);
    splitter_->addWidget(fittedChart_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    menu_->addAction(tr("&Guardar Gráfica Q-Q..."), this, &ResidualWindow::SaveQqChart);
    menu_->addAction(tr("Guardar Gráfica de &Residuos..."), this, &ResidualWindow::SaveFittedChart);
    menu_->addAction(tr("&Copiar Gráfica Q-Q"), this, &ResidualWindow::CopyQqChart);
    menu_->addAction(tr("Copiar Gráfica de R&esiduos"), this, &ResidualWindow::CopyFittedChart);
}

// May be called again for a new analysis, since each drawing function clears its chart first.
void ResidualWindow::Draw(const std::vector<ResidualPoint>& points)
{
    DrawNormalQq(*qqChart_, points);
    DrawResidualsAgainstFitted(*fittedChart_, points);
}

// Both charts share chartFileName_, so the name chosen for one is the name next offered for the
// other.
void ResidualWindow::SaveChart(Chart* chart)
{
    SaveChartAs(this, *chart,
                ChartSaveOptions(tr("Guardar como"), tr("Mapa de Bits (BMP)|*.bmp"),
                                 QStringLiteral("png")),
                chartFileName_);
}

void ResidualWindow::SaveQqChart() { SaveChart(qqChart_); }
void ResidualWindow::SaveFittedChart() { SaveChart(fittedChart_); }
void ResidualWindow::CopyQqChart() { qqChart_->CopyToClipboard(); }
void ResidualWindow::CopyFittedChart() { fittedChart_->CopyToClipboard(); }

} // namespace ls::app
