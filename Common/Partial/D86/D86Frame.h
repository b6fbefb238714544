#pragma once
// The device page of the IP QAM modulator (type 0x86): one tab per card ("Card1".."Card3",
// each a card page) and "Parameters" with the device's own address and mask and the PSI/SI
// editor. At activation, with the device online, it asks for the hardware layout and shapes
// the cards: three cards of eight outputs, one card of eight outputs, or (also when the
// device does not answer) three cards of twelve outputs. Then the multiplexer of each card
// the layout shows is read silently, unless the device left a request without any reply.
// Every card and view addresses the device through this page's address, asked at each
// request.
#include "Partial/D86/D86MulRecord.h"
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"

#include <array>

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TIPEdit;
class TfmD86Param;

class TfmD86 : public TfmDev {
    Q_OBJECT

public:
    explicit TfmD86(QWidget* owner = nullptr);

    // How long the layout and address exchanges wait (the commands' own by default).
    int LayoutTimeoutMs = kD86LayoutTimeoutMs;
    int DeviceIpTimeoutMs = kD86DeviceIpTimeoutMs;

    void InitFrame() override;
    void SetActive(bool active) override;
    void MonitorTick() override;
    void SetImages(const TImageList* images) override;
    // The device keeps its settings through the toolbar's factory reset alone.
    void FactorySetting() override {}

    // Captions, group boxes and output tabs of every card for the layout.
    void ApplyLayout(D86Layout layout);

    void tabParamsShow();
    void btnGetClick();
    // Nothing is sent unless the address was read from this device.
    void btnSetClick();
    void btnPsiEditClick();

    QTabWidget* PageControl1;
    QWidget* tabCard1;
    QWidget* tabCard2;
    QWidget* tabCard3;
    QWidget* tabParams;
    TfmD86Param* fmD86Param1;
    TfmD86Param* fmD86Param2;
    TfmD86Param* fmD86Param3;
    // Card k at index k - 1.
    std::array<TfmD86Param*, kD86Cards> Cards {};
    QLabel* lblIp;
    QLabel* lblMask;
    QWidget* pnlIp;
    QWidget* pnlMask;
    QPushButton* btnGet;
    QPushButton* btnSet;
    QPushButton* btnPsiEdit;
    // Made by InitFrame.
    TIPEdit* edtIp = nullptr;
    TIPEdit* edtMask = nullptr;

private:
    // The device's own address as last read: Set writes the edits only to the device it
    // was read from, never another device's address (or none read) to this one.
    DeviceRecord<D86DeviceIp> m_deviceIp {};
};

TfmDev* CreateD86Frame(QWidget* owner);
void RegisterD86Frame();
