// The shared NIT editor as the operator works it on the main window: devices chosen by a
// click on the device tree, sheets brought forward by a click on their tabs, every button
// pressed by a real mouse click on the shown window (the editor's buttons take no focus, so a
// click on one hands the focus to the window's page area).
//   - Modify, Delete and Clear act on the list whose row the operator clicked last, the row
//     clicked; after a click on another control of the editor (an edit) they do nothing.
//   - The network id and name are the operator's alone: a Send without them asks for each by
//     the name the page shows beside it, never for a read of the device.
//   - The channel a NIT goes to ("To A Channel" / "To B Channel") is ticked by nobody as the
//     page is made, and what was ticked for one device is not ticked for the next.
//   - The remultiplexers' editor shows nothing typed for one device on the next.
// Each host of the editor in its own shape: pages of their own (0x69, 0x79, and the
// remultiplexers 16, 0x17, 0x85) and the window's built-in tabs (4, 11).
#include "support/EveryKindWrites.h"
#include "support/OperatorClick.h"
#include "support/PageInput.h"

#include "NITFrame/NITFrame.h"
#include "NitEntryDialog/NitEditingForm.h"
#include "z/ctrls/OperationFailed.h"
#include "z/nit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace mwtest {
namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Hex;
using everykind::Answers;
using everykind::DeviceKind;
using everykind::KindDevice;

const QString kNetworkIdWanted = QStringLiteral("network ID: nothing is entered. Enter a value.");
const QString kNetworkNameWanted = QStringLiteral("Network Name: nothing is entered. Enter a value.");
const QString kChannelWanted = QStringLiteral("To A Channel / To B Channel: nothing is chosen. Choose a value.");

// Network 258 "TV one", no private descriptor, no transport stream, version 1.
const Bytes kTvOneSection = Hex("40 F0 15 01 02 C3 00 00 F0 08 40 06 54 56 20 6F 6E 65 F0 00 01 57 35 E8");

// The one packet of a section on PID 0x0010, filled up with 0xFF.
Bytes PacketOf(const Bytes& section)
{
    Bytes packet = Concat({ Hex("47 40 10 10 00"), section });
    packet.resize(188, 0xFF);
    return packet;
}

bool Holds(const Bytes& datagram, const Bytes& part)
{
    return std::search(datagram.begin(), datagram.end(), part.begin(), part.end()) != datagram.end();
}

// The datagrams that carry a NIT packet (a packet on PID 0x0010 opening a section); a page may
// send others beside them (the twelve-input multiplexer's undo snapshot after a write).
std::vector<Bytes> NitWrites(const std::vector<Bytes>& sent)
{
    std::vector<Bytes> nit;
    for (const Bytes& d : sent)
        if (Holds(d, Hex("47 40 10 10 00 40")))
            nit.push_back(d);
    return nit;
}

// A stream entry as the operator types it into the entry dialog, OK pressed.
struct Entry {
    const char* ts;
    const char* freq;
    const char* rate;
};

ModalHandler Enter(const Entry& e)
{
    return [e](QDialog* d) {
        auto* f = static_cast<TfrmNitEditing*>(d);
        f->edtTs_Id->setText(QString::fromLatin1(e.ts));
        f->edtOriginal_Network_Id->setText(QStringLiteral("1"));
        f->edtFreq->setText(QString::fromLatin1(e.freq));
        f->edtSymbol_rate->setText(QString::fromLatin1(e.rate));
        return int(QDialog::Accepted);
    };
}

const Entry kCable[] = { { "1", "474", "6.875" }, { "2", "482", "6.9" } };
const Entry kSatellite[] = { { "3", "11.7475", "27.5" }, { "4", "12.1", "30" } };

// The frequencies a list shows, row by row.
std::vector<std::string> Frequencies(const QTreeWidget* list)
{
    std::vector<std::string> f;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        f.push_back(list->topLevelItem(i)->text(2).toStdString());
    return f;
}

// The operator ticks a check box or radio button: a click on its box or caption (a click
// beside them, in the room the layout gives the button, ticks nothing).
void ClickTick(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QRect box = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect, &option, button);
    OperatorClick(button, box.center());
}

// A case of a host's tree type, named by it.
std::string TypeName(const ::testing::TestParamInfo<int>& info)
{
    char name[16];
    std::snprintf(name, sizeof name, "Type%02X", info.param);
    return name;
}

class NitClicks : public kindwrites::EveryKindClicks {
protected:
    // The console on a tree of two devices (A, then B) of each of these kinds, each answering
    // with the request itself; the window shown and the active one.
    void StartWith(std::initializer_list<int> treeTypes)
    {
        QByteArray records;
        int n = 0;
        for (int type : treeTypes) {
            const DeviceKind* kind = everykind::KindOfType(type);
            ASSERT_NE(kind, nullptr) << type;
            for (const char* which : { " A", " B" }) {
                devices.push_back(std::make_unique<KindDevice>("127.0.0." + std::to_string(10 + n++), *kind,
                                                               Answers::Echo));
                const devsim::FakeDevice& d = devices.back()->fake;
                records += TreeRecord(type, QByteArray("dev ") + QByteArray::number(type, 16) + which,
                                      QByteArray::fromStdString(d.Ip()), d.Port(), 0);
                m_kinds.push_back(kind);
            }
        }
        StartWithHall(records, n, QSize(1280, 960));
    }

    // The device `which` (0: A, 1: B) of a kind.
    size_t DeviceOf(int treeType, int which) const
    {
        for (size_t i = 0; i < m_kinds.size(); ++i)
            if (m_kinds[i]->treeType == treeType)
                return i + size_t(which);
        ADD_FAILURE() << "no device of tree type " << treeType;
        return 0;
    }

    // The operator clicks the device's node in the tree; the page's own reads run out. Then
    // its NIT editor is brought forward by a click on each tab that holds it.
    TfmNIT* ShowNitOf(size_t device)
    {
        OperatorClickItem(form->TreeView1, Node(device));
        Settle();
        QWidget* sheet = form->findChild<QWidget*>(QLatin1String(m_kinds[device]->sheet));
        if (!sheet) {
            ADD_FAILURE() << "no sheet " << m_kinds[device]->sheet;
            return nullptr;
        }
        auto* nit = sheet->findChild<TfmNIT*>(QStringLiteral("fmNIT1"));
        if (!nit) {
            ADD_FAILURE() << "no NIT editor on " << m_kinds[device]->sheet;
            return nullptr;
        }
        BringToFront(nit);
        return nit;
    }

    // Replace NIT ticked by the operator, where it is not.
    void TickReplaceNit(TfmNIT* nit)
    {
        if (!nit->cbReplaceNitTable->isChecked())
            ClickTick(nit->cbReplaceNitTable);
        ASSERT_TRUE(nit->lvCable->isEnabled());
    }

    // Both lists emptied, then two rows added to each by the operator through the entry dialog.
    void FillLists(TfmNIT* nit)
    {
        nit->lvCable->clear();
        nit->lvSatellite->clear();
        for (const Entry& e : kCable) {
            seams.modal = Enter(e);
            OperatorClick(nit->btnQam_Add);
        }
        for (const Entry& e : kSatellite) {
            seams.modal = Enter(e);
            OperatorClick(nit->btnQPSK_Add);
        }
        seams.modal = nullptr;
        ASSERT_EQ(Frequencies(nit->lvCable), (std::vector<std::string> { "474", "482" }));
        ASSERT_EQ(Frequencies(nit->lvSatellite), (std::vector<std::string> { "11.7475", "12.1" }));
    }

    // The operator types into an edit of the editor, having clicked it.
    void Type(QLineEdit* edit, const QString& text)
    {
        OperatorClick(edit);
        TypeOver(edit, text);
    }

    // The operator presses the editor's Send; the send runs out.
    void Send(TfmNIT* nit)
    {
        seams.messages.clear();
        OperatorClick(nit->btnSend);
        Settle();
    }

    std::vector<const DeviceKind*> m_kinds;
};

// --- Modify, Delete and Clear -------------------------------------------------------------

struct ListCase {
    const char* what;
    // The rows the operator clicks, in order: 'c' cable or 's' satellite, and the row.
    std::vector<std::pair<char, int>> rows;
    // Then a click on an edit of the editor (the network name) before the command.
    bool thenEdit;
    const char* command;  // "Modify", "Delete" or "Clear"
    std::vector<std::string> cable;      // the frequencies of the rows after
    std::vector<std::string> satellite;
    const char* modified = nullptr;      // Modify: the frequency of the row the dialog showed
};

const std::vector<std::string> kBothCable { "474", "482" };
const std::vector<std::string> kBothSatellite { "11.7475", "12.1" };

const ListCase kListCases[] = {
    { "a cable row, Delete", { { 'c', 1 } }, false, "Delete", { "474" }, kBothSatellite },
    { "a satellite row, Delete", { { 's', 1 } }, false, "Delete", kBothCable, { "11.7475" } },
    { "a satellite row then a cable row, Delete", { { 's', 0 }, { 'c', 0 } }, false, "Delete", { "482" },
      kBothSatellite },
    { "a cable row, Clear", { { 'c', 0 } }, false, "Clear", {}, kBothSatellite },
    { "a satellite row, Clear", { { 's', 1 } }, false, "Clear", kBothCable, {} },
    { "a cable row, Modify", { { 'c', 1 } }, false, "Modify", { "474", "99" }, kBothSatellite, "482" },
    { "a satellite row, Modify", { { 's', 0 } }, false, "Modify", kBothCable, { "99", "12.1" }, "11.7475" },
    { "a cable row then an edit, Delete", { { 'c', 1 } }, true, "Delete", kBothCable, kBothSatellite },
    { "a cable row then an edit, Clear", { { 'c', 0 } }, true, "Clear", kBothCable, kBothSatellite },
    { "a satellite row then an edit, Clear", { { 's', 0 } }, true, "Clear", kBothCable, kBothSatellite },
    { "a satellite row then an edit, Modify", { { 's', 1 } }, true, "Modify", kBothCable, kBothSatellite },
};

class NitListCommands : public NitClicks, public ::testing::WithParamInterface<int> {};

TEST_P(NitListCommands, ActOnTheRowTheOperatorClickedInTheListClicked)
{
    const int type = GetParam();
    StartWith({ type });
    TfmNIT* nit = ShowNitOf(DeviceOf(type, 0));
    ASSERT_NE(nit, nullptr);
    TickReplaceNit(nit);
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(c.what);
        FillLists(nit);
        for (auto [which, row] : c.rows) {
            QTreeWidget* list = which == 'c' ? nit->lvCable : nit->lvSatellite;
            OperatorClickItem(list, list->topLevelItem(row));
        }
        if (c.thenEdit)
            OperatorClick(nit->edtNetworkName);
        std::string shown;
        int dialogs = 0;
        seams.modal = [&](QDialog* d) {
            ++dialogs;
            auto* f = static_cast<TfrmNitEditing*>(d);
            shown = f->edtFreq->text().toStdString();
            f->edtFreq->setText(QStringLiteral("99"));
            return int(QDialog::Accepted);
        };
        QPushButton* command = std::string(c.command) == "Modify" ? nit->btnModify
                               : std::string(c.command) == "Delete" ? nit->btnDel
                                                                      : nit->btnClear;
        OperatorClick(command);
        seams.modal = nullptr;
        EXPECT_EQ(Frequencies(nit->lvCable), c.cable);
        EXPECT_EQ(Frequencies(nit->lvSatellite), c.satellite);
        EXPECT_EQ(dialogs, c.modified ? 1 : 0);
        EXPECT_EQ(shown, c.modified ? c.modified : "");
    }
}

// Pages of their own (the IP gateway multiplexer, the twelve-input multiplexer with undo, the
// QPSK-to-TS multiplexer) and built-in tabs of the window (the QPSK modulator, the
// four-output multiplexer).
INSTANTIATE_TEST_SUITE_P(Hosts, NitListCommands, ::testing::Values(0x69, 0x79, 16, 4, 11),
                         TypeName);

// --- the network, only the operator's ----------------------------------------------------

class NitNetworkAsked : public NitClicks, public ::testing::WithParamInterface<int> {};

TEST_P(NitNetworkAsked, EachFieldByTheNameThePageShowsThenTheNetworkGoesAsTyped)
{
    const int type = GetParam();
    StartWith({ type });
    KindDevice& device = *devices[DeviceOf(type, 0)];
    TfmNIT* nit = ShowNitOf(DeviceOf(type, 0));
    ASSERT_NE(nit, nullptr);
    TickReplaceNit(nit);
    // Where the page offers the channel, the operator chooses one.
    if (nit->rbToCh1->isVisible())
        ClickTick(nit->rbToCh1);
    TakeSent(device);

    Send(nit);
    EXPECT_EQ(TextOf(seams.messages), TextOf({ kNetworkIdWanted }));
    EXPECT_TRUE(NitWrites(TakeSent(device)).empty());

    Type(nit->edtNetworkId, "258");
    Send(nit);
    EXPECT_EQ(TextOf(seams.messages), TextOf({ kNetworkNameWanted }));
    EXPECT_TRUE(NitWrites(TakeSent(device)).empty());

    Type(nit->edtNetworkName, "TV one");
    NitVersionCounter = 0;
    Send(nit);
    const std::vector<Bytes> sent = NitWrites(TakeSent(device));
    ASSERT_EQ(sent.size(), 1u) << HexOf(sent) << " " << TextOf(seams.messages);
    EXPECT_TRUE(Holds(sent[0], PacketOf(kTvOneSection))) << HexOf(sent);
    for (const QString& refusal : { kNetworkIdWanted, kNetworkNameWanted, ReadTheDeviceFirstText() })
        EXPECT_FALSE(seams.messages.contains(refusal)) << TextOf(seams.messages);
}

INSTANTIATE_TEST_SUITE_P(Hosts, NitNetworkAsked, ::testing::Values(0x69, 0x79, 16, 4, 11),
                         TypeName);

// --- the channel, only the operator's ------------------------------------------------------

// The four-output multiplexer sends with the editor's own Send: 47 47 02, parameter 7 for
// channel A or 8 for B, format 1, the packets' length, the packets.
TEST_F(NitClicks, TheChannelIsTickedByTheOperatorForEachDevice)
{
    StartWith({ 11 });
    KindDevice& a = *devices[DeviceOf(11, 0)];
    KindDevice& b = *devices[DeviceOf(11, 1)];
    const auto datagram = [](int parameter) {
        return devsim::ToHex(Concat({ Hex("47 47 02"), Bytes { uint8_t(parameter) }, Hex("00 01 00 BC 00"),
                                      PacketOf(kTvOneSection) }));
    };
    const auto giveNetwork = [this](TfmNIT* nit) {
        TickReplaceNit(nit);
        Type(nit->edtNetworkId, "258");
        Type(nit->edtNetworkName, "TV one");
    };

    TfmNIT* nit = ShowNitOf(DeviceOf(11, 0));
    ASSERT_NE(nit, nullptr);
    giveNetwork(nit);
    EXPECT_FALSE(nit->rbToCh1->isChecked());
    EXPECT_FALSE(nit->rbToCh2->isChecked());
    TakeSent(a);
    Send(nit);
    EXPECT_EQ(TextOf(seams.messages), TextOf({ kChannelWanted }));
    EXPECT_TRUE(NitWrites(TakeSent(a)).empty());

    for (auto [channel, parameter] : { std::pair { nit->rbToCh1, 7 }, std::pair { nit->rbToCh2, 8 } }) {
        ClickTick(channel);
        NitVersionCounter = 0;
        Send(nit);
        EXPECT_EQ(HexOf(NitWrites(TakeSent(a))), datagram(parameter));
    }

    // Device B, and then A met again: no channel ticked until the operator ticks one.
    for (size_t device : { DeviceOf(11, 1), DeviceOf(11, 0) }) {
        SCOPED_TRACE(device == DeviceOf(11, 1) ? "B" : "A met again");
        TfmNIT* shown = ShowNitOf(device);
        ASSERT_EQ(shown, nit);
        EXPECT_FALSE(nit->rbToCh1->isChecked());
        EXPECT_FALSE(nit->rbToCh2->isChecked());
        giveNetwork(nit);
        TakeSent(*devices[device]);
        Send(nit);
        EXPECT_EQ(TextOf(seams.messages), TextOf({ kChannelWanted }));
        EXPECT_TRUE(NitWrites(TakeSent(*devices[device])).empty());
    }
    ClickTick(nit->rbToCh2);
    NitVersionCounter = 0;
    Send(nit);
    EXPECT_EQ(HexOf(NitWrites(TakeSent(a))), datagram(8));
    EXPECT_TRUE(NitWrites(TakeSent(b)).empty());
}

// --- the remultiplexers' editor ------------------------------------------------------------

class RemuxNitForEachDevice : public NitClicks, public ::testing::WithParamInterface<int> {};

TEST_P(RemuxNitForEachDevice, NothingTypedForOneDeviceIsShownOrSentForTheNext)
{
    const int type = GetParam();
    StartWith({ type });
    KindDevice& a = *devices[DeviceOf(type, 0)];
    KindDevice& b = *devices[DeviceOf(type, 1)];
    TfmNIT* nit = ShowNitOf(DeviceOf(type, 0));
    ASSERT_NE(nit, nullptr);
    TickReplaceNit(nit);
    Type(nit->edtNetworkId, "258");
    Type(nit->edtNetworkName, "TV one");
    ClickTick(nit->chkDesc);
    Type(nit->edtDescriptor_tag, "5F");
    FillLists(nit);

    // B, and then A met again: the editor as made.
    for (size_t device : { DeviceOf(type, 1), DeviceOf(type, 0) }) {
        SCOPED_TRACE(device == DeviceOf(type, 1) ? "B" : "A met again");
        ASSERT_EQ(ShowNitOf(device), nit);
        EXPECT_EQ(nit->edtNetworkId->text(), "1");
        EXPECT_EQ(nit->edtNetworkName->text(), "DTV");
        EXPECT_EQ(nit->edtDescriptor_tag->text(), "");
        EXPECT_FALSE(nit->chkDesc->isChecked());
        EXPECT_FALSE(nit->edtDescriptor_tag->isEnabled());
        EXPECT_FALSE(nit->cbReplaceNitTable->isChecked());
        EXPECT_FALSE(nit->btnSend->isEnabled());
        EXPECT_EQ(nit->lvCable->topLevelItemCount() + nit->lvSatellite->topLevelItemCount(), 0);

        TickReplaceNit(nit);
        TakeSent(*devices[device]);
        Send(nit);
        EXPECT_EQ(TextOf(seams.messages), TextOf({ kNetworkIdWanted }));
        EXPECT_TRUE(NitWrites(TakeSent(*devices[device])).empty());
        Type(nit->edtNetworkId, "258");
        Type(nit->edtNetworkName, "TV one");
    }
    // What the operator gave for A now goes to A alone, byte for byte.
    NitVersionCounter = 0;
    Send(nit);
    const std::vector<Bytes> sent = NitWrites(TakeSent(a));
    ASSERT_EQ(sent.size(), 1u) << HexOf(sent) << " " << TextOf(seams.messages);
    EXPECT_TRUE(Holds(sent[0], PacketOf(kTvOneSection))) << HexOf(sent);
    EXPECT_TRUE(NitWrites(TakeSent(b)).empty());
}

// The QPSK-to-TS multiplexer, the DS3 QAM modulator and the 0x85 remultiplexer.
INSTANTIATE_TEST_SUITE_P(Hosts, RemuxNitForEachDevice, ::testing::Values(16, 0x17, 0x85),
                         TypeName);

} // namespace
} // namespace mwtest
