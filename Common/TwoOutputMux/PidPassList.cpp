/*
 * Keeps a table of PID pass entries in a tree widget and edits it through a modal dialog. The rows
 * are the only store: ShowRow puts an entry's four numbers into item data beside the visible
 * texts, and Items rebuilds the entries from that data. Add and Modify each run a fresh dialog and
 * pass its text through one shared check before a row is created or rewritten, so a cancelled or
 * refused entry leaves the list as it was.
 */
#include "TwoOutputMux/PidPassList.h"

#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/program.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <stdexcept>

namespace {

// All four roles are stored on column 0, whichever column shows the value, so reading a row back
// needs no parsing of its captions.
constexpr int kRowChannel = Qt::UserRole;
constexpr int kRowMask = Qt::UserRole + 1;
constexpr int kRowOld = Qt::UserRole + 2;
constexpr int kRowNew = Qt::UserRole + 3;

QString Hex4(int value)
{
    // The mask keeps the low 16 bits and the precision pads with zeros, so the text has exactly
    // four digits: 12 gives "000C", and a negative number cannot widen it to eight.
    return QString::asprintf("%.4X", unsigned(value) & 0xFFFFu);
}

QString MaskText(int mask)
{
    // Bit 0 is output A and bit 1 is output B, so 3 is both. Another mask shows an empty text,
    // while the row still keeps the number.
    switch (mask) {
    case 1: return QStringLiteral("A");
    case 2: return QStringLiteral("B");
    case 3: return QStringLiteral("A,B");
    default: return QString();
    }
}

} // namespace

TPidPassList::TPidPassList(QTreeWidget* list, QWidget* owner, const PidPassListStyle& style)
    : m_list(list), m_owner(owner), m_style(style)
{
}

QString TPidPassList::ChannelText(int channel, PidPassChannelForm form) const
{
    return form == PidPassChannelForm::Hex ? Hex4(channel) : QString::number(channel);
}

void TPidPassList::ShowRow(QTreeWidgetItem* row, const PidPassItem& item, const QString& outputText) const
{
    row->setData(0, kRowChannel, item.Channel);
    row->setData(0, kRowMask, item.OutputMask);
    row->setData(0, kRowOld, item.OldPid);
    row->setData(0, kRowNew, item.NewPid);
    const QString channel = ChannelText(item.Channel, m_style.Shown);
    // The prefix belongs to the caption only; ChannelText leaves it off because Modify offers its
    // result in the dialog as bare digits.
    row->setText(0, m_style.Shown == PidPassChannelForm::Hex ? QStringLiteral("0x") + channel : channel);
    row->setText(1, outputText);
    row->setText(2, QStringLiteral("0x") + Hex4(item.OldPid));
    row->setText(3, QStringLiteral("0x") + Hex4(item.NewPid));
}

std::vector<PidPassItem> TPidPassList::Items() const
{
    std::vector<PidPassItem> items;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        // Braces refuse a silent narrowing from int, hence the casts.
        items.push_back({ uint8_t(row->data(0, kRowChannel).toInt()), uint8_t(row->data(0, kRowMask).toInt()),
                          uint16_t(row->data(0, kRowOld).toInt()), uint16_t(row->data(0, kRowNew).toInt()) });
    }
    return items;
}

void TPidPassList::Show(const std::vector<PidPassItem>& items)
{
    m_list->clear();
    for (const PidPassItem& item : items)
        ShowRow(new QTreeWidgetItem(m_list), item, MaskText(item.OutputMask));
}

bool TPidPassList::ItemFromDialog(TfrmTransparentTransmit* dialog, PidPassItem* item, QString* outputText) const
{
    // The row's fields are the operator's alone (no read of the device fills the dialog): one
    // left empty is asked for by its name, never taken as a number.
    for (const QLineEdit* edit : { dialog->edtInChId, dialog->edtOldPid, dialog->edtNewPid })
        if (edit->text().trimmed().isEmpty()) {
            // The first empty field ends the check, so the operator gets one message at a time; a
            // text of blanks counts as empty.
            ShowMessage(m_owner, OperatorEntryText(ChoiceFieldName(edit)), QString(), MsgIcon::Error);
            return false;
        }
    // A conversion in this block may throw std::invalid_argument, which the catch turns into a
    // message. The item is written only after the range check, so a failure leaves it untouched.
    try {
        int channel = 0;
        if (m_style.Typed == PidPassChannelForm::Decimal) {
            if (!StrToIntOrShow(m_owner, dialog->edtInChId->text(), &channel))
                return false;
        } else {
            // Here "10" means channel 16; the decimal form above reads it as 10.
            channel = HexFieldToInt(dialog->edtInChId->text());
        }
        const int oldPid = HexFieldToInt(dialog->edtOldPid->text());
        const int newPid = HexFieldToInt(dialog->edtNewPid->text());
        // A row outside the page's channels or the 16-bit PIDs has no place in a table.
        if (channel < 1 || channel > m_style.Channels || oldPid < 0 || oldPid > 0xFFFF || newPid < 0 || newPid > 0xFFFF) {
            // The arg call works on the literal alone, so a percent sign in the translated caption
            // could not disturb it. With 12 channels the range reads "1~12".
            ShowMessage(m_owner, UiTextTable[UT_InputChannel]
                                     + QStringLiteral(" 1~%1, PID 0x0000~0xFFFF").arg(m_style.Channels));
            return false;
        }
        item->Channel = uint8_t(channel);
        // The mask is the number attached to the chosen entry, not its position; Modify finds the
        // entry again by the same number.
        item->OutputMask = uint8_t(SelectedObject(TStringsRef(dialog->edtOutChId)));
        item->OldPid = uint16_t(oldPid);
        item->NewPid = uint16_t(newPid);
        *outputText = dialog->edtOutChId->currentText();
        return true;
    } catch (const std::invalid_argument& error) {
        ShowConvertError(m_owner, error);
        return false;
    }
}

bool TPidPassList::RunDialog(TfrmTransparentTransmit* dialog) const
{
    LocaliseTransparentTransmit(dialog);
    if (m_style.RangeLabel)
        dialog->lblInputChRange->setText(QStringLiteral("(1~%1)").arg(m_style.Channels));
    return ExecModal(dialog) == QDialog::Accepted;
}

void TPidPassList::Add()
{
    TfrmTransparentTransmit dialog(m_owner);
    dialog.edtInChId->clear();
    dialog.edtOutChId->setCurrentIndex(0);
    dialog.edtOldPid->clear();
    dialog.edtNewPid->clear();
    if (!RunDialog(&dialog))
        return;
    PidPassItem item;
    QString outputText;
    if (ItemFromDialog(&dialog, &item, &outputText))
        ShowRow(new QTreeWidgetItem(m_list), item, outputText);
}

void TPidPassList::Modify()
{
    QTreeWidgetItem* row = FirstSelectedRow(m_list);
    if (!row)
        return;
    TfrmTransparentTransmit dialog(m_owner);
    // The channel goes back whole: a text longer than the operator may type is not cut.
    const QString channel = ChannelText(row->data(0, kRowChannel).toInt(), m_style.Offered);
    // The limit has to be raised before setText, because QLineEdit cuts a longer text. Channel 12
    // offered as "000C" needs room for four characters.
    dialog.edtInChId->setMaxLength(std::max(dialog.edtInChId->maxLength(), int(channel.size())));
    dialog.edtInChId->setText(channel);
    dialog.edtOutChId->setCurrentIndex(IndexOfObject(TStringsRef(dialog.edtOutChId), row->data(0, kRowMask).toInt()));
    dialog.edtOldPid->setText(Hex4(row->data(0, kRowOld).toInt()));
    dialog.edtNewPid->setText(Hex4(row->data(0, kRowNew).toInt()));
    if (!RunDialog(&dialog))
        return;
    PidPassItem item;
    QString outputText;
    if (ItemFromDialog(&dialog, &item, &outputText))
        ShowRow(row, item, outputText);
}

void TPidPassList::DeleteSelected()
{
    // Deleting a QTreeWidgetItem also takes it out of its tree, and deleting null does nothing, so
    // an empty selection needs no check.
    delete FirstSelectedRow(m_list);
}

void TPidPassList::Clear()
{
    m_list->clear();
}
