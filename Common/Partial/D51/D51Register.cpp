// The COFDM modulator's page joins the page registry under its type code; the main window
// builds it through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D51/D51Frame.h"

TfmDev* CreateD51Frame(QWidget* owner) { return new TfmD51(owner); }

void RegisterD51Frame() { RegisterDevFrame(kD51Type, QStringLiteral("COFDM Modulator"), CreateD51Frame); }
