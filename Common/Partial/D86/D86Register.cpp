// The IP QAM modulator joins the page registry under its type code; the main window builds
// its page through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D86/D86Frame.h"

TfmDev* CreateD86Frame(QWidget* owner) { return new TfmD86(owner); }

void RegisterD86Frame() { RegisterDevFrame(kD86Type, QStringLiteral("IPQAM"), CreateD86Frame); }
