#include "mainwindow/BuiltInTabs.h"

TBuiltInTabFactories& BuiltInTabFactories()
{
    static TBuiltInTabFactories factories;
    return factories;
}

void InstallBuiltInTabs()
{
    // A tab joins by naming its factory here once its unit exists, e.g.
    //   f.Multiplexer = CreateMuxTab;
    [[maybe_unused]] TBuiltInTabFactories& f = BuiltInTabFactories();
}
