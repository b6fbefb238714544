#pragma once
// What the card views of the IP QAM modulator need around them in a test: a host that
// stands in for the card page (it holds one card's inputs and output views, gives them
// the card link on an address of its own, the way the device page does, and initialises
// them), and a fake card that keeps the records of its groups and inputs.
#include "Partial/D86/D86InputFrame.h"
#include "common/Partial/D88/PollChecks.h"
#include "Partial/D86/D86OutputFrame.h"

#include "D86DeviceLine.h"

#include "devsim/FakeDevice.h"
#include "z/uitext.h"

#include "support/DialogSeams.h"

#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// 32-bit values, each big-endian, as the family's records travel.
inline devsim::Bytes Be32s(std::initializer_list<uint32_t> values)
{
    devsim::Bytes out;
    for (uint32_t v : values)
        out.insert(out.end(), { uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v) });
    return out;
}

// The interface texts in English before any view is made (a fixture's first member).
struct EnglishTexts {
    EnglishTexts() { SetLanguage(kLangEnglish); }
};

// What the main window's report list and log are given: "ip type(hex) message" per line.
class D86ReportList : public TMainInterface {
public:
    void ShowDevText(const QString&) override {}
    void FrameNotify(TfmDev*, int, int) override {}
    void AddLogEntry(int, const QString& ip, int devType, const QString& message) override
    {
        lines << QStringLiteral("%1 %2 %3").arg(ip).arg(devType, 0, 16).arg(message);
    }
    QStringList lines;
};

class D86TestHost : public QWidget {
public:
    explicit D86TestHost(int card, const std::string& ip, int port)
        : m_ip(ip)
        , m_port(port)
    {
        Link.CardNo = card;
        Link.GetIp = [this] { return m_ip; };
        Link.GetPort = [this] { return m_port; };
        Link.GetMain = [this] { return main; };
        inputs = new TfmD86Channel_cfg(this);
        outputs = new TfmD86channel_cfg_frame_InOne(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(inputs);
        layout->addWidget(outputs);
        inputs->Link = Link;
        inputs->InitFrame();
        outputs->Link = Link;
        outputs->InitFrame();
        ShowDevice(this, ShownDevice { m_ip, m_port, kD86Type });
    }

    // As the device page's SetAddress: the views hold closures, not copies, and what they
    // show and hold is of the device the host shows.
    void SetAddress(const std::string& ip, int port)
    {
        m_ip = ip;
        m_port = port;
        ShowDevice(this, ShownDevice { m_ip, m_port, kD86Type });
    }

    D86CardLink Link;
    // The main window the views report to, as the device page gives it; none by default.
    TMainInterface* main = nullptr;
    TfmD86Channel_cfg* inputs = nullptr;
    TfmD86channel_cfg_frame_InOne* outputs = nullptr;

private:
    std::string m_ip;
    int m_port = 0;
};

// One card of the modulator: answers 01/02 (groups) and 03/04 (inputs) from its records,
// and 05/06 with the status replies it is given. Requests for another card go unanswered.
class FakeD86Card {
    template <typename F>
    auto Locked(F f) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f();
    }

public:
    using Bytes = devsim::Bytes;

    FakeD86Card(devsim::FakeDevice& dev, int card)
        : m_card(uint8_t(card))
        , m_line(dev, [this](const Bytes& request) { return Answer(request); })
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& g : m_groups)
            g = Bytes(kD86QamOutParamsSize, 0);
        for (auto& i : m_inputs)
            i = Bytes(kD86InputParamsSize, 0);
    }

    void SetGroup(int group, Bytes record) { Locked([&] { m_groups[size_t(group - 1)] = std::move(record); }); }
    Bytes Group(int group) const { return Locked([&] { return m_groups[size_t(group - 1)]; }); }
    void SetInput(int input, Bytes record) { Locked([&] { m_inputs[size_t(input - 1)] = std::move(record); }); }
    Bytes Input(int input) const { return Locked([&] { return m_inputs[size_t(input - 1)]; }); }
    // The whole reply to 05 or 06 (header included); empty: no answer.
    void SetStatusReply(uint8_t command, Bytes reply)
    {
        Locked([&] { (command == kD86CmdInputStatus ? m_inputStatus : m_outputStatus) = std::move(reply); });
    }
    // Requests "command index" that are not answered, or answered with another header;
    // `times` < 0: always, otherwise the first `times` requests of that kind.
    void Silence(uint8_t command, int index, int times = -1) { Locked([&] { m_silent[{ command, index }] = times; }); }
    void WrongEcho(uint8_t command, int index) { Locked([&] { m_wrongEcho.insert({ command, index }); }); }
    void Behave() { Locked([&] { m_silent.clear(); m_wrongEcho.clear(); }); }

private:
    std::vector<devsim::Reply> Answer(const Bytes& request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (request.size() < 4 || request[0] != 0x47 || request[1] != kD86Type || request[3] != m_card)
            return {};
        const uint8_t command = request[2];
        const int index = request.size() >= 5 ? request[4] : 0;
        const auto silent = m_silent.find({ command, index });
        if (silent != m_silent.end() && silent->second != 0) {
            if (silent->second > 0)
                --silent->second;
            return {};
        }
        const size_t headerSize = command == kD86CmdInputStatus || command == kD86CmdOutputStatus ? 4 : 5;
        if (request.size() < headerSize)
            return {};
        Bytes header(request.begin(), request.begin() + long(headerSize));
        if (m_wrongEcho.count({ command, index }))
            header[2] ^= 0x40;
        const auto behind = [&](const Bytes& data) { return std::vector<devsim::Reply> { devsim::Concat({ header, data }) }; };
        switch (command) {
        case kD86CmdGetQamOut:
            return index >= 1 && index <= 3 ? behind(m_groups[size_t(index - 1)]) : std::vector<devsim::Reply> {};
        case kD86CmdSetQamOut:
            if (index >= 1 && index <= 3 && request.size() == headerSize + kD86QamOutParamsSize && !m_wrongEcho.count({ command, index }))
                m_groups[size_t(index - 1)] = Bytes(request.begin() + long(headerSize), request.end());
            return behind({});
        case kD86CmdGetInput:
            return index >= 1 && index <= 14 ? behind(m_inputs[size_t(index - 1)]) : std::vector<devsim::Reply> {};
        case kD86CmdSetInput:
            if (index >= 1 && index <= 14 && request.size() == headerSize + kD86InputParamsSize && !m_wrongEcho.count({ command, index }))
                m_inputs[size_t(index - 1)] = Bytes(request.begin() + long(headerSize), request.end());
            return behind({});
        case kD86CmdInputStatus:
            return m_inputStatus.empty() ? std::vector<devsim::Reply> {} : std::vector<devsim::Reply> { m_inputStatus };
        case kD86CmdOutputStatus:
            return m_outputStatus.empty() ? std::vector<devsim::Reply> {} : std::vector<devsim::Reply> { m_outputStatus };
        default:
            return {};
        }
    }

    mutable std::mutex m_mutex;
    uint8_t m_card;
    std::array<Bytes, 3> m_groups;
    std::array<Bytes, 14> m_inputs;
    Bytes m_inputStatus;
    Bytes m_outputStatus;
    std::map<std::pair<int, int>, int> m_silent;
    std::set<std::pair<int, int>> m_wrongEcho;
    D86DeviceLine m_line;   // last: cut before the records above end
};

// A card's views in their host against a fake card at the host's address.
template <int Card>
class D86CardTest : public ::testing::Test {
protected:
    // Once `count` datagrams came, exactly what reached the card before now, as hexadecimal
    // texts.
    std::vector<std::string> Seen(size_t count) const { return devsim::SeenHex(m_dev, count); }
    bool Silent() { return NothingArrived(m_dev); }

    EnglishTexts m_english;
    devsim::FakeDevice m_dev;
    FakeD86Card m_card { m_dev, Card };
    DialogSeams m_seams;
    D86TestHost m_host { Card, "127.0.0.1", m_dev.Port() };
};
