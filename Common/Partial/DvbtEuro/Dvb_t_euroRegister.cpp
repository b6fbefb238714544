// The DVB-T modulator's page is not registered: the main window builds it through this
// factory under tree type 18.
#include "Partial/DvbtEuro/Dvb_t_euroFrame.h"

TfmDev* CreateDvb_t_euroFrame(QWidget* owner) { return new TfmDvb_t_euro(owner); }
