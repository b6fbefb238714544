// The 4-in-1 QAM modulator's page joins the page registry under its type code; the main
// window builds it through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D88/D88Frame.h"

TfmDev* CreateD88Frame(QWidget* owner) { return new TfmD88(owner); }

void RegisterD88Frame() { RegisterDevFrame(kD88Type, QStringLiteral("4IN1 QAM Modulator"), CreateD88Frame); }
