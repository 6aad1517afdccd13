#include "app/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ls::app {

RadioGroup::RadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)), layout_(new QVBoxLayout(this))
{
    setAccessibleName(caption);
    layout_->setContentsMargins(6, 2, 6, 2);
    layout_->setSpacing(0);
    // The checked state, not the click: a screen reader's toggle action, the
    // keyboard and the program all change the choice without a click. A click
    // on the item already chosen changes no state and still counts as a choice.
    connect(buttons_, &QButtonGroup::idPressed, this, [this] { pressChangedItem_ = false; });
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (!checked)
            return;
        pressChangedItem_ = true;
        emit ItemChosen();
    });
    connect(buttons_, &QButtonGroup::idClicked, this, [this] {
        if (!pressChangedItem_)
            emit ItemChosen();
    });
}

// The buttons are relabelled and only the missing ones made: a new button
// would join the end of the window's tab order, after the report.
void RadioGroup::SetItems(const QStringList& items)
{
    buttons_->setExclusive(false);
    for (QAbstractButton* button : buttons_->buttons()) {
        // Only a button that is not auto-exclusive can be unchecked alone.
        button->setAutoExclusive(false);
        buttons_->removeButton(button);
        button->setChecked(false);
        button->hide();
    }
    buttons_->setExclusive(true);
    for (int k = 0; k < items.size(); ++k) {
        if (k == static_cast<int>(made_.size())) {
            made_.push_back(new QRadioButton(this));
            layout_->addWidget(made_.back());
        }
        QRadioButton* button = made_[k];
        // The button group keeps one chosen; auto-exclusive, the button is a
        // radio button to a screen reader too, not a check box.
        button->setAutoExclusive(true);
        button->setText(items[k]);
        button->setAccessibleName(items[k]);
        buttons_->addButton(button, k);
        button->show();
    }
}

QStringList RadioGroup::Items() const
{
    QStringList items;
    for (QAbstractButton* button : buttons_->buttons())
        items << button->text();
    return items;
}

int RadioGroup::ItemIndex() const
{
    return buttons_->checkedId();
}

void RadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = buttons_->button(index))
        button->setChecked(true);
}

QRadioButton* RadioGroup::Button(int index) const
{
    return qobject_cast<QRadioButton*>(buttons_->button(index));
}

} // namespace ls::app
