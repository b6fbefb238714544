#pragma once
// Debugger output of the console: the datagram trace and a few diagnostics go here.
// By default the text goes to the Qt logging category "zmt.trace", which is off unless
// enabled with QT_LOGGING_RULES="zmt.trace.debug=true" (the trace carries device
// passwords, so it is never on by default).
#include <functional>
#include <string>

using DebugSink = std::function<void(const std::string&)>;

void DebugOutput(const std::string& text);

// Replaces the sink (tests collect the lines); an empty function restores the default.
// Returns the sink that was in place.
DebugSink SetDebugSink(DebugSink sink);
