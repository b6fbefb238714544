/*
 * Connects the controls for a remultiplexer's system values to the device exchanges. A read runs
 * its exchange through DeviceCall and changes the controls only on success; a write first takes
 * its value from the controls and sends nothing when none is given. The single gets and ReadShown
 * share the same three read methods, which return their result and leave the message to the
 * caller. Sending the NIT builds packets from one of two sources, then passes them on without
 * awaiting a reply.
 */
#include "Remux/RemuxSystem.h"

#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Remux/RemuxNit.h"
#include "platform/gui/DeviceCall.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/OperationFailed.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <initializer_list>
#include <vector>

namespace {

constexpr uint8_t kCmdPidMapping = 0x0A;

// Neither button checked: the value is not read.
void ShowNoChoice(QRadioButton* one, QRadioButton* other)
{
    for (QRadioButton* button : { one, other }) {
        if (!button)
            continue;
        // Qt does not let the checked button of an auto-exclusive group be unchecked, so
        // exclusivity is lifted for the change and restored afterwards.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

} // namespace

TRemuxSystem::TRemuxSystem(TfmDev* page, const RemuxKind& kind, RemuxSystemControls controls, int& nitVersion)
    : m_page(page), m_kind(kind), m_controls(controls), m_nitVersion(nitVersion)
{
}

Peer TRemuxSystem::Device() const
{
    return Peer { m_page->GetIp(), m_page->GetPort() };
}

void TRemuxSystem::Report(const ExchangeResult& result)
{
    if (!result)
        ShowOperationFailed(m_page);
}

ExchangeResult TRemuxSystem::ReadStreamId()
{
    uint32_t value = 0;
    // The capture asks the page for its address before DeviceCall starts, so the exchange itself
    // touches no widget. value is captured by reference and read only after the call has returned.
    const ExchangeResult r = DeviceCall(m_page, [peer = Device(), &kind = m_kind, &value] {
        return GetParamU32(peer, RemuxParamGetRequest(kind, kRemuxParamTsId), &value);
    });
    if (r)
        m_controls.StreamId->setText(QString::number(value));
    return r;
}

ExchangeResult TRemuxSystem::ReadPidMapping()
{
    bool remap = false;
    const ExchangeResult r = DeviceCall(m_page, [peer = Device(), &kind = m_kind, &remap] {
        const uint8_t request[] = { 0x47, kind.Type, kCmdPidMapping, 0x00 };
        // The :: is needed: inside the class the plain name finds the member GetPidMapping, not
        // the exchange routine.
        return ::GetPidMapping(peer, request, &remap);
    });
    if (r)
        (remap ? m_controls.PidMap : m_controls.PidNotMap)->setChecked(true);
    return r;
}

ExchangeResult TRemuxSystem::ReadOrgNetworkId()
{
    uint32_t value = 0;
    const ExchangeResult r = DeviceCall(m_page, [peer = Device(), &kind = m_kind, &value] {
        return GetParamU32(peer, RemuxParamGetRequest(kind, kRemuxParamOrgNetworkId), &value);
    });
    if (r)
        m_controls.OrgNetworkId->setText(QString::number(value));
    return r;
}

ExchangeResult TRemuxSystem::ReadShown(bool reportFailure)
{
    // A device that did not answer one value would not answer the next: the values not
    // asked keep what the tab showed.
    ExchangeResult first { ExchangeStatus::Sent, 0 };
    // The SDT switch is not among these reads; GetSdt alone fetches it.
    for (ExchangeResult (TRemuxSystem::*read)() :
         { &TRemuxSystem::ReadStreamId, &TRemuxSystem::ReadPidMapping, &TRemuxSystem::ReadOrgNetworkId }) {
        const ExchangeResult r = (this->*read)();
        // first starts as a success and takes the earliest failure only, so a later one cannot
        // replace it.
        if (!r && first)
            first = r;
        if (Unanswered(r.status))
            break;
    }
    // One message at most, however many of the reads failed.
    if (reportFailure && !first)
        ShowOperationFailed(m_page);
    return first;
}

// Clearing also guards writing: WriteU32 refuses an empty edit, so a value left from before cannot
// be sent by mistake.
void TRemuxSystem::ShowNotRead()
{
    m_controls.StreamId->clear();
    m_controls.OrgNetworkId->clear();
    ShowNoChoice(m_controls.PidMap, m_controls.PidNotMap);
    ShowNoChoice(m_controls.SdtSend, m_controls.SdtNotSend);
}

void TRemuxSystem::GetStreamId()
{
    if (!ReadStreamId())
        ShowOperationFailed(m_page);
}

void TRemuxSystem::GetPidMapping()
{
    if (!ReadPidMapping())
        ShowOperationFailed(m_page);
}

void TRemuxSystem::GetOrgNetworkId()
{
    if (!ReadOrgNetworkId())
        ShowOperationFailed(m_page);
}

void TRemuxSystem::WriteU32(QLineEdit* edit, uint16_t id)
{
    // An empty entry holds no value of this device: neither a read nor the operator gave one.
    if (edit->text().trimmed().isEmpty()) {
        SayReadTheDeviceFirst(m_page);
        return;
    }
    int value = 0;
    if (!StrToIntOrShow(m_page, edit->text(), &value))
        return;
    // The length 4 in the header must match the 4 bytes SetParamU32 appends. A negative entry goes
    // out as its 32-bit pattern, -1 as 4294967295.
    Report(DeviceCall(m_page, [peer = Device(), &kind = m_kind, id, value] {
        return SetParamU32(peer, RemuxParamSetHeader(kind, id, 4), uint32_t(value));
    }));
}

void TRemuxSystem::SetStreamId() { WriteU32(m_controls.StreamId, kRemuxParamTsId); }

void TRemuxSystem::SetOrgNetworkId() { WriteU32(m_controls.OrgNetworkId, kRemuxParamOrgNetworkId); }

void TRemuxSystem::SetPidMapping()
{
    bool on = false;
    // With no usable choice, as after ShowNotRead, nothing is sent.
    if (!TickedFlagOrShow(m_controls.PidMap, m_controls.PidNotMap, &on))
        return;
    Report(DeviceCall(m_page, [peer = Device(), &kind = m_kind, on] {
        const uint8_t header[] = { 0x47, kind.Type, kCmdPidMapping, 0x01 };
        return ::SetPidMapping(peer, header, on);
    }));
}

void TRemuxSystem::GetSdt()
{
    // Pages without an SDT switch leave these buttons null; SdtSend is tested on behalf of both.
    if (!m_controls.SdtSend)
        return;
    uint8_t value = 0;
    const ExchangeResult r = DeviceCall(m_page, [peer = Device(), &kind = m_kind, &value] {
        return GetParamU8(peer, RemuxParamGetRequest(kind, kRemuxParamSdt), &value);
    });
    Report(r);
    // Only 1 shows as sending; any other value selects SdtNotSend.
    if (r)
        (value == 1 ? m_controls.SdtSend : m_controls.SdtNotSend)->setChecked(true);
}

void TRemuxSystem::SetSdt()
{
    if (!m_controls.SdtSend)
        return;
    bool send = false;
    if (!TickedFlagOrShow(m_controls.SdtSend, m_controls.SdtNotSend, &send))
        return;
    // Here 1 means on, the opposite of the PID re-mapping byte.
    const uint8_t value = send ? 1 : 0;
    Report(DeviceCall(m_page, [peer = Device(), &kind = m_kind, value] {
        return SetParamU8(peer, RemuxParamSetHeader(kind, kRemuxParamSdt, 1), value);
    }));
}

void TRemuxSystem::SendNit()
{
    TfmRemuxNit* nit = m_controls.Nit;
    uint8_t packets[kNitMaxPacketBytes];
    int n = -1;
    if (m_controls.OwnNit && m_controls.OwnNit->isChecked()) {
        uint8_t section[kMaxSectionBytes];
        const int length = BuildRemuxNit(nit, m_nitVersion, section);
        // A failed build leaves n at -1, which ends the method below before anything is sent.
        if (length >= 0)
            n = NitSectionToPackets(section, length, packets, int(sizeof packets));
    } else {
        n = nit->BuildNitPackets(packets);
    }
    if (n < 0)
        return;
    // Copied out of the stack array so that the call owns its bytes and carries only the n that
    // were built.
    const std::vector<uint8_t> bytes(packets, packets + n);
    Report(DeviceCall(m_page, [peer = SelectedPeer(m_page->GetIp()), &kind = m_kind, bytes] {
        return RemuxSendNitPackets(peer, kind, bytes);
    }));
}
