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

// Makes every drop-down list of the program announced by its name (its
// accessible name, or else the text of the label it is the buddy of) and
// its chosen item as its value. Qt's own interface on Linux gives a
// drop-down list its chosen item as its name, leaving the label to a
// relation that not every screen reader follows, so "Filas" and "Columnas"
// were both read as "propias de cada cuadrado". Idempotent.
void NameDropDownLists();

} // namespace ls::app
