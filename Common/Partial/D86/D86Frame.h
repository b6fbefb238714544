#pragma once
// The device page of the IP QAM modulator (type 0x86): one tab per card ("Card1".."Card3",
// each a card page) and "Parameters" with the device's own address and mask and the PSI/SI
// editor. At activation, with the device online, it asks for the hardware layout and shapes
// the cards: three cards of eight outputs, one card of eight outputs, or (also when the
// device does not answer) three cards of twelve outputs. Then the multiplexer of each card
// the layout shows is read silently, unless the device left a request without any reply.
// Every card and view addresses the device through this page's address, asked at each
// request.
//
// Card 1, the one shown first, is made with the page; cards 2 and 3 are made the first
// time their tab is chosen. Until then the page keeps what it learns for them (the layout,
// the silent reads of their multiplexers, the image list) and hands it to each card as it
// is made, so a card shows the same whenever it is made.
#include "Partial/D86/D86MulFrame.h"
#include "Partial/D86/D86MulRecord.h"
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"

#include <array>
#include <optional>
#include <vector>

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
    // How long a silent read of the multiplexer of a card not made yet waits; a card made
    // from now on has its multiplexer wait as long.
    int MuxTimeoutMs = kD86MulTimeoutMs;

    void InitFrame() override;
    void SetActive(bool active) override;
    void MonitorTick() override;
    void SetImages(const TImageList* images) override;
    // The device keeps its settings through the toolbar's factory reset alone.
    void FactorySetting() override {}

    // Captions, group boxes and output tabs of every card for the layout.
    void ApplyLayout(D86Layout layout);

    // Reads the device's address and mask (ReadDeviceIp) when the device is online; says
    // nothing of a device that does not answer.
    void tabParamsShow();
    // The same, and a device that does not answer says so once.
    void btnGetClick();
    // Nothing is sent unless the address was read from this device.
    void btnSetClick();
    void btnPsiEditClick();

    QTabWidget* PageControl1;
    QWidget* tabCard1;
    QWidget* tabCard2;
    QWidget* tabCard3;
    QWidget* tabParams;
    // tabCard1..tabCard3 at index 0..2.
    std::array<QWidget*, kD86Cards> CardTabs {};
    // The cards on them; nullptr for card 2 or 3 until its tab is first chosen.
    TfmD86Param* fmD86Param1 = nullptr;
    TfmD86Param* fmD86Param2 = nullptr;
    TfmD86Param* fmD86Param3 = nullptr;
    // Card k at index k - 1 (the same, nullptr while not made).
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
    // What the page learnt for a card it has not made yet, in the card's stead.
    struct CardLater {
        std::optional<D86Layout> Layout;   // the last layout applied
        // The silent reads of its multiplexer in their order, less those a later read
        // shows over entirely.
        std::vector<TfmD86Mul::MuxRead> MuxReads;
        bool MuxRead = false;   // what the card's MuxRead() would say
        void Keep(const TfmD86Mul::MuxRead& read);
    };

    // Card k on its tab, made now unless it was; wired at once once InitFrame has run.
    TfmD86Param* MakeCard(int k);
    // The card's link and initialisation, then what the page kept for it.
    void WireCard(int k);
    void ApplyLayoutToCard(int k, D86Layout layout);
    // Card k's silent read of its multiplexer; for a card not made yet, the read the card
    // would make, kept for it.
    ExchangeStatus ReadMuxUnasked(int k);
    // The device's own address and mask into the edits; a failed read leaves them as they
    // are, and when asked, a device that gave no reply at all says so once.
    void ReadDeviceIp(bool sayNoReply);

    // The device's own address as last read: Set writes the edits only to the device it
    // was read from, never another device's address (or none read) to this one.
    DeviceRecord<D86DeviceIp> m_deviceIp { this };
    // What the device shown gave for the cards not made yet: a card made after another
    // device is shown takes none of it.
    DeviceHeld<std::array<CardLater, kD86Cards>> m_later { this };
    // The last image list with an image in it (a card takes nothing from an empty one).
    std::optional<TImageList> m_images;
    bool m_wired = false;   // InitFrame has run
};

TfmDev* CreateD86Frame(QWidget* owner);
void RegisterD86Frame();
