// The DMB-TH modulator's page is not registered: the main window builds it through this
// factory under tree type 19.
#include "Partial/DvbtChina/Dvb_t_chinaFrame.h"

TfmDev* CreateDvb_t_chinaFrame(QWidget* owner) { return new TfmDvb_t_china(owner); }
