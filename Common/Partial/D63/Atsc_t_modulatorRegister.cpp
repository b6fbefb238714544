// The ATSC-T modulator's page joins the page registry under its type code; the main
// window builds it through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D63/Atsc_t_modulatorFrame.h"

TfmDev* CreateAtsc_t_modulatorFrame(QWidget* owner) { return new TfmAtsc_t_modulatorFrame(owner); }

void RegisterAtsc_t_modulatorFrame()
{
    RegisterDevFrame(kAtscType, QStringLiteral("ATSC-T Modulator"), CreateAtsc_t_modulatorFrame);
}
