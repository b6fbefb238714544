/*
 * Builds the parameter page of one device record, pairs its controls with the fields of m_params,
 * and saves and loads the settings as a text file. The constructor makes the controls and their
 * bindings; InitFrame adds the three address edits and the captions. Saving goes from the controls
 * into the record and then to the file, loading from the file into a copy, then the record, then
 * the controls. Neither file handler sends anything to the device.
 */
#include "Partial/D75/D75Frame.h"

#include "platform/gui/Dialogs.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// A settings file is a few hundred bytes; anything far larger is not one.
constexpr qint64 kD75ConfigLimit = 64 * 1024;
const QString kCfgFilter = QStringLiteral("cfg (*.cfg)");
} // namespace

// Makes the controls before it binds them, since each binding takes a finished control. The three
// address panels stay empty here: their edits are made and bound by InitFrame, and until then
// ipaddr, ipmask and ipgateaddr are null.
TfmD75::TfmD75(QWidget* owner)
    : TParamPageOf(owner, kD75Codec, { kD75Type, false, true })
{
    setObjectName(QStringLiteral("fmD75"));
    DevType = kD75Type;

    gbTx = NewGroup("gbTx");
    lblipaddr = NewLabel("lblipaddr");
    pnlipaddr = Named(new QWidget(this), "pnlipaddr");
    Place(lblipaddr, pnlipaddr);
    lblipmask = NewLabel("lblipmask");
    pnlipmask = Named(new QWidget(this), "pnlipmask");
    Place(lblipmask, pnlipmask);
    lblipgateaddr = NewLabel("lblipgateaddr");
    pnlipgateaddr = Named(new QWidget(this), "pnlipgateaddr");
    Place(lblipgateaddr, pnlipgateaddr);
    lblTxRefch = NewLabel("lblTxRefch");
    cbTxRefch = NewList("cbTxRefch", lblTxRefch);
    lblRxRefch = NewLabel("lblRxRefch");
    cbRxRefch = NewList("cbRxRefch", lblRxRefch);
    lblPowSet = NewLabel("lblPowSet");
    cbPowSet = NewList("cbPowSet", lblPowSet);
    lblbandRateCtrl = NewLabel("lblbandRateCtrl");
    cbbandRateCtrl = NewList("cbbandRateCtrl", lblbandRateCtrl);
    chkuserServiceCtrl = NewCheck("chkuserServiceCtrl");
    chkclearCnt = NewCheck("chkclearCnt");
    lblPMTPID = NewLabel("lblPMTPID");
    edtPMTPID = NewEdit("edtPMTPID", lblPMTPID);

    gbRx = NewGroup("gbRx");
    lblStreng = NewLabel("lblStreng");
    lblStrengUnit = NewLabel("lblStrengUnit", QStringLiteral("%"));
    edtStreng = NewEdit("edtStreng", lblStreng, lblStrengUnit);
    lblQuality = NewLabel("lblQuality");
    lblQualityUnit = NewLabel("lblQualityUnit", QStringLiteral("%"));
    edtQuality = NewEdit("edtQuality", lblQuality, lblQualityUnit);
    lblTxRefdata = NewLabel("lblTxRefdata");
    edtTxRefdata = NewEdit("edtTxRefdata", lblTxRefdata);
    lblRxRefdata = NewLabel("lblRxRefdata");
    lblRxRefdataUnit = NewLabel("lblRxRefdataUnit", QStringLiteral("khz"));
    edtRxRefdata = NewEdit("edtRxRefdata", lblRxRefdata, lblRxRefdataUnit);

    GroupBox1 = NewGroup("GroupBox1");
    lblrx_frames = NewLabel("lblrx_frames");
    edtrx_frames = NewEdit("edtrx_frames", lblrx_frames);
    lbltx_frames = NewLabel("lbltx_frames");
    edttx_frames = NewEdit("edttx_frames", lbltx_frames);
    lblrx_octets = NewLabel("lblrx_octets");
    edtrx_octets = NewEdit("edtrx_octets", lblrx_octets);
    lbltx_octets = NewLabel("lbltx_octets");
    edttx_octets = NewEdit("edttx_octets", lbltx_octets);
    lblrx_error_frames = NewLabel("lblrx_error_frames");
    edtrx_error_frames = NewEdit("edtrx_error_frames", lblrx_error_frames);
    lbltx_error_frames = NewLabel("lbltx_error_frames");
    edttx_error_frames = NewEdit("edttx_error_frames", lbltx_error_frames);
    lblrx_error_octets = NewLabel("lblrx_error_octets");
    edtrx_error_octets = NewEdit("edtrx_error_octets", lblrx_error_octets);
    lbltx_error_octets = NewLabel("lbltx_error_octets");
    edttx_error_octets = NewEdit("edttx_error_octets", lbltx_error_octets);

    btnSaveCfg = Named(new QPushButton(this), "btnSaveCfg");
    btnLoadCfg = Named(new QPushButton(this), "btnLoadCfg");
    // The two file buttons join the row the base page provides, so this class lays out no row of
    // its own.
    ButtonRow()->addWidget(btnSaveCfg);
    ButtonRow()->addWidget(btnLoadCfg);

    // Pairs each control with its field of the page's one record, the same m_params that
    // btnSaveCfgClick writes out and btnLoadCfgClick changes. A new field needs its control made
    // above and its binding here. Reserved84 has no control.
    D75Params& p = m_params;
    BindHex(edtPMTPID, p.Pid);
    BindList(cbPowSet, kD75PowSets, p.PowSet);
    // The fields bound with BindShown are the ones the configuration file leaves out: signal,
    // counters and the two Refdata values. A field that becomes editable has to change its binding
    // here and also get a key in the file's tables.
    BindShown(edtStreng, p.Streng);
    BindShown(edtQuality, p.Quality);
    BindCheck(chkuserServiceCtrl, p.UserServiceCtrl);
    BindList(cbbandRateCtrl, kD75BandRates, p.BandRateCtrl);
    BindShown(edtrx_frames, p.RxFrames);
    BindShown(edttx_frames, p.TxFrames);
    BindShown(edtrx_octets, p.RxOctets);
    BindShown(edttx_octets, p.TxOctets);
    BindShown(edtrx_error_frames, p.RxErrorFrames);
    BindShown(edttx_error_frames, p.TxErrorFrames);
    BindShown(edtrx_error_octets, p.RxErrorOctets);
    BindShown(edttx_error_octets, p.TxErrorOctets);
    BindCheck(chkclearCnt, p.ClearCnt);
    // Both channel lists share one table of BCD codes, so the item "30" stands for 0x30 (48) in
    // the record, not for 30.
    BindList(cbTxRefch, kD75RefChannels, p.TxRefch);
    BindShown(edtTxRefdata, p.TxRefdata);
    BindList(cbRxRefch, kD75RefChannels, p.RxRefch);
    BindShown(edtRxRefdata, p.RxRefdata);
    // The status and counter edits show what the device reports, on silver.
    for (QLineEdit* shown : { edtStreng, edtQuality, edtrx_frames, edttx_frames, edtrx_octets, edttx_octets,
                              edtrx_error_frames, edttx_error_frames, edtrx_error_octets, edttx_error_octets })
        shown->setStyleSheet(QStringLiteral("background: silver"));

    connect(btnSaveCfg, &QPushButton::clicked, this, &TfmD75::btnSaveCfgClick);
    connect(btnLoadCfg, &QPushButton::clicked, this, &TfmD75::btnLoadCfgClick);
}

// Makes one address edit that fills its panel. The panel is the parent of both the edit and the
// layout, so they are deleted with it, and nothing else has to free them.
TIPEdit* TfmD75::MakeIpEdit(QWidget* panel, const char* name, QLabel* label)
{
    auto* edit = Named(new TIPEdit(panel), name);
    auto* fill = new QHBoxLayout(panel);
    // Without this the layout's default margins would shrink the edit inside its panel.
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(edit);
    edit->setStyleSheet(QStringLiteral("background: silver"));
    // Each of the four fields takes one octet, so an address always packs into 32 bits.
    for (int field = 0; field < 4; ++field)
        edit->SetFieldRange(field, FieldRange(0, 255));
    // The buddy ties the caption to the edit, which did not exist yet when the constructor made
    // the label.
    label->setBuddy(edit);
    return edit;
}

// Can run again to renew the captions: the address edits are made on the first call only.
void TfmD75::InitFrame()
{
    // ipaddr stands for all three edits, as they are made together. Without this test a second
    // call would put another edit into each panel and bind the address fields twice.
    if (!ipaddr) {
        D75Params& p = m_params;
        ipaddr = MakeIpEdit(pnlipaddr, "ipaddr", lblipaddr);
        ipmask = MakeIpEdit(pnlipmask, "ipmask", lblipmask);
        ipgateaddr = MakeIpEdit(pnlipgateaddr, "ipgateaddr", lblipgateaddr);
        BindIp(ipaddr, p.IpAddr);
        BindIp(ipmask, p.IpMask);
        BindIp(ipgateaddr, p.IpGateAddr);
    }
    // Called after the address edits are bound, so the base class starts its own preparation with
    // the page's bindings complete.
    TParamPageOf::InitFrame();
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);
    btnSaveCfg->setText(QStringLiteral("Save Cfg"));
    btnLoadCfg->setText(QStringLiteral("Load Cfg"));
    gbTx->setTitle(QStringLiteral("Parameters"));
    gbRx->setTitle(QStringLiteral("Status"));
    const std::pair<QLabel*, const char*> captions[] = {
        { lblPowSet, "pow Set" }, { lblTxRefdata, "Tx Refdata" }, { lblTxRefch, "Tx Refch   " },
        { lblRxRefdata, "Rx Refdata" }, { lblRxRefch, "Rx Refch   " }, { lblStreng, "streng   " },
        { lblQuality, "quality   " }, { lblPMTPID, "PID(Hex)   " }, { lblbandRateCtrl, "bandRateCtrl" },
        { lblipaddr, "ipaddr" }, { lblipmask, "ipmask" }, { lblipgateaddr, "ipgateaddr" },
        { lblrx_frames, "rx_frames" }, { lbltx_frames, "tx_frames" }, { lblrx_octets, "rx_octets" },
        { lbltx_octets, "tx_octets" }, { lblrx_error_frames, "rx_error_frames" },
        { lbltx_error_frames, "tx_error_frames" }, { lblrx_error_octets, "rx_error_octets" },
        { lbltx_error_octets, "tx_error_octets" } };
    for (const auto& [label, text] : captions)
        label->setText(QString::fromLatin1(text));
    chkuserServiceCtrl->setText(QStringLiteral("userServiceCtrl"));
    chkclearCnt->setText(QStringLiteral("clearCnt"));
}

// Asks for the file first and reads the controls only then, so cancelling the dialog leaves
// m_params unchanged.
void TfmD75::btnSaveCfgClick()
{
    QString path = GetSaveFileName(this, btnSaveCfg->text(), kCfgFilter);
    if (path.isEmpty())
        return;
    // A name without a suffix gets one: "site" becomes "site.cfg", while "site.txt" stays as
    // typed. QFileInfo takes what follows the last dot, so "site.v2" also counts as having a
    // suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".cfg");
    // Controls that cannot be read end the save before the file is touched. When they can, the
    // record now holds the edits, and the file text is made from it.
    if (!ReadControlsIntoRecord())
        return;
    WriteConfigFile(path, D75ConfigText(m_params));
}

// Two ways lead to RecordToControls at the end: a file that was read and parsed, or a cancelled
// dialog when the record came from the device shown. All other outcomes return early and leave
// both record and controls alone.
void TfmD75::btnLoadCfgClick()
{
    const QString path = GetOpenFileName(this, btnLoadCfg->text(), kCfgFilter);
    // Cancelled: the controls show the device's record again, and only a record this device
    // gave: the record of a page never read holds zeros (0.0.0.0 for each address) that no
    // read gave, so the controls then stay as they are.
    if (path.isEmpty() && !m_params.ReadFrom(ShownDeviceOf(this)))
        return;
    if (!path.isEmpty()) {
        // The limit of 64 * 1024 is 65536 bytes. A file that cannot be read ends the load here,
        // before the record is involved.
        QByteArray text;
        if (!ReadConfigFile(path, kD75ConfigLimit, &text))
            return;
        // Parsing works on a copy that starts as the current record. The fields the file does not
        // hold therefore keep their present values in it, and a rejected file never reaches
        // m_params.
        D75Params loaded = m_params;
        if (!ParseD75Config(text, &loaded)) {
            ShowOperationFailed(this);
            return;
        }
        // The file holds the settings only: status, counters and reserved bytes stay those
        // of the last read, so the record keeps that read's device (none when the device
        // shown was not read) and Set still wants a read of the device shown.
        m_params.TakeEdited(loaded);
    }
    RecordToControls();
}
