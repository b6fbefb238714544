#pragma once
// Edit validators: what the operator typed into a numeric edit is held to the range the
// device accepts when the operator leaves the edit (decimal with a step, hexadecimal), or
// filtered key by key. They never refuse: they correct the text afterwards, and a text
// the program itself writes is not checked.
//
// Installing one on an edit:
//     static TExit_Value10_Limit bitRate(1000, 10000, 1);   // one object per limit set
//     bitRate.Install(edtSystemBitRate);
//     BindExit(edtPort, PortEditExit);
#include <QString>

#include <functional>

class QFocusEvent;
class QKeyEvent;
class QLineEdit;
class QObject;
class QWidget;

// step x ((value + 0.00000001) / step truncated toward zero).
double RoundToStep(double value, double step);
// Decimal entry: a text that is no number becomes the (stepped) minimum; below the
// minimum shows the minimum, above the maximum the maximum, anything else is cut down to
// a whole multiple of the step.
void ClampFloatEdit(QLineEdit* edit, double min, double max, double step);
// Hexadecimal entry: a text that is no number counts as below the minimum; out of range
// shows the limit as at least four upper-case digits; in range the text stays as typed.
void ClampHexEdit(QLineEdit* edit, int min, int max);
// The decimal text of the validators (at most 15 significant digits, no trailing zeros).
QString FloatText(double value);

// The keyboard focus left the edit for another control of the program (not because a
// message box or another window took it).
bool IsControlExit(const QFocusEvent* event);
// Makes `handler` the edit's exit handler, replacing the one it had; the handler gets the
// edit as sender.
void BindExit(QWidget* edit, std::function<void(QObject* sender)> handler);

// The character a key press types, as a single byte the filters understand: printable
// Latin-1 characters, backspace 8, Ctrl+letter 1..26 (Ctrl+C 3, Ctrl+V 22). -1 for keys
// that type nothing (arrows, Delete, Enter, Tab, function keys): those always pass.
int KeyCharOf(const QKeyEvent* event);
// Makes `filter` the key-press filter of the edit: it may change the key (another
// character is typed instead) or set it to 0 (the key is swallowed).
void BindKeyPress(QWidget* edit, std::function<void(QObject* sender, char& key)> filter);

class TExit_Value10_Limit {
public:
    TExit_Value10_Limit(double minimum, double maximum, double step)
        : Minimum(minimum), Maximum(maximum), Step(step) {}
    void OnExit(QObject* sender) const;
    void Install(QWidget* edit) const;

    const double Minimum;
    const double Maximum;
    const double Step;
};

class TExit_Value16_Limit {
public:
    TExit_Value16_Limit(int minimum, int maximum) : Minimum(minimum), Maximum(maximum) {}
    void OnExit(QObject* sender) const;
    void Install(QWidget* edit) const;

    const int Minimum;
    const int Maximum;
};

// Hexadecimal digits (upper-cased) and backspace pass; every other key is swallowed.
class TKeyPress_Value16_Limit {
public:
    void OnKeyPress(QObject* sender, char& key) const;
    void Install(QWidget* edit) const;
};

// Exit handler of the UDP port edits: 0..65535 in steps of 1.
void PortEditExit(QObject* sender);
// The object part of an event bound to a plain function; never read.
void* EventDataStub();
