/*
 * Gives GroupPanel its screen-reader role through a factory registered with Qt, and names a tool
 * bar's overflow button.
 */
#include "app/accessibility.h"

#include <QAccessibleWidget>
#include <QToolBar>
#include <QToolButton>

namespace ls::app {

namespace {

QAccessibleInterface* GroupPanelInterface(const QString& key, QObject* object)
{
    // Null leaves other classes to Qt's remaining factories.
    if (key != QLatin1String(GroupPanel::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
}

} // namespace

GroupPanel::GroupPanel(QWidget* parent) : QFrame(parent)
{
    // A static local is initialised once, so further panels do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&GroupPanelInterface);
        return true;
    }();
    (void)installed;
}

void NameOverflowButton(QToolBar* toolBar)
{
    // Found by Qt's internal object name; without a match nothing is named.
    if (auto* button = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        button->setAccessibleName(QStringLiteral("Más botones"));
}

} // namespace ls::app
