#pragma once
// Entry dialogs of the transparent-transmission lists: input channel, output channel, old
// PID, new PID. One dialog serves every host; a host sets the range label, the output
// channel's items and which controls are enabled before it calls
// EditTransparentTransmitEntry. The range labels only inform: nothing is range-checked.
#include "z/transparent.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmTransparentTransmitTpl : public QDialog {
    Q_OBJECT

public:
    explicit TfrmTransparentTransmitTpl(QWidget* parent = nullptr);

    QLabel* lblInput_chunnel = nullptr;
    QLineEdit* edtInChId = nullptr;       // decimal
    QLabel* lblInChIdRange = nullptr;
    QLabel* lblOutput_chunnel = nullptr;
    QComboBox* edtOutChId = nullptr;      // item data: the output channel's value
    QLabel* lblOld_pid = nullptr;
    QLineEdit* edtOldPid = nullptr;       // hexadecimal
    QLabel* lblOldPidRange = nullptr;
    QLabel* lblNew_pid = nullptr;
    QLineEdit* edtNewPid = nullptr;
    QLabel* lblNewPidRange = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    TfrmTransparentTransmitTpl(QWidget* parent, const QString& channelRange, const QString& pidRange);
};

// The variant without an output channel; its input channel is shown, not edited.
class TfrmTransparentTransmit2 : public TfrmTransparentTransmitTpl {
    Q_OBJECT

public:
    explicit TfrmTransparentTransmit2(QWidget* parent = nullptr);
};

// The older entry dialog whose output channel is "A", "B" or "A,B" (1, 2, 3). The pages
// that use it fill and read its controls themselves.
class TfrmTransparentTransmit : public TfrmTransparentTransmitTpl {
    Q_OBJECT

public:
    explicit TfrmTransparentTransmit(QWidget* parent = nullptr);

    // This dialog's name for the input channel's range label.
    QLabel* lblInputChRange = nullptr;
};

// Whose entry the dialog shows: a row of the list (read from the device or entered before),
// or a new one the operator adds now.
enum class TransparentRow { Listed, New };

// While one lives, the entry dialog edits a row the operator is adding: the list's Add holds
// one around its entry editor, and so does a host that adds rows with an Add of its own. The
// host's editor need not know: whatever it prepares, a new row opens with nothing in it.
class TAddingTransparentRow {
public:
    TAddingTransparentRow();
    ~TAddingTransparentRow();
    TAddingTransparentRow(const TAddingTransparentRow&) = delete;
    TAddingTransparentRow& operator=(const TAddingTransparentRow&) = delete;
};
// New while an Add holds a TAddingTransparentRow, else Listed.
TransparentRow TransparentRowEdited();

// A field of an entry dialog: no read of the device fills it, only the operator (or the row
// it shows). False, after the operator was asked to enter it by the field's name, when it is
// left empty (or holds only blanks).
bool EntryFieldGivenOrAsk(const QLineEdit* edit);

// Shows the entry in the dialog and the dialog modally. A row of the list shows its own
// values. A new row (TransparentRowEdited) shows nothing the operator gives: the input channel
// and both PIDs empty and no output channel chosen; only what the host shows and does not let
// the operator edit (a disabled field) stays as the host prepared it. The entry's first values
// are no choice of the operator's and never go to a device.
// On OK reads it back (input channel as a decimal number, kept modulo 256; the output channel
// from the chosen item, only when the entry's was 0 or more, kept as it was when the list
// shows none; the PIDs as hexadecimal, 16 bits) and returns true. A field left empty, or an
// output channel not chosen, is refused by the field's name (the operator is asked to enter
// or choose it: no read of the device fills the dialog); a text that is not a number shows
// its conversion error. Any of these, or any result but OK, returns false and leaves the
// entry as it was.
bool EditTransparentTransmitEntry(TfrmTransparentTransmitTpl* dialog, TransparentTransmitEntry& entry);
void LocaliseTransparentTransmitTpl(TfrmTransparentTransmitTpl* dialog);
void LocaliseTransparentTransmit(TfrmTransparentTransmit* dialog);
