/*
 * Makes the page's controls, binds them to the parameter record, then lays them out on two sheets;
 * binding and layout need the widgets to exist already. Parameter exchange is left to the base
 * page and its codec, while the NIT takes its own path from the editor's Send button through a
 * device call to DvbtSendNit.
 */
#include "Partial/DvbtEuro/Dvb_t_euroFrame.h"

#include "NITFrame/NITFrame.h"
#include "platform/gui/DeviceCall.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/nit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

TfmDvb_t_euro::TfmDvb_t_euro(QWidget* owner)
    : TParamPageOf(owner, kDvbtCodec, { kDvbtType, true, false })
{
    setObjectName(QStringLiteral("fmDvb_t_euro"));

    lblInput_Sel = NewLabel("lblInput_Sel");
    cbInput_Sel = NewList("cbInput_Sel", lblInput_Sel);
    MakeDvbtControls(*this);
    // The modulator has one input; the selector has no field in the record.
    lblInput_Sel->hide();
    cbInput_Sel->hide();

    DvbtParams& p = m_params;
    AddOptions(cbInput_Sel, kDvbtInputSelects);
    BindDvbtControls(*this, p, kDvbtRunningStates, kDvbtTransModes, kDvbtLevelScale);
    // Limits are in dB as typed; the level scale of 10 turns the top RF value 16 into 160, which
    // still fits the record's one-byte field.
    ClampOnExit(edtRf, kDvbtRfMin, kDvbtRfMax, kDvbtRfStep);
    ClampOnExit(edtIf_electrical_level, kDvbtIfLevelMin, kDvbtIfLevelMax, kDvbtIfLevelStep);

    // Two sheets: the parameters, and the NIT editor whose tab the operator never sees.
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    tabParameters = Named(new QWidget, "tabParameters");
    auto* parameters = new QVBoxLayout(tabParameters);
    parameters->addWidget(ParamsPanel());
    tabNit = Named(new QWidget, "tabNit");
    fmNIT1 = Named(new TfmNIT(tabNit), "fmNIT1");
    auto* nit = new QVBoxLayout(tabNit);
    nit->addWidget(fmNIT1);
    PageControl1->addTab(tabParameters, QStringLiteral("Parameters"));
    PageControl1->addTab(tabNit, QStringLiteral("Nit"));
    // The tab has to be added first, since indexOf gives -1 for a widget not yet in the tab
    // widget.
    PageControl1->setTabVisible(PageControl1->indexOf(tabNit), false);
    PageLayout()->insertWidget(0, PageControl1);
    fmNIT1->rbToCh1->hide();
    fmNIT1->rbToCh2->hide();
    // Drops the button's connections to the editor itself, so a click does not also run the
    // editor's own handler.
    QObject::disconnect(fmNIT1->btnSend, nullptr, fmNIT1, nullptr);
    connect(fmNIT1->btnSend, &QPushButton::clicked, this, &TfmDvb_t_euro::fmNIT1btnSendClick);
}

void TfmDvb_t_euro::InitFrame()
{
    TParamPageOf::InitFrame();
    PageControl1->setCurrentWidget(tabParameters);
    fmNIT1->LocaliseNit();
    lblInput_Sel->setText(QStringLiteral("Input Select"));
    SetDvbtCaptions();
}

void TfmDvb_t_euro::fmNIT1btnSendClick()
{
    uint8_t packets[kNitMaxPacketBytes];
    const int n = fmNIT1->BuildNitPackets(packets);
    if (n < 0)
        return;
    // The job captures its own copy of the bytes, not the stack array. A count of 0 passes the
    // check above, but DvbtSendNit then sends nothing and the failure message appears.
    const std::vector<uint8_t> bytes(packets, packets + n);
    const ExchangeResult sent =
        DeviceCall(this, [peer = SelectedPeer(DevIp), bytes] { return DvbtSendNit(peer, bytes); });
    // The device does not answer; only a NIT that could not leave is worth a word.
    if (!sent)
        ShowOperationFailed(this);
}
