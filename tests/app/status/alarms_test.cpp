// Alarm lists of online devices: each code reported once per device until "Refresh
// Report", the texts, the report images, the lamps and buttons of the window.
#include "StatusFixture.h"
#include "status/StatusProbes.h"
#include "status/WarningText.h"

using namespace statustest;

namespace {

// `ip` holds the address of the device `AlarmDevice` added last, so call that before reading it.
class Alarms : public StatusFixture {
protected:
    // An online older device (type 3) whose alarm poll gets `alarmReply`.
    uint64_t AlarmDevice(const Bytes& alarmReply)
    {
        FakeDevice& dev = Device();
        // The answer to 47 44 03 is what makes the device count as online. An empty `alarmReply`
        // leaves the 47 95 poll without an answer, which the thread then has to wait out.
        dev.OnPrefix(Hex("47 44 03"), Hex("47 44 03 00"));
        if (!alarmReply.empty())
            dev.OnPrefix(Hex("47 95"), alarmReply);
        ip = QString::fromStdString(dev.Ip());
        // This node has no address and stands ahead of the device in the list; the id returned is
        // the device's, not this one's.
        AddNode(kFreqPointType, "", 0);
        return AddDevice(3, dev);
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        // Column 3 holds the message; rows are read from the top, so the result is in the list's
        // order.
        for (int row = 0; row < host.RowCount(); ++row)
            out.push_back(host.RowText(row, 3).toStdString());
        return out;
    }
    QString ip;
};

} // namespace

TEST(WarningText, KnownCodesHaveTheirTextOthersNone)
{
    EXPECT_STREQ(GetWarningText(0x00), "OK");
    EXPECT_STREQ(GetWarningText(0x0E), "saving data");
    EXPECT_STREQ(GetWarningText(0x30), "Channel 32 Out of sync");
    EXPECT_STREQ(GetWarningText(0x105), "DEV79 CRC error");
    // Codes without a text include gaps between known ones as well as values outside the range.
    // Null, unlike the "OK" of code 0, lets a caller put its own words there.
    for (int code : { 0x10, 0x12, 0x90, 0x100, 0x106, -1 })
        EXPECT_EQ(GetWarningText(code), nullptr) << code;
}

TEST(AlarmReplyDecoding, CodesStopAtCountAtZeroAndAtTheBytesThatCame)
{
    struct Case {
        const char* reply;
        int kind;
        std::vector<int> codes;
    };
    // Byte 2 is the kind, byte 3 the count, and from byte 4 on come two-byte codes, low byte
    // first: 63 00 is 99 and 01 01 is 0x101. A last byte without its partner is dropped, as the 03
    // in the fourth case. With 20 bytes, 4 go to the head and 16 to 8 codes, though the count says
    // 9. A reply too short for a kind gives -1.
    const Case cases[] = {
        { "47 95 41 02 02 00 63 00", 0x41, { 2, 99 } },
        { "47 95 46 03 04 00 00 00 05 00", 0x46, { 4 } },                 // 0 ends the list
        { "47 95 40 01 0E 00 0F 00", 0x40, { 14 } },                       // count 1
        { "47 95 40 09 01 01 02 01 03", 0x40, { 0x101, 0x102 } },          // count beyond the bytes
        { "47 95 40 09 01 01 02 01 03 01 04 01 05 01 06 01 07 01 08 01", 0x40,
          { 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108 } },   // 8 fill the 20 bytes
        { "47 95 09", 9, {} },
        { "47 95", -1, {} },
    };
    for (const Case& c : cases) {
        const Bytes reply = Hex(c.reply);
        const AlarmReply list = DecodeAlarmReply(reply.data(), int(reply.size()));
        EXPECT_EQ(list.Kind, c.kind) << c.reply;
        EXPECT_EQ(list.Codes, c.codes) << c.reply;
    }
}

TEST(DevWarningBook, ACodeIsRememberedPerDeviceWhateverKindReportedIt)
{
    TDevWarringMange book;
    book.AddWarning("10.0.0.1", 64, 3);
    // Recorded under kind 64 and asked for under kind 70: only address and code decide.
    EXPECT_TRUE(book.HasWarning("10.0.0.1", 70, 3));
    EXPECT_FALSE(book.HasWarning("10.0.0.2", 64, 3));
    EXPECT_FALSE(book.HasWarning("10.0.0.1", 64, 4));
    book.AddWarning("10.0.0.1", 64, 4);
    EXPECT_TRUE(book.HasWarning("10.0.0.1", 64, 4));
    // Text that is no IP address is not stored, so asking for it later finds nothing.
    book.AddWarning("not an address", 64, 4);
    EXPECT_FALSE(book.HasWarning("not an address", 64, 4));
    book.Clear();
    EXPECT_FALSE(book.HasWarning("10.0.0.1", 64, 3));
}

TEST_F(Alarms, EachCodeIsReportedOnceAndAgainAfterRefreshReport)
{
    // The count of 3 takes in the codes 2, 99 and a closing 0, so two alarms are due. Three passes
    // poll the same reply repeatedly, yet each alarm may add only one row.
    AlarmDevice(Hex("47 95 41 03 02 00 63 00 00 00"));
    Start();
    ASSERT_TRUE(RunPasses(3));
    const std::vector<std::string> once = { "Online", "TS Overflow", "unknown error Code:99" };
    EXPECT_EQ(Messages(), once);
    EXPECT_EQ(host.Images, (std::vector<int> { 0, 11, 11 }));
    // The reporting kind names the row.
    EXPECT_EQ(host.RowText(1, 0), DevTypeName(0x41));
    EXPECT_EQ(host.RowText(1, 1), ip);
    EXPECT_EQ(host.LogText().count("\r\n"), 3);
    // The "Online" report sounds too: one for it and two for the alarms.
    EXPECT_EQ(sounds, 3);

    // The thread is held at the end of the third pass here, so both changes are in place before it
    // polls again.
    host.Sound = false;
    thread->ClearWarnings();
    ASSERT_TRUE(RunPasses(2));
    std::vector<std::string> twice = once;
    // "Online" does not come again: clearing the warnings forgets the reported alarms, not the
    // device's presence.
    twice.insert(twice.end(), { "TS Overflow", "unknown error Code:99" });
    EXPECT_EQ(Messages(), twice);
    EXPECT_EQ(sounds, 3);  // the sound is off
}

TEST_F(Alarms, LampsAndButtonsFollowEveryListedCode)
{
    struct Case {
        const char* name;
        const char* reply;
        bool shown;     // the device information list shows the device
        bool selected;  // the device is the selected node
        std::vector<std::string> effects;
        std::vector<std::string> reports;
        int image;  // of the alarm reports
    };
    // Code 4 names channel 1 but lights lamp 0, as lamps count from 0. Each listed code first
    // turns the four lamps green, so the group's two codes give eight entries. For the scrambler,
    // code 1 switches the buttons on and code 14, saving data, switches them off. The
    // encoder-multiplexer's lamps are set although the device is neither shown nor selected; 6 is
    // its reply's length in bytes.
    const std::vector<Case> cases = {
        { "4-in-1 encoder, channel 1 without video", "47 95 46 03 04 00 00 00 05 00", true, true,
          { "lamp 0 green", "lamp 1 green", "lamp 2 green", "lamp 3 green", "lamp 0 red" },
          { "Online", "Channel 1 No Video Input" }, 9 },
        { "4-in-1 encoder not shown", "47 95 46 01 05 00", false, false, {}, { "Online", "Channel 2 No Video Input" }, 9 },
        { "4-in-1 group", "47 95 09 02 03 00 01 00", true, false,
          { "lamp 0 green", "lamp 1 green", "lamp 2 green", "lamp 3 green", "lamp 0 green", "lamp 1 green",
            "lamp 2 green", "lamp 3 green" },
          { "Online", "No Video Input", "0 Bit Rate" }, 0 },
        { "scrambler saving", "47 95 40 02 01 00 0E 00", true, false, { "buttons on", "buttons off" },
          { "Online", "0 Bit Rate", "saving data" }, 7 },
        { "scrambler not shown", "47 95 40 01 0E 00", false, false, {}, { "Online", "saving data" }, 7 },
        { "encoder-multiplexer", "47 95 48 01 91 00", false, false, { "enmul 6" }, { "Online", "No Input TS" }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t id = AlarmDevice(Hex(c.reply));
        host.InfoIp = c.shown ? ip : QStringLiteral("10.9.9.9");
        host.Selected = c.selected ? id : 0;
        Start();
        ASSERT_TRUE(RunPasses(1));
        // Joining the thread before the checks means nothing can add to the records while they are
        // read.
        StopThread();
        EXPECT_EQ(host.Effects, c.effects);
        EXPECT_EQ(Messages(), c.reports);
        EXPECT_EQ(host.Images.back(), c.image);

        thread.reset();
        // `TearDown` takes devices off the online list by walking `host.Nodes`, which this loop
        // empties, so each round must remove its own. The remembered alarms need no clearing, as
        // the next device has a new address.
        GetDevMange().Remove(ip.toLatin1().constData(), 3);
        host.Images.clear();
        host.Effects.clear();
        host.Reports->ClearReport();
        host.Nodes.clear();
    }
}

TEST_F(Alarms, ADeviceSilentToTheAlarmPollAddsOnlyItsPresence)
{
    AlarmDevice({});
    Start();
    // The second pass shows that a poll left unanswered neither takes the device offline nor
    // reports it online again.
    ASSERT_TRUE(RunPasses(2));
    EXPECT_EQ(Messages(), std::vector<std::string> { "Online" });
}

TEST_F(Alarms, AReplyThatDoesNotAnswerTheAlarmQueryIsNotRead)
{
    // The first row is the control: its code 1 gives "0 Bit Rate". The next two carry the same
    // code behind a wrong command, so reading them anyway would add that row. The last two end
    // before the count byte. In each case the device stays online.
    const struct {
        const char* name;
        const char* reply;
        std::vector<std::string> reports;
    } cases[] = {
        { "the answer", "47 95 41 01 01 00", { "Online", "0 Bit Rate" } },
        { "the last command byte differs", "47 96 41 01 01 00", { "Online" } },
        { "another command", "47 0F 41 01 01 00", { "Online" } },
        { "no count behind the kind", "47 95 41", { "Online" } },
        { "cut short", "47", { "Online" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmDevice(Hex(c.reply));
        Start();
        ASSERT_TRUE(RunPasses(1));
        StopThread();
        EXPECT_EQ(Messages(), c.reports);

        thread.reset();
        // The next round expects "Online" again from a list that starts empty, so the device and
        // its rows go before another is added.
        GetDevMange().Remove(ip.toLatin1().constData(), 3);
        host.Images.clear();
        host.Effects.clear();
        host.Reports->ClearReport();
        host.Nodes.clear();
    }
}
