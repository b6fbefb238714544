// The two pages with a local file: the ATSC-T modulator's "ENC5" file through Local Save
// and Local Load, the communications machine's settings file.
#include "PageFixture.h"

#include "Partial/D63/Atsc_t_modulatorFrame.h"
#include "Partial/D75/D75Frame.h"
#include "z/ctrls/IPEdit.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace terrestrial {
namespace {

// Returns an empty array when the file can't be opened, so a missing file and an empty one look
// the same here; a caller that compares with real contents fails in either case.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates first, so a test can write the same path again in a loop with no tail of a longer file
// left behind. A failed open ends this helper only: the calling test runs on, with the old file or
// none.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The size is passed along, so zero bytes inside a record don't end the copy. The result holds its
// own copy and may outlive the argument.
QByteArray AsBytes(const Bytes& bytes) { return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())); }

// SMPTE, auto clock, 474 MHz, 10.5 dB, inverted, modulation off.
const Bytes kAtsc = Hex("01 02 80 AA 40 1C 69 01 00");

// The frequency travels in hertz, low byte first: 80 AA 40 1C is 0x1C40AA80, 474000000, shown as
// 474.000000. The level travels in tenths of a dB: 0x69 is 105, shown as 10.5.
TEST(AtscPage, GetShowsFixedDecimalsAndTheEditsKeepTheirLimits)
{
    PageOnDevices p(Kind("ATSC-T"));
    auto* page = static_cast<TfmAtsc_t_modulatorFrame*>(p.page.get());
    EXPECT_EQ(page->lblEXT_CLK->text(), "Reference Clock");
    EXPECT_EQ(page->chkRF_Spec_Inv->text(), "RF Spectrum Invert");
    p.GetRecord(kAtsc);
    EXPECT_EQ(page->cbTS_Input_Port->currentText(), "SMPTE");
    EXPECT_EQ(page->cbEXT_CLK->currentText(), "Auto");
    EXPECT_EQ(page->edtRF_Frequency->text(), "474.000000");
    EXPECT_EQ(page->edtRF_ATT->text(), "10.5");
    EXPECT_TRUE(page->chkRF_Spec_Inv->isChecked());
    EXPECT_FALSE(page->chkRF_Modulation->isChecked());

    // Out of range values move to the nearer limit, 110 or 870 for the frequency and 16 for the
    // level. Spare decimals are cut and not rounded: 7.86 becomes 7.8.
    ExpectExitChecks({
        { page->edtRF_Frequency, "100", "110" }, { page->edtRF_Frequency, "900", "870" },
        { page->edtRF_ATT, "20", "16" },         { page->edtRF_ATT, "7.86", "7.8" },
    });
    // These texts are set without leaving the edits, so Set has to take what the controls hold at
    // the click. The last decimal is a single hertz and must survive the conversion from text to a
    // whole number.
    page->edtRF_Frequency->setText("474.000001");
    page->edtRF_ATT->setText("16");
    // One hertz more turns the low byte at offset 2 from 80 to 81, and 16 dB is 160, A0, at offset
    // 6. The other bytes must go back as they were read.
    p.ExpectSetSends(Patched(Patched(kAtsc, 2, Hex("81 AA 40 1C")), 6, Hex("A0")));
    EXPECT_TRUE(p.seams.messages.isEmpty());
}

TEST(AtscPage, LocalSaveWritesTheTagAndTheRecordTheControlsShow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("atsc.bin");
    PageOnDevices p(Kind("ATSC-T"));
    auto* page = static_cast<TfmAtsc_t_modulatorFrame*>(p.page.get());
    p.GetRecord(kAtsc);
    page->edtRF_Frequency->setText("474.000001");
    page->ExportConfig(path);
    // The file is the four tag bytes followed by the nine record bytes in wire order. The edited
    // frequency is in it, so the save takes the controls and not the record last read.
    EXPECT_EQ(FileBytes(path).toHex(' ').toUpper().toStdString(),
              HexOf(devsim::Concat({ Hex("45 4E 43 35"), Patched(kAtsc, 2, Hex("81 AA 40 1C")) })));
    // GetRecord ended by forgetting its own traffic, so any datagram found here could only come
    // from the save.
    EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
    EXPECT_TRUE(PageOnDevices::Silent(p.pageDev));

    // A text that is no number writes nothing: the old file stays.
    page->edtRF_ATT->setText("x");
    page->ExportConfig(path);
    EXPECT_EQ(p.seams.messages, QStringList { "'x' is not a valid floating point value" });
    // Four tag bytes and nine record bytes: the refused save neither emptied nor shortened the
    // file written before.
    EXPECT_EQ(FileBytes(path).size(), 13);

    // A folder that does not exist: the file system's words, nothing else.
    p.seams.messages.clear();
    // A valid level again, so that the path is the only thing left to fail.
    page->edtRF_ATT->setText("1");
    page->ExportConfig(dir.filePath("missing/atsc.bin"));
    ASSERT_EQ(p.seams.messages.size(), 1);
    EXPECT_TRUE(p.seams.messages[0].startsWith("Cannot write"));
}

TEST(AtscPage, LocalLoadSendsAWholeFileAndNothingOfAnyOther)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("atsc.bin");
    // 40 4B 4C 00 is 0x004C4B40, 5000000 Hz, and 0x32 is 50 tenths of a dB. The frequency lies
    // below the 110 that leaving the edit enforces, so this also shows that a loaded record is
    // displayed and sent without that limit.
    const Bytes loaded = Hex("02 01 40 4B 4C 00 32 00 01");  // 5 MHz, 5 dB
    // A file is taken only with the right tag and exactly 13 bytes. The short one has 11 and the
    // long one 14, so both a missing tail and a surplus byte are refused.
    struct Case {
        const char* name;
        Bytes file;
        bool taken;
    } const cases[] = {
        { "the file", devsim::Concat({ Hex("45 4E 43 35"), loaded }), true },
        { "another tag", devsim::Concat({ Hex("45 4E 43 34"), loaded }), false },
        { "short", devsim::Concat({ Hex("45 4E 43 35"), Bytes(loaded.begin(), loaded.end() - 2) }), false },
        { "long", devsim::Concat({ Hex("45 4E 43 35"), loaded, Hex("00") }), false },
        { "empty", {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageOnDevices p(Kind("ATSC-T"));
        auto* page = static_cast<TfmAtsc_t_modulatorFrame*>(p.page.get());
        // Reading first puts 474 MHz on the page, which a refused file must leave there and an
        // accepted one must replace with 5.
        p.GetRecord(kAtsc);
        WriteBytes(path, AsBytes(c.file));
        page->ImportConfig(path);
        if (c.taken) {
            EXPECT_TRUE(p.seams.messages.isEmpty());
            EXPECT_EQ(page->edtRF_Frequency->text(), "5.000000");
            EXPECT_EQ(page->cbTS_Input_Port->currentText(), "Auto");
            // The import itself writes the record to the selected device; no click on Set is
            // needed.
            EXPECT_EQ(PageOnDevices::Seen(p.selectedDev), std::vector<std::string> { p.SetOf(loaded) });
        } else {
            EXPECT_EQ(p.seams.messages, QStringList { "Operation failed" });
            EXPECT_EQ(page->edtRF_Frequency->text(), "474.000000");
            EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
        }
        EXPECT_TRUE(PageOnDevices::Silent(p.pageDev));
    }

    PageOnDevices p(Kind("ATSC-T"));
    p.page->ImportConfig(dir.filePath("none.bin"));
    ASSERT_EQ(p.seams.messages.size(), 1);
    EXPECT_TRUE(p.seams.messages[0].startsWith("Cannot read"));
    EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
}

// A file loaded is for the device shown when it was loaded: it goes to that device, and
// neither to another one shown after nor to the first one met again.
TEST(AtscPage, ALoadedFileIsTheDeviceShownWhenItWasLoaded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("atsc.bin");
    const Bytes loaded = Hex("02 01 40 4B 4C 00 32 00 01");
    WriteBytes(path, AsBytes(devsim::Concat({ Hex("45 4E 43 35"), loaded })));
    PageOnDevices p(Kind("ATSC-T"));
    auto* page = static_cast<TfmAtsc_t_modulatorFrame*>(p.page.get());
    page->ImportConfig(path);
    EXPECT_EQ(PageOnDevices::Seen(p.selectedDev), std::vector<std::string> { p.SetOf(loaded) });
    // Drops the write made by the import, so that the silence checked at the end covers the later
    // Set clicks alone.
    p.Forget();

    FakeDevice b;
    // Moves the page to another device as a whole: the selected port, where Set writes, and the
    // page's own address change together.
    const auto show = [&p](FakeDevice& own, FakeDevice& selected) {
        p.selected.Select(uint8_t(p.kind.probeType), "127.0.0.1", selected.Port());
        p.page->SetAddress("127.0.0.1", own.Port());
    };
    show(b, b);
    page->btnSetClick();
    EXPECT_EQ(p.seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(PageOnDevices::Silent(b));

    p.seams.messages.clear();
    // Back at the first device the page still refuses, so the loaded record was given up on the
    // change and isn't remembered for each device.
    show(p.pageDev, p.selectedDev);
    page->btnSetClick();
    EXPECT_EQ(p.seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
    EXPECT_TRUE(PageOnDevices::Silent(p.pageDev));
}

// PID 1FFF, power 3, 80 %, 99 %, 10.0.0.1, 255.255.255.0, 10.0.0.254, user service,
// 1024 kbit/s, counters 1..8, no clear, TX 30, 0x11, RX 24, 0x22, reserved.
const Bytes kD75 = Hex("FF 1F 00 00 03 00 00 00 50 00 63 00 01 00 00 0A 00 FF FF FF FE 00 00 0A 01 00 00 00"
                       "00 04 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00"
                       "07 00 00 00 08 00 00 00 00 00 00 00 30 00 00 00 11 00 00 00 24 00 00 00 22 00 00 00"
                       "A1 A2 A3 A4 A5 A6 A7 A8");

// Multi-byte fields are low byte first: 01 00 00 0A reads as 0x0A000001, 10.0.0.1. The PID and the
// two channel lists show hexadecimal, so byte 0x30 is item "30", while the reference data shows
// decimal, so 0x11 is "17".
TEST(CommunicationsMachinePage, GetShowsSettingsStatusAndCounters)
{
    PageOnDevices p(Kind("Communications Machine"));
    auto* page = static_cast<TfmD75*>(p.page.get());
    EXPECT_EQ(page->gbTx->title(), "Parameters");
    EXPECT_EQ(page->btnSaveCfg->text(), "Save Cfg");
    EXPECT_EQ(page->cbbandRateCtrl->itemText(0), "  256Kbps");
    p.GetRecord(kD75);
    EXPECT_EQ(page->edtPMTPID->text(), "1FFF");
    EXPECT_EQ(page->cbPowSet->currentText(), "3");
    EXPECT_EQ(page->edtStreng->text(), "80");
    EXPECT_EQ(page->edtQuality->text(), "99");
    EXPECT_EQ(page->ipaddr->GetIP(), 0x0A000001u);
    EXPECT_EQ(page->ipmask->GetIP(), 0xFFFFFF00u);
    EXPECT_EQ(page->ipgateaddr->GetIP(), 0x0A0000FEu);
    EXPECT_TRUE(page->chkuserServiceCtrl->isChecked());
    EXPECT_EQ(page->cbbandRateCtrl->currentText(), "1024Kbps");
    EXPECT_EQ(page->edtrx_frames->text(), "1");
    EXPECT_EQ(page->edttx_error_octets->text(), "8");
    EXPECT_EQ(page->cbTxRefch->currentText(), "30");
    EXPECT_EQ(page->edtTxRefdata->text(), "17");
    EXPECT_EQ(page->cbRxRefch->currentText(), "24");
    EXPECT_TRUE(page->edtrx_frames->isReadOnly());

    Choose(page->cbTxRefch, "31");
    page->ipaddr->SetIP(0xC0A80102);
    page->edtPMTPID->setText("100");
    // The channel is at offset 68, the address at 12 and the PID at 0, where the typed 100 is
    // hexadecimal and becomes 00 01. Status, counters and reserved bytes must return exactly as
    // read.
    p.ExpectSetSends(Patched(Patched(Patched(kD75, 68, Hex("31")), 12, Hex("02 01 A8 C0")), 0, Hex("00 01")));
    EXPECT_TRUE(p.seams.messages.isEmpty());
}

TEST(CommunicationsMachinePage, SettingsFileSavedAndLoadedUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("machine.cfg");
    PageOnDevices p(Kind("Communications Machine"));
    auto* page = static_cast<TfmD75*>(p.page.get());
    p.GetRecord(kD75);
    Choose(page->cbTxRefch, "30");
    page->ipaddr->SetIP(0x0A000001);
    p.seams.files.push_back(dir.filePath("machine"));   // the extension is added
    page->btnSaveCfg->click();
    const QByteArray saved = FileBytes(path);
    // The file keeps the channel in decimal, 48 for the item "30", but the PID as the hexadecimal
    // text of the edit.
    EXPECT_TRUE(saved.contains("refch0=48\r\n"));
    EXPECT_TRUE(saved.contains("ipaddr=10.0.0.1\r\n"));
    EXPECT_TRUE(saved.startsWith("[Params]\r\npid=1FFF\r\n"));
    EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));

    // Changed controls come back from the file; status and counters stay as read.
    Choose(page->cbTxRefch, "36");
    Choose(page->cbPowSet, "8");
    page->ipmask->SetIP(0xFF000000);
    page->edtPMTPID->setText("20");
    p.seams.files.push_back(path);
    page->btnLoadCfg->click();
    EXPECT_TRUE(p.seams.messages.isEmpty()) << p.seams.messages.join('|').toStdString();
    EXPECT_EQ(page->cbTxRefch->currentText(), "30");
    EXPECT_EQ(page->cbPowSet->currentText(), "3");
    EXPECT_EQ(page->ipmask->GetIP(), 0xFFFFFF00u);
    EXPECT_EQ(page->edtPMTPID->text(), "1FFF");
    EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
    p.seams.files.push_back(path);
    page->btnSaveCfg->click();
    // Saving after the load gives the same bytes, so nothing is lost or reformatted on the way
    // through the controls.
    EXPECT_EQ(FileBytes(path), saved);
    // The file has no status, counters or reserved bytes; the full record can go out only because
    // the earlier read still supplies them.
    p.ExpectSetSends(kD75);
}

// The ATSC-T file holds the record whole: the operator's, it goes to the device shown with
// no read of it. The communications machine's file holds no status, counters or reserved
// bytes: after loading it, Set still wants a read of this device, and then carries them.
TEST(TerrestrialFiles, OnlyAWholeRecordFromAFileGoesWithoutARead)
{
    QTemporaryDir dir;
    const QString atscFile = dir.filePath("atsc.bin");
    const Bytes loaded = Hex("02 01 40 4B 4C 00 32 00 01");
    WriteBytes(atscFile, AsBytes(devsim::Concat({ Hex("45 4E 43 35"), loaded })));
    PageOnDevices atsc(Kind("ATSC-T"));
    // No read comes before this import, so the record sent can only come from the file.
    atsc.page->ImportConfig(atscFile);
    EXPECT_EQ(PageOnDevices::Seen(atsc.selectedDev), std::vector<std::string> { atsc.SetOf(loaded) });
    EXPECT_TRUE(atsc.seams.messages.isEmpty()) << atsc.seams.messages.join('|').toStdString();

    const QString machineFile = dir.filePath("machine.cfg");
    WriteBytes(machineFile, "[Params]\r\npid=20\r\npowSet=9\r\nrefch0=36\r\nrefch1=54\r\nbandRateCtrl=4096\r\n"
                            "userServiceCtrl=0\r\nclearCnt=1\r\nipaddr=10.1.2.3\r\nipmask=255.0.0.0\r\n"
                            "ipgateaddr=10.1.2.4\r\n");
    PageOnDevices machine(Kind("Communications Machine"));
    auto* page = static_cast<TfmD75*>(machine.page.get());
    machine.seams.files.push_back(machineFile);
    page->btnLoadCfg->click();
    EXPECT_EQ(page->edtPMTPID->text(), "20");
    // The load did fill the controls, yet Set is refused: the page has no record of this device to
    // take the remaining bytes from.
    page->btnSet->click();
    EXPECT_EQ(machine.seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(PageOnDevices::Silent(machine.selectedDev));
}

// On a page that never read this device a cancelled load has no record of the device to
// show again: no address turns into 0.0.0.0, no typed PID into 0.
TEST(CommunicationsMachinePage, ACancelledLoadBeforeAnyReadChangesNothing)
{
    PageOnDevices p(Kind("Communications Machine"));
    auto* page = static_cast<TfmD75*>(p.page.get());
    page->edtPMTPID->setText("ABC");
    ASSERT_TRUE(page->ipaddr->GetBlank());
    // No file name was queued for the dialog, which makes this load a cancelled one.
    page->btnLoadCfg->click();
    EXPECT_EQ(page->edtPMTPID->text(), "ABC");
    for (TIPEdit* address : { page->ipaddr, page->ipmask, page->ipgateaddr })
        EXPECT_TRUE(address->GetBlank()) << address->objectName().toStdString();
    EXPECT_TRUE(p.seams.messages.isEmpty()) << p.seams.messages.join('|').toStdString();
    EXPECT_TRUE(PageOnDevices::Silent(p.selectedDev));
    EXPECT_TRUE(PageOnDevices::Silent(p.pageDev));
}

// Each bad file differs from the good one in a single entry: a PID that isn't hexadecimal, a
// missing key, an address part above 255. One bad entry must refuse the whole file, with no valid
// entry applied.
TEST(CommunicationsMachinePage, ABadFileChangesNothingACancelledOneRedraws)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("machine.cfg");
    PageOnDevices p(Kind("Communications Machine"));
    auto* page = static_cast<TfmD75*>(p.page.get());
    p.GetRecord(kD75);
    const QByteArray good = "[Params]\r\npid=20\r\npowSet=9\r\nrefch0=36\r\nrefch1=54\r\nbandRateCtrl=4096\r\n"
                            "userServiceCtrl=0\r\nclearCnt=1\r\nipaddr=10.1.2.3\r\nipmask=255.0.0.0\r\n"
                            "ipgateaddr=10.1.2.4\r\n";
    struct Case {
        const char* name;
        QByteArray from;
        QByteArray to;
    } const cases[] = {
        { "pid xyz", "pid=20", "pid=xyz" },
        { "no power", "powSet=9\r\n", "" },
        { "address not dotted", "ipaddr=10.1.2.3", "ipaddr=10.1.2.300" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text = good;
        text.replace(c.from, c.to);
        WriteBytes(path, text);
        // ABC differs from both the record's 1FFF and the file's 20, so the check below tells an
        // untouched edit from a redrawn or a loaded one.
        page->edtPMTPID->setText("ABC");
        p.seams.messages.clear();
        p.seams.files.push_back(path);
        page->btnLoadCfg->click();
        EXPECT_EQ(p.seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(page->edtPMTPID->text(), "ABC");
        EXPECT_EQ(page->cbPowSet->currentText(), "3");
    }

    // Cancelled: the record is shown again, the typed PID dropped.
    p.seams.messages.clear();
    // With no file name queued the dialog is cancelled. Unlike a bad file, this brings back the
    // record read earlier, so ABC gives way to 1FFF.
    page->btnLoadCfg->click();
    EXPECT_EQ(page->edtPMTPID->text(), "1FFF");
    EXPECT_TRUE(p.seams.messages.isEmpty());

    // A power code no item carries is kept from the file and sent as it is.
    WriteBytes(path, good);
    p.seams.files.push_back(path);
    page->btnLoadCfg->click();
    // The list has no item for 9 and shows none, so the value sent below can't come from the list
    // and must be kept beside it.
    EXPECT_EQ(page->cbPowSet->currentIndex(), -1);
    EXPECT_EQ(page->cbTxRefch->currentText(), "24");
    EXPECT_EQ(page->cbRxRefch->currentText(), "36");
    Bytes sent = Patched(kD75, 0, Hex("20 00 00 00 09"));
    // One run from offset 12: address, mask and gateway with their bytes reversed, user service 0,
    // then 00 10 for 4096. The run stops at offset 29, as the upper half of the rate is zero
    // already.
    sent = Patched(sent, 12, Hex("03 02 01 0A 00 00 00 FF 04 02 01 0A 00 00 00 00 00 10"));
    // Clear is 1 at offset 64, and the decimal channels 36 and 54 of the file are 0x24 at 68 and
    // 0x36 at 76. The reference data at 72 and 80 isn't in the file and stays as read.
    sent = Patched(Patched(Patched(sent, 64, Hex("01")), 68, Hex("24")), 76, Hex("36"));
    p.ExpectSetSends(sent);
    EXPECT_TRUE(p.seams.messages.isEmpty());
}

} // namespace
} // namespace terrestrial
