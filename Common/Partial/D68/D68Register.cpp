// The DTMB modulator's page joins the page registry under its type code; the main window
// builds it through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D68/D68Frame.h"

TfmDev* CreateD68Frame(QWidget* owner) { return new TfmD68(owner); }

void RegisterD68Frame() { RegisterDevFrame(kD68Type, QStringLiteral("DTMB_T"), CreateD68Frame); }
