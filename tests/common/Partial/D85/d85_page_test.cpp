// The two-tuner QAM remultiplexer page (type 0x85) against a fake device at the selected
// device's port: the 48-byte record, the tuner checks, the lamps, the channel labels, its
// own NIT counter and its registration. The program multiplex, PID pass and system tab
// are the 0x52 page's code with the kind of this device; a few exchanges show the type
// byte 0x85 reaches the wire.
#include "Partial/D85/D85Frame.h"
#include "Remux/RemuxNit.h"

#include "DEVFRAME/DevRegistry.h"
#include "NITFrame/NITFrame.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "devsim/FakeDevice.h"
#include "records/QpskToTransMux/RemuxFakes.h"
#include "common/Partial/D85/RemuxPageFixture.h"
#include "common/Partial/QpskToTransMux/EmptiedField.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/PageInput.h"
#include "platform/gui/DevicePoll.h"

#include <QCoreApplication>
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/StatusLamp.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace remuxpage;

// Tuner 1 11000 / 10000 MHz, 27.5 Msym/s, 18 V, 22 kHz on; tuner 2 12000 / 10600, 30
// Msym/s, 13 V, off; out 474 MHz, 6.875 Msym/s, NIT on, 7.5 dB, 64 QAM, Annex B,
// 36.15 MHz; lamps 0x0A; bytes no control owns 11 22, 33 44, 66.
const Bytes kRecord = Hex("F8 2A 00 00 10 27 00 00 6C 6B 00 00 01 01 11 22"
                          "E0 2E 00 00 68 29 00 00 30 75 00 00 00 00 33 44"
                          "28 B9 00 00 DB 1A 00 00 01 00 4B 02 01 01 0A 66");
const Bytes kGet = Hex("47 85 03");
const Bytes kSetHeader = Hex("47 85 04");

// A number typed in a field, as the record holds it.
Bytes Le32(const char* text)
{
    const auto v = uint32_t(std::stoul(text));
    return Bytes { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
}

class D85Page : public PageFixture<TfmD85> {
protected:
    D85Page() : PageFixture(0x85, kGet, kSetHeader, kRecord)
    {
        Activate();
        // The activation's own read (a test of its own looks at it).
        devicemarker::Forget(m_selectedDev);
    }

    static QString Chosen(const TRadioGroup* group) { return group->Item(group->ItemIndex()); }
};

TEST_F(D85Page, GetFillsBothTunersAndAnUnchangedSetWritesThe48BytesRead)
{
    Get();
    EXPECT_EQ(m_page.edtTuner0Freq1->text(), "11000");
    EXPECT_EQ(m_page.edtTuner0Freq2->text(), "10000");
    EXPECT_EQ(m_page.edtTuner0SymbolRate->text(), "27.5");
    EXPECT_EQ(Chosen(m_page.rbTuner0VolLnb), "Horizontal (18V)");
    EXPECT_EQ(Chosen(m_page.rgTuner022KHz), "ON");
    EXPECT_EQ(m_page.edtTuner1Freq1->text(), "12000");
    EXPECT_EQ(m_page.edtTuner1Freq2->text(), "10600");
    EXPECT_EQ(m_page.edtTuner1SymbolRate->text(), "30");
    EXPECT_EQ(Chosen(m_page.rbTuner1VolLnb), "Vertical (13V)");
    EXPECT_EQ(Chosen(m_page.rgTuner122KHz), "OFF");
    EXPECT_EQ(m_page.edtFreq->text(), "474");
    EXPECT_EQ(m_page.edtSymbol_rate->text(), "6.875");
    EXPECT_EQ(m_page.edtRf->text(), "7.5");
    EXPECT_EQ(m_page.cbQamMode->currentText(), "64 QAM");
    EXPECT_EQ(m_page.cbCenterFreqMode->currentText(), "36.15 MHz");
    EXPECT_EQ(Chosen(m_page.rgEncodeMode), "Annex B");
    EXPECT_EQ(Chosen(m_page.rgNitInsert), "Enable");
    EXPECT_TRUE(m_page.gbInTuner->isHidden());
    EXPECT_TRUE(m_page.gbInQam->isHidden());
    EXPECT_TRUE(Silent(m_pageDev)); // no sub-type is asked

    m_page.btnSetInputClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { Write(kSetHeader, kRecord) });

    // Tuner 2's edits land in bytes 16 to 29 only.
    devicemarker::Forget(m_selectedDev);
    m_page.edtTuner1Freq1->setText("11700");
    m_page.edtTuner1SymbolRate->setText("22");
    m_page.rgTuner122KHz->SetItemIndex(1);
    m_page.btnSetInputClick();
    Bytes changed = kRecord;
    const Bytes patch = Hex("B4 2D 00 00 68 29 00 00 F0 55 00 00 00 01");
    std::copy(patch.begin(), patch.end(), changed.begin() + 16);
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { Write(kSetHeader, changed) });
}

TEST_F(D85Page, EachTunerMustHaveSatelliteAndLnb950To2150MHzApartAndTheFirstFailureStops)
{
    struct Case {
        const char* what;
        const char* sat0;
        const char* lnb0;
        const char* sat1;
        const char* lnb1;
        bool sent;
    } cases[] = {
        { "both fine", "11000", "10000", "12000", "10600", true },
        { "tuner 2 off by 3000", "11000", "10000", "13600", "10600", false },
        { "tuner 1 too close", "10600", "10000", "12000", "10600", false },
        { "both wrong", "10600", "10000", "13600", "10600", false },
        { "order of the two does not matter", "10000", "11000", "10600", "12750", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_seams.messages.clear();
        devicemarker::Forget(m_selectedDev);
        m_page.edtTuner0Freq1->setText(c.sat0);
        m_page.edtTuner0Freq2->setText(c.lnb0);
        m_page.edtTuner1Freq1->setText(c.sat1);
        m_page.edtTuner1Freq2->setText(c.lnb1);
        m_page.edtTuner0SymbolRate->setText("27.5");
        m_page.edtTuner1SymbolRate->setText("27.5");
        m_page.edtFreq->setText("474");
        m_page.edtSymbol_rate->setText("6.875");
        m_page.edtRf->setText("0");
        m_page.btnSetInputClick();
        if (c.sent) {
            EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
            // The record the activation read goes back with the typed values (the second
            // tuner's symbol rate and the level included), and nothing else is asked.
            Bytes written = Patched(kRecord, 0, Concat({ Le32(c.sat0), Le32(c.lnb0) }));
            written = Patched(written, 16, Concat({ Le32(c.sat1), Le32(c.lnb1), Le32("27500") }));
            written = Patched(written, 42, Hex("00"));
            EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { Write(kSetHeader, written) });
            EXPECT_TRUE(Silent(m_pageDev));
        } else {
            EXPECT_EQ(m_seams.messages,
                      QStringList { "The difference between the Sat.Freq and the LNB Freq must be from 950 to 2150MHz" });
            EXPECT_TRUE(Silent(m_selectedDev));
        }
    }
}

// Set Input with a field left empty: the field is named (a tuner's by its group), nothing
// goes out; a text that is no number keeps its conversion error.
TEST_F(D85Page, AnEmptyFieldIsRefusedByItsName)
{
    Get();
    const struct {
        QLineEdit* edit;
        const char* named;
    } fields[] = {
        { m_page.edtTuner0Freq1, "Tuner 1 Satellite Freq. (MHz)" },
        { m_page.edtTuner0Freq2, "Tuner 1 LNB Freq (MHz)" },
        { m_page.edtTuner1Freq1, "Tuner 2 Satellite Freq. (MHz)" },
        { m_page.edtTuner1Freq2, "Tuner 2 LNB Freq (MHz)" },
        { m_page.edtTuner0SymbolRate, "Tuner 1 Symbol Rate (Msps)" },
        { m_page.edtTuner1SymbolRate, "Tuner 2 Symbol Rate (Msps)" },
        { m_page.edtFreq, "Freq (MHz)" },
        { m_page.edtRf, "RF ATT(dB)" },
        { m_page.edtSymbol_rate, "Symbol Rate (Msps)" },
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.named);
        const QString was = f.edit->text();
        f.edit->setText(QStringLiteral(" "));
        m_seams.messages.clear();
        devicemarker::Forget(m_selectedDev);
        m_page.btnSetInputClick();
        EXPECT_EQ(m_seams.messages,
                  QStringList { QStringLiteral("%1: nothing is entered. Enter a value, or read the device first.")
                                    .arg(QLatin1String(f.named)) });
        EXPECT_TRUE(Silent(m_selectedDev));
        f.edit->setText(QStringLiteral("4x"));
        m_seams.messages.clear();
        m_page.btnSetInputClick();
        ASSERT_EQ(m_seams.messages.size(), 1);
        EXPECT_TRUE(m_seams.messages[0].startsWith("'4x' is not a valid")) << m_seams.messages[0].toStdString();
        EXPECT_TRUE(Silent(m_selectedDev));
        f.edit->setText(was);
    }
}

// Pressed as the operator presses it: a field emptied with the keys, then a mouse click on
// Set that takes the focus from it, so the field's exit check runs on the way (the tuners'
// symbol rates have their own). The one box names the field, each tuner's by its group, and
// nothing goes out; the click on Set is not lost to a box of the exit check. A typed symbol
// rate still goes out through its exit check.
TEST_F(D85Page, AnEmptyFieldIsNamedOnceWhenTheOperatorClicksSet)
{
    Get();
    m_owner.resize(1200, 900);
    m_page.resize(1200, 900);
    m_owner.show();
    ShowTabQuietly(m_page.pgc, m_page.tabParameters);
    const struct {
        QLineEdit* edit;
        const char* named;
    } fields[] = {
        { m_page.edtTuner0SymbolRate, "Tuner 1 Symbol Rate (Msps)" },
        { m_page.edtTuner1SymbolRate, "Tuner 2 Symbol Rate (Msps)" },
        { m_page.edtTuner0Freq1, "Tuner 1 Satellite Freq. (MHz)" },
        { m_page.edtTuner1Freq2, "Tuner 2 LNB Freq (MHz)" },
        { m_page.edtFreq, "Freq (MHz)" },
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.named);
        const QString shown = f.edit->text();
        ASSERT_FALSE(shown.isEmpty());
        devicemarker::Forget(m_selectedDev);
        devicemarker::Forget(m_pageDev);
        EXPECT_EQ(emptiedfield::EmptyAndClick(f.edit, m_page.btnSetInput, m_seams.messages),
                  emptiedfield::Refusal(f.named));
        EXPECT_TRUE(Silent(m_selectedDev));
        EXPECT_TRUE(Silent(m_pageDev));
        f.edit->setText(shown);
    }

    // 50 typed: the exit check on the way to Set holds it to the tuner's 45 Msym/s.
    devicemarker::Forget(m_selectedDev);
    EXPECT_EQ(emptiedfield::TypeAndClick(m_page.edtTuner1SymbolRate, QStringLiteral("50"), m_page.btnSetInput,
                                         m_seams.messages),
              "");
    EXPECT_EQ(m_page.edtTuner1SymbolRate->text(), "45");
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { Write(kSetHeader, Patched(kRecord, 24, Le32("45000"))) });
}

TEST_F(D85Page, ActivationReadsTheRecordOnlyAndADeviceThatDoesNotAnswerIsNoMessage)
{
    m_page.SetActive(false);
    EXPECT_EQ(m_page.edtFreq->text(), "");
    m_page.SetActive(true);
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { "47 85 03" });
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_EQ(m_page.edtFreq->text(), "474");
    EXPECT_EQ(m_page.edtTuner1Freq2->text(), "10600");
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();

    m_page.SetActive(false);
    m_selectedDev.ClearRules();
    m_page.SetActive(true);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(m_page.edtFreq->text(), "");
}

TEST_F(D85Page, FailedReadsShowTheFailureOnceAndSetSendsNothingAfterIt)
{
    // Activated on a device whose answers carry the wrong echo: no record is kept.
    m_page.SetActive(false);
    m_selectedDev.ClearRules();
    m_selectedDev.OnPrefix(kGet, Concat({ Hex("47 52 03"), kRecord })); // wrong echo
    m_page.SetActive(true);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    m_page.btnGetInputClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(m_page.edtFreq->text(), "");

    // A Set with no record read: the read fails, nothing is written.
    m_seams.messages.clear();
    devicemarker::Forget(m_selectedDev);
    m_page.edtTuner0Freq1->setText("11000");
    m_page.edtTuner0Freq2->setText("10000");
    m_page.edtTuner1Freq1->setText("11000");
    m_page.edtTuner1Freq2->setText("10000");
    for (QLineEdit* e : { m_page.edtTuner0SymbolRate, m_page.edtTuner1SymbolRate, m_page.edtFreq,
                          m_page.edtSymbol_rate, m_page.edtRf })
        e->setText("1");
    m_page.btnSetInputClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(SeenBySelected(1), std::vector<std::string> { "47 85 03" });
}

// The tuners' polarisation and 22 kHz lists show their first entry as made, which no read
// gave. On a device the activation could not read, the operator types every field and Set
// reads the record first: a list the operator left goes back as that read gave it, a list
// the operator chose goes as chosen, byte for byte.
TEST_F(D85Page, TheTunerListsAsMadeNeverTravel)
{
    const struct {
        const char* what;
        std::vector<std::pair<TRadioGroup*, const char*>> chosen;
        std::vector<std::pair<size_t, uint8_t>> written;  // bytes of the record that change
    } cases[] = {
        { "none chosen", {}, {} },
        { "each chosen",
          { { m_page.rbTuner0VolLnb, "Vertical (13V)" }, { m_page.rgTuner022KHz, "OFF" },
            { m_page.rbTuner1VolLnb, "Horizontal (18V)" }, { m_page.rgTuner122KHz, "ON" } },
          { { 12, 0 }, { 13, 0 }, { 28, 1 }, { 29, 1 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_page.SetActive(false);
        m_selectedDev.ClearRules();
        m_selectedDev.OnPrefix(kGet, Concat({ Hex("47 52 03"), kRecord })); // wrong echo: no read
        m_page.SetActive(true);
        ASSERT_EQ(m_page.edtFreq->text(), "");
        for (TRadioGroup* list : { m_page.rbTuner0VolLnb, m_page.rgTuner022KHz, m_page.rbTuner1VolLnb, m_page.rgTuner122KHz })
            EXPECT_EQ(list->ItemIndex(), -1) << list->objectName().toStdString();
        m_selectedDev.ClearRules();
        m_params.SetRecord(kRecord);
        m_params.Install(m_selectedDev, kGet, kSetHeader);
        devicemarker::Forget(m_selectedDev);
        m_seams.messages.clear();

        const std::pair<QLineEdit*, const char*> typed[] = {
            { m_page.edtTuner0Freq1, "11000" }, { m_page.edtTuner0Freq2, "10000" }, { m_page.edtTuner0SymbolRate, "27.5" },
            { m_page.edtTuner1Freq1, "12000" }, { m_page.edtTuner1Freq2, "10600" }, { m_page.edtTuner1SymbolRate, "30" },
            { m_page.edtFreq, "474" },          { m_page.edtRf, "7.5" },            { m_page.edtSymbol_rate, "6.875" },
        };
        for (const auto& [edit, text] : typed)
            edit->setText(QString::fromLatin1(text));
        for (const auto& [list, item] : c.chosen) {
            const int index = [&] {
                for (int i = 0; i < list->Count(); ++i)
                    if (list->Item(i) == QLatin1String(item))
                        return i;
                return -1;
            }();
            ASSERT_GE(index, 0) << item;
            list->Button(index)->click();
        }
        m_page.btnSetInputClick();
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        Bytes written = kRecord;
        for (const auto& [at, value] : c.written)
            written[at] = value;
        EXPECT_EQ(SeenBySelected(2), (std::vector<std::string> { "47 85 03", Write(kSetHeader, written) }));
    }
}

// The record carries the lock flags and the bytes no control owns: Set reads it first when
// the page holds none of this device, and a read that fails sends nothing.
TEST(D85Writes, SetCarriesOnlyWhatAReadOfThisDeviceGave)
{
    recordguard::ExpectOnlyThisDevicesReadTravels(
        { .name = "two-tuner remultiplexer",
          .create = CreateD85Frame,
          .type = 0x85,
          .get = kGet,
          .setHeader = kSetHeader,
          .recordA = Bytes(48, 0x00),
          .recordB = kRecord,
          .getButton = "btnGetInput",
          .setButton = "btnSetInput",
          .showButtons = ShowParameters<TfmD85>,
          // The activation emptied the entries; the operator types them again.
          .fill =
              [](TfmDev* page) {
                  auto* p = static_cast<TfmD85*>(page);
                  const std::pair<QLineEdit*, const char*> typed[] = {
                      { p->edtTuner0Freq1, "11000" }, { p->edtTuner0Freq2, "10000" }, { p->edtTuner0SymbolRate, "27.5" },
                      { p->edtTuner1Freq1, "12000" }, { p->edtTuner1Freq2, "10600" }, { p->edtTuner1SymbolRate, "30" },
                      { p->edtFreq, "474" },          { p->edtRf, "7.5" },            { p->edtSymbol_rate, "6.875" },
                  };
                  for (const auto& [edit, text] : typed)
                      edit->setText(QString::fromLatin1(text));
              },
          .readsFirst = true },
        true);
}

TEST_F(D85Page, TheTickColoursTheLampsFromByte46)
{
    Bytes lit = kRecord;
    lit[46] = 0x05;
    m_params.SetRecord(lit);
    m_page.MonitorTick();
    // The poll's answer is applied from the event loop.
    ASSERT_TRUE(m_selectedDev.WaitForCount(1));
    while (DevicePollInFlight(&m_page))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(HexTexts(devicemarker::ReceivedBeforeMarker(m_selectedDev)), std::vector<std::string> { "47 85 03" });
    const QColor green(0, 255, 0);
    const QColor red(Qt::red);
    EXPECT_EQ(m_page.spAsi1->BrushColor(), green);
    EXPECT_EQ(m_page.spAsi2->BrushColor(), red);
    EXPECT_EQ(m_page.spQpsk->BrushColor(), green);
    EXPECT_EQ(m_page.spAsi3->BrushColor(), red);
    EXPECT_EQ(m_page.lblASI1->text(), "QPSK IN 1");
    EXPECT_EQ(m_page.lblQPSK3->text(), "QPSK IN 2");
}

TEST_F(D85Page, BothTreesCarryTheInputLabelsAndTheListsGoOutWithType0x85)
{
    const QStringList labels = { "QPSK IN 1", "ASI  IN 1", "QPSK IN 2", "ASI  IN 2" };
    for (QTreeWidget* tree : { m_page.tvInputProgram, m_page.tvOut1Program }) {
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tree->topLevelItem(0)->child(i)->text(0), labels[i]);
    }
    EXPECT_EQ(m_page.Model().PidPass.size(), 8u);
    EXPECT_EQ(m_page.Model().SelectionSize(), 512);

    for (uint8_t ch = 1; ch <= 4; ++ch)
        m_selectedDev.OnPrefix({ 0x47, 0x85, 0x09, ch, 0x00 }, [ch](const devsim::Datagram&) {
            return remuxsim::ListReplies(0x85, 0x09, ch, { remuxsim::Program(uint16_t(ch), "P", 1) });
        });
    m_page.btnRefreshOutClick();
    EXPECT_EQ(SeenBySelected(4), (std::vector<std::string> { "47 85 09 01 00", "47 85 09 02 00", "47 85 09 03 00",
                                                               "47 85 09 04 00" }));
    EXPECT_EQ(FindChNode(m_page.tvOut1Program, 3)->childCount(), 1);
}

TEST_F(D85Page, TheOwnNitVariantCountsItsOwnVersions)
{
    // The network id and name as the operator types them: as made they are no value.
    for (const auto& [edit, text] : { std::pair { m_page.fmNIT1->edtNetworkId, QStringLiteral("1") },
                                      std::pair { m_page.fmNIT1->edtNetworkName, QStringLiteral("DTV") } }) {
        edit->setText(text);
        emit edit->textEdited(text);
    }
    uint8_t first[1024];
    uint8_t second[1024];
    const int before = QpskToTransMuxNitVersion();
    ASSERT_GT(BuildD85Nit(m_page.fmNIT1, first), 0);
    ASSERT_GT(BuildD85Nit(m_page.fmNIT1, second), 0);
    EXPECT_EQ(((second[5] >> 1) & 0x1F), (((first[5] >> 1) & 0x1F) + 1) % 32);
    EXPECT_EQ(QpskToTransMuxNitVersion(), before);

    // The page's send uses the same counter.
    m_page.cbPutDescriptorUnderTheFirstTSloop->setChecked(true);
    m_page.fmNIT1btnSendClick();
    ASSERT_TRUE(m_selectedDev.WaitForCount(1));
    const Bytes sent = m_selectedDev.Received()[0].bytes;
    ASSERT_GE(sent.size(), 6u + 188);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 6), Hex("47 85 0C 01 01 01"));
    const uint8_t* section = sent.data() + 6 + 5;
    EXPECT_EQ(((section[5] >> 1) & 0x1F), (((second[5] >> 1) & 0x1F) + 1) % 32);
}

TEST_F(D85Page, TheSystemTabAsksThePagesOwnPortWithType0x85)
{
    m_pageDev.OnPrefix(Hex("47 85 01 06 00"), Hex("47 85 01 06 00 01 00 04 00 2A 00 00 00"));
    m_pageDev.OnPrefix(Hex("47 85 0A 00"), Hex("47 85 0A 00 01"));
    m_pageDev.OnPrefix(Hex("47 85 01 07 00"), Hex("47 85 01 07 00 01 00 04 00 07 00 00 00"));
    m_page.tabSystemShow();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(m_page.edtStreamId->text(), "42");
    EXPECT_TRUE(m_page.rbPidNotMap->isChecked());
    EXPECT_EQ(m_page.edtOrgNetworkId->text(), "7");
}

TEST_F(D85Page, NothingOfTheDeviceShownBeforeStaysOrReachesTheNext)
{
    ExpectNothingOfTheDeviceShownBeforeReachesTheNext(0x85);
    for (QLineEdit* tuner : { m_page.edtTuner0Freq1, m_page.edtTuner1Freq2, m_page.edtTuner1SymbolRate })
        EXPECT_EQ(tuner->text(), "") << tuner->objectName().toStdString();
    EXPECT_EQ(m_page.rbTuner0VolLnb->ItemIndex(), -1);
    EXPECT_EQ(m_page.rgTuner122KHz->ItemIndex(), -1);
}

// Met again after B, the selection reads only the parameter record: A's TS id, network id
// and PID pass tables of the earlier showing are neither shown nor sent.
TEST_F(D85Page, ADeviceMetAgainShowsAndWritesAsNotReadUntilReadAgain)
{
    ExpectADeviceMetAgainShowsAndWritesAsNotRead(0x85);
}

TEST_F(D85Page, TheMonitorAndTheLampsShowNoReadingOfTheDeviceShownBefore)
{
    ExpectNoMonitorReadingOfTheDeviceShownBefore(0x85);
}

TEST(D85Registration, TheRegistryBuildsThePageForType0x85WithEveryControlNamed)
{
    SetLanguage(kLangEnglish);
    RegisterD85Frame();
    const DevInfoEntry* entry = FindDevInfo(0x85);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "Dev English Name");
    ASSERT_NE(entry->Factory, nullptr);
    QWidget owner;
    auto* page = qobject_cast<TfmD85*>(entry->Factory(&owner));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDevType(), 0x85);
    EXPECT_EQ(page->parentWidget(), &owner);
    page->InitFrame();
    page->SetActive(false);
    EXPECT_EQ(page->gbTuner0->title(), "Tuner 1");
    EXPECT_EQ(page->gbTuner1->title(), "Tuner 2");
    ExpectEveryControlNamedOnEveryTab(page);
    ShowTabQuietly(page->pgc, page->tabParameters);
    EXPECT_EQ(FindByLabel(page->gbTuner1, "LNB Freq (MHz)"), page->edtTuner1Freq2);
}

} // namespace
