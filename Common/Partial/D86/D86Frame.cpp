#include "Partial/D86/D86Frame.h"

#include "Partial/D86/D86ParamFrame.h"
#include "Partial/D86/D86ViewKit.h"

#include "PsiEditor/PsiEditor.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/PlaceOnSheet.h"
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

TfmD86::TfmD86(QWidget* owner)
    : TfmDev(owner)
{
    DevType = kD86Type;
    setObjectName(QStringLiteral("fmD86"));
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    tabCard1 = Named(new QWidget, "tabCard1");
    tabCard2 = Named(new QWidget, "tabCard2");
    tabCard3 = Named(new QWidget, "tabCard3");
    tabParams = Named(new QWidget, "tabParams");
    PageControl1->addTab(tabCard1, QStringLiteral("Card1"));
    PageControl1->addTab(tabCard2, QStringLiteral("Card2"));
    PageControl1->addTab(tabCard3, QStringLiteral("Card3"));
    PageControl1->addTab(tabParams, QStringLiteral("Parameters"));
    CardTabs = { tabCard1, tabCard2, tabCard3 };
    for (QWidget* tab : CardTabs)
        new QVBoxLayout(tab);
    // The card shown first; the others when their tabs are.
    MakeCard(1);

    lblIp = Named(new QLabel(QStringLiteral("IP"), tabParams), "lblIp");
    lblMask = Named(new QLabel(QStringLiteral("Mask"), tabParams), "lblMask");
    pnlIp = Named(new QFrame(tabParams), "pnlIp");
    pnlMask = Named(new QFrame(tabParams), "pnlMask");
    btnGet = Named(new QPushButton(QStringLiteral("Get"), tabParams), "btnGet");
    btnSet = Named(new QPushButton(QStringLiteral("Set"), tabParams), "btnSet");
    btnPsiEdit = Named(new QPushButton(QStringLiteral("PSI/SI Editor"), tabParams), "btnPsiEdit");
    auto* grid = new QGridLayout(tabParams);
    grid->addWidget(lblIp, 0, 0);
    grid->addWidget(pnlIp, 0, 1);
    grid->addWidget(lblMask, 1, 0);
    grid->addWidget(pnlMask, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnGet);
    buttons->addWidget(btnSet);
    buttons->addWidget(btnPsiEdit);
    buttons->addStretch();
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    (new QVBoxLayout(this))->addWidget(PageControl1);

    connect(btnGet, &QPushButton::clicked, this, &TfmD86::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmD86::btnSetClick);
    connect(btnPsiEdit, &QPushButton::clicked, this, &TfmD86::btnPsiEditClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* shown = PageControl1->widget(index);
        for (int k = 1; k <= kD86Cards; ++k)
            if (shown == CardTabs[size_t(k - 1)])
                MakeCard(k);
        if (shown == tabParams)
            tabParamsShow();
    });
}

void TfmD86::CardLater::Keep(const TfmD86Mul::MuxRead& read)
{
    std::erase_if(MuxReads, [&read](const TfmD86Mul::MuxRead& earlier) { return earlier.ShownOverBy(read); });
    MuxReads.push_back(read);
    MuxRead = read.Status() == ExchangeStatus::Sent;
}

TfmD86Param* TfmD86::MakeCard(int k)
{
    TfmD86Param*& card = Cards[size_t(k - 1)];
    if (card)
        return card;
    static constexpr const char* kNames[kD86Cards] = { "fmD86Param1", "fmD86Param2", "fmD86Param3" };
    QWidget* tab = CardTabs[size_t(k - 1)];
    card = Named(new TfmD86Param(tab), kNames[k - 1]);
    (k == 1 ? fmD86Param1 : k == 2 ? fmD86Param2 : fmD86Param3) = card;
    card->fmD86Mul1->ReplyTimeoutMs = MuxTimeoutMs;
    if (m_wired)
        WireCard(k);
    // Placed once it is whole.
    PlaceOnSheet(tab, card);
    return card;
}

void TfmD86::WireCard(int k)
{
    TfmD86Param* card = Cards[size_t(k - 1)];
    card->Link.CardNo = k;
    card->Link.GetIp = [this] { return std::string(GetIp()); };
    card->Link.GetPort = [this] { return GetPort(); };
    card->Link.GetMain = [this] { return GetMainInterface(); };
    card->InitFrame();
    // Until now the card stands as made, the look it goes back to for the next device; the
    // device is asked before what the page learnt of it goes into the card.
    const ShownDevice shown = ShownDeviceOf(this);
    CardLater& later = m_later.Edit()[size_t(k - 1)];
    if (later.Layout)
        ApplyLayoutToCard(k, *later.Layout);
    if (m_images)
        card->SetImages(&*m_images);
    card->ShowEarlierMuxReads(later.MuxReads, later.MuxRead, shown);
    later = CardLater {};
    // Last: while the card wires itself it finds no owner and sends nothing.
    card->Owner = this;
}

void TfmD86::InitFrame()
{
    m_wired = true;
    for (int k = 1; k <= kD86Cards; ++k)
        if (Cards[size_t(k - 1)])
            WireCard(k);
    PageControl1->setCurrentWidget(tabCard1);

    for (auto [panel, edit, name, label] : { std::tuple { pnlIp, &edtIp, "edtIp", lblIp },
                                             std::tuple { pnlMask, &edtMask, "edtMask", lblMask } }) {
        *edit = Named(new TIPEdit(panel), name);
        auto* fill = new QVBoxLayout(panel);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(*edit);
        for (int f = 0; f < 4; ++f)
            (*edit)->SetFieldRange(f, FieldRange(0, 255));
        // No address until a read shows the device's own.
        (*edit)->Clear();
        label->setBuddy(*edit);
    }
}

void TfmD86::SetActive(bool active)
{
    TfmDev::SetActive(active);
    if (!IsDeviceOnline() || !Active)
        return;
    struct LayoutRead {
        ExchangeResult Result;
        D86Layout Layout = D86Layout::ThreeCardsOf12;
    };
    const LayoutRead read = DeviceCall(this, [peer = DevicePeer(), t = LayoutTimeoutMs] {
        LayoutRead r;
        r.Result = D86ReadLayout(peer, &r.Layout, t);
        if (!r.Result)
            r.Layout = D86Layout::ThreeCardsOf12;
        return r;
    });
    ApplyLayout(read.Layout);
    // The cards' multiplexers are read silently, one card after the other, and not at all
    // once the device has left a request without any reply.
    if (Unanswered(read.Result.status))
        return;
    for (int k = 1; k <= kD86Cards; ++k) {
        // A card the layout hides is one the device does not have.
        if (!PageControl1->isTabVisible(PageControl1->indexOf(CardTabs[size_t(k - 1)])))
            continue;
        if (Unanswered(ReadMuxUnasked(k)))
            return;
    }
}

ExchangeStatus TfmD86::ReadMuxUnasked(int k)
{
    if (TfmD86Param* card = Cards[size_t(k - 1)])
        return card->ReadMuxUnasked();
    // The card, not wired yet, would have no owner to send for.
    if (!m_wired)
        return ExchangeStatus::NotSent;
    // A card not made shows the first of its outputs, as a layout leaves every card.
    constexpr int kFirstOutput = 1;
    const TfmD86Mul::MuxRead read = DeviceCall(CardTabs[size_t(k - 1)], [peer = DevicePeer(), k, t = MuxTimeoutMs] {
        return TfmD86Mul::ReadMux(peer, k, kFirstOutput, t);
    });
    m_later.Edit()[size_t(k - 1)].Keep(read);
    return read.Status();
}

void TfmD86::ApplyLayout(D86Layout layout)
{
    for (int k = 1; k <= kD86Cards; ++k) {
        if (Cards[size_t(k - 1)]) {
            ApplyLayoutToCard(k, layout);
        } else if (m_wired) {
            // A layout before the wiring has nothing to keep: the card's own
            // initialisation would replace it.
            m_later.Edit()[size_t(k - 1)].Layout = layout;
            m_later.Edit()[size_t(k - 1)].MuxRead = false;
        }
    }
    const bool oneCard = layout == D86Layout::OneCardOf8;
    PageControl1->setTabVisible(PageControl1->indexOf(tabCard2), !oneCard);
    PageControl1->setTabVisible(PageControl1->indexOf(tabCard3), !oneCard);
    PageControl1->setCurrentWidget(tabCard1);
}

void TfmD86::ApplyLayoutToCard(int k, D86Layout layout)
{
    const bool eight = layout != D86Layout::ThreeCardsOf12;
    TfmD86Param* card = Cards[size_t(k - 1)];
    card->SetGroupLayout(eight);
    card->SetOutputTabs(eight ? 2 * kD86OutputsPerGroup : kD86OutputsPerCard);
}

void TfmD86::MonitorTick()
{
    // The card of the current tab is made by now, unless its tab was chosen with the
    // tab control's signals blocked.
    for (int k = 1; k <= kD86Cards; ++k)
        if (PageControl1->currentIndex() == k - 1)
            MakeCard(k)->RefreshStatus();
}

void TfmD86::SetImages(const TImageList* images)
{
    for (TfmD86Param* card : Cards)
        if (card)
            card->SetImages(images);
    if (images && !images->isEmpty())
        m_images = *images;
}

void TfmD86::tabParamsShow()
{
    // Showing the tab reads the address as Get does, without a word when the device does
    // not answer: the operator only chose a tab.
    if (IsDeviceOnline())
        ReadDeviceIp(false);
}

void TfmD86::btnGetClick() { ReadDeviceIp(true); }

void TfmD86::ReadDeviceIp(bool sayNoReply)
{
    const ShownDevice device = ShownDeviceOf(this);
    struct Read {
        ExchangeResult Result;
        D86DeviceIp Ip;
    };
    const Read read = DeviceCall(this, [peer = DevicePeer(), t = DeviceIpTimeoutMs] {
        Read r;
        r.Result = D86ReadDeviceIp(peer, &r.Ip, t);
        return r;
    });
    // A read that failed leaves the edits as they are. A reply too short for both
    // addresses is shown nothing; a device that did not answer at all is said once.
    if (!read.Result || !edtIp) {
        if (sayNoReply && NothingCame(read.Result))
            ShowOperationFailed(this);
        return;
    }
    m_deviceIp.TakeRead(read.Ip, device);
    edtIp->ShowWhole(read.Ip.Address);
    edtMask->ShowWhole(read.Ip.Mask);
}

void TfmD86::btnSetClick()
{
    if (!edtIp || !RequireRead(this, m_deviceIp))
        return;
    // An address or mask left empty or half typed is refused: 0.0.0.0 in its place would
    // cut the device off its network.
    D86DeviceIp ip;
    if (!edtIp->WholeIPOrShow(&ip.Address) || !edtMask->WholeIPOrShow(&ip.Mask))
        return;
    const bool done = DeviceCall(this, [peer = DevicePeer(), ip, t = DeviceIpTimeoutMs] {
        return bool(D86WriteDeviceIp(peer, ip, t));
    });
    if (!done)
        ShowOperationFailed(this);
}

void TfmD86::btnPsiEditClick() { ShowPsiEditorDll(DevIp, 3); }
