#include "Multiplexer/MuxTabWidgets.h"

#include "NitOperateDialog/NitOperateDialog.h"
#include "platform/gui/Dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int kNitLines = 4;

void CollapseAll(QTreeWidgetItem* node)
{
    for (int i = 0; i < node->childCount(); ++i)
        CollapseAll(node->child(i));
    node->setExpanded(false);
}

void ExpandAll(QTreeWidgetItem* node)
{
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        ExpandAll(node->child(i));
}

} // namespace

void ShowProgramTreeLayer(QTreeWidget* tree, int layer, int channels)
{
    if (tree->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ExpandAll(root);
    channels = std::min(root->childCount(), channels);
    if (layer == 1) {
        for (int i = 0; i < channels; ++i)
            CollapseAll(root->child(i));
    } else if (layer == 2) {
        for (int i = 0; i < channels; ++i)
            for (int p = 0; p < root->child(i)->childCount(); ++p)
                CollapseAll(root->child(i)->child(p));
    }
    tree->viewport()->update();
}

QList<MuxNitRow> MuxNitRowsOf(const QTreeWidget* list)
{
    QList<MuxNitRow> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows.append({ item->text(0), item->data(0, Qt::UserRole).toStringList() });
    }
    return rows;
}

void AddMuxNitRow(QTreeWidget* list, const MuxNitRow& row)
{
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, row.Caption);
    item->setData(0, Qt::UserRole, row.Lines);
    for (int i = 0; i < row.Lines.size() && i < kNitLines; ++i)
        item->setText(i + 1, row.Lines[i]);
}

bool RunMuxNitDialog(const MuxNitRow& start, MuxNitRow* row)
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
    row->Lines = { dialog->Edit2->text(), dialog->Edit3->text(), dialog->Edit4->text() };
    if (dialog->ComboBox1->currentIndex() >= 0)
        row->Lines.append(dialog->ComboBox1->currentText());
    return true;
}
