// A page shows one device. The real window on a tree of devices of one kind: A answers every
// read, and for each way a device can fail the console (nothing comes back, its request
// comes back short, another command's answer comes back) a device C and a device B that
// answer so.
//
// The page is first met on a device never read, shown sheet by sheet, so that whatever the
// page makes when a sheet is first shown is made. Then the operator meets it on each C,
// never read either, and works each of its controls that write: what reaches C is what the
// page sends for a device it knows nothing of, answering as C does, met after another
// device. Then, for each way of failing, the operator selects A and presses every button
// that reads, so the page holds what A gave (it must then show it: a read the page refused
// proves nothing); then selects the B that fails that way, and:
//   - the page shows what it showed on that C: nothing of A stays (edits, lists, boxes,
//     tables, labels);
//   - each control that writes (the write buttons, and the boxes, lists, page commands and
//     toolbar commands that write, kOtherControls), worked as the operator works it, sends B
//     exactly the writes it sent C and shows the same boxes: not one byte of A goes to B.
// Last, the page met again on A before A's own read comes (A then echoing, as the short C)
// shows and sends what it did on that C: nothing under a read mark of the look that was put
// back. Then A answers in full again, and its own read shows once more.
//
// Every kind of the network has its case; the analog modulator has its own, its devices
// addresses on the one serial line of the console's COM1.
#include "support/EveryKindWrites.h"

#include "DEVFRAME/DevFrame.h"
#include "Partial/AnalogModulator/AnalogModRecord.h"
#include "Partial/AnalogModulator/AnalogModulatorFrame.h"
#include "Partial/D86/D86Frame.h"
#include "Partial/D86/D86MulFrame.h"
#include "Partial/D86/D86ParamFrame.h"
#include "ctrls/TestKeys.h"
#include "devsim/FakeSerialDevice.h"
#include "pages/Mux/TMuxTab.h"
#include "pages/TeleTextMux/TTeleTextMuxTab.h"
#include "platform/core/Registry.h"
#include "platform/core/SerialLine.h"
#include "platform/gui/DevicePoll.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

#include <array>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <unistd.h>

namespace mwtest {
namespace {

using namespace kindwrites;

// What the page shows, control by control (the values of each control's path, in order), the
// device's own address written as "<ip>" wherever it stands.
using Look = std::map<std::string, std::vector<std::string>>;

Look LookOf(QWidget* sheet, const QString& ownAddress)
{
    Look look;
    const auto add = [&](QWidget* w, const QString& value) {
        QString path;
        for (QWidget* p = w; p && p != sheet; p = p->parentWidget())
            path.prepend(p->objectName() + QLatin1Char('/'));
        QString shown = value;
        if (!ownAddress.isEmpty())
            shown.replace(ownAddress, QStringLiteral("<ip>"));
        look[path.toStdString()].push_back(shown.toStdString());
    };
    const std::function<void(QWidget*, QTreeWidgetItem*)> addItem = [&](QWidget* tree, QTreeWidgetItem* item) {
        QStringList texts;
        for (int c = 0; c < item->columnCount(); ++c)
            texts << item->text(c);
        add(tree, QStringLiteral("item ") + texts.join(QLatin1Char('|')));
        for (int i = 0; i < item->childCount(); ++i)
            addItem(tree, item->child(i));
    };
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                add(w, edit->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            add(w, combo->currentText());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->isCheckable())
                add(w, button->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            add(w, QStringLiteral("label ") + label->text());
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
            if (!w->parentWidget() || !w->parentWidget()->objectName().startsWith(QLatin1String("qt_")))
                add(w, QString::number(slider->value()));
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            add(w, spin->text());
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* item = table->item(r, c))
                        add(w, QStringLiteral("cell %1,%2 ").arg(r).arg(c) + item->text()
                                   + (item->data(Qt::CheckStateRole).isValid()
                                          ? QStringLiteral(" check %1").arg(item->data(Qt::CheckStateRole).toInt())
                                          : QString()));
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                addItem(w, tree->topLevelItem(i));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                add(w, QStringLiteral("row ") + list->item(i)->text()
                           + QStringLiteral(" check %1").arg(int(list->item(i)->checkState())));
        }
    }
    return look;
}

std::string Joined(const std::vector<std::string>& values)
{
    std::string text;
    for (const std::string& v : values)
        text += (text.empty() ? "" : " | ") + v;
    return text.empty() ? "(nothing)" : text;
}

// How the two looks are compared: a control `a` does not have (made by a read) counts only
// when it shows anything but blanks and captions; or every control of either counts, each
// missing from one look or showing otherwise in it (two looks of a device never read).
enum class Compared { Leniently, EveryControl };

// The controls whose values differ between the two looks.
std::string Differences(const Look& a, const Look& b, Compared compared = Compared::Leniently)
{
    std::string text;
    std::set<std::string> paths;
    for (const auto& [path, values] : a)
        paths.insert(path);
    for (const auto& [path, values] : b) {
        const bool blank = std::all_of(values.begin(), values.end(), [](const std::string& v) {
            return v.empty() || v == "off" || v == "0" || v.rfind("label ", 0) == 0;
        });
        if (a.count(path) || !blank || compared == Compared::EveryControl)
            paths.insert(path);
    }
    for (const std::string& path : paths) {
        const auto x = a.find(path);
        const auto y = b.find(path);
        const std::vector<std::string> none;
        const std::vector<std::string>& vx = x == a.end() ? none : x->second;
        const std::vector<std::string>& vy = y == b.end() ? none : y->second;
        if (vx != vy)
            text += "\n    " + path + ": " + Joined(vx) + "  ->  " + Joined(vy);
    }
    return text;
}


// --- the devices -----------------------------------------------------------------------

// One device of the tree as the test meets it.
class TreeDevice {
public:
    virtual ~TreeDevice() = default;
    // The address text and port its node holds.
    virtual QByteArray NodeAddress() const = 0;
    virtual int NodePort() const = 0;
    // The text that stands for the device's own address in what the page shows and says
    // (written "<ip>" there); empty where none does.
    virtual QString OwnAddress() const = 0;
    // From now on every request but the window's type probe is answered as `answers` says.
    virtual void SetAnswers(Answers answers) = 0;
    // Whether the window's type probe is answered as the kind answers it.
    virtual void AnswerProbe(bool) {}
    // What reached the device since the last call, in order (a marker sent behind it
    // proves it whole), without the window's own version query.
    virtual std::vector<Bytes> TakeSent() = 0;
    // How many requests reached the device so far.
    virtual size_t Count() const = 0;
};

// A device of the kind on the network, at an address of its own.
class NetworkDevice : public TreeDevice {
public:
    NetworkDevice(const std::string& ip, const DeviceKind& kind, Answers answers)
        : m_device(ip, kind, answers)
    {
    }
    QByteArray NodeAddress() const override { return QByteArray::fromStdString(m_device.fake.Ip()); }
    int NodePort() const override { return m_device.fake.Port(); }
    QString OwnAddress() const override { return QString::fromStdString(m_device.fake.Ip()); }
    void SetAnswers(Answers answers) override { m_device.SetAnswers(answers); }
    void AnswerProbe(bool answer) override { m_device.AnswerProbe(answer); }
    std::vector<Bytes> TakeSent() override
    {
        std::vector<Bytes> sent;
        for (const devsim::Datagram& d : devicemarker::ReceivedBeforeMarker(m_device.fake))
            if (!everykind::IsVersionQuery(d.bytes))
                sent.push_back(d.bytes);
        m_device.fake.ClearReceived();
        return sent;
    }
    size_t Count() const override { return m_device.Count(); }

private:
    KindDevice m_device;
};

// The serial line behind the console's COM1, with analog modulators on it: each address
// answers as it is told, and every frame is written down before it is answered.
//   Full:   a read gets its reply, the data bytes all 01; a write is acknowledged (10 06).
//   Echo:   the request itself comes back: neither a reply nor an acknowledgement.
//   Wrong:  the reply of another command (one data byte, short enough for every room).
//   Silent: nothing.
class AnalogLine {
public:
    AnalogLine()
        : m_line([](const Bytes& pending) { return AnalogModFrameSize(pending); })
    {
        m_line.SetHandler([this](const Bytes& request) { return Answer(request); });
    }

    const std::string& Path() const { return m_line.Path(); }
    void SetAnswers(uint16_t address, Answers answers)
    {
        std::lock_guard lock(m_mutex);
        m_answers[address] = answers;
    }
    size_t Count(uint16_t address) const
    {
        std::lock_guard lock(m_mutex);
        const auto c = m_counts.find(address);
        return c == m_counts.end() ? 0 : c->second;
    }

    // Every frame that reached the line since the last call: a marker frame written on the
    // line now comes behind everything the page wrote before it.
    std::vector<Bytes> TakeFrames()
    {
        const Bytes marker = Frame(kMarkerAddress, kAmReadSmcType);
        const int fd = ::open(m_line.Path().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(fd, 0) << "the line cannot be opened for the marker";
        if (fd < 0)
            return {};
        EXPECT_EQ(::write(fd, marker.data(), marker.size()), ssize_t(marker.size()));
        ::close(fd);
        std::vector<Bytes> frames;
        for (;;) {
            const std::vector<Bytes> received = m_line.Received();
            const auto at = std::find(received.begin(), received.end(), marker);
            if (at != received.end()) {
                frames.assign(received.begin(), at);
                break;
            }
            if (!m_line.WaitForCount(received.size() + 1, 10000)) {
                ADD_FAILURE() << "the marker did not come through the line";
                return {};
            }
        }
        m_line.ClearReceived();
        return frames;
    }

    static Bytes Frame(uint16_t address, uint8_t command, std::span<const uint8_t> payload = {})
    {
        const AnalogModSerialFrame frame = MakeAnalogModFrame(address, command, payload);
        return Bytes(frame.View().begin(), frame.View().end());
    }

private:
    static constexpr uint16_t kMarkerAddress = 0xFFFF;

    // A read reply: 10 02, address, command, data, 10 03, the CRC over address to data.
    static Bytes ReadReply(uint16_t address, uint8_t command, const Bytes& data)
    {
        Bytes reply { 0x10, 0x02, uint8_t(address), uint8_t(address >> 8), command };
        reply.insert(reply.end(), data.begin(), data.end());
        const uint16_t crc = Crc16Arc(std::span<const uint8_t>(reply).subspan(2));
        reply.insert(reply.end(), { 0x10, 0x03, uint8_t(crc), uint8_t(crc >> 8) });
        return reply;
    }

    devsim::SerialReply Answer(const Bytes& request)
    {
        std::lock_guard lock(m_mutex);
        if (request.size() < kAmFrameOverhead)
            return {};
        const uint16_t address = uint16_t(request[2] | request[3] << 8);
        const uint8_t command = request[4];
        if (address == kMarkerAddress)
            return {};
        ++m_counts[address];
        const auto a = m_answers.find(address);
        switch (a == m_answers.end() ? Answers::Silent : a->second) {
        case Answers::Silent:
            return {};
        case Answers::Echo:
            return { request };
        case Answers::Wrong:
            return { ReadReply(address, uint8_t(command ^ 0x80), { 0x11 }) };
        case Answers::Full: {
            const AnalogModCommand* c = FindAnalogModCommand(command);
            if (!c)
                return {};
            if (c->LastByte == 0)
                return { { 0x10, 0x06, request[2], request[3], command } };
            return { ReadReply(address, command, Bytes(size_t(c->LastByte) - 4, 0x01)) };
        }
        }
        return {};
    }

    mutable std::mutex m_mutex;
    std::map<uint16_t, Answers> m_answers;
    std::map<uint16_t, size_t> m_counts;
    // Last, so that its thread ends before the state it answers from goes away.
    devsim::FakeSerialDevice m_line;
};

// An analog modulator at an address on the line. What reached it is each frame addressed to
// it as its command and payload (the frame checked whole: header, address, trailer, CRC);
// a frame addressed elsewhere, or one the page did not make whole, is kept as it came.
class LineDevice : public TreeDevice {
public:
    LineDevice(AnalogLine& line, uint16_t address, Answers answers)
        : m_line(line)
        , m_address(address)
    {
        m_line.SetAnswers(m_address, answers);
    }
    QByteArray NodeAddress() const override { return QByteArray::number(m_address); }
    int NodePort() const override { return 0; }
    QString OwnAddress() const override { return {}; }
    void SetAnswers(Answers answers) override { m_line.SetAnswers(m_address, answers); }
    std::vector<Bytes> TakeSent() override
    {
        std::vector<Bytes> sent;
        for (Bytes& frame : m_line.TakeFrames()) {
            if (frame.size() >= kAmFrameOverhead) {
                const Bytes payload(frame.begin() + 5, frame.end() - 4);
                if (frame == AnalogLine::Frame(m_address, frame[4], payload)) {
                    Bytes own { frame[4] };
                    own.insert(own.end(), payload.begin(), payload.end());
                    sent.push_back(std::move(own));
                    continue;
                }
            }
            sent.push_back(std::move(frame));
        }
        return sent;
    }
    size_t Count() const override { return m_line.Count(m_address); }

private:
    AnalogLine& m_line;
    uint16_t m_address;
};

// --- the analog modulator ----------------------------------------------------------------

constexpr int kAnalogModulatorType = 10;

// Its commands that write, each given its value in the entry dialog (AnalogEntry). The
// reads are its commands' codes (what reached a modulator is a frame's command and payload).
// The video parameter's command is never shown to the operator (nor the label its entry
// starts from); the port choice sends nothing. The address goes last: once a modulator takes
// it, the page talks to the address set.
const KindWrites kAnalogModulatorWrites = {
    kAnalogModulatorType, "04|9F|17|9E|1E|18|1A", "",
    { { "SpeedButton12" }, { "SpeedButton13" }, { "SpeedButton15" }, { "SpeedButton16" }, { "SpeedButton18" },
      { "SpeedButton19" }, { "SpeedButton9" } },
};

// What the operator types into the entry dialog of each of its commands.
QString AnalogEntry(int entryType)
{
    switch (entryType) {
    case 1:
        return QStringLiteral("9");  // address
    case 2:
        return QStringLiteral("471.25");
    case 3:
        return QStringLiteral("8.5");
    case 5:
        return QStringLiteral("20");
    case 6:
        return QStringLiteral("12.5");
    case 7:
        return QStringLiteral("1234567890123456");
    case 8:
        return QStringLiteral("2004-11-14");
    default:
        return {};
    }
}

// --- the cases ---------------------------------------------------------------------------

// The ways a device fails the console, in the order each B is met.
constexpr std::array<Answers, 3> kFailures = { Answers::Silent, Answers::Echo, Answers::Wrong };

std::string KindName(const ::testing::TestParamInfo<int>& info)
{
    char text[16];
    std::snprintf(text, sizeof text, "Type%02X", info.param);
    return text;
}

const KindWrites* RowOf(int type)
{
    if (type == kAnalogModulatorType)
        return &kAnalogModulatorWrites;
    const auto row = std::find_if(kWrites.begin(), kWrites.end(), [&](const KindWrites& r) { return r.treeType == type; });
    return row == kWrites.end() ? nullptr : &*row;
}

std::vector<int> KindsWithWrites()
{
    std::vector<int> types;
    for (const DeviceKind& kind : everykind::kKinds) {
        const KindWrites* row = RowOf(kind.treeType);
        if (row
            && (!row->buttons.empty()
                || std::any_of(kOtherControls.begin(), kOtherControls.end(),
                               [&](const OtherControl& c) { return c.treeType == row->treeType; })))
            types.push_back(kind.treeType);
    }
    return types;
}

// A control that writes, as the operator works it.
struct Control {
    std::string path;
    Works how;
};

// What one control sent and showed.
struct Worked {
    bool shown = false;  // shown and enabled, so the operator could work it
    std::vector<Bytes> writes;
    QStringList boxes;   // the device's address written as "<ip>"
};

// The devices of the tree, in its order: D is the first the page meets. X, of another kind,
// follows them where a case asks for it.
enum Device : size_t { kD, kA, kCShort, kCSilent, kCWrong, kBSilent, kBShort, kBWrong, kDevices, kX = kDevices };

// A kind of another page than `type`'s, for the device shown between two showings of A.
const DeviceKind& OtherKindThan(int type)
{
    const DeviceKind* other = everykind::KindOfType(type == 0x72 ? 0x69 : 0x72);
    if (!other)
        throw std::logic_error("the kinds table has no gateway page");
    return *other;
}

// What the operator can change and a write can take: the look without its labels, lamps'
// texts and readings, which a failed read may set to say it failed.
Look InputsOf(const Look& look)
{
    Look inputs;
    for (const auto& [path, values] : look)
        for (const std::string& v : values)
            if (v.rfind("label ", 0) != 0)
                inputs[path].push_back(v);
    return inputs;
}

size_t C(Answers answers)
{
    return answers == Answers::Silent ? kCSilent : answers == Answers::Echo ? kCShort : kCWrong;
}
size_t B(Answers answers)
{
    return answers == Answers::Silent ? kBSilent : answers == Answers::Echo ? kBShort : kBWrong;
}

class OneDeviceAtATime : public EveryKindClicks, public ::testing::WithParamInterface<int> {
protected:
    // (EveryKindClicks holds the busy bar's click guard off for every case.)
    void TearDown() override
    {
        m_clocks.reset();  // before the window it watches goes
        EveryKindClicks::TearDown();
    }

    // The console on the tree of the kind's devices, the window shown wide enough for every
    // sheet's tabs.
    void StartWithTree(const DeviceKind& kind, const DeviceKind* other = nullptr)
    {
        const char* names[kDevices] = { "D", "A", "C short", "C silent", "C wrong", "B silent", "B short", "B wrong" };
        const Answers answers[kDevices] = { Answers::Echo,   Answers::Full,   Answers::Echo, Answers::Silent,
                                            Answers::Wrong,  Answers::Silent, Answers::Echo, Answers::Wrong };
        if (kind.treeType == kAnalogModulatorType)
            UseAnalogLine();
        QByteArray records;
        for (size_t n = 0; n < kDevices; ++n) {
            if (m_line)
                tree.push_back(std::make_unique<LineDevice>(*m_line, uint16_t(n + 1), answers[n]));
            else
                tree.push_back(std::make_unique<NetworkDevice>("127.0.0." + std::to_string(20 + n), kind, answers[n]));
            records += TreeRecord(kind.treeType, names[n], tree.back()->NodeAddress(), tree.back()->NodePort(), 0);
        }
        if (other) {
            tree.push_back(std::make_unique<NetworkDevice>("127.0.0.40", *other, Answers::Echo));
            records += TreeRecord(other->treeType, "X", tree.back()->NodeAddress(), tree.back()->NodePort(), 0);
        }
        const size_t nodes = tree.size();
        WriteFile(LocalLoadPath(), LocalLoadFile());
        StartWithHall(records, int(nodes), QSize(2400, 1200));
    }

    // The console on the kind's tree (and `other`'s device after it), the page's clocks
    // stopped for the case, first met on D, never read, each of its sheets shown. Its sheet.
    QWidget* StartOnD(const DeviceKind& kind, const DeviceKind* other = nullptr)
    {
        StartWithTree(kind, other);
        if (HasFatalFailure())
            return nullptr;
        m_clocks.emplace(form->PageControl1);
        QWidget* sheet = Select(kD, kind);
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        ShowEverySheet(sheet);
        ShortenLongWaits(kind.treeType, sheet);
        return sheet;
    }

    // COM1 is the line of the analog modulators; each entry dialog is given its value and
    // confirmed, the port choice is left as it is.
    void UseAnalogLine()
    {
        m_line = std::make_unique<AnalogLine>();
        Registry ports(QString::fromLatin1(kSerialPortsKey));
        ports.WriteString("COM1", QString::fromStdString(m_line->Path()));
        ports.Flush();
        CreateAnalogModDialogs();
        AboutBox6->RadioButton1->setChecked(true);
        seams.modal = [](QDialog* d) {
            d->setResult(QDialog::Rejected);
            if (auto* entry = qobject_cast<TAboutBox7*>(d)) {
                entry->FormShow();
                entry->Edit1->clear();
                testkeys::Type(entry->Edit1, AnalogEntry(entry->EntryType));
                entry->BitBtn1Click();
            }
            return d->result();
        };
    }

    static QString LocalLoadPath() { return QDir::current().filePath(QStringLiteral("LocalLoad.cfg")); }

    // Selects the device and waits for the page's own reads to end.
    QWidget* Select(size_t i, const DeviceKind& kind)
    {
        tree[i]->AnswerProbe(true);
        PostOperatorClickItem(form->TreeView1, Node(i));
        Settle();
        EXPECT_TRUE(CurrentSheet() && CurrentSheet()->objectName() == kind.sheet) << "the page did not show";
        tree[i]->AnswerProbe(false);
        return CurrentSheet();
    }

    // The operator looks at every sheet the page offers, each brought to the front with a
    // click on its tab: a view the page makes when its sheet is first shown is made now.
    void ShowEverySheet(QWidget* sheet)
    {
        std::set<QTabWidget*> seen;
        for (bool more = true; more;) {
            more = false;
            for (QTabWidget* tabs : sheet->findChildren<QTabWidget*>()) {
                if (seen.count(tabs) || !Offered(tabs))
                    continue;
                seen.insert(tabs);
                more = true;
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                        BringToFront(tabs->widget(i));
                // Sheets shown may have made tab widgets of their own.
                break;
            }
        }
    }

    // Every control of the kind that writes: its write buttons, then the others.
    // (A command that ends when the device does not echo it is worked where the device
    // answers: on a silent one it is its two bytes alone, wherever it is worked.)
    static std::vector<Control> ControlsOf(const KindWrites& row, Answers answers)
    {
        std::vector<Control> controls;
        for (const WriteButton& b : row.buttons)
            controls.push_back({ b.path, Works::Click });
        for (const OtherControl& c : OtherControlsOf(row.treeType))
            if (!(c.endsUnechoed && answers == Answers::Silent))
                controls.push_back({ c.path, c.how });
        return controls;
    }

    // The control of the path: on the sheet (the sheets named on the way brought to the
    // front), or the window's own.
    QWidget* ShowControl(QWidget* sheet, const std::string& path)
    {
        const std::vector<std::string> parts = PathParts(path);
        const QString name = QString::fromStdString(parts.back());
        if (parts.size() == 2 && parts.front() == "window")
            return form->findChild<QWidget*>(name);
        bool clicked = false;
        if (QAbstractButton* button = ShowButton(sheet, path, &clicked)) {
            BringToFront(button);
            return button;
        }
        QWidget* inside = sheet;
        for (size_t p = 0; p + 1 < parts.size() && inside; ++p)
            inside = inside->findChild<QWidget*>(QString::fromStdString(parts[p]));
        const QList<QWidget*> found = inside ? inside->findChildren<QWidget*>(name) : QList<QWidget*>();
        if (found.size() != 1)
            return nullptr;
        BringToFront(found.front());
        return found.front();
    }

    // The writes and boxes of the operator working the control on the device shown (every
    // empty edit given a number first); reads and polls left out.
    Worked Work(QWidget* sheet, const KindWrites& row, const Control& control, TreeDevice& device)
    {
        Worked worked;
        QWidget* w = ShowControl(sheet, control.path);
        EXPECT_NE(w, nullptr) << "no control " << control.path;
        if (!w)
            return worked;
        const bool window = control.path.rfind("window/", 0) == 0;
        // A write button is clicked as it stands (a disabled one takes no click); another
        // control, only where the operator can work it. Nothing hidden can be clicked.
        worked.shown = w->isVisible() && w->isEnabled();
        if (!w->isVisible() || ((control.how != Works::Click || window) && !worked.shown))
            return worked;
        // Every empty edit gets a number, as in the writes suite; an address edit's fields
        // stay as they are: the page makes them when first needed, on C at the click itself,
        // where no number could be typed first.
        for (QLineEdit* edit : sheet->findChildren<QLineEdit*>())
            if (edit->isEnabled() && !edit->isReadOnly() && edit->text().isEmpty()
                && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget())
                && !(edit->parentWidget() && edit->parentWidget()->inherits("TIPEdit")))
                edit->setText(QStringLiteral("1"));
        device.TakeSent();
        const qsizetype before = seams.messages.size();
        switch (control.how) {
        case Works::Click:
            PostOperatorClick(w);
            break;
        case Works::PickNext:
            w->setFocus();
            PostKey(w, Qt::Key_Down);
            break;
        case Works::LoadFile:
            seams.files.push_back(LocalLoadPath());
            PostOperatorClick(w);
            break;
        }
        Settle();
        seams.files.clear();
        const std::vector<Prefix> reads = Prefixes(row.reads);
        const std::vector<Prefix> polls = Prefixes(row.polls);
        // A write the row names for the button is one, even where its leading bytes are
        // also those of a read (the teletext multiplexer's settings: 47 43 <code> 00).
        const auto button = std::find_if(row.buttons.begin(), row.buttons.end(),
                                         [&](const WriteButton& b) { return b.path == control.path; });
        const std::vector<Prefix> itsWrites = Prefixes(button == row.buttons.end() ? std::string() : button->mayWrite);
        for (Bytes& d : device.TakeSent())
            if (MatchesAny(itsWrites, d) || (!MatchesAny(reads, d) && !MatchesAny(polls, d)))
                worked.writes.push_back(std::move(d));
        const QString own = device.OwnAddress();
        for (qsizetype i = before; i < seams.messages.size(); ++i)
            worked.boxes << (own.isEmpty() ? seams.messages[i]
                                           : QString(seams.messages[i]).replace(own, QStringLiteral("<ip>")));
        return worked;
    }

    // Each control worked on the device shown.
    std::map<std::string, Worked> WorkEach(QWidget* sheet, const KindWrites& row, TreeDevice& device, Answers answers)
    {
        std::map<std::string, Worked> all;
        for (const Control& c : ControlsOf(row, answers))
            all[c.path] = Work(sheet, row, c, device);
        return all;
    }

    // What each control did on the device shown, against what it did on C.
    void ExpectAsOnC(const std::map<std::string, Worked>& onC, const std::map<std::string, Worked>& here,
                     const char* device)
    {
        for (const auto& [path, c] : onC) {
            const Worked& h = here.at(path);
            EXPECT_EQ(h.shown, c.shown) << path << (c.shown ? " could be worked on C, not on " : " could not be worked on C, but on ")
                                        << device;
            EXPECT_EQ(h.writes, c.writes) << "worked " << path << "\n  sent to " << device << ":" << AllShown(h.writes)
                                          << "\n  sent to C, never read:" << AllShown(c.writes);
            EXPECT_EQ(h.boxes, c.boxes) << "worked " << path << "\n  boxes on " << device << ": "
                                        << h.boxes.join(" | ").toStdString()
                                        << "\n  boxes on C: " << c.boxes.join(" | ").toStdString();
        }
    }

    // The operator reads the device shown with every button that reads, each on its sheet;
    // the window's Refresh too, where it shows. A page that reads only with its own clock
    // (the analog modulator, every five seconds) reads at the clock's tick.
    void PressEveryRead(QWidget* sheet, const DeviceKind& kind)
    {
        PressEveryReadButton(sheet);
        if (kind.treeType == kAnalogModulatorType) {
            auto* page = sheet->findChild<TfmDev*>();
            ASSERT_NE(page, nullptr);
            page->Timer1Timer();
            ASSERT_TRUE(RunUntil([page] { return !DevicePollInFlight(page); }));
        }
    }

    // A, read with every button that reads: the page then shows what A gave, unlike on C.
    // (A page that took none of A's answers would prove nothing of what it forgets: every
    // kind's reads take A's answers, EveryKind.h giving each kind's answers the length its
    // reads have room for.)
    void ReadA(QWidget* sheet, const DeviceKind& kind, const Look& lookOfC, const std::string& when)
    {
        PressEveryRead(sheet, kind);
        EXPECT_FALSE(Differences(lookOfC, LookOf(sheet, tree[kA]->OwnAddress())).empty())
            << when << " the page shows nothing of A's reads: A looks as C, never read";
    }

    std::vector<std::unique_ptr<TreeDevice>> tree;

private:
    std::unique_ptr<AnalogLine> m_line;
    std::optional<PageClocksStopped> m_clocks;
};

TEST_P(OneDeviceAtATime, NothingReadFromOneDeviceIsShownOrWrittenOnTheNext)
{
    const int type = GetParam();
    const KindWrites* row = RowOf(type);
    ASSERT_NE(row, nullptr);
    const DeviceKind* kind = everykind::KindOfType(type);
    ASSERT_NE(kind, nullptr);
    QWidget* sheet = StartOnD(*kind);
    if (HasFatalFailure())
        return;
    ASSERT_NE(sheet, nullptr);
    TreeDevice& a = *tree[kA];

    // Each C: the page as it meets a device it knows nothing of, after another device.
    std::map<Answers, Look> lookOfC;
    std::map<Answers, std::map<std::string, Worked>> onC;
    for (Answers answers : { Answers::Echo, Answers::Silent, Answers::Wrong }) {
        SCOPED_TRACE(std::string("C answering ") + NameOf(answers));
        sheet = Select(C(answers), *kind);
        ASSERT_NE(sheet, nullptr);
        lookOfC[answers] = LookOf(sheet, tree[C(answers)]->OwnAddress());
        onC[answers] = WorkEach(sheet, *row, *tree[C(answers)], answers);
    }

    // Each B, met right after A was read: it shows nothing of A, and gets nothing of A.
    for (Answers answers : kFailures) {
        SCOPED_TRACE(std::string("B answering ") + NameOf(answers));
        sheet = Select(kA, *kind);
        ASSERT_NE(sheet, nullptr);
        ReadA(sheet, *kind, lookOfC[answers], "after A's reads");
        const size_t requestsToA = a.Count();
        TreeDevice& b = *tree[B(answers)];
        sheet = Select(B(answers), *kind);
        ASSERT_NE(sheet, nullptr);
        const std::string shownOfA = Differences(lookOfC[answers], LookOf(sheet, b.OwnAddress()));
        EXPECT_TRUE(shownOfA.empty()) << "shown on B unlike on C (C -> B):" << shownOfA;
        ExpectAsOnC(onC[answers], WorkEach(sheet, *row, b, answers), "B");
        EXPECT_EQ(a.Count(), requestsToA) << "the page went on talking to A after B was selected";
    }

    // A met again, after the last B, before its own read comes: A echoing, as the short C
    // did (so that the selection's own reads bring nothing, and a write goes exactly as far
    // as it went on C), the page shows A as it showed that C and each control sends A what
    // it sent that C: a record, list or mark of A's earlier showing was forgotten with that
    // look, so a write that needs a read says "Read the device first." and sends nothing.
    SCOPED_TRACE("A met again");
    a.SetAnswers(Answers::Echo);
    sheet = Select(kA, *kind);
    ASSERT_NE(sheet, nullptr);
    const std::string shownOfA = Differences(lookOfC[Answers::Echo], LookOf(sheet, a.OwnAddress()));
    EXPECT_TRUE(shownOfA.empty()) << "shown on A met again, before its read, unlike on C (C -> A):" << shownOfA;
    ExpectAsOnC(onC[Answers::Echo], WorkEach(sheet, *row, a, Answers::Echo), "A met again");

    a.SetAnswers(Answers::Full);
    ReadA(sheet, *kind, lookOfC[Answers::Echo], "after A's own read came again");
}

// A page met again after a device of another kind (the page itself hidden between, never
// told), its device now silent or answering short: it shows and writes as a C never read
// that fails the same way. Where the device answers short, every read of the page is
// pressed and fails, on C as on A: a failed read shows no value it did not read (no default
// ticked, no zero written), and the page still writes as on C. (A silent device fails the
// same reads through the same branch, only after each read's wait.) On C, never read, a
// control that sends nothing says why. And a device never read looks the same whichever
// device the page met first: C short, met after D, shows what D showed, D being the first
// device the page met, every sheet shown.
TEST_P(OneDeviceAtATime, MetAgainAfterAnotherKindAndWithEveryReadFailingItShowsAndWritesAsNotRead)
{
    const int type = GetParam();
    const KindWrites* row = RowOf(type);
    ASSERT_NE(row, nullptr);
    const DeviceKind* kind = everykind::KindOfType(type);
    ASSERT_NE(kind, nullptr);
    const DeviceKind& other = OtherKindThan(type);
    QWidget* sheet = StartOnD(*kind, &other);
    if (HasFatalFailure())
        return;
    ASSERT_NE(sheet, nullptr);
    TreeDevice& a = *tree[kA];

    // D, the first device the page meets, never read: each of its sheets shown, whatever
    // the page makes when a sheet is first shown made for D.
    const Look lookOfD = LookOf(sheet, tree[kD]->OwnAddress());

    const Answers failing[] = { Answers::Silent, Answers::Echo };
    std::map<Answers, Look> lookOfC;
    std::map<Answers, std::map<std::string, Worked>> onC;
    for (Answers answers : failing) {
        SCOPED_TRACE(std::string("C answering ") + NameOf(answers));
        TreeDevice& c = *tree[C(answers)];
        sheet = Select(C(answers), *kind);
        ASSERT_NE(sheet, nullptr);
        lookOfC[answers] = LookOf(sheet, c.OwnAddress());
        // A device never read looks the same whether the page meets it first or after
        // another: C short, answering as D does, shows what D showed, control for control
        // (a control blank on one and showing "0" or ticked on the other included).
        if (answers == Answers::Echo) {
            const std::string unlikeD = Differences(lookOfD, lookOfC[answers], Compared::EveryControl);
            EXPECT_TRUE(unlikeD.empty()) << "a device never read, met after another, looks unlike the first "
                                            "device the page met (D -> C):"
                                         << unlikeD;
            PressEveryRead(sheet, *kind);
            const std::string made =
                Differences(InputsOf(lookOfC[answers]), InputsOf(LookOf(sheet, c.OwnAddress())));
            EXPECT_TRUE(made.empty()) << "a failed read showed what no read gave (before -> after):" << made;
        }
        onC[answers] = WorkEach(sheet, *row, c, answers);
        // Never read: each control the operator can work either sends, or says why not.
        for (const auto& [path, worked] : onC[answers]) {
            if (worked.shown && worked.writes.empty()) {
                EXPECT_FALSE(worked.boxes.isEmpty()) << path << " sent nothing to C and said nothing";
            }
        }
    }

    for (Answers answers : failing) {
        SCOPED_TRACE(std::string("A answering ") + NameOf(answers) + " when met again");
        a.SetAnswers(Answers::Full);
        sheet = Select(kA, *kind);
        ASSERT_NE(sheet, nullptr);
        ReadA(sheet, *kind, lookOfC[answers], "after A's reads");
        ASSERT_NE(Select(kX, other), nullptr);
        a.SetAnswers(answers);
        sheet = Select(kA, *kind);
        ASSERT_NE(sheet, nullptr);
        const std::string shownOfA = Differences(lookOfC[answers], LookOf(sheet, a.OwnAddress()));
        EXPECT_TRUE(shownOfA.empty()) << "A met again after another kind shows its earlier showing (C -> A):"
                                      << shownOfA;
        if (answers == Answers::Echo) {
            PressEveryRead(sheet, *kind);
            const std::string made =
                Differences(InputsOf(lookOfC[answers]), InputsOf(LookOf(sheet, a.OwnAddress())));
            EXPECT_TRUE(made.empty()) << "A's failed reads show what no read of this showing gave (C -> A):" << made;
        }
        ExpectAsOnC(onC[answers], WorkEach(sheet, *row, a, answers), "A met again");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, OneDeviceAtATime, ::testing::ValuesIn(KindsWithWrites()), KindName);

} // namespace
} // namespace mwtest
