#pragma once
// The controls and sheets that the two-output multiplexer pages share (type 0x47 and the
// twelve-input IP multiplexers): the program trees with their commands, the output groups'
// controls, PID remapping, the transparent-transmit list, the rate monitor and the embedded
// NIT editor, under the names the pages publish. A page derives from TTwoOutputSheets,
// builds the shared sheets with the routines below, adds what is its own and binds the
// handlers with ConnectTwoOutputHandlers.
#include <QObject>
#include <QPushButton>

class QChartView;
class QColor;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QWidget;
class TChosenTree;
class TfmNIT;

struct TTwoOutputSheets {
    QTabWidget* PageControl1 = nullptr;
    QWidget* tbsChunnelData = nullptr;
    QWidget* tbsRemoteParameters = nullptr;
    QWidget* tbsPidTransparentTransport = nullptr;
    QWidget* tbsRealTimeData = nullptr;
    QWidget* tbsNitTable = nullptr;

    QTreeWidget* tvInputProgram = nullptr;
    QTreeWidget* tvOut1Program = nullptr;
    QTreeWidget* tvOut2Program = nullptr;
    QPushButton* btnRefreshInput = nullptr;
    QPushButton* btnSelectChaPrg = nullptr;
    QPushButton* btnSelectChbPrg = nullptr;
    QPushButton* btnUnSelect = nullptr;
    QPushButton* btnModifPrg = nullptr;
    QPushButton* btnRefreshCha = nullptr;
    QPushButton* btnRefreshChb = nullptr;
    QLabel* lblTimeOut = nullptr;
    QLineEdit* edtMuxTimeout = nullptr;
    // The output tree whose program Cancel Program and Modify Program take: the one the
    // operator last went into on the page; pressing the sheet's command buttons keeps it.
    TChosenTree* OutputChoice = nullptr;

    QGroupBox* gbChunnelA = nullptr;
    QGroupBox* gbChunnelB = nullptr;
    QLineEdit* edtbOutput_stream_A = nullptr;
    QLineEdit* edtbOutput_stream_B = nullptr;
    QPushButton* btnGet_Output_stream_A = nullptr;
    QPushButton* btnGet_Output_stream_B = nullptr;
    QPushButton* btnSet_Output_stream_A = nullptr;
    QPushButton* btnSet_Output_stream_B = nullptr;
    QLineEdit* edtStreamId_A = nullptr;
    QLineEdit* edtStreamId_B = nullptr;
    QPushButton* btnGetStreamId_A = nullptr;
    QPushButton* btnGetStreamId_B = nullptr;
    QPushButton* btnSetStreamId_A = nullptr;
    QPushButton* btnSetStreamId_B = nullptr;
    QRadioButton* rbSDT_InsertA = nullptr;
    QRadioButton* rbSDT_InsertADisable = nullptr;
    QRadioButton* rbSDT_InsertB = nullptr;
    QRadioButton* rbSDT_InsertBDisable = nullptr;
    QPushButton* btnChASdtInsertGet = nullptr;
    QPushButton* btnChASdtInsertSet = nullptr;
    QPushButton* btnChBSdtInsertGet = nullptr;
    QPushButton* btnChBSdtInsertSet = nullptr;
    QRadioButton* rbChA_NitInsertEn = nullptr;
    QRadioButton* rbChA_NitInsertDi = nullptr;
    QRadioButton* rbChB_NitInsertEn = nullptr;
    QRadioButton* rbChB_NitInsertDi = nullptr;
    QPushButton* btnChANitInsertGet = nullptr;
    QPushButton* btnChANitInsertSet = nullptr;
    QPushButton* btnChBNitInsertGet = nullptr;
    QPushButton* btnChBNitInsertSet = nullptr;
    QPushButton* btnPsiEditor = nullptr;
    QGroupBox* gbPidMapping = nullptr;
    QRadioButton* rbPidMap = nullptr;
    QRadioButton* rbPidNotMap = nullptr;
    QPushButton* btnPidMappingGet = nullptr;
    QPushButton* btnPidMappingSet = nullptr;

    QTreeWidget* lvTransparentTransmit = nullptr;
    QPushButton* btnGetTransparentTransmitTable = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModify_TT_Table = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnSetTransparentTransmitTable = nullptr;

    QLineEdit* edtCurPrgCount1 = nullptr;
    QLineEdit* edtCurStream1 = nullptr;
    QLineEdit* edtMaxStream1 = nullptr;
    QLineEdit* edtCurPrgCount2 = nullptr;
    QLineEdit* edtCurStream2 = nullptr;
    QLineEdit* edtMaxStream2 = nullptr;
    QChartView* Chart1 = nullptr;
    QLineSeries* Series1 = nullptr;
    QLineSeries* Series2 = nullptr;

    TfmNIT* fmNIT1 = nullptr;
};

// How a page's monitor sheet looks.
struct TwoOutputMonitorLook {
    double ChartTop;         // the chart's upper bound in Mbit/s
    Qt::GlobalColor SeriesB; // output B's line (A's is yellow)
    bool TintedEdits;        // the edits of A yellow, those of B lime
};

// PageControl1 in `page` (filling it) with the five sheets: the program trees and their
// commands, the parameters sheet (empty but for `parameters`' layout, which the page fills),
// the transparent-transmit list, the monitor and the NIT editor; and the choice of output
// tree, followed over `page`. The channel sheet's layout is a QVBoxLayout whose first row
// holds the trees; a page may add rows below.
void BuildTwoOutputSheets(TTwoOutputSheets& c, QWidget* page, const TwoOutputMonitorLook& look);
// The PSI/SI editor button and the PID remapping group, children of `sheet`.
void BuildPidMappingControls(TTwoOutputSheets& c, QWidget* sheet);
// The captions the pages share (UI texts): tabs, commands, the output groups' radio buttons
// and read buttons ("Read", "Get"), set buttons ("Setting", "Set"), the list and the chart.
void ApplyTwoOutputTexts(TTwoOutputSheets& c);

// The shared buttons to the page's handlers of the same names.
template <typename Page>
void ConnectTwoOutputHandlers(Page* page)
{
    const auto bind = [page](QPushButton* button, void (Page::*handler)()) {
        QObject::connect(button, &QPushButton::clicked, page, [page, handler] { (page->*handler)(); });
    };
    bind(page->btnRefreshInput, &Page::btnRefreshInputClick);
    bind(page->btnSelectChaPrg, &Page::btnSelectChaPrgClick);
    bind(page->btnSelectChbPrg, &Page::btnSelectChbPrgClick);
    bind(page->btnUnSelect, &Page::btnUnSelectClick);
    bind(page->btnModifPrg, &Page::btnModifPrgClick);
    bind(page->btnRefreshCha, &Page::btnRefreshChaClick);
    bind(page->btnRefreshChb, &Page::btnRefreshChbClick);
    bind(page->btnPsiEditor, &Page::btnPsiEditorClick);
    bind(page->btnPidMappingGet, &Page::btnPidMappingGetClick);
    bind(page->btnPidMappingSet, &Page::btnPidMappingSetClick);
    bind(page->btnGetTransparentTransmitTable, &Page::btnGetTransparentTransmitTableClick);
    bind(page->btnAdd, &Page::btnAddClick);
    bind(page->btnModify_TT_Table, &Page::btnModify_TT_TableClick);
    bind(page->btnDelete, &Page::btnDeleteClick);
    bind(page->btnClear, &Page::btnClearClick);
    bind(page->btnSetTransparentTransmitTable, &Page::btnSetTransparentTransmitTableClick);
}
