#pragma once
// Captions that the single-program encoder pages (IP, SDI, HD, two-output HD) share: the
// same control name carries the same text on every one of them, in the interface
// language. A page sets these first, then its own.
class QLabel;
class QWidget;
class TIPEdit;

// Gives every child of the page named in the shared table its caption (a label's or a
// button's text, a group's title). Children the page does not have are skipped.
void SetEncoderCaptions(QWidget* page);

// The address edit of an IP output, filling its panel, each field 0..255, reached by the
// label's text.
TIPEdit* MakeAddressEdit(QWidget* panel, const char* name, QLabel* label);
