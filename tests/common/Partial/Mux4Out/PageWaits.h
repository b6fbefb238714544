#pragma once
// Waiting for what a page does against a fake device without waiting a fixed time: the
// window runs until a condition holds, and a marker datagram tells when everything sent so
// far has reached the device.
#include "devsim/FakeDevice.h"
#include "support/PostInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

// Every datagram the device got until now (markers of earlier calls left out): a marker
// sent now arrives behind everything already on its way to it.
inline std::vector<devsim::Bytes> ArrivedSoFar(const devsim::FakeDevice& dev)
{
    const devsim::Bytes marker = devsim::Hex("FE ED FA CE");
    std::size_t earlier = 0;
    for (const devsim::Datagram& d : dev.Received())
        earlier += d.bytes == marker;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(dev.Port());
    inet_pton(AF_INET, dev.Ip().c_str(), &to.sin_addr);
    sendto(fd, marker.data(), marker.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(fd);
    for (;;) {
        std::vector<devsim::Bytes> got;
        std::size_t markers = 0;
        const auto received = dev.Received();
        for (const devsim::Datagram& d : received) {
            if (d.bytes != marker)
                got.push_back(d.bytes);
            else if (++markers > earlier)
                return got;
        }
        if (!dev.WaitForCount(received.size() + 1, 60000))
            return got;
    }
}

// The page shown in a window for the test's time, so the operator's input reaches it.
class InWindow {
public:
    explicit InWindow(QWidget& page) : m_page(page)
    {
        m_page.setParent(&m_window);
        m_window.show();
    }
    ~InWindow() { m_page.setParent(nullptr); }

private:
    QWidget m_window;
    QWidget& m_page;
};

