// Every test process runs in a temporary folder of its own, which is also its home and
// config folder, under Qt's offscreen platform, so suites run in parallel without
// sharing files, settings or a display.
#include "platform/gui/DeviceCall.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

// Qt keeps some allocations to the end of the process on purpose; leak checks would
// report them from every suite. The same default whether ctest or a developer starts
// the program (ASAN_OPTIONS still overrides it).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

// A test that gave a device call up leaves the window to finish unwinding in its event
// loop; the next test of the same program starts after that, as an operator's next click
// would.
class SettleBetweenTests : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (int i = 0; i < 1000 && DeviceCallsCancelled(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir dir(QDir::tempPath() + "/zmt-test-XXXXXX");
    if (!dir.isValid())
        return 2;
    const QByteArray path = dir.path().toLocal8Bit();
    setenv("HOME", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (path + "/data").constData(), 1);
    setenv("XDG_RUNTIME_DIR", path.constData(), 1);
    if (chdir(path.constData()) != 0)
        return 2;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettleBetweenTests);
    return RUN_ALL_TESTS();
}
