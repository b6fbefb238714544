// The SFN adapter's page is not registered: the main window builds it through this
// factory under tree type 20.
#include "Partial/SfnAdapter/SFN_AdapterFrame.h"

TfmDev* CreateSFN_AdapterFrame(QWidget* owner) { return new TfmSFN_AdapterFrame(owner); }
