#pragma once
// What a page shows as made is no value of the device: a list's first entry, a number, text
// or spin position the page starts with, a box ticked or not as made. An input becomes a value
// once a read of the device its page shows filled it, or once the operator gave it since the
// page showed that device (chose an entry, typed, stepped, slid, clicked). Before either, what
// it shows stands for nothing the device holds, as an edit left empty does not: a write that
// would carry it sends nothing and tells the operator to read the device first. The look as
// made may stay; it is only never sent.
//
// Behind each input the page writes from stands a mark held for the device shown
// (HeldForDevice): when the page goes back to its not-read look (the device it shows changed,
// or it is met again) the framework forgets the mark with every other value of the device,
// so no page has to remember to. A page
//   - gives each such input its mark as it makes it (HoldInputValue): from then on the
//     operator's giving of it marks it as a value of the device shown;
//   - marks what a read put into it with MarkInputRead, which marks it as read from the
//     device the read was made of (only while its page still shows that device); a read that
//     failed leaves it no value (ForgetInputValue);
//   - asks InputsOrRefuse before a write takes what one or a row of them show.
// The choice and field routines (Chosen.h, Convert.h) ask the mark themselves: a list, radio
// set or edit that carries one and is no value gives no choice or number, and the write is
// refused with "Read the device first.". (BoxValue.h is this mark for check boxes.)
#include <cstddef>
#include <initializer_list>
#include <span>

class QWidget;
struct ShownDevice;

// The input's value counts only once read or given from now on (see above). What the operator
// gives: a button's click (each button inside a radio set or group), a list's entry chosen or
// text typed, an edit's text typed, a spin box stepped or typed, a slider moved. Called as
// the input is made, before the page binds a handler of its own to it (so a write the
// operator's action starts finds the input a value); a second call changes nothing.
void HoldInputValue(QWidget* input);
// True when the page gave the input its mark (HoldInputValue or MarkInputRead).
bool InputHoldsValueMark(const QWidget* input);
// A read of `from` filled the input: it is a value of `from` when its page still shows
// `from` (otherwise the page moved on while the read ran, and nothing is marked). An input
// the page never gave its mark to gets one now.
void MarkInputRead(QWidget* input, const ShownDevice& from);
// A read that should have filled the input failed: it keeps what it shows, and is no value
// until read or given again.
void ForgetInputValue(QWidget* input);
// True when the input's value is one of the device its page shows now. An input without a
// mark is left to its own rule (an empty edit, a list showing no entry): true here.
bool InputIsValue(const QWidget* input);

// True when every input is a value. Otherwise the operator reads "Read the device first." in
// a box on the window of the first that is none, and false comes back: nothing may be sent.
bool InputsOrRefuse(std::span<QWidget* const> inputs);
bool InputsOrRefuse(std::initializer_list<QWidget*> inputs);
