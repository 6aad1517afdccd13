#pragma once

// The analysis window's "Comparaciones" group: the method of the pairwise
// comparisons (or Dunnett's with a control and its side), the polynomial
// contrasts of treatments that are doses, and the user's own contrasts, one
// per line. It only gathers the choices; the core checks and runs them.

#include "core/pipeline/comparison_request.h"

#include <QGroupBox>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace ls::app {

class ComparisonPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit ComparisonPanel(QWidget* parent = nullptr);

    // The treatments of the data shown: the controls offered, and whether
    // the polynomial contrasts can be asked for.
    void SetTreatments(const std::vector<std::string>& labels);
    ComparisonOptions Options() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A choice changed (the contrasts once their editing ends).
    void Changed();

private:
    void ShowChoicesForMethod();
    void ContrastsEdited();

    QComboBox* method_;
    QComboBox* control_;
    QComboBox* alternative_;
    QCheckBox* polynomial_;
    QPlainTextEdit* contrasts_;
    QComboBox* adjustment_;
    QString lastContrasts_;
};

} // namespace ls::app
