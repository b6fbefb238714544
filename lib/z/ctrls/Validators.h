#pragma once
// Edit validators: what the operator typed into a numeric edit is held to the range the
// device accepts when the operator leaves the edit (decimal with a step, hexadecimal), or
// filtered key by key. A number is corrected afterwards; a text that is no number is
// refused: the edit shows again what it showed before the operator typed, and the
// conversion error is shown, so a typo never turns into a value for the device. A text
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
// Decimal entry: below the minimum shows the minimum, above the maximum the maximum,
// anything else is cut down to a whole multiple of the step. A text that is no number is
// refused (above).
void ClampFloatEdit(QLineEdit* edit, double min, double max, double step);
// The same as an exit check where the write names an empty field itself: an edit left empty
// (or holding only blanks) is left to that write. A conversion box here, as the operator
// clicks the write, would take the click away and only say that '' is no number.
void ClampTypedFloatEdit(QLineEdit* edit, double min, double max, double step);
// Hexadecimal entry: out of range shows the limit as at least four upper-case digits; in
// range the text stays as typed. A text that is no number is refused (above).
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

// --- key sets ------------------------------------------------------------------------
// The keys an edit takes, as flags that combine. Backspace always passes; keys that type
// nothing (arrows, Delete, Tab: KeyCharOf gives -1) never reach a filter.
enum KeySet : unsigned {
    kKeysDigits = 1,     // 0 to 9
    kKeysHex = 2,        // 0 to 9, A to F, a to f
    kKeysDot = 4,        // '.'
    kKeysClipboard = 8,  // Ctrl+C, Ctrl+V
    kKeysAny = 16,       // every key
};
// True when the key (a character as KeyCharOf gives it) belongs to the set.
bool KeyInSet(char key, unsigned keys);
// Makes the set the edit's key filter. With a typing limit the operator types at most
// that many characters (typing over a selection replaces it, so the selected characters
// do not count). Unlike the edit's maximum length, the limit does not cut a longer text
// that the program writes there itself, such as a five-digit value read from a device.
void BindKeySet(QLineEdit* edit, unsigned keys, int typingLimit = 0);
