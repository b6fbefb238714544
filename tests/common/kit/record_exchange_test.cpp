// Get and Set of a one-record page against a fake device: only a complete read replaces
// the record, and every failure is one message.
#include "DEVFRAME/RecordExchange.h"

#include "devsim/FakeDevice.h"
#include "support/DialogSeams.h"
#include "z/requests.h"
#include "z/uitext.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using devsim::Hex;

using Record = std::array<uint8_t, 4>;

// Each instance has its own device and message list, so replies set and messages shown in one case
// don't carry into the next.
struct Page {
    QWidget widget;
    devsim::FakeDevice device;
    DialogSeams seams;

    bool Get(Record& record)
    {
        // The address and port are copied into the callable as it is made, so it holds no
        // reference to the device.
        return GetRecord(&widget, record, [peer = Peer { device.Ip(), device.Port() }](Record* out) {
            // The reply has to repeat these three bytes before the record: 47 99 03 01 02 03 04
            // gives { 1, 2, 3, 4 }.
            const uint8_t request[] = { 0x47, 0x99, 0x03 };
            return ReadAfterEcho(peer, request, *out, 200);
        });
    }
    bool Set(const Record& record)
    {
        return SetRecord(&widget, record, [peer = Peer { device.Ip(), device.Port() }](const Record& r) {
            const uint8_t header[] = { 0x47, 0x99, 0x04 };
            return WriteWithEcho(peer, header, r, 200);
        });
    }
};

TEST(RecordExchange, ACompleteReadReplacesTheRecord)
{
    Page page;
    page.device.OnPrefix(Hex("47 99 03"), Hex("47 99 03 01 02 03 04"));
    // The nines differ from every byte of the reply, so a record left alone can't pass for one
    // that was read.
    Record record { 9, 9, 9, 9 };
    EXPECT_TRUE(page.Get(record));
    EXPECT_EQ(record, (Record { 1, 2, 3, 4 }));
    EXPECT_TRUE(page.seams.messages.isEmpty());
}

TEST(RecordExchange, ShortWrongOrMissingRepliesLeaveTheRecordAndShowOneMessage)
{
    // In order: one record byte short, full length with 98 where the echo needs 99, and no reply
    // registered at all.
    const char* const replies[] = { "47 99 03 01 02 03", "47 98 03 01 02 03 04", "" };
    for (const char* reply : replies) {
        Page page;
        if (*reply)
            page.device.OnPrefix(Hex("47 99 03"), Hex(reply));
        Record record { 9, 9, 9, 9 };
        EXPECT_FALSE(page.Get(record)) << reply;
        EXPECT_EQ(record, (Record { 9, 9, 9, 9 })) << reply;
        // Comparing the whole list also fails on a second message.
        EXPECT_EQ(page.seams.messages, QStringList { UiTextTable[UT_OperationFailed] }) << reply;
    }
}

TEST(RecordExchange, SetSendsTheWholeRecordAndASilentDeviceIsAFailure)
{
    Page answering;
    answering.device.OnPrefix(Hex("47 99 04"), Hex("47 99 04"));
    EXPECT_TRUE(answering.Set(Record { 5, 6, 7, 8 }));
    // Stops the test here if nothing arrived, since the next line indexes the first datagram.
    ASSERT_TRUE(answering.device.WaitForCount(1));
    EXPECT_EQ(answering.device.Received()[0].bytes, Hex("47 99 04 05 06 07 08"));
    EXPECT_TRUE(answering.seams.messages.isEmpty());

    Page silent;
    EXPECT_FALSE(silent.Set(Record { 5, 6, 7, 8 }));
    EXPECT_EQ(silent.seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
}

} // namespace
