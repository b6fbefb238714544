// The real status thread running under the real main window: a device that answers its
// probe is marked online and reported once; the window closes at once with the thread in
// its pause between passes.
#include "MainWindowFixture.h"

#include "devsim/FakeDevice.h"
#include "mainwindow/StatusThreadHook.h"
#include "status/TSeverThread.h"

#include <QThread>
#include <atomic>

namespace mwtest {

TEST_F(MainWindow, StatusThreadMarksAnAnsweringDeviceOnlineAndReportsItOnce)
{
    devsim::FakeDevice device;
    // 47 0F answered with the page's type (0x76) in bytes 4-5 of the answer.
    device.OnPrefix(devsim::Hex("47 0F"),
                    devsim::Hex("47 0F 00 00 00 00 76 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    const StatusThreadFactory old = SetStatusThreadFactory({});
    // A pause between passes that only the stop at close can cut short: a close that
    // waited it out would hold the test for an hour.
    std::atomic<bool> inPassPause { false };
    TSeverThreadOptions options;
    options.PassPauseMs = 3600 * 1000;
    options.BeforePause = [&](TSeverPause pause) {
        if (pause == TSeverPause::AfterPass)
            inPassPause = true;
    };
    InstallStatusThread(options);
    Start();
    AddFreqPointNode();
    TDevTreeItem* dev = AddDevice(form->TreeView1->topLevelItem(0), 0x76, device.Ip(), device.Port());
    form->FormShow();

    // Everything the first pass caused on the window is done before the thread pauses.
    while (!inPassPause) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_EQ(dev->ImageIndex(), kImageOnline);
    EXPECT_TRUE(GetDevMange().IsOnline(device.Ip().c_str(), 0x76));
    EXPECT_EQ(form->ListView2->topLevelItemCount(), 1);

    Close();
    GetDevMange().Remove(device.Ip().c_str(), 0x76);
    SetStatusThreadFactory(old);
}

} // namespace mwtest
