// The IP gateway transmitter joins the page registry under its type code; the main window
// builds its page through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D72/D72Frame.h"

TfmDev* CreateD72Frame(QWidget* owner) { return new TfmD72(owner); }

void RegisterD72Frame() { RegisterDevFrame(kD72TypeCode, QStringLiteral("IP GateWay Tx"), CreateD72Frame); }
