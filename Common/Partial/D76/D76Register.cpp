// The DVB-S2 modulator's page joins the page registry under its type code; the main
// window builds it through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D76/D76Frame.h"

TfmDev* CreateD76Frame(QWidget* owner) { return new TfmD76(owner); }

void RegisterD76Frame() { RegisterDevFrame(kD76Type, QStringLiteral("DVB S2 Modulator"), CreateD76Frame); }
