#pragma once

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

namespace ls::app {

// A captioned group of radio buttons whose items can be replaced.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& caption, QWidget* parent = nullptr);

    void SetItems(const QStringList& items);
    QStringList Items() const;
    // -1 when nothing is selected.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;

signals:
    // An item was chosen: it became the selected one, however that happened,
    // or the user clicked the item already selected.
    void ItemChosen();

private:
    QButtonGroup* buttons_;
    QVBoxLayout* layout_;
    std::vector<QRadioButton*> made_; // every button made so far, the unused ones hidden
    bool pressChangedItem_ = false;
};

} // namespace ls::app
