// The scrambler of type 0x70 joins the page registry under its type code; the main window
// builds its page through the factory and never names the class.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D70/D70Frame.h"

TfmDev* NewD70Frame(QWidget* owner) { return new TfmD70(owner); }

void RegisterD70Frame() { RegisterDevFrame(kD70Type, QStringLiteral("ScramblerV2"), NewD70Frame); }
