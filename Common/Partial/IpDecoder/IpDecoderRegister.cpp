// The IP decoder's page is made by the main window itself (type code 89), through this
// factory; the main window never names the class.
#include "Partial/IpDecoder/IpDecoderFrame.h"

TfmDev* CreateIpDecoderFrame(QWidget* owner) { return new TfmIpDecoder(owner); }
