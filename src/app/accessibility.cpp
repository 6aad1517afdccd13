#include "app/accessibility.h"

#include <QCoreApplication>
#include <QAccessibleWidget>
#include <QToolBar>
#include <QToolButton>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct AccessibilityTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::Accessibility)
};

namespace {

QAccessibleInterface* GroupPanelInterface(const QString& key, QObject* object)
{
    if (key != QLatin1String(GroupPanel::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
}

} // namespace

GroupPanel::GroupPanel(QWidget* parent) : QFrame(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(&GroupPanelInterface);
        return true;
    }();
    (void)installed;
}

void NameOverflowButton(QToolBar* toolBar)
{
    if (auto* button = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        button->setAccessibleName(AccessibilityTexts::tr("Más botones"));
}

} // namespace ls::app
