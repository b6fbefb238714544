#include "mainwindow/BuiltInTabs.h"

#include "pages/EnMul/EnMulTab.h"
#include "pages/Mux/TMuxTab.h"
#include "pages/Mux4Out/Mux4OutTab.h"
#include "pages/TeleTextMux/TTeleTextMuxTab.h"

TBuiltInTabFactories& BuiltInTabFactories()
{
    static TBuiltInTabFactories factories;
    return factories;
}

void InstallBuiltInTabs()
{
    // A tab joins by naming its factory here once its unit exists.
    TBuiltInTabFactories& f = BuiltInTabFactories();
    f.Multiplexer = CreateMuxTab;
    f.TwoOutputMux = CreateTwoOutputMuxTab;
    f.TeletextMux = CreateTeleTextMuxTab;
    f.EncoderMux = CreateEncoderMuxTab;
}
