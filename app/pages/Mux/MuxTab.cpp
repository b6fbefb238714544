#include "pages/Mux/TMuxTab.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "Charts/RollingChart.h"
#include "Multiplexer/MuxMonitor.h"
#include "Multiplexer/MuxTabWidgets.h"
#include "OutputProgramDialog/OutputProgramDialog.h"
#include "PidFilterFrame/PidFilterFrame.h"
#include "dialogs/TAboutBox5.h"
#include "mainwindow/TForm1.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EditWidth.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/Validators.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <span>
#include <vector>

namespace {

constexpr int kMultiplexerType = 2;
// The Remote Setting page's read when it is shown is padded to 100 bytes, the rate Read's
// to 10; the padding carries nothing.
constexpr int kSettingsOnShowSize = 100;
constexpr int kRateReadSize = 10;
// Room for whatever the device answers to 47 01; only the bytes read are required.
constexpr int kSettingsReplyRoom = 100;

// The settings read is padded, so the bytes of the request alone would pass for a reply of a
// rate and a TS id of 0. A reply that only repeats the request gave neither.
bool OnlyRepeats(std::span<const uint8_t> request, const std::vector<uint8_t>& reply)
{
    return std::equal(reply.begin(), reply.end(), request.begin(), request.end());
}

QLineEdit* CaEdit(QWidget* parent, const char* name)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setEnabled(false);
    // Four hexadecimal digits of the 16-bit value.
    SetWidestText(edit, HexDigitRuns(4));
    return edit;
}

} // namespace

TMuxTab::Held::Held(QObject* sheet)
    : Tables(sheet)
    , InCa(sheet, CaEmmList {})
    , OutCa(sheet, CaEmmList {})
    , Selection(sheet, MuxSelection {})
    , OutCaRead(sheet)
    , PidRead(sheet)
{
}

TMuxTab::TMuxTab(QTabWidget* pageControl1)
    : TMuxTabBase(kMuxChannels, DeviceTimeout::Out2Mux)
    , m_pageControl1(pageControl1)
{
    PageControl8 = NewMuxPages(pageControl1, &tabMux, "tabMux", QStringLiteral("Multiplexer"), "PageControl8",
                               { { &TabSheet31, "TabSheet31", "CH Parameters " },
                                 { &TabSheet32, "TabSheet32", "Remote Setting" },
                                 { &TabSheet33, "TabSheet33", "Realtime Monitor" },
                                 { &TabSheet34, "TabSheet34", "NITParameters " }, { &TabSheet35, "TabSheet35", "PID" },
                                 { &TabSheet36, "TabSheet36", "PID Filter" } });
    m_held = std::make_unique<Held>(tabMux);

    BuildChannelPage();
    BuildSettingsPage();
    BuildMonitorPage();
    BuildNitPage();
    BuildPidPage();
    auto* filterLayout = new QVBoxLayout(TabSheet36);
    frPidFilter1 = Named(new TfrPidFilter(TabSheet36), "frPidFilter1");
    filterLayout->addWidget(frPidFilter1);
    frPidFilter1->IpSource = [] { return GetSelectedDevIp(); };
    // The frame's Refresh and Setting have no exchange on this tab: the multiplexer's PID
    // filter is neither read nor written from here. They are greyed out and say so, rather
    // than take a click that does nothing.
    frPidFilter1->OfferNoExchange(QStringLiteral("The multiplexer's PID filter is not read or written from this tab."));

    AboutBox3 = new TAboutBox3(tabMux);
    AboutBox5 = new TAboutBox5(tabMux);

    SetMuxSheets(tabMux, PageControl8, TabSheet32, TabSheet33);
    connect(PageControl8, &QTabWidget::currentChanged, this, &TMuxTab::PageControl8Change);
}

TMuxTab::~TMuxTab() = default;

void TMuxTab::BuildChannelPage()
{
    auto* grid = new QGridLayout(TabSheet31);
    TreeView2 = NewProgramTree(TabSheet31, "TreeView2", QStringLiteral("Input Information"), kMuxChannels);
    TreeView3 = NewProgramTree(TabSheet31, "TreeView3", QStringLiteral("Outpu Information"), kMuxChannels);
    grid->addWidget(TreeView2, 0, 0);
    grid->addWidget(TreeView3, 0, 2);

    auto* buttons = new QVBoxLayout();
    AddMuxButtons(TabSheet31, buttons,
                  { { &BitBtn3, "BitBtn3", "Input" }, { &BitBtn45, "BitBtn45", "Output" },
                    { &BitBtn4, "BitBtn4", "Select" }, { &BitBtn5, "BitBtn5", "Cancel" },
                    { &BitBtn11, "BitBtn11", "Edit" } });
    edtOut2MuxTimeout =
        AddMuxTimeoutEdit(TabSheet31, buttons, "lblOut2MuxTimeout", "edtOut2MuxTimeout", DeviceTimeout::Out2Mux);
    grid->addLayout(buttons, 0, 1);

    const auto caGroup = [this](const QString& title, QLineEdit* emm1, QLineEdit* cas1, QLineEdit* emm2,
                                QLineEdit* cas2) {
        auto* box = new QGroupBox(title, TabSheet31);
        auto* form = new QFormLayout(box);
        form->addRow(QStringLiteral("EMM PID1:0x   "), emm1);
        form->addRow(QStringLiteral("CASystemID1:0x    "), cas1);
        form->addRow(QStringLiteral("EMM PID2:0x   "), emm2);
        form->addRow(QStringLiteral("CASystemID2:0x    "), cas2);
        return box;
    };
    Edit90 = CaEdit(TabSheet31, "Edit90");
    Edit91 = CaEdit(TabSheet31, "Edit91");
    Edit98 = CaEdit(TabSheet31, "Edit98");
    Edit99 = CaEdit(TabSheet31, "Edit99");
    Edit88 = CaEdit(TabSheet31, "Edit88");
    Edit89 = CaEdit(TabSheet31, "Edit89");
    Edit100 = CaEdit(TabSheet31, "Edit100");
    Edit101 = CaEdit(TabSheet31, "Edit101");
    grid->addWidget(caGroup(QStringLiteral("Input CA"), Edit90, Edit91, Edit98, Edit99), 1, 0);
    grid->addWidget(caGroup(QStringLiteral("Output CA"), Edit88, Edit89, Edit100, Edit101), 1, 2);

    grid->addWidget(NewLayerRadios(TabSheet31, { &RadioButton23, &RadioButton24, &RadioButton26 },
                                   { "RadioButton23", "RadioButton24", "RadioButton26" },
                                   [this](int layer) { LayerClick(TreeView2, layer); }),
                    2, 0);
    grid->addWidget(NewLayerRadios(TabSheet31, { &RadioButton25, &RadioButton27, &RadioButton28 },
                                   { "RadioButton25", "RadioButton27", "RadioButton28" },
                                   [this](int layer) { LayerClick(TreeView3, layer); }),
                    2, 2);

    connect(BitBtn3, &QPushButton::clicked, this, &TMuxTab::BitBtn3Click);
    connect(BitBtn45, &QPushButton::clicked, this, &TMuxTab::BitBtn45Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TMuxTab::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TMuxTab::BitBtn5Click);
    connect(BitBtn11, &QPushButton::clicked, this, &TMuxTab::BitBtn11Click);
    connect(edtOut2MuxTimeout, &QLineEdit::textEdited, this, &TMuxTab::edtOut2MuxTimeoutChange);
}

void TMuxTab::BuildSettingsPage()
{
    auto* layout = new QVBoxLayout(TabSheet32);
    AddMuxStreamGroups(TabSheet32, layout,
                       { QStringLiteral("Stream "), QStringLiteral("Output Bitrate"),
                         QStringLiteral("Transport Stream ID"), QStringLiteral("Enable"), "lblOutputBitrate",
                         "lblTransportStreamId",
                         { "Edit18", "BitBtn6", "BitBtn7", "Edit19", "BitBtn8", "BitBtn9", "RadioButton67",
                           "RadioButton68", "BitBtn18", "BitBtn19" } },
                       { &Edit18, &BitBtn6, &BitBtn7, &Edit19, &BitBtn8, &BitBtn9, &RadioButton67, &RadioButton68,
                         &BitBtn18, &BitBtn19 });
    layout->addStretch();

    BindKeySet(Edit18, kKeysDigits | kKeysDot);
    BindKeySet(Edit19, kKeysDigits);
    connect(BitBtn6, &QPushButton::clicked, this, &TMuxTab::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TMuxTab::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TMuxTab::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TMuxTab::BitBtn9Click);
    connect(BitBtn18, &QPushButton::clicked, this, &TMuxTab::BitBtn18Click);
    connect(BitBtn19, &QPushButton::clicked, this, &TMuxTab::BitBtn19Click);
}

void TMuxTab::BuildMonitorPage()
{
    BuildMuxMonitorPage(TabSheet33, tabMux, true, { &edtMulCurPrgNum, &edtMulCurBitRate, &edtMulCurMaxBitRate },
                        { "edtMulCurPrgNum", "edtMulCurBitRate", "edtMulCurMaxBitRate" },
                        { QStringLiteral("Program count"), QStringLiteral("Bit rate"),
                          QStringLiteral("Highest bit rate") },
                        &Chart1, "Chart1");
    // The monitor sets the chart's axes around the rates it reads: they are the
    // multiplexer's like the curve, and go back as made with the sheet's look.
    HoldAxesWithLook(tabMux, Chart1->chart());
}

// --- the window's hooks -------------------------------------------------------------------

QList<QWidget*> TMuxTab::Sheets() const
{
    return { tabMux };
}

void TMuxTab::DeviceSelected(const QString& ip, int port, bool online)
{
    CancelDevicePolls(tabMux);
    // Nothing read from the device shown before stays: its lists, CA lists, PID rows,
    // selection and their marks, the programs in the trees, the rate and TS id (empty as
    // made), the SDT choice and the chart's curve and axes went with the sheet's look,
    // which the window put back before this. What follows is the view the tab opens
    // with: its first page, the trees at their first layer.
    PageControl8->setCurrentIndex(0);
    RadioButton23->setChecked(true);
    LayerClick(TreeView2, 1);
    RadioButton25->setChecked(true);
    LayerClick(TreeView3, 1);
    // Read as the device is shown: a multiplexer that does not answer shows nothing.
    if (online)
        ReadOutputLists();
}

void TMuxTab::SelectionChanging()
{
    HideMonitorPage();
    CancelDevicePolls(tabMux);
}

void TMuxTab::StopPolling()
{
    CancelDevicePolls(tabMux);
}

void TMuxTab::AfterRemoteLoad()
{
    ClearChannelNodes(TreeView3, kMuxChannels);
    // The operator's Remote Load: a multiplexer that then does not give its output programs
    // is said once.
    SayIfNotRead(ReadMuxOutputPrograms());
}

void TMuxTab::FactorySetting()
{
    MuxAfterFactoryReset();
}

void TMuxTab::SheetShown(QWidget* sheet)
{
    if (sheet == tabMux)
        tabMuxShow();
}

void TMuxTab::SheetHidden(QWidget* sheet)
{
    if (sheet == tabMux) {
        HideMonitorPage();
        CancelDevicePolls(tabMux);
    }
}

void TMuxTab::FormClose()
{
    MuxMonitor().Stop();
    CancelDevicePolls(tabMux);
}

void TMuxTab::tabMuxShow()
{
    PageControl8->setCurrentIndex(0);
}

void TMuxTab::PageControl8Change(int index)
{
    MuxPageChanged(index);
}

// --- Remote Setting -----------------------------------------------------------------------

void TMuxTab::TabSheet32Show()
{
    ISelectedDevice* provider = SelectedDeviceProvider();
    if (!provider || provider->GetSelectedNodeType() != kMultiplexerType)
        return;
    // A page shown while the tab still waits for its device reads nothing now.
    if (DeviceCallInFlight(tabMux))
        return;
    std::array<uint8_t, kSettingsOnShowSize> request {};
    std::copy(std::begin(kMuxSettingsCmd), std::end(kMuxSettingsCmd), request.begin());
    const auto came = ReadReply(request, kMuxSettingsCmd, kSettingsReplyRoom, Timeouts.SettingsOnShow,
                                kMuxSettingsReplyLength);
    if (!came || OnlyRepeats(request, *came))
        return;
    uint32_t kbps = 0;
    uint16_t tsId = 0;
    if (DecodeMuxRate(*came, &kbps) && DecodeMuxTsId(*came, &tsId)) {
        ShowRate(Edit18, kbps);
        Edit19->setText(QString::number(tsId));
    }
}

bool TMuxTab::ReadRate(int timeoutMs)
{
    std::array<uint8_t, kRateReadSize> request {};
    std::copy(std::begin(kMuxSettingsCmd), std::end(kMuxSettingsCmd), request.begin());
    const auto came = ReadReply(request, kMuxSettingsCmd, kSettingsReplyRoom, timeoutMs, kMuxRateReplyLength);
    uint32_t kbps = 0;
    if (!came || OnlyRepeats(request, *came) || !DecodeMuxRate(*came, &kbps))
        return false;
    ShowRate(Edit18, kbps);
    return true;
}

void TMuxTab::BitBtn6Click()
{
    SayIfNotRead(ReadRate(Timeouts.RateRead));
}

std::optional<std::array<uint8_t, 5>> TMuxTab::RateSetting()
{
    const std::optional<int> kbps = RateKbpsOf(Edit18);
    if (!kbps)
        return std::nullopt;
    if (*kbps > kMuxMaxRateKbps)
        ShowMessage(tabMux, QStringLiteral("Input Value MAX=108."), QString(), MsgIcon::Warning);
    return MuxRateSetCmd(uint32_t(*kbps));
}

void TMuxTab::BitBtn7Click()
{
    if (const auto cmd = RateSetting())
        Send(*cmd);
}

bool TMuxTab::ReadTsId(int timeoutMs)
{
    const auto came =
        ReadReply(kMuxSettingsCmd, kMuxSettingsCmd, kSettingsReplyRoom, timeoutMs, kMuxSettingsReplyLength);
    uint16_t tsId = 0;
    if (!came || !DecodeMuxTsId(*came, &tsId))
        return false;
    Edit19->setText(QString::number(tsId));
    return true;
}

void TMuxTab::BitBtn8Click()
{
    SayIfNotRead(ReadTsId(Timeouts.TsIdRead));
}

std::optional<std::array<uint8_t, 4>> TMuxTab::TsIdSetting()
{
    int value = 0;
    if (!EditIntOrShow(Edit19, &value))
        return std::nullopt;
    if (value > 65535)
        ShowMessage(tabMux, QStringLiteral("Input Value MAX=65535"), QString(), MsgIcon::Warning);
    return MuxTsIdSetCmd(uint16_t(value));
}

void TMuxTab::BitBtn9Click()
{
    if (const auto cmd = TsIdSetting())
        Send(*cmd);
}

bool TMuxTab::ReadSdt(int timeoutMs)
{
    return ReadSdtSwitch(kMuxSdtRead, kMuxSdtReplySize, timeoutMs, RadioButton67, RadioButton68);
}

void TMuxTab::BitBtn18Click()
{
    SayIfNotRead(ReadSdt(Timeouts.Sdt));
}

bool TMuxTab::WriteSdt()
{
    // Neither button ticked (none was read) is no value: nothing is sent, and the box names
    // the field.
    bool on = false;
    if (!TickedFlagOrShow(RadioButton67, RadioButton68, &on, QStringLiteral("SDT")))
        return false;
    const auto cmd = MuxSdtSetCmd(on);
    std::array<uint8_t, kMuxSdtReplySize + 1> reply {};
    // The setting counts only when the device answers it in its own words.
    if (Exchange(cmd, std::span(cmd).first(kMuxSdtSetEcho), reply, Timeouts.Sdt))
        return true;
    ShowMessage(tabMux, QStringLiteral("设置SDT失败。"));
    return false;
}

void TMuxTab::BitBtn19Click()
{
    WriteSdt();
}

// --- Realtime Monitor ---------------------------------------------------------------------

void TMuxTab::TabSheet33Show()
{
    StartMonitor(true);
}

void TMuxTab::TabSheet33Hide()
{
    MuxMonitor().Stop();
}

// --- CH Parameters: the time-out -----------------------------------------------------------

void TMuxTab::edtOut2MuxTimeoutChange(const QString& text)
{
    ListTimeoutChange(text);
}

// --- the factory --------------------------------------------------------------------------

void CreateMuxTab(TForm1& form)
{
    auto tab = std::make_unique<TMuxTab>(form.PageControl1);
    SetTreeImages(tab->TreeView2, form.ImageList1);
    SetTreeImages(tab->TreeView3, form.ImageList1);
    tab->QueryDevVersion = [&form] { form.QueryDevVersion(); };
    tab->SetWriteLog(&form, kMultiplexerType);
    form.AdoptBuiltInTab(std::move(tab), { kMultiplexerType });
}
