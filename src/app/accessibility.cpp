#include "app/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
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
    // Null leaves other classes to Qt's remaining factories.
    if (key != QLatin1String(GroupPanel::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
}

// A drop-down list as a screen reader should hear it: its name, its chosen
// item as its value, its list as its one child, and opening the list as its
// action.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* comboBox) : QAccessibleWidget(comboBox, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return Name();
        case QAccessible::Value:
            return ComboBox()->currentText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(ComboBox()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == ComboBox()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString& action) override
    {
        if (action == QAccessibleActionInterface::showMenuAction() ||
            action == QAccessibleActionInterface::pressAction())
            ComboBox()->showPopup();
    }

private:
    QComboBox* ComboBox() const { return static_cast<QComboBox*>(widget()); }

    QString Name() const
    {
        QComboBox* comboBox = ComboBox();
        if (!comboBox->accessibleName().isEmpty())
            return comboBox->accessibleName();
        // The label that names it on the screen, without its mnemonic and colon.
        for (const QLabel* label : comboBox->window()->findChildren<QLabel*>()) {
            if (label->buddy() != comboBox)
                continue;
            QString name = label->text();
            name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            name.replace(QStringLiteral("&&"), QStringLiteral("&"));
            if (name.endsWith(QLatin1Char(':')))
                name.chop(1);
            return name.trimmed();
        }
        return comboBox->currentText();
    }
};

QAccessibleInterface* ComboBoxInterface(const QString& key, QObject* object)
{
    if (key != QLatin1String(QComboBox::staticMetaObject.className()))
        return nullptr;
    // An editable list is its line edit, which Qt's own interface names.
    auto* comboBox = qobject_cast<QComboBox*>(object);
    if (comboBox && !comboBox->isEditable())
        return new NamedComboBox(comboBox);
    return nullptr;
}

} // namespace

void NameDropDownLists()
{
    static const bool installed = [] {
        QAccessible::installFactory(&ComboBoxInterface);
        return true;
    }();
    (void)installed;
}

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
    if (auto* button = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        button->setAccessibleName(AccessibilityTexts::tr("Más botones"));
}

} // namespace ls::app
