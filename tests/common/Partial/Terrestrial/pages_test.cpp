// What the seven single-record pages share, proved on each of them: where Get and Set go,
// that an unchanged Set writes back the record as read (reserved bytes and codes no list
// knows included), how failures show, probing, registration and names.
#include "PageFixture.h"

#include "DEVFRAME/DevRegistry.h"
#include "Partial/D51/D51Frame.h"
#include "Partial/D63/Atsc_t_modulatorFrame.h"
#include "Partial/D68/D68Frame.h"
#include "Partial/D75/D75Frame.h"
#include "Partial/DvbtChina/Dvb_t_chinaFrame.h"
#include "Partial/DvbtEuro/Dvb_t_euroFrame.h"
#include "Partial/SfnAdapter/SFN_AdapterFrame.h"
#include "support/EscapeScript.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "support/RecordPageFixture.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace terrestrial {

// One row describes a page to the loops below, and a page added here goes through them. The Set
// header is the Get header with its last byte one higher. The three pages the main window holds
// end in 0, the four registered ones repeat their device type there. Order counts: one test pairs
// its cases with the rows by position, and the Escape test takes row 0.
const std::vector<TPageKind>& PageKinds()
{
    static const std::vector<TPageKind> kinds = {
        { "DVB-T", CreateDvb_t_euroFrame, Hex("47 53 03"), Hex("47 53 04"), 32, true, false, 0x53, 0 },
        { "DMB-TH", CreateDvb_t_chinaFrame, Hex("47 54 03"), Hex("47 54 04"), 23, true, false, 0x54, 0 },
        { "SFN", CreateSFN_AdapterFrame, Hex("47 55 03"), Hex("47 55 04"), 16, true, false, 0x55, 0 },
        { "COFDM", CreateD51Frame, Hex("47 51 03"), Hex("47 51 04"), 40, false, true, 0x51, 0x51 },
        { "DTMB", CreateD68Frame, Hex("47 68 03"), Hex("47 68 04"), 36, true, true, 0x68, 0x68 },
        { "ATSC-T", CreateAtsc_t_modulatorFrame, Hex("47 63 01"), Hex("47 63 02"), 9, false, false, 0x63, 0x63 },
        { "Communications Machine", CreateD75Frame, Hex("47 75 01"), Hex("47 75 02"), 92, false, true, 0x75, 0x75 },
    };
    return kinds;
}

namespace {

// Bytes that no list, edit or check box of any page would produce by itself: codes beyond
// every list, check bytes other than 1, reserved bytes, numbers at odd values. Byte 0 is
// never 1, so that COFDM and DTMB stay in MFN.
Bytes Patterned(size_t size)
{
    Bytes bytes(size);
    // The sum wraps at a byte: A0, A7, AE and so on to FB in byte 13, then 02 in byte 14. As 7 is
    // odd, values repeat only after 256 bytes, and the longest record has 92, so no two bytes of a
    // record are equal and a field put at a wrong offset shows.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(0xA0 + 7 * i);
    return bytes;
}

TEST(TerrestrialPages, AnUnchangedSetWritesBackTheRecordAsReadToTheSelectedPort)
{
    for (const TPageKind& kind : PageKinds()) {
        SCOPED_TRACE(kind.name);
        PageOnDevices p(kind);
        // One page takes the three records in turn, so each read has to replace what the one
        // before left in the controls. After the pattern come the extremes, with every bit set and
        // with none.
        for (const Bytes& record : { Patterned(kind.size), Bytes(kind.size, 0xFF), Bytes(kind.size, 0x00) }) {
            SCOPED_TRACE(HexOf(record));
            p.GetStore().SetRecord(record);
            p.page->btnGetClick();
            EXPECT_EQ(PageOnDevices::Seen(p.GetDev()), std::vector<std::string> { HexOf(kind.get) });
            // Set goes to the selected port on each page, but Get has two homes: with
            // getAtSelected it goes to the selected port, otherwise to the page's own. The port
            // that was not asked must have heard nothing.
            EXPECT_TRUE(PageOnDevices::Silent(kind.getAtSelected ? p.pageDev : p.selectedDev));
            p.Forget();
            p.ExpectSetSends(record);
        }
        EXPECT_TRUE(p.seams.messages.isEmpty()) << p.seams.messages.join('|').toStdString();
    }
}

// Every record of these pages carries bytes no control shows (reserved bytes, shown-only
// values, codes no list knows, check bytes other than 1): Set sends a record only to the
// device it was read from. Device A's record is all zero; B's is patterned throughout.
TEST(TerrestrialPages, SetCarriesOnlyWhatAReadOfThisDeviceGave)
{
    bool waitedOnce = false;
    for (const TPageKind& kind : PageKinds()) {
        // The two records differ in every byte, as the pattern has no 00 within 92 bytes. A byte
        // of one device sent to the other therefore shows wherever it lands. The last argument is
        // true for the first page alone.
        recordguard::ExpectOnlyThisDevicesReadTravels({ .name = kind.name,
                                                        .create = kind.create,
                                                        .type = uint8_t(kind.probeType),
                                                        .get = kind.get,
                                                        .setHeader = kind.setHeader,
                                                        .recordA = Bytes(kind.size, 0x00),
                                                        .recordB = Patterned(kind.size) },
                                                      !waitedOnce);
        waitedOnce = true;
    }
}

// How the fake device answers a Get wrongly. With silent set no answer is installed and the other
// fields do not count; otherwise the reply is the header followed by the record less cutBy bytes
// at its end. A cutBy of the full record size leaves the header alone.
struct BadReply {
    const char* name;
    bool silent;
    int cutBy;          // bytes missing from the record (with an echo)
    Bytes header;       // the echo the device gives
};

TEST(TerrestrialPages, AFailedGetShowsOneMessageAndChangesNothing)
{
    bool waitedOnce = false;
    for (const TPageKind& kind : PageKinds()) {
        SCOPED_TRACE(kind.name);
        PageOnDevices p(kind);
        const Bytes good = Patterned(kind.size);
        p.GetRecord(good);
        Bytes otherCommand = kind.get;
        // The XOR gives a value sure to differ: 03 becomes 0C and 01 becomes 0E, neither of them
        // the page's Get or Set command. The type below changes by one in the same way, so
        // DMB-TH's 54 becomes 55, the type of the SFN page.
        otherCommand[2] ^= 0x0F;
        Bytes otherType = kind.get;
        otherType[1] ^= 0x01;
        std::vector<BadReply> cases = {
            { "echo of another command", false, 0, otherCommand },
            { "another device type", false, 0, otherType },
            { "record cut short", false, 1, kind.get },
            { "header only", false, int(kind.size), kind.get },
        };
        // Waiting out the time-out once is enough.
        if (!waitedOnce) {
            cases.push_back({ "no reply", true, 0, {} });
            waitedOnce = true;
        }
        for (const BadReply& c : cases) {
            SCOPED_TRACE(c.name);
            // Clearing also takes away the store's answers, so the bad reply is the only one the
            // page can get. The store is installed again further down, for the Set.
            p.GetDev().ClearRules();
            if (!c.silent)
                p.GetDev().OnPrefix(kind.get, devsim::Concat({ c.header, Bytes(good.begin(), good.end() - c.cutBy) }));
            p.seams.messages.clear();
            p.page->btnGetClick();
            EXPECT_EQ(p.seams.messages, QStringList { "Operation failed" });
            p.Forget();
            // The record and the controls kept what the last good Get brought.
            p.GetDev().ClearRules();
            p.GetStore().Install(p.GetDev(), kind.get, kind.setHeader);
            // This Set follows without a new read. It must carry the record of the first Get,
            // which proves that a failed Get does not drop what the page holds. The message list
            // was not cleared, so a single entry afterwards means that the Set itself raised no
            // message.
            p.ExpectSetSends(good);
            EXPECT_EQ(p.seams.messages, QStringList { "Operation failed" });
        }
    }
}

TEST(TerrestrialPages, ASetTheDeviceDoesNotTakeShowsOneMessageAndIsNotReadBack)
{
    for (const TPageKind& kind : PageKinds()) {
        SCOPED_TRACE(kind.name);
        PageOnDevices p(kind);
        const Bytes good = Patterned(kind.size);
        p.GetRecord(good);
        Bytes otherCommand = kind.setHeader;
        otherCommand[2] ^= 0x0F;
        p.selectedDev.ClearRules();
        // The device echoes another command, so the write counts as not taken. Its answer to a Get
        // went with the rules cleared above, but a read sent anyway would still arrive and be
        // counted.
        p.selectedDev.OnPrefix(kind.setHeader, otherCommand);
        p.page->btnSetClick();
        EXPECT_EQ(p.seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(PageOnDevices::Seen(p.selectedDev), std::vector<std::string> { p.SetOf(good) });
        EXPECT_TRUE(PageOnDevices::Silent(p.pageDev));
        EXPECT_EQ(PageOnDevices::Seen(p.selectedDev).size(), 1u) << "read back after a failed write";
    }
}

TEST(TerrestrialPages, ATextThatIsNoNumberStopsSetAndKeepsTheRecord)
{
    struct Case {
        const char* page;
        const char* edit;
        const char* typed;
        const char* message;
    } const cases[] = {
        { "DVB-T", "edtFreq", "474,5", "'474,5' is not a valid integer value" },
        { "DMB-TH", "edtRf", "1,5", "'1,5' is not a valid floating point value" },
        { "SFN", "edtBrdcastSeekAddr", "12a", "'12a' is not a valid integer value" },
        { "COFDM", "edtMaxDelayOffset", "0,5", "'0,5' is not a valid floating point value" },
        { "DTMB", "edtBDReceiveAddr", "xyz", "'xyz' is not a valid integer value" },
        { "ATSC-T", "edtRF_ATT", "", "'' is not a valid floating point value" },
        { "Communications Machine", "edtPMTPID", "1G", "'1G' is not a valid integer value" },
    };
    // Cases and page rows are paired by position, so the table needs an entry for each row, in the
    // same order. The name check stops the test at the first pair that does not match.
    for (size_t i = 0; i < PageKinds().size(); ++i) {
        const TPageKind& kind = PageKinds()[i];
        const Case& c = cases[i];
        ASSERT_STREQ(kind.name, c.page);
        SCOPED_TRACE(kind.name);
        PageOnDevices p(kind);
        const Bytes good = Patterned(kind.size);
        p.GetRecord(good);
        // The text is set without leaving the edit, so Set itself has to parse it as typed, and
        // the message quotes it. DTMB's address edit is hexadecimal, which is why its case uses
        // xyz: letters up to F would be digits there.
        p.Find<QLineEdit>(c.edit)->setText(QString::fromLatin1(c.typed));
        p.page->btnSetClick();
        EXPECT_EQ(p.seams.messages, QStringList { QString::fromLatin1(c.message) });
        EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
        EXPECT_TRUE(PageOnDevices::Silent(p.pageDev));
        // Shown again from the record, the page sends what it read.
        p.seams.messages.clear();
        p.page->btnGetClick();
        p.Forget();
        p.ExpectSetSends(good);
        EXPECT_TRUE(p.seams.messages.isEmpty());
    }
}

// An edit left empty is no number: Set names it and sends nothing (a hexadecimal edit
// would otherwise read as 0).
TEST(TerrestrialPages, AnEmptyEditStopsSetItIsNoZero)
{
    struct Case {
        const char* page;
        const char* edit;
        const char* message;
    } const cases[] = {
        { "DTMB", "edtBDReceiveAddr", "'' is not a valid integer value" },
        { "COFDM", "edtBDReceiveAddr", "'' is not a valid integer value" },
        { "DVB-T", "edtFreq", "'' is not a valid integer value" },
        { "SFN", "edtBrdcastSeekAddr", "'' is not a valid integer value" },
        { "DMB-TH", "edtRf", "'' is not a valid floating point value" },
    };
    // Pages are looked up by name here, so the rows may stand in any order and a page may be left
    // out. ATSC-T has its empty edit among the cases of the test before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.edit);
        PageOnDevices p(Kind(c.page));
        p.GetRecord(Patterned(p.kind.size));
        p.Find<QLineEdit>(c.edit)->clear();
        p.page->btnSetClick();
        EXPECT_EQ(p.seams.messages, QStringList { QString::fromLatin1(c.message) });
        EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
        EXPECT_TRUE(PageOnDevices::Silent(p.pageDev));
    }
}

// The record goes with the look: once the page showed another device, it holds nothing of
// the first one, not even when that one is shown again. Set then wants a read of the device
// shown and sends nothing, to either device; after that read it sends what the read gave.
TEST(TerrestrialPages, BackOnADeviceAfterAnotherItsRecordIsNotRead)
{
    for (const TPageKind& kind : PageKinds()) {
        SCOPED_TRACE(kind.name);
        PageOnDevices p(kind);
        const Bytes recordA = Patterned(kind.size);
        p.GetRecord(recordA);
        FakeDevice b;
        RecordStore storeB(Bytes(kind.size, 0x5A));
        storeB.Install(b, kind.get, kind.setHeader);
        // Changes the device as the main window does, first the selection and then the address.
        // Both ports are parameters because Get and Set need not use the same one; a single device
        // may also play both, as b does below.
        const auto show = [&p, &kind](FakeDevice& own, FakeDevice& selected) {
            p.selected.Select(uint8_t(kind.probeType), "127.0.0.1", selected.Port());
            p.page->SetAddress("127.0.0.1", own.Port());
        };

        show(b, b);
        p.page->btnSetClick();
        EXPECT_EQ(p.seams.messages, QStringList { "Read the device first." });
        EXPECT_TRUE(PageOnDevices::Silent(b));

        p.seams.messages.clear();
        // The first device comes back with the very ports it had, so the page could recognise it
        // by them. Set must be refused all the same, and the three ports involved must stay
        // silent.
        show(p.pageDev, p.selectedDev);
        p.page->btnSetClick();
        EXPECT_EQ(p.seams.messages, QStringList { "Read the device first." });
        EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
        EXPECT_TRUE(PageOnDevices::Silent(p.pageDev));
        EXPECT_TRUE(PageOnDevices::Silent(b));

        p.seams.messages.clear();
        p.GetRecord(recordA);
        p.ExpectSetSends(recordA);
        EXPECT_TRUE(p.seams.messages.isEmpty()) << p.seams.messages.join('|').toStdString();
    }
}

TEST(TerrestrialPages, ProbeAsksTheDeviceForItsType)
{
    for (const TPageKind& kind : PageKinds()) {
        SCOPED_TRACE(kind.name);
        PageOnDevices p(kind);
        FakeDevice probed;
        Bytes answer(24, 0);
        // The type stands in byte 4 of the 24 that follow the echo, so at offset 6 of the
        // datagram. The rest is zero, which leaves the type as the one thing the two probes differ
        // in.
        answer[4] = uint8_t(kind.probeType);
        probed.OnPrefix(Hex("47 0F"), devsim::Concat({ Hex("47 0F"), answer }));
        EXPECT_TRUE(p.page->ProbeDevice(probed.Ip().c_str(), probed.Port()));
        // One more than the type can still be a real device: for DVB-T, 53 becomes 54, the type of
        // DMB-TH. The old answer is removed, so the second probe can meet only the new one.
        answer[4] = uint8_t(kind.probeType + 1);
        probed.ClearRules();
        probed.OnPrefix(Hex("47 0F"), devsim::Concat({ Hex("47 0F"), answer }));
        EXPECT_FALSE(p.page->ProbeDevice(probed.Ip().c_str(), probed.Port()));
    }
}

TEST(TerrestrialPages, ActivationReadsNothingFactorySettingReads)
{
    for (const TPageKind& kind : PageKinds()) {
        SCOPED_TRACE(kind.name);
        PageOnDevices p(kind);
        p.page->SetOnline(true);
        p.page->SetActive(true);
        // Going online and active must send nothing to the port a Get would use. FactorySetting
        // then sends one Get there, which the fake device answers, so no message is due at the
        // end.
        EXPECT_TRUE(PageOnDevices::Silent(p.GetDev()));
        p.page->FactorySetting();
        EXPECT_EQ(PageOnDevices::Seen(p.GetDev()), std::vector<std::string> { HexOf(kind.get) });
        p.page->SetActive(false);
        EXPECT_TRUE(p.seams.messages.isEmpty());
    }
}

TEST(TerrestrialPages, EveryControlIsNamedAfterInitFrame)
{
    for (const TPageKind& kind : PageKinds()) {
        SCOPED_TRACE(kind.name);
        PageOnDevices p(kind);
        p.owner.show();
        EXPECT_EQ(UnnamedControls(p.page.get()), QStringList());
    }
}

// The text a label, a check box or a group box shows; the name a screen reader gives a
// list that stands without a label.
QString Caption(const QWidget* w)
{
    // The four Qt classes asked for do not derive from one another, so the order of these tests
    // has no effect. QAbstractButton covers check boxes and push buttons alike.
    if (const auto* list = qobject_cast<const QComboBox*>(w))
        return list->accessibleName();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title();
    // Another kind of widget, or null, gets a text that is none of the expected captions, so the
    // comparison fails and says why.
    return QStringLiteral("(no caption)");
}

TEST(TerrestrialPages, TheMfnSfnAndDtmbPagesPlaceAndCaptionTheirControlsInOrder)
{
    // Per page: the labels and check boxes of the parameters grid in the order they fill
    // its cells (two to a row), then captions of that page, the grid's and others.
    const struct {
        const char* kind;
        std::vector<const char*> grid;
        std::vector<std::pair<const char*, const char*>> captions;
    } pages[] = {
        { "COFDM",
          { "lblTS_InputPort", "lblEXT_CLk_SEL", "lblRunning_State", "lblDVB_T_Cons", "lblDVB_T_GI", "lblDVB_T_Alpha",
            "lblTrans_BW", "lblHP_Rate", "lblLP_Rate", "lblTrans_mode", "lblRf", "lblIf_electrical_level", "lblFreq",
            "lblIF_freq", "chkSpec_Inv", "chkModu_On", "chkInsertNIT", "chkDpd_Enable", "chkDpd_NonLinear",
            "lblMaxDelayOffset", "lblBDReceiveAddr" },
          { { "lblTS_InputPort", "TS Input Port" }, { "lblEXT_CLk_SEL", "EXT CLK SEL" },
            { "lblMaxDelayOffset", "Max Delay offset" }, { "lblMaxDelayOffsetUnit", "ms" },
            { "lblBDReceiveAddr", "BD Receive Addr" }, { "lblBDReceiveAddrHex", "0x" },
            { "lblIF_freq", "Intermediate Frequency" } } },
        { "DTMB",
          { "lblRunning_State", "lblMod_State", "lblTime_Inter_Depth", "lblDMB_TH_GI", "lblTrans_mode", "lblTS_InputPort",
            "lblEXT_CLk_SEL", "lblFreq", "lblIF_freq", "lblRf", "lblIf_electrical_level", "lblMaxDelayOffset",
            "lblBDReceiveAddr", "chkSpec_Inv", "chkModu_On", "chkInsertNIT", "chkDpd_Enable", "chkDpd_NonLinear" },
          { { "lblRunning_State", "Running State" }, { "lblMod_State", "Mod State" },
            { "lblTime_Inter_Depth", "Time Inter Depth" }, { "lblDMB_TH_GI", "DMB TH GI" },
            { "lblTrans_mode", "Trans mode" }, { "lblTS_InputPort", "TS Input Port" },
            { "lblEXT_CLk_SEL", "EXT CLK SEL" }, { "lblFreq", "Freq" }, { "lblIF_freq", "IF Freq" }, { "lblRf", "RF" },
            { "lblRfUnit", "db" }, { "lblIf_electrical_level", "IF electrical level" }, { "lblIfUnit", "db" },
            { "lblMaxDelayOffset", "Max Delay offset" }, { "lblMaxDelayOffsetUnit", "ms" },
            { "lblBDReceiveAddr", "BD Receive Addr" }, { "lblBDReceiveAddrHex", "0x" }, { "chkSpec_Inv", "Spec Inv" },
            { "chkModu_On", "Modu On" }, { "chkInsertNIT", "NIT Insert" }, { "chkDpd_Enable", "Dpd_Enable" },
            { "chkDpd_NonLinear", "Dpd_NonLinear" }, { "gbRecommend", "Recommend" }, { "cbRecommend", "Recommend" } } },
        { "DMB-TH",
          { "lblRunning_State", "lblMod_State", "lblTime_Inter_Depth", "lblDMB_TH_GI", "lblTrans_mode", "lblFreq",
            "lblIF_freq", "lblRf", "lblIf_electrical_level", "chkSpec_Inv", "chkModu_On", "lblInput_Sel",
            "chkInsertNIT" },
          { { "lblRunning_State", "Running State" }, { "lblMod_State", "Mod State" },
            { "lblTime_Inter_Depth", "Time Inter Depth" }, { "lblDMB_TH_GI", "DMB TH GI" },
            { "lblTrans_mode", "Trans mode" }, { "lblFreq", "Freq" }, { "lblIF_freq", "IF freq" }, { "lblRf", "Rf" },
            { "lblRfUnit", "db" }, { "lblIf_electrical_level", "If electrical level" }, { "lblIfUnit", "db" },
            { "chkSpec_Inv", "Spec Inv" }, { "chkModu_On", "Modu On" }, { "lblInput_Sel", "Input Sel" },
            { "chkInsertNIT", "Insert NIT" }, { "gbRecommend", "Recommend" }, { "cbRecommend", "Recommend" } } },
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.kind);
        PageOnDevices p(Kind(page.kind));
        auto* panel = p.page->findChild<QWidget*>(QStringLiteral("pnlParameters"));
        ASSERT_NE(panel, nullptr);
        // The grid has to be the first item of the panel's layout. An item that is no layout gives
        // null here, and so does a layout of another class; the check that follows reports both.
        auto* grid = qobject_cast<QGridLayout*>(panel->layout()->itemAt(0)->layout());
        ASSERT_NE(grid, nullptr);
        for (int cell = 0; cell < int(page.grid.size()); ++cell) {
            SCOPED_TRACE(page.grid[cell]);
            auto* w = p.page->findChild<QWidget*>(QString::fromLatin1(page.grid[cell]));
            ASSERT_NE(w, nullptr);
            const int index = grid->indexOf(w);
            ASSERT_GE(index, 0);
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            // A cell takes two grid columns, so column / 2 picks the left or right half of the
            // row. COFDM's lblDVB_T_Alpha is entry 5 of its list, counted from 0, and belongs in
            // row 2 from column 2: 2 * 2 + 1 = 5.
            EXPECT_EQ(row * 2 + column / 2, cell);
        }
        // A label and its control take an item each, a check box one.
        int items = 0;
        // For DMB-TH, three check boxes and ten labels give 3 + 20 = 23 items. Unit labels such as
        // lblRfUnit are not counted, so they have to sit inside their control's item, and an extra
        // widget put straight into the grid fails the count.
        for (const char* name : page.grid)
            items += QByteArray(name).startsWith("chk") ? 1 : 2;
        EXPECT_EQ(grid->count(), items);
        for (const auto& [name, text] : page.captions) {
            SCOPED_TRACE(name);
            auto* w = p.page->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(Caption(w), QString::fromLatin1(text));
        }
    }
}

TEST(TerrestrialPages, RegisteredPagesJoinTheRegistryHeldPagesComeFromTheirFactories)
{
    const struct {
        int type;
        void (*registration)();
        const char* name;
    } registered[] = {
        { 0x51, RegisterD51Frame, "COFDM Modulator" },
        { 0x68, RegisterD68Frame, "DTMB_T" },
        { 0x63, RegisterAtsc_t_modulatorFrame, "ATSC-T Modulator" },
        { 0x75, RegisterD75Frame, "Communications Machine" },
    };
    for (const auto& r : registered) {
        SCOPED_TRACE(r.name);
        r.registration();
        const DevInfoEntry* entry = FindDevInfo(r.type);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Name, r.name);
        QWidget owner;
        // The page gets the owner as its Qt parent and is deleted with it at the end of the round,
        // so the test frees nothing. A factory that ignored the owner would leak the page, which
        // the parent check catches.
        TfmDev* page = entry->Factory(&owner);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetDevType(), r.type);
        EXPECT_EQ(page->parentWidget(), &owner);
    }
    for (const TPageKind& kind : PageKinds()) {
        SCOPED_TRACE(kind.name);
        QWidget owner;
        TfmDev* page = kind.create(&owner);
        EXPECT_EQ(page->GetDevType(), kind.devType);
        EXPECT_EQ(page->parentWidget(), &owner);
    }
    QWidget owner;
    // The device type cannot tell the three held pages apart, as they all report 0. The cast looks
    // at the class itself and gives null for a wrong one.
    EXPECT_NE(qobject_cast<TfmDvb_t_euro*>(CreateDvb_t_euroFrame(&owner)), nullptr);
    EXPECT_NE(qobject_cast<TfmDvb_t_china*>(CreateDvb_t_chinaFrame(&owner)), nullptr);
    EXPECT_NE(qobject_cast<TfmSFN_AdapterFrame*>(CreateSFN_AdapterFrame(&owner)), nullptr);
    EXPECT_NE(qobject_cast<TfmD51*>(CreateD51Frame(&owner)), nullptr);
    EXPECT_NE(qobject_cast<TfmD68*>(CreateD68Frame(&owner)), nullptr);
    EXPECT_NE(qobject_cast<TfmAtsc_t_modulatorFrame*>(CreateAtsc_t_modulatorFrame(&owner)), nullptr);
    EXPECT_NE(qobject_cast<TfmD75*>(CreateD75Frame(&owner)), nullptr);
}

// A Get the device leaves unanswered: only the page is busy (a Set clicked meanwhile is
// not taken), Escape gives the wait up, nothing more goes out and no box shows.
TEST(TerrestrialPages, EscapeGivesUpASilentGetAndTheBusyPageTakesNoSetMeanwhile)
{
    const TPageKind& kind = PageKinds()[0];
    PageOnDevices p(kind, {});
    p.owner.show();
    // Without rules the device keeps silent but still counts what arrives. That count tells the
    // helper that the Get is out and the wait has begun.
    p.GetDev().ClearRules();
    const EscapeRun run = EscapeTheWait(p.page.get(), { .start = p.page->btnGet,
                                                        .requestReached = [&p] { return p.GetDev().ReceivedCount() >= 1; },
                                                        .refused = p.page->btnSet });
    EXPECT_TRUE(run.escaped);
    // At least one tick during the wait means that the event loop kept running, so the rest of the
    // program was not frozen.
    EXPECT_GE(run.ticksWhileWaiting, 1);
    // Events still queued are delivered first; a Set click merely put off during the wait would
    // otherwise escape the check that follows.
    QCoreApplication::processEvents();
    EXPECT_EQ(PageOnDevices::Seen(p.GetDev()), std::vector<std::string> { HexOf(kind.get) })
        << "the click during the wait sent a Set";
    EXPECT_TRUE(PageOnDevices::Silent(kind.getAtSelected ? p.pageDev : p.selectedDev));
    EXPECT_TRUE(p.seams.messages.isEmpty()) << p.seams.messages.join('|').toStdString();
    EXPECT_TRUE(p.page->isEnabled());
}

} // namespace
} // namespace terrestrial
