// The H.264 4-in-1 encoders' pages join the page registry under their type codes; the
// main window builds them through the factories and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D66/D66EncoderFrame.h"

TfmDev* CreateD66EncoderFrame(QWidget* owner) { return new TfmD66Encoder(owner, D66TwinOf(kD66Type)); }

TfmDev* CreateD87Frame(QWidget* owner) { return new TfmD66Encoder(owner, D66TwinOf(kD87Type)); }

void RegisterD66EncoderFrame()
{
    const D66Twin& twin = D66TwinOf(kD66Type);
    RegisterDevFrame(twin.Type, QLatin1String(twin.RegisteredName), CreateD66EncoderFrame);
}

void RegisterD87Frame()
{
    const D66Twin& twin = D66TwinOf(kD87Type);
    RegisterDevFrame(twin.Type, QLatin1String(twin.RegisteredName), CreateD87Frame);
}
