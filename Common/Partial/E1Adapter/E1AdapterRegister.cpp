// The main window holds the E1 adapter's page under tree type 17 and builds it through
// this factory; the page is not in the page registry.
#include "Partial/E1Adapter/E1AdapterFrame.h"

TfmDev* CreateE1AdapterFrame(QWidget* owner) { return new TfmE1Adapter(owner); }
