/*
 * Hooks key filters and focus-exit checks to one channel's edits, and offers the address check a
 * Confirm calls itself. BindScramblerChannelEdits wraps each exit rule in ScramblerGuarded, so a
 * failed number conversion ends as a message instead of leaving the event handler. The rules warn
 * or rewrite the text in the edit; which of them run, pad the text or take the focus back depends
 * on the channel number.
 */
#include "Scrambler/ScramblerEditRules.h"

#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/udp.h"
#include "z/uitext.h"

#include <QLineEdit>

#include <stdexcept>

namespace {

constexpr int kMaxPid = 0x1FFF;

void Say(QWidget* page, const QString& text)
{
    ShowMessage(page, text, QString(), MsgIcon::None);
}

void EcmgIpExit(QWidget* page, QLineEdit* e)
{
    if (e->text().isEmpty()) {
        Say(page, UiTextTable[UT_ParamNotAllowEmpty]);
        return;
    }
    in_addr address {};
    if (!ParseIpv4(e->text().toLatin1().constData(), &address)) {
        Say(page, UiTextTable[UT_IpAddressError]);
        e->setFocus();
    }
}

// Brings the port into 1 to 64000 without a message: an empty text or 0 becomes 1, 70000 becomes
// 64000, and 554 stays as typed.
void PortExit(QLineEdit* e)
{
    if (e->text().isEmpty()) {
        e->setText(QStringLiteral("1"));
        return;
    }
    const int64_t v = StrToInt(e->text());
    if (v >= 64001)
        e->setText(QStringLiteral("64000"));
    else if (v <= 0)
        e->setText(QStringLiteral("1"));
}

void EcmChIdExit(QWidget* page, QLineEdit* e)
{
    if (e->text().isEmpty())
        Say(page, UiTextTable[UT_ChannelParamNotAllowEmpty]);
}

void SuperCasIdExit(QWidget* page, QLineEdit* e)
{
    if (e->text().size() >= 8)
        return;
    if (e->text().isEmpty()) {
        Say(page, UiTextTable[UT_ParamNotAllowEmpty]);
        return;
    }
    // Pads on the left, so the value stays the same: 1A2B becomes 00001A2B.
    e->setText(e->text().rightJustified(8, QLatin1Char('0')));
}

// The PID checks of the EMM and ECM PIDs: the value in range, or -1 after the message.
int PidExit(QWidget* page, QLineEdit* e, int channel, bool refocusEmpty, bool refocusRange)
{
    if (e->text().isEmpty()) {
        Say(page, UiTextTable[UT_ParamNotAllowEmpty]);
        if (refocusEmpty)
            e->setFocus();
        return -1;
    }
    // Only the text changes, 64 becoming 0064; channels 3 and 4 keep it as typed.
    if (channel <= 2 && e->text().size() < 4)
        e->setText(e->text().rightJustified(4, QLatin1Char('0')));
    const int v = HexStrToInt(e->text());
    // A PID has 13 bits: 1FFF passes, 2000 is refused.
    if (v < 0 || v > kMaxPid) {
        Say(page, UiTextTable[UT_RangeHex]);
        if (refocusRange)
            e->setFocus();
        return -1;
    }
    return v;
}

} // namespace

bool ScramblerEcmgIpOrShow(QWidget* page, const QLineEdit* edit)
{
    if (edit->text().isEmpty()) {
        Say(page, UiTextTable[UT_ParamNotAllowEmpty]);
        return false;
    }
    in_addr address {};
    if (!ParseIpv4(edit->text().toLatin1().constData(), &address)) {
        Say(page, UiTextTable[UT_IpAddressError]);
        return false;
    }
    return true;
}

bool ScramblerGuarded(QWidget* page, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::invalid_argument& error) {
        ShowConvertError(page, error);
        return false;
    }
}

void BindScramblerChannelEdits(QWidget* page, const ScramblerChannelEdits& e, int channel, int ecmChIdLimit,
                               std::function<void(uint16_t pid)> storeEcmPid)
{
    // The later channels let fewer keys through, as the operators know them.
    const unsigned clip3 = channel <= 3 ? unsigned(kKeysClipboard) : 0u;
    // Channel 3 thus has the clipboard in the edits using clip3 but not in those using clip2, and
    // channel 4 in neither group.
    const unsigned clip2 = channel <= 2 ? unsigned(kKeysClipboard) : 0u;
    BindKeySet(e.EcmgIp, kKeysDigits | kKeysDot | clip2);
    BindKeySet(e.EcmgPort, kKeysDigits | clip3);
    BindKeySet(e.EcmChId, kKeysDigits | clip3, ecmChIdLimit);
    BindKeySet(e.EmmgTcpPort, kKeysDigits | clip2);
    BindKeySet(e.EmmgUdpPort, kKeysDigits | clip2);
    BindKeySet(e.EmmPid, kKeysHex | clip3);
    BindKeySet(e.SuperCasId, kKeysHex | kKeysClipboard);
    BindKeySet(e.EcmPid, kKeysHex | kKeysClipboard);

    // The rules run after this call has returned, so the lambdas below copy the edit pointers out
    // of e instead of holding the reference.
    const auto exit = [page](QLineEdit* edit, std::function<void()> rule) {
        BindExit(edit, [page, rule](QObject*) { ScramblerGuarded(page, rule); });
    };
    // Only the first two channels' connection edits are checked.
    if (channel <= 2) {
        exit(e.EcmgIp, [page, edit = e.EcmgIp] { EcmgIpExit(page, edit); });
        for (QLineEdit* port : { e.EcmgPort, e.EmmgTcpPort, e.EmmgUdpPort })
            exit(port, [port] { PortExit(port); });
        exit(e.EcmChId, [page, edit = e.EcmChId] { EcmChIdExit(page, edit); });
        exit(e.SuperCasId, [page, edit = e.SuperCasId] { SuperCasIdExit(page, edit); });
    }
    // An empty text takes the focus back on channels 1, 3 and 4, an out-of-range one on channels
    // 2, 3 and 4.
    exit(e.EmmPid, [page, edit = e.EmmPid, channel] { PidExit(page, edit, channel, channel != 2, channel != 1); });
    exit(e.EcmPid, [page, edit = e.EcmPid, channel, store = std::move(storeEcmPid)] {
        const int pid = PidExit(page, edit, channel, channel > 2, true);
        // Both refusals return -1, so a refused PID does not reach the store; an empty function is
        // allowed and means nothing is stored.
        if (pid >= 0 && store)
            store(uint16_t(pid));
    });
}
