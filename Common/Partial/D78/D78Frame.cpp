/*
 * Shows and edits the record of a DVB-S/C/T receiver and decoder, runs its program search and
 * assigns its programs to cards. The constructor builds the widgets; InitFrame adds list items,
 * address edits and sliders, so it has to run before a record is shown. Get reads the device into
 * m_params and RecordToControls spreads it over the page. Set, Reset and Search share SetAndGet,
 * which fills a copy from the controls, writes it and reads the device again. The program count of
 * the last list read bounds both the grid clicks and the card bits that are packed.
 */
#include "Partial/D78/D78Frame.h"
#include "platform/gui/EditWidth.h"
#include "platform/core/Cancel.h"

#include "EncoderParts/EncoderCaptions.h"
#include "Progress/Progress.h"
#include "platform/core/Clock.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/StatusLamp.h"
#include "z/ctrls/Validators.h"
#include "z/requests.h"
#include "z/storedtext.h"
#include "z/uitext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

constexpr int kGridColumns = 6;
// A card code is the column less this number: column 3 gives code 0, column 4 gives 1 and column 5
// gives 2. Painting and clicking both count on it, so the columns must stay in the order of the
// D78CardCode values.
constexpr int kFirstCardColumn = 3;  // UnSelect, CARD A, CARD B
constexpr int kRadioSize = 16;
constexpr int kNameColumnWidth = 200;

// "0".."255" and the like: the text is the code.
TValueTextPairs NumberItems(int first, int last)
{
    TValueTextPairs items;
    // Both ends are included: 0 to 31 makes 32 items.
    for (int n = first; n <= last; ++n)
        items.emplace_back(n, QString::number(n));
    return items;
}

// The radio buttons of the selection columns, drawn over the grid's own cell.
class TCardDelegate : public QStyledItemDelegate {
public:
    TCardDelegate(const TfmD78* page, QObject* parent) : QStyledItemDelegate(parent), m_page(page) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const int row = index.row();
        const int column = index.column();
        // Row 0 holds the headings and row 1 is program 0. The upper bound keeps row - 1 inside an
        // array of kD78MaxPrograms cards.
        if (row < 1 || column < kFirstCardColumn || row > kD78MaxPrograms)
            return;
        // The button is centred in the cell: in a column 48 pixels wide the 16-pixel button starts
        // (48 - 16) / 2 = 16 pixels from the left edge.
        const QRect cell = option.rect;
        QStyleOptionButton radio;
        radio.rect = QRect(cell.left() + (cell.width() - kRadioSize) / 2, cell.top() + (cell.height() - kRadioSize) / 2,
                           kRadioSize, kRadioSize);
        const bool on = m_page->CardOf(row - 1) == D78CardCode(column - kFirstCardColumn);
        radio.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        // The option may come without a widget; the application's style then draws the button.
        const QWidget* view = option.widget;
        (view ? view->style() : QApplication::style())->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, view);
    }

private:
    // Not owned. The page owns the grid, and the grid owns this delegate.
    const TfmD78* m_page;
};

QLabel* Label(QWidget* parent, const char* name) { return Named(new QLabel(parent), name); }
QLineEdit* Edit(QWidget* parent, const char* name) { return Named(new QLineEdit(parent), name); }
QComboBox* List(QWidget* parent, const char* name) { return Named(new QComboBox(parent), name); }

// A read-only edit showing a list's text in the list's place.
QLineEdit* ShownText(QWidget* parent, const char* name)
{
    QLineEdit* edit = Edit(parent, name);
    edit->setReadOnly(true);
    return edit;
}

// The record holds these values unsigned, yet they are shown as signed: 0xFFFFFFFF appears as -1.
// ReadInt makes the opposite cast, so a negative value survives the way to the edit and back.
void ShowSigned(QLineEdit* edit, uint32_t field) { edit->setText(QString::number(int32_t(field))); }

// A decimal integer typed by the operator into a field; false after the error was shown.
bool ReadInt(QWidget* page, const QLineEdit* edit, uint32_t* field)
{
    // The field is written only after the text has converted, so a bad text leaves it as it was.
    int value = 0;
    if (!StrToIntOrShow(page, edit->text(), &value))
        return false;
    *field = uint32_t(value);
    return true;
}

bool ReadPort(QWidget* page, const QLineEdit* edit, uint16_t* field)
{
    // ReadInt fills a 32-bit value, so the port passes through a temporary of that width before it
    // goes into its 16-bit field.
    uint32_t value = 0;
    if (!ReadInt(page, edit, &value))
        return false;
    *field = uint16_t(value);
    return true;
}

} // namespace

std::array<D78CardCode, kD78MaxPrograms> TfmD78::NoCards()
{
    std::array<D78CardCode, kD78MaxPrograms> cards;
    // A std::array declared without an initializer holds indeterminate values, so each entry is
    // filled before the array is handed out.
    cards.fill(kD78NoCard);
    return cards;
}

// Builds the widgets, their layouts and the signal connections. The two address edits and the
// three sliders are not made here; their panels wait empty for InitFrame.
TfmD78::TfmD78(QWidget* owner)
    : TfmDev(owner)
{
    setObjectName(QStringLiteral("fmD78"));
    DevType = kD78Type;

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    // The two tabs are created without a parent; addTab below gives them to the tab widget, which
    // then owns them.
    tabParams = Named(new QWidget, "tabParams");
    TabCard = Named(new QWidget, "TabCard");
    PageControl1->addTab(tabParams, QString());
    PageControl1->addTab(TabCard, QString());

    gbDVBS = Named(new QGroupBox(QStringLiteral("DVB-S/S2"), tabParams), "gbDVBS");
    lbldvbsSatFreq = Label(gbDVBS, "lbldvbsSatFreq");
    edtdvbsSatFreq = Edit(gbDVBS, "edtdvbsSatFreq");
    lbldvbsLNBFreq = Label(gbDVBS, "lbldvbsLNBFreq");
    edtdvbsLNBFreq = Edit(gbDVBS, "edtdvbsLNBFreq");
    lbldvbsSymbolRate = Label(gbDVBS, "lbldvbsSymbolRate");
    edtdvbsSymbolRate = Edit(gbDVBS, "edtdvbsSymbolRate");
    lbldvbsVolLNB = Label(gbDVBS, "lbldvbsVolLNB");
    cbdvbsVolLNB = List(gbDVBS, "cbdvbsVolLNB");
    lbldvbs22KHz = Label(gbDVBS, "lbldvbs22KHz");
    cbdvbs22KHz = List(gbDVBS, "cbdvbs22KHz");

    gbDVBC = Named(new QGroupBox(QStringLiteral("DVB-C"), tabParams), "gbDVBC");
    lbldvbcFreq = Label(gbDVBC, "lbldvbcFreq");
    edtdvbcFreq = Edit(gbDVBC, "edtdvbcFreq");
    lbldvbcSymbolRate = Label(gbDVBC, "lbldvbcSymbolRate");
    edtdvbcSymbolRate = Edit(gbDVBC, "edtdvbcSymbolRate");
    lbldvbcConstellation = Label(gbDVBC, "lbldvbcConstellation");
    cbdvbcConstellation = List(gbDVBC, "cbdvbcConstellation");

    gbDVBT = Named(new QGroupBox(QStringLiteral("DVB-T"), tabParams), "gbDVBT");
    lbldvbtFreq = Label(gbDVBT, "lbldvbtFreq");
    edtdvbtFreq = Edit(gbDVBT, "edtdvbtFreq");
    lbldvbtBandwidth = Label(gbDVBT, "lbldvbtBandwidth");
    cbdvbtBandwidth = List(gbDVBT, "cbdvbtBandwidth");
    lbldvbtTransMode = Label(gbDVBT, "lbldvbtTransMode");
    cbdvbtTransMode = List(gbDVBT, "cbdvbtTransMode");
    // The device's transmission mode travels with the record; the operator does not set it.
    lbldvbtTransMode->hide();
    cbdvbtTransMode->hide();

    gbDecoder = Named(new QGroupBox(tabParams), "gbDecoder");
    lblaudioSelect = Label(gbDecoder, "lblaudioSelect");
    cbaudioSelect = List(gbDecoder, "cbaudioSelect");
    lblav_seq = Label(gbDecoder, "lblav_seq");
    cbav_seq = List(gbDecoder, "cbav_seq");
    lblsrc_interface = Label(gbDecoder, "lblsrc_interface");
    cbsrc_interface = List(gbDecoder, "cbsrc_interface");
    lblresolution = Label(gbDecoder, "lblresolution");
    cbresolution = List(gbDecoder, "cbresolution");
    chksubtitleEnable = Named(new QCheckBox(gbDecoder), "chksubtitleEnable");
    chkenableIPOutput = Named(new QCheckBox(QStringLiteral("IP Output"), gbDecoder), "chkenableIPOutput");
    lblsrc_ip = Label(gbDecoder, "lblsrc_ip");
    pnlsrc_ip = Named(new QWidget(gbDecoder), "pnlsrc_ip");
    lbldest_ip = Label(gbDecoder, "lbldest_ip");
    pnldest_ip = Named(new QWidget(gbDecoder), "pnldest_ip");
    lblsrc_port = Label(gbDecoder, "lblsrc_port");
    edtsrc_port = Edit(gbDecoder, "edtsrc_port");
    lbldest_port = Label(gbDecoder, "lbldest_port");
    edtdest_port = Edit(gbDecoder, "edtdest_port");
    lbltunerType = Label(gbDecoder, "lbltunerType");
    cbtunerType = List(gbDecoder, "cbtunerType");
    edttunerType = ShownText(gbDecoder, "edttunerType");
    lblhardwareType = Label(gbDecoder, "lblhardwareType");
    cbhardwareType = List(gbDecoder, "cbhardwareType");
    edthardwareType = ShownText(gbDecoder, "edthardwareType");
    lblprg_cnt = Label(gbDecoder, "lblprg_cnt");
    cbprg_cnt = List(gbDecoder, "cbprg_cnt");
    edtprg_cnt = ShownText(gbDecoder, "edtprg_cnt");
    // The edits lie over the lists: the operator reads the text, the lists keep the codes.
    for (QComboBox* hidden : { cbtunerType, cbhardwareType, cbprg_cnt })
        hidden->hide();
    lblvolume = Label(gbDecoder, "lblvolume");
    pnlvolume = SliderPanel(gbDecoder, "pnlvolume");
    lblSignalStrenth = Label(gbDecoder, "lblSignalStrenth");
    ggeSignalStrenth = Named(new QProgressBar(gbDecoder), "ggeSignalStrenth");
    pnlsignalStrenth = SliderPanel(gbDecoder, "pnlsignalStrenth");
    lblSignalQuality = Label(gbDecoder, "lblSignalQuality");
    ggeSignalQuality = Named(new QProgressBar(gbDecoder), "ggeSignalQuality");
    pnlsignalQuality = SliderPanel(gbDecoder, "pnlsignalQuality");
    // The range matches the cap of 100 that ApplyStatus and the search put on a reading.
    for (QProgressBar* gauge : { ggeSignalStrenth, ggeSignalQuality }) {
        gauge->setRange(0, 100);
        gauge->setValue(0);
    }
    // The signal sliders only carry the two bytes a Set sends; they are never shown.
    pnlsignalStrenth->hide();
    pnlsignalQuality->hide();
    // The output address waits for the IP output.
    for (QWidget* output : std::initializer_list<QWidget*> { lbldest_ip, lbldest_port, pnldest_ip, edtdest_port })
        output->setEnabled(false);

    // The input IP, output IP and volume labels are absent because their controls are made in
    // InitFrame, which is given the label there. Tuner, hardware type and program count point to
    // the read-only edits, since a hidden list cannot take the focus.
    const std::pair<QLabel*, QWidget*> buddies[] = {
        { lbldvbsSatFreq, edtdvbsSatFreq }, { lbldvbsLNBFreq, edtdvbsLNBFreq },
        { lbldvbsSymbolRate, edtdvbsSymbolRate }, { lbldvbsVolLNB, cbdvbsVolLNB }, { lbldvbs22KHz, cbdvbs22KHz },
        { lbldvbcFreq, edtdvbcFreq }, { lbldvbcSymbolRate, edtdvbcSymbolRate },
        { lbldvbcConstellation, cbdvbcConstellation }, { lbldvbtFreq, edtdvbtFreq },
        { lbldvbtBandwidth, cbdvbtBandwidth }, { lbldvbtTransMode, cbdvbtTransMode },
        { lblaudioSelect, cbaudioSelect }, { lblav_seq, cbav_seq }, { lblsrc_interface, cbsrc_interface },
        { lblresolution, cbresolution }, { lblsrc_port, edtsrc_port }, { lbldest_port, edtdest_port },
        { lbltunerType, edttunerType }, { lblhardwareType, edthardwareType }, { lblprg_cnt, edtprg_cnt },
        { lblSignalStrenth, ggeSignalStrenth }, { lblSignalQuality, ggeSignalQuality } };
    for (const auto& [label, control] : buddies)
        label->setBuddy(control);

    auto* dvbs = new QFormLayout(gbDVBS);
    dvbs->addRow(lbldvbsSatFreq, edtdvbsSatFreq);
    dvbs->addRow(lbldvbsLNBFreq, edtdvbsLNBFreq);
    dvbs->addRow(lbldvbsSymbolRate, edtdvbsSymbolRate);
    dvbs->addRow(lbldvbsVolLNB, cbdvbsVolLNB);
    dvbs->addRow(lbldvbs22KHz, cbdvbs22KHz);
    auto* dvbc = new QFormLayout(gbDVBC);
    dvbc->addRow(lbldvbcFreq, edtdvbcFreq);
    dvbc->addRow(lbldvbcSymbolRate, edtdvbcSymbolRate);
    dvbc->addRow(lbldvbcConstellation, cbdvbcConstellation);
    auto* dvbt = new QFormLayout(gbDVBT);
    dvbt->addRow(lbldvbtFreq, edtdvbtFreq);
    dvbt->addRow(lbldvbtBandwidth, cbdvbtBandwidth);
    dvbt->addRow(lbldvbtTransMode, cbdvbtTransMode);

    auto* decoder = new QGridLayout(gbDecoder);
    const std::pair<QLabel*, QWidget*> rows[] = {
        { lbltunerType, edttunerType }, { lblhardwareType, edthardwareType }, { lblprg_cnt, edtprg_cnt },
        { lblav_seq, cbav_seq }, { lblaudioSelect, cbaudioSelect }, { lblresolution, cbresolution },
        { lblsrc_interface, cbsrc_interface }, { lblsrc_ip, pnlsrc_ip }, { lblsrc_port, edtsrc_port },
        { lbldest_ip, pnldest_ip }, { lbldest_port, edtdest_port }, { lblvolume, pnlvolume },
        { lblSignalStrenth, ggeSignalStrenth }, { lblSignalQuality, ggeSignalQuality } };
    int row = 0;
    // The row moves on with the second widget of a pair, so label and control share a line. The
    // fourteen pairs take rows 0 to 13, the check boxes share row 14, and the five hidden widgets
    // get rows 15 to 19, where they take up no space.
    for (const auto& [label, control] : rows) {
        decoder->addWidget(label, row, 0);
        decoder->addWidget(control, row++, 1);
    }
    decoder->addWidget(chksubtitleEnable, row, 0);
    decoder->addWidget(chkenableIPOutput, row++, 1);
    for (QWidget* hidden : std::initializer_list<QWidget*> { cbtunerType, cbhardwareType, cbprg_cnt, pnlsignalStrenth,
                                                             pnlsignalQuality })
        decoder->addWidget(hidden, row++, 1);

    auto* params = new QGridLayout(tabParams);
    params->addWidget(gbDVBS, 0, 0);
    params->addWidget(gbDVBC, 1, 0);
    params->addWidget(gbDVBT, 2, 0);
    params->addWidget(gbDecoder, 0, 1, 3, 1);

    DrawGrid1 = Named(new QTableWidget(TabCard), "DrawGrid1");
    DrawGrid1->setColumnCount(kGridColumns);
    // The headings are ordinary cells in row 0, as the table's own headers are hidden. A grid row
    // number therefore equals the program number counted from 1.
    DrawGrid1->setRowCount(2);
    DrawGrid1->horizontalHeader()->hide();
    DrawGrid1->verticalHeader()->hide();
    DrawGrid1->horizontalHeader()->setDefaultSectionSize(48);
    DrawGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DrawGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    // setItemDelegate does not take ownership, so the grid is also passed as the parent that
    // deletes the delegate.
    DrawGrid1->setItemDelegate(new TCardDelegate(this, DrawGrid1));
    // A scroll area receives its wheel events through the viewport, so a filter on the table
    // itself would miss them.
    DrawGrid1->viewport()->installEventFilter(this);
    DrawGrid1->setAccessibleName(QStringLiteral("Card"));
    auto* card = new QVBoxLayout(TabCard);
    card->addWidget(DrawGrid1);

    btnGet = Named(new QPushButton(this), "btnGet");
    btnSet = Named(new QPushButton(this), "btnSet");
    btnsearch = Named(new QPushButton(this), "btnsearch");
    btnreset = Named(new QPushButton(this), "btnreset");
    btnSave = Named(new QPushButton(QStringLiteral("Save"), this), "btnSave");
    auto* buttons = new QHBoxLayout;
    const char* const shapeNames[] = { "shpSearchState1", "shpSearchState2", "shpSearchState3", "shpSearchState4" };
    for (std::size_t i = 0; i < shpSearchState.size(); ++i) {
        // The lamps stay hidden until ShowSearchState lights them during a search. The names array
        // must have an entry for each element of shpSearchState, because the loop runs over the
        // latter.
        shpSearchState[i] = Named(new TYesNoShape(this), shapeNames[i]);
        shpSearchState[i]->SetBrushColor(Qt::green);
        shpSearchState[i]->hide();
        buttons->addWidget(shpSearchState[i]);
    }
    shpLine = Named(new QFrame(this), "shpLine");
    shpLine->setFrameShape(QFrame::HLine);
    shpLine->hide();
    buttons->addWidget(shpLine);
    buttons->addStretch();
    for (QPushButton* button : { btnGet, btnSet, btnsearch, btnreset, btnSave })
        buttons->addWidget(button);

    auto* page = new QVBoxLayout(this);
    page->addWidget(PageControl1);
    page->addLayout(buttons);

    connect(btnGet, &QPushButton::clicked, this, &TfmD78::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmD78::btnSetClick);
    connect(btnreset, &QPushButton::clicked, this, &TfmD78::btnresetClick);
    connect(btnsearch, &QPushButton::clicked, this, &TfmD78::btnsearchClick);
    connect(btnSave, &QPushButton::clicked, this, &TfmD78::btnSaveClick);
    connect(chkenableIPOutput, &QCheckBox::clicked, this, &TfmD78::chkenableIPOutputClick);
    // The grid reports a click, and every move of its current cell, as a click.
    connect(DrawGrid1, &QTableWidget::currentCellChanged, this, &TfmD78::DrawGrid1Click);
    connect(DrawGrid1, &QTableWidget::cellClicked, this, &TfmD78::DrawGrid1Click);
}

void TfmD78::InitFrame()
{
    PageControl1->setCurrentIndex(0);
    const std::pair<QWidget*, const char*> captions[] = {
        { lblvolume, "Volume" }, { lblsrc_ip, "Input IP" }, { lblresolution, "Resolution" },
        { lbldest_ip, "Output IP" }, { lblav_seq, "Program Select" }, { lblSignalQuality, "Signal Quality" },
        { lblSignalStrenth, "Signal Strength" }, { lblsrc_port, "Port" }, { lbldest_port, "Port" },
        { lblprg_cnt, "Program Count" }, { lbldvbsSatFreq, "Downlink Frequency" },
        { lbldvbsLNBFreq, "LNB Frequency" }, { lbldvbsSymbolRate, "Symbol Rate" },
        { lbldvbcSymbolRate, "Symbol Rate" }, { lbldvbcFreq, "Frequency" }, { lbldvbtFreq, "Frequency" },
        { lbldvbcConstellation, "Constellation" }, { lbldvbsVolLNB, "Polarization" }, { lbldvbs22KHz, "22KHz" },
        { lbldvbtBandwidth, "Bandwidth" }, { lbldvbtTransMode, "TransmissionMode" }, { lbltunerType, "Tuner" },
        { lblsrc_interface, "Input Interface" }, { lblhardwareType, "Hardware Type" },
        { lblaudioSelect, "Audio Select" }, { chksubtitleEnable, "Subtitle Enable" }, { btnreset, "Reset" },
        { btnsearch, "Search" } };
    // Labels, buttons and the check box have no common setText, but each has a "text" property. A
    // widget without that property would accept the call and show nothing, so one added to this
    // table must have it.
    for (const auto& [control, text] : captions)
        control->setProperty("text", QString::fromLatin1(text));
    PageControl1->setTabText(0, QStringLiteral("Params"));
    PageControl1->setTabText(1, QStringLiteral("Card"));
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);
    // After the captions: the address fields take their spoken names from the labels.
    edtsrc_ip = MakeAddressEdit(pnlsrc_ip, "edtsrc_ip", lblsrc_ip);
    edtdest_ip = MakeAddressEdit(pnldest_ip, "edtdest_ip", lbldest_ip);
    BindExit(edtsrc_port, PortEditExit);
    BindExit(edtdest_port, PortEditExit);

    // A device may hold no program at all, so the count starts at 0, while the program to play is
    // numbered from 1. In the first list the code equals the item's index; in the second, code 1
    // sits at index 0.
    FillComboBoxPairs(cbprg_cnt, NumberItems(0, kD78MaxPrograms));
    FillComboBoxPairs(cbav_seq, NumberItems(1, kD78MaxPrograms));
    FillAndChooseFirst(cbdvbsVolLNB, kD78LnbVoltages);
    FillAndChooseFirst(cbdvbs22KHz, kD78Tone22KHz);
    FillAndChooseFirst(cbdvbcConstellation, kD78Constellations);
    FillAndChooseFirst(cbdvbtBandwidth, kD78Bandwidths);
    FillAndChooseFirst(cbdvbtTransMode, kD78TransModes);
    FillAndChooseFirst(cbtunerType, kD78TunerTypes);
    FillAndChooseFirst(cbsrc_interface, kD78Interfaces);
    FillAndChooseFirst(cbhardwareType, kD78HardwareTypes);
    FillAndChooseFirst(cbresolution, kD78Resolutions);
    FillComboBoxPairs(cbaudioSelect, NumberItems(0, 31));
    // The edits that stand for lists show their widest item; the tuner values their ranges.
    const auto items = [](const QComboBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    };
    SetWidestText(edttunerType, items(cbtunerType));
    SetWidestText(edthardwareType, items(cbhardwareType));
    SetWidestText(edtprg_cnt, items(cbprg_cnt));
    const std::pair<QLineEdit*, QString> widest[] = {
        { edtsrc_port, QStringLiteral("65535") },
        { edtdest_port, QStringLiteral("65535") },
        { edtdvbsSatFreq, QStringLiteral("-99999") },
        { edtdvbsLNBFreq, QStringLiteral("-99999") },
        { edtdvbsSymbolRate, QString::number(kD78DvbsSymbolRateMax) },
        { edtdvbcFreq, QString::number(kD78DvbcFreqMax) },
        { edtdvbcSymbolRate, QString::number(kD78DvbcSymbolRateMax) },
        { edtdvbtFreq, QStringLiteral("999.999") },
    };
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, text);

    // One object per limit set, shared by every page of this type.
    static const TExit_Value10_Limit dvbsSymbolRate(kD78DvbsSymbolRateMin, kD78DvbsSymbolRateMax, 1);
    static const TExit_Value10_Limit dvbcFreq(kD78DvbcFreqMin, kD78DvbcFreqMax, 1);
    static const TExit_Value10_Limit dvbcSymbolRate(kD78DvbcSymbolRateMin, kD78DvbcSymbolRateMax, 1);
    dvbsSymbolRate.Install(edtdvbsSymbolRate);
    dvbcFreq.Install(edtdvbcFreq);
    dvbcSymbolRate.Install(edtdvbcSymbolRate);

    // The slider starts with the HD maximum. RecordToControls replaces it once a record tells the
    // hardware type.
    scbvolume = MakeSlider(pnlvolume, "scbvolume", 0, kD78VolumeMaxHd, lblvolume);
    scbsignalStrenth = MakeSlider(pnlsignalStrenth, "scbsignalStrenth", 0, 100);
    scbsignalQuality = MakeSlider(pnlsignalQuality, "scbsignalQuality", 0, 100);

    const char* const headers[kGridColumns] = { "Index", "Scramble", "Prg Name", "UnSelect", "CARD A", "CARD B" };
    for (int column = 0; column < kGridColumns; ++column)
        DrawGrid1->setItem(0, column, new QTableWidgetItem(QString::fromLatin1(headers[column])));
    // Gives the grid one program row until ShowProgramList sets the real number of rows.
    DrawGrid1->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Prg1")));
    m_wheel = false;

    // This edit did not exist when the constructor disabled the other output widgets, so it is
    // brought in line with the unchecked IP output box here.
    edtdest_ip->setEnabled(false);
}

// Reads the device again along the same path as Get, so the held record and the controls follow
// its new values.
void TfmD78::FactorySetting() { btnGetClick(); }

// Reads the record twice in one call. The first answer replaces the held record and fills the
// page; the second supplies the gauges and the reported hardware type, tuner type and program
// count. The program list follows in a call of its own. If the first read fails, the held record
// and the controls stay as they are.
void TfmD78::btnGetClick()
{
    struct Reads {
        ExchangeResult Params;
        D78Params Record;
        ExchangeResult Status;
        D78Params StatusRecord;
    };
    // Taken before the call, like the peer: the answer must be filed under the device that was
    // asked, even if the page has moved to another one by the time it arrives.
    const ShownDevice from = ShownDeviceOf(this);
    // The cast picks the plain record out of m_params, so the call works on its own copy and not
    // on the page's member. The read starts from that copy, and a field it does not fill keeps the
    // held value.
    const Reads reads = DeviceCall(this, [peer = DevicePeer(), record = static_cast<const D78Params&>(m_params)] {
        Reads r { {}, record, {}, {} };
        r.Params = D78ReadParams(peer, &r.Record);
        if (r.Params)
            r.Status = D78ReadParams(peer, &r.StatusRecord);
        return r;
    });
    if (!reads.Params) {
        ShowOperationFailed(this);
        return;
    }
    // The held record is replaced before RecordToControls, which takes its values from m_params
    // and not from an argument.
    m_params.TakeRead(reads.Record, from);
    RecordToControls();
    // The lists of the reported codes go back into the record at Set: without the status
    // they show the record's own, never the first item a list was made with.
    if (reads.Status)
        ApplyStatus(reads.StatusRecord);
    else
        ShowReportedCodes(reads.Record);
    // Runs after the codes are shown, because it goes by the tuner list. If the list has no item
    // for the code, the record's own tuner type decides.
    ApplyTuner(ChosenCode(cbtunerType, m_params.TunerType));
    // A device that fell silent after the parameters is not asked for its program list.
    if (!Unanswered(reads.Status.status) && ReadProgramList())
        UnpackCardSelection(m_params.CardSelection);
    // The three lists are hidden, so their texts are copied once the codes above have settled. A
    // code with no item leaves its edit empty.
    edthardwareType->setText(cbhardwareType->currentText());
    edttunerType->setText(cbtunerType->currentText());
    edtprg_cnt->setText(cbprg_cnt->currentText());
}

// Shows the held record except for hardware type, tuner type and program count, which
// ShowReportedCodes handles because a later status read may bring newer ones, and for the signal
// readings, which ApplyStatus sends to the gauges.
void TfmD78::RecordToControls()
{
    // A code no item carries shows no item; ControlsToRecord then sends it back as read.
    const D78Params& p = m_params;
    // The volume range depends on the hardware, so it is set here, ahead of the position shown at
    // the end. A maximum of 0 means that none is given for this type, and the slider keeps the
    // range it has.
    if (const int max = D78VolumeMax(p.HardwareType))
        scbvolume->SetMax(max);
    edtsrc_ip->SetIP(p.SrcIp);
    edtdest_ip->SetIP(p.DestIp);
    edtsrc_port->setText(QString::number(p.SrcPort));
    edtdest_port->setText(QString::number(p.DestPort));
    ShowCode(cbav_seq, p.AvSeq);
    ShowSigned(edtdvbsSatFreq, p.DvbsSatFreq);
    ShowSigned(edtdvbsLNBFreq, p.DvbsLnbFreq);
    ShowSigned(edtdvbsSymbolRate, p.DvbsSymbolRate);
    ShowSigned(edtdvbcFreq, p.DvbcFreq);
    ShowCode(cbdvbcConstellation, p.DvbcConstellation);
    ShowBoxCode(chkenableIPOutput, p.EnableIpOutput);
    // A check box emits clicked for the operator's click, not for a state set by code, so the
    // output fields have to be switched by this direct call.
    chkenableIPOutputClick();
    ShowSigned(edtdvbcSymbolRate, p.DvbcSymbolRate);
    // This frequency passes through a unit scale, unlike the other two tuners' values.
    // ControlsToRecord has to use the same scale on the way back.
    edtdvbtFreq->setText(ShowUnits(p.DvbtFreq, kD78DvbtFreqScale));
    ShowCode(cbdvbsVolLNB, p.DvbsVolLnb);
    ShowCode(cbdvbs22KHz, p.Dvbs22KHz);
    ShowCode(cbdvbtBandwidth, p.DvbtBandwidth);
    ShowCode(cbdvbtTransMode, p.DvbtTransMode);
    ShowCode(cbsrc_interface, p.SrcInterface);
    ShowCode(cbresolution, p.Resolution);
    ShowCode(cbaudioSelect, p.AudioSelect);
    ShowBoxCode(chksubtitleEnable, p.SubtitleEnable);
    ShowPosition(scbvolume, p.Volume);
}

// Enables the controls of one tuner and disables the other two groups. Disabled fields still
// travel: ControlsToRecord reads all three groups, so each of their edits must hold a number for a
// Set to go out.
void TfmD78::ApplyTuner(int tunerCode)
{
    const bool dvbs = tunerCode == kD78TunerDvbS;
    const bool dvbc = tunerCode == kD78TunerDvbC;
    // A code that is neither DVB-S nor DVB-C counts as DVB-T, so one group is enabled whatever the
    // device reports.
    const bool dvbt = !dvbs && !dvbc;
    for (QWidget* w : std::initializer_list<QWidget*> { cbdvbs22KHz, cbdvbsVolLNB, edtdvbsLNBFreq, edtdvbsSatFreq,
                                                        edtdvbsSymbolRate, lbldvbs22KHz, lbldvbsVolLNB,
                                                        lbldvbsLNBFreq, lbldvbsSatFreq, lbldvbsSymbolRate })
        w->setEnabled(dvbs);
    for (QWidget* w : std::initializer_list<QWidget*> { cbdvbcConstellation, edtdvbcSymbolRate, edtdvbcFreq,
                                                        lbldvbcConstellation, lbldvbcSymbolRate, lbldvbcFreq })
        w->setEnabled(dvbc);
    for (QWidget* w : std::initializer_list<QWidget*> { cbdvbtBandwidth, edtdvbtFreq, lbldvbtBandwidth, lbldvbtFreq })
        w->setEnabled(dvbt);
}

void TfmD78::ApplyStatus(const D78Params& status)
{
    // QProgressBar ignores a value outside its range. Without the cap a reading of 120 would leave
    // the old bar standing; with it the bar shows 100.
    ggeSignalStrenth->setValue(std::min<int>(status.SignalStrength, 100));
    ggeSignalQuality->setValue(std::min<int>(status.SignalQuality, 100));
    ShowReportedCodes(status);
}

// Shared by Get and the status poll. ControlsToRecord takes these three codes from the lists, so
// what is shown here is also what the next Set sends.
void TfmD78::ShowReportedCodes(const D78Params& read)
{
    ShowCode(cbhardwareType, read.HardwareType);
    ShowCode(cbtunerType, read.TunerType);
    ShowCode(cbprg_cnt, read.PrgCnt);
}

// The status poll, in the background: gauges, hardware and tuner type, program count.
void TfmD78::MonitorTick()
{
    struct Status {
        ExchangeResult Result;
        D78Params Record;
    };
    // The first lambda runs in the background and works on a copied peer and its own record; the
    // widgets are left to the second. A failed poll gives no message and keeps the last values on
    // the page.
    StartDevicePoll(
        this,
        [peer = DevicePeer()] {
            Status r;
            r.Result = D78ReadParams(peer, &r.Record);
            return r;
        },
        [this](const Status& s) {
            if (s.Result)
                ApplyStatus(s.Record);
        });
}

bool TfmD78::ControlsToRecord(D78Params* params)
{
    // Fields are written one after another straight into the target, so a false return can leave
    // it half changed. SetAndGet therefore passes a copy, and the held record is not affected.
    D78Params& p = *params;
    // Read in this order; an address left empty or half typed, or a text that is no number,
    // stops here with the field's error and nothing goes out.
    if (!edtsrc_ip->WholeIPOrShow(&p.SrcIp) || !edtdest_ip->WholeIPOrShow(&p.DestIp))
        return false;
    if (!ReadPort(this, edtsrc_port, &p.SrcPort) || !ReadPort(this, edtdest_port, &p.DestPort))
        return false;
    // The second argument is the fallback for a list with no item chosen: a count the list does
    // not offer goes back as the record had it. The lists below work the same way.
    p.PrgCnt = uint16_t(ChosenCode(cbprg_cnt, p.PrgCnt));
    p.AvSeq = uint16_t(ChosenCode(cbav_seq, p.AvSeq));
    if (!ReadInt(this, edtdvbsSatFreq, &p.DvbsSatFreq) || !ReadInt(this, edtdvbsLNBFreq, &p.DvbsLnbFreq)
        || !ReadInt(this, edtdvbsSymbolRate, &p.DvbsSymbolRate) || !ReadInt(this, edtdvbcFreq, &p.DvbcFreq))
        return false;
    p.DvbcConstellation = uint8_t(ChosenCode(cbdvbcConstellation, p.DvbcConstellation));
    p.EnableIpOutput = uint8_t(BoxCode(chkenableIPOutput, p.EnableIpOutput));
    if (!ReadInt(this, edtdvbcSymbolRate, &p.DvbcSymbolRate)
        || !ReadUnitsOrShow(this, edtdvbtFreq->text(), kD78DvbtFreqScale, &p.DvbtFreq))
        return false;
    p.DvbsVolLnb = uint8_t(ChosenCode(cbdvbsVolLNB, p.DvbsVolLnb));
    p.Dvbs22KHz = uint8_t(ChosenCode(cbdvbs22KHz, p.Dvbs22KHz));
    p.DvbtBandwidth = uint8_t(ChosenCode(cbdvbtBandwidth, p.DvbtBandwidth));
    p.DvbtTransMode = uint8_t(ChosenCode(cbdvbtTransMode, p.DvbtTransMode));
    p.TunerType = uint8_t(ChosenCode(cbtunerType, p.TunerType));
    p.SrcInterface = uint8_t(ChosenCode(cbsrc_interface, p.SrcInterface));
    p.HardwareType = uint8_t(ChosenCode(cbhardwareType, p.HardwareType));
    p.Resolution = uint8_t(ChosenCode(cbresolution, p.Resolution));
    p.SubtitleEnable = uint8_t(BoxCode(chksubtitleEnable, p.SubtitleEnable));
    p.Volume = uint8_t(PositionOf(scbvolume));
    p.SignalStrength = uint8_t(PositionOf(scbsignalStrenth));
    p.SignalQuality = uint8_t(PositionOf(scbsignalQuality));
    p.AudioSelect = uint8_t(ChosenCode(cbaudioSelect, p.AudioSelect));
    // Changes the bits of the listed programs inside the block that came with the record; the
    // other bits go back as they were read.
    PackCardSelection(p.CardSelection);
    return true;
}

// Writes the whole page to the device and reads it back; the steps say how far the reset and
// search counters move. True means the device took the record. The read after it reports its own
// failure and does not change the result.
bool TfmD78::SetAndGet(int resetStep, int searchStep)
{
    // The record carries bytes no control shows: only a read of this device gives them.
    if (!RequireRead(this, m_params))
        return false;
    // Edits go into a copy, so neither a text that fails to convert nor a failed write alters the
    // held record.
    D78Params out = m_params;
    if (!ControlsToRecord(&out))
        return false;
    // The device acts on a counter that changed; only the record that goes out carries it.
    out.ResetCount = uint8_t(out.ResetCount + resetStep);
    // The counters are single bytes and wrap: 255 + 1 is stored as 0, which still differs from the
    // last value. A step of 0 sends the counter back unchanged, so that action is not triggered.
    out.SearchCount = uint8_t(out.SearchCount + searchStep);
    // The write goes to the selected device's peer, while the reads use DevicePeer(). Peer and
    // record are captured by value, so the call does not depend on the page's members while it
    // waits.
    const bool written = DeviceCall(this, [peer = SelectedPeer(DevIp), out] { return bool(D78WriteParams(peer, out)); });
    if (!written) {
        ShowOperationFailed(this);
        return false;
    }
    // Kept before the read-back, which may fail. Say the reset counter was 5 and 6 was sent: the
    // held record now says 6, so the next Reset sends 7. Without this line a failed read would
    // leave 5 there, and the next Reset would send 6 again, which the device would not see as a
    // change.
    m_params.TakeEdited(out);
    btnGetClick();
    return true;
}

// With both steps at 0 this is a plain write of the page: neither a reset nor a search is started.
void TfmD78::btnSetClick() { SetAndGet(0, 0); }

// Reset sends the complete record too, so edits that were not yet set go to the device along with
// it.
void TfmD78::btnresetClick() { SetAndGet(1, 0); }

void TfmD78::btnSaveClick() { RemoteSave(); }

void TfmD78::chkenableIPOutputClick()
{
    const bool on = chkenableIPOutput->isChecked();
    for (QWidget* output : std::initializer_list<QWidget*> { lbldest_ip, lbldest_port, edtdest_port, pnldest_ip })
        output->setEnabled(on);
    // A widget disabled by its own call, as InitFrame does with this edit, stays disabled when its
    // panel is enabled, so it needs a call of its own. The check is there because the edit is made
    // in InitFrame, after the constructor.
    if (edtdest_ip)
        edtdest_ip->setEnabled(on);
}

// Milliseconds from SearchClock if one is set, otherwise from ClockMs. The search uses the
// difference of two readings, so the zero point of the clock does not matter.
int64_t TfmD78::Now() const { return SearchClock ? SearchClock() : ClockMs(); }

void TfmD78::ShowSearchState(int shapes)
{
    // Lights the first lamps and hides none, so lamps from an earlier step stay on. The number
    // must not exceed the size of shpSearchState; the search passes 1 to 3.
    for (int i = 0; i < shapes; ++i)
        shpSearchState[std::size_t(i)]->show();
    // Paints at once instead of waiting for the event loop, so a step is visible before the next
    // poll begins.
    repaint();
}

// Starts a search by writing the page with the search counter moved by one, then polls the state
// until the device reports an end, a read fails or the time limit passes. The lamps follow the
// steps, and the last answer supplies the gauges and the program count.
void TfmD78::btnsearchClick()
{
    // SetAndGet has already told the operator why nothing was started, so there is nothing to add
    // or undo here.
    if (!SetAndGet(0, 1))
        return;
    shpLine->show();
    repaint();
    // Taken after the write and its read-back, so the time they needed does not count against the
    // search limit.
    const int64_t start = Now();
    // A second click during the waits must not start another search inside this one. The ways out
    // of the loop all lead to the line below that enables the button again.
    btnsearch->setEnabled(false);

    struct Poll {
        ExchangeResult Result;
        D78SearchState State;
    };
    // Declared outside the loop because the closing lines use the last answer.
    Poll last;
    bool running = true;
    {
        // The search takes up to its time limit: the console's progress dialog stays up
        // meanwhile, and the window keeps painting between the polls.
        // It may outlast the limit by the last poll and the pause before the total.
        if (frmProgress)
            frmProgress->Timeout = SearchLimitMs + SearchPollMs + kD78ReadTimeoutMs + SearchFoundPauseMs + 1000;
        const TProgressShowing showing(frmProgress);
        do {
            // Each pass waits first and asks afterwards, which gives the device time to begin
            // after the write. The wait is part of the call, so the page does not sleep in its own
            // code.
            last = DeviceCall(this, [peer = DevicePeer(), waitMs = SearchPollMs] {
                SleepCancellable(waitMs);
                Poll p;
                p.Result = D78ReadSearchState(peer, &p.State);
                return p;
            });
            // A failed read ends the search. As last.Result is then false, the gauges and the
            // program count further down keep their earlier values.
            if (!last.Result)
                break;
            const uint8_t state = last.State.State;
            if (state == kD78SearchDone)
                break;
            // A break in here leaves the switch and not the loop, so the final states also clear
            // the running flag. The two checks above stand outside the switch, where break does
            // end the loop.
            switch (state) {
            case kD78SearchStep1:
                ShowSearchState(1);
                break;
            case kD78SearchStep2:
                ShowSearchState(2);
                break;
            case kD78SearchFound:
                // All three steps are lit, and the pause that follows keeps them in view for a
                // moment before the message with the total comes up.
                ShowSearchState(3);
                running = false;
                DeviceCall(this, [pauseMs = SearchFoundPauseMs] {
                    SleepCancellable(pauseMs);
                });
                ShowMessage(this, QStringLiteral("Total: %1 Program").arg(last.State.Programs));
                break;
            case kD78SearchNoProgram:
                ShowMessage(this, QStringLiteral("no program!"));
                running = false;
                break;
            case kD78SearchLockFailed:
                ShowMessage(this, QStringLiteral("lock failed!"));
                running = false;
                break;
            // A state with no case of its own counts as still searching, and polling goes on until
            // the limit.
            default:
                break;
            }
        } while (running && Now() - start < SearchLimitMs);
    }

    for (TYesNoShape* shape : shpSearchState)
        shape->hide();
    shpLine->hide();
    btnsearch->setEnabled(true);
    // Runs after a normal end and after the time limit alike, provided the last poll was answered.
    // The count goes into the list from which the next Set takes it.
    if (last.Result) {
        ggeSignalStrenth->setValue(std::min<int>(last.State.SignalStrength, 100));
        ggeSignalQuality->setValue(std::min<int>(last.State.SignalQuality, 100));
        ShowCode(cbprg_cnt, last.State.Programs);
    }
}

// --- program list and card selection --------------------------------------------------

bool TfmD78::ReadProgramList()
{
    struct List {
        ExchangeResult Result;
        std::vector<D78Program> Programs;
    };
    const List list = DeviceCall(this, [peer = DevicePeer()] {
        List l;
        l.Result = D78ReadProgramList(peer, &l.Programs);
        return l;
    });
    // Cleared before the result is checked. With a count of 0 a click chooses no card and
    // PackCardSelection changes no bits, so after a failed list read the selection goes back to
    // the device as the record brought it.
    m_programCount.Set(0);
    if (!list.Result)
        return false;
    ShowProgramList(list.Programs);
    return true;
}

void TfmD78::ShowProgramList(const std::vector<D78Program>& programs)
{
    // Filling the grid moves no selection: only the operator's clicks do.
    const QSignalBlocker quiet(DrawGrid1);
    m_programCount.Set(int(programs.size()));
    const int count = *m_programCount;
    // One row more than programs, for the headings: three programs need four rows, and program i
    // goes into row i + 1.
    DrawGrid1->setRowCount(count + 1);
    DrawGrid1->setColumnWidth(2, kNameColumnWidth);
    for (int i = 0; i < count; ++i) {
        const D78Program& program = programs[std::size_t(i)];
        const QString texts[] = { QString::number(i + 1), program.Scrambled ? QStringLiteral("Yes") : QStringLiteral("No"),
                                  StoredText(program.Name) };
        // Only the three text columns get items; the card columns are drawn by the delegate. The
        // flags make an item neither editable nor selectable, and setItem deletes the item that
        // was in the cell before.
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            item->setFlags(Qt::ItemIsEnabled);
            DrawGrid1->setItem(i + 1, column, item);
        }
    }
    // Puts the current cell on the first program's first card column unless it is already on a
    // card cell, which gives the wheel a row to start from. Signals are blocked here, so this does
    // not choose a card.
    if (count > 0 && (DrawGrid1->currentRow() < 1 || DrawGrid1->currentColumn() < kFirstCardColumn))
        DrawGrid1->setCurrentCell(1, kFirstCardColumn);
    DrawGrid1->viewport()->update();
}

// Reads one card code per program out of the 32-byte block. That is 256 bits for 128 programs, or
// two bits each, enough for the three card columns. The program count has to be set first, since
// it limits how many codes are read.
void TfmD78::UnpackCardSelection(std::span<const uint8_t, 32> block)
{
    std::array<D78CardCode, kD78MaxPrograms> cards = NoCards();
    // Programs after the 128th have no bits: they show no choice.
    const int selectable = std::min(*m_programCount, kD78SelectablePrograms);
    for (int i = 0; i < selectable; ++i)
        cards[std::size_t(i)] = D78CardOf(block, i);
    m_cards.Set(cards);
    // The radio buttons are painted from m_cards and not from item data, so a changed card does
    // not make the grid repaint by itself.
    DrawGrid1->viewport()->update();
}

void TfmD78::PackCardSelection(std::span<uint8_t, 32> block) const
{
    // The same bound as in UnpackCardSelection: with 5 programs listed, five codes are written and
    // the rest of the block is left alone.
    const int selectable = std::min(*m_programCount, kD78SelectablePrograms);
    for (int i = 0; i < selectable; ++i)
        SetD78CardOf(block, i, m_cards->at(std::size_t(i)));
}

// Handles a mouse click and any move of the current cell, so an arrow key that enters a card
// column chooses there as well. A click on a new cell arrives twice, once as a move and once as a
// click; the second call stores the same code again.
void TfmD78::DrawGrid1Click()
{
    // The move was made by the wheel: the flag is used up and the selection stays as it is.
    if (m_wheel) {
        m_wheel = false;
    } else {
        const int row = DrawGrid1->currentRow();
        const int column = DrawGrid1->currentColumn();
        // With no current cell both numbers are -1 and fail the test. A click in row 3, column 5
        // stores code 2 for program index 2.
        if (row >= 1 && row <= *m_programCount && column >= kFirstCardColumn && column < kGridColumns)
            m_cards.Edit()[std::size_t(row - 1)] = D78CardCode(column - kFirstCardColumn);
    }
    DrawGrid1->viewport()->update();
}

void TfmD78::DrawGrid1MouseWheelDown(bool shift)
{
    if (shift)
        return;
    // Set only if a move will follow. On the last row the current cell stays put, no click is
    // reported, and a flag left set would swallow the operator's next real click.
    m_wheel = DrawGrid1->currentRow() != DrawGrid1->rowCount() - 1;
}

void TfmD78::DrawGrid1MouseWheelUp(bool shift)
{
    if (shift)
        return;
    if (DrawGrid1->currentRow() != 1)
        m_wheel = true;
}

// Turns the wheel over the grid into a move of the current cell instead of a scroll. Other events
// and other objects go to the base class.
bool TfmD78::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != DrawGrid1->viewport() || event->type() != QEvent::Wheel)
        return TfmDev::eventFilter(watched, event);
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const bool shift = wheel->modifiers() & Qt::ShiftModifier;
    const int delta = wheel->angleDelta().y();
    // Shift with the wheel and purely sideways moves are not consumed, so the grid handles them in
    // its own way.
    if (shift || delta == 0)
        return false;
    // One row per wheel step; the grid reports the move as a click, which the wheel flag
    // keeps from changing a selection.
    const int row = DrawGrid1->currentRow();
    // Without a current cell the column is -1; the move then goes to column 0, which is not a card
    // column.
    const int column = std::max(DrawGrid1->currentColumn(), 0);
    // A negative delta means the wheel was turned towards the user, which is down the list. The
    // flag has to be set before setCurrentCell, because the click is reported during that call.
    if (delta < 0) {
        DrawGrid1MouseWheelDown(false);
        if (row < DrawGrid1->rowCount() - 1)
            DrawGrid1->setCurrentCell(row + 1, column);
    } else {
        DrawGrid1MouseWheelUp(false);
        // Row 1 is the top for the wheel; the heading row above it is not entered this way.
        if (row > 1)
            DrawGrid1->setCurrentCell(row - 1, column);
    }
    // Consumed, so the grid does not scroll by its own wheel step on top of the move.
    return true;
}
