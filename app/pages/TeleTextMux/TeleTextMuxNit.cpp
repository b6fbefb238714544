// The "NITParameters " page of the teletext multiplexer tab: the NIT list with its private
// descriptor, its file and its send.
#include "pages/TeleTextMux/TTeleTextMuxTab.h"

#include "Multiplexer/MuxTabWidgets.h"
#include "platform/core/ReplaceFile.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EditWidth.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/Validators.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cctype>

namespace {

// The text as the 8-bit characters a file or a section carries; nothing when it holds
// another character.
std::optional<QByteArray> Latin1(const QString& text)
{
    // QString::toLatin1 puts a substitute in place of a character outside Latin-1, so the loss
    // shows only when the bytes are converted back and compared. An "é" survives the round trip; a
    // "中" does not, and gives nothing. An empty text passes and gives an empty array, so callers
    // must test the optional, not the bytes.
    const QByteArray bytes = text.toLatin1();
    if (QString::fromLatin1(bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace

// Creates the page's controls from top to bottom, brings them to their starting state, then
// connects them. The order matters: the two check box handlers run directly from here and use the
// edits, the list and the buttons, so these must exist before the calls.
void TTeleTextMuxTab::BuildNitPage()
{
    QWidget* const sheet = SheetBody(TabSheet50);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(NewMuxNitParams(sheet, { "Edit119", "Edit120", "lblTeleNetId", "lblTeleDescriptor" },
                                      &Edit119, &Edit120));

    CheckBox10 = Named(new QCheckBox(QStringLiteral("Add private description     "), sheet), "CheckBox10");
    layout->addWidget(CheckBox10);
    gbPrivateDescriptor = Named(new QGroupBox(sheet), "gbPrivateDescriptor");
    auto* privateForm = new QFormLayout(gbPrivateDescriptor);
    Edit122 = Named(new QLineEdit(gbPrivateDescriptor), "Edit122");
    Edit121 = Named(new QLineEdit(gbPrivateDescriptor), "Edit121");
    // Two hex digits are one byte, so the tag ranges from 00 to FF and fits the uint8_t that
    // BitBtn68Click makes of it.
    Edit122->setMaxLength(2);
    SetWidestText(Edit122, HexDigitRuns(2));
    // 128 digits are at most 64 bytes of descriptor data.
    Edit121->setMaxLength(128);
    auto* tagLabel = Named(new QLabel(QStringLiteral("description_tag 0x       "), gbPrivateDescriptor), "lblTeleTag");
    auto* dataLabel = Named(new QLabel(QStringLiteral("description_data 0x       "), gbPrivateDescriptor), "lblTeleData");
    tagLabel->setBuddy(Edit122);
    dataLabel->setBuddy(Edit121);
    privateForm->addRow(tagLabel, Edit122);
    privateForm->addRow(dataLabel, Edit121);
    layout->addWidget(gbPrivateDescriptor);

    ListView8 = NewMuxNitList(sheet, "ListView8",
                              { QStringLiteral("TS_ID"), QStringLiteral("Org_Net_ID"), QStringLiteral("Frequency（MHz）"),
                                QStringLiteral("Symbol_Rate（MBound）"), QStringLiteral("QAM Mode") });
    layout->addWidget(ListView8);

    CheckBox9 = Named(new QCheckBox(QStringLiteral("Replace NIT"), sheet), "CheckBox9");
    layout->addWidget(CheckBox9);
    auto* operation = new QGroupBox(QStringLiteral("NIT Operation"), sheet);
    AddMuxButtons(operation, new QHBoxLayout(operation),
                  { { &BitBtn69, "BitBtn69", "Add" }, { &BitBtn70, "BitBtn70", "Edit" },
                    { &BitBtn71, "BitBtn71", "Delete" }, { &BitBtn74, "BitBtn74", "Clear" },
                    { &BitBtn72, "BitBtn72", "Save" }, { &BitBtn73, "BitBtn73", "Read" } });
    layout->addWidget(operation);
    BitBtn68 = Named(new QPushButton(QStringLiteral("Send"), sheet), "BitBtn68");
    // Send starts disabled because the list is empty. A successful Add, Edit or Read enables it;
    // Clear, or deleting the last row, disables it again.
    BitBtn68->setEnabled(false);
    layout->addWidget(BitBtn68);
    // No click has happened yet, so both handlers are called once to match the enabled states and
    // colours to the unchecked boxes.
    CheckBox9Click();
    CheckBox10Click();

    BindKeySet(Edit119, kKeysDigits | kKeysClipboard);
    BindKeySet(Edit121, kKeysHex | kKeysClipboard);
    BindKeySet(Edit122, kKeysHex | kKeysClipboard);
    BindExit(Edit121, [this](QObject*) { Edit121Exit(); });
    BindExit(Edit122, [this](QObject*) { Edit122Exit(); });
    // The clicked signal comes from the operator only, not from setChecked. Code that sets this
    // box itself must call CheckBox10Click afterwards, as BitBtn73Click does.
    connect(CheckBox10, &QCheckBox::clicked, this, &TTeleTextMuxTab::CheckBox10Click);
    connect(CheckBox9, &QCheckBox::clicked, this, &TTeleTextMuxTab::CheckBox9Click);
    connect(BitBtn69, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn69Click);
    connect(BitBtn70, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn70Click);
    connect(BitBtn71, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn71Click);
    connect(BitBtn74, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn74Click);
    connect(BitBtn72, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn72Click);
    connect(BitBtn73, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn73Click);
    connect(BitBtn68, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn68Click);
}

// Changes only whether the descriptor can be edited. The texts stay in the edits while the box is
// off: Save still stores them along with the box's state, while Send leaves them out.
void TTeleTextMuxTab::CheckBox10Click()
{
    const bool on = CheckBox10->isChecked();
    gbPrivateDescriptor->setEnabled(on);
    SetEditColour(Edit121, on);
    SetEditColour(Edit122, on);
}

void TTeleTextMuxTab::CheckBox9Click()
{
    // Read (BitBtn73) and Send (BitBtn68) are not among the buttons handed over, so this box does
    // not govern them.
    LockMuxNitList(ListView8, { BitBtn69, BitBtn70, BitBtn71, BitBtn72, BitBtn74 }, CheckBox9->isChecked());
}

namespace {

// The exit check of the private descriptor's edits: a value, in whole bytes.
void CheckHexPairs(QWidget* owner, QLineEdit* edit)
{
    // Checks only that there is text and that its length is even: "ABC" is reported, "ABCD"
    // passes. The text stays as typed after the message, so BitBtn68Click checks the digits again
    // for itself.
    QString message;
    if (edit->text().isEmpty())
        message = QStringLiteral("Please Input Value");
    else if (edit->text().size() % 2 != 0)
        message = QStringLiteral("Parameter can not be odd number");
    else
        return;
    ShowMessage(owner, message);
    // The focus goes back once the change of focus that ran this check is over.
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
}

} // namespace

void TTeleTextMuxTab::Edit121Exit()
{
    CheckHexPairs(tabMulTelet, Edit121);
}

void TTeleTextMuxTab::Edit122Exit()
{
    CheckHexPairs(tabMulTelet, Edit122);
}

void TTeleTextMuxTab::BitBtn69Click()
{
    if (AddMuxNitRowByDialog(tabMulTelet, ListView8, Edit119->text(), QStringLiteral("Please Input value")))
        BitBtn68->setEnabled(true);
}

void TTeleTextMuxTab::BitBtn70Click()
{
    if (EditMuxNitRowByDialog(tabMulTelet, ListView8))
        BitBtn68->setEnabled(true);
}

void TTeleTextMuxTab::BitBtn71Click()
{
    // The count is looked at only after a row was really deleted. Going from one row to none
    // disables Send; going from two to one leaves it alone.
    if (DeleteMuxNitRow(tabMulTelet, ListView8, QStringLiteral("Please Selected Program Number")) && ListView8->topLevelItemCount() == 0)
        BitBtn68->setEnabled(false);
}

void TTeleTextMuxTab::BitBtn74Click()
{
    ListView8->clear();
    BitBtn68->setEnabled(false);
}

void TTeleTextMuxTab::BitBtn72Click()
{
    if (ListView8->topLevelItemCount() == 0)
        return;
    TeleNitList list;
    list.Rows = MuxNitRowsOf(ListView8);
    // All four texts are converted before the file dialog opens, so a text that cannot be stored
    // is reported before a name is asked for. The private data and tag are checked even with
    // CheckBox10 off, because the file carries them either way.
    const auto netId = Latin1(Edit119->text());
    const auto name = Latin1(Edit120->text());
    const auto data = Latin1(Edit121->text());
    const auto tag = Latin1(Edit122->text());
    if (!netId || !name || !data || !tag) {
        ShowMessage(tabMulTelet, QStringLiteral("The NIT parameters hold characters the list file cannot carry."));
        return;
    }
    list.NetId = *netId;
    list.Name = *name;
    list.Private = CheckBox10->isChecked();
    list.PrivateData = *data;
    list.PrivateTag = *tag;
    // Encoding also comes before the dialog: a list that does not fit leaves any existing file
    // untouched.
    const auto image = EncodeTeleNitListFile(list);
    if (!image) {
        ShowMessage(tabMulTelet, QStringLiteral("The list does not fit a NIT list file."));
        return;
    }
    const QString fileName = GetSaveFileName(tabMulTelet, QStringLiteral("Save"), QStringLiteral("bin (*.bin)"));
    if (fileName.isEmpty())
        return;
    if (!WriteFileReplacing(fileName, *image))
        ShowMessage(tabMulTelet, QStringLiteral("The open file failed "));
}

void TTeleTextMuxTab::BitBtn73Click()
{
    const QString fileName = GetOpenFileName(tabMulTelet, QStringLiteral("Open"), QStringLiteral("bin (*.bin)"));
    if (fileName.isEmpty())
        return;
    ListView8->clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(tabMulTelet, QStringLiteral("The open file failed"));
        return;
    }
    // Reads no more than one list file's size; anything after that in a longer file is ignored.
    const QByteArray bytes = file.read(kTeleNitListFileSize);
    TeleNitList list;
    const MuxNitListStatus status = DecodeTeleNitListFile(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), &list);
    // A file that is too short ends here, with the parameter edits still holding their earlier
    // texts.
    if (status == MuxNitListStatus::TooShort) {
        ShowMessage(tabMulTelet, QStringLiteral("File type is wrong "));
        return;
    }
    ShowMuxNitParamsOfFile(Edit119, Edit120, QString::fromLatin1(list.NetId), QString::fromLatin1(list.Name));
    Edit121->setText(QString::fromLatin1(list.PrivateData));
    Edit122->setText(QString::fromLatin1(list.PrivateTag));
    CheckBox10->setChecked(list.Private);
    CheckBox10Click();
    // A NotList file has already filled the parameters and the private descriptor above; only its
    // rows are withheld, and the list stays empty.
    if (status == MuxNitListStatus::NotList) {
        ShowMessage(tabMulTelet, QStringLiteral("The open file failed file type is wrong "));
        return;
    }
    for (const MuxNitRow& row : list.Rows)
        AddMuxNitRow(ListView8, row);
    BitBtn68->setEnabled(true);
}

void TTeleTextMuxTab::BitBtn68Click()
{
    if (!MuxNitParamsGivenOrAsk(Edit119, Edit120))
        return;
    NitContent content;
    // Serves only as a check here; the content below is built from the edit's own text.
    const auto name = Latin1(Edit120->text());
    if (!name) {
        ShowMessage(tabMulTelet, QStringLiteral("The network name holds characters a NIT cannot carry."));
        return;
    }
    try {
        // Assigns the whole content, so the private fields must be filled after it. A network id
        // that StrToInt cannot convert throws to the catch below, and nothing is sent.
        content = MuxNitContentOfRows(uint16_t(StrToInt(Edit119->text())), Edit120->text(),
                                      MuxNitRowsOf(ListView8));
        if (CheckBox10->isChecked()) {
            // A tag left empty is refused, not sent as tag 0.
            content.privateTag = uint8_t(HexFieldToInt(Edit122->text()));
            // Whole pairs only: a last lone digit is not sent.
            QString data = Edit121->text();
            // Integer division drops the odd digit: 5 characters give 5 / 2 * 2 = 4.
            data.truncate(data.size() / 2 * 2);
            // The cast to unsigned char keeps isxdigit defined for characters above 0x7F, and the
            // second test refuses those whatever the locale says. One bad character throws and
            // stops the whole send.
            for (QChar c : data)
                if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
                    throw EConvertError(data.toStdString());
            // The data goes on as hex digits in text form, not as bytes. After the loop it is
            // plain ASCII, so each character becomes exactly one char.
            content.privateText = data.toStdString();
        }
    } catch (const EConvertError& e) {
        ShowConvertError(tabMulTelet, e);
        return;
    }
    // Reached only when every field converted, so a refused field never leads to a partly filled
    // NIT being sent.
    SendMuxNit(kTeleNitSendCmd, content, Timeouts.Nit);
}
