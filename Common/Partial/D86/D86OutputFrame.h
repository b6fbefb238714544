#pragma once
// The "Out" view of an IP QAM modulator card: its twelve QAM outputs in three groups of
// four. Each group has one set of QAM parameters (constellation, symbol rate, start
// frequency, bandwidth, roll-off) and, per output, a switch, a gain and a live status row
// (frequency, overflow lamp, effective bit rate).
//
// The card page creates the view, copies its card link in, calls InitFrame, clicks Get
// when the tab is shown and the device is online, and calls RefreshStatus once a second
// while the tab is shown. The device page captions and hides the group boxes when it
// learns the hardware layout (GroupBox1..3 are public for that).
#include "Partial/D86/D86CardLink.h"
#include "Partial/D86/D86Record.h"

#include <QFrame>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TYesNoShape;

// One group of four outputs. It has no buttons of its own: the output page reads and
// writes the groups.
class TfmChannel_cfg_frame_InOne_Part : public QFrame {
    Q_OBJECT

public:
    explicit TfmChannel_cfg_frame_InOne_Part(QWidget* owner = nullptr);

    D86CardLink Link;
    int GroupNo = 1;   // 1..3 within the card

    // Captions, the lists without a choice (until a read shows the device's codes), the
    // status row of each output.
    void InitFrame();

    // Reads this group from the device (47 86 01 card group); on success the group shows
    // the record and keeps it as that device's. A failed exchange leaves the controls and
    // the kept record's bytes unchanged, but they are no longer taken for the device's.
    // Shows nothing: the output page reports once for all groups.
    ExchangeResult GetGroup(int timeoutMs = kD86ReplyTimeoutMs);
    // True when the kept record is the last whole read of that device's group.
    bool HasRecordOf(const ShownDevice& device) const { return m_params.ReadFrom(device); }

    // The kept record with the operator's changes. Codes a list or switch showed as
    // unknown go back as they were read unless the operator chose another. False after
    // a conversion error was shown; *params is then unchanged.
    bool ControlsToRecord(D86QamOutParams* params);
    // The group shows the record (the kept record is the read's, not the controls').
    void RecordToControls(const D86QamOutParams& params);
    // The entries of this group's outputs that the status table holds.
    void ShowStatus(const D86OutputStatus& status);

    QFrame* Panel2;
    QLabel* lblCons;
    QComboBox* cbCons;
    QLabel* lblsymbol_rate;
    QLineEdit* edtsymbol_rate;
    QLabel* lblMbps;
    QLabel* lblfrequency;
    QLineEdit* edtfrequency;
    QLabel* lblMHz;
    QLabel* lblbandwith;
    QComboBox* cbbandwith;
    QLabel* lblsrrc;
    QComboBox* cbsrrc;

    QFrame* PnlInStatus;
    std::array<QLabel*, kD86OutputsPerGroup> lblChTitle {};   // lblCh1Title..lblCh4Title
    QLabel* lblFrequencyTitle;
    QLabel* lblOverflow;
    QLabel* lblValid_stream_rate;
    QLabel* Label3;
    QLabel* lblAll_stream_rate;                               // hidden
    std::array<QLabel*, kD86OutputsPerGroup> lblout_gain {};  // hidden
    std::array<QComboBox*, kD86OutputsPerGroup> cbout_gain {};
    std::array<QCheckBox*, kD86OutputsPerGroup> chk_output_switch {};

    // Made by InitFrame, per output 1..4 (index 0..3).
    std::array<QLabel*, kD86OutputsPerGroup> lblFrequency {};
    std::array<TYesNoShape*, kD86OutputsPerGroup> shpOverflow {};
    std::array<QLabel*, kD86OutputsPerGroup> lblValidRate {};

private:
    DeviceRecord<D86QamOutParams> m_params { this };
};

// Made when "Out" is first shown, its look as made is taken into the page's.
class TfmD86channel_cfg_frame_InOne : public QFrame {
    Q_OBJECT

public:
    explicit TfmD86channel_cfg_frame_InOne(QWidget* owner = nullptr);

    D86CardLink Link;
    // How long each exchange waits for its reply.
    int ReplyTimeoutMs = kD86ReplyTimeoutMs;

    // Copies the link into the three groups, initialises them and captions the group
    // boxes for a device of three twelve-output cards.
    void InitFrame();

    // Reads the groups the layout shows, 1, 2, 3; a group that fails keeps what it shows
    // and the others are read all the same, unless the device gave no reply at all: then
    // the groups after it are not asked. One failure message when any group failed.
    void btnGetClick();
    // Every shown group's controls are converted before anything is sent; then the shown
    // groups in the order 1, 2, 3, 1, 2, 3 (the device takes each record twice), each send
    // only after every one before it was answered. Refused, with a message, unless the
    // last Get read every shown group of this device: a group that was not read would
    // write what the device never had. A group the layout hides is neither read nor
    // written. One failure message for a send the device did not take; a Set given up
    // part-way is written down in the report list instead.
    void btnSetClick();
    // False for a group box the device page hid for its layout.
    bool GroupShown(int group) const;
    // 47 86 06 card, read in the background: shows the status entries the reply holds
    // when it comes. Silent on failure; skipped while an exchange of this view is in flight.
    void RefreshStatus();

    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    TfmChannel_cfg_frame_InOne_Part* fmChannel_cfg_frame_InOne_Part1;
    TfmChannel_cfg_frame_InOne_Part* fmChannel_cfg_frame_InOne_Part2;
    TfmChannel_cfg_frame_InOne_Part* fmChannel_cfg_frame_InOne_Part3;
    QPushButton* btnGet;
    QPushButton* btnSet;

    // Group g (1..3) at index g - 1, the same frames as the members above.
    std::array<TfmChannel_cfg_frame_InOne_Part*, kD86GroupsPerCard> Groups {};
    std::array<QGroupBox*, kD86GroupsPerCard> GroupBoxes {};
};
