// The two-tuner QAM remultiplexer's page joins the page registry under its type code.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D85/D85Frame.h"

TfmDev* CreateD85Frame(QWidget* owner) { return new TfmD85(owner); }

void RegisterD85Frame() { RegisterDevFrame(kD85Type, QStringLiteral("Dev English Name"), CreateD85Frame); }
