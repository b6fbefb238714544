#include "z/ctrls/BoxValue.h"

#include "z/ctrls/InputValue.h"
#include "z/ctrls/OperationFailed.h"

#include "platform/gui/ShownDevice.h"

#include <QAbstractButton>

void HoldBoxValue(QAbstractButton* box)
{
    HoldInputValue(box);
}

void ShowBoxRead(QAbstractButton* box, bool ticked, const ShownDevice& from)
{
    if (!box || ShownDeviceOf(box) != from)
        return;
    box->setChecked(ticked);
    // A box the page never gave its mark to is given one now: it is read.
    MarkInputRead(box, from);
}

void ForgetBoxValue(QAbstractButton* box)
{
    ForgetInputValue(box);
}

bool BoxIsValue(const QAbstractButton* box)
{
    // A box is a value only behind its mark: one the page gave none stands for no read.
    return InputHoldsValueMark(box) && InputIsValue(box);
}

bool BoxesOrRefuse(std::span<const QAbstractButton* const> boxes)
{
    for (const QAbstractButton* box : boxes) {
        if (BoxIsValue(box))
            continue;
        SayReadTheDeviceFirst(const_cast<QAbstractButton*>(box));
        return false;
    }
    return true;
}

bool BoxesOrRefuse(std::initializer_list<const QAbstractButton*> boxes)
{
    return BoxesOrRefuse(std::span<const QAbstractButton* const>(boxes.begin(), boxes.size()));
}

bool BoxTicksFor(uint32_t code, BoxCodes codes)
{
    if (code == codes.on)
        return true;
    if (code == codes.off)
        return false;
    return codes.otherTicks;
}

void ShowBoxCode(QAbstractButton* box, uint32_t code, BoxCodes codes)
{
    box->setChecked(BoxTicksFor(code, codes));
}

uint32_t FlagCode(bool ticked, uint32_t kept, BoxCodes codes)
{
    if (ticked == BoxTicksFor(kept, codes))
        return kept;
    return ticked ? codes.on : codes.off;
}

uint32_t BoxCode(const QAbstractButton* box, uint32_t kept, BoxCodes codes)
{
    return FlagCode(box->isChecked(), kept, codes);
}
