/*
 * Lets the operator edit a NIT made of cable and satellite transport streams and send it to one of
 * two device channels. It adds the satellite list, its "Add" button and the channel radios to what
 * TNitEditorBase provides. Modify, Delete and Clear act on the list that m_choice holds, found
 * through ChosenList. Sending runs from the channel choice through BuildNitPackets and
 * BuildNitSection to SendNitPackets, addressed to the IP last given to SetDevIp. The "replace"
 * check box enables or disables all the editing and sending controls together.
 */
#include "NITFrame/NITFrame.h"

#include "NitEntryDialog/NitEditingForm.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/FocusedChoice.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>
#include <vector>

TfmNIT::TfmNIT(QWidget* parent)
    : TNitEditorBase(parent, "fmNIT", "btnNitSave")
{
    // A second name for the base's save button, not a new widget; the connection below relies on
    // it being set.
    btnNitSave = m_save;
    lvSatellite = new QTreeWidget(this);
    SetupNitList(lvSatellite, "lvSatellite");
    btnQPSK_Add = NitButton(gbButtons, "btnQPSK_Add");
    rbToCh1 = Named(new QRadioButton(gbButtons), "rbToCh1");
    rbToCh2 = Named(new QRadioButton(gbButtons), "rbToCh2");
    // Neither channel is ticked as made: where the NIT goes is the operator's choice.
    m_page->insertWidget(m_page->indexOf(lvCable) + 1, lvSatellite);
    // Position 1 puts the satellite "Add" right behind the first item of the button row.
    m_buttons->insertWidget(1, btnQPSK_Add);
    m_buttons->addWidget(rbToCh1);
    m_buttons->addWidget(rbToCh2);

    // The list the commands act on; forgotten with the device shown.
    m_choice = new TFocusedChoice(this, { lvCable, lvSatellite });
    m_choice->AddCommands({ btnModify, btnDel, btnClear });

    connect(cbReplaceNitTable, &QCheckBox::toggled, this, [this] { cbReplaceNitTableClick(); });
    connect(btnQPSK_Add, &QPushButton::clicked, this, [this] { btnQPSK_AddClick(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btnRead, &QPushButton::clicked, this, [this] { btnReadClick(); });
    connect(btnNitSave, &QPushButton::clicked, this, [this] { btnNitSaveClick(); });
    connect(btnSend, &QPushButton::clicked, this, [this] { btnSendClick(); });
    // Connecting a signal does not fire it, so the handler is called once to bring the controls in
    // line with the check box.
    cbReplaceNitTableClick();
    LocaliseNit();
}

void TfmNIT::SetDevIp(const QString& ip)
{
    // Anything past 16 characters is cut; the longest dotted IPv4 address takes 15.
    m_devIp = ip.left(16);
}

void TfmNIT::LocaliseNit()
{
    LocaliseCommon();
    btnQPSK_Add->setText(UiTextTable[UT_Add]);
    rbToCh1->setText(UiTextTable[UT_ToAChannel]);
    rbToCh2->setText(UiTextTable[UT_ToBChannel]);
    lvSatellite->setHeaderLabels({ UiTextTable[UT_TsId], UiTextTable[UT_OriginalNetworkId],
                                   UiTextTable[UT_FrequencyGHz], UiTextTable[UT_SymbolRate],
                                   UiTextTable[UT_Polarization] });
    lvSatellite->setAccessibleName(LangText("卫星传送流", "Satellite Transport Streams"));
}

void TfmNIT::ReadRows(NitContent* content) const
{
    ReadCableRows(content);
    for (int i = 0; i < lvSatellite->topLevelItemCount(); ++i)
        content->satellite.push_back(SatelliteEntryOfRow(lvSatellite->topLevelItem(i)));
}

int TfmNIT::BuildNitSection(uint8_t* out)
{
    // A header nobody gave stops the build before the version moves, as one that does not
    // convert.
    if (!HeaderGivenOrRefuse())
        return -1;
    try {
        // The result is dropped on purpose: the call is made for its exception, so that a network
        // id that does not convert is reported before NextNitVersion is reached.
        NetworkIdOf(HeaderEdits());
    } catch (const std::invalid_argument& e) {
        ShowConvertError(this, e);
        return -1;
    }
    // Every build advances the version, also one that a later text stops.
    return BuildFromControls(NextNitVersion(), out);
}

int TfmNIT::BuildNitPackets(uint8_t* out)
{
    // The section is built inside the callback, so its checks and its version step run as part of
    // making the packets.
    return PacketsOf([this](uint8_t* section) { return BuildNitSection(section); }, out);
}

bool TfmNIT::ChannelOrAsk(int* channel)
{
    // The position in this list is the answer: btnSendClick takes 0, the first radio, as channel
    // A. Swapping the two would send to the other channel.
    return OperatorTickedOrShow({ rbToCh1, rbToCh2 }, channel,
                                rbToCh1->text() + QStringLiteral(" / ") + rbToCh2->text());
}

void TfmNIT::btnSendClick()
{
    // The channel the operator chose, never one put in for want of a choice.
    int channel = 0;
    // Asked before anything is built, so a send given up for want of a channel leaves the NIT
    // version unchanged.
    if (!ChannelOrAsk(&channel))
        return;
    const bool channelA = channel == 0;
    uint8_t packets[kNitMaxPacketBytes];
    const int n = BuildNitPackets(packets);
    if (n < 0)
        return;
    const SelectedPeer peer(m_devIp.toStdString());
    // Only the n bytes built are copied. The device call captures copies of the peer, the channel
    // and these bytes, so it touches neither the widgets nor the stack buffer.
    const std::vector<uint8_t> bytes(packets, packets + n);
    const ExchangeResult sent =
        DeviceCall(this, [peer, channelA, bytes] { return SendNitPackets(peer, channelA, bytes); });
    if (!sent)
        ShowOperationFailed(this);
}

void TfmNIT::btnQPSK_AddClick()
{
    AddRow(lvSatellite, true);
}

void TfmNIT::FillSatelliteRow(QTreeWidgetItem* row)
{
    FillRowFromDialog(row, NitEditingForm(), true);
}

QTreeWidget* TfmNIT::ChosenList() const
{
    // The chosen widget is compared with both lists instead of being cast. Null means no list is
    // chosen, and the three commands then do nothing.
    QWidget* chosen = m_choice->Current();
    return chosen == lvCable ? lvCable : chosen == lvSatellite ? lvSatellite : nullptr;
}

void TfmNIT::btnModifyClick()
{
    // The dialog gets its texts anew before it is used, so it follows a language changed since the
    // last time.
    NitEditingForm()->LocaliseNitEditing();
    if (QTreeWidget* list = ChosenList())
        if (QTreeWidgetItem* row = FirstSelectedRow(list))
            ModifyRow(row, list == lvSatellite);
}

void TfmNIT::btnDelClick()
{
    // Deleting a tree item also takes it out of its list, and deleting null does nothing, so no
    // selection needs no test. One click removes one row, even when several are selected.
    if (QTreeWidget* list = ChosenList())
        delete FirstSelectedRow(list);
}

void TfmNIT::btnClearClick()
{
    if (QTreeWidget* list = ChosenList())
        list->clear();
}

void TfmNIT::btnNitSaveClick()
{
    SaveToFile(true);
}

void TfmNIT::btnReadClick()
{
    // The file is read into a local first, so returning early leaves the header edits and lists as
    // they were.
    NitContent content;
    if (!OpenNitFile(this, true, &content))
        return;
    ShowFileContent(content);
    for (const NitSatelliteEntry& e : content.satellite)
        AddSatelliteRow(lvSatellite, e);
}

void TfmNIT::ShowAsMade()
{
    edtNetworkId->setText(QLatin1String(kNitMadeNetworkId));
    edtNetworkName->setText(QLatin1String(kNitMadeNetworkName));
    edtDescriptor_tag->clear();
    edtDescriptor_Content->clear();
    edtDescriptor_Content->setMaxLength(kNitMaxDescriptorText);
    lvCable->clear();
    lvSatellite->clear();
    for (QRadioButton* channel : { rbToCh1, rbToCh2 }) {
        // A ticked button of a set cannot be unticked while the set keeps one ticked.
        channel->setAutoExclusive(false);
        channel->setChecked(false);
        // Exclusivity has to come back before the next button is handled, or the operator could
        // later tick both channels.
        channel->setAutoExclusive(true);
    }
    // Unticked through their handlers: the lists, commands and descriptor edits go off.
    chkDesc->setChecked(false);
    cbReplaceNitTable->setChecked(false);
    // Called directly because setChecked emits no toggled signal when a box is already unticked,
    // and the dependent controls would then keep their state.
    chkDescClick();
    cbReplaceNitTableClick();
    // With the choice dropped, Modify, Delete and Clear have no list to act on until the operator
    // chooses one again.
    m_choice->Forget();
}

void TfmNIT::cbReplaceNitTableClick()
{
    const bool on = cbReplaceNitTable->isChecked();
    // The check box itself is left out, or it could not be ticked again. The buttons inside
    // gbButtons are listed as well as the box: Qt does not re-enable a child that was disabled
    // explicitly when its parent is enabled, so what is switched off here has to be switched on
    // here.
    for (QWidget* w : std::initializer_list<QWidget*> { lvSatellite, lvCable, gbButtons, btnRead, btnNitSave,
                                                        btnQam_Add, btnModify, btnDel, btnClear, btnQPSK_Add,
                                                        btnSend, rbToCh1, rbToCh2 })
        w->setEnabled(on);
}
