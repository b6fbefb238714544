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

// Shows the entry in the dialog and the dialog modally. On OK reads it back (input channel
// as a decimal number, kept modulo 256; the output channel from the chosen item, only when
// the entry's was 0 or more; the PIDs as hexadecimal, 16 bits) and returns true. Any other
// result, or a text that is not a number (its conversion error is shown), returns false and
// leaves the entry as it was.
bool EditTransparentTransmitEntry(TfrmTransparentTransmitTpl* dialog, TransparentTransmitEntry& entry);
void LocaliseTransparentTransmitTpl(TfrmTransparentTransmitTpl* dialog);
void LocaliseTransparentTransmit(TfrmTransparentTransmit* dialog);
