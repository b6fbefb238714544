#pragma once
// What the tests of the two multiplexer tabs share: the NIT Operate dialog answered with a
// row, and the wait for a datagram the device may still be receiving when a call returns.
#include "app/mainwindow/MainWindowFixture.h"
#include "NitOperateDialog/NitOperateDialog.h"

#include <QLineEdit>

namespace mwtest {

// The next NIT Operate dialog is confirmed with the TS id `ts` and the frequency `freq`;
// its other texts stay as the tab started them.
inline void AnswerNitRow(DialogSeams& seams, const char* ts, const char* freq)
{
    seams.modal = [ts, freq](QDialog* d) {
        auto* dialog = static_cast<TAboutBox4*>(d);
        dialog->Edit1->setText(ts);
        dialog->Edit3->setText(freq);
        dialog->BitBtn1Click();
        return int(QDialog::Accepted);
    };
}

// Waits (briefly) until the device has written down a datagram that begins with prefix.
inline bool WaitForPrefix(const FakeDevice& dev, const Bytes& prefix)
{
    for (int n = 0; n < 200 && Sent(dev, prefix).empty(); ++n)
        dev.WaitForCount(dev.ReceivedCount() + 1, 20);
    return !Sent(dev, prefix).empty();
}

} // namespace mwtest
