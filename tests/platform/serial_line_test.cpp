/*
 * Checks how a port name becomes a device path and how a serial line opened on such a path
 * behaves. SerialDevicePath looks the name up in the settings, and SerialLine opens the resulting
 * path and carries the bytes. FakeSerialDevice plays the far end: it answers requests through its
 * handler, or sends bytes unasked through Inject. The settings are shared by the tests, so those
 * that map a name take the mapping away again before they end.
 */
#include "platform/core/SerialLine.h"

#include "devsim/FakeSerialDevice.h"
#include "platform/core/Registry.h"
#include "platform/SettingsFileLines.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

namespace {

using devsim::Bytes;
using devsim::FakeSerialDevice;
using devsim::Hex;

// Replies come as one write, so a gap of the interval ends the read; the total is long
// enough for a loaded machine.
constexpr SerialTimeouts kPatient { 30, 30, 5000 };
// For reads that are meant to meet silence: the whole wait is spent there, so it is kept short.
constexpr SerialTimeouts kBrief { 5, 1, 20 };

TEST(SerialPortNames, MapToTheFirstTwoSerialDevicesUnlessTheSettingsSayOtherwise)
{
    Registry settings(QString::fromLatin1(kSerialPortsKey));
    // A mapping left in the settings would hide the built-in default that is checked next.
    settings.DeleteValue("COM1");
    settings.DeleteValue("COM2");
    EXPECT_EQ(SerialDevicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(SerialDevicePath("COM2"), "/dev/ttyS1");
    EXPECT_EQ(SerialDevicePath("COM3"), "");

    settings.WriteString("COM2", "/dev/ttyUSB0");
    // The Registry object is still alive here, so its write is pushed out now instead of when it
    // goes away.
    settings.Flush();
    EXPECT_EQ(SerialDevicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(SerialDevicePath("COM2"), "/dev/ttyUSB0");
    settings.DeleteValue("COM2");
}

// The port map as the operator writes it into the settings file, the lines the README
// shows, beside lines that look right and map nothing: the name opens the line the map
// names, and that line carries the exchange.
TEST(SerialPortNames, TheSettingsFileLinesUnderTheProgramsKeyMapAName)
{
    FakeSerialDevice device;
    const QByteArray pty = QByteArray::fromStdString(device.Path());
    const struct {
        const char* what;
        QByteArray lines;
        std::string com1, com2;
    } cases[] = {
        { "the program's key", "[Software]\nkvetra\\zmt\\SerialPorts\\COM1=" + pty + "\n", device.Path(),
          "/dev/ttyS1" },
        { "both names, quoted", "[Software]\nkvetra\\zmt\\SerialPorts\\COM1=\"" + pty
                                    + "\"\nkvetra\\zmt\\SerialPorts\\COM2=/dev/ttyUSB1\n",
          device.Path(), "/dev/ttyUSB1" },
        { "a section named after the sub-key", "[SerialPorts]\nCOM1=" + pty + "\n", "/dev/ttyS0", "/dev/ttyS1" },
        { "the name alone", "COM1=" + pty + "\n", "/dev/ttyS0", "/dev/ttyS1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each call has to replace the lines of the case before: the second case maps COM2 to
        // /dev/ttyUSB1, and the third expects /dev/ttyS1 again.
        WriteSettingsFileLines(c.lines);
        EXPECT_EQ(SerialDevicePath("COM1"), c.com1);
        EXPECT_EQ(SerialDevicePath("COM2"), c.com2);
    }

    // The last case maps nothing, so the first one is put back to make COM1 lead to the fake
    // device.
    WriteSettingsFileLines(cases[0].lines);
    device.SetHandler([](const Bytes& request) {
        return devsim::SerialReply { request == Hex("01 02 03") ? Hex("10 06 AA") : Bytes {} };
    });
    SerialLine line;
    ASSERT_EQ(line.Open(SerialDevicePath("COM1"), kPatient), SerialOpenResult::Opened);
    EXPECT_EQ(line.Write(Hex("01 02 03")), 3u);
    uint8_t reply[3] = {};
    ASSERT_EQ(line.Read(reply), 3u);
    EXPECT_EQ(Bytes(reply, reply + 3), Hex("10 06 AA"));
    ASSERT_TRUE(device.WaitForCount(1));
    EXPECT_EQ(device.Received(), std::vector<Bytes>({ Hex("01 02 03") }));
    // Empty lines drop the mapping, so later tests do not find COM1 pointing at a device that is
    // gone.
    WriteSettingsFileLines("");
}

TEST(SerialLineOpen, SetsARaw9600EightNoneOneLineAndHoldsItExclusively)
{
    FakeSerialDevice device;
    // A terminal as a fresh port would have it: line editing, echo, another speed.
    {
        const int fd = ::open(device.Path().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios t {};
        tcgetattr(fd, &t);
        // Each setting here is the opposite of what is expected after Open, so the checks below
        // cannot pass on a terminal that happened to be right already.
        t.c_lflag |= ICANON | ECHO | ISIG;
        t.c_cflag |= PARENB | CSTOPB;
        cfsetispeed(&t, B115200);
        cfsetospeed(&t, B115200);
        tcsetattr(fd, TCSANOW, &t);
        ::close(fd);
    }

    SerialLine line;
    ASSERT_EQ(line.Open(device.Path(), kPatient), SerialOpenResult::Opened);
    EXPECT_TRUE(line.IsOpen());
    SerialLine other;
    EXPECT_EQ(other.Open(device.Path(), kPatient), SerialOpenResult::NotOpened);
    EXPECT_FALSE(other.IsOpen());
    // The line lets go before the plain open below, which reads back the terminal's settings. They
    // belong to the terminal and not to the descriptor, so what Open set is still there after
    // Close.
    line.Close();
    EXPECT_FALSE(line.IsOpen());

    const int fd = ::open(device.Path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t {};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ(cfgetispeed(&t), B9600);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    // The character size is a field of several bits, so the whole field is compared and not one
    // flag tested.
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));

    // Free again once closed.
    EXPECT_EQ(other.Open(device.Path(), kPatient), SerialOpenResult::Opened);
}

TEST(SerialLineOpen, AMissingDeviceDoesNotOpenAndAFileIsNoSerialLine)
{
    QTemporaryDir dir;
    SerialLine line;
    EXPECT_EQ(line.Open((dir.path() + "/ttyNone").toStdString(), kPatient), SerialOpenResult::NotOpened);
    EXPECT_EQ(line.Open("", kPatient), SerialOpenResult::NotOpened);
    QFile file(dir.path() + "/plain");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A plain file can be opened but has no terminal settings to change, hence a result other than
    // NotOpened; the line must not stay open after it.
    EXPECT_EQ(line.Open(file.fileName().toStdString(), kPatient), SerialOpenResult::SettingsRefused);
    EXPECT_FALSE(line.IsOpen());
}

TEST(SerialLineExchange, AShortReplyIsReadAsItComesAndBytesPastTheCountWaitInTheQueue)
{
    FakeSerialDevice device;
    device.SetHandler([](const Bytes& request) {
        return devsim::SerialReply { request == Hex("01 02 03") ? Hex("10 06 AA") : Bytes {} };
    });
    SerialLine line;
    ASSERT_EQ(line.Open(device.Path(), kPatient), SerialOpenResult::Opened);
    const Bytes request = Hex("01 02 03");
    EXPECT_EQ(line.Write(request), 3u);
    // The buffer is larger than the reply on purpose: 3 of 35 bytes arrive, so the read has to end
    // on the gap after them and not on a full buffer.
    uint8_t reply[35] = {};
    ASSERT_EQ(line.Read(reply), 3u);
    EXPECT_EQ(Bytes(reply, reply + 3), Hex("10 06 AA"));
    ASSERT_TRUE(device.WaitForCount(1));
    EXPECT_EQ(device.Received()[0], request);

    device.Inject(Hex("01 02 03 04 05 06"));
    uint8_t four[4] = {};
    EXPECT_EQ(line.Read(four), 4u);
    EXPECT_EQ(Bytes(four, four + 4), Hex("01 02 03 04"));
    // Six bytes came and four were asked for, so the last two must still be queued for a later
    // read.
    EXPECT_EQ(line.QueueCount(), 2u);
}

TEST(SerialLineExchange, QueueIsCountedAndPurgedAndSilenceEndsTheRead)
{
    FakeSerialDevice device;
    // The bytes arrive before the line is opened, and the count of 40 below shows that Open does
    // not discard them.
    device.Inject(Bytes(40, 0x55));
    SerialLine line;
    ASSERT_EQ(line.Open(device.Path(), kBrief), SerialOpenResult::Opened);
    EXPECT_EQ(line.QueueCount(), 40u);
    line.PurgeReceive();
    EXPECT_EQ(line.QueueCount(), 0u);
    uint8_t reply[35] = {};
    EXPECT_EQ(line.Read(reply), 0u);

    line.Close();
    // A closed line counts and writes nothing: both calls return 0 instead of failing in some
    // other way.
    EXPECT_EQ(line.QueueCount(), 0u);
    EXPECT_EQ(line.Write(Hex("01")), 0u);
}

} // namespace
