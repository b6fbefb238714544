/*
 * Carries integer fields between a device's parameter record and the controls of a page, driven by
 * a table of bindings. A Get reads the record, shows it through the bindings and then applies the
 * network mode; a Set checks the record may go, reads the controls into it, writes it and may
 * finish with a Get. Bindings hold plain pointers to controls and fields, so both must live as
 * long as the page. Lists and exit checks have to be registered before InitFrame, which is where
 * they take effect.
 */
#include "Terrestrial/ParamPage.h"

#include "platform/gui/EditWidth.h"
#include "platform/core/ReplaceFile.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/Validators.h"
#include "z/devinfo.h"
#include "z/program.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// --- TFieldRef ----------------------------------------------------------------------------

int64_t TFieldRef::Get() const
{
    // The bytes are copied into an unsigned integer of the field's width and, for a signed field,
    // cast to the signed type of that width to extend the sign. The byte FF gives -1 in a signed
    // field and 255 in an unsigned one.
    switch (m_size) {
    case 1: { uint8_t v; std::memcpy(&v, m_field, 1); return m_signed ? int64_t(int8_t(v)) : int64_t(v); }
    case 2: { uint16_t v; std::memcpy(&v, m_field, 2); return m_signed ? int64_t(int16_t(v)) : int64_t(v); }
    case 4: { uint32_t v; std::memcpy(&v, m_field, 4); return m_signed ? int64_t(int32_t(v)) : int64_t(v); }
    default: { int64_t v; std::memcpy(&v, m_field, 8); return v; }
    }
}

void TFieldRef::Set(int64_t value) const
{
    // Conversion to the narrower unsigned type drops the high bytes, so 300 stored in a one-byte
    // field becomes 44. The typed number and hexadecimal paths therefore test Fits before they
    // call this.
    const uint64_t bits = uint64_t(value);
    switch (m_size) {
    case 1: { const uint8_t v = uint8_t(bits); std::memcpy(m_field, &v, 1); break; }
    case 2: { const uint16_t v = uint16_t(bits); std::memcpy(m_field, &v, 2); break; }
    case 4: { const uint32_t v = uint32_t(bits); std::memcpy(m_field, &v, 4); break; }
    default: std::memcpy(m_field, &bits, 8); break;
    }
}

int64_t TFieldRef::Min() const
{
    if (!m_signed)
        return 0;
    // A signed one-byte field gives -(1 << 7), that is -128. Eight bytes are handled apart because
    // the same formula would overflow int64_t.
    return m_size >= 8 ? std::numeric_limits<int64_t>::min() : -(int64_t(1) << (m_size * 8 - 1));
}

int64_t TFieldRef::Max() const
{
    // An eight-byte field, signed or not, ends at the int64_t maximum, as values travel in that
    // type. Narrower ones are computed: one byte gives 127 signed and 255 unsigned.
    if (m_size >= 8)
        return std::numeric_limits<int64_t>::max();
    return m_signed ? (int64_t(1) << (m_size * 8 - 1)) - 1 : (int64_t(1) << (m_size * 8)) - 1;
}

// --- the page -----------------------------------------------------------------------------

TfmParamPage::TfmParamPage(QWidget* owner, const TPageRules& rules)
    : TfmDev(owner)
    , m_rules(rules)
{
    m_panel = Named(new QWidget(this), "pnlParameters");
    m_panelLayout = new QVBoxLayout(m_panel);
    m_grid = new QGridLayout;
    m_panelLayout->addLayout(m_grid);
    btnGet = Named(new QPushButton(QStringLiteral("Get"), this), "btnGet");
    btnSet = Named(new QPushButton(QStringLiteral("Set"), this), "btnSet");
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_buttons->addWidget(btnGet);
    m_buttons->addWidget(btnSet);
    m_pageLayout = new QVBoxLayout(this);
    m_pageLayout->addWidget(m_panel);
    m_pageLayout->addLayout(m_buttons);
    // The trailing stretch takes up spare height, so the panel and buttons stay together at the
    // top.
    m_pageLayout->addStretch();

    connect(btnGet, &QPushButton::clicked, this, &TfmParamPage::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmParamPage::btnSetClick);
}

void TfmParamPage::InitFrame()
{
    for (const auto& [list, options] : m_lists)
        FillAndChooseFirst(list, options);
    // Each clamp is captured by value, so the exit handler does not depend on the vector's
    // storage.
    for (const TClamp& c : m_clamps)
        BindExit(c.Edit, [c](QObject*) { ClampFloatEdit(c.Edit, c.Min, c.Max, c.Step); });
}

void TfmParamPage::FactorySetting() { btnGetClick(); }

bool TfmParamPage::ProbeDevice(const char* ip, int port)
{
    // A null address becomes an empty string, since std::string must not be built from null. Peer
    // and type are captured by value, so the call needs nothing from the page while it runs.
    return DeviceCall(this, [peer = Peer { ip ? ip : "", port }, type = m_rules.ProbeType] {
        return QueryDevType(peer) == type;
    });
}

Peer TfmParamPage::GetPeer() const
{
    // The selected device's port belongs to the tree: read here, before the worker starts.
    return m_rules.GetFromSelectedPort ? Peer(SelectedPeer(DevIp)) : DevicePeer();
}

void TfmParamPage::btnGetClick()
{
    if (ReadRecord(GetPeer()))
        RecordToControls();
    // This comes after the record is shown because the mode is taken from the running-state list,
    // which must already show the new code.
    if (m_networkMode)
        ApplyNetworkMode();
}

bool TfmParamPage::SendRecord()
{
    // Checked before the controls are read: a typo matters only once the record may go.
    if (!RecordMayGo() || !ReadControlsIntoRecord())
        return false;
    // The write goes to the selected device even on pages whose Get uses their own port.
    return WriteRecord(SelectedPeer(DevIp));
}

void TfmParamPage::btnSetClick()
{
    // A write the device did not take has been shown once; reading back would only show
    // the same silence a second time.
    if (SendRecord() && m_rules.ReadBackAfterSet)
        btnGetClick();
}

// --- controls -----------------------------------------------------------------------------

QLabel* TfmParamPage::NewLabel(const char* name, const QString& text)
{
    return Named(new QLabel(text, m_panel), name);
}

void TfmParamPage::Place(QLabel* label, QWidget* control)
{
    // Two label-control pairs to a row.
    const int row = m_cell / 2;
    // Columns 0 and 2 hold labels, 1 and 3 hold controls. For example, m_cell 3 gives row 1 and
    // column 2, so the control lands in column 3.
    const int column = (m_cell % 2) * 2;
    ++m_cell;
    if (label) {
        label->setBuddy(control);
        m_grid->addWidget(label, row, column);
        m_grid->addWidget(control, row, column + 1);
    } else {
        // Without a label the control spans both columns of its pair, which keeps later pairs
        // aligned.
        m_grid->addWidget(control, row, column, 1, 2);
    }
}

QComboBox* TfmParamPage::NewList(const char* name, QLabel* label)
{
    auto* list = Named(new QComboBox(m_panel), name);
    Place(label, list);
    return list;
}

QLineEdit* TfmParamPage::NewEdit(const char* name, QLabel* label, QWidget* after, QWidget* before)
{
    auto* edit = Named(new QLineEdit(m_panel), name);
    if (!after && !before) {
        Place(label, edit);
        return edit;
    }
    // The extra widgets and the edit are wrapped in one widget so that they count as a single grid
    // cell. This path needs a label, as its buddy is set below.
    auto* cell = new QWidget(m_panel);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    if (before)
        row->addWidget(before);
    row->addWidget(edit);
    if (after)
        row->addWidget(after);
    Place(label, cell);
    // Place made the wrapper the buddy; the label's shortcut has to focus the edit itself.
    label->setBuddy(edit);
    return edit;
}

QGroupBox* TfmParamPage::NewChoiceGroup(const char* name, const char* listName, QComboBox** list,
                                         const char* buttonName, QPushButton** button)
{
    // The group is a child of the page, not of the panel, so the sweep in ApplyNetworkMode never
    // reaches its list or button.
    auto* group = Named(new QGroupBox(this), name);
    *list = Named(new QComboBox(group), listName);
    *button = Named(new QPushButton(QStringLiteral("Submit"), group), buttonName);
    auto* row = new QHBoxLayout(group);
    row->addWidget(*list);
    row->addWidget(*button);
    // Inserted directly below the panel, so a group made later appears above an earlier one.
    m_pageLayout->insertWidget(m_pageLayout->indexOf(m_panel) + 1, group);
    return group;
}

QGroupBox* TfmParamPage::NewGroup(const char* name, const QString& title)
{
    auto* group = Named(new QGroupBox(title, m_panel), name);
    m_panelLayout->addWidget(group);
    // From here on Place fills the new group's grid, starting again at its first cell. There is no
    // way back to the earlier grid, so controls meant for it must be made first.
    m_grid = new QGridLayout(group);
    m_cell = 0;
    return group;
}

bool TfmParamPage::WriteConfigFile(const QString& path, const QByteArray& bytes)
{
    TReplacingFile file(path);
    if (file.Commit(bytes.constData(), bytes.size()))
        return true;
    ShowMessage(this, QStringLiteral("Cannot write %1: %2").arg(path, file.ErrorString()), QString(), MsgIcon::Error);
    return false;
}

bool TfmParamPage::ReadConfigFile(const QString& path, qint64 limit, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(this, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()), QString(), MsgIcon::Error);
        // A longer file is cut at the limit without an error, so the caller has to judge the
        // length it receives.
        return false;
    }
    *bytes = file.read(limit);
    return true;
}

QCheckBox* TfmParamPage::NewCheck(const char* name, const QString& text)
{
    auto* box = Named(new QCheckBox(text, m_panel), name);
    Place(nullptr, box);
    return box;
}

// --- bindings -----------------------------------------------------------------------------

void TfmParamPage::AddOptions(QComboBox* list, std::span<const TNameValue> options)
{
    // Only a view of the table is kept, so the options must still exist when InitFrame fills the
    // list.
    m_lists.emplace_back(list, options);
}

void TfmParamPage::BindList(QComboBox* list, std::span<const TNameValue> options, TFieldRef field)
{
    // The list is registered twice: once to be filled, once to exchange its code with the field.
    AddOptions(list, options);
    m_bindings.push_back({ TBindKind::List, list, field });
}

void TfmParamPage::BindCheck(QCheckBox* box, TFieldRef field)
{
    m_bindings.push_back({ TBindKind::Check, box, field });
}

void TfmParamPage::BindNumber(QLineEdit* edit, TFieldRef field, TUnitScale scale, int decimals)
{
    m_bindings.push_back({ TBindKind::Number, edit, field, scale, decimals });
    // The width is computed from the stored binding because it depends on the scale and decimals
    // as well as the field.
    FitToField(m_bindings.back());
}

void TfmParamPage::BindHex(QLineEdit* edit, TFieldRef field, int digits)
{
    m_bindings.push_back({ TBindKind::Hex, edit, field, { 1 }, digits });
    FitToField(m_bindings.back());
}

void TfmParamPage::BindShown(QLineEdit* edit, TFieldRef field)
{
    edit->setReadOnly(true);
    m_bindings.push_back({ TBindKind::Shown, edit, field });
    FitToField(m_bindings.back());
}

// For hexadecimal edits the lower end is taken as 0, since a negative minimum would be converted
// to 64 bits and ask for sixteen digits.
void TfmParamPage::FitToField(const TBinding& b)
{
    // An edit shows whatever its field holds: the wider of the field's two ends.
    SetWidestText(static_cast<QLineEdit*>(b.Control),
                  QStringList { EditText(b, b.Kind == TBindKind::Hex ? 0 : b.Field.Min()), EditText(b, b.Field.Max()) });
}

QString TfmParamPage::EditText(const TBinding& b, int64_t value)
{
    switch (b.Kind) {
    case TBindKind::Number:
        // Unscaled numbers stay integers and never pass through double, which could not hold every
        // 64-bit value exactly.
        if (b.Scale.unitsPerShown == 1 && b.Digits < 0)
            return QString::number(value);
        if (b.Digits < 0)
            return FloatText(double(value) / b.Scale.unitsPerShown);
        // With 10 units per shown unit and two decimals, a field value of 125 shows as 12.50.
        return QString::number(double(value) / b.Scale.unitsPerShown, 'f', b.Digits);
    case TBindKind::Hex:
        // Padding only lengthens: with four digits asked, 1A becomes 001A, while a longer value is
        // left whole.
        return QString::number(uint64_t(value), 16).toUpper().rightJustified(std::max(b.Digits, 0), QLatin1Char('0'));
    default:
        return QString::number(value);
    }
}

void TfmParamPage::BindIp(TIPEdit* edit, TFieldRef field)
{
    m_bindings.push_back({ TBindKind::Ip, edit, field });
}

void TfmParamPage::ClampOnExit(QLineEdit* edit, double min, double max, double step)
{
    m_clamps.push_back({ edit, min, max, step });
}

void TfmParamPage::ShowBinding(const TBinding& b) const
{
    const int64_t value = b.Field.Get();
    switch (b.Kind) {
    case TBindKind::List:
        ShowCode(static_cast<QComboBox*>(b.Control), int(value));
        break;
    case TBindKind::Check:
        ShowBoxCode(static_cast<QCheckBox*>(b.Control), uint32_t(value), kBoxTickedUnlessZero);
        break;
    case TBindKind::Number:
    case TBindKind::Hex:
    case TBindKind::Shown:
        static_cast<QLineEdit*>(b.Control)->setText(EditText(b, value));
        break;
    case TBindKind::Ip:
        static_cast<TIPEdit*>(b.Control)->SetIP(uint32_t(value));
        break;
    }
}

void TfmParamPage::RecordToControls()
{
    for (const TBinding& b : m_bindings)
        ShowBinding(b);
}

bool TfmParamPage::Refuse(const QString& typed, double min, double max)
{
    // The result is always false, so a caller can show the message and fail in one return
    // statement.
    ShowMessage(this, QStringLiteral("'%1' is out of range (%2 to %3)").arg(typed.trimmed(), FloatText(min), FloatText(max)),
                QString(), MsgIcon::Error);
    return false;
}

bool TfmParamPage::ReadNumber(const TBinding& b, const QString& text)
{
    const double scale = b.Scale.unitsPerShown;
    const double min = double(b.Field.Min()) / scale;
    const double max = double(b.Field.Max()) / scale;
    // Unscaled text is parsed as a whole number, so 12.5 is refused as no number, and so is one
    // too large for 64 bits. A number that parses but exceeds the field gets the range message
    // instead.
    if (scale == 1) {
        bool ok = false;
        const qlonglong value = text.trimmed().toLongLong(&ok, 10);
        if (!ok) {
            ShowConvertError(this, EConvertError(text.toStdString()));
            return false;
        }
        if (!b.Field.Fits(value))
            return Refuse(text, min, max);
        b.Field.Set(value);
        return true;
    }
    double shown = 0;
    if (!StrToFloatOrShow(this, text, &shown))
        return false;
    // Truncated toward zero, a product within one unit beyond either end still fits; the
    // field's own range then decides on the units themselves.
    const double product = shown * scale;
    // The test is negated so that a NaN, for which both comparisons are false, is refused too. For
    // an unsigned byte at scale 10, 25.59 gives 255.9 and passes to become 255, while 25.6 gives
    // 256 and is refused.
    if (!(product > double(b.Field.Min()) - 1 && product < double(b.Field.Max()) + 1))
        return Refuse(text, min, max);
    const uint32_t units = ScaleToUnits(shown, scale);
    // The scaled result arrives as 32 unsigned bits, so a field that allows negatives reads them
    // as signed: FFFFFFFB becomes -5.
    const int64_t value = b.Field.Min() < 0 ? int64_t(int32_t(units)) : int64_t(units);
    if (!b.Field.Fits(value))
        return Refuse(text, min, max);
    b.Field.Set(value);
    return true;
}

bool TfmParamPage::ReadBinding(const TBinding& b)
{
    switch (b.Kind) {
    case TBindKind::List:
        b.Field.Set(ChosenCode(static_cast<QComboBox*>(b.Control), int(b.Field.Get())));
        return true;
    case TBindKind::Check:
        // A byte the device set to another value than 1 stays as it was unless the
        // operator changed the box.
        b.Field.Set(BoxCode(static_cast<QCheckBox*>(b.Control), uint32_t(b.Field.Get()), kBoxTickedUnlessZero));
        return true;
    case TBindKind::Number:
        return ReadNumber(b, static_cast<QLineEdit*>(b.Control)->text());
    case TBindKind::Hex: {
        const QString text = static_cast<QLineEdit*>(b.Control)->text();
        uint32_t value = 0;
        // The conversion reports bad text by throwing; it is caught here so that the caller sees
        // the same false result as from the other kinds.
        try {
            value = uint32_t(HexFieldToInt(text));
        } catch (const EConvertError& error) {
            ShowConvertError(this, error);
            return false;
        }
        if (!b.Field.Fits(value)) {
            ShowMessage(this, QStringLiteral("'%1' is out of range (0 to %2)")
                                  .arg(text.trimmed(), QString::number(b.Field.Max(), 16).toUpper()),
                        QString(), MsgIcon::Error);
            return false;
        }
        b.Field.Set(value);
        return true;
    }
    case TBindKind::Shown:
        return true;
    case TBindKind::Ip: {
        uint32_t address = 0;
        if (!static_cast<TIPEdit*>(b.Control)->WholeIPOrShow(&address))
            return false;
        b.Field.Set(address);
        return true;
    }
    }
    return true;
}

bool TfmParamPage::ControlsToRecord()
{
    // Reading stops at the first refusal, when earlier bindings may already have changed their
    // fields. ReadControlsIntoRecord keeps a copy from before and puts it back.
    for (const TBinding& b : m_bindings)
        if (!ReadBinding(b))
            return false;
    return true;
}

void TfmParamPage::FollowNetworkMode(QComboBox* runningState, TFieldRef field, int sfnCode,
                                     std::vector<QWidget*> mfnOff, std::vector<QWidget*> sfnOff, QComboBox* clock)
{
    m_networkMode = TNetworkMode { runningState, field, sfnCode, std::move(mfnOff), std::move(sfnOff), clock };
}

void TfmParamPage::ApplyNetworkMode()
{
    if (!m_networkMode)
        return;
    const TNetworkMode& mode = *m_networkMode;
    // The mode follows the list rather than the record, so the operator's choice counts before any
    // Set. The field's value is passed along for a list that shows no item.
    const bool sfn = ChosenCode(mode.RunningState, int(mode.Field.Get())) == mode.SfnCode;
    // Everything is enabled first so that controls the other mode had switched off come back. The
    // search is recursive and so reaches controls in nested groups and wrapped edits; buttons are
    // left as they are.
    for (QWidget* w : m_panel->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)
            || qobject_cast<QLineEdit*>(w))
            w->setEnabled(true);
    }
    for (QWidget* w : sfn ? mode.SfnOff : mode.MfnOff)
        w->setEnabled(false);
    // Item indexes start at 0, so 1 is the second item. Only the list changes here, and a later
    // return to MFN leaves that item chosen.
    if (sfn)
        TStringsRef(mode.Clock).SetItemIndex(1);
}
