// What the trace module prints while a capture lives, at every level of the transport layer.
#pragma once

#include <ktrace/KTrace.h>
#include <win/DebugOutput.h>

#include <mutex>
#include <string>

namespace mtransktest
{
class TraceCapture
{
public:
    TraceCapture() : m_level(trc_level())
    {
        trc_set_level(TRC_NT_LAYER | 0xFF);
        m_previous = ZelSetDebugOutputHook(
            [this](const char* text)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_text += text;
            });
    }
    ~TraceCapture()
    {
        ZelSetDebugOutputHook(m_previous);
        trc_set_level(m_level);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    bool Has(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text.find(text) != std::string::npos;
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_text.clear();
    }

private:
    ULONG m_level;
    ZelDebugOutputHook m_previous;
    std::mutex m_lock;
    std::string m_text;
};
} // namespace mtransktest
