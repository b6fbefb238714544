// The real status thread running under the real main window: a device that answers its
// probe is marked online and reported once; the window closes promptly with the thread
// running.
#include "MainWindowFixture.h"

#include "devsim/FakeDevice.h"
#include "mainwindow/StatusThreadHook.h"

#include <QElapsedTimer>

namespace mwtest {

TEST_F(MainWindow, StatusThreadMarksAnAnsweringDeviceOnlineAndReportsItOnce)
{
    devsim::FakeDevice device;
    // 47 0F answered with the page's type (0x76) in bytes 4-5 of the answer.
    device.OnPrefix(devsim::Hex("47 0F"),
                    devsim::Hex("47 0F 00 00 00 00 76 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    const StatusThreadFactory old = SetStatusThreadFactory({});
    InstallStatusThread();
    Start();
    AddFreqPointNode();
    TDevTreeItem* dev = AddDevice(form->TreeView1->topLevelItem(0), 0x76, device.Ip(), device.Port());
    form->FormShow();

    QElapsedTimer clock;
    clock.start();
    while (dev->ImageIndex() != kImageOnline && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(dev->ImageIndex(), kImageOnline);
    EXPECT_TRUE(GetDevMange().IsOnline(device.Ip().c_str(), 0x76));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ListView2->topLevelItemCount(), 1);

    clock.restart();
    Close();
    EXPECT_LT(clock.elapsed(), 2000) << "closing waits out a pause of the status thread";
    GetDevMange().Remove(device.Ip().c_str(), 0x76);
    SetStatusThreadFactory(old);
}

} // namespace mwtest
