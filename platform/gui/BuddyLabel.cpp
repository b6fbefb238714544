#include "platform/gui/BuddyLabel.h"

namespace {
// A label under `root` (itself included) whose buddy is `control`.
const QLabel* BuddyLabelUnder(const QObject* root, const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(root); label && label->buddy() == control)
        return label;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->buddy() == control)
            return label;
    return nullptr;
}
} // namespace

const QLabel* BuddyLabelOf(const QWidget* control)
{
    if (!control)
        return nullptr;
    const QObject* searched = control;
    for (const QWidget* scope = control->parentWidget(); scope; scope = scope->parentWidget()) {
        for (const QObject* child : scope->children())
            if (child != searched)
                if (const QLabel* label = BuddyLabelUnder(child, control))
                    return label;
        if (scope->isWindow())
            break;
        searched = scope;
    }
    return nullptr;
}
