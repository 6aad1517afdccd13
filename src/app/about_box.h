#pragma once

#include <QDialog>

class QPushButton;

namespace ls::app {

// The About box: one window for the whole run, shown and hidden again.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    // Shows the box centred on the screen, above the other windows, without
    // blocking the main window.
    void ShowCentred();

private:
    QPushButton* ok_;
};

} // namespace ls::app
