/*
 * Implements the dialogs that add or edit a device entry, ask for a frequency point name and
 * change a device's IP address. The two equipment dialogs share a base that builds the controls,
 * lists the device types and checks the entry; they differ in what a change of type does and in
 * how Enter and some refusals are treated. OK there runs in a fixed order: empty fields, address
 * check, fitting the address to its record, then accept. Only the last dialog talks to a device,
 * with one six-byte request and a short acknowledgement.
 */
#include "dialogs/DeviceDialogs.h"

#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EditWidth.h"
#include "z/bytes.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
#include "z/devtypes.h"
#include "z/requests.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <span>
#include <vector>

namespace {
// Room for the address text in the device tree's node record (NUL excluded).
constexpr int kNodeIpBytes = 18;

// Push buttons in a QDialog are auto-default unless told otherwise, so Enter in an edit would
// click one of them on top of the dialog's own returnPressed handler.
QPushButton* PlainButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = Named(new QPushButton(text, parent), name);
    // Enter in the edits is handled by each dialog itself.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// The first field is the top byte: 0x01020304 gives the fields 1, 2, 3 and 4. It needs no mask,
// since a 32-bit value shifted by 24 has only eight bits left.
QString DottedText(uint32_t hostOrder)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(hostOrder >> 24)
        .arg((hostOrder >> 16) & 0xFF)
        .arg((hostOrder >> 8) & 0xFF)
        .arg(hostOrder & 0xFF);
}

// 47 16, then the new address least significant byte first.
constexpr uint8_t kChangeAddress[] = { 0x47, 0x16 };
// Far more than the five bytes an acknowledgement may have, which leaves room for a longer answer
// to be told apart by its length.
constexpr std::size_t kModifIpReplyRoom = 32768;
constexpr int kModifIpTimeoutMs = 1000;
}

// --- Add Equipment / Edit Equipment ------------------------------------------------

TEquipmentDialog::TEquipmentDialog(QWidget* parent, const QString& caption, bool editing)
    : QDialog(parent)
    , m_editing(editing)
{
    setWindowTitle(caption);
    lblType = Named(new QLabel(UiTextTable[UT_EquipmentType], this), "lblType");
    lblName = Named(new QLabel(UiTextTable[UT_EquipmentName], this), "lblName");
    lblIpAddr = Named(new QLabel(UiTextTable[UT_IpAddress], this), "lblIpAddr");
    lblPort = Named(new QLabel(QStringLiteral("Port"), this), "lblPort");
    ComboBox1 = Named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(false);
    Edit1 = Named(new QLineEdit(this), "Edit1");
    Edit2 = Named(new QLineEdit(this), "Edit2");
    // QLineEdit cuts a text set by code to its maximum length, so Edit Equipment sets no such
    // limit here and a longer stored name stays whole.
    if (!editing) {
        Edit1->setMaxLength(20);
        Edit2->setMaxLength(20);
    }
    edtPort = Named(new QLineEdit(this), "edtPort");
    SetWidestText(Edit2, QStringLiteral("255.255.255.255"));
    SetWidestText(edtPort, QStringLiteral("65535"));
    btnOk = PlainButton(UiTextTable[UT_Ok], "btnOk", this);
    btnCancel = PlainButton(UiTextTable[UT_Cancel], "btnCancel", this);
    lblType->setBuddy(ComboBox1);
    lblName->setBuddy(Edit1);
    lblIpAddr->setBuddy(Edit2);
    lblPort->setBuddy(edtPort);

    auto* grid = new QGridLayout;
    grid->addWidget(lblType, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(lblIpAddr, 2, 0);
    grid->addWidget(Edit2, 2, 1);
    grid->addWidget(lblPort, 3, 0);
    grid->addWidget(edtPort, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);

    BindKeyPress(Edit2, &TEquipmentDialog::Edit2KeyPress);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the name or address edit: Add Equipment checks and accepts, Edit Equipment
    // closes without a change.
    for (QLineEdit* e : { Edit1, Edit2 })
        connect(e, &QLineEdit::returnPressed, this, [this] {
            if (m_editing)
                reject();
            else
                btnOkClick();
        });
    // Comes last because it fills ComboBox1, which has to exist by then.
    FormCreate();
}

void TEquipmentDialog::FormCreate()
{
    ComboBox1->clear();
    const int n = GetDevCount();
    for (int i = 0; i < n; ++i) {
        const QString name = GetDevName(i);
        // The list keeps alphabetical order, ignoring case; equal names keep their order.
        int at = 0;
        // Steps past the entries that sort before the name or equal it. With "A" and "C" in the
        // list, "b" goes to index 1, and a "B" that follows goes to index 2, behind it.
        while (at < ComboBox1->count() && QString::compare(ComboBox1->itemText(at), name, Qt::CaseInsensitive) <= 0)
            ++at;
        // The type number travels with the entry as its data, so SelectedType does not depend on
        // the sorted position.
        ComboBox1->insertItem(at, name, GetDevType(i));
    }
}

int TEquipmentDialog::SelectedType() const
{
    return SelectedObject(ComboBox1);
}

void TEquipmentDialog::SetAddressLabel(int type)
{
    lblIpAddr->setText(type == kAnalogModulatorType ? UiTextTable[UT_SmcAddress] : UiTextTable[UT_IpAddress]);
}

// Lets digits, the dot and three control codes through and sets any other key to 0. The same
// filter serves SMC numbers and dotted addresses; whether the text makes sense is checked only on
// OK.
void TEquipmentDialog::Edit2KeyPress(QObject*, char& key)
{
    const bool keep = (key >= '0' && key <= '9') || key == '.' || key == 8 || key == 22 || key == 3;
    if (!keep)
        key = 0;
}

void TEquipmentDialog::btnOkClick()
{
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        ShowMessage(this, QStringLiteral("Please Input Value"));
        return;
    }
    if (!AddressAccepted())
        return;
    // Must follow the check, because it shortens the text on the assumption that it holds an
    // accepted address.
    FitAddressToRecord();
    Edit1->setEnabled(false);
    accept();
}

bool TEquipmentDialog::AddressAccepted()
{
    if (SelectedType() == kAnalogModulatorType) {
        // The line breaks are removed from a copy and the edit keeps its text, which is why
        // FitAddressToRecord strips them again.
        QString smc = Edit2->text();
        smc.remove(QLatin1Char('\r'));
        smc.remove(QLatin1Char('\n'));
        int value = 0;
        if (!StrToIntOrShow(this, smc, &value))
            return false;
        if (value >= 1 && value <= 255)
            return true;
        // Edit Equipment goes on to the dotted check with a number out of range: 300 has no dots,
        // so it is refused there with the same message.
        if (!m_editing) {
            // Not a dotted address either: say why the dialog stays open.
            ShowMessage(this, UiTextTable[UT_IpAddressError]);
            return false;
        }
    }

    const QString text = Edit2->text();
    QString filtered;
    for (QChar c : text)
        if (c.unicode() >= 46 && c.unicode() <= 57) // '.', '/' and the digits
            filtered += c;
    // Three dots, none of them at either end. The filter above keeps dots, so the count holds for
    // the filtered text too and the split below gives four fields.
    if (text.count(QLatin1Char('.')) != 3 || text.endsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('.'))) {
        ShowMessage(this, UiTextTable[UT_IpAddressError]);
        return false;
    }
    // The edit gets the filtered text before the fields are checked, so it stays changed even when
    // one of them is refused.
    Edit2->setText(filtered);

    const QStringList fields = filtered.split(QLatin1Char('.'));
    for (int i = 0; i < fields.size(); ++i) {
        const QString& f = fields[i];
        // A field can still be empty here: "a.1.2.3" passes the dot check, but the filter turns it
        // into ".1.2.3".
        if (f.isEmpty() || f.size() > 3) {
            ShowMessage(this, UiTextTable[UT_IpAddressError]);
            return false;
        }
        // Two digits make 99 at most, so only a field of three can break the upper limit.
        if (f.size() < 3)
            continue;
        int value = 0;
        for (QChar c : f) {
            int digit = 0;
            if (!StrToIntOrShow(this, QString(c), &digit))
                return false;
            // Builds the number digit by digit: "256" goes through 2 and 25 to 256, which the
            // limit below refuses.
            value = value * 10 + digit;
        }
        if (value > 255) {
            const QString message = i == 0 ? QStringLiteral("IP  <256")
                : i == 1                   ? QStringLiteral("IP <256")
                                           : UiTextTable[UT_IpAddressError];
            ShowMessage(this, message);
            return false;
        }
    }
    return true;
}

// The size is counted in UTF-8 bytes, as the record's room is. Add Equipment allows 20 characters
// but the record holds 18, so an accepted text can still be too long: eighteen zeros followed by
// "12" is stored as "12".
void TEquipmentDialog::FitAddressToRecord()
{
    // A dotted address is at most 15 characters by now; an SMC number written with many
    // leading zeros or blanks is stored as its plain value.
    if (Edit2->text().toUtf8().size() > kNodeIpBytes) {
        QString smc = Edit2->text();
        smc.remove(QLatin1Char('\r'));
        smc.remove(QLatin1Char('\n'));
        Edit2->setText(QString::number(smc.trimmed().toInt()));
    }
}

TAboutBox1::TAboutBox1(QWidget* parent)
    : TEquipmentDialog(parent, QStringLiteral("Add Equipment"), false)
{
    setObjectName(QStringLiteral("AboutBox1"));
    // The activated signal comes only from a choice by the user. Filling the list or setting its
    // index in code does not run ComboBox1Change, so the caption and the port then stay as they
    // are.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
}

void TAboutBox1::ComboBox1Change()
{
    const int type = SelectedType();
    SetAddressLabel(type);
    // The callback is optional. It gets the text from the label itself, so both show the same
    // caption.
    if (OnAddressCaption)
        OnAddressCaption(lblIpAddr->text());
    edtPort->setEnabled(type != kAnalogModulatorType);
    // Types 1 and 9 get port 1000 and the others 2007, even the analog modulator, whose port edit
    // is locked. Each choice of a type overwrites a port typed before it.
    edtPort->setText(type == 1 || type == 9 ? QStringLiteral("1000") : QStringLiteral("2007"));
}

TAboutBox2::TAboutBox2(QWidget* parent)
    : TEquipmentDialog(parent, QStringLiteral("Edit Equipment"), true)
{
    setObjectName(QStringLiteral("AboutBox2"));
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
}

// Only the caption follows the type here; unlike in Add Equipment, the port keeps its text.
void TAboutBox2::ComboBox1Change()
{
    SetAddressLabel(SelectedType());
}

// --- Add Freq Point ----------------------------------------------------------------

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Add Freq Point"));
    Label1 = Named(new QLabel(QStringLiteral("Frequency Point Name"), this), "Label1");
    edtFreqPoint = Named(new QLineEdit(this), "edtFreqPoint");
    Label1->setBuddy(edtFreqPoint);
    edtFreqPoint->setMaxLength(20);
    BitBtn1 = PlainButton(UiTextTable[UT_Ok], "BitBtn1", this);
    BitBtn2 = PlainButton(UiTextTable[UT_Cancel], "BitBtn2", this);

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(edtFreqPoint, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* root = new QVBoxLayout(this);
    root->addLayout(row);
    root->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Enter takes the same path as OK, so an empty name is refused either way.
    connect(edtFreqPoint, &QLineEdit::returnPressed, this, [this] { BitBtn1Click(); });
}

void TAboutBox::BitBtn1Click()
{
    if (edtFreqPoint->text().isEmpty()) {
        ShowMessage(this, QStringLiteral("Please Input Add Frequency Point Name"));
        return;
    }
    accept();
}

void TAboutBox::BitBtn2Click()
{
    // The name is cleared before the dialog closes, so whoever reads the edit after Cancel finds
    // no name in it.
    edtFreqPoint->clear();
    reject();
}

// --- Modif Ip ----------------------------------------------------------------------

TfrmModifIp::TfrmModifIp(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModifIp"));
    setWindowTitle(QStringLiteral("Modif Ip"));
    Panel1 = Named(new QFrame(this), "Panel1");
    Panel2 = Named(new QFrame(this), "Panel2");
    // The panels only hold a place in the grid; FormCreate puts an address edit into each.
    for (QFrame* p : { Panel1, Panel2 }) {
        p->setFrameStyle(QFrame::NoFrame);
        p->setMinimumSize(152, 25);
    }
    edtPort = Named(new QLineEdit(QStringLiteral("2007"), this), "edtPort");
    SetWidestText(edtPort, QStringLiteral("65535"));
    btnModify = PlainButton(QStringLiteral("Modify"), "btnModify", this);

    auto* lblOldIp = new QLabel(QStringLiteral("Old Ip"), this);
    auto* lblNewIp = new QLabel(QStringLiteral("New Ip"), this);
    auto* lblPort = new QLabel(QStringLiteral("Port"), this);
    lblPort->setBuddy(edtPort);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblOldIp, 0, 0);
    grid->addWidget(Panel1, 0, 1);
    grid->addWidget(lblNewIp, 1, 0);
    grid->addWidget(Panel2, 1, 1);
    grid->addWidget(lblPort, 2, 0);
    grid->addWidget(edtPort, 2, 1);
    grid->addWidget(btnModify, 3, 1, Qt::AlignRight);

    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
    // Has to run before the loop below, which copies the pointers to the address edits created in
    // it.
    FormCreate();
    // The address edits sit on their panels, away from their labels: they are named
    // after them as well, so that screen readers find them.
    for (auto [label, edit] : { std::pair { lblOldIp, edtOldIp }, std::pair { lblNewIp, edtNewIp } }) {
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
    }
}

void TfrmModifIp::FormCreate()
{
    edtOldIp = Named(new TIPEdit(Panel1), "edtOldIp");
    edtNewIp = Named(new TIPEdit(Panel2), "edtNewIp");
    for (auto [panel, edit] : { std::pair { Panel1, edtOldIp }, std::pair { Panel2, edtNewIp } }) {
        auto* fill = new QVBoxLayout(panel);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(edit);
        // Each of the four fields accepts the full range of a byte.
        for (int field = 0; field < 4; ++field)
            edit->SetFieldRange(field, FieldRange(0, 255));
    }
}

void TfrmModifIp::btnModifyClick()
{
    int port = 0;
    if (!StrToIntOrShow(this, edtPort->text(), &port))
        return;
    // An address left empty or half typed is no address: 0.0.0.0 as the new one would cut
    // the device off its network.
    uint32_t oldIp = 0;
    uint32_t newIp = 0;
    // The first failure ends the test, so the operator sees one message even when both addresses
    // are incomplete.
    if (!edtOldIp->WholeIPOrShow(&oldIp) || !edtNewIp->WholeIPOrShow(&newIp))
        return;
    // The request goes to the old address, where the device still listens until it has taken the
    // new one.
    const Peer device { DottedText(oldIp).toStdString(), port };
    std::array<uint8_t, 6> request {};
    ByteWriter w(request);
    w.Bytes(kChangeAddress);
    // With the fields 1, 2, 3 and 4, newIp is 0x01020304 and the whole request is 47 16 04 03 02
    // 01, which fills the six bytes exactly.
    w.Le32(newIp);

    // The lambda holds copies of the peer and the request and makes its own reply buffer, so it
    // shares no local variable with this method.
    const bool acknowledged = DeviceCall(this, [device, request] {
        std::vector<uint8_t> reply(kModifIpReplyRoom);
        const ExchangeResult r = Ask(device, request, kChangeAddress, reply, kModifIpTimeoutMs);
        // The device acknowledges with a short answer led by 47 16; a longer one has not
        // confirmed that it took the address.
        return r && r.length < int(request.size());
    });
    if (!acknowledged) {
        // After a failure the addresses and the port stay as typed, ready for another try.
        ShowOperationFailed(this);
        return;
    }
    // The device is now reached at the new address, so that becomes the old one for a further
    // change.
    edtOldIp->SetIP(newIp);
}
