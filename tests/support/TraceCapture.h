/*
 * Swaps in a debug sink that stores lines under a mutex, and puts the former sink back on
 * destruction; captures that overlap must therefore end in reverse order of creation.
 */
#pragma once
// Collects the datagram trace while a test runs.
#include "platform/core/DebugOutput.h"

#include <mutex>
#include <string>
#include <vector>

class TraceCapture {
public:
    TraceCapture()
    {
        m_old = SetDebugSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~TraceCapture() { SetDebugSink(m_old); }
    std::vector<std::string> Lines() const
    {
        // Hands out a copy, so a test can walk it while lines still arrive.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    DebugSink m_old;
};
