/*
 * Joins a scroll bar, two limit labels and an edit into one control, with the scroll bar holding
 * the position and the edit mirroring it. A change of the bar's value runs ScrolBarChange, which
 * rewrites the edit and then calls OnChange. Typed text goes the other way, through EditKeyUp on
 * Enter or EditExit on leaving, and the bar brings it into the range. An event filter brings in
 * the edit's events and the parent's resizes. The functions at the end put an unsigned record
 * field on such a slider and read it back.
 */
#include "z/ctrls/ExtrScrollBar.h"

#include "z/ctrls/Convert.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/Validators.h"
#include "platform/gui/EditWidth.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {
// Steps that raise the value map to the "down" codes and steps that lower it to the "up" codes,
// though the bar is horizontal. An action not listed is reported as scPosition.
TScrollCode ScrollCodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return scLineDown;
    case QAbstractSlider::SliderSingleStepSub: return scLineUp;
    case QAbstractSlider::SliderPageStepAdd: return scPageDown;
    case QAbstractSlider::SliderPageStepSub: return scPageUp;
    case QAbstractSlider::SliderToMinimum: return scTop;
    case QAbstractSlider::SliderToMaximum: return scBottom;
    case QAbstractSlider::SliderMove: return scTrack;
    default: return scPosition;
    }
}
}

TExtrScrollBar::TExtrScrollBar(QWidget* owner)
    : QFrame(owner)
{
    setFrameStyle(QFrame::NoFrame);
    ScrollBar = new QScrollBar(Qt::Horizontal, this);
    ScrollBar->setObjectName(QStringLiteral("ScrollBar"));
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    lblMin = new QLabel(this);
    lblMin->setObjectName(QStringLiteral("lblMin"));
    lblMax = new QLabel(this);
    lblMax->setObjectName(QStringLiteral("lblMax"));
    // A new scroll bar spans 0..100 at 0, as the pages expect before they set the range.
    ScrollBar->setRange(0, 100);
    Edit->installEventFilter(this);
    connect(ScrollBar, &QScrollBar::valueChanged, this, [this] { ScrolBarChange(); });
    // Qt sends actionTriggered for slider actions but not for setValue, so SetPosition and typed
    // values reach OnChange without passing OnScroll.
    connect(ScrollBar, &QScrollBar::actionTriggered, this, [this](int action) { ScrollBarScroll(action); });
}

void TExtrScrollBar::SetParent(QWidget* parent)
{
    // The filter must leave the old parent, or its resizes would still be delivered here. Qt hides
    // a widget when its parent is set, hence the show() below. With a null parent the slider stays
    // hidden and is not laid out.
    if (QWidget* old = parentWidget())
        old->removeEventFilter(this);
    setParent(parent);
    if (parent) {
        parent->installEventFilter(this);
        AdjustBounds();
        show();
    }
}

void TExtrScrollBar::SetMin(int value)
{
    // Raising the minimum above the position moves the position too: at 0, a minimum of 5 gives 5
    // and calls OnChange before the layout is renewed. SetMax does the same at the other end.
    ScrollBar->setMinimum(value);
    AdjustBounds();
}

void TExtrScrollBar::SetMax(int value)
{
    ScrollBar->setMaximum(value);
    AdjustBounds();
}

int TExtrScrollBar::GetMin() const { return ScrollBar->minimum(); }
int TExtrScrollBar::GetMax() const { return ScrollBar->maximum(); }
int TExtrScrollBar::GetPosition() const { return ScrollBar->value(); }

void TExtrScrollBar::SetPosition(int value)
{
    ScrollBar->setValue(value);
    // Written even when the value did not change, since valueChanged is not sent then and the edit
    // would keep whatever was typed in it.
    Edit->setText(QString::number(ScrollBar->value()));
}

void TExtrScrollBar::AdjustBounds()
{
    if (QWidget* p = parentWidget())
        resize(p->size());
    const int h = height();
    lblMin->setText(QString::number(ScrollBar->minimum()));
    lblMin->adjustSize();
    lblMax->setText(QString::number(ScrollBar->maximum()));
    lblMax->adjustSize();
    // The edit takes any value of the range whole: "-128" is wider than the "127" beside it.
    Edit->setMinimumWidth(0);
    SetWidestText(Edit, QStringList { lblMin->text(), lblMax->text() });
    const int editWidth = Edit->minimumWidth();
    lblMin->setGeometry(0, 0, lblMin->width(), h);
    const int barLeft = lblMin->x() + lblMin->width() + 4;
    // The bar gets what the other parts leave, less three gaps of 4. At width 320 with labels of
    // 10 and 20 and an edit of 40, that is 238. A narrow parent gives 0, never a negative width.
    const int barWidth = std::max(0, width() - lblMin->width() - lblMax->width() - editWidth - 12);
    ScrollBar->setGeometry(barLeft, 0, barWidth, h);
    lblMax->setGeometry(ScrollBar->x() + ScrollBar->width() + 4, 0, lblMax->width(), h);
    Edit->setGeometry(lblMax->x() + lblMax->width() + 4, 0, editWidth, h);
    Edit->setText(QString::number(ScrollBar->value()));
}

bool TExtrScrollBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit) {
        if (event->type() == QEvent::KeyRelease)
            EditKeyUp(static_cast<QKeyEvent*>(event)->key());
        else if (event->type() == QEvent::FocusOut && IsControlExit(static_cast<QFocusEvent*>(event)))
            EditExit();
    } else if (watched == parentWidget() && event->type() == QEvent::Resize) {
        AdjustBounds();
    }
    // The events are only observed, so the edit and the parent still handle them as usual.
    return QFrame::eventFilter(watched, event);
}

void TExtrScrollBar::EditKeyUp(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    int value = 0;
    if (!StrToIntOrShow(this, Edit->text(), &value))
        return;
    ScrollBar->setValue(value);
    // With a maximum of 255 and the bar already there, typing 300 changes no value and sends no
    // signal; this line puts 255 back in the edit.
    Edit->setText(QString::number(ScrollBar->value()));
}

void TExtrScrollBar::EditExit()
{
    int value = 0;
    if (StrToIntOrShow(this, Edit->text(), &value))
        ScrollBar->setValue(value);
}

void TExtrScrollBar::ScrolBarChange()
{
    Edit->setText(QString::number(ScrollBar->value()));
    if (OnChange)
        OnChange(this);
}

void TExtrScrollBar::ScrollBarScroll(int action)
{
    if (!OnScroll)
        return;
    // Qt has already moved sliderPosition but not yet value, which follows once this handler
    // returns. So at 10, a step of 1 offers 11, and a handler that sets 20 makes the value 20.
    int position = ScrollBar->sliderPosition();
    const int before = position;
    OnScroll(this, ScrollCodeOf(action), position);
    if (position != before)
        ScrollBar->setSliderPosition(position);
}

// --- a device's field on a slider ---------------------------------------------------------

QWidget* SliderPanel(QWidget* parent, const char* name)
{
    auto* panel = Named(new QWidget(parent), name);
    panel->setMinimumSize(320, 22);
    return panel;
}

TExtrScrollBar* MakeSlider(QWidget* panel, const char* name, int min, int max, QLabel* label)
{
    auto* slider = Named(new TExtrScrollBar(panel), name);
    // The range first, so the parts are measured and placed once, on the panel.
    slider->ScrollBar->setRange(min, max);
    // The constructor only made the panel the owner; this call installs the resize filter and does
    // the layout.
    slider->SetParent(panel);
    if (label)
        label->setBuddy(slider->Edit);
    return slider;
}

void ShowPosition(TExtrScrollBar* slider, uint32_t field)
{
    // Without the cap, 0xFFFFFFFF would turn into -1 and show at the low end.
    slider->SetPosition(int(std::min<uint32_t>(field, INT_MAX)));
}

// Without the floor at 0, a position of -1 would come out as 4294967295.
uint32_t PositionOf(const TExtrScrollBar* slider) { return uint32_t(std::max(0, slider->GetPosition())); }
