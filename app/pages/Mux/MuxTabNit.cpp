// The "NITParameters " page of the multiplexer tab: the NIT list, its file and its send.
#include "pages/Mux/TMuxTab.h"

#include "NitOperateDialog/NitOperateDialog.h"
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

constexpr uint8_t kMuxNitSendCmd[] = { 0x47, 0x04 };
constexpr int kNitLines = 4;

} // namespace

void TMuxTab::BuildNitPage()
{
    auto* layout = new QVBoxLayout(TabSheet34);
    auto* params = new QGroupBox(QStringLiteral("NIT Parameters"), TabSheet34);
    auto* form = new QFormLayout(params);
    Edit313 = Named(new QLineEdit(QStringLiteral("1"), params), "Edit313");
    Edit314 = Named(new QLineEdit(QStringLiteral("DTV"), params), "Edit314");
    auto* netLabel = Named(new QLabel(QStringLiteral("Net_ID  "), params), "lblNetId");
    auto* nameLabel = Named(new QLabel(QStringLiteral("Descriptor   "), params), "lblDescriptor");
    netLabel->setBuddy(Edit313);
    nameLabel->setBuddy(Edit314);
    form->addRow(netLabel, Edit313);
    form->addRow(nameLabel, Edit314);
    BindKeySet(Edit313, kKeysDigits);
    layout->addWidget(params);

    ListView1 = Named(new QTreeWidget(TabSheet34), "ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({ QStringLiteral("TS_Stream_ID"), QStringLiteral("Org_Net_ID"),
                                 QStringLiteral("Frequency（MHz）"), QStringLiteral("Symbol_Rate（MBound）"),
                                 QStringLiteral("QAM Parameters") });
    ListView1->setAccessibleName(QStringLiteral("NIT list"));
    layout->addWidget(ListView1);

    CheckBox1 = Named(new QCheckBox(QStringLiteral("Replace NIT"), TabSheet34), "CheckBox1");
    layout->addWidget(CheckBox1);
    auto* operation = new QGroupBox(QStringLiteral("NIT Operation"), TabSheet34);
    auto* row = new QHBoxLayout(operation);
    BitBtn10 = Named(new QPushButton(QStringLiteral("Add"), operation), "BitBtn10");
    BitBtn84 = Named(new QPushButton(QStringLiteral("Edit"), operation), "BitBtn84");
    BitBtn85 = Named(new QPushButton(QStringLiteral("Delete"), operation), "BitBtn85");
    BitBtn86 = Named(new QPushButton(QStringLiteral("Save"), operation), "BitBtn86");
    BitBtn89 = Named(new QPushButton(QStringLiteral("Clear"), operation), "BitBtn89");
    BitBtn87 = Named(new QPushButton(QStringLiteral("Read"), operation), "BitBtn87");
    for (QPushButton* b : { BitBtn10, BitBtn84, BitBtn85, BitBtn86, BitBtn89, BitBtn87 })
        row->addWidget(b);
    layout->addWidget(operation);
    BitBtn88 = Named(new QPushButton(QStringLiteral("Send"), TabSheet34), "BitBtn88");
    BitBtn88->setEnabled(false);
    layout->addWidget(BitBtn88);
    CheckBox1Click();

    connect(CheckBox1, &QCheckBox::clicked, this, &TMuxTab::CheckBox1Click);
    connect(BitBtn10, &QPushButton::clicked, this, &TMuxTab::BitBtn10Click);
    connect(BitBtn84, &QPushButton::clicked, this, &TMuxTab::BitBtn84Click);
    connect(BitBtn85, &QPushButton::clicked, this, &TMuxTab::BitBtn85Click);
    connect(BitBtn86, &QPushButton::clicked, this, &TMuxTab::BitBtn86Click);
    connect(BitBtn89, &QPushButton::clicked, this, &TMuxTab::BitBtn89Click);
    connect(BitBtn87, &QPushButton::clicked, this, &TMuxTab::BitBtn87Click);
    connect(BitBtn88, &QPushButton::clicked, this, &TMuxTab::BitBtn88Click);
}

void TMuxTab::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    for (QPushButton* b : { BitBtn10, BitBtn84, BitBtn85, BitBtn86, BitBtn89 })
        b->setEnabled(on);
    ListView1->setEnabled(on);
    // Grid lines stand for an editable list; the button-face colour for a locked one.
    ListView1->setAlternatingRowColors(on);
    QPalette palette = ListView1->palette();
    palette.setColor(QPalette::Base, on ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
    ListView1->setPalette(palette);
}

QList<MuxNitRow> TMuxTab::NitRows() const
{
    QList<MuxNitRow> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView1->topLevelItem(i);
        rows.append({ item->text(0), item->data(0, Qt::UserRole).toStringList() });
    }
    return rows;
}

void TMuxTab::AddNitRow(const MuxNitRow& row)
{
    auto* item = new QTreeWidgetItem(ListView1);
    item->setText(0, row.Caption);
    // The lines themselves are kept, so a list read from a file goes back as it came even
    // when a row has more or fewer lines than the columns.
    item->setData(0, Qt::UserRole, row.Lines);
    for (int i = 0; i < row.Lines.size() && i < kNitLines; ++i)
        item->setText(i + 1, row.Lines[i]);
}

// Shows the NIT Operate dialog filled from `start`; true when the operator confirmed, with
// the dialog's texts in *row (empty texts possible).
bool TMuxTab::RunNitDialog(const MuxNitRow& start, MuxNitRow* row)
{
    TAboutBox4* dialog = AboutBox4Form();
    dialog->BitBtn1->setEnabled(true);
    dialog->Edit1->setText(start.Caption);
    const auto line = [&](int i) { return i < start.Lines.size() ? start.Lines[i] : QString(); };
    dialog->Edit2->setText(line(0));
    dialog->Edit3->setText(line(1));
    dialog->Edit4->setText(line(2));
    const int modulation = dialog->ComboBox1->findText(line(3));
    if (modulation >= 0)
        dialog->ComboBox1->setCurrentIndex(modulation);
    ExecModal(dialog);
    if (dialog->BitBtn1->isEnabled())
        return false;
    row->Caption = dialog->Edit1->text();
    row->Lines = { dialog->Edit2->text(), dialog->Edit3->text(), dialog->Edit4->text(),
                   dialog->ComboBox1->currentText() };
    return true;
}

void TMuxTab::BitBtn10Click()
{
    const MuxNitRow start { QString::number(ListView1->topLevelItemCount() + 1),
                            { Edit313->text(), QStringLiteral("100"), QStringLiteral("6.875"),
                              QLatin1String(kMuxNitModulations[3]) } };
    MuxNitRow row;
    if (!RunNitDialog(start, &row))
        return;
    if (row.Caption.isEmpty() || row.Lines[0].isEmpty() || row.Lines[1].isEmpty() || row.Lines[2].isEmpty()) {
        ShowMessage(tabMux, QStringLiteral("Please Complete the Information"));
        return;
    }
    AddNitRow(row);
    BitBtn88->setEnabled(true);
}

void TMuxTab::BitBtn84Click()
{
    QTreeWidgetItem* item = FirstSelectedRow(ListView1);
    if (!item) {
        ShowMessage(tabMux, QStringLiteral("Please Confirm Program Number"), QString(), MsgIcon::Warning);
        return;
    }
    MuxNitRow row;
    if (!RunNitDialog({ item->text(0), item->data(0, Qt::UserRole).toStringList() }, &row))
        return;
    if (row.Caption.isEmpty() || row.Lines[0].isEmpty() || row.Lines[1].isEmpty() || row.Lines[2].isEmpty()) {
        ShowMessage(tabMux, QStringLiteral("Please Input value"));
        return;
    }
    item->setText(0, row.Caption);
    item->setData(0, Qt::UserRole, row.Lines);
    for (int i = 0; i < kNitLines; ++i)
        item->setText(i + 1, row.Lines[i]);
    BitBtn88->setEnabled(true);
}

void TMuxTab::BitBtn85Click()
{
    QTreeWidgetItem* item = FirstSelectedRow(ListView1);
    if (!item) {
        ShowMessage(tabMux, QStringLiteral("Please Confirm Program Number."));
        return;
    }
    delete item;
    if (ListView1->topLevelItemCount() == 0)
        BitBtn88->setEnabled(false);
}

void TMuxTab::BitBtn89Click()
{
    ListView1->clear();
    BitBtn88->setEnabled(false);
}

void TMuxTab::BitBtn86Click()
{
    if (ListView1->topLevelItemCount() == 0) {
        ShowMessage(tabMux, QStringLiteral("Data Null"));
        return;
    }
    const auto image = EncodeMuxNitListFile(NitRows());
    if (!image) {
        ShowMessage(tabMux, QStringLiteral("The list does not fit a NIT list file."));
        return;
    }
    const QString fileName = GetSaveFileName(tabMux, QStringLiteral("SaveFile"), QStringLiteral("bin (*.bin)"));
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
    ListView1->clear();
    for (const MuxNitRow& row : rows)
        AddNitRow(row);
    BitBtn88->setEnabled(true);
}

void TMuxTab::BitBtn88Click()
{
    NitContent content;
    try {
        content = MuxNitContentOfRows(uint16_t(StrToInt(Edit313->text())), Edit314->text(), NitRows());
    } catch (const EConvertError& e) {
        ShowConvertError(tabMux, e);
        return;
    }
    for (QChar c : Edit314->text())
        if (c.unicode() > 0xFF) {
            ShowMessage(tabMux, QStringLiteral("The network name holds characters a NIT cannot carry."));
            return;
        }
    // The version moves on only for a NIT that is sent.
    const auto datagram = BuildMuxNitDatagram(kMuxNitSendCmd, content, (MuxNitVersionCounter + 1) % 32);
    if (!datagram) {
        ShowMessage(tabMux, QStringLiteral("The NIT is too long for one send (999 bytes of section at most)."));
        return;
    }
    NextMuxNitVersion();
    std::array<uint8_t, kMuxNitDatagramSize> reply {};
    const ExchangeResult r = Exchange(*datagram, reply, Timeouts.Nit);
    if (r && StartsWith(std::span<const uint8_t>(reply).first(size_t(r.length)), kMuxNitSendCmd))
        ShowMessage(tabMux, QStringLiteral("NIT Send OK."));
    else
        ShowMessage(tabMux, QStringLiteral("NIT Send Failed."));
}
