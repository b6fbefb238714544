// The twelve-input IP multiplexer of type 0x79 joins the page registry under its type code;
// the one of type 0x60 is made by the main window through its inline page factory
// (CreateMul12In2OutFrame).
#include "DEVFRAME/DevRegistry.h"
#include "Partial/Mul12In2Out/D79Frame.h"

TfmDev* CreateD79Frame(QWidget* owner) { return new TfmD79(owner); }

void RegisterD79Frame() { RegisterDevFrame(kD79TypeCode, QStringLiteral("MX-1279 IP Multiplexer"), CreateD79Frame); }
