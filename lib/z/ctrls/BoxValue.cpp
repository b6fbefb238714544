#include "z/ctrls/BoxValue.h"

#include "z/ctrls/OperationFailed.h"

#include "platform/gui/Dialogs.h"
#include "platform/gui/ShownDevice.h"

#include <QAbstractButton>

#include <optional>

namespace {

const char* const kMarkName = "zmtBoxValue";

// Whether a box's state is a value, and of which device in which showing: set by a read of
// the device and by the operator's click, forgotten with the page's device.
class BoxValueMark : public QObject, public HeldForDevice {
public:
    explicit BoxValueMark(QAbstractButton* box)
        : QObject(box)
        , HeldForDevice(box)
        , m_box(box)
    {
        setObjectName(QLatin1String(kMarkName));
        connect(box, &QAbstractButton::clicked, this, [this] { m_of = ShownDeviceOf(m_box); });
    }
    void MarkRead(const ShownDevice& from) { m_of = from; }
    void Forget() { m_of.reset(); }
    bool IsValue() const { return m_of && *m_of == ShownDeviceOf(m_box); }

protected:
    void ForgetDevice() override { m_of.reset(); }

private:
    const QAbstractButton* m_box;
    std::optional<ShownDevice> m_of;
};

BoxValueMark* MarkOf(const QAbstractButton* box)
{
    if (!box)
        return nullptr;
    return dynamic_cast<BoxValueMark*>(box->findChild<QObject*>(QLatin1String(kMarkName), Qt::FindDirectChildrenOnly));
}

} // namespace

void HoldBoxValue(QAbstractButton* box)
{
    if (box && !MarkOf(box))
        new BoxValueMark(box);
}

void ShowBoxRead(QAbstractButton* box, bool ticked, const ShownDevice& from)
{
    if (!box || ShownDeviceOf(box) != from)
        return;
    box->setChecked(ticked);
    // A box the page never gave its mark to is given one now: it is read.
    HoldBoxValue(box);
    MarkOf(box)->MarkRead(from);
}

void ForgetBoxValue(QAbstractButton* box)
{
    if (BoxValueMark* mark = MarkOf(box))
        mark->Forget();
}

bool BoxIsValue(const QAbstractButton* box)
{
    const BoxValueMark* mark = MarkOf(box);
    return mark && mark->IsValue();
}

bool BoxesOrRefuse(std::span<const QAbstractButton* const> boxes)
{
    for (const QAbstractButton* box : boxes) {
        if (BoxIsValue(box))
            continue;
        SayReadTheDeviceFirst(const_cast<QAbstractButton*>(box));
        return false;
    }
    return true;
}

bool BoxesOrRefuse(std::initializer_list<const QAbstractButton*> boxes)
{
    return BoxesOrRefuse(std::span<const QAbstractButton* const>(boxes.begin(), boxes.size()));
}

bool BoxTicksFor(uint32_t code, BoxCodes codes)
{
    if (code == codes.on)
        return true;
    if (code == codes.off)
        return false;
    return codes.otherTicks;
}

void ShowBoxCode(QAbstractButton* box, uint32_t code, BoxCodes codes)
{
    box->setChecked(BoxTicksFor(code, codes));
}

uint32_t FlagCode(bool ticked, uint32_t kept, BoxCodes codes)
{
    if (ticked == BoxTicksFor(kept, codes))
        return kept;
    return ticked ? codes.on : codes.off;
}

uint32_t BoxCode(const QAbstractButton* box, uint32_t kept, BoxCodes codes)
{
    return FlagCode(box->isChecked(), kept, codes);
}
