// The "Remote Setting" and "Prg Backup" pages of the teletext multiplexer tab: output rate,
// TS id, SDT, PID mapping, force video, org network id, data-server ports, table intervals,
// the backup programs, the PID pass send and the PSI/SI editor.
#include "pages/TeleTextMux/TTeleTextMuxTab.h"

#include "Multiplexer/MuxTabWidgets.h"
#include "Multiplexer/MuxWire.h"
#include "PsiEditor/PsiEditor.h"
#include "SparePrograms/SparePrgFrame.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EditWidth.h"
#include "z/bytes.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
#include "z/namevalue.h"
#include "z/devnode.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

namespace {

constexpr int kTeleTextType = 12;
constexpr int kSettingsReadSize = 10;
constexpr int kTsIdReadSize = 8;
// The bytes a settings reply must hold for the rate, and for the TS id behind it.
constexpr size_t kTeleRateReplyLength = 6;
constexpr size_t kTeleSettingsReplyLength = 8;
// The org network id waits as long as a short read; the data-server ports wait
// Timeouts.Echoed (3 s).
constexpr int kTeleShortReadTimeoutMs = 100;
constexpr int kMaxRateMbps = 120;

inline constexpr TNameValue kTeleServicePorts[] = { { "Disable", 0 }, { "1", 1 }, { "2", 2 }, { "3", 3 },
                                                    { "4", 4 },       { "5", 5 }, { "6", 6 }, { "7", 7 },
                                                    { "8", 8 } };
inline constexpr TNameValue kTeleNitSourcePorts[] = { { "Manual", 0 }, { "1", 1 }, { "2", 2 }, { "3", 3 },
                                                      { "4", 4 },      { "5", 5 }, { "6", 6 }, { "7", 7 },
                                                      { "8", 8 } };

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    return Named(new QPushButton(text, parent), name);
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& text)
{
    return Named(new QRadioButton(text, parent), name);
}

QComboBox* Combo(QWidget* parent, const char* name, const QString& label, QFormLayout* form)
{
    auto* combo = Named(new QComboBox(parent), name);
    auto* caption = new QLabel(label, parent);
    caption->setBuddy(combo);
    form->addRow(caption, combo);
    return combo;
}

std::span<const uint8_t> Came(std::span<const uint8_t> reply, const ExchangeResult& r)
{
    return reply.first(size_t(std::max(0, r.length)));
}

} // namespace

void TTeleTextMuxTab::BuildSettingsPage()
{
    QWidget* const sheet = SheetBody(TabSheet48);
    auto* layout = new QVBoxLayout(sheet);
    AddMuxStreamGroups(sheet, layout,
                       { QStringLiteral("Stream"), QStringLiteral("Output Bitrate "), QStringLiteral("TS ID"),
                         QStringLiteral("Enable "), "lblTeleOutputBitrate", "lblTeleTsId",
                         { "Edit115", "BitBtn64", "BitBtn65", "Edit114", "BitBtn62", "BitBtn63", "RadioButton91",
                           "RadioButton92", "BitBtn66", "BitBtn67" } },
                       { &Edit115, &BitBtn64, &BitBtn65, &Edit114, &BitBtn62, &BitBtn63, &RadioButton91,
                         &RadioButton92, &BitBtn66, &BitBtn67 });

    gbPidMapping = Named(new QGroupBox(QStringLiteral("PID Mapping"), sheet), "gbPidMapping");
    auto* mapRow = new QHBoxLayout(gbPidMapping);
    rbPidMap = Radio(gbPidMapping, "rbPidMap", QStringLiteral("Yes"));
    rbPidNotMap = Radio(gbPidMapping, "rbPidNotMap", QStringLiteral("No"));
    // Neither choice of the two pairs below is ticked until a read shows the device's: a
    // tick as made would be written as the device's.
    btnPidMappingGet = Button(gbPidMapping, "btnPidMappingGet", QStringLiteral("Read"));
    btnPidMappingSet = Button(gbPidMapping, "btnPidMappingSet", QStringLiteral("Setting"));
    for (QWidget* w : std::initializer_list<QWidget*> { rbPidMap, rbPidNotMap, btnPidMappingGet, btnPidMappingSet })
        mapRow->addWidget(w);
    layout->addWidget(gbPidMapping);

    gbForceVideoOpt = Named(new QGroupBox(QStringLiteral("Force Video Optition"), sheet), "gbForceVideoOpt");
    auto* videoRow = new QHBoxLayout(gbForceVideoOpt);
    rbForceVideoOptP1 = Radio(gbForceVideoOpt, "rbForceVideoOptP1", QStringLiteral("Reserved 1  "));
    rbForceVideoOptP0 = Radio(gbForceVideoOpt, "rbForceVideoOptP0", QStringLiteral("Reserved 0  "));
    btnForceVideoOptGet = Button(gbForceVideoOpt, "btnForceVideoOptGet", QStringLiteral("Read"));
    btnForceVideoOptSet = Button(gbForceVideoOpt, "btnForceVideoOptSet", QStringLiteral("Setting"));
    for (QWidget* w : std::initializer_list<QWidget*> { rbForceVideoOptP1, rbForceVideoOptP0, btnForceVideoOptGet,
                                                        btnForceVideoOptSet })
        videoRow->addWidget(w);
    gbForceVideoOpt->setVisible(false);
    layout->addWidget(gbForceVideoOpt);

    auto* orgRow = new QHBoxLayout();
    auto* orgLabel = Named(new QLabel(QStringLiteral("Org Network id"), sheet), "lblTeleOrgNetworkId");
    edtTeleOrgNetworkId = Named(new QLineEdit(sheet), "edtTeleOrgNetworkId");
    edtTeleOrgNetworkId->setMaxLength(7);
    // The device keeps 16 bits of it.
    SetWidestText(edtTeleOrgNetworkId, QStringLiteral("65535"));
    orgLabel->setBuddy(edtTeleOrgNetworkId);
    btnTeleOrgNetworkIdGet = Button(sheet, "btnTeleOrgNetworkIdGet", QStringLiteral("Read"));
    btnTeleOrgNetworkIdSet = Button(sheet, "btnTeleOrgNetworkIdSet", QStringLiteral("Setting"));
    orgRow->addWidget(orgLabel);
    orgRow->addWidget(edtTeleOrgNetworkId);
    orgRow->addWidget(btnTeleOrgNetworkIdGet);
    orgRow->addWidget(btnTeleOrgNetworkIdSet);
    layout->addLayout(orgRow);

    auto* server = new QGroupBox(QStringLiteral("Data  Server"), sheet);
    auto* serverForm = new QFormLayout(server);
    cbDataBroadcastPort = Combo(server, "cbDataBroadcastPort", QStringLiteral("Broadcast Port"), serverForm);
    cbEPGPorts = Combo(server, "cbEPGPorts", QStringLiteral("EPG Port"), serverForm);
    cbNitSrcPort = Combo(server, "cbNitSrcPort", QStringLiteral("Nit Source Port"), serverForm);
    btnTeleTextDataServicePorts = Button(server, "btnTeleTextDataServicePorts", QStringLiteral("Read"));
    btnDataServicePorts = Button(server, "btnDataServicePorts", QStringLiteral("Setting"));
    serverForm->addRow(btnTeleTextDataServicePorts, btnDataServicePorts);
    layout->addWidget(server);

    gbTeleMuxInterval = Named(new QGroupBox(QStringLiteral("Interval"), sheet), "gbTeleMuxInterval");
    auto* intervalForm = new QFormLayout(gbTeleMuxInterval);
    cbBasicTimeUnit = Combo(gbTeleMuxInterval, "cbBasicTimeUnit", QStringLiteral("Unit"), intervalForm);
    cbPatInterval = Combo(gbTeleMuxInterval, "cbPatInterval", QStringLiteral("PAT"), intervalForm);
    cbPmtInterval = Combo(gbTeleMuxInterval, "cbPmtInterval", QStringLiteral("PMT"), intervalForm);
    cbSdtInterval = Combo(gbTeleMuxInterval, "cbSdtInterval", QStringLiteral("SDT"), intervalForm);
    btnTeleMuxIntervalGet = Button(gbTeleMuxInterval, "btnTeleMuxIntervalGet", QStringLiteral("Read"));
    btnTeleMuxIntervalSet = Button(gbTeleMuxInterval, "btnTeleMuxIntervalSet", QStringLiteral("Setting"));
    intervalForm->addRow(btnTeleMuxIntervalGet, btnTeleMuxIntervalSet);
    layout->addWidget(gbTeleMuxInterval);
    // The port and interval lists show their first entry as made: no value of the device
    // until its read shows one or the operator chooses one.
    for (QComboBox* list : PortLists())
        HoldInputValue(list);
    for (QComboBox* list : IntervalLists())
        HoldInputValue(list);

    btnPsiEdit = Button(sheet, "btnPsiEdit", QStringLiteral("PSI/SI Editor"));
    layout->addWidget(btnPsiEdit);
    layout->addStretch();

    BindKeySet(Edit115, kKeysDigits | kKeysDot | kKeysClipboard);
    BindKeySet(Edit114, kKeysDigits | kKeysClipboard);
    BindExit(Edit115, [this](QObject*) { Edit115Exit(); });
    BindExit(Edit114, [this](QObject*) { Edit114Exit(); });
    connect(BitBtn64, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn64Click);
    connect(BitBtn65, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn65Click);
    connect(BitBtn62, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn62Click);
    connect(BitBtn63, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn63Click);
    connect(BitBtn66, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn66Click);
    connect(BitBtn67, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn67Click);
    connect(btnPidMappingGet, &QPushButton::clicked, this, &TTeleTextMuxTab::btnPidMappingGetClick);
    connect(btnPidMappingSet, &QPushButton::clicked, this, &TTeleTextMuxTab::btnPidMappingSetClick);
    connect(btnForceVideoOptGet, &QPushButton::clicked, this, &TTeleTextMuxTab::btnForceVideoOptGetClick);
    connect(btnForceVideoOptSet, &QPushButton::clicked, this, &TTeleTextMuxTab::btnForceVideoOptSetClick);
    connect(btnTeleOrgNetworkIdGet, &QPushButton::clicked, this, &TTeleTextMuxTab::btnTeleOrgNetworkIdGetClick);
    connect(btnTeleOrgNetworkIdSet, &QPushButton::clicked, this, &TTeleTextMuxTab::btnTeleOrgNetworkIdSetClick);
    connect(btnTeleTextDataServicePorts, &QPushButton::clicked, this,
            &TTeleTextMuxTab::btnTeleTextDataServicePortsClick);
    connect(btnDataServicePorts, &QPushButton::clicked, this, &TTeleTextMuxTab::btnDataServicePortsClick);
    connect(btnTeleMuxIntervalGet, &QPushButton::clicked, this, &TTeleTextMuxTab::btnTeleMuxIntervalGetClick);
    connect(btnTeleMuxIntervalSet, &QPushButton::clicked, this, &TTeleTextMuxTab::btnTeleMuxIntervalSetClick);
    connect(btnPsiEdit, &QPushButton::clicked, this, &TTeleTextMuxTab::btnPsiEditClick);
}

void TTeleTextMuxTab::InitTeleTextMuxPage()
{
    // "Prg Backup" is no sheet of the operator's: its page stays in the tab, off the tab
    // bar. (A hidden tab at the end of the bar would leave the bar's scroll arrows greyed
    // while the sheets before it lie out of sight.)
    if (const int backup = PageControl13->indexOf(TabSheet1); backup >= 0)
        PageControl13->removeTab(backup);
    FillAndChooseFirst(cbDataBroadcastPort, kTeleServicePorts);
    FillAndChooseFirst(cbEPGPorts, kTeleServicePorts);
    FillAndChooseFirst(cbNitSrcPort, kTeleNitSourcePorts);
}

// --- rate, TS id, SDT ------------------------------------------------------------------------

void TTeleTextMuxTab::TabSheet48Show()
{
    ISelectedDevice* provider = SelectedDeviceProvider();
    if (!provider || provider->GetSelectedNodeType() != kTeleTextType || !IsOnline || !IsOnline())
        return;
    // A page shown while the tab still waits for its device reads nothing now.
    if (DeviceCallInFlight(tabMulTelet))
        return;
    std::array<uint8_t, kSettingsReadSize> reply {};
    const ExchangeResult r =
        Exchange(kTeleTextSettingsCmd, kTeleTextSettingsCmd, reply, Timeouts.SettingsOnShow, kTeleRateReplyLength);
    if (NothingCame(r))
        return;
    // Another answer shows nothing, but the device did answer: the SDT is read all the same.
    uint32_t kbps = 0;
    uint16_t tsId = 0;
    if (r && DecodeTeleTextRate(Came(reply, r), &kbps))
        ShowRate(Edit115, kbps);
    if (r && DecodeTeleTextTsId(Came(reply, r), &tsId))
        Edit114->setText(QString::number(tsId));
    // Read as the page is shown: a failure shows nothing.
    ReadSdt();
}

bool TTeleTextMuxTab::ReadRate()
{
    const auto came = ReadReply(kTeleTextSettingsCmd, kTeleTextSettingsCmd, kSettingsReadSize, Timeouts.RateRead,
                                kTeleRateReplyLength);
    uint32_t kbps = 0;
    if (!came || !DecodeTeleTextRate(*came, &kbps))
        return false;
    ShowRate(Edit115, kbps);
    return true;
}

void TTeleTextMuxTab::BitBtn64Click()
{
    SayIfNotRead(ReadRate());
}

std::optional<std::array<uint8_t, 6>> TTeleTextMuxTab::RateSetting()
{
    const std::optional<int> kbps = RateKbpsOf(Edit115);
    if (!kbps)
        return std::nullopt;
    return TeleTextRateSetCmd(uint32_t(*kbps));
}

void TTeleTextMuxTab::BitBtn65Click()
{
    if (const auto cmd = RateSetting())
        Send(*cmd);
}

bool TTeleTextMuxTab::ReadTsId()
{
    const auto came = ReadReply(kTeleTextSettingsCmd, kTeleTextSettingsCmd, kTsIdReadSize, Timeouts.TsIdRead,
                                kTeleSettingsReplyLength);
    uint16_t tsId = 0;
    if (!came || !DecodeTeleTextTsId(*came, &tsId))
        return false;
    Edit114->setText(QString::number(tsId));
    return true;
}

void TTeleTextMuxTab::BitBtn62Click()
{
    SayIfNotRead(ReadTsId());
}

std::optional<std::array<uint8_t, 5>> TTeleTextMuxTab::TsIdSetting()
{
    int value = 0;
    if (!EditIntOrShow(Edit114, &value))
        return std::nullopt;
    return TeleTextTsIdSetCmd(uint16_t(value));
}

void TTeleTextMuxTab::BitBtn63Click()
{
    if (const auto cmd = TsIdSetting())
        Send(*cmd);
}

bool TTeleTextMuxTab::ReadSdt()
{
    return ReadSdtSwitch(kTeleTextSdtRead, kTeleTextSdtReplySize, Timeouts.Sdt, RadioButton91, RadioButton92);
}

void TTeleTextMuxTab::BitBtn66Click()
{
    SayIfNotRead(ReadSdt());
}

bool TTeleTextMuxTab::WriteSdt()
{
    bool on = false;
    if (!TickedFlagOrShow(RadioButton91, RadioButton92, &on))
        return false;
    const auto cmd = TeleTextSdtSetCmd(on);
    // Room for one byte more than the answer, so a longer answer is told from the right one.
    std::array<uint8_t, 7> reply {};
    // The setting counts only when the device answers it in its own words.
    if (Exchange(cmd, TeleEcho(cmd), reply, Timeouts.Sdt))
        return true;
    ShowMessage(tabMulTelet, QStringLiteral("Setting SDT Failed"));
    return false;
}

void TTeleTextMuxTab::BitBtn67Click()
{
    WriteSdt();
}

void TTeleTextMuxTab::Edit115Exit()
{
    const QString text = Edit115->text();
    if (text.isEmpty())
        return;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && (v > kMaxRateMbps || v < 0))
        ShowMessage(tabMulTelet, QStringLiteral("Input Value Max=120Mbps,Min=0Mbps"), QString(), MsgIcon::Warning);
}

void TTeleTextMuxTab::Edit114Exit()
{
    const QString text = Edit114->text();
    if (text.isEmpty())
        return;
    bool ok = false;
    const long long v = text.toLongLong(&ok);
    if (ok && (v > 65535 || v < 0))
        ShowMessage(tabMulTelet, QStringLiteral("Input Value Max=65535,Min=0"), QString(), MsgIcon::Warning);
}

// --- two-state settings ------------------------------------------------------------------------

namespace {

// Reads 47 43 cmd 00; the value byte of an echoing reply, or nothing.
std::optional<uint8_t> ReadSwitch(QObject* owner, const SelectedPeer& device, uint8_t command, int timeoutMs)
{
    const auto request = TeleReadCmd(command);
    std::array<uint8_t, 1> value {};
    const ExchangeResult r = DeviceCall(owner, [peer = Peer(device), request, &value, timeoutMs] {
        return ReadAfterEcho(peer, request, value, timeoutMs);
    });
    if (!r)
        return std::nullopt;
    return value[0];
}

bool WriteSwitch(QObject* owner, const SelectedPeer& device, uint8_t command, uint8_t value, int timeoutMs)
{
    const auto request = TeleSwitchWriteCmd(command, value);
    std::array<uint8_t, 1024> reply {};
    const ExchangeResult r = DeviceCall(owner, [peer = Peer(device), request, &reply, timeoutMs] {
        return UdpTransactEcho(peer, request, reply, timeoutMs);
    });
    return bool(r);
}

} // namespace

bool TTeleTextMuxTab::ReadPidMapping()
{
    const auto v = ReadSwitch(tabMulTelet, Device(), kTelePidMapping, Timeouts.Echoed);
    if (!v)
        return false;
    (*v == 0 ? rbPidMap : rbPidNotMap)->setChecked(true);
    return true;
}

void TTeleTextMuxTab::btnPidMappingGetClick()
{
    SayIfNotRead(ReadPidMapping());
}

bool TTeleTextMuxTab::WritePidMapping()
{
    // The device's code is 0 for mapped, 1 for not.
    bool mapped = false;
    if (!TickedFlagOrShow(rbPidMap, rbPidNotMap, &mapped))
        return false;
    if (WriteSwitch(tabMulTelet, Device(), kTelePidMapping, mapped ? 0 : 1, Timeouts.Echoed))
        return true;
    ShowOperationFailed(tabMulTelet);
    return false;
}

void TTeleTextMuxTab::btnPidMappingSetClick()
{
    WritePidMapping();
}

void TTeleTextMuxTab::btnForceVideoOptGetClick()
{
    const auto v = ReadSwitch(tabMulTelet, Device(), kTeleForceVideo, Timeouts.Echoed);
    if (!SayIfNotRead(v.has_value()))
        return;
    (*v == 1 ? rbForceVideoOptP0 : rbForceVideoOptP1)->setChecked(true);
}

void TTeleTextMuxTab::btnForceVideoOptSetClick()
{
    bool p0 = false;
    if (!TickedFlagOrShow(rbForceVideoOptP0, rbForceVideoOptP1, &p0))
        return;
    if (!WriteSwitch(tabMulTelet, Device(), kTeleForceVideo, p0 ? 1 : 0, Timeouts.Echoed))
        ShowOperationFailed(tabMulTelet);
}

// --- org network id, ports, intervals ----------------------------------------------------------

bool TTeleTextMuxTab::ReadOrgNetworkId()
{
    const auto request = TeleReadCmd(kTeleOrgNetworkId);
    std::array<uint8_t, 2> value {};
    const ExchangeResult r = DeviceCall(tabMulTelet, [peer = Peer(Device()), request, &value] {
        return ReadAfterEcho(peer, request, value, kTeleShortReadTimeoutMs);
    });
    // A read that brought nothing keeps the text as it was.
    if (!r)
        return false;
    edtTeleOrgNetworkId->setText(QString::number(GetBe16(value.data())));
    return true;
}

void TTeleTextMuxTab::btnTeleOrgNetworkIdGetClick()
{
    SayIfNotRead(ReadOrgNetworkId());
}

void TTeleTextMuxTab::btnTeleOrgNetworkIdSetClick()
{
    int value = 0;
    if (!EditIntOrShow(edtTeleOrgNetworkId, &value))
        return;
    const auto header = TeleWriteHeader(kTeleOrgNetworkId);
    const std::array<uint8_t, 6> request { header[0], header[1], header[2], header[3], uint8_t(value >> 8),
                                           uint8_t(value) };
    AnsweredWrite(request, Timeouts.ShortWrite);
}

std::array<QComboBox*, 3> TTeleTextMuxTab::PortLists() const
{
    return { cbDataBroadcastPort, cbEPGPorts, cbNitSrcPort };
}

std::array<QComboBox*, 4> TTeleTextMuxTab::IntervalLists() const
{
    return { cbBasicTimeUnit, cbPatInterval, cbPmtInterval, cbSdtInterval };
}

namespace {

// Reads 47 43 cmd 00 into a row of lists, one code byte each: each list shows its code
// (none where no entry stands for it) and is a value of the device read, and `read` keeps
// the codes for a later setting. A read that brought nothing leaves the lists showing what
// they showed, but no value: neither they nor the codes an earlier read kept are sent.
// True when the codes came.
template <size_t N>
bool ReadListCodes(QWidget* page, const SelectedPeer& device, uint8_t command, int timeoutMs,
                   const std::array<QComboBox*, N>& lists, DeviceRecord<std::array<int, N>>& read)
{
    const ShownDevice shown = ShownDeviceOf(page);
    const auto request = TeleReadCmd(command);
    std::array<uint8_t, N> values {};
    const ExchangeResult r = DeviceCall(page, [peer = Peer(device), request, &values, timeoutMs] {
        return ReadAfterEcho(peer, request, values, timeoutMs);
    });
    if (!r) {
        for (QComboBox* list : lists)
            ForgetInputValue(list);
        read.MarkReadIf(false, shown);
        return false;
    }
    std::array<int, N> codes {};
    for (size_t i = 0; i < N; ++i) {
        codes[i] = values[i];
        ShowCode(lists[i], values[i]);
        MarkInputRead(lists[i], shown);
    }
    read.TakeRead(codes, shown);
    return true;
}

// Appends the code of each list: the entry it shows once this device's read or the
// operator gave it, else the code this device's read gave it. A list with neither sends
// nothing (the operator is told to read the device first, or which list wants a choice).
template <size_t N>
bool AppendListCodes(QWidget* page, const std::array<QComboBox*, N>& lists,
                     const DeviceRecord<std::array<int, N>>& read, std::vector<uint8_t>* request)
{
    const ShownDevice shown = ShownDeviceOf(page);
    for (size_t i = 0; i < N; ++i) {
        int code = 0;
        if (!ChoiceCodeOrShow(Choice::Values(lists[i]), ReadCode(read, read[i], shown), &code))
            return false;
        request->push_back(uint8_t(code));
    }
    return true;
}

} // namespace

void TTeleTextMuxTab::btnTeleTextDataServicePortsClick()
{
    SayIfNotRead(ReadListCodes(tabMulTelet, Device(), kTeleDataPorts, Timeouts.Echoed, PortLists(),
                               m_held->PortCodes));
}

void TTeleTextMuxTab::btnDataServicePortsClick()
{
    const auto header = TeleWriteHeader(kTeleDataPorts);
    std::vector<uint8_t> request(header.begin(), header.end());
    if (!AppendListCodes(tabMulTelet, PortLists(), m_held->PortCodes, &request))
        return;
    AnsweredWrite(request, Timeouts.ShortWrite);
}

void TTeleTextMuxTab::btnTeleMuxIntervalGetClick()
{
    SayIfNotRead(ReadListCodes(tabMulTelet, Device(), kTeleIntervals, Timeouts.ShortWrite, IntervalLists(),
                               m_held->IntervalCodes));
}

void TTeleTextMuxTab::btnTeleMuxIntervalSetClick()
{
    const auto header = TeleWriteHeader(kTeleIntervals);
    std::vector<uint8_t> request(header.begin(), header.end());
    if (!AppendListCodes(tabMulTelet, IntervalLists(), m_held->IntervalCodes, &request))
        return;
    AnsweredWrite(request, Timeouts.ShortWrite);
}

// --- backup programs -------------------------------------------------------------------------

void TTeleTextMuxTab::fmSparePrg1GetClick()
{
    const auto request = TeleReadCmd(kTeleSparePrograms);
    std::vector<uint8_t> reply(16384);
    const ExchangeResult r = Exchange(request, request, reply, Timeouts.SparePrograms, request.size() + 1);
    SayIfNotRead(r && SparePrgFromBuffer(fmSparePrg1, reply.data() + 4, r.length - 4) >= 0);
}

void TTeleTextMuxTab::fmSparePrg1SetClick()
{
    const auto header = TeleWriteHeader(kTeleSparePrograms);
    std::vector<uint8_t> request(header.begin(), header.end());
    request.resize(header.size() + kTeleSpareTableSize, 0);
    if (SparePrgToBuffer(fmSparePrg1, request.data() + header.size(), kTeleSpareTableSize) < 0)
        return;
    AnsweredWrite(request, Timeouts.SparePrograms);
}

// --- PID pass send, PSI editor ------------------------------------------------------------------

bool TTeleTextMuxTab::PidPassOfRows(std::array<std::vector<TelePidPair>, kTeleChannels>* channels)
{
    std::array<std::vector<TelePidPair>, kTeleChannels> read;
    if (!ForEachPidRow(ListView9, [&read](int ch, uint16_t oldPid, uint16_t newPid) {
            read[size_t(ch - 1)].push_back({ oldPid, newPid });
        }))
        return false;
    *channels = std::move(read);
    return true;
}

void TTeleTextMuxTab::BitBtn77Click()
{
    // Every channel's table is sent: one the list never showed would be cleared.
    if (!RequireRead(tabMulTelet, m_held->PidRead))
        return;
    // Every row converts before the first channel goes out, so a bad row sends nothing.
    std::array<std::vector<TelePidPair>, kTeleChannels> channels;
    if (!PidPassOfRows(&channels))
        return;
    std::vector<std::vector<uint8_t>> datagrams;
    for (int ch = 1; ch <= kTeleChannels; ++ch) {
        auto d = TelePidPassDatagram(ch, channels[size_t(ch - 1)]);
        if (!d) {
            ShowMessage(tabMulTelet, QStringLiteral("Channel %1 holds more than 255 PID pairs.").arg(ch));
            return;
        }
        datagrams.push_back(std::move(*d));
    }
    DeviceCall(tabMulTelet, [peer = Peer(Device()), &datagrams] {
        for (const auto& d : datagrams)
            SendOnly(peer, d, TraceMode::Off);
        return 0;
    });
}

void TTeleTextMuxTab::btnPsiEditClick()
{
    ShowPsiEditorDll(GetSelectedDevIp().c_str(), 2);
}
