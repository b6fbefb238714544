#pragma once
// The parameter read of the modulator tabs. The operator's Get reports a failure as every
// page does (GetRecord); the read the tab makes by itself when a device is shown stays
// quiet, since the device may simply be away. Either way only a whole record replaces
// the page's.
#include "DEVFRAME/RecordExchange.h"

template <typename Record, typename Read>
bool ReadParams(QWidget* page, Record& record, bool reportFailure, Read read)
{
    if (reportFailure)
        return GetRecord(page, record, read);
    Record copy = record;
    if (!DeviceCall(page, [&copy, &read] { return bool(read(&copy)); }))
        return false;
    record = copy;
    return true;
}
