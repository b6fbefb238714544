/*
 * Creates the widgets of a five-tab page and stores a pointer to each shared one in the
 * TTwoOutputSheets passed in; the captions follow in a separate pass. BuildTwoOutputSheets calls
 * the three sheet builders, which fill the struct, and then adds the sheets as tabs.
 * BuildPidMappingControls puts its controls on a sheet the page picks. ApplyTwoOutputTexts has to
 * come last, because it writes to controls from both builders and to output controls that the page
 * itself must have created. Ownership follows the Qt parents; the struct only points.
 */
#include "TwoOutputMux/TwoOutputSheets.h"

#include "TwoOutputMux/ChosenTree.h"

#include "DEVFRAME/ChartView.h"
#include "NITFrame/NITFrame.h"
#include "Charts/RollingChart.h"
#include "z/ctrls/Named.h"
#include "z/uitext.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

namespace {

QWidget* BuildChannelSheet(TTwoOutputSheets& c)
{
    // Made without a parent: addTab in BuildTwoOutputSheets later puts the sheet under the tab
    // widget, which then owns it with its children.
    auto* sheet = Named(new QWidget, "tbsChunnelData");
    c.tvInputProgram = Named(new QTreeWidget(sheet), "tvInputProgram");
    c.tvOut1Program = Named(new QTreeWidget(sheet), "tvOut1Program");
    c.tvOut2Program = Named(new QTreeWidget(sheet), "tvOut2Program");
    for (QTreeWidget* tree : { c.tvInputProgram, c.tvOut1Program, c.tvOut2Program }) {
        tree->setHeaderHidden(true);
        // Editing in place is off, so a double click or a key press cannot change a program's text
        // in the tree.
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // The trees have neither a header nor a label beside them, so these names are what a screen
    // reader can announce.
    c.tvInputProgram->setAccessibleName(QStringLiteral("Input Program Information"));
    c.tvOut1Program->setAccessibleName(QStringLiteral("Output A"));
    c.tvOut2Program->setAccessibleName(QStringLiteral("Output B"));

    // Each pair holds the address of a struct member, so the loop below creates a button, stores
    // it in the struct and names it in one step. The array order is the order from top to bottom
    // on the sheet.
    const std::pair<QPushButton**, const char*> buttons[] = {
        { &c.btnRefreshInput, "btnRefreshInput" }, { &c.btnSelectChaPrg, "btnSelectChaPrg" },
        { &c.btnSelectChbPrg, "btnSelectChbPrg" }, { &c.btnUnSelect, "btnUnSelect" },
        { &c.btnModifPrg, "btnModifPrg" },         { &c.btnRefreshCha, "btnRefreshCha" },
        { &c.btnRefreshChb, "btnRefreshChb" },
    };
    auto* commands = new QVBoxLayout;
    for (const auto& [button, name] : buttons)
        commands->addWidget(*button = Named(new QPushButton(sheet), name));
    c.lblTimeOut = Named(new QLabel(sheet), "lblTimeOut");
    c.edtMuxTimeout = Named(new QLineEdit(sheet), "edtMuxTimeout");
    // The buddy ties the caption to the edit: assistive tools can name the edit by it, and a
    // mnemonic in the caption would move the focus there.
    c.lblTimeOut->setBuddy(c.edtMuxTimeout);
    commands->addWidget(c.lblTimeOut);
    commands->addWidget(c.edtMuxTimeout);
    // The stretch takes the spare height, which keeps the commands together at the top of their
    // column.
    commands->addStretch();

    auto* outputs = new QVBoxLayout;
    outputs->addWidget(c.tvOut1Program);
    outputs->addWidget(c.tvOut2Program);
    auto* row = new QHBoxLayout;
    // The input tree and the column of output trees both have stretch 1 and the commands have
    // none, so extra width is shared equally by the trees.
    row->addWidget(c.tvInputProgram, 1);
    row->addLayout(commands);
    row->addLayout(outputs, 1);
    (new QVBoxLayout(sheet))->addLayout(row, 1);
    return sheet;
}

QWidget* BuildPidPassSheet(TTwoOutputSheets& c)
{
    auto* sheet = Named(new QWidget, "tbsPidTransparentTransport");
    c.lvTransparentTransmit = Named(new QTreeWidget(sheet), "lvTransparentTransmit");
    // The four columns are those TPidPassList::ShowRow fills: channel, outputs, old PID and new
    // PID. ApplyTwoOutputTexts labels them in the same order.
    c.lvTransparentTransmit->setColumnCount(4);
    c.lvTransparentTransmit->setRootIsDecorated(false);
    // Modify and Delete act on a whole entry, so a click in any column selects the full row.
    c.lvTransparentTransmit->setSelectionBehavior(QAbstractItemView::SelectRows);
    c.lvTransparentTransmit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.lvTransparentTransmit->setAccessibleName(QStringLiteral("PID Pass"));
    // Here the array order runs from left to right under the list.
    const std::pair<QPushButton**, const char*> buttons[] = {
        { &c.btnGetTransparentTransmitTable, "btnGetTransparentTransmitTable" }, { &c.btnAdd, "btnAdd" },
        { &c.btnModify_TT_Table, "btnModify_TT_Table" }, { &c.btnDelete, "btnDelete" }, { &c.btnClear, "btnClear" },
        { &c.btnSetTransparentTransmitTable, "btnSetTransparentTransmitTable" },
    };
    auto* row = new QHBoxLayout;
    for (const auto& [button, name] : buttons)
        row->addWidget(*button = Named(new QPushButton(sheet), name));
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(c.lvTransparentTransmit);
    layout->addLayout(row);
    return sheet;
}

QWidget* BuildMonitorSheet(TTwoOutputSheets& c, const TwoOutputMonitorLook& look)
{
    auto* sheet = Named(new QWidget, "tbsRealTimeData");
    auto* grid = new QGridLayout(sheet);
    // The order decides place and colour: entries 0 to 2 belong to output A and fill the first
    // grid row, entries 3 to 5 belong to B and fill the second. Entry 4, edtCurStream2, lands in
    // row 4 / 3 = 1 and column 4 % 3 = 1. An entry added in the middle would shift the later ones
    // to other cells and tints.
    const std::tuple<QLineEdit**, const char*, const char*> edits[] = {
        { &c.edtCurPrgCount1, "edtCurPrgCount1", "A Current Program Count" },
        { &c.edtCurStream1, "edtCurStream1", "A Current Bitrate" },
        { &c.edtMaxStream1, "edtMaxStream1", "A Max Bitrate" },
        { &c.edtCurPrgCount2, "edtCurPrgCount2", "B Current Program Count" },
        { &c.edtCurStream2, "edtCurStream2", "B Current Bitrate" },
        { &c.edtMaxStream2, "edtMaxStream2", "B Max Bitrate" },
    };
    int i = 0;
    for (const auto& [edit, name, label] : edits) {
        *edit = Named(new QLineEdit(sheet), name);
        (*edit)->setReadOnly(true);
        (*edit)->setAccessibleName(QString::fromLatin1(label));
        // The tint uses the same index as the grid cell, so i is raised only after both have used
        // it.
        if (look.TintedEdits)
            (*edit)->setStyleSheet(i < 3 ? QStringLiteral("background-color: yellow")
                                         : QStringLiteral("background-color: lime"));
        grid->addWidget(*edit, i / 3, i % 3);
        ++i;
    }
    c.Series1 = Named(new QLineSeries, "Series1");
    c.Series2 = Named(new QLineSeries, "Series2");
    c.Series1->setColor(Qt::yellow);
    // Output B's line takes the page's colour, while the tint of its edits is always lime; a page
    // that wants them to match has to pass that colour.
    c.Series2->setColor(look.SeriesB);
    QChart* chart = MakeRollingChart({ c.Series1, c.Series2 }, look.ChartTop);
    c.Chart1 = Named(new TChartView(chart, sheet), "Chart1");
    // The chart takes row 2, below the two rows of edits, and spans their three columns.
    grid->addWidget(c.Chart1, 2, 0, 1, 3);
    return sheet;
}

} // namespace

void BuildTwoOutputSheets(TTwoOutputSheets& c, QWidget* page, const TwoOutputMonitorLook& look)
{
    c.PageControl1 = Named(new QTabWidget(page), "PageControl1");
    auto* layout = new QVBoxLayout(page);
    // Without margins the tab widget reaches the edges of the page.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(c.PageControl1);
    // This has to run before the TChosenTree is made, which is given the tree and button pointers
    // that this call stores.
    c.tbsChunnelData = BuildChannelSheet(c);
    // The sheet's commands act on what the operator chose in the trees: pressing one, with
    // the mouse or the keyboard, keeps the output tree chosen.
    c.OutputChoice = new TChosenTree(page, { c.tvOut1Program, c.tvOut2Program },
                                     { c.btnRefreshInput, c.btnSelectChaPrg, c.btnSelectChbPrg, c.btnUnSelect,
                                       c.btnModifPrg, c.btnRefreshCha, c.btnRefreshChb });
    c.tbsRemoteParameters = Named(new QWidget, "tbsRemoteParameters");
    c.tbsPidTransparentTransport = BuildPidPassSheet(c);
    c.tbsRealTimeData = BuildMonitorSheet(c, look);
    c.tbsNitTable = Named(new QWidget, "tbsNitTable");
    c.fmNIT1 = Named(new TfmNIT(c.tbsNitTable), "fmNIT1");
    (new QVBoxLayout(c.tbsNitTable))->addWidget(c.fmNIT1);
    // The order here is the tab order. ApplyTwoOutputTexts sets the captions by index, so a sheet
    // added or moved here needs the same change in its table. Until that call the tabs have no
    // text.
    for (QWidget* sheet : { c.tbsChunnelData, c.tbsRemoteParameters, c.tbsPidTransparentTransport, c.tbsRealTimeData,
                            c.tbsNitTable })
        c.PageControl1->addTab(sheet, QString());
}

void BuildPidMappingControls(TTwoOutputSheets& c, QWidget* sheet)
{
    // Neither this button nor the group box is put into a layout here, so placing them on the
    // sheet is left to the page.
    c.btnPsiEditor = Named(new QPushButton(sheet), "btnPsiEditor");
    c.gbPidMapping = Named(new QGroupBox(sheet), "gbPidMapping");
    // Qt makes radio buttons with the same parent exclude each other. With the group box as
    // parent, these two form a pair of their own, apart from other radio buttons on the sheet.
    c.rbPidMap = Named(new QRadioButton(c.gbPidMapping), "rbPidMap");
    c.rbPidNotMap = Named(new QRadioButton(c.gbPidMapping), "rbPidNotMap");
    // Neither choice is ticked until a read of the device shows one: "Yes" ticked as made
    // would go out as the device's mapping from a page that never read it.
    c.btnPidMappingGet = Named(new QPushButton(c.gbPidMapping), "btnPidMappingGet");
    c.btnPidMappingSet = Named(new QPushButton(c.gbPidMapping), "btnPidMappingSet");
    auto* mapping = new QHBoxLayout(c.gbPidMapping);
    // The list type is spelled out because radio buttons and push buttons have different pointer
    // types, from which the loop could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*> { c.rbPidMap, c.rbPidNotMap, c.btnPidMappingGet, c.btnPidMappingSet })
        mapping->addWidget(w);
}

void ApplyTwoOutputTexts(TTwoOutputSheets& c)
{
    c.fmNIT1->LocaliseNit();
    // The position in this table is the tab index, so it follows the order of the addTab calls: 0
    // is the channel data, 4 the NIT table.
    const UiTextId tabs[] = { UT_ChannelData, UT_OutputParameters, UT_PidPass, UT_RealtimeMonitor, UT_NitTable };
    for (int i = 0; i < 5; ++i)
        c.PageControl1->setTabText(i, UiTextTable[tabs[i]]);
    c.btnRefreshInput->setText(UiTextTable[UT_RefreshInput]);
    c.btnSelectChaPrg->setText(UiTextTable[UT_SelectAChannel]);
    c.btnSelectChbPrg->setText(UiTextTable[UT_SelectBChannel]);
    c.btnUnSelect->setText(UiTextTable[UT_CancelProgram]);
    c.btnModifPrg->setText(UiTextTable[UT_ModifyProgram]);
    c.btnRefreshCha->setText(UiTextTable[UT_RefreshA]);
    c.btnRefreshChb->setText(UiTextTable[UT_RefreshB]);
    c.lblTimeOut->setText(UiTextTable[UT_TimeOutSecond]);
    // The two group boxes and the output controls named below are not made by the builders above;
    // the page must have created them before it calls this.
    c.gbChunnelA->setTitle(UiTextTable[UT_AChannel]);
    c.gbChunnelB->setTitle(UiTextTable[UT_BChannel]);
    for (QPushButton* b : { c.btnGet_Output_stream_A, c.btnGet_Output_stream_B, c.btnGetStreamId_A, c.btnGetStreamId_B,
                            c.btnChASdtInsertGet, c.btnChBSdtInsertGet })
        b->setText(UiTextTable[UT_Read]);
    // btnPidMappingGet comes from BuildPidMappingControls, so that builder must have run as well,
    // not only BuildTwoOutputSheets.
    for (QPushButton* b : { c.btnChANitInsertGet, c.btnChBNitInsertGet, c.btnPidMappingGet, c.btnGetTransparentTransmitTable })
        b->setText(UiTextTable[UT_Get]);
    for (QPushButton* b : { c.btnSet_Output_stream_A, c.btnSet_Output_stream_B, c.btnSetStreamId_A, c.btnSetStreamId_B,
                            c.btnChASdtInsertSet, c.btnChBSdtInsertSet, c.btnChANitInsertSet, c.btnChBNitInsertSet })
        b->setText(UiTextTable[UT_Setting]);
    for (QRadioButton* r : { c.rbSDT_InsertA, c.rbSDT_InsertB, c.rbChA_NitInsertEn, c.rbChB_NitInsertEn })
        r->setText(UiTextTable[UT_Enable]);
    for (QRadioButton* r : { c.rbSDT_InsertADisable, c.rbSDT_InsertBDisable, c.rbChA_NitInsertDi, c.rbChB_NitInsertDi })
        r->setText(UiTextTable[UT_Disable]);
    c.btnPsiEditor->setText(UiTextTable[UT_PsiSiEditor]);
    c.gbPidMapping->setTitle(UiTextTable[UT_PidMapping]);
    c.rbPidMap->setText(UiTextTable[UT_Yes]);
    c.rbPidNotMap->setText(UiTextTable[UT_No]);
    c.btnPidMappingSet->setText(UiTextTable[UT_Set]);
    c.btnAdd->setText(UiTextTable[UT_Add]);
    c.btnDelete->setText(UiTextTable[UT_Delete]);
    c.btnClear->setText(UiTextTable[UT_Clear]);
    c.btnModify_TT_Table->setText(UiTextTable[UT_Modify]);
    c.btnSetTransparentTransmitTable->setText(UiTextTable[UT_Send]);
    c.lvTransparentTransmit->setHeaderLabels({ UiTextTable[UT_InputChannel], UiTextTable[UT_OutputChannel],
                                               UiTextTable[UT_OldPidHex], UiTextTable[UT_NewPidHex] });
    c.Chart1->chart()->setTitle(UiTextTable[UT_RealtimeMonitor]);
}
