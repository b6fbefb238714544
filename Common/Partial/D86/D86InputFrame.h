#pragma once
// The "In" view of an IP QAM modulator card: its fourteen IP inputs IN01..IN14, one row
// each: UDP port, IPv4 address, multicast, mode ("pll", "bypass"), and live status (IP and
// TS lock lamps, overflow lamp, buffer gauge, total and effective bit rate).
//
// The card page copies its card link in, calls InitFrame, clicks Get when the tab is shown
// and the device is online, and calls RefreshStatus once a second while the tab is shown.
#include "Partial/D86/D86CardLink.h"
#include "Partial/D86/D86Record.h"

#include <QFrame>

#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TIPEdit;
class TYesNoShape;

class TfmD86Channel_cfg : public QFrame {
    Q_OBJECT

public:
    explicit TfmD86Channel_cfg(QWidget* owner = nullptr);

    D86CardLink Link;
    // How long each exchange waits for its reply.
    int ReplyTimeoutMs = kD86ReplyTimeoutMs;

    // Row captions, and per input row the address edit (first octet 224..239, disabled
    // until the row joins a multicast group), the multicast box, the mode list, the lamps,
    // the gauge and the two rate labels; the port edits' exit check.
    void InitFrame();

    // Reads inputs 1..14 in order and stops at the first that fails: it and the later
    // inputs keep what they show. One failure message then.
    void btnGetClick();
    // Refused, with a message, unless the last Get read every input of this device; then
    // every row is converted before anything is sent (a port or address left empty is
    // refused), and inputs 1..14 go to the device, twice, each send only after every one
    // before it was answered. One failure message
    // for a send the device did not take; a Set given up part-way is written down in the
    // report list instead.
    void btnSetClick();
    // The row of the box enables its address edit exactly while the box is ticked.
    void chk_multicast_enasClick(QObject* sender);
    // 47 86 05 card, read in the background: shows the status entries the reply holds when
    // it comes. Silent on failure; skipped while an exchange of this view is in flight.
    void RefreshStatus();
    void ShowStatus(const D86InputStatus& status);

    // Row r (1..14) as a record: the kept record with the operator's changes. A mode or
    // multicast code the row showed as unknown goes back as it was read unless the
    // operator chose another; the mode the list shows as made is none. False after a
    // conversion error, a port left empty (named by its row), or an address left empty or
    // half typed, was shown.
    bool ControlsToRecord(int row, D86InputParams* params);
    // Row r shows the record (the kept records are the read's, not the row's).
    void RecordToControls(int row, const D86InputParams& params);

    // The form's rows 1..16 at index 0..15; rows 15 and 16 are hidden and never used.
    static constexpr int kFormRows = 16;
    std::array<QLabel*, kFormRows> lblIp {};
    std::array<QFrame*, kFormRows> pnlIp {};
    std::array<QLineEdit*, kFormRows> edtPort {};
    std::array<QCheckBox*, kFormRows> chk_multicast_ena {};   // hidden, unused

    QLabel* lblIp_locked;
    QLabel* lblTs_locked;
    QLabel* lblOverflow;
    QLabel* lblBuffur_status;
    QLabel* lblAll_stream_rate;
    QLabel* lblValid_stream_rate;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* lblMode;
    QLabel* lblMulticast_enas;
    QPushButton* btnGet;
    QPushButton* btnSet;

    // Made by InitFrame, per input 1..14 at index 0..13.
    std::array<TIPEdit*, kD86InputsPerCard> ipEdits {};
    std::array<QCheckBox*, kD86InputsPerCard> chkMulticast {};
    std::array<QComboBox*, kD86InputsPerCard> cbMode {};
    std::array<TYesNoShape*, kD86InputsPerCard> shpIpLocked {};
    std::array<TYesNoShape*, kD86InputsPerCard> shpTsLocked {};
    std::array<TYesNoShape*, kD86InputsPerCard> shpOverflow {};
    std::array<QProgressBar*, kD86InputsPerCard> ggeBuffer {};
    std::array<QLabel*, kD86InputsPerCard> lblTotalRate {};
    std::array<QLabel*, kD86InputsPerCard> lblValidRate {};

private:
    QGridLayout* m_grid = nullptr;
    // The rows' kept records: codes the lists do not know go back as this device gave
    // them, so they go only to the device whose inputs were all read.
    DeviceRecord<std::array<D86InputParams, kD86InputsPerCard>> m_params { this };
};
