#include "z/ctrls/InputValue.h"

#include "z/ctrls/OperationFailed.h"

#include "platform/gui/ShownDevice.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

#include <optional>

namespace {

const char* const kMarkName = "zmtInputValue";

// Whether an input's value is one of a device, and of which device in which showing: set by a
// read of the device and by the operator's giving of it, forgotten with the page's device.
class InputValueMark : public QObject, public HeldForDevice {
public:
    explicit InputValueMark(QWidget* input)
        : QObject(input)
        , HeldForDevice(input)
        , m_input(input)
    {
        setObjectName(QLatin1String(kMarkName));
        WatchOperator(input);
    }
    void MarkRead(const ShownDevice& from) { m_of = from; }
    void Forget() { m_of.reset(); }
    bool IsValue() const { return m_of && *m_of == ShownDeviceOf(m_input); }

protected:
    void ForgetDevice() override { m_of.reset(); }

    // A spin box has no signal of the operator's own: a change of value while the operator
    // presses a key, turns the wheel or clicks on it is the operator's.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_operating = true;
            QMetaObject::invokeMethod(this, [this] { m_operating = false; }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Given() { m_of = ShownDeviceOf(m_input); }

    void WatchOperator(QWidget* input)
    {
        if (auto* button = qobject_cast<QAbstractButton*>(input)) {
            connect(button, &QAbstractButton::clicked, this, [this] { Given(); });
            return;
        }
        if (auto* list = qobject_cast<QComboBox*>(input)) {
            connect(list, &QComboBox::activated, this, [this] { Given(); });
            if (QLineEdit* edit = list->lineEdit())
                connect(edit, &QLineEdit::textEdited, this, [this] { Given(); });
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(input)) {
            connect(edit, &QLineEdit::textEdited, this, [this] { Given(); });
            return;
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(input)) {
            spin->installEventFilter(this);
            // The spin box's own edit takes the keys while it has the focus.
            if (QLineEdit* edit = spin->findChild<QLineEdit*>()) {
                edit->installEventFilter(this);
                connect(edit, &QLineEdit::textEdited, this, [this] { Given(); });
            }
            if (auto* whole = qobject_cast<QSpinBox*>(spin))
                connect(whole, &QSpinBox::valueChanged, this, [this] { ValueChanged(); });
            else if (auto* real = qobject_cast<QDoubleSpinBox*>(spin))
                connect(real, &QDoubleSpinBox::valueChanged, this, [this] { ValueChanged(); });
            return;
        }
        if (auto* slider = qobject_cast<QAbstractSlider*>(input)) {
            connect(slider, &QAbstractSlider::actionTriggered, this, [this] { Given(); });
            return;
        }
        // A radio set or a group: the operator gives it by clicking one of its buttons.
        for (QAbstractButton* button : input->findChildren<QAbstractButton*>())
            connect(button, &QAbstractButton::clicked, this, [this] { Given(); });
    }

    // A spin box's value changed: the operator's, while an action of the operator runs on it.
    void ValueChanged()
    {
        if (m_operating)
            Given();
    }

    QPointer<QWidget> m_input;
    std::optional<ShownDevice> m_of;
    bool m_operating = false;
};

InputValueMark* MarkOf(const QWidget* input)
{
    if (!input)
        return nullptr;
    return dynamic_cast<InputValueMark*>(input->findChild<QObject*>(QLatin1String(kMarkName), Qt::FindDirectChildrenOnly));
}

} // namespace

void HoldInputValue(QWidget* input)
{
    if (input && !MarkOf(input))
        new InputValueMark(input);
}

bool InputHoldsValueMark(const QWidget* input)
{
    return MarkOf(input) != nullptr;
}

void MarkInputRead(QWidget* input, const ShownDevice& from)
{
    if (!input || ShownDeviceOf(input) != from)
        return;
    HoldInputValue(input);
    MarkOf(input)->MarkRead(from);
}

void ForgetInputValue(QWidget* input)
{
    if (InputValueMark* mark = MarkOf(input))
        mark->Forget();
}

bool InputIsValue(const QWidget* input)
{
    const InputValueMark* mark = MarkOf(input);
    return !mark || mark->IsValue();
}

bool InputsOrRefuse(std::span<QWidget* const> inputs)
{
    for (QWidget* input : inputs) {
        if (InputIsValue(input))
            continue;
        SayReadTheDeviceFirst(input);
        return false;
    }
    return true;
}

bool InputsOrRefuse(std::initializer_list<QWidget*> inputs)
{
    return InputsOrRefuse(std::span<QWidget* const>(inputs.begin(), inputs.size()));
}
