#include "app/child_window.h"

#include "app/accessibility.h"
#include "app/interface_language.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ls::app {

// A window that stands alone (outside the main window, as in the tests)
// speaks the new language as well as one in the document area.
void ChildWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        RetranslateTexts(this);
        Retranslate();
    }
    QWidget::changeEvent(event);
}

ChildWindow::ChildWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    NameDropDownLists();
}

void ChildWindow::SetScrolledContent(QLayout* content)
{
    auto* inner = new QWidget;
    inner->setLayout(content);
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    // The controls inside take the focus, the first of them when the window opens.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidget(inner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    // The document area gives a window that opens the focus of the child
    // that last had it, which the scroll area would be: the first control
    // takes it, as in a window without one (the editor's size box).
    for (QWidget* widget = inner->nextInFocusChain(); inner->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() & Qt::TabFocus) {
            widget->setFocus();
            break;
        }
    }
}

} // namespace ls::app
