// The CI receiver-decoder's page joins the page registry under its type code; the main
// window builds it through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D78/D78Frame.h"

TfmDev* CreateD78Frame(QWidget* owner) { return new TfmD78(owner); }

void RegisterD78Frame() { RegisterDevFrame(kD78Type, QStringLiteral("高清H264解码器"), CreateD78Frame); }
