#pragma once
// A check box is a value once a read of the device its page shows filled it, or once the
// operator clicked it since the page showed that device. Before either, what it shows (ticked
// or not as the page was made, as a read of another device or a failed read left it) stands
// for nothing the device holds, as an edit left empty does not: a write that would carry it
// sends nothing and tells the operator to read the device first.
//
// It is the mark of InputValue.h, given to boxes; unlike other inputs, a box the page gave
// no mark to is no value either. Behind each box the page writes from stands a mark held for
// the device shown (HeldForDevice): when the page goes back to its not-read look (the device
// it shows changed, or it is met again) the framework forgets the mark with every other value
// of the device, so no page has to remember to. A page
//   - gives each such box its mark as it makes it (HoldBoxValue): from then on an operator's
//     click marks the box as a value of the device shown;
//   - shows what a read gave with ShowBoxRead, which marks the box as read from the device
//     the read was made of; a read that failed leaves the box as it was and no value
//     (ForgetBoxValue);
//   - asks BoxesOrRefuse before a write takes the state of a box or of a row of boxes.
//
// A flag field that goes back inside a record read of the device (the record's own read
// stands behind it) is shown with ShowBoxCode and written with BoxCode: the box shows the
// code the read gave, and the field goes back as read while the box still shows it so.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

class QAbstractButton;
struct ShownDevice;

// --- the box's state as a value ----------------------------------------------------------

// The box's state counts as a value only once read or clicked from now on (see above). Called
// as the box is made, before the page binds a handler of its own to the box's clicks (so a
// write a click starts finds the box a value); a second call changes nothing.
void HoldBoxValue(QAbstractButton* box);
// A read of `from` gave the box's state: ticked or not. Shown, and the box is a value of
// `from`, when its page still shows `from`; otherwise (the page moved on to another device
// while the read ran) nothing is shown. The handlers bound to the box's clicks do not run.
void ShowBoxRead(QAbstractButton* box, bool ticked, const ShownDevice& from);
// A read that should have given the box's state failed: the box keeps what it shows, and is
// no value until read or clicked again.
void ForgetBoxValue(QAbstractButton* box);
// True when the box's state is a value of the device its page shows now (see above).
bool BoxIsValue(const QAbstractButton* box);

// True when every box is a value. Otherwise the operator reads "Read the device first." in a
// box on the window of the first that is none, and false comes back: nothing may be sent.
bool BoxesOrRefuse(std::span<const QAbstractButton* const> boxes);
bool BoxesOrRefuse(std::initializer_list<const QAbstractButton*> boxes);
// A row of boxes (the channels of one setting, each one byte of the write).
template <typename Box, std::size_t N>
bool BoxesOrRefuse(const std::array<Box*, N>& row)
{
    std::array<const QAbstractButton*, N> boxes {};
    for (std::size_t i = 0; i < N; ++i)
        boxes[i] = row[i];
    return BoxesOrRefuse(std::span<const QAbstractButton* const>(boxes));
}

// --- a flag field shown as a box ---------------------------------------------------------

// The codes of a flag field a box shows: `on` ticks it and `off` clears it. A code that is
// neither stands for no state of the box: it shows the box ticked when `otherTicks` (a field
// the device takes as on for any code but `off`), else cleared. Either way it goes back as
// it came while the box shows it so (BoxCode).
struct BoxCodes {
    uint32_t on = 1;
    uint32_t off = 0;
    bool otherTicks = false;
};
// A field ticked for any code but 0; ticked by the operator it is 1.
inline constexpr BoxCodes kBoxTickedUnlessZero { 1, 0, true };

// Whether the box shows `code` ticked.
bool BoxTicksFor(uint32_t code, BoxCodes codes = {});
// Shows a code a read gave in the box (its toggled handlers run as for any change of state;
// its click handlers do not).
void ShowBoxCode(QAbstractButton* box, uint32_t code, BoxCodes codes = {});
// The code the box stands for: `kept` (the code as read, which ShowBoxCode showed) while the
// box shows it as it was shown, else the code of the box's state. So only the operator's
// turning of the box changes the field, and a code no state stands for goes back as it came.
uint32_t BoxCode(const QAbstractButton* box, uint32_t kept, BoxCodes codes = {});
// The same for a flag whose state a control other than one box shows (a pair of radio
// buttons, asked of its choice first): `ticked` is the state shown.
uint32_t FlagCode(bool ticked, uint32_t kept, BoxCodes codes = {});
