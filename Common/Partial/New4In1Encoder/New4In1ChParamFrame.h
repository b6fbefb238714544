#pragma once
// One encoding channel of the 4-in-1 encoder: a plain frame over one New4In1ChRecord.
// It never talks to the device and keeps no record: the encoder page hands it its slice
// of the block to show, and a copy of that slice to fill at Set.
#include "EncoderParts/EncoderPanels.h"
#include "Partial/New4In1Encoder/New4In1Record.h"

#include <QFrame>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class TExit_Value10_Limit;
class TExtrScrollBar;
struct ShownDevice;

// The limit as the exit check of a decimal edit that holds text. An edit left empty is left
// to Set, which names it: a conversion box as the operator clicks Set would take the click
// away and only say that '' is no number. The limit lives as long as the edit.
void InstallTypedExit(QLineEdit* edit, const TExit_Value10_Limit& limit);

class TfmNew4In1ChParam : public QFrame,
                          public TEncoderTabs,
                          public TPictureSliders,
                          public TAudioLists,
                          public TStreamEdits,
                          public TRateModeButtons {
    Q_OBJECT

public:
    explicit TfmNew4In1ChParam(QWidget* owner = nullptr);

    // Once: captions, the lists filled with their first item chosen, the five sliders,
    // the exit checks (one bit-rate and one PID check shared by every channel frame). What
    // the sheet shows as made (the lists' first items, CBR, the boxes, the sliders'
    // positions) is no value of a device until a read of it or the operator gives it
    // (z/ctrls/InputValue.h).
    void InitPage();
    // Lists show the record's codes, no item for a code they do not hold. The sheet's
    // inputs are values of `from`, the device the read was made of.
    void RecordToControls(const New4In1ChRecord& record, const ShownDevice& from);
    // The inputs the sheet shows as made: the lists, the rate mode's pair, the boxes, the
    // sliders' bars and edits.
    std::vector<QWidget*> MadeInputs() const;
    // True when every input the sheet shows as made is a value of the device shown (a
    // slider is one once its bar or its edit is); otherwise "Read the device first." is
    // said and false comes back.
    bool MadeInputsOrRefuse() const;
    // The controls into record, which holds what the device last sent (codes no list
    // holds, kept bytes of an unchanged name). False after a field left empty (named with
    // its channel), a text that is no number or a name the field cannot hold was shown to
    // the operator; record may then be partly written, so the caller passes a copy.
    bool ControlsToRecord(New4In1ChRecord& record);

    QLabel* lblVideoFieldMode;
    QComboBox* cbVideoFieldMode;
    QCheckBox* chkBroadcast;
    QLabel* lblResolution;
    QComboBox* cbResolution;

    QLabel* lblAudio_gain;
    QWidget* pnlAudio_gain;

    QLabel* lblSystemBitRate;
    QLineEdit* edtSystemBitRate;
    QCheckBox* chkMuxer;

    // Made by InitPage in pnlAudio_gain (the picture sliders too).
    TExtrScrollBar* scbAudio_gain = nullptr;

private:
    // The picture sliders, then the audio gain's.
    std::array<TExtrScrollBar*, 5> Sliders() const;
    // An edit's name as the operator reads it: the channel's tab, then its label
    // ("Channel 3 Video PID(0x)").
    QString FieldName(const QLineEdit* edit) const;
    // A PID edit's hexadecimal text into field; false after the error was shown.
    bool ReadPid(QLineEdit* edit, uint32_t* field);
    // A name edit into its 21-byte field; false after the refusal was shown.
    bool ReadName(QLabel* label, QLineEdit* edit, uint8_t (&field)[kNew4In1NameSize]);
};
