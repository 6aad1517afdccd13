#pragma once

// Stand-in for the graph window while it is built on its own branch; removed
// when that branch is merged.

#include "app/child_window.h"
#include "core/sequence.h"

namespace ls::app {

class TGrafica : public ChildWindow {
    Q_OBJECT
public:
    explicit TGrafica(QWidget* parent = nullptr) : ChildWindow(parent) { resize(544, 375); }
    void SetDistribution(const ExactDistribution& distribution, const QString& title, const QString& kind)
    {
        distribution_ = distribution;
        setWindowTitle(title);
        kind_ = kind;
    }
    void Graficar() {}

    ExactDistribution distribution_;
    QString kind_;
};

} // namespace ls::app
