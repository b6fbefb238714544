// The DS3 QAM modulator page (tree type code 23, type byte 0x58) against fake devices: the
// page's own address answers the TS id, PID mapping and original network id; the device
// selected in the tree answers the record, the program lists, the selection table, the
// program edits and the PID pass tables. The MODX file is exported from the fake device and
// loaded back into it.
#include "Partial/Ds3QamModulator/Ds3QamModulatorFrame.h"

#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "NITFrame/NITFrame.h"
#include "Remux/RemuxNit.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "devsim/FakeDevice.h"
#include "records/QpskToTransMux/RemuxFakes.h"
#include "common/Partial/D85/RemuxPageFixture.h"
#include "support/DialogSeams.h"
#include "support/DeviceMarker.h"
#include "support/FindByLabel.h"
#include "support/GivenUpWrites.h"
#include "support/PageInput.h"
#include "support/PostInput.h"
#include "platform/gui/DevicePoll.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/StatusLamp.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QThread>
#include <QPushButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace remuxpage;

// 474 MHz, 6.875 Msym/s, inversion on, 7.5 dB, 256 QAM, Annex B, 36 MHz, lamps 0x05,
// DS3-4, byte 15 0x77.
const Bytes kRecord = Hex("28 B9 00 00 DB 1A 00 00 01 4B 04 01 00 05 03 77");
const Bytes kGet = Hex("47 58 03");
const Bytes kSetHeader = Hex("47 58 04");

Bytes FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return Bytes(all.begin(), all.end());
}

void WriteBytes(const QString& path, const Bytes& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// The selected device's programs: one base before the page fixture, see ListedPrograms.
class Ds3Page : public ListedPrograms, public PageFixture<TfmDs3QamModulator> {
protected:
    Ds3Page() : ListedPrograms(0x58, 256), PageFixture(kDs3QamTypeCode, kGet, kSetHeader, kRecord)
    {
        m_pageReadsOfGet = 3;
        m_table.Install(m_selectedDev, 0x58);
        SetPrograms(1, { remuxsim::Program(1, "One"), remuxsim::Program(2, "Two") });
        SetPrograms(2, { remuxsim::Program(21, "Asi") });
        m_table.SetByte(0, 1);   // channel 1, program "One" in the output
        m_table.SetByte(128, 1); // channel 2, program "Asi"
        InstallLists(m_selectedDev, 2);
        for (uint8_t ch = 1; ch <= 2; ++ch)
            m_selectedDev.OnPrefix({ 0x47, 0x58, 0x08, ch }, Bytes { 0x47, 0x58, 0x08, ch });
        m_selectedDev.OnPrefix(Hex("47 58 13 01"), Hex("47 58 13 01 02 01 00 01 10 00 20 1F FF"));
        m_selectedDev.OnPrefix(Hex("47 58 13 02"), Hex("47 58 13 02 01 00 30 00 31"));
        m_selectedDev.OnPrefix(Hex("47 58 12"), [](const devsim::Datagram& d) {
            return std::vector<Reply> { Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 5)) };
        });
        m_pageDev.OnPrefix(Hex("47 58 01 06 00"), Hex("47 58 01 06 00 01 00 04 00 2A 00 00 00"));
        m_pageDev.OnPrefix(Hex("47 58 0A 00"), Hex("47 58 0A 00 01"));
        m_pageDev.OnPrefix(Hex("47 58 01 07 00"), Hex("47 58 01 07 00 01 00 04 00 07 00 00 00"));
        Activate();
        // The activation's own reads (a test of their own looks at them).
        m_selectedDev.ClearReceived();
        m_pageDev.ClearReceived();
    }

    QString Export()
    {
        const QString file = m_dir.filePath("device.modx");
        m_page.ExportConfig(file);
        return file;
    }

    QTemporaryDir m_dir;
};

// --- parameters ---------------------------------------------------------------------------

TEST_F(Ds3Page, GetShowsTheRecordAndTheValuesBesideItAndAnUnchangedSetWritesTheRecordRead)
{
    Get();
    EXPECT_EQ(m_page.cbds3Protocol->currentText(), "DS3-4");
    EXPECT_EQ(m_page.cbQamMode->currentText(), "256 QAM");
    EXPECT_EQ(m_page.edtFreq->text(), "474");
    EXPECT_EQ(m_page.edtSymbol_rate->text(), "6.875");
    EXPECT_EQ(m_page.edtRf->text(), "7.5");
    EXPECT_EQ(m_page.rgEncodeMode->Item(m_page.rgEncodeMode->ItemIndex()), "Annex B");
    EXPECT_EQ(m_page.rgFreqReverse->Item(m_page.rgFreqReverse->ItemIndex()), "Yes");
    EXPECT_EQ(m_page.edtStreamId->text(), "42");
    EXPECT_TRUE(m_page.rbPidNotMap->isChecked());
    EXPECT_EQ(m_page.edtOrgNetworkId->text(), "7");

    m_page.btnSetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { Write(kSetHeader, kRecord) });

    // The protocol the operator chooses goes into byte 14; lamps and byte 15 stay.
    m_selectedDev.ClearReceived();
    m_page.cbds3Protocol->setCurrentIndex(m_page.cbds3Protocol->findText("DS3-10"));
    m_page.btnSetClick();
    Bytes changed = kRecord;
    changed[14] = 9;
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { Write(kSetHeader, changed) });
}

// The record carries the lock flags and a byte no control owns: Set reads it first when
// the page holds none of this device, and a read that fails sends nothing.
TEST(Ds3Writes, SetCarriesOnlyWhatAReadOfThisDeviceGave)
{
    recordguard::ExpectOnlyThisDevicesReadTravels(
        { .name = "DS3 QAM modulator",
          .create = CreateDs3QamModulatorFrame,
          .type = uint8_t(kDs3QamTypeCode),
          .get = kGet,
          .setHeader = kSetHeader,
          .recordA = Bytes(16, 0x00),
          .recordB = kRecord,
          .getButton = "btnGetInput",
          .setButton = "btnSet",
          // The TS id, PID mapping and original network id, read beside the record.
          .serve =
              [](FakeDevice& dev) {
                  dev.OnPrefix(Hex("47 58 01 06 00"), Hex("47 58 01 06 00 01 00 04 00 2A 00 00 00"));
                  dev.OnPrefix(Hex("47 58 0A 00"), Hex("47 58 0A 00 01"));
                  dev.OnPrefix(Hex("47 58 01 07 00"), Hex("47 58 01 07 00 01 00 04 00 07 00 00 00"));
              },
          .showButtons = ShowParameters<TfmDs3QamModulator>,
          // The activation emptied the entries; the operator types them again.
          .fill =
              [](TfmDev* page) {
                  auto* p = static_cast<TfmDs3QamModulator*>(page);
                  p->edtFreq->setText("474");
                  p->edtRf->setText("7.5");
                  p->edtSymbol_rate->setText("6.875");
              },
          .readsFirst = true },
        true);
}

TEST_F(Ds3Page, ActivationReadsRecordAndSystemValuesAndTheOutputListsOnlyWhenOnline)
{
    m_page.SetActive(false);
    EXPECT_EQ(m_page.edtFreq->text(), "");
    m_page.SetActive(true);
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { "47 58 03" });
    EXPECT_EQ(Seen(m_pageDev, 3), (std::vector<std::string> { "47 58 01 06 00", "47 58 0A 00", "47 58 01 07 00" }));
    EXPECT_EQ(m_page.edtFreq->text(), "474");
    EXPECT_EQ(m_page.edtStreamId->text(), "42");
    EXPECT_EQ(m_page.edtOrgNetworkId->text(), "7");
    ASSERT_EQ(m_page.tvOut1Program->topLevelItemCount(), 1);
    EXPECT_EQ(m_page.tvOut1Program->topLevelItem(0)->childCount(), 2); // the two channel nodes
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();

    // Online: the output lists of both channels follow.
    m_page.SetActive(false);
    m_selectedDev.ClearReceived();
    m_page.SetOnline(true);
    m_page.SetActive(true);
    EXPECT_EQ(SeenBySelected(3), (std::vector<std::string> { "47 58 03", "47 58 09 01 00", "47 58 09 02 00" }));
    m_page.SetActive(false);
    m_page.SetOnline(false);

    // A device that does not answer leaves the page empty without a message, and is asked
    // nothing after its record.
    m_selectedDev.ClearRules();
    m_pageDev.ClearRules();
    m_selectedDev.ClearReceived();
    m_pageDev.ClearReceived();
    m_page.SetOnline(true);
    m_page.SetActive(true);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(m_page.edtFreq->text(), "");
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { "47 58 03" });
    EXPECT_TRUE(Silent(m_pageDev));
    m_page.SetActive(false);
    m_page.SetOnline(false);
}

TEST_F(Ds3Page, AGetTheDeviceLeavesUnansweredIsToldOnceAndAsksNothingMore)
{
    Get();
    m_selectedDev.ClearRules();
    m_page.edtStreamId->setText("5");
    m_page.btnGetInputClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { "47 58 03" });
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_EQ(m_page.edtStreamId->text(), "5");
    EXPECT_EQ(m_page.edtFreq->text(), "474");
}

// The lamps' poll hits a device that stays silent; every Get click of the operator
// meanwhile goes out at once and the poll never makes the page busy.
TEST_F(Ds3Page, EveryGetClickIsTakenWhileThePollWaitsForASilentDevice)
{
    SilenceTheSelectedDeviceOn(m_page.tabParameters);
    m_selectedDev.ClearReceived();
    ExpectEveryGetClickTakenWhileThePollWaits(kDs3QamTypeCode, "42");
}

TEST_F(Ds3Page, APollAnswerThatComesAfterAnotherAddressIsNotShown)
{
    ExpectAPollAnswerAfterAnotherAddressNotShown();
}

// The DS3 protocol list shows its first entry as made, which no read gave. On a device the
// activation could not read, the operator types every field and Set reads the record
// first: the protocol left goes back as that read gave it, one chosen goes as chosen.
TEST_F(Ds3Page, TheProtocolAsMadeNeverTravels)
{
    const struct {
        const char* chosen;  // empty: none
        uint8_t protocol;
    } cases[] = { { "", 3 }, { "DS3-1", 0 }, { "DS3-10", 9 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.chosen ? c.chosen : "none chosen");
        m_page.SetActive(false);
        m_selectedDev.ClearRules();
        m_selectedDev.OnPrefix(kGet, Concat({ Hex("47 52 03"), kRecord })); // wrong echo: no read
        m_page.SetActive(true);
        ASSERT_EQ(m_page.edtFreq->text(), "");
        EXPECT_EQ(m_page.cbds3Protocol->currentIndex(), -1);
        m_selectedDev.ClearRules();
        m_params.SetRecord(kRecord);
        m_params.Install(m_selectedDev, kGet, kSetHeader);
        devicemarker::Forget(m_selectedDev);
        m_seams.messages.clear();

        m_page.edtFreq->setText("474");
        m_page.edtRf->setText("7.5");
        m_page.edtSymbol_rate->setText("6.875");
        if (*c.chosen)
            Choose(m_page.cbds3Protocol, c.chosen);
        m_page.btnSetClick();
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        Bytes written = kRecord;
        written[14] = c.protocol;
        EXPECT_EQ(SeenBySelected(2), (std::vector<std::string> { "47 58 03", Write(kSetHeader, written) }));
    }
}

// The QAM Set with a field left empty names the field and sends nothing; a text that is no
// number keeps its conversion error.
TEST_F(Ds3Page, AnEmptyFieldOfTheQamSetIsRefusedByItsName)
{
    Get();
    const struct {
        QLineEdit* edit;
        const char* named;
    } fields[] = {
        { m_page.edtFreq, "Frequency (MHz)" },
        { m_page.edtRf, "RF ATT(dB)" },
        { m_page.edtSymbol_rate, "Symbol Rate" },
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.named);
        const QString was = f.edit->text();
        for (const char* empty : { "", " " }) {
            f.edit->setText(QString::fromLatin1(empty));
            m_seams.messages.clear();
            m_selectedDev.ClearReceived();
            m_page.btnSetClick();
            EXPECT_EQ(m_seams.messages,
                      QStringList { QStringLiteral("%1: nothing is entered. Enter a value, or read the device first.")
                                        .arg(QLatin1String(f.named)) });
            EXPECT_TRUE(Silent(m_selectedDev));
        }
        f.edit->setText(QStringLiteral("4x"));
        m_seams.messages.clear();
        m_page.btnSetClick();
        ASSERT_EQ(m_seams.messages.size(), 1);
        EXPECT_TRUE(m_seams.messages[0].startsWith("'4x' is not a valid")) << m_seams.messages[0].toStdString();
        EXPECT_TRUE(Silent(m_selectedDev));
        f.edit->setText(was);
    }
    m_seams.messages.clear();
    m_page.btnSetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { Write(kSetHeader, kRecord) });
}

TEST_F(Ds3Page, CodesNoListItemCarriesShowNoItemAndGoBackAsRead)
{
    Bytes unknown = kRecord;
    unknown[14] = 12; // no DS3 protocol
    unknown[10] = 7;  // no QAM mode
    m_params.SetRecord(unknown);
    Get();
    EXPECT_EQ(m_page.cbds3Protocol->currentIndex(), -1);
    EXPECT_EQ(m_page.cbQamMode->currentIndex(), -1);
    m_page.btnSetClick();
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { Write(kSetHeader, unknown) });
}

TEST_F(Ds3Page, AWriteTheDeviceDoesNotEchoIsShownAndATypoSendsNothing)
{
    Get();
    m_selectedDev.ClearRules();
    m_selectedDev.OnPrefix(kSetHeader, Hex("47 58 05"));
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });

    m_seams.messages.clear();
    m_selectedDev.ClearReceived();
    m_page.edtFreq->setText("47x");
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages.size(), 1);
    EXPECT_TRUE(Silent(m_selectedDev));
}

TEST_F(Ds3Page, TheProtocolListAndTheTabs)
{
    ASSERT_EQ(m_page.cbds3Protocol->count(), 10);
    EXPECT_EQ(m_page.cbds3Protocol->itemText(0), "DS3-1");
    EXPECT_EQ(m_page.cbds3Protocol->itemText(9), "DS3-10");
    EXPECT_EQ(m_page.pgc->indexOf(m_page.tabSystem), -1);
    EXPECT_EQ(m_page.pgc->tabText(m_page.pgc->indexOf(m_page.tabParameters)), "QAM");
    EXPECT_TRUE(m_page.gbSDT->isHidden());
    EXPECT_TRUE(m_page.gbInTuner->isHidden());
    EXPECT_EQ(m_page.GetDevType(), 0x58);
    const QStringList in = { "DS3 IN", "ASI IN 1" };
    const QStringList out = { "DS3 OUT", "ASI OUT 1" };
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m_page.tvInputProgram->topLevelItem(0)->child(i)->text(0), in[i]);
        EXPECT_EQ(m_page.tvOut1Program->topLevelItem(0)->child(i)->text(0), out[i]);
    }
    EXPECT_EQ(m_page.Model().SelectionSize(), 256);
}

TEST_F(Ds3Page, ATsIdReplyTooShortForItsValueLeavesTheEditAndIsAFailure)
{
    m_pageDev.ClearRules();
    m_pageDev.OnPrefix(Hex("47 58 01 06 00"), Hex("47 58 01 06 00 01"));
    m_page.edtStreamId->setText("5");
    m_page.btnGetStreamIdClick();
    EXPECT_EQ(m_page.edtStreamId->text(), "5");
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

TEST_F(Ds3Page, TheTickReadsTheRateAndTheRecordAndLightsTheLampsFromByte13)
{
    m_selectedDev.OnPrefix(Hex("47 58 10"), Hex("47 58 10 05 00 80"));
    m_page.pgc->setCurrentWidget(m_page.tabMonitor);
    m_page.MonitorTick();
    ASSERT_TRUE(RunUntil([&] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(HexTexts(m_selectedDev.Received()), (std::vector<std::string> { "47 58 10", "47 58 03" }));
    const QColor green(0, 255, 0);
    EXPECT_EQ(m_page.spAsi1->BrushColor(), green);
    EXPECT_EQ(m_page.spAsi2->BrushColor(), QColor(Qt::red));
    EXPECT_EQ(m_page.spQpsk->BrushColor(), green);
    EXPECT_EQ(m_page.spAsi3->BrushColor(), QColor(Qt::red));
    EXPECT_EQ(m_page.Params().LockFlags, 0x05);
}

TEST_F(Ds3Page, TheTimerPollsWhileTheDeviceIsOnlineUnderTypeCode23)
{
    m_page.pgc->setCurrentWidget(m_page.tabMux);
    GetDevMange().Remove("127.0.0.1", kDs3QamTypeCode);
    GetDevMange().Add("127.0.0.1", kDs3QamType);
    m_page.Timer1Timer();
    EXPECT_TRUE(Silent(m_selectedDev));
    GetDevMange().Remove("127.0.0.1", kDs3QamType);
    GetDevMange().Add("127.0.0.1", kDs3QamTypeCode);
    m_page.Timer1Timer();
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { "47 58 03" });
    GetDevMange().Remove("127.0.0.1", kDs3QamTypeCode);
}

// --- PID pass -----------------------------------------------------------------------------

TEST_F(Ds3Page, PidPassRowsNameTheirInputsAndTheDialogPreselectsThem)
{
    // No tab event reads the list.
    m_page.pgc->setCurrentWidget(m_page.tabTransparentTransmit);
    EXPECT_TRUE(Silent(m_selectedDev));
    m_page.fmTransparentTransmit1btnGetTransparentTransmitTableClick();
    QTreeWidget* rows = m_page.fmTransparentTransmit1->lvTransparentTransmit;
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "ASI");
    EXPECT_EQ(rows->topLevelItem(1)->text(2), "0x1FFF");
    EXPECT_EQ(rows->topLevelItem(2)->text(0), "DS3");
    EXPECT_EQ(rows->topLevelItem(2)->text(1), "0x0030");

    QString preselected;
    m_seams.modal = [&](QDialog* d) {
        auto* dialog = qobject_cast<TfrmDs3QamMulPidPass*>(d);
        preselected = dialog->cbInputCh->currentText();
        dialog->cbInputCh->setCurrentIndex(dialog->cbInputCh->findText("ASI"));
        return int(QDialog::Accepted);
    };
    rows->setCurrentItem(rows->topLevelItem(2));
    m_page.fmTransparentTransmit1->btnModifyClick();
    EXPECT_EQ(preselected, "DS3");
    EXPECT_EQ(int(TransparentEntryOf(rows->topLevelItem(2))->InputChannel), 1);
    EXPECT_EQ(rows->topLevelItem(2)->text(0), "ASI");

    m_selectedDev.ClearReceived();
    m_page.fmTransparentTransmit1btnSetTransparentTransmitTableClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(SeenBySelected(2), (std::vector<std::string> { "47 58 12 01 03 01 00 01 10 00 20 1F FF 00 30 00 31",
                                                             "47 58 12 02 00" }));
}

// A row the operator adds shows no input and no PID in the dialog: the first input and the
// PIDs 0001 the entry starts with are no choice. OK takes the row only with an input chosen
// and both PIDs typed; a field left empty is named and asked of the operator (no read fills a
// new row). The table then goes byte for byte with the new row behind the rows read.
TEST_F(Ds3Page, AnAddedPidPassRowTakesOnlyWhatTheOperatorGave)
{
    const std::vector<std::string> readTable = { "47 58 12 01 02 01 00 01 10 00 20 1F FF", "47 58 12 02 01 00 30 00 31" };
    const struct {
        const char* what;
        const char* chosen;  // empty: none
        const char* oldPid;
        const char* newPid;
        const char* said;    // empty: the row is taken
        std::vector<std::string> sent;
    } cases[] = {
        { "no input chosen", "", "0040", "0041", "Input Channel: nothing is chosen. Choose a value.", readTable },
        { "old PID left empty", "ASI", "", "0041", "Old PID(0x): nothing is entered. Enter a value.", readTable },
        { "new PID left empty", "DS3", "0040", " ", "New PID(0x): nothing is entered. Enter a value.", readTable },
        { "ASI", "ASI", "0040", "0041", "",
          { "47 58 12 01 03 01 00 01 10 00 20 1F FF 00 40 00 41", "47 58 12 02 01 00 30 00 31" } },
        { "DS3", "DS3", "0040", "0041", "",
          { "47 58 12 01 02 01 00 01 10 00 20 1F FF", "47 58 12 02 02 00 30 00 31 00 40 00 41" } },
    };
    QTreeWidget* rows = m_page.fmTransparentTransmit1->lvTransparentTransmit;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_page.fmTransparentTransmit1btnGetTransparentTransmitTableClick();
        ASSERT_EQ(rows->topLevelItemCount(), 3);
        m_seams.messages.clear();
        QStringList shown;
        m_seams.modal = [&](QDialog* d) {
            auto* dialog = qobject_cast<TfrmDs3QamMulPidPass*>(d);
            shown = { QString::number(dialog->cbInputCh->currentIndex()), dialog->edtOldPid->text(),
                      dialog->edtNewPid->text() };
            if (*c.chosen)
                Choose(dialog->cbInputCh, c.chosen);
            dialog->edtOldPid->setText(c.oldPid);
            dialog->edtNewPid->setText(c.newPid);
            return int(QDialog::Accepted);
        };
        m_page.fmTransparentTransmit1->btnAdd->click();
        EXPECT_EQ(shown, (QStringList { "-1", "", "" }));
        if (*c.said) {
            EXPECT_EQ(m_seams.messages, QStringList { c.said });
            EXPECT_EQ(rows->topLevelItemCount(), 3);
        } else {
            EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
            ASSERT_EQ(rows->topLevelItemCount(), 4);
            EXPECT_EQ(rows->topLevelItem(3)->text(0), c.chosen);
        }
        m_seams.messages.clear();
        m_selectedDev.ClearReceived();
        m_page.fmTransparentTransmit1btnSetTransparentTransmitTableClick();
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        EXPECT_EQ(SeenBySelected(2), c.sent);
    }
}

TEST_F(Ds3Page, TheDialogRefusesAPidBeyond0x1FFFAndATypo)
{
    struct Case {
        const char* oldPid;
        const char* newPid;
        bool taken;
    } cases[] = { { "1FFF", "0", true }, { "2000", "10", false }, { "10", "FFFF", false }, { "1G", "10", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldPid + std::string("/") + c.newPid);
        m_seams.messages.clear();
        m_seams.modal = [&](QDialog* d) {
            auto* dialog = qobject_cast<TfrmDs3QamMulPidPass*>(d);
            Choose(dialog->cbInputCh, "DS3");
            dialog->edtOldPid->setText(c.oldPid);
            dialog->edtNewPid->setText(c.newPid);
            return int(QDialog::Accepted);
        };
        TransparentTransmitEntry entry;
        entry.InputChannel = 2;
        entry.OldPid = 0x44;
        EXPECT_EQ(m_page.fmTransparentTransmit1->EditEntry(entry), c.taken);
        EXPECT_EQ(m_seams.messages.size(), c.taken ? 0 : 1);
        if (!c.taken) {
            EXPECT_EQ(int(entry.OldPid), 0x44);
        }
    }
}

TEST_F(Ds3Page, TheNitGoesAsTheEditorBuildsItIn47580C)
{
    // The network id and name as the operator types them: as made they are no value.
    for (const auto& [edit, text] : { std::pair { m_page.fmNIT1->edtNetworkId, QStringLiteral("1") },
                                      std::pair { m_page.fmNIT1->edtNetworkName, QStringLiteral("DTV") } }) {
        edit->setText(text);
        emit edit->textEdited(text);
    }
    m_page.fmNIT1btnSendClick();
    ASSERT_TRUE(m_selectedDev.WaitForCount(1));
    const Bytes sent = m_selectedDev.Received()[0].bytes;
    ASSERT_GE(sent.size(), 6u + 188);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 6), Hex("47 58 0C 01 01 01"));
    EXPECT_TRUE(m_page.cbPutDescriptorUnderTheFirstTSloop->isHidden());
}

// --- MODX ---------------------------------------------------------------------------------

TEST_F(Ds3Page, ExportWritesTheHeaderRecordOutputTablesAndBothPidPassSections)
{
    Get();
    const QString file = Export();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const Bytes bytes = FileBytes(file);
    ASSERT_EQ(bytes.size(), 121888u + 4 + 8 + 4 + 4);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 24), Concat({ Hex("4D 4F 44 58 00 00 00 00"), kRecord }));
    // The output tables as the page holds them after the export's own read.
    EXPECT_EQ(std::memcmp(bytes.data() + 24, &m_page.Model().OutPrograms[0], sizeof(PrgTable)), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 24 + 60932, &m_page.Model().OutPrograms[1], sizeof(PrgTable)), 0);
    EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.begin() + 36), Hex("02 00 00 00 01 00 00 00 00 00 00 00"));
    EXPECT_EQ(m_page.Model().OutPrograms[0].Items[0].Selected, 1);
    EXPECT_EQ(uint32_t(m_page.Model().OutPrograms[1].Items[0].ProgramNumber), 21u);
    EXPECT_EQ(Bytes(bytes.begin() + 121888, bytes.end()),
              Hex("08 00 00 00 01 00 01 10 00 20 1F FF 04 00 00 00 00 30 00 31"));
    EXPECT_EQ(FindChNode(m_page.tvOut1Program, 1)->childCount(), 1);
}

TEST_F(Ds3Page, AnExportThatMissesAReadWritesNoFile)
{
    Get();
    m_selectedDev.ClearRules();
    m_params.Install(m_selectedDev, kGet, kSetHeader);
    for (uint8_t ch = 1; ch <= 2; ++ch)
        m_selectedDev.OnPrefix({ 0x47, 0x58, 0x09, ch, 0x00 },
                               [this, ch](const devsim::Datagram&) { return Lists(0x09, ch); });
    m_selectedDev.OnPrefix(Hex("47 58 13 01"), Hex("47 58 13 01 00"));
    // Channel 2's PID pass table does not come: its section would load as channel 1's.
    const QString file = Export();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(Ds3Page, ImportReplaysRecordSelectionProgramsAndPidPassAndRefreshes)
{
    Get();
    const QString file = Export();
    ASSERT_TRUE(m_seams.messages.isEmpty());
    // The operator edited a program in the file's tables; the device has since changed.
    Bytes bytes = FileBytes(file);
    auto config = std::make_unique<ModxConfig>();
    ASSERT_EQ(DecodeModxFile(bytes, config.get()), ModxStatus::Ok);
    std::strcpy(config->Tables[0].Items[1].Name, "Renamed");
    config->Tables[0].Items[1].Selected = 1;
    const QByteArray edited = EncodeModxFile(*config);
    WriteBytes(file, Bytes(edited.begin(), edited.end()));
    m_table.SetByte(0, 0);
    m_table.SetByte(128, 0);
    m_params.SetRecord(Hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    m_selectedDev.ClearReceived();

    m_page.ImportConfig(file);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const auto seen = SeenBySelected(15);
    ASSERT_EQ(seen.size(), 15u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[0], Write(kSetHeader, kRecord));
    EXPECT_EQ(seen[1], "47 58 07 01 00");
    EXPECT_EQ(seen[2], "47 58 07 02 00");
    Bytes selection(256, 0);
    selection[0] = 1;
    selection[1] = 1;
    selection[128] = 1;
    EXPECT_EQ(seen[3], devsim::ToHex(Concat({ Hex("47 58 02 02 00 02 00 00 01"), selection })));
    EXPECT_EQ(m_table.Table(), selection);
    EXPECT_EQ(seen[4], "47 58 09 01 01");
    EXPECT_EQ(seen[5], "47 58 09 02 01");
    // One edit per program of the file, with its channel and position, carrying its text.
    for (int i = 6; i < 9; ++i)
        EXPECT_EQ(seen[size_t(i)].substr(0, 8), "47 58 08") << seen[size_t(i)];
    EXPECT_EQ(seen[6].substr(0, 12), "47 58 08 01 ");
    const Bytes second = m_selectedDev.Received()[7].bytes;
    EXPECT_EQ(second[7], 2); // index + 1
    EXPECT_NE(std::search(second.begin(), second.end(), std::begin("Renamed"), std::end("Renamed") - 1),
              second.end());
    EXPECT_EQ(seen[8].substr(0, 12), "47 58 08 02 ");
    EXPECT_EQ(seen[9], "47 58 09 01 00");
    EXPECT_EQ(seen[10], "47 58 09 02 00");
    EXPECT_EQ(seen[11], "47 58 12 01 02 01 00 01 10 00 20 1F FF");
    EXPECT_EQ(seen[12], "47 58 12 02 01 00 30 00 31");
    EXPECT_EQ(seen[13], "47 58 13 01");
    EXPECT_EQ(seen[14], "47 58 13 02");

    // The page shows what the file held and what the device now says.
    EXPECT_EQ(m_page.cbds3Protocol->currentText(), "DS3-4");
    QTreeWidgetItem* inputTwo = FindPrgNode(m_page.tvInputProgram, 1, 1);
    ASSERT_NE(inputTwo, nullptr);
    EXPECT_EQ(GetNodeImage(inputTwo), 4);
    EXPECT_EQ(FindChNode(m_page.tvOut1Program, 1)->childCount(), 2);
    EXPECT_EQ(m_page.fmTransparentTransmit1->lvTransparentTransmit->topLevelItemCount(), 3);
}

// The inputs are read before the file's selection is replayed: a device that falls silent
// there is told once and given nothing of the file after it.
TEST_F(Ds3Page, AnImportWhoseInputReadGetsNoAnswerStopsThere)
{
    Get();
    const QString file = Export();
    ASSERT_TRUE(m_seams.messages.isEmpty());
    m_selectedDev.ClearRules();
    m_params.Install(m_selectedDev, kGet, kSetHeader);
    m_selectedDev.ClearReceived();
    const int before = DeviceTimeoutMs(DeviceTimeout::TransMux);
    SetDeviceTimeoutMs(DeviceTimeout::TransMux, 100);
    m_page.ImportConfig(file);
    SetDeviceTimeoutMs(DeviceTimeout::TransMux, before);
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(HexTexts(devicemarker::ReceivedBeforeMarker(m_selectedDev)),
              (std::vector<std::string> { Write(kSetHeader, kRecord), "47 58 07 01 00" }));
}

TEST_F(Ds3Page, AFileThatFailsAnyCheckSendsNothing)
{
    Get();
    const QString file = Export();
    const Bytes good = FileBytes(file);
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes wrongMagic = good;
    wrongMagic[0] = 'N';
    Bytes hostileCount = good;
    hostileCount[24] = 0xFF;
    Bytes hostileLength = good;
    hostileLength[121889] = 0x04; // 1032 bytes of entries
    const Case cases[] = {
        { "wrong magic", wrongMagic },
        { "truncated", Bytes(good.begin(), good.begin() + 121888) },
        { "hostile program count", hostileCount },
        { "hostile PID pass length", hostileLength },
        { "empty", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_seams.messages.clear();
        m_selectedDev.ClearReceived();
        WriteBytes(file, c.bytes);
        m_page.ImportConfig(file);
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        EXPECT_TRUE(Silent(m_selectedDev));
    }
}

// The operator gives up the load while the device applies the second channel's selection:
// no box, nothing of the file after it, and a line saying how far the load got.
TEST_F(Ds3Page, AnImportGivenUpPartWayLeavesALineAndNoBox)
{
    Get();
    const QString file = Export();
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    m_selectedDev.ClearRules();
    m_selectedDev.OnPrefix(Hex("47 58 09 02 01"), [](const devsim::Datagram&) { return std::vector<Reply> {}; });
    m_params.Install(m_selectedDev, kGet, kSetHeader);
    m_table.Install(m_selectedDev, 0x58);
    InstallLists(m_selectedDev, 2);
    m_selectedDev.ClearReceived();
    givenup::ReportLines report;
    m_page.SetMainInterface(&report);
    m_owner.show();
    givenup::EscapeAtStep(m_page.btnRefreshInput, m_selectedDev, Hex("47 58 09 02 01"),
                          [this, &file] { m_page.ImportConfig(file); });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    // The record, both inputs, the selection and channel 1's apply of 13 steps: the
    // file's three programs, both outputs and both PID pass tables were not sent.
    EXPECT_EQ(report.messages, QStringList { "Local Load given up after step 5 of 13" });
    const auto seen = HexTexts(devicemarker::ReceivedBeforeMarker(m_selectedDev));
    ASSERT_EQ(seen.size(), 6u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[5], "47 58 09 02 01");
    m_page.SetMainInterface(nullptr);
}

// --- another device -----------------------------------------------------------------------

TEST_F(Ds3Page, NothingOfTheDeviceShownBeforeStaysOrReachesTheNext)
{
    ExpectNothingOfTheDeviceShownBeforeReachesTheNext(kDs3QamTypeCode);
    EXPECT_EQ(m_page.cbds3Protocol->currentIndex(), -1);
}

TEST_F(Ds3Page, ADeviceMetAgainShowsAndWritesAsNotReadUntilReadAgain)
{
    ExpectADeviceMetAgainShowsAndWritesAsNotRead(kDs3QamTypeCode);
}

// B gives its record and every value beside it but its TS id: the entry shows no value and
// its Set sends nothing, while the values B gave go back as B gave them, and a TS id the
// operator types goes as typed.
TEST_F(Ds3Page, ATsIdNoReadGaveIsNeitherShownNorWritten)
{
    Get();
    ASSERT_EQ(m_page.edtStreamId->text(), "42");
    FakeDevice bPage;
    FakeDevice bSelected;
    RecordStore record(kRecord);
    record.Install(bSelected, kGet, kSetHeader);
    bPage.OnPrefix(Hex("47 58 01 06 00"), Hex("47 58 01 06 00"));   // no value behind the echo
    bPage.OnPrefix(Hex("47 58 0A 00"), Hex("47 58 0A 00 00"));
    bPage.OnPrefix(Hex("47 58 01 07 00"), Hex("47 58 01 07 00 01 00 04 00 99 00 00 00"));
    bPage.OnPrefix(Hex("47 58 02"), [](const devsim::Datagram& d) {
        return std::vector<Reply> { Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 5)) };
    });
    m_selected.Select(kDs3QamTypeCode, "127.0.0.1", bSelected.Port());
    m_page.SetAddress("127.0.0.1", bPage.Port());
    m_page.SetActive(true);
    m_owner.resize(1200, 900);
    m_page.resize(1200, 900);
    m_owner.show();
    ShowParameters<TfmDs3QamModulator>(&m_page);
    EXPECT_EQ(m_page.edtStreamId->text(), "");
    EXPECT_EQ(m_page.edtOrgNetworkId->text(), "153");
    EXPECT_TRUE(m_page.rbPidMap->isChecked());
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    devicemarker::WaitUntilAnswered(bPage);
    bPage.ClearReceived();

    recordguard::ClickAndWait(m_page.btnSetStreamId);
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    recordguard::ClickAndWait(m_page.btnOrgNetworkIdSet);
    m_page.edtStreamId->setText("7");
    recordguard::ClickAndWait(m_page.btnSetStreamId);
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_EQ(HexTexts(devicemarker::ReceivedBeforeMarker(bPage)),
              (std::vector<std::string> { "47 58 02 07 00 01 00 04 00 99 00 00 00",
                                          "47 58 02 06 00 01 00 04 00 07 00 00 00" }));
    EXPECT_TRUE(Silent(m_pageDev));
}

TEST(Ds3QamModulatorLabels, EveryControlIsNamedAndTheFactoryMakesThePage)
{
    SetLanguage(kLangEnglish);
    QWidget owner;
    auto* page = qobject_cast<TfmDs3QamModulator*>(CreateDs3QamModulatorFrame(&owner));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), &owner);
    page->InitFrame();
    page->SetActive(false);
    ExpectEveryControlNamedOnEveryTab(page);
    ShowTabQuietly(page->pgc, page->tabParameters);
    EXPECT_EQ(FindByLabel(page, "DS3 Protocol"), page->cbds3Protocol);
    EXPECT_EQ(FindByLabel(page, "Frequency (MHz)"), page->edtFreq);
    TfrmDs3QamMulPidPass dialog;
    TransparentTransmitEntry entry;
    DialogSeams seams;
    EditDs3PidPassEntry(&dialog, entry, TransparentRow::New);
    EXPECT_EQ(UnnamedControls(&dialog), QStringList());
    EXPECT_EQ(FindByLabel(&dialog, "Old PID(0x)"), dialog.edtOldPid);
}

} // namespace
