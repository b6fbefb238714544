// The communications machine's page joins the page registry under its type code; the main
// window builds it through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D75/D75Frame.h"

TfmDev* CreateD75Frame(QWidget* owner) { return new TfmD75(owner); }

void RegisterD75Frame() { RegisterDevFrame(kD75Type, QStringLiteral("Communications Machine"), CreateD75Frame); }
