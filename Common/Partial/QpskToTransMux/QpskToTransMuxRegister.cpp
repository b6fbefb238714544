// The QPSK-to-TS multiplexer's page is not in the page registry: the main window builds
// it at start through this factory (its inline page factories) and holds it for tree
// type 16, so that the status thread's online reports reach it.
#include "Remux/QpskToTransMuxFrame.h"

TfmDev* CreateQpskToTransMuxFrame(QWidget* owner) { return new TfmQpskToTransMux(owner); }
