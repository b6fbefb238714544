/*
 * Runs the analog modulator page: it polls one addressed modulator on a serial line for its
 * readings and sends the settings an operator enters. A button click asks for a value through the
 * shared entry dialog, turns it into a payload, and hands it to PortWork, which does the write and
 * the reads that confirm it in one port session. The timer uses the same PortWork with reads only,
 * and ShowReply puts the decoded replies of both paths into the labels. The two dialogs are shared
 * by the pages, and the choice in AboutBox6 decides the port for each exchange. The dialogs must
 * exist before PortWork runs, and DeviceAddress must be set before a poll or a set command, since
 * it picks the modulator that answers.
 */
#include "Partial/AnalogModulator/AnalogModulatorFrame.h"

#include "platform/core/Registry.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ShownDevice.h"
#include "z/bytes.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/uitext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <mutex>

TAboutBox7* AboutBox7 = nullptr;
TAboutBox6* AboutBox6 = nullptr;

// Builds each dialog only if it is not there yet, so repeated calls are harmless and the port
// chosen in AboutBox6 survives when another page is created. The page constructor calls it first,
// because PortWork uses AboutBox6 without a null test.
void CreateAnalogModDialogs()
{
    if (!AboutBox7)
        AboutBox7 = new TAboutBox7;
    if (!AboutBox6)
        AboutBox6 = new TAboutBox6;
}

namespace {

// The kind of value the entry dialog asks for. AskEntry stores it in EntryType, where it selects
// the key filter, the length limit and the check behind OK. A new kind needs a case in
// EntryAccepted, or OK will never close the dialog.
enum EntryKind {
    kEntryAddress = 1,
    kEntryFrequency = 2,
    kEntryAttenuation = 3,
    kEntryVideo = 4,
    kEntryAudio = 5,
    kEntryAvRatio = 6,
    kEntrySerial = 7,
    kEntryDate = 8,
};

// The page takes 0 to 255 although the address is sent as two bytes.
constexpr int kAddressLimit = 255;
constexpr int kVideoLimit = 255;
// In kHz, the unit of the payload byte, so the entry goes out unscaled.
constexpr int kAudioLimit = 100;
// Half-dB steps make this 32 units at most, well inside the one payload byte.
constexpr double kAttenuationLimitDb = 16;
// Magnitudes of a negative ratio: 8 stands for -8 dB and 22 for -22 dB, so the low limit is the
// weaker ratio. In half-dB steps below -8 dB they span 0 to 28 units.
constexpr double kAvRatioLowDb = 8;
constexpr double kAvRatioHighDb = 22;
// The length limit that Edit1KeyDown sets for the kinds without a decimal rule. It must not be
// less than kAmSerialLength, or a full serial number could not be typed.
constexpr int kAnyKeyLength = 16;
// The entry of the RF attenuation and the A/V ratio takes one decimal at most (8.5, 12.5).
constexpr int kDecimalEntryLength = 4;
// One period covers a whole poll of seven reads. A tick that finds the previous poll still running
// is skipped, not queued.
constexpr int kReadPeriodMs = 5000;
// The attenuation range in dB, used until the registry supplies another. The audio range below is
// in kHz and is not stored in the registry.
constexpr int kAttLoDefault = 0;
constexpr int kAttHiDefault = 16;
constexpr int kAudioLoDefault = 0;
constexpr int kAudioHiDefault = 16;

const QString kSettingsKey = QStringLiteral("AnalogModulator");
const QString kAttLo = QStringLiteral("AttLo");
const QString kAttHi = QStringLiteral("AttHi");
const QString kPortError = QStringLiteral("communication port error!");
const QString kReadFalse = QStringLiteral("To Read False.");
const QString kDateFormatError = QStringLiteral("Input Error\uFF0CExample(2001/01/01)");
const QString kMonthError = QStringLiteral("Input Month Error\uFF0CExample(2001/01/01)");
const QString kDayError = QStringLiteral("Input Day Error\uFF0CExample(2001/01/01)");
const QString kAddressRangeText = QStringLiteral("Input Value (0--255)");
const QString kAttenuationRangeText = QStringLiteral("Input Value (0--16)");
const QString kAudioRangeText = QStringLiteral("Input Value (0--100)");
const QString kAvRatioRangeText = QStringLiteral("Input Value -(8--22)");
// Serial numbers and date codes travel as one byte a character.
const QString kAsciiOnly = QStringLiteral("Input ASCII Characters Only");

// The unit is appended as given, so callers pass it with its leading space.
QString Unit(double value, const char* unit)
{
    return FloatText(value) + QLatin1String(unit);
}

// Red, or the colour the label's style gives text.
void SetAlarmColor(QLabel* label, bool alarm)
{
    // Works on a copy of the label's own palette and changes one role, so the other colours stay.
    // Calling it with false undoes an earlier alarm, which is why ShowChannel calls it for each
    // reading and not only for those out of range.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     alarm ? QColor(Qt::red) : label->style()->standardPalette().color(QPalette::WindowText));
    label->setPalette(palette);
}

// A range edit as an integer; false while it holds none (emptied while typing).
bool RangeValue(const QSpinBox* edit, int* value)
{
    bool ok = false;
    // Takes the text and not value(), because a spin box can still report its last number while
    // the text is empty or half typed.
    const int v = edit->cleanText().trimmed().toInt(&ok, 10);
    if (ok)
        *value = v;
    return ok;
}

// Outside the range; a bound that holds no integer does not count.
bool OutOfRange(double value, const QSpinBox* low, const QSpinBox* high)
{
    int bound = 0;
    // Both bounds belong to the range: with 0 and 16, a reading of 16 is in and 16.5 is out. If
    // the low bound is above the high one, each reading counts as outside, as it fails at least
    // one of the two tests.
    return (RangeValue(low, &bound) && value < bound) || (RangeValue(high, &bound) && value > bound);
}

QSpinBox* RangeEdit(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* edit = Named(new QSpinBox(parent), name);
    // A spin box starts with the range 0 to 99, which would clamp negative or larger bounds,
    // including those read from the registry.
    edit->setRange(INT_MIN, INT_MAX);
    edit->setAccessibleName(accessibleName);
    return edit;
}

// The character at a 0-based position as one decimal digit; a conversion error is shown
// for any other character.
bool DigitAt(QWidget* parent, const QString& text, int at, int* digit)
{
    // The position must lie inside the text; DateAccepted makes sure of that by testing the length
    // first.
    const QChar c = text.at(at);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
        ShowConvertError(parent, EConvertError(QString(c).toStdString()));
        return false;
    }
    *digit = c.unicode() - '0';
    return true;
}

} // namespace

// --- TAboutBox7: the value entry ------------------------------------------------------

TAboutBox7::TAboutBox7(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox7"));
    // The title bar comes without a close button, but Escape still ends the dialog through
    // reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Panel1 = Named(new QWidget(this), "Panel1");
    label = Named(new QLabel(Panel1), "label");
    Edit1 = Named(new QLineEdit(Panel1), "Edit1");
    label->setBuddy(Edit1);
    BitBtn1 = Named(new QPushButton(this), "BitBtn1");
    BitBtn2 = Named(new QPushButton(this), "BitBtn2");
    BitBtn1->setDefault(true);

    auto* panel = new QHBoxLayout(Panel1);
    panel->addWidget(label);
    panel->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);
    // Ties the dialog to its size hint, so it grows and shrinks with the prompt that AskEntry
    // sets.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox7::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TAboutBox7::BitBtn2Click);
    BindKeyPress(Edit1, [this](QObject* sender, char& key) { Edit1KeyPress(sender, key); });
    // Installed after the key filter, so it sees each key first, as the key-down event
    // comes before the character.
    Edit1->installEventFilter(this);
    FormCreate();
}

void TAboutBox7::FormCreate()
{
    setWindowTitle(QStringLiteral("Setting Parameters"));
    BitBtn1->setText(QStringLiteral("OK"));
    BitBtn2->setText(QStringLiteral("Cancel"));
}

void TAboutBox7::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Runs at each showing, before the first key, and relies on EntryType having been set by then. It
// gives the decimal kinds their full four characters again, since the previous use may have left a
// shorter limit.
void TAboutBox7::FormShow()
{
    if (EntryType == kEntryAttenuation || EntryType == kEntryAvRatio)
        Edit1->setMaxLength(kDecimalEntryLength);
}

bool TAboutBox7::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress)
        Edit1KeyDown();
    return QDialog::eventFilter(watched, event);
}

// Adjusts the length limit from the text as it stands before the pressed key is added. For the
// decimal kinds the second character decides: "8." sets 3, so one digit may follow as in 8.5,
// while "12" sets 4 and leaves room for ".5". With fewer than two characters the limit stays as it
// was.
void TAboutBox7::Edit1KeyDown()
{
    if (EntryType == kEntryAttenuation || EntryType == kEntryAvRatio) {
        const QString text = Edit1->text();
        if (text.size() >= 2)
            Edit1->setMaxLength(text.at(1) == QLatin1Char('.') ? kDecimalEntryLength - 1 : kDecimalEntryLength);
    } else {
        Edit1->setMaxLength(kAnyKeyLength);
    }
}

// Filters single characters by the kind of entry; setting key to 0 drops the character. It does
// not judge the number as a whole, so a text such as "8.." can get through and is left to the
// conversion in EntryAccepted.
void TAboutBox7::Edit1KeyPress(QObject*, char& key)
{
    bool pass = true;
    switch (EntryType) {
    case kEntryAddress:
    case kEntryVideo:
    case kEntryAudio:
        pass = KeyInSet(key, kKeysDigits | kKeysClipboard);
        break;
    case kEntryFrequency:
    case kEntryAttenuation:
    case kEntryAvRatio:
        pass = KeyInSet(key, kKeysDigits | kKeysDot | kKeysClipboard);
        break;
    case kEntrySerial:
        // Below 16 characters any key passes, so letters are possible; from 16 on only digits and
        // the clipboard keys do. Whether the text is ASCII is tested on OK.
        pass = Edit1->text().size() < int(kAmSerialLength) || KeyInSet(key, kKeysDigits | kKeysClipboard);
        break;
    case kEntryDate:
        pass = key == '/' || key == '-' || KeyInSet(key, kKeysDigits | kKeysClipboard);
        break;
    default:
        break;
    }
    if (!pass)
        key = 0;
}

// Closes the dialog only for an accepted entry. After a refusal it stays open with the text in
// place, so the operator can correct it.
void TAboutBox7::BitBtn1Click()
{
    const QString entry = Edit1->text();
    if (entry.isEmpty()) {
        ShowMessage(this, QStringLiteral("Please Input Parameters Value"), QString(), MsgIcon::None);
        return;
    }
    if (EntryAccepted(entry))
        accept();
}

// Decides whether OK may close the dialog, and tells the operator the reason for a refusal before
// returning false. Frequency and video values pass unchecked here; their click handlers convert
// them and test the range after the dialog has closed.
bool TAboutBox7::EntryAccepted(const QString& entry)
{
    // Returns false so that a check can show its message and refuse in one expression.
    const auto refuse = [this](const QString& text) {
        ShowMessage(this, text, QString(), MsgIcon::None);
        return false;
    };
    int whole = 0;
    double value = 0;
    switch (EntryType) {
    case kEntryAddress:
        // The conversion has already shown its own message when it fails, so a second one through
        // refuse would be too much.
        if (!StrToIntOrShow(this, entry, &whole))
            return false;
        return whole >= 0 && whole <= kAddressLimit ? true : refuse(kAddressRangeText);
    case kEntryFrequency:
    case kEntryVideo:
        return true;
    case kEntrySerial:
        // The null target makes this a check only; the click handler builds the payload later from
        // the same text.
        return AnalogModSerialPayload(entry, nullptr) ? true : refuse(kAsciiOnly);
    case kEntryAttenuation:
        if (!StrToFloatOrShow(this, entry, &value))
            return false;
        return value >= 0 && value <= kAttenuationLimitDb ? true : refuse(kAttenuationRangeText);
    case kEntryAudio:
        if (!StrToIntOrShow(this, entry, &whole))
            return false;
        return whole >= 0 && whole <= kAudioLimit ? true : refuse(kAudioRangeText);
    case kEntryAvRatio:
        if (!StrToFloatOrShow(this, entry, &value))
            return false;
        return value >= kAvRatioLowDb && value <= kAvRatioHighDb ? true : refuse(kAvRatioRangeText);
    case kEntryDate:
        return DateAccepted(entry);
    default:
        // An unknown kind neither checks nor closes.
        return false;
    }
}

// Checks the form yyyy/mm/dd by position: separators at 4 and 7, month digits at 5 and 6, day
// digits at 8 and 9. In "2004-11-14" that gives '-', 11, '-' and 14. The day is tested against 1
// to 31 whatever the month, and the first four characters only need to be ASCII.
bool TAboutBox7::DateAccepted(const QString& entry)
{
    const auto refuse = [this](const QString& text) {
        ShowMessage(this, text, QString(), MsgIcon::None);
        return false;
    };
    // Must come first: the fixed positions read below go up to 9 and need ten characters.
    if (entry.size() < int(kAmDateLength))
        return refuse(kDateFormatError);
    const QChar first = entry.at(4);
    // Either separator will do, but both must be the same, so "2004/11-14" is refused.
    if ((first != QLatin1Char('/') && first != QLatin1Char('-')) || entry.at(7) != first)
        return refuse(kDateFormatError);
    int tens = 0;
    int units = 0;
    // DigitAt has shown the conversion error already, hence the plain false. The || stops at the
    // first bad character, so only one message appears.
    if (!DigitAt(this, entry, 5, &tens) || !DigitAt(this, entry, 6, &units))
        return false;
    const int month = tens * 10 + units;
    if (month < 1 || month > 12)
        return refuse(kMonthError);
    if (!DigitAt(this, entry, 8, &tens) || !DigitAt(this, entry, 9, &units))
        return false;
    const int day = tens * 10 + units;
    if (day < 1 || day > 31)
        return refuse(kDayError);
    if (!AnalogModDatePayload(entry, nullptr))
        return refuse(kAsciiOnly);
    return true;
}

void TAboutBox7::BitBtn2Click()
{
    reject();
}

// The single way out for a cancel: the Cancel button calls it, and QDialog calls it for Escape.
// AskEntry enables the button again before the next use.
void TAboutBox7::reject()
{
    // The caller reads a disabled Cancel button as a cancel, whatever closed the dialog.
    BitBtn2->setEnabled(false);
    QDialog::reject();
}

// --- TAboutBox6: the port ------------------------------------------------------------

TAboutBox6::TAboutBox6(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox6"));
    Panel1 = Named(new QWidget(this), "Panel1");
    // The two buttons share a parent, so Qt keeps them exclusive. The first is checked at the
    // start, which makes COM1 the port until the operator picks another.
    RadioButton1 = Named(new QRadioButton(Panel1), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(Panel1), "RadioButton2");
    RadioButton1->setChecked(true);
    Label1 = Named(new QLabel(Panel1), "Label1");
    Label2 = Named(new QLabel(Panel1), "Label2");
    Label3 = Named(new QLabel(Panel1), "Label3");
    Label4 = Named(new QLabel(Panel1), "Label4");
    Label5 = Named(new QLabel(Panel1), "Label5");
    BitBtn1 = Named(new QPushButton(this), "BitBtn1");
    BitBtn1->setDefault(true);

    auto* panel = new QGridLayout(Panel1);
    panel->addWidget(RadioButton1, 0, 0);
    panel->addWidget(RadioButton2, 1, 0);
    int row = 0;
    for (QLabel* l : { Label1, Label2, Label3, Label4, Label5 })
        panel->addWidget(l, row++, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox6::BitBtn1Click);
    FormCreate();
}

void TAboutBox6::FormCreate()
{
    setWindowTitle(QStringLiteral("COM"));
    RadioButton1->setText(QStringLiteral("COM1   "));
    RadioButton2->setText(QStringLiteral("COM2   "));
    Label1->setText(QStringLiteral("BitRate    9600     "));
    Label2->setText(QStringLiteral("CRC         None     "));
    Label3->setText(QStringLiteral("Data         8     "));
    Label4->setText(QStringLiteral("Begin        1     "));
    Label5->setText(QStringLiteral("Stop          1     "));
    BitBtn1->setText(QStringLiteral("OK"));
}

void TAboutBox6::BitBtn1Click()
{
    accept();
}

// Read at the moment an exchange is prepared, so a new choice takes effect with the next exchange
// and leaves a running one on its old port.
QString TAboutBox6::PortName() const
{
    return RadioButton1->isChecked() ? QStringLiteral("COM1") : QStringLiteral("COM2");
}

// --- the page ------------------------------------------------------------------------

TfmAnalogModulator::TfmAnalogModulator(QWidget* owner)
    : TfmDev(owner)
{
    setObjectName(QStringLiteral("fmAnalogModulator"));
    Timer1->setInterval(kReadPeriodMs);
    CreateAnalogModDialogs();

    GroupBox29 = Named(new QGroupBox(this), "GroupBox29");
    CoolBar2 = Named(new QWidget(GroupBox29), "CoolBar2");
    const auto button = [this](const char* name) { return Named(new QToolButton(CoolBar2), name); };
    const auto value = [](QWidget* parent, const char* name) { return Named(new QLabel(parent), name); };
    SpeedButton9 = button("SpeedButton9");
    SpeedButton12 = button("SpeedButton12");
    SpeedButton13 = button("SpeedButton13");
    SpeedButton14 = button("SpeedButton14");
    SpeedButton15 = button("SpeedButton15");
    SpeedButton16 = button("SpeedButton16");
    SpeedButton17 = button("SpeedButton17");
    SpeedButton18 = button("SpeedButton18");
    SpeedButton19 = button("SpeedButton19");
    Label48 = value(CoolBar2, "Label48");
    Label55 = value(CoolBar2, "Label55");
    Label107 = value(CoolBar2, "Label107");
    Label108 = value(CoolBar2, "Label108");
    Label109 = value(CoolBar2, "Label109");
    Label110 = value(CoolBar2, "Label110");
    Label49 = value(CoolBar2, "Label49");
    Label143 = value(CoolBar2, "Label143");
    Label144 = value(CoolBar2, "Label144");
    // Out of sight but still built, laid out and connected, because SpeedButton14Click takes its
    // initial text from Label108 and ClearReadings clears that label.
    SpeedButton14->setVisible(false);
    Label108->setVisible(false);

    // Each button with the label that goes under it; the position in this table is the column of
    // both.
    const std::pair<QToolButton*, QLabel*> commands[] = {
        { SpeedButton9, Label48 },   { SpeedButton12, Label55 }, { SpeedButton13, Label107 },
        { SpeedButton14, Label108 }, { SpeedButton15, Label109 }, { SpeedButton16, Label110 },
        { SpeedButton17, Label49 },  { SpeedButton18, Label143 }, { SpeedButton19, Label144 },
    };
    auto* bar = new QGridLayout(CoolBar2);
    int column = 0;
    for (const auto& [b, l] : commands) {
        bar->addWidget(b, 0, column);
        bar->addWidget(l, 1, column++, Qt::AlignHCenter);
    }
    (new QVBoxLayout(GroupBox29))->addWidget(CoolBar2);

    GroupBox35 = Named(new QGroupBox(this), "GroupBox35");
    QWidget* g = GroupBox35;
    Label149 = value(g, "Label149");
    Label116 = value(g, "Label116");
    Label117 = value(g, "Label117");
    Label119 = value(g, "Label119");
    Label120 = value(g, "Label120");
    Label2 = value(g, "Label2");
    Label2->setVisible(false);
    edtAttLo = RangeEdit(g, "edtAttLo", QStringLiteral("RF_ATT low limit"));
    Label1 = value(g, "Label1");
    edtAttHi = RangeEdit(g, "edtAttHi", QStringLiteral("RF_ATT high limit"));
    Label118 = value(g, "Label118");
    Label121 = value(g, "Label121");
    Label124 = value(g, "Label124");
    Label125 = value(g, "Label125");
    edtAudioLo = RangeEdit(g, "edtAudioLo", QStringLiteral("Audio-DAT low limit"));
    edtAudioHi = RangeEdit(g, "edtAudioHi", QStringLiteral("Audio-DAT high limit"));
    Label122 = value(g, "Label122");
    Label123 = value(g, "Label123");
    Label126 = value(g, "Label126");
    Label127 = value(g, "Label127");
    Label150 = value(g, "Label150");
    Label132 = value(g, "Label132");
    Label131 = value(g, "Label131");
    Label133 = value(g, "Label133");
    Label145 = value(g, "Label145");
    Label146 = value(g, "Label146");
    Label147 = value(g, "Label147");
    Label148 = value(g, "Label148");
    Label153 = value(g, "Label153");
    Label129 = value(g, "Label129");
    Label151 = value(g, "Label151");
    Label130 = value(g, "Label130");
    Label152 = value(g, "Label152");
    Label128 = value(g, "Label128");
    Label152->setVisible(false);
    Label1->setText(QStringLiteral("~"));
    edtAttLo->setValue(kAttLoDefault);
    edtAttHi->setValue(kAttHiDefault);
    edtAudioLo->setValue(kAudioLoDefault);
    edtAudioHi->setValue(kAudioHiDefault);
    // The ranges are the operator's, whichever modulator the page shows.
    for (QSpinBox* range : { edtAttLo, edtAttHi, edtAudioLo, edtAudioHi })
        KeepAcrossDevices(range);

    auto* read = new QGridLayout(GroupBox35);
    // The place in the list is the grid column. Row 2 starts with an empty widget so that its
    // captions stand under those of row 1.
    const auto row = [read](int r, std::initializer_list<QWidget*> widgets) {
        int c = 0;
        for (QWidget* w : widgets)
            read->addWidget(w, r, c++);
    };
    read->addWidget(Label2, 0, 5);
    row(1, { Label149, Label116, Label117, Label119, Label120, edtAttLo, Label1, edtAttHi, Label118, Label121 });
    row(2, { new QWidget(g), Label124, Label125, edtAudioLo, edtAudioHi, Label122, Label123, Label126, Label127 });
    row(3, { Label150, Label132, Label131, Label133 });
    row(4, { Label145, Label146, Label147, Label148, Label153, Label129 });
    row(5, { Label151, Label130, Label152, Label128 });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox29);
    layout->addWidget(GroupBox35);
    layout->addStretch();

    connect(SpeedButton9, &QToolButton::clicked, this, &TfmAnalogModulator::SpeedButton9Click);
    connect(SpeedButton12, &QToolButton::clicked, this, &TfmAnalogModulator::SpeedButton12Click);
    connect(SpeedButton13, &QToolButton::clicked, this, &TfmAnalogModulator::SpeedButton13Click);
    connect(SpeedButton14, &QToolButton::clicked, this, &TfmAnalogModulator::SpeedButton14Click);
    connect(SpeedButton15, &QToolButton::clicked, this, &TfmAnalogModulator::SpeedButton15Click);
    connect(SpeedButton16, &QToolButton::clicked, this, &TfmAnalogModulator::SpeedButton16Click);
    connect(SpeedButton17, &QToolButton::clicked, this, &TfmAnalogModulator::SpeedButton17Click);
    connect(SpeedButton18, &QToolButton::clicked, this, &TfmAnalogModulator::SpeedButton18Click);
    connect(SpeedButton19, &QToolButton::clicked, this, &TfmAnalogModulator::SpeedButton19Click);
}

// Gives the controls their captions and loads the saved attenuation range. The casts pick the
// right setter, since a group box has a title where buttons and labels have a text.
void TfmAnalogModulator::InitFrame()
{
    const std::pair<QWidget*, const char*> captions[] = {
        { GroupBox29, "Setting Parameters" }, { GroupBox35, "Read Parameters" },
        { SpeedButton9, "Address ID" },       { SpeedButton12, "Frequency" },
        { SpeedButton13, "RF_ATT" },          { SpeedButton15, "Audio-DAT" },
        { SpeedButton16, "A/V-DAT" },         { SpeedButton17, "COM" },
        { SpeedButton18, "P/N-DAT" },         { SpeedButton19, "Date Code" },
        { Label149, "CH Data    " },          { Label150, "Equipment    " },
        { Label151, "Equipment Infor    " },  { Label145, "P/N-DAT    " },
        { Label116, "Frequency" },            { Label124, "Audio-DAT" },
        { Label119, "RF_ATT" },               { Label122, "A/V - DAT" },
        { Label118, "RF_Output" },            { Label126, "Video-DAT" },
        { Label132, "IF_Str" },               { Label131, "VideoCarrier  " },
        { Label133, "AudioCarrier  " },       { Label147, "Date Code" },
        { Label152, "Version    " },          { Label153, "SMC Type    " },
    };
    for (const auto& [control, text] : captions) {
        const QString caption = QString::fromLatin1(text);
        if (auto* box = qobject_cast<QGroupBox*>(control))
            box->setTitle(caption);
        else if (auto* b = qobject_cast<QToolButton*>(control))
            b->setText(caption);
        else if (auto* l = qobject_cast<QLabel*>(control))
            l->setText(caption);
    }
    // If the registry fails, the operator sees the error and the page goes on with the values the
    // edits still hold, which are the constructor's defaults unless they have been changed.
    try {
        Registry settings(kSettingsKey);
        edtAttLo->setValue(settings.ReadIntegerOrCreate(kAttLo, kAttLoDefault));
        edtAttHi->setValue(settings.ReadIntegerOrCreate(kAttHi, kAttHiDefault));
    } catch (const RegistryError& error) {
        ShowMessage(this, QString::fromStdString(error.what()), QString(), MsgIcon::Error);
    }
}

// For this page the ip text is the modulator's decimal address on the serial line, and the port
// number has no use. A text that does not convert leaves DeviceAddress unchanged.
void TfmAnalogModulator::SetAddress(const char* ip, int)
{
    TfmDev::SetAddress(ip, 0);
    int address = 0;
    if (StrToIntOrShow(this, QString::fromLatin1(ip ? ip : ""), &address))
        DeviceAddress = address;
}

void TfmAnalogModulator::SaveSettings()
{
    Registry settings(kSettingsKey);
    int value = 0;
    // A bound that is empty or half typed is not written, so the stored value stays as it was.
    if (RangeValue(edtAttLo, &value))
        settings.WriteInteger(kAttLo, value);
    if (RangeValue(edtAttHi, &value))
        settings.WriteInteger(kAttHi, value);
    settings.Flush();
}

void TfmAnalogModulator::Timer1Timer()
{
    ReadAllParameters();
}

// Packs one port session into a function that can run on a worker: open the line, send the frame
// if there is one, then do the reads in order. All results go into the TPortRun and none is shown
// from here, which keeps the widgets out of the worker.
std::function<TfmAnalogModulator::TPortRun()> TfmAnalogModulator::PortWork(const AnalogModSerialFrame& frame,
                                                                           std::size_t room, uint16_t address,
                                                                           std::initializer_list<uint8_t> reads,
                                                                           std::size_t readRoom,
                                                                           bool shortTimeouts) const
{
    // The list's elements live only as long as the caller's expression, but the work may run
    // later, so they are copied.
    const std::vector<uint8_t> commands(reads);
    // Everything is captured by value, including the port name and the time-outs, so the work does
    // not touch the page or the dialogs while it runs.
    return [path = SerialDevicePath(AboutBox6->PortName()), frame, room, address, commands, readRoom,
            shortTimeouts, normal = ReadTimeouts, brief = ShortReadTimeouts] {
        // One exchange on the serial lines at a time: an operation the operator starts
        // calls off the periodic read, whose worker may still hold the port for a moment
        // (its waits end at once); the operation opens the port after it has let go.
        static std::mutex portInUse;
        const std::lock_guard<std::mutex> hold(portInUse);
        TPortRun run;
        // Declared after the lock, so it is destroyed before the lock is released, also on the
        // early returns. The next session thus finds this line object already gone.
        SerialLine line;
        run.Open = line.Open(path, normal);
        if (run.Open != SerialOpenResult::Opened)
            return run;
        // An empty frame means a session of reads only, as the periodic poll and the probe use it.
        if (frame.Size > 0) {
            run.Write = AnalogModWrite(line, frame, room);
            // Without an acknowledgement nothing is read back, so Reads stays empty whenever a
            // write did not succeed.
            if (run.Write != AmOutcome::Done)
                return run;
        }
        for (std::size_t i = 0; i < commands.size(); ++i) {
            // The short time-outs are handed over with the first read only; they stay on the line
            // and so serve the later reads too.
            TRead read { commands[i], AnalogModRead(line, address, commands[i], readRoom,
                                                    i == 0 && shortTimeouts ? &brief : nullptr) };
            const AmOutcome outcome = read.Reply.Outcome;
            run.Reads.push_back(read);
            // A failed first read ends the session, so a silent modulator costs one time-out and
            // not seven. Once the first has succeeded, a later failure is only recorded and the
            // next command still goes out. An overfull queue ends the session at any position.
            if (outcome == AmOutcome::QueueOverfull || (i == 0 && outcome != AmOutcome::Done))
                break;
        }
        return run;
    };
}

TfmAnalogModulator::TPortRun TfmAnalogModulator::RunOnPort(const AnalogModSerialFrame& frame, std::size_t room,
                                                           uint16_t address, std::initializer_list<uint8_t> reads,
                                                           std::size_t readRoom, bool shortTimeouts)
{
    return DeviceCall(this, PortWork(frame, room, address, reads, readRoom, shortTimeouts));
}

// For exchanges the operator started: shows why the port could not be used, with the title telling
// a port that did not open from one that failed in another way. The periodic poll and the probe do
// not call it.
bool TfmAnalogModulator::PortOpened(const TPortRun& run)
{
    if (run.Open == SerialOpenResult::Opened)
        return true;
    const QString title =
        run.Open == SerialOpenResult::NotOpened ? QStringLiteral("Comm Error") : QStringLiteral("Set Error");
    ShowMessage(nullptr, kPortError, title, MsgIcon::None);
    return false;
}

// The channel read comes first on purpose of order: its outcome decides in PortWork whether the
// others are sent and in ShowAllParameters whether the page counts the poll as failed.
void TfmAnalogModulator::ReadAllParameters()
{
    // Skipped by the poll itself while an operation of the page, or the previous read,
    // has the port.
    StartDevicePoll(this,
                    PortWork({}, 0, uint16_t(DeviceAddress),
                             { kAmReadChannel, kAmReadDevice, kAmReadVersion, kAmReadEquipment, kAmReadSmcType,
                               kAmReadSerial, kAmReadDate },
                             kAmMaxRoom, true),
                    [this](const TPortRun& run) { ShowAllParameters(run); });
}

// Shows the result of one poll on the page. The first reply decides: when it failed, PortWork has
// sent no further reads, so there is nothing else to show.
void TfmAnalogModulator::ShowAllParameters(const TPortRun& run)
{
    // A port that does not open is passed over in silence; a message box here could return with
    // every tick of the timer.
    if (run.Open != SerialOpenResult::Opened || run.Reads.empty())
        return;
    const AmOutcome first = run.Reads.front().Reply.Outcome;
    if (first == AmOutcome::QueueOverfull)
        return;
    if (first == AmOutcome::Failed) {
        // Cleared once; the labels stay empty until a read completes.
        if (*ReadFailCount == 0)
            ClearReadings();
        // Counts failed polls in a row. A poll that ended with an overfull queue neither raises
        // nor resets it.
        ReadFailCount.Set(*ReadFailCount + 1);
        return;
    }
    for (const TRead& read : run.Reads) {
        // Replies before this one are already on the page and stay there; only the port, the
        // address and the reset of the failure count are left out.
        if (read.Reply.Outcome == AmOutcome::QueueOverfull)
            return;
        if (read.Reply.Outcome == AmOutcome::Done)
            ShowReply(read, true);
    }
    // Set again after each completed poll, because ClearReadings empties these two labels as well.
    Label49->setText(AboutBox6->PortName());
    Label48->setText(QString::number(DeviceAddress));
    ReadFailCount.Set(0);
}

// Tells whether a modulator answers at the given address, by one channel read with the short
// time-outs. The result goes to the caller and the labels are not touched.
bool TfmAnalogModulator::ProbeDevice(const char* ip, int)
{
    // The port may be busy with another operation of this page; the probe then reports no device
    // and does not wait for it.
    if (DeviceCallInFlight(this))
        return false;
    int address = 0;
    // Takes the leading digits only and shows no error for other text, so "12.5" gives 12. The
    // bound in the loop keeps the product small: the largest value it can reach is 65535 x 10 + 9
    // = 655359, far from overflowing an int.
    for (const char* p = ip; p && *p >= '0' && *p <= '9' && address <= 0xFFFF; ++p)
        address = address * 10 + (*p - '0');
    const TPortRun run = RunOnPort({}, 0, uint16_t(address), { kAmReadChannel }, kAmMaxRoom, true);
    return !run.Reads.empty() && run.Reads.front().Reply.Outcome == AmOutcome::Done;
}

// Empties the readings so that old values are not taken for current ones. The three carrier and
// frequency labels hold caption and value in one text, so they go back to the bare caption.
void TfmAnalogModulator::ClearReadings()
{
    for (QLabel* l : { Label148, Label146, Label130, Label129, Label128, Label127, Label125, Label123, Label121,
                       Label120, Label117, Label144, Label143, Label110, Label109, Label108, Label107, Label49,
                       Label48, Label55 })
        l->clear();
    Label131->setText(QStringLiteral("VideoCarrier"));
    Label132->setText(QStringLiteral("IF_Str"));
    Label133->setText(QStringLiteral("AudioCarrier"));
}

void TfmAnalogModulator::ShowChannel(const AnalogModChannel& channel, bool periodic)
{
    const QString frequency = Unit(AnalogModFrequencyMhz(channel.Frequency), " MHz");
    const double attenuation = AnalogModAttenuationDb(channel.Attenuation);
    const QString attenuationText = Unit(attenuation, " dB");
    const QString avRatio = Unit(AnalogModAvRatioDb(channel.AvRatio), " dB");
    const QString audio = QString::number(channel.AudioDeviation) + QStringLiteral(" KHz");
    const bool low = channel.OutputLevel == 1;
    const bool noVideo = channel.VideoDepth == 0;
    Label117->setText(frequency);
    Label120->setText(attenuationText);
    Label121->setText(low ? QStringLiteral("Low") : QStringLiteral("Normal"));
    Label123->setText(avRatio);
    Label125->setText(audio);
    Label127->setText(noVideo ? QStringLiteral("No Signal & Input")
                              : Unit(AnalogModVideoDepthPercent(channel.VideoDepth), " %"));
    // After a set command the labels under the buttons keep what that command put there, and the
    // alarm colours wait for the next poll.
    if (!periodic)
        return;
    Label55->setText(frequency);
    Label107->setText(attenuationText);
    Label110->setText(avRatio);
    Label109->setText(audio);
    SetAlarmColor(Label120, OutOfRange(attenuation, edtAttLo, edtAttHi));
    SetAlarmColor(Label121, low);
    SetAlarmColor(Label125, OutOfRange(channel.AudioDeviation, edtAudioLo, edtAudioHi));
    SetAlarmColor(Label127, noVideo);
}

// Decodes a reply by the command that asked for it and fills the matching labels. If decoding
// fails, the label keeps its old text. The periodic flag also copies the value to the label under
// the button.
void TfmAnalogModulator::ShowReply(const TRead& read, bool periodic)
{
    const std::span<const uint8_t> bytes = read.Reply.View();
    switch (read.Command) {
    case kAmReadChannel:
        if (AnalogModChannel channel; DecodeAnalogModChannel(bytes, &channel))
            ShowChannel(channel, periodic);
        break;
    case kAmReadDevice:
        if (AnalogModDevice device; DecodeAnalogModDevice(bytes, &device)) {
            Label132->setText(QStringLiteral("IF_Str   ") + AnalogModText(device.IntermediateFrequency)
                              + QStringLiteral(" MHz"));
            Label131->setText(QStringLiteral("VideoCarrier   ")
                              + Unit(AnalogModFrequencyMhz(device.VideoCarrier), " MHz"));
            Label133->setText(QStringLiteral("AudioCarrier   ")
                              + Unit(AnalogModFrequencyMhz(device.AudioCarrier), " MHz"));
        }
        break;
    case kAmReadVersion:
        if (AnalogModVersion version; DecodeAnalogModVersion(bytes, &version))
            Label128->setText(AnalogModText(version));
        break;
    case kAmReadEquipment:
        if (AnalogModEquipment equipment; DecodeAnalogModEquipment(bytes, &equipment))
            Label130->setText(AnalogModText(equipment));
        break;
    case kAmReadSmcType:
        if (uint8_t type = 0; DecodeAnalogModSmcType(bytes, &type))
            Label129->setText(QString::number(type));
        break;
    case kAmReadSerial:
        if (AnalogModSerial serial; DecodeAnalogModSerial(bytes, &serial)) {
            // Each byte appears as its value minus 48, so the character '7' shows as 7, but 'A'
            // (65) shows as 17.
            Label146->setText(AnalogModDigitsText(serial));
            if (periodic)
                Label143->setText(Label146->text());
        }
        break;
    case kAmReadDate:
        if (AnalogModDate date; DecodeAnalogModDate(bytes, &date)) {
            // A '-' lies below '0' in ASCII and appears as '/', so a code written as 2004-11-14
            // reads back as 2004/11/14.
            Label148->setText(AnalogModDateText(date));
            if (periodic)
                Label144->setText(Label148->text());
        }
        break;
    default:
        break;
    }
}

// Shows the reads that follow a successful set. Only a failure of the first one is reported, and
// PortWork has then stopped; a later failure just leaves its labels as they were.
void TfmAnalogModulator::ShowReadBacks(const std::vector<TRead>& reads)
{
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const AmOutcome outcome = reads[i].Reply.Outcome;
        if (outcome == AmOutcome::QueueOverfull)
            return;
        if (outcome == AmOutcome::Done)
            ShowReply(reads[i], false);
        else if (i == 0)
            ShowMessage(this, kReadFalse, QString(), MsgIcon::Warning);
    }
}

// Runs the shared entry dialog and gives back its text, already checked for the kind. Returns
// false on a cancel, with *entry untouched. A maxLength of 0 sets no limit here.
bool TfmAnalogModulator::AskEntry(const QString& prompt, int entryType, QString* entry, int maxLength,
                                  const QString& initial)
{
    CreateAnalogModDialogs();
    AboutBox7->label->setText(prompt);
    // Must be set before the dialog opens, since FormShow and the key handlers go by it.
    AboutBox7->EntryType = entryType;
    AboutBox7->Edit1->setText(initial);
    // A cancel leaves this button disabled and the dialog is reused, so without this line the test
    // below would reject each later entry.
    AboutBox7->BitBtn2->setEnabled(true);
    if (maxLength > 0)
        AboutBox7->Edit1->setMaxLength(maxLength);
    if (ExecModal(AboutBox7) != QDialog::Accepted || !AboutBox7->BitBtn2->isEnabled())
        return false;
    *entry = AboutBox7->Edit1->text();
    return true;
}

// The common path of the set commands: write, show the outcome in the label under the button, then
// show the read-backs. The command must be in the command table, because its entry is used for
// Room without a null test.
void TfmAnalogModulator::RunSetCommand(uint8_t command, std::span<const uint8_t> payload, QLabel* result,
                                       const QString& shown, std::initializer_list<uint8_t> readBacks)
{
    const AnalogModCommand* c = FindAnalogModCommand(command);
    const TPortRun run = RunOnPort(MakeAnalogModFrame(uint16_t(DeviceAddress), command, payload), c->Room,
                                   uint16_t(DeviceAddress), readBacks, kAmReadBackRoom, false);
    if (!PortOpened(run))
        return;
    switch (run.Write) {
    case AmOutcome::Done:
        // The entered value appears only after the acknowledgement. A failed write clears the
        // label, as the device's value is then uncertain, while an overfull queue leaves the old
        // text.
        result->setText(shown);
        ShowReadBacks(run.Reads);
        break;
    case AmOutcome::Failed:
        result->clear();
        ShowOperationFailed(this);
        break;
    case AmOutcome::QueueOverfull:
        ShowOperationFailed(this);
        break;
    }
}

// Changes the modulator's own address. It does not go through RunSetCommand, because success must
// also switch the page to the new address and there are no reads to follow.
void TfmAnalogModulator::SpeedButton9Click()
{
    QString entry;
    if (!AskEntry(QStringLiteral("Address(0-255)  "), kEntryAddress, &entry))
        return;
    Label48->setText(entry);
    QString text = entry;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    int address = 0;
    if (!StrToIntOrShow(this, text, &address) || address < 0 || address > kAddressLimit)
        return;
    uint8_t payload[2];
    // Low byte first, the same order as the address in the frame: 200 goes out as C8 00.
    ByteWriter(payload, sizeof payload).Le16(uint16_t(address));
    // The request still goes to the old address, which the modulator answers to until it has taken
    // the new one. The address argument 0 has no effect, as the list of reads is empty.
    const TPortRun run = RunOnPort(MakeAnalogModFrame(uint16_t(DeviceAddress), kAmWriteAddress, payload),
                                   FindAnalogModCommand(kAmWriteAddress)->Room, 0, {}, 0, false);
    if (!PortOpened(run))
        return;
    switch (run.Write) {
    case AmOutcome::Done:
        if (MainInterface)
            MainInterface->ShowDevText(Label48->text());
        // Taken over only after the acknowledgement; otherwise the next poll would ask an address
        // where no modulator answers.
        DeviceAddress = address;
        break;
    case AmOutcome::Failed:
        Label48->clear();
        ShowMessage(this, QStringLiteral("Setting Error"), QString(), MsgIcon::Warning);
        break;
    case AmOutcome::QueueOverfull:
        ShowOperationFailed(this);
        break;
    }
}

void TfmAnalogModulator::SpeedButton12Click()
{
    QString entry;
    double mhz = 0;
    if (!AskEntry(QStringLiteral("Frequency  "), kEntryFrequency, &entry) || !StrToFloatOrShow(this, entry, &mhz))
        return;
    uint32_t units = 0;
    // The dialog does not limit the frequency, so this is the range check. The upper end in the
    // message is the largest 32-bit count of 0.01 MHz units, 4294967295.
    if (!AnalogModFrequencyUnits(mhz, &units)) {
        ShowMessage(this, QStringLiteral("Input Value (0--42949672.95)"), QString(), MsgIcon::None);
        return;
    }
    uint8_t payload[4];
    // High byte first, unlike the address: 471.25 MHz is 47125 units and goes out as 00 00 B8 15.
    ByteWriter(payload, sizeof payload).Be32(units);
    // The text is computed back from the units, so it shows what was sent: 471.259 appears as
    // 471.25.
    RunSetCommand(kAmWriteFrequency, payload, Label55, Unit(AnalogModFrequencyMhz(units), " MHz"),
                  { kAmReadChannel, kAmReadDevice });
}

void TfmAnalogModulator::SpeedButton13Click()
{
    QString entry;
    double dB = 0;
    if (!AskEntry(QStringLiteral("RF ATT Data(0--16)  "), kEntryAttenuation, &entry)
        || !StrToFloatOrShow(this, entry, &dB))
        return;
    // Truncated to half dB: 8.7 dB gives 17 units, which the device holds as 8.5 dB. The label
    // shows the 8.7 until the poll replaces it.
    const uint8_t payload[1] = { AnalogModAttenuationUnits(dB) };
    // The value as entered, until the next periodic read shows the device's.
    RunSetCommand(kAmWriteAttenuation, payload, Label107, Unit(dB, " dB"), { kAmReadChannel, kAmReadDevice });
}

void TfmAnalogModulator::SpeedButton14Click()
{
    QString entry;
    int value = 0;
    if (!AskEntry(QString(), kEntryVideo, &entry, 0, Label108->text()) || !StrToIntOrShow(this, entry, &value))
        return;
    // The dialog lets any video entry through, so the range must be tested here, before the cast
    // to one byte would cut a larger value down.
    if (value < 0 || value > kVideoLimit) {
        ShowMessage(this, kAddressRangeText, QString(), MsgIcon::None);
        return;
    }
    const uint8_t payload[1] = { uint8_t(value) };
    const TPortRun run = RunOnPort(MakeAnalogModFrame(uint16_t(DeviceAddress), kAmWriteVideo, payload),
                                   FindAnalogModCommand(kAmWriteVideo)->Room, 0, {}, 0, false);
    // Only a failure is reported; after success the labels stay as they are, and no read-back is
    // made.
    if (PortOpened(run) && run.Write != AmOutcome::Done)
        ShowMessage(this, QStringLiteral("Data Error"), QString(), MsgIcon::Warning);
}

void TfmAnalogModulator::SpeedButton15Click()
{
    QString entry;
    int kHz = 0;
    if (!AskEntry(QStringLiteral("Audio Data(0--100)  "), kEntryAudio, &entry) || !StrToIntOrShow(this, entry, &kHz))
        return;
    if (kHz < 0 || kHz > kAudioLimit) {
        ShowMessage(this, kAudioRangeText, QString(), MsgIcon::None);
        return;
    }
    const uint8_t payload[1] = { uint8_t(kHz) };
    // Shows the entry as typed, since whole kHz lose nothing on the way to the device.
    RunSetCommand(kAmWriteAudio, payload, Label109, entry + QStringLiteral(" KHz"), { kAmReadChannel, kAmReadDevice });
}

void TfmAnalogModulator::SpeedButton16Click()
{
    QString entry;
    double dB = 0;
    // The prompt names negative values, but the entry is the magnitude without a sign, and the key
    // filter offers no minus for this kind.
    if (!AskEntry(QStringLiteral("A/V Data(-8 ~ -22)  "), kEntryAvRatio, &entry) || !StrToFloatOrShow(this, entry, &dB))
        return;
    if (dB < kAvRatioLowDb || dB > kAvRatioHighDb) {
        ShowMessage(this, kAvRatioRangeText, QString(), MsgIcon::None);
        return;
    }
    // An entry of 12.5 gives (12.5 - 8) / 0.5 = 9 units, and the label turns these back into -12.5
    // dB.
    const uint8_t payload[1] = { AnalogModAvRatioUnits(dB) };
    RunSetCommand(kAmWriteAvRatio, payload, Label110, Unit(AnalogModAvRatioDb(payload[0]), " dB"),
                  { kAmReadChannel, kAmReadDevice });
}

void TfmAnalogModulator::SpeedButton17Click()
{
    CreateAnalogModDialogs();
    // The result is not needed: the radio buttons hold the choice themselves, so it counts even
    // when the dialog is closed without OK. No exchange starts here; the next one uses the new
    // port.
    ExecModal(AboutBox6);
    Label49->setText(AboutBox6->PortName());
}

void TfmAnalogModulator::SpeedButton18Click()
{
    QString entry;
    if (!AskEntry(QStringLiteral("P/N-DAT  "), kEntrySerial, &entry, int(kAmSerialLength)))
        return;
    AnalogModSerial payload {};
    // A short serial number is filled up with "0" on the right in the payload, while the label
    // shows the entry as typed. The full 16 characters appear in the lower group through the
    // read-back.
    if (!AnalogModSerialPayload(entry, &payload)) {
        ShowMessage(this, kAsciiOnly, QString(), MsgIcon::None);
        return;
    }
    // Reads back serial number and date code, the two values this pair of commands can change, and
    // not the channel data.
    RunSetCommand(kAmWriteSerial, payload, Label143, entry, { kAmReadSerial, kAmReadDate });
}

void TfmAnalogModulator::SpeedButton19Click()
{
    QString entry;
    if (!AskEntry(QStringLiteral("Date Code(2004-11-14) "), kEntryDate, &entry, int(kAmDateLength)))
        return;
    AnalogModDate payload {};
    // Takes the first ten characters, the part whose form DateAccepted has checked.
    if (!AnalogModDatePayload(entry, &payload)) {
        ShowMessage(this, kAsciiOnly, QString(), MsgIcon::None);
        return;
    }
    RunSetCommand(kAmWriteDate, payload, Label144, entry, { kAmReadSerial, kAmReadDate });
}

// The new page has no captions and no saved range yet, which InitFrame supplies, and it needs
// SetAddress before a poll can reach a modulator.
TfmDev* CreateAnalogModulatorFrame(QWidget* owner)
{
    auto* page = new TfmAnalogModulator(owner);
    page->move(0, 0);
    return page;
}
