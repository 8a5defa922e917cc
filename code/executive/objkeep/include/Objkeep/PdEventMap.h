// PdEventMap: the event maps of the table object managers: from a table's id to the
// rectangle and option of the last recording opened on it.
#pragma once

#include <Objkeep/ObjkeepTypes.h>
#include <Objkeep/PdUndoMgr.h>

#include <map>
#include <utility>

// Keyed by id type and offset. The map is small (open tables only) and lives as long as
// its manager.
class PdEventMap
{
public:
    PdEventMap() = default;

    void SetAt(const Pd_ID& id, const PdUndoDetail& detail) { m_Events[Key(id)] = detail; }
    bool Lookup(const Pd_ID& id, PdUndoDetail& detail) const
    {
        auto it = m_Events.find(Key(id));
        if (it == m_Events.end())
            return false;
        detail = it->second;
        return true;
    }
    void RemoveKey(const Pd_ID& id) { m_Events.erase(Key(id)); }
    void RemoveAll() { m_Events.clear(); }
    int GetCount() const { return static_cast<int>(m_Events.size()); }

private:
    static std::pair<Pd_IDType, WORD> Key(const Pd_ID& id) { return {id.type, id.offset}; }

    std::map<std::pair<Pd_IDType, WORD>, PdUndoDetail> m_Events;
};

class PdChtEventMap final : public PdEventMap
{
};
class PdSymEventMap final : public PdEventMap
{
};
class PdVarEventMap final : public PdEventMap
{
};
