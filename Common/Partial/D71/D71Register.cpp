// The SPTS 4-in-1 encoders' pages join the page registry under their type codes; the
// main window builds them through the factories and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D71/D71Frame.h"

TfmDev* CreateD71Frame(QWidget* owner) { return new TfmD71(owner, D71TwinOf(kD71Type)); }

TfmDev* CreateD73Frame(QWidget* owner) { return new TfmD71(owner, D71TwinOf(kD73Type)); }

void RegisterD71Frame()
{
    const D71Twin& twin = D71TwinOf(kD71Type);
    RegisterDevFrame(twin.Type, QLatin1String(twin.RegisteredName), CreateD71Frame);
}

void RegisterD73Frame()
{
    const D71Twin& twin = D71TwinOf(kD73Type);
    RegisterDevFrame(twin.Type, QLatin1String(twin.RegisteredName), CreateD73Frame);
}
