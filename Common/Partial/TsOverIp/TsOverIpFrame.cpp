/*
 * Runs the page of the TS-over-IP gateway, with one tab for settings and one for live rates. Get
 * reads parameters, encryption switch and password into m_read and shows them; Set starts from
 * that record, applies the controls and sends three writes, so it needs a Get first. MonitorTick
 * polls the rates separately and feeds the two edits and the chart. InitFrame must run before Get
 * or Set, because it creates the address edit and fills the radio groups.
 */
#include "Partial/TsOverIp/TsOverIpFrame.h"

#include "EncoderParts/EncoderEdits.h"
#include "DEVFRAME/ChartView.h"
#include "platform/gui/EditWidth.h"
#include "Charts/RollingChart.h"
#include "DEVFRAME/RecordExchange.h"
#include "DEVFRAME/WriteSequence.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/RadioGroup.h"
#include "z/storedtext.h"
#include "z/uitext.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// The rates' chart starts at 100 Mbit/s and rises above it while a rate shown does.
constexpr double kChartTop = 100;

uint32_t AddressOf(const uint8_t (&ip)[4])
{
    return uint32_t(ip[0]) << 24 | uint32_t(ip[1]) << 16 | uint32_t(ip[2]) << 8 | ip[3];
}

// The three reads of a Get, in turn; the first failure ends them.
ExchangeResult ReadSettings(const SelectedPeer& peer, TsOverIpSettings* settings)
{
    ExchangeResult r = ReadTsOverIpParams(peer, &settings->Params);
    if (r)
        r = ReadTsOverIpEncrypt(peer, &settings->Encrypt);
    std::string password;
    if (r)
        r = ReadTsOverIpPassword(peer, &password);
    // Copied only when all three reads succeeded; the result returned is that of the last read
    // made, so a failure reaches the caller with its own status.
    if (r)
        settings->Password = QByteArray::fromStdString(password);
    return r;
}

} // namespace

// Creates the controls and lays them out, but leaves most captions, the radio items and the
// address edit to InitFrame. Until then pnlIp is only an empty holder for that edit.
TfmTsOverIp::TfmTsOverIp(QWidget* owner)
    : TfmDev(owner)
{
    DevType = kTsOverIpType;
    setObjectName(QStringLiteral("fmTsOverIp"));
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    (new QVBoxLayout(this))->addWidget(PageControl1);

    tabParams = Named(new QWidget, "tabParams");
    lblIp = Named(new QLabel(QStringLiteral("Ip"), tabParams), "lblIp");
    pnlIp = Named(new QWidget(tabParams), "pnlIp");
    lblPort = Named(new QLabel(QStringLiteral("Port"), tabParams), "lblPort");
    edtPort = Named(new QLineEdit(tabParams), "edtPort");
    lblPort->setBuddy(edtPort);
    SetWidestText(edtPort, QStringLiteral("65535"));
    rgDirection = Named(new TRadioGroup(tabParams), "rgDirection");
    rgProtocol = Named(new TRadioGroup(tabParams), "rgProtocol");
    chkEncrypt = Named(new QCheckBox(tabParams), "chkEncrypt");
    lblPassword = Named(new QLabel(tabParams), "lblPassword");
    edtPassword = Named(new QLineEdit(tabParams), "edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    lblPassword->setBuddy(edtPassword);
    btnGet = Named(new QPushButton(tabParams), "btnGet");
    btnSet = Named(new QPushButton(tabParams), "btnSet");
    auto* grid = new QGridLayout(tabParams);
    grid->addWidget(lblIp, 0, 0);
    grid->addWidget(pnlIp, 0, 1);
    grid->addWidget(lblPort, 1, 0);
    grid->addWidget(edtPort, 1, 1);
    grid->addWidget(rgDirection, 2, 0, 1, 2);
    grid->addWidget(rgProtocol, 3, 0, 1, 2);
    grid->addWidget(chkEncrypt, 4, 0, 1, 2);
    grid->addWidget(lblPassword, 5, 0);
    grid->addWidget(edtPassword, 5, 1);
    grid->addWidget(btnGet, 6, 0);
    grid->addWidget(btnSet, 6, 1);

    tabMonitor = Named(new QWidget, "tabMonitor");
    edtIP2ASI = Named(new QLineEdit(tabMonitor), "edtIP2ASI");
    edtASI2IP = Named(new QLineEdit(tabMonitor), "edtASI2IP");
    auto* ip2asi = new QLabel(QStringLiteral("IP2ASI"), tabMonitor);
    auto* asi2ip = new QLabel(QStringLiteral("ASI2IP"), tabMonitor);
    ip2asi->setBuddy(edtIP2ASI);
    asi2ip->setBuddy(edtASI2IP);
    for (QLineEdit* e : { edtIP2ASI, edtASI2IP }) {
        e->setReadOnly(true);
        e->setEnabled(false);
        // The whole megabits of the largest count a rate reply carries.
        SetWidestText(e, QString::number(UINT32_MAX / 1000u) + " mbps");
    }
    Series1 = Named(new QLineSeries, "Series1");
    Series2 = Named(new QLineSeries, "Series2");
    // Yellow is the IP2ASI curve and green the ASI2IP one; MonitorTick fills them in that pairing.
    Series1->setColor(Qt::yellow);
    Series2->setColor(Qt::green);
    // The axes follow the rates shown, and go back as made with the curves when the page
    // shows another gateway (RollingChart.h).
    QChart* chart = MakeRollingChart({ Series1, Series2 }, kChartTop, RollingTop::TakesPoints);
    Chart1 = Named(new TChartView(chart, tabMonitor), "Chart1");
    auto* monitor = new QGridLayout(tabMonitor);
    monitor->addWidget(ip2asi, 0, 0);
    monitor->addWidget(edtIP2ASI, 0, 1);
    monitor->addWidget(asi2ip, 1, 0);
    monitor->addWidget(edtASI2IP, 1, 1);
    monitor->addWidget(Chart1, 2, 0, 1, 2);

    // The tabs are added without text and InitFrame names them by index, so parameters must stay
    // at 0 and the monitor at 1.
    PageControl1->addTab(tabParams, QString());
    PageControl1->addTab(tabMonitor, QString());
    connect(btnGet, &QPushButton::clicked, this, [this] { btnGetClick(); });
    connect(btnSet, &QPushButton::clicked, this, [this] { btnSetClick(); });
}

void TfmTsOverIp::SetAddress(const char* ip, int port)
{
    TfmDev::SetAddress(ip, port);
    m_ip = std::string(ip ? ip : "").substr(0, 15);
    // The curves and the axes of the gateway shown before went with the page's look (the
    // chart view empties its curves; the axes follow them); the next rate rolls in from
    // the blank points.
}

// Can be called again: the address edit is made once, the radio groups are emptied before being
// refilled, and the captions are simply set anew.
void TfmTsOverIp::InitFrame()
{
    SetNumberOnly(edtPort);
    if (!IpEdit) {
        IpEdit = Named(new TIPEdit(pnlIp), "IpEdit");
        auto* layout = new QVBoxLayout(pnlIp);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(IpEdit);
        lblIp->setBuddy(IpEdit);
        for (int f = 0; f < 4; ++f)
            IpEdit->SetFieldRange(f, FieldRange(0, 255));
        // Empty until a Get fills it, and again whenever the page shows another gateway:
        // 0.0.0.0 shown there would be an address no read gave.
        IpEdit->Clear();
    }
    rgDirection->Clear();
    // The number beside each text is the code sent to the gateway, not the item's position:
    // "IP2ASI + ASI2IP" is item 2 but code 3. Get and Set translate between the two.
    rgDirection->Add(QStringLiteral("ASI2IP"), 1);
    rgDirection->Add(QStringLiteral("IP2ASI"), 2);
    rgDirection->Add(QStringLiteral("IP2ASI + ASI2IP"), 3);
    rgProtocol->Clear();
    rgProtocol->Add(QStringLiteral("RTP"), 1);
    rgProtocol->Add(QStringLiteral("UDP"), 2);
    rgProtocol->SetColumns(2);
    rgDirection->setTitle(UiTextTable[UT_Direction]);
    rgProtocol->setTitle(UiTextTable[UT_Protocol]);
    chkEncrypt->setText(UiTextTable[UT_Encrypt]);
    lblPassword->setText(UiTextTable[UT_Password]);
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);
    PageControl1->setTabText(0, UiTextTable[UT_Parameters]);
    PageControl1->setTabText(1, UiTextTable[UT_RealtimeMonitor]);
}

bool TfmTsOverIp::ProbeDevice(const char* ip, int port)
{
    return ProbeTsOverIp(Peer { ip ? ip : "", port });
}

void TfmTsOverIp::btnGetClick()
{
    // The peer is taken when the lambda is made, so all three reads go to the device selected at
    // the click. On failure the controls keep what they showed.
    if (!GetRecord(this, m_read, [peer = Device()](TsOverIpSettings* settings) { return ReadSettings(peer, settings); }))
        return;
    const TsOverIpParams& params = m_read.Params;
    // Whole, 0.0.0.0 too: an address read goes back as the gateway gave it.
    IpEdit->ShowWhole(AddressOf(params.DestIp));
    edtPort->setText(QString::number(params.DestPort));
    // Looks the item up by its code, so direction 3 selects item 2; using the code as an index
    // would pick the wrong item.
    rgDirection->SetItemIndex(IndexOfObject(TStringsRef(rgDirection), params.Direction));
    rgProtocol->SetItemIndex(IndexOfObject(TStringsRef(rgProtocol), params.Protocol));
    chkEncrypt->setChecked(m_read.Encrypt);
    edtPassword->setText(StoredText(m_read.Password));
}

void TfmTsOverIp::btnSetClick()
{
    // Without an earlier successful read there is no record to build on, so nothing is sent.
    if (!RequireRead(this, m_read))
        return;
    // The edits go into a copy. Whatever the page does not change stays as read, and an early
    // return below leaves m_read untouched.
    TsOverIpSettings next = std::as_const(m_read).Fields();
    TsOverIpParams& params = next.Params;
    uint32_t ip = 0;
    if (!IpEdit->WholeIPOrShow(&ip))
        return;
    // Undoes AddressOf, highest byte first: 0xC0A8010A gives 192, 168, 1, 10.
    params.DestIp[0] = uint8_t(ip >> 24);
    params.DestIp[1] = uint8_t(ip >> 16);
    params.DestIp[2] = uint8_t(ip >> 8);
    params.DestIp[3] = uint8_t(ip);
    // StrToInt throws when the text is not a number; the error is shown here and the Set ends
    // before any write.
    try {
        params.DestPort = uint16_t(StrToInt(edtPort->text()));
    } catch (const std::invalid_argument& error) {
        ShowConvertError(this, error);
        return;
    }
    // A direction or protocol the page shows none of is no value: nothing is sent, and the
    // box names the field.
    int direction = -1;
    int protocol = -1;
    if (!ChosenIndexOrShow(rgDirection, &direction) || !ChosenIndexOrShow(rgProtocol, &protocol))
        return;
    // Object turns the chosen position back into the wire code, so item 0 of the directions is
    // sent as 1.
    params.Direction = uint8_t(rgDirection->Object(direction));
    params.Protocol = uint8_t(rgProtocol->Object(protocol));
    next.Encrypt = chkEncrypt->isChecked();
    // A password whose text was not changed keeps the very bytes that were read instead of being
    // encoded again. A changed one is measured in UTF-8 bytes, not characters: 100 Chinese
    // characters of three bytes each make 300 and are refused.
    if (!SameStoredText(m_read.Password, edtPassword->text())
        && (!EncodeText(edtPassword->text(), TextCodec::Utf8, &next.Password)
            || next.Password.size() > kTsOverIpPasswordField)) {
        ShowMessage(this, LangText("密码最多 255 字节", "The password holds at most 255 bytes."), QString(),
                    MsgIcon::Warning);
        return;
    }
    // All validation is done by now, so bad input cannot leave the gateway with only some of the
    // settings. Each step holds its own copy of the peer and its value, and so needs neither the
    // controls nor this function's locals when it runs.
    WriteSteps writes;
    const SelectedPeer peer = Device();
    writes.Add([peer, params] { return WriteTsOverIpParams(peer, params); });
    writes.Add([peer, on = next.Encrypt] { return WriteTsOverIpEncrypt(peer, on); });
    writes.Add([peer, text = next.Password.toStdString()] { return WriteTsOverIpPassword(peer, text); });
    const WriteOutcome outcome = DeviceCall(this, [writes] { return writes.Run(); });
    if (!ReportWrites(this, QStringLiteral("Set"), outcome))
        return;
    // Reached only when ReportWrites accepts the outcome; otherwise m_read keeps its former
    // values, and the next Set builds on those.
    m_read.TakeEdited(next);
}

// Takes one rate sample from the selected device. The first lambda only talks to the device and
// returns its result; the second is the one that touches the controls.
void TfmTsOverIp::MonitorTick()
{
    StartDevicePoll(
        this,
        [peer = Device()] {
            TsOverIpRates rates;
            return ReadTsOverIpRates(peer, &rates) ? std::optional<TsOverIpRates>(rates) : std::nullopt;
        },
        [this](const std::optional<TsOverIpRates>& rates) {
            // A poll without an answer adds no point and leaves the last rates showing, so a lost
            // reply does not look like a rate of zero.
            if (!rates)
                return;
            edtIP2ASI->setText(QString::number(rates->Ip2Asi) + " mbps");
            edtASI2IP->setText(QString::number(rates->Asi2Ip) + " mbps");
            // Both curves advance by one point for each answered poll, which keeps them in step
            // along the chart.
            RollSeries(Series1, rates->Ip2Asi);
            RollSeries(Series2, rates->Asi2Ip);
        });
}

// Returns the page as a TfmDev, so a caller can hold it without knowing its class.
TfmDev* CreateTsOverIpFrame(QWidget* owner)
{
    auto* page = new TfmTsOverIp(owner);
    page->move(0, 0);
    return page;
}
