#pragma once
// What the single-channel and the 4-in-1 encoder tabs share: every control writes its own
// field of the record the moment its value changes, whether the operator or the program
// changed it (showing a record, loading the defaults), so the record always holds what the
// tab shows. The rules of the picture rows, the bit-rate edits, the PID edits and the name
// edits differ between the two encoders only in their limits and texts.
#include "Encoder/EncoderConfigFile.h"
#include "DEVFRAME/RecordExchange.h"
#include "Encoder/EncoderWire.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QObject;
class QRadioButton;
class QScrollBar;
class QSlider;
class QWidget;
class TRadioGroup;

// The codes of the resolution track bar's stops (D1, HD1, SIF, 2/3D1, 3/4D1), the picture
// row of the hue, and the audio mode track bar's mono stop.
inline constexpr uint32_t kResolutionCodes[5] = { 0, 1, 2, 5, 6 };
inline constexpr int kHueRow = 3;
inline constexpr int kMonoStop = 3;

// A titled box around a layout, and a named horizontal scroll bar with its range.
QGroupBox* Group(QWidget* parent, const QString& title, QLayout* layout);
QScrollBar* MakeBar(QWidget* parent, const QString& name, int min, int max);

// A radio button named and captioned; `selected` runs whenever it becomes the chosen one
// of its group (an operator's click or the program's choice), never when it is chosen
// already.
QRadioButton* MakeRadio(QWidget* parent, const QString& name, const QString& caption,
                        std::function<void()> selected);
// Chooses the entry and, when the choice changed, runs the group's click handler as an
// operator's click would.
void ChooseItem(TRadioGroup* group, int index);
// Moves a track bar to `position` when `position` is one of its stops.
void MoveToStop(QSlider* bar, int position);

// A code shown by choosing the button that carries it; a code no button carries ticks none
// of them.
struct TCodeButton {
    QRadioButton* Button;
    uint32_t Code;
};
void ChooseCode(std::initializer_list<TCodeButton> buttons, uint32_t code);

// One picture row: a scroll bar and the edit beside it that shows its position.
struct TPictureRow {
    QScrollBar* Bar = nullptr;
    QLineEdit* Edit = nullptr;
};
// The texts and limits a page gives its rows' rules.
struct TPictureRules {
    QString IllegalHueText;  // the message of a hue text with a misplaced minus
};
// Wires a row: the bar's change shows its position and stores it, the edit's change takes
// the typed value through the bar (which holds it to its range) and stores the bar's
// position. `store` gets the position (a hue position for the hue row).
void BindPictureRow(QWidget* page, const TPictureRow& row, bool hue, const TPictureRules& rules,
                    std::function<void(int position)> store);
// Moves the bar and shows it in its edit; the handlers then store it.
void ShowPictureRow(const TPictureRow& row, int position);

// The output bit-rate row: an empty text moves the bar to 1000 and shows "1000"; a value
// below `Floor` stores `FloorStored` and leaves the bar and text; any other value goes
// through the bar and the bar's position is stored.
struct TBitRateRules {
    int Floor = 1000;
    uint32_t FloorStored = 1000;
};
void BindBitRateRow(QWidget* page, const TPictureRow& row, const TBitRateRules& rules,
                    std::function<void(uint32_t kbps)> store);

// The PID edits of one channel, in the order PMT, video, audio, PCR.
enum EncoderPidKind { kPidPmt, kPidVideo, kPidAudio, kPidPcr, kPidKinds };
// The texts an empty or "0" PID edit gets when another PID edit of its channel changed,
// and the values the fields fall back to.
inline constexpr const char* kEncoderPidDefaultTexts[kPidKinds] = { "20", "21", "22", "23" };
inline constexpr uint32_t kEncoderPidFallbacks[kPidKinds] = { 0x20, 0x21, 0x22, 0x23 };
// The edit's text read as hexadecimal ("0x" in front), as the PID and identifier edits are
// read. A text that is no number (an empty one included) shows the conversion error and
// gives false.
bool ReadHexText(QWidget* page, const QLineEdit* edit, uint32_t* value);
// Applies a checked value: the field and the decimal label.
void ApplyPid(const EncoderPidOutcome& outcome, uint32_t typed, uint32_t* field, QLabel* label);
// After a PID edit changed: every other edit of the channel that is empty or "0" gets its
// default text (which runs its own handler).
void RefillEmptyPids(QLineEdit* const (&edits)[kPidKinds], int changed);
// The key filters and typing limit of the PID edits.
void BindPidKeys(QLineEdit* edit);
// A PID field as its edit shows it: upper-case hexadecimal without prefix or leading zeros.
QString PidText(uint32_t pid);

// A name edit's text into its block; a text the block cannot hold is refused with a
// message naming the edit and leaves the block.
void StoreNameText(QWidget* page, const QLabel* label, const QLineEdit* edit, EncoderTextBlock& block);
// "Enable SDT" / "Disable SDT": the name edits enabled in the window colour, or emptied,
// disabled and grey.
void EnableNameEdits(QLineEdit* provider, QLineEdit* program, bool enabled);

// The key filters of the decimal edits: digits (and, for the hue, the minus sign),
// backspace and the clipboard keys.
void BindDigitKeys(QLineEdit* edit, bool minus = false);

// The encoders' own file dialogs, opened in the current folder ("" when cancelled), and
// the two file messages, the same in every interface language.
QString AskEncoderSaveFile(QWidget* page);
QString AskEncoderOpenFile(QWidget* page);
// Local Save and Local Load through those dialogs: `save` or `load` works on the chosen
// file, and a file that cannot be written or opened shows its message. True when a load
// took a file; a file of another kind is ignored without a word.
using TEncoderFileWork = std::function<EncoderFileStatus(const QString& path)>;
void SaveAskedFile(QWidget* page, const TEncoderFileWork& save);
bool LoadAskedFile(QWidget* page, const TEncoderFileWork& load);

// A 32-bit field on a bar: held to the bar's range before it becomes an int.
int BarPosition(const QScrollBar* bar, uint32_t field);
