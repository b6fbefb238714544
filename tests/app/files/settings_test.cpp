/*
 * Loading the stored settings is tested from a known state: the fixture deletes the stored values
 * and fills the record with a pattern. LoadRegistrySettings then has three results to check,
 * namely the returned structure, the process-wide device time-outs and the record, besides the
 * values it creates in the registry. The last test runs the options command with a scripted dialog
 * and shows that its changes reach the running program's settings but not the stored ones.
 */
#include "DEVFRAME/DeviceTimeouts.h"
#include "dialogs/TfrmOptions.h"
#include "platform/core/Registry.h"
#include "settings/RegistrySettings.h"
#include "settings/SystemSetting.h"
#include "support/DialogSeams.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// The fixture deletes these names, and the first-start test expects all of them except "Info" to
// be created by a load.
const char* const kValues[] = { "IsRegistrySave", "g_2outmux_timeout", "g_2outtextmux_timeout",
                                "g_ScramblerParseTimeout", "g_4outmux_timeout", "g_TransMux_Timeout", "Info" };

class Settings : public ::testing::Test {
protected:
    // The byte 0x5A marks what a load leaves alone: whatever still holds it was not written. The
    // process-wide time-outs are not reset here; they keep their values until the next load or
    // set. The damaged-value test also calls this by hand between its cases.
    void SetUp() override
    {
        Registry reg;
        for (const char* v : kValues)
            reg.DeleteValue(v);
        std::memset(&record, 0x5A, sizeof record);
    }
    InfoRecord record;
};
}

TEST_F(Settings, FirstStartCreatesTheDefaults)
{
    // The time-outs are first set to 1, so the 10000 found afterwards must come from the load and
    // not from an initial value.
    for (DeviceTimeout t : kAllDeviceTimeouts)
        SetDeviceTimeoutMs(t, 1);
    const RegistrySettings s = LoadRegistrySettings(record);
    EXPECT_FALSE(s.IsRegistrySave);
    EXPECT_TRUE(s.Damaged.isEmpty());
    for (DeviceTimeout t : kAllDeviceTimeouts)
        EXPECT_EQ(DeviceTimeoutMs(t), 10000) << DeviceTimeoutSettingName(t);
    Registry reg;
    // The comparison with "Info" is itself the expected result: false for that name and true for
    // the other six.
    for (const char* v : kValues)
        EXPECT_EQ(reg.ValueExists(v), std::strcmp(v, "Info") != 0) << v;
    EXPECT_EQ(reg.ReadInteger("IsRegistrySave"), 0);
    EXPECT_EQ(reg.ReadInteger("g_TransMux_Timeout"), 10000);
    EXPECT_EQ(record.NodeCount, 0x5A5A5A5A) << "without IsRegistrySave the record is not touched";
}

// The start writes its six values and no page's: the gateways' list time-out and the Analog
// Modulator's attenuation range reach the settings file only once their pages are opened,
// as the README's table of settings says.
TEST_F(Settings, TheStartWritesNoPagesSettings)
{
    // These values are removed first because an earlier test or run may have stored them, and the
    // search below covers the whole file.
    Registry().DeleteValue("DecoderFrame59");
    Registry analog("AnalogModulator");
    analog.DeleteValue("AttLo");
    analog.DeleteValue("AttHi");
    LoadRegistrySettings(record);
    Registry reg;
    // The file is read directly, not through Registry, so the values have to be flushed to it
    // first.
    reg.Flush();
    QFile file(Registry::FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("kvetra\\zmt\\g_TransMux_Timeout=10000")) << text.constData();
    for (const char* page : { "DecoderFrame59", "AttLo", "AttHi" })
        EXPECT_FALSE(text.contains(page)) << page;
}

TEST_F(Settings, StoredValuesWin)
{
    Registry reg;
    reg.WriteInteger("g_2outmux_timeout", 15500);
    reg.WriteBool("IsRegistrySave", true);
    const RegistrySettings s = LoadRegistrySettings(record);
    // Process-wide, where the pages and the multiplexer tab read it.
    EXPECT_EQ(DeviceTimeoutMs(DeviceTimeout::Out2Mux), 15500);
    // The integer division drops the remainder: 15500 / 1000 gives 15.
    EXPECT_EQ(DeviceTimeoutMs(DeviceTimeout::Out2Mux) / 1000, 15);
    EXPECT_EQ(DeviceTimeoutMs(DeviceTimeout::TransMux), 10000);
    EXPECT_TRUE(s.IsRegistrySave);
    // "Info" did not exist: created as 5672 zero bytes, and the record is that.
    char info[5672];
    // The buffer is filled with ones, so the zeros compared below can only come from the stored
    // value.
    std::memset(info, 1, sizeof info);
    EXPECT_EQ(reg.ReadBinaryData("Info", info, sizeof info), 5672);
    EXPECT_EQ(QByteArray(info, 5672), QByteArray(5672, '\0'));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&record), 5672), QByteArray(5672, '\0'));
}

TEST_F(Settings, TheRecordComesFromInfo)
{
    Registry reg;
    reg.WriteBool("IsRegistrySave", true);
    QByteArray info(100, '\x07');  // shorter than the record: fills its start
    reg.WriteBinaryData("Info", info.constData(), int(info.size()));
    LoadRegistrySettings(record);
    const QByteArray got(reinterpret_cast<const char*>(&record), sizeof record);
    EXPECT_EQ(got.left(100), info);
    // Bytes 0 to 99 come from "Info"; byte 100 is the first one beyond it and still holds the
    // fixture's pattern. A short value is not padded with zeros.
    EXPECT_EQ(got.at(100), '\x5A');

}

// A damaged value never stops the start: it takes its default, is named for the log and
// stays stored as it was; the other values are read as usual.
TEST_F(Settings, ADamagedValueTakesItsDefault)
{
    // One byte more than the 5672 of the record, which is enough to count as damaged. The record
    // then becomes all zeros and does not take the first 5672 bytes.
    const QByteArray tooLong(5673, '\x07');
    const struct {
        const char* name;
        const char* stored;  // a damaged text, or null for raw bytes
    } cases[] = {
        { "g_2outmux_timeout", "abc" },
        { "g_4outmux_timeout", "ten seconds" },
        { "IsRegistrySave", "yes" },
        { "Info", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture object. Without this call the damaged value of the previous
        // case would still be stored and Damaged would hold two entries.
        SetUp();
        Registry reg;
        // A stored value other than the default, to show that the load still reads the rest when
        // one value is damaged.
        reg.WriteInteger("g_TransMux_Timeout", 7000);
        if (c.stored) {
            reg.WriteString(c.name, c.stored);
        } else {
            // "Info" is consulted only when IsRegistrySave is true, so without this line the
            // oversized value would go unnoticed.
            reg.WriteBool("IsRegistrySave", true);
            reg.WriteBinaryData("Info", tooLong.constData(), int(tooLong.size()));
        }
        reg.Flush();
        RegistrySettings s;
        ASSERT_NO_THROW(s = LoadRegistrySettings(record));
        ASSERT_EQ(s.Damaged.size(), 1);
        EXPECT_TRUE(s.Damaged[0].contains(QStringLiteral("\"%1\"").arg(c.name))) << s.Damaged[0].toStdString();
        EXPECT_EQ(DeviceTimeoutMs(DeviceTimeout::TransMux), 7000);
        // Both must be 10000 in every case: the one that is damaged falls back to the default, and
        // the other was missing.
        for (DeviceTimeout t : { DeviceTimeout::Out2Mux, DeviceTimeout::Out4Mux })
            EXPECT_EQ(DeviceTimeoutMs(t), 10000);
        if (c.stored)
            EXPECT_EQ(Registry().ReadString(c.name), c.stored) << "left as stored, for the operator to mend";
        else
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&record), sizeof record), QByteArray(5672, '\0'));
        if (std::strcmp(c.name, "IsRegistrySave") == 0)
            EXPECT_FALSE(s.IsRegistrySave);
        // No case stores this value, so its presence shows that the load went on creating values
        // despite the damaged one.
        EXPECT_TRUE(reg.ValueExists("g_2outtextmux_timeout")) << "every missing value was created";
    }
}

TEST(SystemSettingCommand, OkTakesTheFormsValuesForTheRunOnly)
{
    DialogSeams seams;
    TfrmOptions options;
    SoftwareSettings s { "Head-end", "/old/logo.jpg", true };
    // The path is queued before the dialog runs; the click on SpeedButton1 below takes it as the
    // chosen file.
    seams.files.push_back("/pictures/new.jpg");
    // This function stands in for the user while the dialog is open. The form already shows the
    // values of s at that point, and the returned code decides whether SystemSetting takes the
    // changed ones.
    seams.modal = [&](QDialog* d) {
        EXPECT_EQ(options.edtSoftTitle->text(), "Head-end");
        EXPECT_EQ(options.edtSoftImgFilename->text(), "/old/logo.jpg");
        EXPECT_TRUE(options.chkIsRegistrySave->isChecked());
        // The title is cut to 512 characters when it is taken over, so 600 are entered to go past
        // that limit.
        options.edtSoftTitle->setText(QString(600, 'T'));
        options.SpeedButton1->click();
        options.chkIsRegistrySave->setChecked(false);
        return int(QDialog::Accepted);
    };
    // The stored flag is true while the form clears it, so the two checks after the call can tell
    // the running value from the stored one.
    Registry().WriteBool("IsRegistrySave", true);
    ASSERT_TRUE(SystemSetting(options, s));
    EXPECT_EQ(s.SoftTitle, QString(512, 'T'));
    EXPECT_EQ(s.SoftImgFilename, "/pictures/new.jpg");
    EXPECT_FALSE(s.IsRegistrySave);
    EXPECT_TRUE(Registry().ReadBool("IsRegistrySave")) << "the stored choice applies again at the next start";

    seams.modal = [&](QDialog*) {
        options.edtSoftTitle->setText("changed");
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(SystemSetting(options, s));
    EXPECT_EQ(s.SoftTitle, QString(512, 'T'));
}
