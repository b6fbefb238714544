#pragma once
// The wait cursor over the whole program during a long step of the window's own that
// waits for no device (sorting a long list); the operator's cursor comes back when the
// scope ends, also when it ends by an exception. A page waiting for its device shows the
// wait cursor over itself only (DeviceCall).
#include <QApplication>

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
