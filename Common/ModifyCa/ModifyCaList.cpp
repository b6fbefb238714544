#include "ModifyCa/ModifyCaList.h"

#include "ModifyCa/ModifyCaForm.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/OperationFailed.h"
#include "z/pidpass.h"

#include <QTreeWidget>

#include <algorithm>

namespace {

void CopyRows(const QTreeWidget* from, QTreeWidget* to)
{
    to->clear();
    for (int i = 0; i < from->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = from->topLevelItem(i);
        to->addTopLevelItem(new QTreeWidgetItem(QStringList { row->text(0), row->text(1) }));
    }
}

} // namespace

void ShowCaEmmList(const CaEmmList& ca, QTreeWidget* listView)
{
    if (!listView)
        return;
    listView->clear();
    for (int i = 0; i < std::min<int>(ca.Count, kMaxCaEntries); ++i)
        listView->addTopLevelItem(new QTreeWidgetItem(
            QStringList { QString::asprintf("%.4X", unsigned(ca.EmmPid[i])),
                          QString::asprintf("%.4X", unsigned(ca.CaSystemId[i])) }));
}

int ModifyCaList(uint8_t b0, uint8_t b1, uint8_t b2, const Peer& peer, int channel, QTreeWidget* listView,
                 CaEmmList& ca)
{
    if (channel == 0 || !listView)
        return 0;
    TfrmMoodifyCA dialog(listView->window());
    CopyRows(listView, dialog.lvCa);
    if (ExecModal(&dialog) != QDialog::Accepted)
        return 0;

    const int rows = dialog.lvCa->topLevelItemCount();
    if (rows > kMaxCaListTlvEntries) {
        ShowOperationFailed(listView);
        return -1;
    }
    // Every row is read before the list changes, so a text that is no number leaves it whole.
    CaEmmList edited = ca;
    edited.Count = uint8_t(rows);
    try {
        for (int i = 0; i < rows; ++i) {
            const QTreeWidgetItem* row = dialog.lvCa->topLevelItem(i);
            // A text the operator emptied is no number (never a PID or system 0).
            edited.EmmPid[i] = uint16_t(HexFieldToInt(row->text(0)));
            edited.CaSystemId[i] = uint16_t(HexFieldToInt(row->text(1)));
        }
    } catch (const EConvertError& error) {
        ShowConvertError(listView, error);
        return -1;
    }
    // The page keeps showing what its device holds: a list the device did not take
    // changes nothing.
    const ExchangeResult sent = DeviceCall(listView, [peer, b0, b1, b2, channel, edited] {
        return SendCaList(peer, b0, b1, b2, uint8_t(channel), edited);
    });
    if (!sent) {
        ShowOperationFailed(listView);
        return -1;
    }
    ca = edited;
    CopyRows(dialog.lvCa, listView);
    return 1;
}
