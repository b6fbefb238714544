// The "NITParameters " page of the multiplexer tab: the NIT list, its file and its send.
#include "pages/Mux/TMuxTab.h"

#include "Multiplexer/MuxTabWidgets.h"
#include "platform/core/ReplaceFile.h"
#include "platform/gui/Dialogs.h"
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
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The command bytes BitBtn88Click passes to SendMuxNit along with the content built from the page.
constexpr uint8_t kMuxNitSendCmd[] = { 0x47, 0x04 };

} // namespace

// Creates the page's widgets first and connects them last, because the connects and the
// CheckBox1Click call need the member pointers already set. The button members go to AddMuxButtons
// by address and hold their buttons from then on.
void TMuxTab::BuildNitPage()
{
    auto* layout = new QVBoxLayout(TabSheet34);
    layout->addWidget(NewMuxNitParams(TabSheet34, { "Edit313", "Edit314", "lblNetId", "lblDescriptor" }, &Edit313,
                                      &Edit314));
    BindKeySet(Edit313, kKeysDigits);

    ListView1 = NewMuxNitList(TabSheet34, "ListView1",
                              { QStringLiteral("TS_Stream_ID"), QStringLiteral("Org_Net_ID"),
                                QStringLiteral("Frequency（MHz）"), QStringLiteral("Symbol_Rate（MBound）"),
                                QStringLiteral("QAM Parameters") });
    layout->addWidget(ListView1);

    CheckBox1 = Named(new QCheckBox(QStringLiteral("Replace NIT"), TabSheet34), "CheckBox1");
    layout->addWidget(CheckBox1);
    auto* operation = new QGroupBox(QStringLiteral("NIT Operation"), TabSheet34);
    AddMuxButtons(operation, new QHBoxLayout(operation),
                  { { &BitBtn10, "BitBtn10", "Add" }, { &BitBtn84, "BitBtn84", "Edit" },
                    { &BitBtn85, "BitBtn85", "Delete" }, { &BitBtn86, "BitBtn86", "Save" },
                    { &BitBtn89, "BitBtn89", "Clear" }, { &BitBtn87, "BitBtn87", "Read" } });
    layout->addWidget(operation);
    BitBtn88 = Named(new QPushButton(QStringLiteral("Send"), TabSheet34), "BitBtn88");
    // Send starts disabled because the list starts empty. A row added, edited or read from a file
    // enables it; Clear, or the deletion of the last row, disables it again.
    BitBtn88->setEnabled(false);
    layout->addWidget(BitBtn88);
    // Called once by hand so that the list and its buttons start in the state that fits the check
    // box. It must come after ListView1 and the five buttons it passes on exist.
    CheckBox1Click();

    // Qt emits clicked on a user's click but not on setChecked, so code that sets the box itself
    // has to call CheckBox1Click as well.
    connect(CheckBox1, &QCheckBox::clicked, this, &TMuxTab::CheckBox1Click);
    connect(BitBtn10, &QPushButton::clicked, this, &TMuxTab::BitBtn10Click);
    connect(BitBtn84, &QPushButton::clicked, this, &TMuxTab::BitBtn84Click);
    connect(BitBtn85, &QPushButton::clicked, this, &TMuxTab::BitBtn85Click);
    connect(BitBtn86, &QPushButton::clicked, this, &TMuxTab::BitBtn86Click);
    connect(BitBtn89, &QPushButton::clicked, this, &TMuxTab::BitBtn89Click);
    connect(BitBtn87, &QPushButton::clicked, this, &TMuxTab::BitBtn87Click);
    connect(BitBtn88, &QPushButton::clicked, this, &TMuxTab::BitBtn88Click);
}

// Passes the box's state on for the list and the five buttons that change or save it. Read and
// Send are not among them, so their state does not follow the check box.
void TMuxTab::CheckBox1Click()
{
    LockMuxNitList(ListView1, { BitBtn10, BitBtn84, BitBtn85, BitBtn86, BitBtn89 }, CheckBox1->isChecked());
}

// The dialog works on the list itself and gets the text of Edit313 along. Only a true result
// enables Send, so a dialog that adds nothing leaves the button as it was.
void TMuxTab::BitBtn10Click()
{
    if (AddMuxNitRowByDialog(tabMux, ListView1, Edit313->text(), QStringLiteral("Please Complete the Information")))
        BitBtn88->setEnabled(true);
}

void TMuxTab::BitBtn84Click()
{
    if (EditMuxNitRowByDialog(tabMux, ListView1))
        BitBtn88->setEnabled(true);
}

// The row count is looked at only after a deletion took place, thanks to the order around &&. With
// two rows, the first deletion leaves one and Send stays enabled; the second leaves none and
// disables it.
void TMuxTab::BitBtn85Click()
{
    if (DeleteMuxNitRow(tabMux, ListView1, QStringLiteral("Please Confirm Program Number.")) && ListView1->topLevelItemCount() == 0)
        BitBtn88->setEnabled(false);
}

void TMuxTab::BitBtn89Click()
{
    ListView1->clear();
    BitBtn88->setEnabled(false);
}

// The list is encoded before a file name is asked for, so an empty list or one that does not fit
// the format is refused without opening the file dialog.
void TMuxTab::BitBtn86Click()
{
    if (ListView1->topLevelItemCount() == 0) {
        ShowMessage(tabMux, QStringLiteral("Data Null"));
        return;
    }
    const auto image = EncodeMuxNitListFile(MuxNitRowsOf(ListView1));
    if (!image) {
        ShowMessage(tabMux, QStringLiteral("The list does not fit a NIT list file."));
        return;
    }
    const QString fileName = GetSaveFileName(tabMux, QStringLiteral("SaveFile"), QStringLiteral("bin (*.bin)"));
    // An empty name means the operator cancelled, which ends the save without a message.
    if (fileName.isEmpty())
        return;
    if (!WriteFileReplacing(fileName, *image))
        ShowMessage(tabMux, QStringLiteral("To Save File  Failed."));
}

void TMuxTab::BitBtn87Click()
{
    const QString fileName = GetOpenFileName(tabMux, QStringLiteral("OpenFile"), QStringLiteral("*.bin (*.bin)"));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(tabMux, QStringLiteral("To Open File  Failed."));
        return;
    }
    // At most one list file's worth of bytes is read: anything after that in a longer file is
    // ignored, and a shorter file gives fewer bytes. The span below carries the count that really
    // came, which lets the decoder tell a short file.
    const QByteArray bytes = file.read(kMuxNitListFileSize);
    QList<MuxNitRow> rows;
    // The list changes only for a file that reads whole.
    switch (DecodeMuxNitListFile(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), &rows)) {
    case MuxNitListStatus::TooShort:
        ShowMessage(tabMux, QStringLiteral("File Error"));
        return;
    case MuxNitListStatus::NotList:
        ShowMessage(tabMux, QStringLiteral("To Open File  Failed."));
        return;
    case MuxNitListStatus::Ok:
        break;
    }
    // Reached only with status Ok. The rows were decoded into a local list, so the old rows are
    // dropped only once their replacements are at hand.
    ListView1->clear();
    for (const MuxNitRow& row : rows)
        AddMuxNitRow(ListView1, row);
    BitBtn88->setEnabled(true);
}

// Checks that the two parameters are given, builds the content from them and the rows, then checks
// the name. Sending is the last step, so a return from any check leaves the device untouched.
void TMuxTab::BitBtn88Click()
{
    if (!MuxNitParamsGivenOrAsk(Edit313, Edit314))
        return;
    NitContent content;
    try {
        // A text that is no number makes the conversion throw EConvertError; the handler shows it
        // and nothing is sent.
        content = MuxNitContentOfRows(uint16_t(StrToInt(Edit313->text())), Edit314->text(),
                                      MuxNitRowsOf(ListView1));
    } catch (const EConvertError& e) {
        ShowConvertError(tabMux, e);
        return;
    }
    // Only characters up to 0xFF fit in one byte each. For example, é (0xE9) passes, while €
    // (0x20AC) stops the send.
    for (QChar c : Edit314->text())
        if (c.unicode() > 0xFF) {
            ShowMessage(tabMux, QStringLiteral("The network name holds characters a NIT cannot carry."));
            return;
        }
    SendMuxNit(kMuxNitSendCmd, content, Timeouts.Nit);
}
