#pragma once
// The E1 adapter's page: which of the four E1 channels carry the stream in each direction
// (ASI to E1, E1 to ASI), and five lock lamps. The main window holds the page itself under
// tree type 17; it is not registered, so its type code stays 0. Every exchange goes to
// the page's address at the port of the device selected in the tree.
#include "DEVFRAME/DevFrame.h"
#include "Partial/E1Adapter/E1AdapterRecord.h"

#include <array>

class QCheckBox;
struct ShownDevice;
class QGroupBox;
class QPushButton;
class TYesNoShape;

class TfmE1Adapter : public TfmDev {
    Q_OBJECT

public:
    explicit TfmE1Adapter(QWidget* owner = nullptr);

    void InitFrame() override;
    // The lamp update: the lock query; when it answers whole, each lamp is red for a lock
    // byte that is not 0 and black for 0, otherwise the lamps stay as they are. Another
    // adapter shown puts the lamps back red with the page's look (and the boxes back as
    // made): nothing of the adapter shown before stays until this one answers.
    void MonitorTick() override;
    // The adapter is never listed online under its type code (0), so the lamps follow
    // the Online flag the status thread sets for tree type 17 instead.
    void Timer1Timer() override;

    // Get: both directions are read, then shown; when either read fails nothing changes
    // and "Operation failed" is shown once.
    void btnGetClick();
    // Set: ASI -> E1, then E1 -> ASI; a write the device does not echo shows "Operation
    // failed" once and the second direction is not sent.
    void btnSetClick();
    // Channel n of a group on enables channel n + 1; off clears and disables it, and so
    // on down the group.
    void ChannelChanged(const std::array<QCheckBox*, kE1Channels>& group, int index);

    QGroupBox* gbAsiToE1;
    QGroupBox* gbE1ToAsi;
    std::array<QCheckBox*, kE1Channels> cbAsiToE1 {};  // cbAsiToE1Ch1 .. cbAsiToE1Ch4
    std::array<QCheckBox*, kE1Channels> cbE1ToAsi {};  // cbE1ToAsiCh1 .. cbE1ToAsiCh4
    QPushButton* btnGet;
    QPushButton* btnSet;
    TYesNoShape* shpAsiLock;
    std::array<TYesNoShape*, kE1Channels> shpE1Lock {};  // shpE1H1Lock .. shpE1H4Lock

private:
    static E1Switches SwitchesOf(const std::array<QCheckBox*, kE1Channels>& group);
    // What a read of `from` gave the group, in channel order.
    static void ShowSwitches(const std::array<QCheckBox*, kE1Channels>& group, const E1Switches& switches,
                             const ShownDevice& from);
    // True when every box the operator can tick in either group shows a value of the device
    // shown (read, or clicked since); otherwise the operator is told to read it first.
    bool SwitchesOrRefuse() const;
};

// E1AdapterRegister.cpp: the factory the main window builds the page with.
TfmDev* CreateE1AdapterFrame(QWidget* owner);
