#include "app/child_window.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ls::app {

void ChildWindow::SetScrolledContent(QLayout* content)
{
    auto* inner = new QWidget;
    inner->setLayout(content);
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(inner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
}

} // namespace ls::app
