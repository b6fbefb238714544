// The IP encoder's page is built by the main window itself (tree type 21); the SDI
// encoder's page joins the page registry as "Transcoder". Neither class is named outside
// its unit.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/IpEncoder/IpEncoderFrame.h"

TfmDev* CreateIp_EncoderFrame(QWidget* owner) { return new TfmIp_Encoder(owner); }

TfmDev* CreateSDI_EncoderFrame(QWidget* owner) { return new TfmSDI_Encoder(owner); }

void RegisterSDI_EncoderFrame()
{
    RegisterDevFrame(kSdiEncoderType, QStringLiteral("Transcoder"), CreateSDI_EncoderFrame);
}
