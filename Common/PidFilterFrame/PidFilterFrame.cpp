/*
 * Shows a device's PID table as a check list and turns the marks back into a block.
 * PidFilterFromBuffer parses a block into the frame's table, marks its source device and gives
 * each row the index of its entry; PidFilterToBuffer follows these indexes back, updates the flags
 * and serialises the table. A write therefore needs an earlier good read from the same device.
 * Between the two, a changed mark lives only in the list.
 */
#include "PidFilterFrame/PidFilterFrame.h"

#include "z/ctrls/Named.h"
#include "z/uitext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrPidFilter::TfrPidFilter(QWidget* owner)
    : QFrame(owner)
{
    setObjectName("frPidFilter");
    lblTitle = Named(new QLabel(this), "lblTitle");
    cklbPidFilter = Named(new QListWidget(this), "cklbPidFilter");
    btnGetPidFilterTable = Named(new QPushButton(this), "btnGetPidFilterTable");
    btnWritePidFilterTable = Named(new QPushButton(this), "btnWritePidFilterTable");
    btnUnselectall = Named(new QPushButton(QStringLiteral("Unselect all"), this), "btnUnselectall");

    lblTitle->setBuddy(cklbPidFilter);
    lblTitle->setText(LangText("PID过滤表(选择表示禁止)", "PID Filter Table"));
    btnGetPidFilterTable->setText(UiTextTable[UT_Refresh]);
    btnWritePidFilterTable->setText(UiTextTable[UT_Setting]);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnGetPidFilterTable);
    buttons->addWidget(btnWritePidFilterTable);
    buttons->addWidget(btnUnselectall);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(cklbPidFilter);
    layout->addLayout(buttons);

    connect(btnUnselectall, &QPushButton::clicked, this, &TfrPidFilter::btnUnselectallClick);
}

void TfrPidFilter::btnUnselectallClick()
{
    // Changes the marks alone; the table's flags follow when PidFilterToBuffer runs.
    for (int i = 0; i < cklbPidFilter->count(); ++i)
        cklbPidFilter->item(i)->setCheckState(Qt::Unchecked);
}

int PidFilterFromBuffer(TfrPidFilter* frame, const uint8_t* block, int length, const ShownDevice& source)
{
    // Emptied before parsing, so that after a bad block no row is left pointing at an old entry.
    frame->cklbPidFilter->clear();
    CPidFilterTable& table = frame->m_table.Edit();
    const bool whole = table.FromBlock(block, length);
    // Called for a bad block too: a false `whole` drops the earlier source, and ReadFrom then
    // refuses a write.
    frame->m_source.MarkReadIf(whole, source);
    if (!whole) {
        table.Clear();
        return -1;
    }
    for (int i = 0; i < table.Count(); ++i) {
        const tagPidFilterDescriptor& e = table.Entry(i);
        auto* item = new QListWidgetItem(PidFilterItemText(e.Pid), frame->cklbPidFilter);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The row carries its entry's index, so the way back does not depend on the row's
        // position.
        item->setData(Qt::UserRole, i);
        item->setCheckState((e.Flags & kPidFilterBlocked) ? Qt::Checked : Qt::Unchecked);
    }
    return table.Count();
}

bool RequirePidFilterRead(QWidget* page, const TfrPidFilter* frame, const ShownDevice& device)
{
    return RequireReadFrom(page, device, frame->m_source);
}

int PidFilterToBuffer(TfrPidFilter* frame, uint8_t* block, int capacity, const ShownDevice& device)
{
    CPidFilterTable& table = frame->m_table.Edit();
    const int items = frame->cklbPidFilter->count();
    // All three checks come before any flag is changed. With a 2-byte head and 3 bytes an entry,
    // 10 rows need a capacity of 32.
    if (!frame->ReadFrom(device) || items != table.Count()
        || kPidFilterBlockHead + kPidFilterEntrySize * items > capacity)
        return -1;
    for (int i = 0; i < items; ++i) {
        const QListWidgetItem* item = frame->cklbPidFilter->item(i);
        bool ok = false;
        const int index = item->data(Qt::UserRole).toInt(&ok);
        // A row without a number in its data leaves ok false; Entry is reached only with an index
        // from 0 to Count() - 1.
        if (!ok || index < 0 || index >= table.Count())
            return -1;
        uint8_t& flags = table.Entry(index).Flags;
        // Only the blocking bit is set or cleared; the other bits of Flags go back as they were
        // read.
        if (item->checkState() == Qt::Checked)
            flags |= kPidFilterBlocked;
        else
            flags &= uint8_t(~kPidFilterBlocked);
    }
    return table.ToBlock(block, capacity, nullptr);
}

void TfrPidFilter::OfferNoExchange(const QString& why)
{
    // Unselect all stays enabled, since it works on the list and needs no exchange.
    for (QPushButton* b : { btnGetPidFilterTable, btnWritePidFilterTable }) {
        b->setEnabled(false);
        b->setToolTip(why);
    }
}
