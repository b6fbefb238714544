#include "mainwindow/InlinePages.h"

#include "Partial/IpDecoder/IpDecoderFrame.h"
#include "Partial/QpskToTransMux/QpskToTransMuxFrame.h"

TInlinePageFactories& InlinePageFactories()
{
    static TInlinePageFactories factories;
    return factories;
}

void InstallInlinePages()
{
    // A page joins by naming its factory here once its unit exists.
    TInlinePageFactories& f = InlinePageFactories();
    f.IpDecoder = CreateIpDecoderFrame;
    f.QpskToTransMux = CreateQpskToTransMuxFrame;
}
