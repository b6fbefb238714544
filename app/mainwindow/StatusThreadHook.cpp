/*
 * Keeps the program's one status thread factory in a function-local static; while it is empty,
 * MakeStatusThread gives null.
 */
#include "mainwindow/StatusThreadHook.h"

namespace {
StatusThreadFactory& Factory()
{
    static StatusThreadFactory factory;
    return factory;
}
}

StatusThreadFactory SetStatusThreadFactory(StatusThreadFactory factory)
{
    StatusThreadFactory old = std::move(Factory());
    Factory() = std::move(factory);
    return old;
}

std::unique_ptr<IStatusThread> MakeStatusThread(TForm1& window)
{
    return Factory() ? Factory()(window) : nullptr;
}
