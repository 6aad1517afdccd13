#pragma once

#include <QGroupBox>
#include <QStringList>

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
    // The user clicked one of the items.
    void Clicked();

private:
    QButtonGroup* buttons_;
    QVBoxLayout* layout_;
};

} // namespace ls::app
