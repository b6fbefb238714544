/*
 * Builds the pages and controls of the multiplexer tabs and keeps the rows of their NIT and PID
 * lists. The builders create each widget under a Qt parent that owns it, give it its object name
 * and hand it back through the caller's pointers. A NIT row lives in its tree item twice, as
 * column texts for display and as the full list of lines under Qt::UserRole, and it is the latter
 * that reading and editing use. Adding and editing go through one modal dialog and change the list
 * only after the row was confirmed and found complete. The program tree functions count on one
 * root item with the channel nodes below it.
 */
#include "Multiplexer/MuxTabWidgets.h"

#include "Multiplexer/MuxMonitor.h"
#include "NitOperateDialog/NitOperateDialog.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EditWidth.h"
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/ProgramTree.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// The columns after the caption. Further lines of a row are kept in the item's data but not shown.
constexpr int kNitLines = 4;

// Works through the whole subtree because a closed node remembers the state of its children:
// closing just the top would show them open again at the next expansion.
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

void SetMuxNitRow(QTreeWidgetItem* item, const MuxNitRow& row)
{
    item->setText(0, row.Caption);
    // The full list is kept here because the columns cannot tell a missing line from an empty one.
    item->setData(0, Qt::UserRole, row.Lines);
    // Columns without a line are blanked, so a row edited from four lines to three does not go on
    // showing its old modulation.
    for (int i = 0; i < kNitLines; ++i)
        item->setText(i + 1, i < row.Lines.size() ? row.Lines[i] : QString());
}


// The modulation line is not asked for, since RunMuxNitDialog leaves it out when none is chosen.
// The texts are tested for being empty only, not for being numbers.
bool MuxNitRowComplete(const MuxNitRow& row)
{
    return !row.Caption.isEmpty() && row.Lines.size() >= 3 && !row.Lines[0].isEmpty() && !row.Lines[1].isEmpty()
        && !row.Lines[2].isEmpty();
}

// Shows the NIT Operate dialog filled from `start`; true when the operator confirmed, with
// the dialog's texts in *row (the modulation line only when one is chosen).
bool RunMuxNitDialog(const MuxNitRow& start, MuxNitRow* row)
{
    TAboutBox4* dialog = AboutBox4Form();
    // The button's enabled state is the dialog's answer. It is switched on before the dialog
    // opens, and if it is still on afterwards the operator did not confirm. Without this reset an
    // earlier confirmation would count again.
    dialog->BitBtn1->setEnabled(true);
    dialog->Edit1->setText(start.Caption);
    // A row from a list file may have fewer than four lines; a missing one fills its edit with an
    // empty text.
    const auto line = [&](int i) { return i < start.Lines.size() ? start.Lines[i] : QString(); };
    dialog->Edit2->setText(line(0));
    dialog->Edit3->setText(line(1));
    dialog->Edit4->setText(line(2));
    const int modulation = dialog->ComboBox1->findText(line(3));
    // A modulation that the box does not list leaves the box at the choice it already had.
    if (modulation >= 0)
        dialog->ComboBox1->setCurrentIndex(modulation);
    ExecModal(dialog);
    if (dialog->BitBtn1->isEnabled())
        return false;
    // *row is written only after confirmation, so it stays untouched on a cancel.
    row->Caption = dialog->Edit1->text();
    row->Lines = { dialog->Edit2->text(), dialog->Edit3->text(), dialog->Edit4->text() };
    if (dialog->ComboBox1->currentIndex() >= 0)
        row->Lines.append(dialog->ComboBox1->currentText());
    return true;
}

} // namespace

QTabWidget* NewMuxPages(QTabWidget* pageControl1, QWidget** tab, const char* tabName, const QString& tabCaption,
                        const char* pagesName, std::initializer_list<MuxPage> pages)
{
    *tab = Named(new QWidget(pageControl1), tabName);
    pageControl1->addTab(*tab, tabCaption);
    auto* layout = new QVBoxLayout(*tab);
    auto* control = Named(new QTabWidget(*tab), pagesName);
    layout->addWidget(control);
    for (const MuxPage& p : pages)
        *p.sheet = Named(new QWidget(control), p.name);
    // The first addTab makes its page the current one; by then every sheet pointer of the caller
    // is set.
    for (const MuxPage& p : pages)
        control->addTab(*p.sheet, QString::fromLatin1(p.caption));
    return control;
}

// The buttons stand in the order of the list, and the Tab key follows it too, since Qt's default
// focus order is the order of creation.
void AddMuxButtons(QWidget* parent, QBoxLayout* layout, std::initializer_list<MuxButton> buttons)
{
    for (const MuxButton& b : buttons)
        *b.button = Named(new QPushButton(QString::fromLatin1(b.text), parent), b.name);
    for (const MuxButton& b : buttons)
        layout->addWidget(*b.button);
}

QLineEdit* AddMuxTimeoutEdit(QWidget* page, QBoxLayout* column, const char* labelName, const char* editName,
                             DeviceTimeout timeout)
{
    auto* label = Named(new QLabel(QStringLiteral("Time Out(Second)  "), page), labelName);
    auto* edit = Named(new QLineEdit(page), editName);
    label->setBuddy(edit);
    // The division drops a part of a second: 2500 ms shows as 2. The text is set before a caller
    // can connect to the edit, so filling it does not change the wait.
    edit->setText(QString::number(DeviceTimeoutMs(timeout) / 1000));
    // The wait is kept in milliseconds.
    SetWidestText(edit, QString::number(INT_MAX / 1000));
    column->addWidget(label);
    column->addWidget(edit);
    column->addStretch();
    return edit;
}

// The channel nodes themselves stay and only their children go; a channel without a node is passed
// over.
void ClearChannelNodes(QTreeWidget* tree, int channels)
{
    for (int ch = 1; ch <= channels; ++ch)
        if (QTreeWidgetItem* node = FindChNode(tree, ch))
            ClearChildNodes(node);
}

// Makes the shape that ShowProgramTreeLayer works on: the root as top-level item 0 and the nodes
// CH1, CH2 and so on as its children in channel order.
QTreeWidget* NewProgramTree(QWidget* parent, const char* name, const QString& rootText, int channels)
{
    auto* tree = Named(new QTreeWidget(parent), name);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setAccessibleName(rootText);
    QTreeWidgetItem* root = AddChildNode(rootText, tree, nullptr, 0, QVariant());
    for (int ch = 1; ch <= channels; ++ch)
        AddChildNode(QStringLiteral("CH%1").arg(ch), nullptr, root, 3, QVariant());
    return tree;
}

void ShowProgramTreeLayer(QTreeWidget* tree, int layer, int channels)
{
    if (tree->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // Everything is opened first and then closed from the wanted depth, so the result does not
    // depend on what was open before. Layer 1 closes the channel nodes, layer 2 leaves them open
    // and closes the nodes below them, and any other value leaves the whole tree open.
    ExpandAll(root);
    // Keeps child(i) from giving null when the root has fewer nodes than the tab has channels.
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

QGroupBox* NewLayerRadios(QWidget* parent, const std::array<QRadioButton**, 3>& radios,
                          const std::array<const char*, 3>& names, const std::function<void(int layer)>& clicked)
{
    auto* box = new QGroupBox(parent);
    auto* row = new QHBoxLayout(box);
    for (int i = 0; i < 3; ++i) {
        auto* radio = Named(new QRadioButton(QStringLiteral("Layer%1").arg(i + 1), box), names[size_t(i)]);
        *radios[size_t(i)] = radio;
        row->addWidget(radio);
        // Connected to clicked, which setChecked does not emit, so ticking Layer1 below does not
        // call back. The box is the context object: the connection ends with it.
        QObject::connect(radio, &QRadioButton::clicked, box, [clicked, layer = i + 1] { clicked(layer); });
    }
    (*radios[0])->setChecked(true);
    return box;
}

void AddMuxStreamGroups(QWidget* page, QBoxLayout* layout, const MuxStreamGroupTexts& texts,
                        const MuxStreamGroupControls& controls)
{
    // The order of the names is fixed by their use below: rate edit, its Read and Setting, TS ID
    // edit, its Read and Setting, then SDT on, off, Read and Setting.
    const auto& n = texts.Names;
    const auto group = [&](const QString& title) {
        auto* box = new QGroupBox(title, page);
        layout->addWidget(box);
        return std::pair(box, new QHBoxLayout(box));
    };
    const auto button = [](QWidget* box, const char* name, const char* text) {
        return Named(new QPushButton(QString::fromLatin1(text), box), name);
    };
    // Gives the caption before the edit, the order in which the rows below lay them out.
    const auto edit = [](QWidget* box, const char* name, const char* text, int maxLength, const QString& label,
                         const char* labelName) {
        auto* e = Named(new QLineEdit(QString::fromLatin1(text), box), name);
        e->setMaxLength(maxLength);
        auto* caption = Named(new QLabel(label, box), labelName);
        caption->setBuddy(e);
        return std::pair(caption, e);
    };

    const auto [stream, streamRow] = group(texts.StreamTitle);
    // The rate and TS ID stay empty, and neither SDT button is ticked, until a read shows the
    // device's: a value as made would go out with a setting as if the device had given it.
    const auto [rateLabel, rate] = edit(stream, n[0], "", 7, texts.RateLabel, texts.RateLabelName);
    *controls.Rate = rate;
    // The device's 24-bit rate in kbit/s, shown in Mbit/s.
    SetWidestText(rate, QStringLiteral("16777.215"));
    *controls.RateRead = button(stream, n[1], "Read");
    *controls.RateSet = button(stream, n[2], "Setting");
    // The unit label is created here, with the group box as its parent, as nothing needs it later.
    for (QWidget* w : std::initializer_list<QWidget*> { rateLabel, rate, new QLabel(QStringLiteral("Mbps"), stream),
                                                        *controls.RateRead, *controls.RateSet })
        streamRow->addWidget(w);

    const auto [tsId, tsRow] = group(QStringLiteral("TS_ID"));
    const auto [tsLabel, tsEdit] = edit(tsId, n[3], "", 5, texts.TsIdLabel, texts.TsIdLabelName);
    *controls.TsId = tsEdit;
    // The TS ID is a 16-bit number, so five digits are the most it needs.
    SetWidestText(tsEdit, QStringLiteral("65535"));
    *controls.TsIdRead = button(tsId, n[4], "Read");
    *controls.TsIdSet = button(tsId, n[5], "Setting");
    for (QWidget* w : std::initializer_list<QWidget*> { tsLabel, tsEdit, *controls.TsIdRead, *controls.TsIdSet })
        tsRow->addWidget(w);

    // Both radios have this box as parent, which is what makes them exclude each other and keeps
    // them apart from radios elsewhere on the page.
    const auto [sdt, sdtRow] = group(QStringLiteral("SDT"));
    *controls.SdtOn = Named(new QRadioButton(texts.SdtOn, sdt), n[6]);
    *controls.SdtOff = Named(new QRadioButton(QStringLiteral("Disable"), sdt), n[7]);
    *controls.SdtRead = button(sdt, n[8], "Read");
    *controls.SdtSet = button(sdt, n[9], "Setting");
    for (QWidget* w : std::initializer_list<QWidget*> { *controls.SdtOn, *controls.SdtOff, *controls.SdtRead,
                                                        *controls.SdtSet })
        sdtRow->addWidget(w);
}

void BuildMuxMonitorPage(QWidget* page, QWidget* tab, bool multiplexer, const std::array<QLineEdit**, 3>& edits,
                         const std::array<const char*, 3>& names, const std::array<QString, 3>& labels,
                         TBitRateChart** chart, const char* chartName)
{
    auto* layout = new QVBoxLayout(page);
    auto* texts = new QHBoxLayout();
    for (size_t i = 0; i < edits.size(); ++i) {
        auto* e = Named(new QLineEdit(page), names[i]);
        e->setAccessibleName(labels[i]);
        e->setReadOnly(true);
        texts->addWidget(e);
        *edits[i] = e;
    }
    // The most a reply can carry: 255 programs and every rate bit set.
    std::array<uint8_t, kMonitorReplyRoom> full {};
    full.fill(0xFF);
    // The width comes from the same decoding and formatting functions that belong to the monitor's
    // replies, so it follows a change of their format without a second set of texts here.
    const MonitorSample most = DecodeMonitorReply(full, !multiplexer);
    const std::array<QString, 3> widest = MonitorTexts(most.ProgramCount, most.RateKbps, float(most.RateKbps));
    for (size_t i = 0; i < edits.size(); ++i)
        SetWidestText(*edits[i], widest[i]);
    layout->addLayout(texts);
    *chart = Named(new TBitRateChart(page), chartName);
    layout->addWidget(*chart);
    // Comes last because the monitor is handed the edits and the chart themselves, which must
    // exist by now.
    MuxMonitor().SetDisplay(multiplexer, { *edits[0], *edits[1], *edits[2], *chart, tab });
}

// The names are taken in the order Net_ID edit, name edit, Net_ID label, name label.
QGroupBox* NewMuxNitParams(QWidget* page, const std::array<const char*, 4>& names, QLineEdit** netId,
                           QLineEdit** netName)
{
    auto* params = new QGroupBox(QStringLiteral("NIT Parameters"), page);
    auto* form = new QFormLayout(params);
    *netId = Named(new QLineEdit(QStringLiteral("1"), params), names[0]);
    *netName = Named(new QLineEdit(QStringLiteral("DTV"), params), names[1]);
    // The network id is 16 bits wide, so this is its longest text.
    SetWidestText(*netId, QStringLiteral("65535"));
    auto* netLabel = Named(new QLabel(QStringLiteral("Net_ID  "), params), names[2]);
    auto* nameLabel = Named(new QLabel(QStringLiteral("Descriptor   "), params), names[3]);
    netLabel->setBuddy(*netId);
    nameLabel->setBuddy(*netName);
    form->addRow(netLabel, *netId);
    form->addRow(nameLabel, *netName);
    // "1" and "DTV" are no network of any device: only the operator (or the teletext tab's
    // list file) gives one.
    HoldInputValue(*netId);
    HoldInputValue(*netName);
    return params;
}

// To be asked before a NIT is built from the two edits: the values they start with were marked by
// HoldInputValue and do not count as given.
bool MuxNitParamsGivenOrAsk(const QLineEdit* netId, const QLineEdit* netName)
{
    return EditsGivenOrAsk({ netId, netName });
}

void ShowMuxNitParamsOfFile(QLineEdit* netId, QLineEdit* netName, const QString& id, const QString& name)
{
    netId->setText(id);
    netName->setText(name);
    // Taken once, so that both edits are marked with the same device. From then on the file's
    // values count as given for it.
    const ShownDevice shown = ShownDeviceOf(netId);
    MarkInputRead(netId, shown);
    MarkInputRead(netName, shown);
}

QTreeWidget* NewMuxNitList(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* list = Named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    // Several rows can be selected, but editing and deleting act on the first selected one.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels(headers);
    list->setAccessibleName(QStringLiteral("NIT list"));
    return list;
}

QList<MuxNitRow> MuxNitRowsOf(const QTreeWidget* list)
{
    QList<MuxNitRow> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // The lines come from the item's data and not from the columns, so a row returns exactly
        // as it was given to AddMuxNitRow, with missing lines still missing and lines past the
        // fourth kept.
        rows.append({ item->text(0), item->data(0, Qt::UserRole).toStringList() });
    }
    return rows;
}

void AddMuxNitRow(QTreeWidget* list, const MuxNitRow& row)
{
    SetMuxNitRow(new QTreeWidgetItem(list), row);
}

bool AddMuxNitRowByDialog(QWidget* owner, QTreeWidget* list, const QString& netId, const QString& incomplete)
{
    // The suggested TS id is the number of rows plus one, so a list of two rows offers 3. After a
    // deletion that id may already be in the list, and nothing here compares them. Index 3 of the
    // modulation names is 64QAM.
    const MuxNitRow start { QString::number(list->topLevelItemCount() + 1),
                            { netId, QStringLiteral("100"), QStringLiteral("6.875"),
                              QLatin1String(kMuxNitModulations[3]) } };
    MuxNitRow row;
    if (!RunMuxNitDialog(start, &row))
        return false;
    // An incomplete row is refused with the caller's message and the operator's texts are not
    // kept; the next call starts from the suggested values again.
    if (!MuxNitRowComplete(row)) {
        ShowMessage(owner, incomplete);
        return false;
    }
    AddMuxNitRow(list, row);
    return true;
}

bool EditMuxNitRowByDialog(QWidget* owner, QTreeWidget* list)
{
    // The item is held while the dialog is open and written to afterwards, so nothing may clear
    // the list or delete the row in between.
    QTreeWidgetItem* item = FirstSelectedRow(list);
    if (!item) {
        ShowMessage(owner, QStringLiteral("Please Confirm Program Number"), QString(), MsgIcon::Warning);
        return false;
    }
    MuxNitRow row;
    if (!RunMuxNitDialog({ item->text(0), item->data(0, Qt::UserRole).toStringList() }, &row))
        return false;
    if (!MuxNitRowComplete(row)) {
        ShowMessage(owner, QStringLiteral("Please Input value"));
        return false;
    }
    // Rewrites the same item, so the row keeps its place in the list, and with it its place in the
    // rows that MuxNitRowsOf returns.
    SetMuxNitRow(item, row);
    return true;
}

bool DeleteMuxNitRow(QWidget* owner, QTreeWidget* list, const QString& none)
{
    QTreeWidgetItem* item = FirstSelectedRow(list);
    if (!item) {
        ShowMessage(owner, none);
        return false;
    }
    // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is needed.
    delete item;
    return true;
}




// `on` true makes the list and its buttons usable and false locks them, the opposite of what the
// name suggests.
void LockMuxNitList(QTreeWidget* list, std::initializer_list<QPushButton*> buttons, bool on)
{
    for (QPushButton* b : buttons)
        b->setEnabled(on);
    list->setEnabled(on);
    list->setAlternatingRowColors(on);
    SetEditColour(list, on);
}

void SetEditColour(QWidget* edit, bool on)
{
    QPalette palette = edit->palette();
    // The colours come from the application's default palette and not from the widget, so
    // switching back restores the normal background however often it was changed. The locked look
    // borrows the button colour; the widget's other colours stay.
    palette.setColor(QPalette::Base, on ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
    edit->setPalette(palette);
}

// The headers should name channel, old PID and new PID in that order, because AddMuxPidRow fills
// the columns so and TMuxTabBase::ForEachPidRow reads them by number.
QTreeWidget* NewMuxPidList(QWidget* parent, const char* name, const QStringList& headers, const QString& accessible)
{
    auto* list = Named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels(headers);
    list->setAccessibleName(accessible);
    return list;
}

QString MuxPidText(uint16_t pid)
{
    // Always four hex digits: 256 gives 0x0100 and 8191 gives 0x1FFF. The prefix is added
    // separately so that its x stays small beside the capital digits.
    return QStringLiteral("0x") + QString::asprintf("%.4X", unsigned(pid));
}

// The texts are stored as they come, without a check; a text that is no number shows up when
// ForEachPidRow converts the row.
void AddMuxPidRow(QTreeWidget* list, const QString& channel, const QString& oldPid, const QString& newPid)
{
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, channel);
    item->setText(1, oldPid);
    item->setText(2, newPid);
}
