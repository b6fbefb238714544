// Registration of the scrambler page of type 0x70.
#include "DEVFRAME/DevRegistry.h"
#include "Partial/D70/D70Frame.h"

void RegisterD70Frame()
{
    RegisterDevFrame(kD70Type, QStringLiteral("ScramblerV2"), NewD70Frame);
}
