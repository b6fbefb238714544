#pragma once
// The IP QAM modulator's page makes its cards 2 and 3, and a card its "Out" and "Monitor"
// views, the first time they are shown: often after the page first showed a device, so
// the look the page keeps of itself as made does not hold them. Such a view keeps its own
// look as made (KeepOwnLook, once it is initialised and before anything of a device is
// shown in it) and, as a control of the page that holds more than the page's look knows,
// goes back to it whenever the page goes back to its not-read look: no rate, tree, list
// choice or label of one device stays in it for the next.
#include "platform/gui/ShownDevice.h"

#include <QWidget>

class TD86OwnLook : public NotReadControl {
public:
    explicit TD86OwnLook(QWidget* self)
        : m_self(self)
    {
    }

    void KeepOwnLook() { KeepNotReadLook(m_self); }
    void ShowNotRead() override
    {
        if (HasNotReadLook(m_self))
            ::ShowNotRead(m_self);
    }

private:
    QWidget* m_self;
};
