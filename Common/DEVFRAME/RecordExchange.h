#pragma once
// Get and Set of a page that shows one record. The exchange runs on a worker
// (DeviceCall): the window keeps painting and refuses input meanwhile.
//
//   Get: the device's answer is decoded into a copy; only a complete read replaces the
//        page's record (the caller then shows it). Anything else shows the failure
//        message once (unless the caller reads quietly, as a page does on activation) and
//        leaves record and controls as they were.
//   Set: the whole record goes out, so bytes no control owns travel back exactly as the
//        last Get brought them. A reply that does not come or does not echo the command
//        shows the failure message once.
//
// read is called on the worker as read(Record*) and write as write(const Record&); each
// returns something that tests true on success (an ExchangeResult, a bool). Neither may
// touch a widget: capture the peer by value.
#include "platform/gui/DeviceCall.h"
#include "z/ctrls/OperationFailed.h"

#include <QWidget>

template <typename Record, typename Read>
bool GetRecord(QWidget* page, Record& record, Read read, bool reportFailure = true)
{
    Record copy = record;
    const bool ok = DeviceCall(page, [&copy, &read] { return bool(read(&copy)); });
    if (!ok) {
        if (reportFailure)
            ShowOperationFailed(page);
        return false;
    }
    record = copy;
    return true;
}

template <typename Record, typename Write>
bool SetRecord(QWidget* page, const Record& record, Write write)
{
    const bool ok = DeviceCall(page, [&record, &write] { return bool(write(record)); });
    if (!ok)
        ShowOperationFailed(page);
    return ok;
}
