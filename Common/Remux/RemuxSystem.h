#pragma once
// What the QAM remultiplexer pages insert into their output besides the programs: the NIT
// (the editor's own section, or the page's variant with the network name in every cable
// entry) and the system values (TS id, PID re-mapping, original network id, SDT). A page
// hands over its controls (a page without SDT leaves those null) and forwards its
// handlers here. The values go to the page's own address and port, 200 ms each; the NIT
// goes to the selected device's port. A read that gets nothing, and a write the device
// does not answer, show the failure message once; a read leaves its control as it was.
// A value not read is an empty entry or a pair of radio buttons with neither checked; its
// Set sends nothing until a read of the device shown or the operator gave it one.
#include "Remux/RemuxRecord.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TfmDev;
class TfmRemuxNit;

struct RemuxSystemControls {
    QLineEdit* StreamId = nullptr;
    QRadioButton* PidMap = nullptr;
    QRadioButton* PidNotMap = nullptr;
    QLineEdit* OrgNetworkId = nullptr;
    QRadioButton* SdtSend = nullptr;
    QRadioButton* SdtNotSend = nullptr;
    TfmRemuxNit* Nit = nullptr;
    // Ticked: the page's own NIT variant.
    QCheckBox* OwnNit = nullptr;
};

class TRemuxSystem {
public:
    // nitVersion: the counter of the page's own NIT variant (lives as long as the program).
    TRemuxSystem(TfmDev* page, const RemuxKind& kind, RemuxSystemControls controls, int& nitVersion);

    // The three values the system tab shows (not the SDT switch), in turn until one gets no
    // reply at all; one message when any read failed, when asked. The first failure, or Sent.
    ExchangeResult ReadShown(bool reportFailure = true);
    // Every value shown as not read (another device, or the page shown again).
    void ShowNotRead();
    void GetStreamId();
    void SetStreamId();
    void GetPidMapping();
    void SetPidMapping();
    void GetOrgNetworkId();
    void SetOrgNetworkId();
    void GetSdt();
    void SetSdt();
    // The NIT as packets in the segmented request 47 t 0C; nothing after a text the
    // operator was told about.
    void SendNit();

private:
    Peer Device() const;
    ExchangeResult ReadStreamId();
    ExchangeResult ReadPidMapping();
    ExchangeResult ReadOrgNetworkId();
    void Report(const ExchangeResult& result);
    void WriteU32(QLineEdit* edit, uint16_t id);

    TfmDev* m_page;
    const RemuxKind& m_kind;
    RemuxSystemControls m_controls;
    int& m_nitVersion;
};
