#pragma once
// Horizontal slider with its limits written beside it and an edit for the exact value:
// [min] [scroll bar] [max] [value]. Pages give each slider a panel of its own as parent;
// the slider fills it.
#include <QFrame>

#include <cstdint>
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

// --- a device's field on a slider ---------------------------------------------------------
// A page that shows a record field on a slider:
//     constructor:       pnlI_FineAdj = SliderPanel(gbInner, "pnlI_FineAdj");
//     InitFrame:         scbI_FineAdj = MakeSlider(pnlI_FineAdj, "scbI_FineAdj", 0, 255, lblI_FineAdj);
//     RecordToControls:  ShowPosition(scbI_FineAdj, p.I_FineAdj);
//     ControlsToRecord:  p.I_FineAdj = PositionOf(scbI_FineAdj);

// The panel a slider fills, named, wide enough for limits, bar and value edit.
QWidget* SliderPanel(QWidget* parent, const char* name);
// A slider in its own panel: the panel owns it and is its parent (its parts carry fixed
// names, so two sliders never share an owner), then the minimum, then the maximum. The
// label, when given, names the slider's value edit: an operator who reads the label, or a
// screen reader, reaches the value there.
TExtrScrollBar* MakeSlider(QWidget* panel, const char* name, int min, int max, QLabel* label = nullptr);
// Shows an unsigned field. A value beyond the slider's range shows at the nearer end, also
// one above INT_MAX, which is held there before it becomes the slider's int.
void ShowPosition(TExtrScrollBar* slider, uint32_t field);
// The position as an unsigned field; a position below 0 reads as 0.
uint32_t PositionOf(const TExtrScrollBar* slider);
