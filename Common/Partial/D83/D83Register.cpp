// The ISDB-T modulator's page joins the page registry under its type code; the main
// window builds it through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D83/D83Frame.h"

TfmDev* CreateD83Frame(QWidget* owner) { return new TfmD83(owner); }

void RegisterD83Frame() { RegisterDevFrame(kD83Type, QStringLiteral("ISDB"), CreateD83Frame); }
