#pragma once

#include <QFrame>

class QToolBar;

namespace ls::app {

// A panel that groups the labels inside it: a screen reader announces it
// as a group under its accessible name, not as a frame of its own.
class GroupPanel : public QFrame {
    Q_OBJECT
public:
    explicit GroupPanel(QWidget* parent = nullptr);
};

// Names the button a tool bar shows for the buttons that do not fit.
void NameOverflowButton(QToolBar* toolBar);

} // namespace ls::app
