/*
 * Builds the page of one modulator card and decides when its views talk to the device. A tab
 * change selects the view to show, and the input, output and multiplexer views then read the
 * device only while it is online. The input and multiplexer views exist from construction, but the
 * output groups and the chart are made on first use, so InitFrame has to work with or without
 * them. The multiplexer's read mark and the group layout are both kept with the device they came
 * from, and count only while that device is shown.
 */
#include "Partial/D86/D86ParamFrame.h"

#include "Partial/D86/D86InputFrame.h"
#include "Partial/D86/D86MonitorFrame.h"
#include "Partial/D86/D86MulFrame.h"
#include "Partial/D86/D86OutputFrame.h"

#include "platform/gui/PlaceOnSheet.h"
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/Named.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TfmD86Param::TfmD86Param(QWidget* owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("fmD86Param"));
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    tabIp = Named(new QWidget, "tabIp");
    tabMul = Named(new QWidget, "tabMul");
    tabCh = Named(new QWidget, "tabCh");
    tabMonitor = Named(new QWidget, "tabMonitor");
    PageControl1->addTab(tabIp, QStringLiteral("In"));
    PageControl1->addTab(tabMul, QStringLiteral("Mux"));
    PageControl1->addTab(tabCh, QStringLiteral("Out"));
    PageControl1->addTab(tabMonitor, QStringLiteral("Monitor"));

    fmD86Channel_cfg1 = Named(new TfmD86Channel_cfg(tabIp), "fmD86Channel_cfg1");
    (new QVBoxLayout(tabIp))->addWidget(fmD86Channel_cfg1);
    fmD86Mul1 = Named(new TfmD86Mul(tabMul), "fmD86Mul1");
    TabSet1 = Named(new QTabBar(tabMul), "TabSet1");
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setAccessibleName(QStringLiteral("Output"));
    {
        auto* mux = new QVBoxLayout(tabMul);
        mux->addWidget(fmD86Mul1, 1);
        mux->addWidget(TabSet1);
    }
    (new QVBoxLayout(tabCh))->setContentsMargins(2, 4, 2, 2);
    new QVBoxLayout(tabMonitor);
    (new QVBoxLayout(this))->addWidget(PageControl1);

    // Connected after the tabs are added: the first addTab makes its page current and emits
    // currentChanged, which would otherwise reach tabIpShow before the input view exists.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* shown = PageControl1->widget(index);
        if (shown == tabIp)
            tabIpShow();
        else if (shown == tabCh)
            tabChShow();
        else if (shown == tabMul)
            tabMulShow();
        else if (shown == tabMonitor)
            tabMonitorShow();
    });
    connect(TabSet1, &QTabBar::currentChanged, this, &TfmD86Param::TabSet1Change);
}

void TfmD86Param::InitFrame()
{
    if (fmD86channel_cfg_frame_InOne1) {
        fmD86channel_cfg_frame_InOne1->Link = Link;
        fmD86channel_cfg_frame_InOne1->InitFrame();
        ShowGroupLayout(fmD86channel_cfg_frame_InOne1);
    }
    fmD86Channel_cfg1->Link = Link;
    fmD86Channel_cfg1->InitFrame();
    if (fmD86Monitor1) {
        fmD86Monitor1->Link = Link;
        fmD86Monitor1->InitFrame();
    }
    // When another tab was current this emits currentChanged and runs tabIpShow, so the input view
    // must already have its link and be initialised.
    PageControl1->setCurrentIndex(0);

    fmD86Mul1->InitFrame();
    // The card number is not among the members copied here; the multiplexer gets it from
    // ChooseOutput, which SetOutputTabs reaches below.
    fmD86Mul1->Link.GetIp = Link.GetIp;
    fmD86Mul1->Link.GetPort = Link.GetPort;
    fmD86Mul1->Link.GetMain = Link.GetMain;
    SetOutputTabs(kD86OutputsPerCard);
}

void TfmD86Param::SetOutputTabs(int outputs)
{
    {
        // Removing and adding tabs changes the current index, and each change would run
        // TabSet1Change and, online, read the multiplexer. With the signals held back, the first
        // output has to be chosen by an explicit call afterwards.
        const QSignalBlocker quiet(TabSet1);
        while (TabSet1->count() > 0)
            TabSet1->removeTab(0);
        for (int out = 1; out <= outputs; ++out) {
            TabSet1->addTab(QString::asprintf("OUT%2.2d", out));
            // The tab carries the one-based output number that ChooseOutput reads back: index 2 is
            // labelled OUT03 and holds 3.
            TabSet1->setTabData(out - 1, out);
        }
        TabSet1->setCurrentIndex(0);
    }
    if (TabSet1->count() > 0)
        ChooseOutput(0);
}

ExchangeStatus TfmD86Param::ReadMuxUnasked()
{
    if (!Online() || TabSet1->count() == 0)
        return ExchangeStatus::NotSent;
    // The operator did not ask for this read: a failure says nothing, and the multiplexer
    // is read again, with its message, when the operator shows it.
    const ShownDevice device = ShownDeviceOf(this);
    // The device was noted before the exchange, so the mark names the one that was asked even if
    // another is shown when Refresh returns.
    const ExchangeStatus read = fmD86Mul1->Refresh(false);
    m_mux.MarkReadIf(read == ExchangeStatus::Sent, device);
    return read;
}

void TfmD86Param::ShowEarlierMuxReads(const std::vector<TfmD86Mul::MuxRead>& reads, bool muxRead,
                                      const ShownDevice& from)
{
    for (const TfmD86Mul::MuxRead& read : reads)
        fmD86Mul1->ShowMuxRead(read, false);
    // Marked once, after the last replay, and for the device the reads came from.
    m_mux.MarkReadIf(muxRead, from);
}

void TfmD86Param::tabIpShow()
{
    if (Online())
        fmD86Channel_cfg1->btnGetClick();
}

void TfmD86Param::tabChShow()
{
    // Fetched before the online check, so the sheet gets its groups even while the device is
    // offline.
    TfmD86channel_cfg_frame_InOne* out = Output();
    if (Online())
        out->btnGetClick();
}

// Going through the tab handler chooses the current output again and rereads its multiplexer on
// every showing. Without output tabs the index is -1 and nothing happens.
void TfmD86Param::tabMulShow() { TabSet1Change(TabSet1->currentIndex()); }

void TfmD86Param::tabMonitorShow() { Monitor()->InitFrame(); }

TfmD86channel_cfg_frame_InOne* TfmD86Param::Output()
{
    if (!fmD86channel_cfg_frame_InOne1) {
        auto* out = Named(new TfmD86channel_cfg_frame_InOne(tabCh), "fmD86channel_cfg_frame_InOne1");
        // The link must be in place before InitFrame, which hands it to the three groups. The
        // layout comes after, because InitFrame captions the boxes for full twelve-output cards.
        out->Link = Link;
        out->InitFrame();
        ShowGroupLayout(out);
        fmD86channel_cfg_frame_InOne1 = out;
        PlaceOnSheet(tabCh, out);
    }
    return fmD86channel_cfg_frame_InOne1;
}

void TfmD86Param::SetGroupLayout(bool eight)
{
    m_groupLayout.Set(GroupLayout { ShownDeviceOf(this), eight });
    if (fmD86channel_cfg_frame_InOne1)
        ShowGroupLayout(fmD86channel_cfg_frame_InOne1);
}

void TfmD86Param::ShowGroupLayout(TfmD86channel_cfg_frame_InOne* out) const
{
    // Only the layout of the device shown: asked before anything of it goes into the
    // groups, which also takes groups made just now into the page's look as made.
    const std::optional<GroupLayout>& layout = *m_groupLayout;
    if (!layout || layout->From != ShownDeviceOf(this))
        return;
    const bool eight = layout->Eight;
    const int k = Link.CardNo;
    for (int g = 1; g <= kD86GroupsPerCard; ++g) {
        QGroupBox* box = out->GroupBoxes[size_t(g - 1)];
        // Captions are numbered across the cards. Card 2 gets 3 and 4 with eight outputs (2 * 1 +
        // g), and 4, 5 and 6 with all three groups (3 * 1 + g).
        const int caption = eight ? 2 * (k - 1) + g : kD86GroupsPerCard * (k - 1) + g;
        // A hidden group is an output the device does not have: it is neither read nor
        // written.
        box->setVisible(!eight || g < kD86GroupsPerCard);
        // isVisibleTo ignores whether the sheet itself is on screen; isVisible would be false for
        // groups on a tab not shown, and they would miss their caption.
        if (box->isVisibleTo(out))
            box->setTitle(QString::fromLatin1(D86GroupCaption(caption)));
    }
}

TfmD86Monitor* TfmD86Param::Monitor()
{
    if (!fmD86Monitor1) {
        fmD86Monitor1 = Named(new TfmD86Monitor(tabMonitor), "fmD86Monitor1");
        fmD86Monitor1->Link = Link;
        fmD86Monitor1->InitFrame();
        PlaceOnSheet(tabMonitor, fmD86Monitor1);
    }
    return fmD86Monitor1;
}

void TfmD86Param::ChooseOutput(int index)
{
    fmD86Mul1->SetOutChannel(TabSet1->tabData(index).toInt());
    fmD86Mul1->SetCardNo(Link.CardNo);
    // What the multiplexer showed was another output's.
    m_mux.TakeUnread();
}

void TfmD86Param::TabSet1Change(int index)
{
    // The index is -1 when the tab set has no current tab.
    if (index < 0 || index >= TabSet1->count())
        return;
    ChooseOutput(index);
    if (Online()) {
        const ShownDevice device = ShownDeviceOf(this);
        m_mux.MarkReadIf(fmD86Mul1->Refresh() == ExchangeStatus::Sent, device);
    }
}

void TfmD86Param::RefreshStatus()
{
    // Output() and Monitor() make their view if needed, so no null check is wanted here.
    QWidget* shown = PageControl1->currentWidget();
    if (shown == tabIp)
        fmD86Channel_cfg1->RefreshStatus();
    else if (shown == tabCh)
        Output()->RefreshStatus();
    else if (shown == tabMonitor)
        Monitor()->Tick();
}

void TfmD86Param::SetImages(const TImageList* images) { fmD86Mul1->SetImages(images); }
