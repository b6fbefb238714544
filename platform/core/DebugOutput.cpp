/*
 * Passes text to the installed sink or, with none set, to the Qt category, where Latin-1 turns
 * each byte into one character.
 */
#include "platform/core/DebugOutput.h"

#include <QLoggingCategory>
#include <mutex>

Q_LOGGING_CATEGORY(lcTrace, "zmt.trace", QtWarningMsg)

namespace {
std::mutex g_sinkMutex;
DebugSink g_sink;
}

void DebugOutput(const std::string& text)
{
    // Copied under the lock but called outside it, so a sink may itself call SetDebugSink.
    DebugSink sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) {
        sink(text);
        return;
    }
    if (lcTrace().isDebugEnabled())
        qCDebug(lcTrace).noquote() << QString::fromLatin1(text.data(), qsizetype(text.size()));
}

DebugSink SetDebugSink(DebugSink sink)
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    DebugSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}
