/*
 * Plays the device's side of block transfers from a script and compares each datagram the transfer
 * sends with an expected list. In an upload the device asks for segments by number and the program
 * answers with chunks; in a download the device announces a length and the program asks for data
 * until an end message arrives. A token from the device's first reply ties the later messages
 * together. The file tests run the same exchanges through files on disk and check that a failed
 * transfer neither changes nor creates one.
 */
#include "z/devdata.h"

#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using devsim::Bytes;
using devsim::Datagram;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::Reply;

// Cases that end in silence wait for this timeout, so it sets how long they take.
constexpr int kShortTimeoutMs = 200;

// The two tokens differ only in their last byte, so a comparison of fewer than all four bytes
// would miss the change.
const Bytes kToken = Hex("A1 B2 C3 D4");
const Bytes kOtherToken = Hex("A1 B2 C3 D5");

// The values repeat after 256 bytes and 600 is no multiple of that, so neighbouring chunks differ:
// byte 0 is 3, byte 600 is 107 and byte 1200 is 211.
Bytes Block(int length)
{
    Bytes b(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        b[size_t(i)] = uint8_t(i * 7 + 3);
    return b;
}

// There is no bounds check; offset + count must stay within b.
Bytes Slice(const Bytes& b, int offset, int count)
{
    return Bytes(b.begin() + offset, b.begin() + offset + count);
}

// A device that answers the datagrams of one transfer from a script, one reply per
// datagram it is meant to answer; an empty entry (or the end of the script) is silence.
class ScriptedDevice {
public:
    explicit ScriptedDevice(std::vector<Bytes> replies)
        : m_replies(std::move(replies))
    {
        m_dev.SetFallback([this](const Datagram& d) -> std::vector<Reply> {
            if (devicemarker::IsMarker(d))
                return {};  // no step of the transfer
            // Data requests of a download begin with the high byte of their number, so they are
            // not taken for this message until request 512, far more than any script here uses.
            if (!d.bytes.empty() && d.bytes[0] == 0x02)
                return {};  // the upload's end message is never answered
            // The step advances for silent entries too, so an entry's position always matches the
            // datagram it belongs to. Markers and end messages return earlier and use up no entry.
            const size_t i = size_t(m_step++);
            if (i >= m_replies.size() || m_replies[i].empty())
                return {};
            return { Reply { m_replies[i] } };
        });
    }
    Peer At() const { return Peer { m_dev.Ip(), m_dev.Port() }; }
    // Everything the transfer sent, once all of it has arrived.
    std::vector<Bytes> Received() const
    {
        std::vector<Bytes> out;
        for (const Datagram& d : devicemarker::ReceivedBeforeMarker(m_dev))
            out.push_back(d.bytes);
        return out;
    }

private:
    std::vector<Bytes> m_replies;
    std::atomic<int> m_step { 0 };
    // Declared last so that it is destroyed first: its handler uses m_replies and m_step through
    // this, and both must outlive it.
    FakeDevice m_dev;
};

// --- upload ---------------------------------------------------------------------------

Bytes SegmentRequest(int n, const Bytes& token = kToken)
{
    // Six bytes: the segment number with its high byte first, then the token. Segment n stands for
    // the data from n * 600 on, so segment 2 starts at 1200.
    return devsim::Concat({ { uint8_t(n >> 8), uint8_t(n) }, token });
}

struct Chunk {
    int offset;
    int count;
};

// endSent and result are separate because an upload that fails after the first reply still sends
// its end message. The first entry of replies answers the opening message, and each later one
// answers a chunk.
struct UploadCase {
    const char* what;
    int length;
    std::vector<Bytes> replies;
    std::vector<Chunk> chunks;
    bool endSent;
    bool result;
};

TEST(DeviceDataUpload, ChunksFollowTheSegmentsTheDeviceAsksFor)
{
    // After the first request the device may ask for the same segment or the next one; a jump from
    // 0 to 2 ends the upload. In the repeated case the resent 600 bytes count towards the 1500, so
    // the third chunk has 1500 - 1200 = 300 bytes and the result is false. Segment 3 would start
    // at 1800, past the block, so no chunk answers it. Silence after the last chunk still counts
    // as success.
    const UploadCase cases[] = {
        { "in order", 1500, { SegmentRequest(0), SegmentRequest(1), SegmentRequest(2), SegmentRequest(3) },
          { { 0, 600 }, { 600, 600 }, { 1200, 300 } }, true, true },
        { "repeated segment is sent again but the block is incomplete", 1500,
          { SegmentRequest(0), SegmentRequest(0), SegmentRequest(1), SegmentRequest(2) },
          { { 0, 600 }, { 0, 600 }, { 600, 300 } }, true, false },
        { "skipped segment ends the upload", 1500, { SegmentRequest(0), SegmentRequest(2) },
          { { 0, 600 } }, true, false },
        { "first segment beyond the block", 1500, { SegmentRequest(3) }, {}, true, false },
        { "segments running past the block", 1500, { SegmentRequest(2), SegmentRequest(3) },
          { { 1200, 300 } }, true, false },
        { "token changes", 1500, { SegmentRequest(0), SegmentRequest(1, kOtherToken) },
          { { 0, 600 } }, true, false },
        { "short segment request", 1500, { SegmentRequest(0), Hex("00 01 A1 B2 C3") },
          { { 0, 600 } }, true, false },
        { "empty block", 0, { SegmentRequest(0) }, {}, true, true },
        { "no reply to the last chunk", 1200, { SegmentRequest(0), SegmentRequest(1) },
          { { 0, 600 }, { 600, 600 } }, true, true },
        { "no first reply: no token, no end", 1500, {}, {}, false, false },
    };
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes data = Block(c.length);
        ScriptedDevice device(c.replies);
        EXPECT_EQ(UploadDeviceData(device.At(), data, kShortTimeoutMs), c.result);

        std::vector<Bytes> expected;
        // The opening message carries 02 58, which is 600, the chunk size, and then the block
        // length in four bytes, high byte first.
        expected.push_back(devsim::Concat({ Hex("47 B1 02 58"),
                                            { 0, 0, uint8_t(c.length >> 8), uint8_t(c.length) } }));
        for (const Chunk& k : c.chunks)
            expected.push_back(devsim::Concat({ { 0x01 }, kToken, Slice(data, k.offset, k.count) }));
        // The end message repeats the token of the first reply, even when a later request came
        // with another one. Without a first reply there is no token to send.
        if (c.endSent)
            expected.push_back(devsim::Concat({ { 0x02 }, kToken }));
        EXPECT_EQ(device.Received(), expected);
    }
}

// --- download -------------------------------------------------------------------------

Bytes Announce(uint32_t total, const Bytes& token = kToken)
{
    // Nine bytes in all, with the length high byte first: 1500 is 00 00 05 DC. The short
    // announcement below has only eight and is refused before any data request.
    return devsim::Concat({ { 0x01 }, token,
                            { uint8_t(total >> 24), uint8_t(total >> 16), uint8_t(total >> 8), uint8_t(total) } });
}

// Starts with the same 01 and token as the announcement; only its place in the exchange tells the
// two apart.
Bytes DataReply(const Bytes& bytes, const Bytes& token = kToken)
{
    return devsim::Concat({ { 0x01 }, token, bytes });
}

const Bytes kEnd = Hex("02");

struct DownloadCase {
    const char* what;
    std::vector<Bytes> replies;  // announcement, then one per data request
    int result;
    Bytes out;
    int requests;                // data requests made
};

TEST(DeviceDataDownload, BlockIsKeptOnlyWhenTheDeviceEndsItWhole)
{
    const Bytes data = Block(1500);
    // The end message answers a data request of its own, so three data replies take four requests.
    // With 1000 announced and 1200 received, the surplus 200 bytes are dropped. An end after 600
    // of 1500 bytes gives 0 and an empty buffer, and silence is not followed by a second try.
    const DownloadCase cases[] = {
        { "whole block",
          { Announce(1500), DataReply(Slice(data, 0, 600)), DataReply(Slice(data, 600, 600)),
            DataReply(Slice(data, 1200, 300)), kEnd },
          1500, data, 4 },
        { "more than announced keeps the announced bytes",
          { Announce(1000), DataReply(Slice(data, 0, 600)), DataReply(Slice(data, 600, 600)), kEnd },
          1000, Slice(data, 0, 1000), 3 },
        { "first data reply with another token",
          { Announce(1500), DataReply(Slice(data, 0, 600), kOtherToken) }, 0, {}, 1 },
        { "ended before the announced length", { Announce(1500), DataReply(Slice(data, 0, 600)), kEnd }, 0, {}, 2 },
        { "data reply shorter than its header", { Announce(1500), Hex("01 A1 B2 C3") }, 0, {}, 1 },
        { "silence after some data", { Announce(1500), DataReply(Slice(data, 0, 600)) }, 0, {}, 2 },
        { "short announcement", { Hex("01 A1 B2 C3 D4 00 00 05") }, 0, {}, 0 },
        { "no announcement", {}, 0, {}, 0 },
    };
    for (const DownloadCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDevice device(c.replies);
        TData out;
        out.SetSize(7);  // whatever the buffer held before does not survive a failure
        EXPECT_EQ(DownloadDeviceData(device.At(), out, kShortTimeoutMs), c.result);
        EXPECT_EQ(Bytes(out.GetData(), out.GetData() + out.GetSize()), c.out);

        std::vector<Bytes> expected { Hex("47 B0 00 00") };
        // Data requests are numbered from 0, high byte first, and carry the token learned from the
        // announcement.
        for (int i = 0; i < c.requests; ++i)
            expected.push_back(devsim::Concat({ { uint8_t(i >> 8), uint8_t(i) }, kToken }));
        EXPECT_EQ(device.Received(), expected);
    }
}

TEST(DeviceDataBuffer, SetSizeKeepsTheBytesUpToTheSmallerSize)
{
    TData d;
    EXPECT_EQ(d.GetSize(), 0);
    d.SetSize(3);
    d.GetData()[0] = 1;
    d.GetData()[1] = 2;
    d.GetData()[2] = 3;
    // Shrinking and growing again must not bring the old third byte back: the 3 is lost at size 2,
    // and the two bytes added by size 4 read as zero.
    d.SetSize(2);
    d.SetSize(4);
    EXPECT_EQ(Bytes(d.GetData(), d.GetData() + 4), Hex("01 02 00 00"));
}

// --- files ----------------------------------------------------------------------------

void WriteFile(const QString& name, const Bytes& bytes)
{
    QFile f(name);
    // An assertion in a helper leaves only the helper, so the calling test goes on after a failed
    // open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// A file that cannot be opened gives the same empty result as an empty file, so a test that
// expects no bytes has to check separately that the file exists.
Bytes ReadFile(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray a = f.readAll();
    return Bytes(a.begin(), a.end());
}

class DeviceDataFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // removeRecursively also deletes the folder itself, hence the second mkpath. Each test
        // starts with an empty folder, whatever an earlier run left behind.
        QDir().mkpath(m_dir);
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
    }
    QString Path(const char* name) const { return m_dir + "/" + name; }
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would be
    // noticed.
    QStringList Files() const { return QDir(m_dir).entryList(QDir::Files | QDir::Hidden); }

    const Bytes m_data = Block(1300);
    const Bytes m_old = Hex("0B 0A D0");
    std::vector<Bytes> Whole() const
    {
        return { Announce(1300), DataReply(Slice(m_data, 0, 600)), DataReply(Slice(m_data, 600, 600)),
                 DataReply(Slice(m_data, 1200, 100)), kEnd };
    }
    // The announcement is valid and the failure comes with the first data reply, so the transfer
    // has already begun when it breaks off.
    static std::vector<Bytes> Failing() { return { Announce(1300), DataReply(Hex("00"), kOtherToken) }; }

private:
    QString m_dir = QDir::currentPath() + "/files";
};

TEST_F(DeviceDataFiles, SaveWritesTheBlockAndAFailureLeavesTheOldFile)
{
    const QString target = Path("device.bin");
    {
        ScriptedDevice device(Whole());
        QString error;
        EXPECT_EQ(SaveDeviceDataToFile(target, device.At(), &error), 1300);
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(ReadFile(target), m_data);
    }
    WriteFile(target, m_old);
    {
        ScriptedDevice device(Failing());
        EXPECT_EQ(SaveDeviceDataToFile(target, device.At()), 0);
    }
    EXPECT_EQ(ReadFile(target), m_old);
    EXPECT_EQ(Files(), QStringList { "device.bin" });
}

TEST_F(DeviceDataFiles, SaveCreatesNoFileWhenNothingCame)
{
    ScriptedDevice device(Failing());
    EXPECT_EQ(SaveDeviceDataToFile(Path("new.bin"), device.At()), 0);
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(DeviceDataFiles, DownloadToFileReplacesTheFileOnlyWithAWholeBlock)
{
    const QString target = Path("device.bin");
    WriteFile(target, m_old);
    {
        ScriptedDevice device(Failing());
        DownloadDeviceToFile(target, device.At());
    }
    EXPECT_EQ(ReadFile(target), m_old);
    {
        ScriptedDevice device(Whole());
        DownloadDeviceToFile(target, device.At());
    }
    EXPECT_EQ(ReadFile(target), m_data);
    {
        // An announced length of 0 followed by the end message is a whole block, so the file is
        // replaced by an empty one, unlike after a failure.
        ScriptedDevice device({ Announce(0), kEnd });
        DownloadDeviceToFile(target, device.At());
    }
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(ReadFile(target), Bytes {});
    EXPECT_EQ(Files(), QStringList { "device.bin" });
}

TEST_F(DeviceDataFiles, DownloadToAnUnwritableTargetAsksNothing)
{
    // The script could deliver the whole block, so the empty list of received datagrams shows that
    // the target is tried before the device is asked.
    ScriptedDevice device(Whole());
    QString error;
    DownloadDeviceToFile(Path("missing-folder/device.bin"), device.At(), &error);
    EXPECT_TRUE(error.contains("missing-folder")) << error.toStdString();
    EXPECT_EQ(device.Received(), std::vector<Bytes> {});
}

TEST_F(DeviceDataFiles, UploadSendsTheFileAsItIs)
{
    const QString source = Path("config.bin");
    const Bytes bytes = Block(700);
    WriteFile(source, bytes);
    // 700 bytes need two chunks, 600 and 100; the third request only answers the last chunk. In
    // the opening message 700 appears as 02 BC.
    ScriptedDevice device({ SegmentRequest(0), SegmentRequest(1), SegmentRequest(2) });
    QString error;
    EXPECT_TRUE(UploadFileToDevice(source, device.At(), &error));
    EXPECT_TRUE(error.isEmpty());
    const std::vector<Bytes> expected {
        Hex("47 B1 02 58 00 00 02 BC"),
        devsim::Concat({ { 0x01 }, kToken, Slice(bytes, 0, 600) }),
        devsim::Concat({ { 0x01 }, kToken, Slice(bytes, 600, 100) }),
        devsim::Concat({ { 0x02 }, kToken }),
    };
    EXPECT_EQ(device.Received(), expected);
}

TEST_F(DeviceDataFiles, UploadOfAMissingFileSendsNothing)
{
    ScriptedDevice device({ SegmentRequest(0) });
    QString error;
    EXPECT_FALSE(UploadFileToDevice(Path("absent.bin"), device.At(), &error));
    EXPECT_TRUE(error.contains("absent.bin")) << error.toStdString();
    EXPECT_EQ(device.Received(), std::vector<Bytes> {});
}

} // namespace
