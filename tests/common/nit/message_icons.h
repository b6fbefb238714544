#pragma once
// The icon of every message box shown while it lives; the box itself is still answered by
// the handler that was installed before (a DialogSeams made earlier).
#include "platform/gui/Dialogs.h"

#include <vector>

class MessageIcons {
public:
    MessageIcons()
    {
        m_previous = SetMessageHandler([this](const MessageRequest& r) {
            icons.push_back(r.icon);
            return m_previous ? m_previous(r) : MsgResult::Ok;
        });
    }
    ~MessageIcons() { SetMessageHandler(m_previous); }
    MessageIcons(const MessageIcons&) = delete;
    MessageIcons& operator=(const MessageIcons&) = delete;

    std::vector<MsgIcon> icons;

private:
    MessageHandler m_previous;
};
