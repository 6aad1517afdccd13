/*
 * Turns a text edit into a read-only report whose event filter, owned by the pane, claims
 * select-all and copy.
 */
#include "app/report_pane.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace ls::app {

namespace {

class KeepsSelectionKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy)) {
                // Once accepted, the key reaches the pane as a normal key press instead of firing
                // a shortcut.
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void MakeReportPane(QPlainTextEdit* pane)
{
    pane->setReadOnly(true);
    // Set after setReadOnly, which resets these flags and would drop keyboard selection.
    pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    pane->setTabChangesFocus(true);
    pane->installEventFilter(new KeepsSelectionKeys(pane));
}

} // namespace ls::app
