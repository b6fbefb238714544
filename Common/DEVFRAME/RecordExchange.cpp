#include "DEVFRAME/RecordExchange.h"

#include "platform/gui/Dialogs.h"

