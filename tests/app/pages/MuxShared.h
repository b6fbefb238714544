#pragma once
// What the tests of the two multiplexer tabs share: the NIT Operate dialog answered with a
// row, the wait for a datagram the device may still be receiving when a call returns, and
// the datagrams of one kind among all that reached the device.
#include "app/mainwindow/MainWindowFixture.h"
#include "NitOperateDialog/NitOperateDialog.h"
#include "support/DeviceMarker.h"
#include "support/Prefix.h"

#include <QLineEdit>

#include <algorithm>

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

// Those of `sent` that begin with prefix, in their order. Read from
// devicemarker::SentBeforeMarker, one datagram more or the same one late is seen.
inline std::vector<Bytes> WithPrefix(const std::vector<Bytes>& sent, const Prefix& prefix)
{
    std::vector<Bytes> with;
    std::copy_if(sent.begin(), sent.end(), std::back_inserter(with),
                 [&](const Bytes& b) { return prefix.Matches(b); });
    return with;
}

// Returns once the device has received a datagram that begins with prefix (false when
// none came for a minute: the cap only turns a lost request into a failure). Every send of
// the tabs is done by the time their handler returns, so no event loop needs to run
// meanwhile. What else came is for the caller to prove with the marker.
inline bool WaitForPrefix(const FakeDevice& dev, const Prefix& prefix)
{
    return devsim::WaitOnDevice(dev, [&] {
        const std::vector<devsim::Datagram> got = dev.Received();
        return std::any_of(got.begin(), got.end(), [&](const devsim::Datagram& d) { return prefix.Matches(d.bytes); });
    });
}

} // namespace mwtest
