#include "mainwindow/InlinePages.h"

TInlinePageFactories& InlinePageFactories()
{
    static TInlinePageFactories factories;
    return factories;
}

void InstallInlinePages()
{
    // A page joins by naming its factory here once its unit exists, e.g.
    //   f.E1Adapter = CreateE1AdapterFrame;
    [[maybe_unused]] TInlinePageFactories& f = InlinePageFactories();
}
