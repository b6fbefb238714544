#pragma once
// What the channel edits of the scramblers' pages (the stand-alone scrambler's tab and the
// page of type 0x70) do while the operator types: the key filters, and the checks run
// when an edit loses the focus. The checks warn and put values into a sane form; they
// never keep a Confirm from sending what the edits hold. What a Confirm does check before
// it sends is below (ScramblerEcmgIpOrShow).
#include <cstdint>
#include <functional>

class QLineEdit;
class QWidget;

// The edits of one channel (its page and its row of the program panel).
struct ScramblerChannelEdits {
    QLineEdit* EcmgIp = nullptr;
    QLineEdit* EcmgPort = nullptr;
    QLineEdit* EcmChId = nullptr;
    QLineEdit* EmmgTcpPort = nullptr;
    QLineEdit* EmmgUdpPort = nullptr;
    QLineEdit* EmmPid = nullptr;
    QLineEdit* SuperCasId = nullptr;
    QLineEdit* EcmPid = nullptr;
};

// The ECMG address an edit holds, for a Confirm: a whole dotted address. An empty or
// incomplete one is no address (written, it would be 255.255.255.255 or 0.0.0.0): the
// operator reads the edit's own error, as its exit check says it ("param not allow empty",
// "IP Address Error"), and the result is false: send nothing.
bool ScramblerEcmgIpOrShow(QWidget* page, const QLineEdit* edit);

// Runs a handler; a text that is not a number is shown as the conversion error, and the
// result is false.
bool ScramblerGuarded(QWidget* page, const std::function<void()>& handler);

// Key filters and exit checks of channel 1..4's edits. ecmChIdLimit caps what may be
// typed into the ECM channel ID (0: no cap). An ECM PID in range, left by the operator,
// goes to storeEcmPid.
void BindScramblerChannelEdits(QWidget* page, const ScramblerChannelEdits& edits, int channel, int ecmChIdLimit,
                               std::function<void(uint16_t pid)> storeEcmPid);
