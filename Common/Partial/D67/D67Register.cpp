// The IP gateway receiver joins the page registry under its type code; the main window
// builds its page through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D67/D67Frame.h"

TfmDev* CreateD67Frame(QWidget* owner) { return new TfmD67(owner); }

void RegisterD67Frame() { RegisterDevFrame(kD67TypeCode, QStringLiteral("IP GateWay Rx"), CreateD67Frame); }
