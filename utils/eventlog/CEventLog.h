// The pending events of the library: built when the library loads, emptied and destroyed
// when it unloads.
#pragma once

#include <memory>
#include <vector>

#include <Eventkeep/CLogEvent.h>

class CEventLog final
{
public:
    // Appends an event; the log owns it.
    void Add(std::unique_ptr<CLogEvent> event) { m_events.push_back(std::move(event)); }
    int GetCount() const { return static_cast<int>(m_events.size()); }
    // Null for an index out of range.
    const CLogEvent* GetAt(int index) const;
    void Clear() { m_events.clear(); }
    // Keeps the first count events and drops the later ones.
    void Truncate(int count)
    {
        if (count >= 0 && count < GetCount())
            m_events.resize(static_cast<size_t>(count));
    }

    // The library's one log.
    static CEventLog& Instance();

private:
    std::vector<std::unique_ptr<CLogEvent>> m_events;
};
