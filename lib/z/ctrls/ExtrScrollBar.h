#pragma once
// Horizontal slider with its limits written beside it and an edit for the exact value:
// [min] [scroll bar] [max] [value]. Pages give each slider a panel of its own as parent;
// the slider fills it.
#include <QFrame>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollBar;

enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

class TExtrScrollBar : public QFrame {
    Q_OBJECT

public:
    using TScrollEvent = std::function<void(QObject* sender, TScrollCode code, int& position)>;
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TExtrScrollBar(QWidget* owner = nullptr);

    // Places the slider on `parent` and lays it out to the parent's size (again whenever
    // the parent is resized).
    void SetParent(QWidget* parent);
    void SetMin(int value);
    void SetMax(int value);
    int GetMin() const;
    int GetMax() const;
    int GetPosition() const;
    // Brought into the range by the scroll bar; the edit shows the resulting position.
    void SetPosition(int value);

    void AdjustBounds();

    // The operator moves the bar: the scroll code and the position to be taken, which the
    // handler may change.
    TScrollEvent OnScroll;
    // The position changed, by the operator or by a setter.
    TNotifyEvent OnChange;

    QScrollBar* ScrollBar = nullptr;
    QLineEdit* Edit = nullptr;
    QLabel* lblMax = nullptr;
    QLabel* lblMin = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditKeyUp(int key);
    void EditExit();
    void ScrolBarChange();
    void ScrollBarScroll(int action);
};
