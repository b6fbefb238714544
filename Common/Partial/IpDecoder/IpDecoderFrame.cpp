/*
 * Runs the page of one decoder, from making its widgets to sending the operator's changes.
 * InitFrame has to follow the constructor, and precede the buttons and an activation with the
 * device online, because it makes the sliders and m_model. What a worker reads goes into
 * ch_params, audio_select or audio_pids and from there to the controls. A moved slider or a
 * clicked audio channel goes the other way, into ch_params first and then out through
 * SendChannelParams. Other events can come in while a device call is out, so results are tied to
 * the device that was asked, and writes are queued with m_pendingWrite and m_sending.
 */
#include "Partial/IpDecoder/IpDecoderFrame.h"

#include "Gateway/GatewayModel.h"
#include "Gateway/GatewayRateChart.h"
#include "Gateway/GatewaySettings.h"
#include "Gateway/GatewayMuxSheet.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/PlaceOnSheet.h"
#include "platform/gui/EditWidth.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/Validators.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <tuple>

namespace {

// How far the mouse moves with the button down before a program is dragged.
constexpr int kDragDistance = 5;
// The drag carries this type with no data behind it. The drop is judged by the source widget and
// the node under the mouse, not by the type.
const char* const kDragMime = "application/x-zmt-gateway-program";

// Channel 1's controls carry their own names; the copies of channels 2 to 12 the name and
// their channel number.
QString ChannelName(const char* base, int channel)
{
    // For example "gbVideo" stays "gbVideo" for channel 1 and becomes "gbVideo3" for channel 3.
    return channel == 1 ? QString::fromLatin1(base) : QString::fromLatin1(base) + QString::number(channel);
}

QString ChannelCaption(int channel) { return UiTextTable[UT_Ch] + QString::number(channel); }

} // namespace

TfmIpDecoder::TfmIpDecoder(QWidget* owner)
    : TfmDev(owner)
{
    DevType = kIpDecoderTypeCode;
    setObjectName(QStringLiteral("fmIpDecoder"));

    pgcIpDecoder = Named(new QTabWidget(this), "pgcIpDecoder");
    tabMul = Named(new QWidget, "tabMul");
    tvInputProgram = Named(new QTreeWidget(tabMul), "tvInputProgram");
    tvOut1Program = Named(new QTreeWidget(tabMul), "tvOut1Program");
    SetUpGatewayProgramTrees(tvInputProgram, tvOut1Program);
    // An item view gets its mouse and drop events on the viewport, so the filter has to sit there;
    // on the tree itself it would miss them.
    tvInputProgram->viewport()->installEventFilter(this);
    tvOut1Program->viewport()->installEventFilter(this);
    tvOut1Program->viewport()->setAcceptDrops(true);
    btnRefreshInput = Named(new QPushButton(tabMul), "btnRefreshInput");
    btnRefreshOut = Named(new QPushButton(tabMul), "btnRefreshOut");
    btnSelectPrg = Named(new QPushButton(tabMul), "btnSelectPrg");
    btnUnSelect = Named(new QPushButton(tabMul), "btnUnSelect");
    lblInputRefreshTimeOut = Named(new QLabel(tabMul), "lblInputRefreshTimeOut");
    edtTransMux_Timeout = Named(new QLineEdit(tabMul), "edtTransMux_Timeout");
    SetWidestText(edtTransMux_Timeout, QString::number(kDecoderListTimeoutMaxSeconds));
    LayOutGatewayMuxSheet(tabMul, tvInputProgram, tvOut1Program, { btnRefreshInput, btnSelectPrg, btnUnSelect, btnRefreshOut },
                          lblInputRefreshTimeOut, edtTransMux_Timeout);
    connect(btnRefreshInput, &QPushButton::clicked, this, &TfmIpDecoder::btnRefreshInputClick);
    connect(btnRefreshOut, &QPushButton::clicked, this, &TfmIpDecoder::btnRefreshOutClick);
    connect(btnSelectPrg, &QPushButton::clicked, this, &TfmIpDecoder::btnSelectPrgClick);
    connect(btnUnSelect, &QPushButton::clicked, this, &TfmIpDecoder::btnUnSelectClick);
    BindExit(edtTransMux_Timeout, [this](QObject*) { edtTransMux_TimeoutExit(); });

    tabIpSetting = new TGatewayIpTab(kIpDecoderGateway, this);

    // Channel 1's sheet as the form has it; its sliders come with InitFrame.
    tabCh1 = Named(new QWidget, "tabCh1");
    // Only the widgets are made here. Their layouts come in BuildChannelTabs, and their texts and
    // the list of audio channels in BuildChannelTab, both run from InitFrame.
    gbVideo = Named(new QGroupBox(tabCh1), "gbVideo");
    lblVideoBrightness = Named(new QLabel(gbVideo), "lblVideoBrightness");
    lblVideoContrast = Named(new QLabel(gbVideo), "lblVideoContrast");
    lblVideoSaturation = Named(new QLabel(gbVideo), "lblVideoSaturation");
    pnlVideoBrightness = SliderPanel(gbVideo, "pnlVideoBrightness");
    pnlVideoContrast = SliderPanel(gbVideo, "pnlVideoContrast");
    pnlVideoSaturation = SliderPanel(gbVideo, "pnlVideoSaturation");
    gbAudio = Named(new QGroupBox(tabCh1), "gbAudio");
    lblAudioVolume = Named(new QLabel(gbAudio), "lblAudioVolume");
    pnlAudioVolume = SliderPanel(gbAudio, "pnlAudioVolume");
    rgAudioChannel = Named(new TRadioGroup(gbAudio), "rgAudioChannel");
    rgAudioChannel->SetColumns(4);
    gbAudioSelect = Named(new QGroupBox(gbAudio), "gbAudioSelect");
    cbAudioSelect = Named(new QComboBox(gbAudioSelect), "cbAudioSelect");

    std::tie(tabMonitor, Chart1) = MakeGatewayMonitorSheet();

    pgcIpDecoder->addTab(tabMul, QString());
    pgcIpDecoder->addTab(tabIpSetting, QString());
    pgcIpDecoder->addTab(tabCh1, QString());
    pgcIpDecoder->addTab(tabMonitor, QString());
    // Connected after the four tabs are in, so adding them starts no read. The null test on sheet
    // matters: widget() gives null for index -1, and a channel's Tab is null until
    // BuildChannelTabs, so two nulls would otherwise match and count as a channel coming into
    // view.
    connect(pgcIpDecoder, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* sheet = pgcIpDecoder->widget(index);
        for (int ch = 1; ch <= kDecoderChannels; ++ch)
            if (sheet && sheet == m_channels[std::size_t(ch - 1)].Tab)
                ShowChannelTab(ch);
    });

    const TGatewayGetSetPanel panel = AddGatewayGetSetPanel(this, pgcIpDecoder);
    Panel1 = panel.Panel;
    btnGet = panel.Get;
    btnSet = panel.Set;
    connect(btnGet, &QPushButton::clicked, this, &TfmIpDecoder::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmIpDecoder::btnSetClick);
}

// Defined here and not in the header, where TIpDecoderMul is only declared: the unique_ptr needs
// the complete type to delete the model.
TfmIpDecoder::~TfmIpDecoder() = default;

// --- creation --------------------------------------------------------------------------------

void TfmIpDecoder::InitFrame()
{
    LocaliseGatewaySheets(pgcIpDecoder, tabMul, tabIpSetting, tabMonitor, btnRefreshInput, lblInputRefreshTimeOut);
    btnRefreshOut->setText(UiTextTable[UT_RefreshOutput]);
    btnSelectPrg->setText(UiTextTable[UT_SelectProgram]);
    btnUnSelect->setText(UiTextTable[UT_CancelProgram]);
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);

    BuildTrees();
    tabIpSetting->InitTab();
    BuildChannelTabs();
    pgcIpDecoder->setCurrentWidget(tabMul);
    Chart1->InitChart();
    // Attached only once channel 1's sliders exist. SetChannelHandler skips channels without
    // sliders; MadeChannel wires those when it makes them.
    SetChannelHandlers(true);
    ShowDecoderListTimeout(edtTransMux_Timeout);

    // The model works on the two trees built above. It is given the address here because an
    // AddressChanged that came earlier found no model to pass it to.
    m_model = std::make_unique<TIpDecoderMul>(this, tvInputProgram, tvOut1Program);
    m_model->SetAddress(DevIp, DevPort);
}

void TfmIpDecoder::BuildTrees()
{
    BuildGatewayTree(tvInputProgram, UiTextTable[UT_InputProgramInformation], kDecoderChannels);
    BuildGatewayTree(tvOut1Program, UiTextTable[UT_OutputProgramInformation], kDecoderChannels);
}

void TfmIpDecoder::BuildChannelTab(int channel)
{
    // Channels count from 1 and the array from 0, so channel 12 is entry 11. The same shift is
    // used wherever a channel number meets a table.
    TDecoderChannelControls& c = m_channels[std::size_t(channel - 1)];
    // The locals start as channel 1's widgets and are replaced for another channel, so that the
    // texts and sliders below are set by the same lines for both.
    QGroupBox* video = gbVideo;
    QGroupBox* audio = gbAudio;
    QLabel* brightness = lblVideoBrightness;
    QLabel* contrast = lblVideoContrast;
    QLabel* saturation = lblVideoSaturation;
    QLabel* volume = lblAudioVolume;
    QWidget* pnlBrightness = pnlVideoBrightness;
    QWidget* pnlContrast = pnlVideoContrast;
    QWidget* pnlSaturation = pnlVideoSaturation;
    QWidget* pnlVolume = pnlAudioVolume;
    if (channel == 1) {
        c.Tab = tabCh1;
        c.AudioChannel = rgAudioChannel;
        c.AudioSelect = cbAudioSelect;
    } else {
        // c.Tab is already there for channels above 1: BuildChannelTabs put the empty sheet in the
        // row, and this only fills it.
        video = Named(new QGroupBox(c.Tab), ChannelName("gbVideo", channel));
        brightness = Named(new QLabel(video), ChannelName("lblVideoBrightness", channel));
        contrast = Named(new QLabel(video), ChannelName("lblVideoContrast", channel));
        saturation = Named(new QLabel(video), ChannelName("lblVideoSaturation", channel));
        pnlBrightness = Named(SliderPanel(video, "pnl"), ChannelName("pnlVideoBrightness", channel));
        pnlContrast = Named(SliderPanel(video, "pnl"), ChannelName("pnlVideoContrast", channel));
        pnlSaturation = Named(SliderPanel(video, "pnl"), ChannelName("pnlVideoSaturation", channel));
        audio = Named(new QGroupBox(c.Tab), ChannelName("gbAudio", channel));
        volume = Named(new QLabel(audio), ChannelName("lblAudioVolume", channel));
        pnlVolume = Named(SliderPanel(audio, "pnl"), ChannelName("pnlAudioVolume", channel));
        c.AudioChannel = Named(new TRadioGroup(audio), ChannelName("rgAudioChannel", channel));
        c.AudioChannel->SetColumns(4);
        auto* select = Named(new QGroupBox(audio), ChannelName("gbAudioSelect", channel));
        select->setTitle(UiTextTable[UT_AudioSelect]);
        c.AudioSelect = Named(new QComboBox(select), ChannelName("cbAudioSelect", channel));
        // These two properties are copied from channel 1's box, so a change made to that one
        // carries over to the copies.
        c.AudioSelect->setSizeAdjustPolicy(cbAudioSelect->sizeAdjustPolicy());
        c.AudioSelect->setEditable(cbAudioSelect->isEditable());
    }
    video->setTitle(UiTextTable[UT_Video]);
    audio->setTitle(UiTextTable[UT_Audio]);
    brightness->setText(UiTextTable[UT_Brightness]);
    contrast->setText(UiTextTable[UT_Contrast]);
    saturation->setText(UiTextTable[UT_Saturation]);
    volume->setText(UiTextTable[UT_Volume]);
    c.AudioChannel->setTitle(UiTextTable[UT_ChannelSp]);
    // No audio channel ticked as made: only a read of the device shows one.
    FillStringsFromTable(c.AudioChannel, kDecoderAudioChannels, int(std::size(kDecoderAudioChannels)));
    // The group titles are the same on every channel's sheet, so the channel caption is added to
    // tell one list from another.
    c.AudioSelect->setAccessibleName(UiTextTable[UT_AudioSelect] + " " + ChannelCaption(channel));
    // A set Brightness pointer also serves as the mark that the channel's controls are made:
    // MadeChannel and ShowChannelParams test it. Whoever changes this block has to keep it set for
    // each channel built, or MadeChannel would build the sheet a second time.
    c.Brightness = MakeSlider(pnlBrightness, "scbVideoBrightness", kDecoderLevelMin, kDecoderLevelMax, brightness);
    c.Contrast = MakeSlider(pnlContrast, "scbVideoContrast", kDecoderLevelMin, kDecoderLevelMax, contrast);
    c.Saturation = MakeSlider(pnlSaturation, "scbVideoSaturation", kDecoderLevelMin, kDecoderLevelMax, saturation);
    c.Volume = MakeSlider(pnlVolume, "scbAudioVolume", kDecoderLevelMin, kDecoderLevelMax, volume);

    if (channel != 1) {
        // The copies stand where channel 1's controls stand.
        auto* videoLayout = new QGridLayout(video);
        videoLayout->addWidget(brightness, 0, 0);
        videoLayout->addWidget(pnlBrightness, 0, 1);
        videoLayout->addWidget(contrast, 1, 0);
        videoLayout->addWidget(pnlContrast, 1, 1);
        videoLayout->addWidget(saturation, 2, 0);
        videoLayout->addWidget(pnlSaturation, 2, 1);
        auto* selectLayout = new QVBoxLayout(c.AudioSelect->parentWidget());
        selectLayout->addWidget(c.AudioSelect);
        auto* audioLayout = new QGridLayout(audio);
        audioLayout->addWidget(volume, 0, 0);
        audioLayout->addWidget(pnlVolume, 0, 1);
        audioLayout->addWidget(c.AudioChannel, 1, 0, 1, 2);
        audioLayout->addWidget(c.AudioSelect->parentWidget(), 2, 0, 1, 2);
        auto* sheet = new QVBoxLayout(c.Tab);
        PlaceOnSheet(c.Tab, video);
        PlaceOnSheet(c.Tab, audio);
        sheet->addStretch();
    }
    // This handler stays in place and looks at m_handlersAttached when it is called, whereas the
    // sliders have their OnChange set and cleared. While ShowChParams has the handlers detached, a
    // button it ticks therefore sends nothing.
    c.AudioChannel->OnClick = [this, channel](QObject*) {
        if (m_handlersAttached)
            AudioChannelClick(channel);
    };
    // activated comes only from a choice the operator makes, not from items added or selected in
    // code, so ShowChannelTab can refill the list without sending an audio selection.
    connect(c.AudioSelect, &QComboBox::activated, this, [this, channel] { AudioSelectChange(channel); });
}

TDecoderChannelControls& TfmIpDecoder::MadeChannel(int channel)
{
    TDecoderChannelControls& c = m_channels[std::size_t(channel - 1)];
    if (c.Brightness)
        return c;
    BuildChannelTab(channel);
    // Asked before any setting is shown in it: the framework takes the sheet into the
    // page's look as made, the look the page goes back to for the next device, as channel
    // 1's is.
    if (ch_params.ReadFrom(ShownDeviceOf(this)))
        ShowChannelParams(channel);
    // Wired last, after the settings are shown, so that placing the sliders is not taken for the
    // operator's change and written to the device. The current state of m_handlersAttached
    // decides, since SetChannelHandlers passed over this channel while it had no sliders.
    SetChannelHandler(channel, m_handlersAttached);
    return c;
}

void TfmIpDecoder::BuildChannelTabs()
{
    pgcIpDecoder->setTabText(pgcIpDecoder->indexOf(tabCh1), ChannelCaption(1));
    gbAudioSelect->setTitle(UiTextTable[UT_AudioSelect]);
    // Makes channel 1's sliders and fills its record in m_channels; the Tab set there is what the
    // loop below uses to place channel 2.
    BuildChannelTab(1);
    auto* videoLayout = new QGridLayout(gbVideo);
    videoLayout->addWidget(lblVideoBrightness, 0, 0);
    videoLayout->addWidget(pnlVideoBrightness, 0, 1);
    videoLayout->addWidget(lblVideoContrast, 1, 0);
    videoLayout->addWidget(pnlVideoContrast, 1, 1);
    videoLayout->addWidget(lblVideoSaturation, 2, 0);
    videoLayout->addWidget(pnlVideoSaturation, 2, 1);
    (new QVBoxLayout(gbAudioSelect))->addWidget(cbAudioSelect);
    auto* audioLayout = new QGridLayout(gbAudio);
    audioLayout->addWidget(lblAudioVolume, 0, 0);
    audioLayout->addWidget(pnlAudioVolume, 0, 1);
    audioLayout->addWidget(rgAudioChannel, 1, 0, 1, 2);
    audioLayout->addWidget(gbAudioSelect, 2, 0, 1, 2);
    auto* sheet = new QVBoxLayout(tabCh1);
    sheet->addWidget(gbVideo);
    sheet->addWidget(gbAudio);
    sheet->addStretch();
    // The other channels' tabs stand in the row from the start, empty until first shown.
    for (int ch = 2; ch <= kDecoderChannels; ++ch) {
        QWidget* tab = Named(new QWidget, ChannelName("tabCh", ch));
        m_channels[std::size_t(ch - 1)].Tab = tab;
        // Each tab goes in right after that of the channel before it, which keeps the monitor tab
        // last. With the two gateway sheets at 0 and 1 and channel 1 at 2, channel 2 lands at 3
        // and channel 3 at 4. The loop has to run upwards, because it looks up the previous
        // channel's Tab.
        pgcIpDecoder->insertTab(pgcIpDecoder->indexOf(m_channels[std::size_t(ch - 2)].Tab) + 1, tab,
                                ChannelCaption(ch));
    }
}

// --- TfmDev ----------------------------------------------------------------------------------

void TfmIpDecoder::AddressChanged(int reason)
{
    TfmDev::AddressChanged(reason);
    // There is no model before InitFrame, which hands over the address in force when it makes one.
    if (m_model)
        m_model->SetAddress(DevIp, DevPort);
}

void TfmIpDecoder::SetImages(const TImageList* images)
{
    if (!images)
        return;
    SetTreeImages(tvInputProgram, *images);
    SetTreeImages(tvOut1Program, *images);
}

bool TfmIpDecoder::ReadAtActivation()
{
    // A device that gave no reply at all ends the reads there.
    const auto answered = [](const ExchangeResult& r) { return !NothingCame(r); };
    if (!answered(ReadChParams()))
        return false;
    // The result is kept and not acted on at once, so that the channel settings, which the device
    // has already answered, are shown even when the inputs bring no reply. A reply that reports a
    // failure does not end the sequence; only silence does.
    const bool inputs = answered(tabIpSetting->btnGetIpsClick(false));
    ShowChParams();
    if (!inputs || !answered(tabIpSetting->btnGetIpsClick(false)))
        return false;
    return answered(tabIpSetting->btnUnicastSettingGetClick(false));
}

void TfmIpDecoder::SetActive(bool active)
{
    TfmDev::SetActive(active);
    BuildTrees();
    // The trees are rebuilt on leaving the page as well as on entering it, but nothing is asked of
    // a device that is offline or whose page is not active.
    if (!Active || !IsDeviceOnline())
        return;
    // Quiet: a failure box here would hold the operator's next click on the tree.
    if (ReadAtActivation())
        m_model->RefreshOutputs();
}

// Reads the device again just as the Get button does, including its failure message.
void TfmIpDecoder::FactorySetting() { btnGetClick(); }

void TfmIpDecoder::MonitorTick()
{
    GatewayMonitorTick(this, DevicePeer(), pgcIpDecoder, tabMonitor, Chart1, [](const Peer& peer, GatewayRates* rates) {
        return GatewayReadRates(peer, kIpDecoderType, rates);
    });
}

// --- buttons ---------------------------------------------------------------------------------

void TfmIpDecoder::btnGetClick()
{
    const ExchangeResult chParams = ReadChParams();
    // A device that gave no reply at all is not asked for its inputs.
    if (Unanswered(chParams.status)) {
        ShowOperationFailed(this);
        return;
    }
    // Reached also when the device answered the channel read with a failure: the inputs are still
    // asked for, and both outcomes are reported in the one message below.
    const bool inputs = bool(tabIpSetting->btnGetIpsClick(false));
    ShowChParams();
    if (!chParams || !inputs)
        ShowOperationFailed(this);
}

void TfmIpDecoder::btnRefreshInputClick() { m_model->RefreshInput(true); }
void TfmIpDecoder::btnRefreshOutClick() { m_model->RefreshOutputs(true); }
void TfmIpDecoder::btnSelectPrgClick() { m_model->SelectProgram(); }
void TfmIpDecoder::btnUnSelectClick() { m_model->UnselectProgram(); }
void TfmIpDecoder::edtTransMux_TimeoutExit() { DecoderListTimeoutExit(edtTransMux_Timeout); }

// --- drag and drop ---------------------------------------------------------------------------

void TfmIpDecoder::tvInputProgramMouseDown(Qt::MouseButton button, const QPoint& position)
{
    // A press only arms the drag and is not consumed, so the tree still selects the program under
    // the mouse. That selection is what a later drop routes.
    if (button != Qt::LeftButton || !IsPrgNode(tvInputProgram->itemAt(position)))
        return;
    m_dragArmed = true;
    m_dragStart = position;
}

bool TfmIpDecoder::tvInputProgramMouseMove(const QPoint& position, bool leftButtonDown)
{
    if (!m_dragArmed || !leftButtonDown)
        return false;
    // The distance is taken on each axis by itself and has to be exceeded: from a press at (10,
    // 10) the point (15, 15) starts nothing, while (16, 10) starts the drag.
    if (std::abs(position.x() - m_dragStart.x()) <= kDragDistance
        && std::abs(position.y() - m_dragStart.y()) <= kDragDistance)
        return false;
    // Disarmed before the drag begins, so one press starts one drag at most.
    m_dragArmed = false;
    return true;
}

bool TfmIpDecoder::tvOut1ProgramDragOver(const QObject* source, const QPoint& position) const
{
    // The QDrag is made with tvInputProgram as its source, so this comparison turns away drags
    // begun in other widgets. One from another program has a null source and fails too.
    return source == tvInputProgram && IsChNode(tvOut1Program->itemAt(position));
}

void TfmIpDecoder::tvOut1ProgramDragDrop(const QObject* source, const QPoint& position)
{
    if (!tvOut1ProgramDragOver(source, position))
        return;
    // The channel under the mouse becomes the current item first, because the click then takes the
    // same path as the operator pressing the button, down to SelectProgram. A disabled button
    // ignores the click, so a drop does nothing either while selecting is switched off.
    tvOut1Program->setCurrentItem(tvOut1Program->itemAt(position));
    btnSelectPrg->click();
}

bool TfmIpDecoder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvInputProgram->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            tvInputProgramMouseDown(mouse->button(), mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool leftDown = QGuiApplication::mouseButtons() & Qt::LeftButton;
            if (tvInputProgramMouseMove(mouse->position().toPoint(), leftDown)) {
                // The program under the press is the input tree's selection: the drop
                // routes that one.
                auto* drag = new QDrag(tvInputProgram);
                auto* mime = new QMimeData;
                // QDrag does not start without mime data, so an entry is set although nothing
                // reads it.
                mime->setData(QLatin1String(kDragMime), QByteArray());
                drag->setMimeData(mime);
                // exec returns only when the drag has ended, so the drop branch below, and the
                // program selection it triggers, can run inside this call.
                drag->exec(Qt::MoveAction);
                return true;
            }
        }
    } else if (watched == tvOut1Program->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // One cast serves both events, since QDragEnterEvent derives from QDragMoveEvent. The
            // target is judged anew at each position, and returning true keeps the tree's own drag
            // handling from changing the answer.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (tvOut1ProgramDragOver(drag->source(), drag->position().toPoint()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QPoint position = drop->position().toPoint();
            // Tested again for the drop itself, and ignored outright when the point is not a
            // channel node.
            if (tvOut1ProgramDragOver(drop->source(), position)) {
                drop->acceptProposedAction();
                tvOut1ProgramDragDrop(drop->source(), position);
            } else {
                drop->ignore();
            }
            return true;
        }
    }
    return TfmDev::eventFilter(watched, event);
}

// --- channel settings ------------------------------------------------------------------------

ExchangeResult TfmIpDecoder::ReadChParams()
{
    // The worker fills a copy, so a read that fails halfway leaves ch_params untouched. The copy
    // can be lent by reference because DeviceCall hands back the worker's result, and so ends
    // after it.
    DecoderChTable table = ch_params;
    // Noted before the call: the page may show another device by the time the reply is in, and the
    // values belong to the one that was asked.
    const ShownDevice from = ShownDeviceOf(this);
    const ExchangeResult read = DeviceCall(this, [peer = DevicePeer(), &table] {
        return IpDecoderReadChParams(peer, &table);
    });
    if (read) {
        ch_params.TakeRead(table, from);
    }
    return read;
}

void TfmIpDecoder::ShowChParams()
{
    // A read that failed on this device leaves a record of no device (all zero once the
    // page forgot the device before): none of it is shown as read.
    if (!ch_params.ReadFrom(ShownDeviceOf(this)))
        return;
    // Placing a slider calls its OnChange, so with the handlers attached each value just read
    // would be sent back to the device as an edit.
    SetChannelHandlers(false);
    for (int ch = 1; ch <= kDecoderChannels; ++ch)
        ShowChannelParams(ch);
    SetChannelHandlers(true);
}

void TfmIpDecoder::ForgetAudioLists()
{
    for (const TDecoderChannelControls& c : m_channels)
        if (c.AudioSelect) {
            // clear() changes the current index and would signal it; blocked, the emptying reaches
            // no listener as a change of selection.
            const QSignalBlocker hold(c.AudioSelect);
            c.AudioSelect->clear();
        }
}

void TfmIpDecoder::ShowChannelParams(int channel)
{
    const TDecoderChannelControls& c = m_channels[std::size_t(channel - 1)];
    // A channel whose tab was never shown has no controls yet. Nothing is lost by leaving, as
    // MadeChannel calls this again once it has built them.
    if (!c.Brightness)
        return;
    const DecoderChParams& p = ch_params[std::size_t(channel - 1)];
    ShowPosition(c.Brightness, p.Brightness);
    ShowPosition(c.Contrast, p.Contrast);
    ShowPosition(c.Saturation, p.Saturation);
    ShowPosition(c.Volume, p.Volume);
    // A code no button stands for ticks none; the channel's record keeps it as read.
    ShowCode(c.AudioChannel, p.AudioChannel);
}

void TfmIpDecoder::SetChannelHandlers(bool attach)
{
    // The flag outlives the loop below: the audio channel handlers consult it at each click, and
    // MadeChannel uses it for sliders made later.
    m_handlersAttached = attach;
    for (int ch = 1; ch <= kDecoderChannels; ++ch)
        SetChannelHandler(ch, attach);
}

void TfmIpDecoder::SetChannelHandler(int ch, bool attach)
{
    const TDecoderChannelControls& c = m_channels[std::size_t(ch - 1)];
    // Each slider is paired with the byte it edits, so one handler serves all four. The fifth
    // byte, AudioChannel, belongs to the radio group and goes through AudioChannelClick.
    const struct {
        TExtrScrollBar* slider;
        uint8_t DecoderChParams::*field;
    } sliders[] = {
        { c.Brightness, &DecoderChParams::Brightness },
        { c.Contrast, &DecoderChParams::Contrast },
        { c.Saturation, &DecoderChParams::Saturation },
        { c.Volume, &DecoderChParams::Volume },
    };
    for (const auto& s : sliders) {
        if (!s.slider)
            continue;
        if (attach) {
            TExtrScrollBar* slider = s.slider;
            // The closure stays in the slider long after this array is gone, so it takes the
            // pointer and the field by value and not a reference to s.
            s.slider->OnChange = [this, ch, field = s.field, slider](QObject*) {
                ChannelLevelChanged(ch, field, slider->GetPosition());
            };
        } else {
            s.slider->OnChange = nullptr;
        }
    }
}

void TfmIpDecoder::ChannelLevelChanged(int channel, uint8_t DecoderChParams::*field, int position)
{
    DecoderChTable edited = ch_params;
    // Only this byte changes and the channel's others stay as held, since a write sends the whole
    // record. The cast keeps the low eight bits, so the slider's range must stay within 0 to 255.
    edited[std::size_t(channel - 1)].*field = uint8_t(position);
    ch_params.TakeEdited(edited);
    SendChannelParams(channel);
}

void TfmIpDecoder::AudioChannelClick(int channel)
{
    const TDecoderChannelControls& c = m_channels[std::size_t(channel - 1)];
    DecoderChTable edited = ch_params;
    edited[std::size_t(channel - 1)].AudioChannel = uint8_t(SelectedObject(c.AudioChannel));
    ch_params.TakeEdited(edited);
    SendChannelParams(channel);
}

void TfmIpDecoder::SendChannelParams(int channel)
{
    // The other four bytes would be another device's, or zeros.
    if (!RequireRead(this, ch_params))
        return;
    // Marked before m_sending is looked at: a change that arrives during a write returns just
    // below, and its mark is all that tells the running loop to send it.
    m_pendingWrite[std::size_t(channel - 1)] = true;
    if (m_sending)
        return;
    m_sending = true;
    bool failed = false;
    // Runs until no channel is marked. Say channel 5 is being written while channel 2 changes and
    // channel 5's slider moves on through 10, 11 and 12: the scan restarts at 1, sends channel 2,
    // restarts, and sends channel 5 once, with 12.
    for (int ch = 1; ch <= kDecoderChannels;) {
        if (!m_pendingWrite[std::size_t(ch - 1)]) {
            ++ch;
            continue;
        }
        // Cleared before the write and not after it, or a change made while the write is out would
        // lose its mark and never be sent. The record is copied into the call at this point, so it
        // holds the latest values.
        m_pendingWrite[std::size_t(ch - 1)] = false;
        const bool written = DeviceCall(this, [peer = DevicePeer(), ch, params = ch_params[std::size_t(ch - 1)]] {
            return bool(IpDecoderWriteChParams(peer, ch, params));
        });
        // A failed write is not repeated; the failures of the whole run end in one message.
        failed = failed || !written;
        ch = 1; // a change made meanwhile goes out next, whichever channel it was
    }
    // Lowered before the message, so that a change arriving while it is up starts a run of its own
    // and does not wait for one that is over.
    m_sending = false;
    if (failed)
        ShowOperationFailed(this);
}

void TfmIpDecoder::AudioSelectChange(int channel)
{
    const TDecoderChannelControls& c = m_channels[std::size_t(channel - 1)];
    // The items carry their place in the PID list, counted from 1, so zero or less means there is
    // no item to select.
    const int position = SelectedObject(c.AudioSelect);
    if (position <= 0)
        return;
    const ShownDevice shown = ShownDeviceOf(this);
    AudioSelectTable table = *audio_select;
    const bool done = DeviceCall(this, [peer = DevicePeer(), channel, position, &table] {
        return bool(IpDecoderSelectAudio(peer, channel, position, &table));
    });
    if (!done) {
        ShowOperationFailed(this);
        return;
    }
    // The reply is kept only if the page still shows the device it came from; otherwise it would
    // pass for the new device's choices.
    if (ShownDeviceOf(this) == shown)
        audio_select.Set(table);
}

void TfmIpDecoder::ShowChannelTab(int channel)
{
    // The first showing of a tab builds its controls here. The reads below are repeated each time
    // the tab comes into view.
    QComboBox* combo = MadeChannel(channel).AudioSelect;
    const ShownDevice shown = ShownDeviceOf(this);
    AudioSelectTable table = *audio_select;
    AudioPidList pids;
    const ExchangeResult selectRead = DeviceCall(this, [peer = DevicePeer(), channel, &table, &pids] {
        const ExchangeResult select = IpDecoderReadAudioSelect(peer, &table);
        // Both reads share one worker call, and the second is left out when the first got no
        // reply, which spares a second wait. Only the first result is returned, so it alone
        // decides below whether the tab is touched.
        if (!Unanswered(select.status))
            IpDecoderReadAudioPids(peer, channel, &pids);
        return select;
    });
    // A device that gave no reply at all leaves the tab as it was; what came for a device
    // the page no longer shows is not this one's.
    if (Unanswered(selectRead.status) || ShownDeviceOf(this) != shown)
        return;
    // A reply that reports a failure leaves the earlier choices in place, while the list is still
    // filled with the PIDs that came.
    if (selectRead)
        audio_select.Set(table);
    audio_pids.Edit()[std::size_t(channel - 1)] = pids;

    combo->clear();
    // Each PID is shown as four hex digits and carries its place from 1: PID 257 in first place
    // becomes "0101" with the value 1. AudioSelectChange sends that place to the device, not the
    // PID.
    for (int i = 0; i < pids.Count; ++i)
        combo->addItem(QString::asprintf("%04X", unsigned(pids.Pids[std::size_t(i)])), i + 1);
    if (pids.Count > 0)
        SelectObject(combo, audio_select.Get()[std::size_t(channel - 1)]);
}
