#pragma once
// A titled group of radio buttons built from a list of texts, one of which is chosen
// (ItemIndex, -1 for none). Each entry may carry an integer value (the entry's object).
#include <QGroupBox>

#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;
class QGridLayout;

class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    int Count() const { return int(m_buttons.size()); }
    void Clear();
    // Appends a button; its index.
    int Add(const QString& text, int object = 0);
    QString Item(int index) const;
    // The entry's object; 0 for an index out of range.
    int Object(int index) const;

    int ItemIndex() const;
    // Chooses an entry (-1 or an index out of range: none). Runs OnClick only when the
    // operator clicks, never from here.
    void SetItemIndex(int index);

    // Buttons per row; 1 puts them under each other.
    void SetColumns(int columns);

    QRadioButton* Button(int index) const;

    // The operator chose an entry.
    std::function<void(QObject* sender)> OnClick;

private:
    void Relayout();

    QButtonGroup* m_group;
    QGridLayout* m_layout;
    std::vector<QRadioButton*> m_buttons;
    std::vector<int> m_objects;
    int m_columns = 1;
};
