// The IP gateway multiplexer joins the page registry under its type code; the main window
// builds its page through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D69/D69Frame.h"

TfmDev* CreateD69Frame(QWidget* owner) { return new TfmD69(owner); }

void RegisterD69Frame() { RegisterDevFrame(kD69TypeCode, QStringLiteral("IP GateWay Mux"), CreateD69Frame); }
