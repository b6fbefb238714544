#pragma once
// The IP-input tab of the gateway pages (types 0x59, 0x67, 0x69): twelve input rows
// (address, UDP port, unicast or multicast, and for 0x67 the IGMP version) and the
// device's own service address and subnet mask. The tab is the page's "tabIpSetting";
// its controls carry the page's control names.
//
// The rows hold bytes no control owns (byte 7 of an entry on 0x59 and 0x69): they go back
// as this device's last read brought them. So the rows are not written before a read of
// this device succeeded (the page's framework forgets the rows whenever the page shows
// another device); a text that is no port number, or an address edit that holds no whole
// address, sends nothing at all.
#include "DEVFRAME/RecordExchange.h"
#include "Gateway/IpGatewayRecord.h"

#include <QWidget>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TIPEdit;
class TfmDev;

// An address edit filling the panel, without a bevel.
TIPEdit* AddressEditIn(QWidget* panel, const QString& accessibleName);

// The service-address group of a gateway page ("gbUnicastSetting").
struct TServiceAddressBox {
    QGroupBox* Group;
    QLabel* AddressLabel;
    QWidget* AddressPanel;
    QLabel* MaskLabel;
    QWidget* MaskPanel;
};
// Its fixed English captions, and the address and mask edits in their panels, every octet
// 0 to 255.
void InitServiceAddressBox(const TServiceAddressBox& box, TIPEdit** address, TIPEdit** mask);
// The two parts of it, for a box whose edits are made later (named by the captions).
void CaptionServiceAddressBox(const TServiceAddressBox& box);
void MakeServiceAddressEdits(const TServiceAddressBox& box, TIPEdit** address, TIPEdit** mask);

class TGatewayIpTab : public QWidget {
    Q_OBJECT

public:
    // page: the page whose device the tab reads and writes (its address and port), in
    // whose name it talks.
    TGatewayIpTab(const TGatewayKind& kind, TfmDev* page, QWidget* parent = nullptr);

    // Captions and the port edits' exit check (0..65535). The address edits are made in
    // their panels when the tab is first shown, or first shows or sends an address.
    void InitTab();

    // 47 g 01: the rows show the entries, every address whole (0.0.0.0 too: it goes back
    // as read). A failed exchange changes no row; with showFailure the failure message is
    // shown then. Before any read the address edits are empty.
    ExchangeResult btnGetIpsClick(bool showFailure = true);
    // 47 g 02 n for rows 1 to 12 in order, each only after the row before it was
    // answered. Nothing is sent without a read of this device's rows; every port text and
    // address is checked first, and a text that is no number, or an address left empty or
    // half-typed, is shown and nothing is sent.
    void btnSetIpsClick();
    void rbUnicastClick(int row);
    void rbMulticastClick(int row);
    ExchangeResult btnUnicastSettingGetClick(bool showFailure = true);
    // 47 g 0B with the address and mask the edits show: both are the device's own, so an
    // edit left empty or half-typed is refused with its own error and nothing is sent
    // (0.0.0.0 in its place would cut the device off its network).
    void btnUnicastSettingSetClick();

    const IpInputTable& IpInputs() const { return ip_inputs; }

    std::array<QLabel*, kGatewayIpInputs> lblIp {};
    std::array<QWidget*, kGatewayIpInputs> pnlIp {};
    std::array<TIPEdit*, kGatewayIpInputs> IpEdit {};    // made with the address edits
    std::array<QLabel*, kGatewayIpInputs> lblPort {};
    std::array<QLineEdit*, kGatewayIpInputs> edtPort {};
    std::array<QWidget*, kGatewayIpInputs> pnlCast {};
    std::array<QRadioButton*, kGatewayIpInputs> rbUnicast {};
    std::array<QRadioButton*, kGatewayIpInputs> rbMulticast {};
    std::array<QComboBox*, kGatewayIpInputs> cbIgmp {};   // 0x67 only
    QLabel* lblIgmp = nullptr;                             // 0x67 only ("Label1")
    QPushButton* btnGetIps = nullptr;
    QPushButton* btnSetIps = nullptr;
    QGroupBox* gbUnicastSetting = nullptr;
    QLabel* lblUnicastIp = nullptr;
    QWidget* pnlUnicastIp = nullptr;
    TIPEdit* UnicastIpEdit = nullptr;                      // made with the address edits
    QLabel* lblUnicastMask = nullptr;
    QWidget* pnlUnicastMark = nullptr;
    TIPEdit* UnicastMaskEdit = nullptr;                    // made with the address edits
    QPushButton* btnUnicastSettingGet = nullptr;
    QPushButton* btnUnicastSettingSet = nullptr;

    // The tab is brought to the front: its address edits are made first, so they show
    // with it.
    void setVisible(bool visible) override;

private:
    Peer DevicePeer() const;
    TServiceAddressBox ServiceBox() const;
    // Fourteen address edits: the most costly part of the tab, which shows only on demand.
    void MakeAddressEdits();
    void ShowInputs();

    const TGatewayKind& m_kind;
    TfmDev* m_page;
    DeviceRecord<IpInputTable> ip_inputs { this };
};
