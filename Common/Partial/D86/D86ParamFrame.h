#pragma once
// The page of one card of the IP QAM modulator: the card's inputs ("In"), the multiplexer
// of the output chosen in the tab set below it ("Mux"), the QAM output groups ("Out") and
// the bit-rate chart ("Monitor"). The device page fills the card link, calls InitFrame and
// only then sets Owner; until then, and while the device is offline, showing a tab sends
// nothing. The device page's status tick reaches the view that is shown (RefreshStatus).
#include "Partial/D86/D86CardLink.h"
#include "Partial/D86/D86MulFrame.h"
#include "DEVFRAME/DevFrame.h"

#include <QFrame>

#include <optional>
#include <vector>

class QTabBar;
class QTabWidget;
class QWidget;
class TfmD86Channel_cfg;
class TfmD86channel_cfg_frame_InOne;
class TfmD86Monitor;

// A card made after the page first showed a device goes back to its look as made, and so do
// its "Out" and "Monitor" views, made when first shown: the framework takes each into the
// page's look as it is made.
class TfmD86Param : public QFrame {
    Q_OBJECT

public:
    explicit TfmD86Param(QWidget* owner = nullptr);

    D86CardLink Link;
    // The device page, asked only whether the device is online; none counts as offline.
    TfmDev* Owner = nullptr;

    // The wiring: hands the card link to every view made and initialises it, shows "In",
    // fills the output tabs OUT01..OUT12. The output groups of "Out" and the chart view of
    // "Monitor" are made when their sheet is first shown (or a caller needs them).
    void InitFrame();
    // The output groups of "Out", made now unless they were, initialised as the wiring
    // would have and shaped by the layout given last.
    TfmD86channel_cfg_frame_InOne* Output();
    // The card's output groups as the device's layout has them: with eight outputs the
    // first two groups of the card, else all three. Applied to the output groups now, or
    // when they are made.
    void SetGroupLayout(bool eight);
    // Refills the output tabs OUT01..OUTnn (each carrying its number) and chooses the first;
    // the multiplexer is not read (ReadMuxUnasked).
    void SetOutputTabs(int outputs);
    // A read of the multiplexer of the chosen output that the operator did not ask for (the
    // device page reshaping the card): no message, and a failure leaves the multiplexer
    // unread. NotSent while the device is offline.
    ExchangeStatus ReadMuxUnasked();
    // True when the multiplexer shows what was read for the chosen output.
    bool MuxRead() const { return m_mux.ReadFrom(ShownDeviceOf(this)); }
    // What the device page read of `from` for this card's multiplexer before it made the
    // card (its unasked reads of the first output, in their order), shown as each would
    // have been shown when it came; `muxRead` is what MuxRead() would have said afterwards.
    void ShowEarlierMuxReads(const std::vector<TfmD86Mul::MuxRead>& reads, bool muxRead, const ShownDevice& from);

    void tabIpShow();
    void tabChShow();
    void tabMulShow();
    void tabMonitorShow();
    void TabSet1Change(int index);
    // The once-a-second poll of the view that is shown ("Mux": none).
    void RefreshStatus();
    void SetImages(const TImageList* images);

    QTabWidget* PageControl1;
    QWidget* tabIp;
    QWidget* tabMul;
    QWidget* tabCh;
    QWidget* tabMonitor;
    TfmD86Channel_cfg* fmD86Channel_cfg1;
    QTabBar* TabSet1;
    TfmD86Mul* fmD86Mul1;
    // Made the first time "Monitor" is shown (or polled).
    TfmD86Monitor* fmD86Monitor1 = nullptr;
    // Made the first time "Out" is shown (Output()).
    TfmD86channel_cfg_frame_InOne* fmD86channel_cfg_frame_InOne1 = nullptr;

private:
    bool Online() const { return Owner && Owner->IsDeviceOnline(); }
    // The chart view, made now unless it was, and initialised as the wiring would have.
    TfmD86Monitor* Monitor();
    void ChooseOutput(int index);
    void ShowGroupLayout(TfmD86channel_cfg_frame_InOne* out) const;

    DeviceReadMark m_mux { this };  // the output multiplexer's lists, read whole
    // The layout the device shown gave last, if any, with that device.
    struct GroupLayout {
        ShownDevice From;
        bool Eight = false;
    };
    DeviceHeld<std::optional<GroupLayout>> m_groupLayout { this };
};
