// The 4-in-1 encoder's page is made by the main window itself (type 87), before the pages
// of the registry; the window builds it through this factory and never names the class.
#include "Partial/New4In1Encoder/New4In1EncoderFrame.h"

TfmDev* CreateNew4In1EncoderFrame(QWidget* owner) { return new TfmNew4In1Encoder(owner); }
