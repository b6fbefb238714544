// The DS3 QAM modulator's page is not in the page registry: the main window builds it at
// start through this factory (its inline page factories) for tree type code 23.
#include "Partial/Ds3QamModulator/Ds3QamModulatorFrame.h"

TfmDev* CreateDs3QamModulatorFrame(QWidget* owner) { return new TfmDs3QamModulator(owner); }
