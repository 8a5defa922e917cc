// LinkMGR: the link table of a shelf of the older kind, kept in the host's database as a
// table of seven numeric fields (source type and id, target unit type and id, target type and
// id, relation). Record 1 counts the link records deleted since the table was packed.
// Changes wait in a list of pending changes until Commit writes them.
#pragma once

#include <Hostbridge/host/HostApi.h>

#include <array>
#include <string>
#include <vector>

class HbRecord;

class LinkMGR final
{
public:
    // The seven values of a link as the table stores them.
    using Values = std::array<LONG, 7>;
    enum class State : LONG
    {
        New = 0,
        Remove = 1,
        Add = 2,
    };
    struct Change
    {
        Values values{};
        State state = State::New;
    };

    LinkMGR(std::string directory, std::string name);
    ~LinkMGR();
    LinkMGR(const LinkMGR&) = delete;
    LinkMGR& operator=(const LinkMGR&) = delete;

    LONG GetLinks(HbRecord& source, HSTARRAY relations, HSTOBJ target);
    LONG GetLinkedObjects(HbRecord& source, LONG relation, LONG targetType, HSTARRAY objects);
    LONG CheckLinks(LONG mode, const HbIdentity& source);
    LONG Create();
    LONG Drop();
    LONG Open();
    LONG Close();
    LONG Commit();
    LONG AddLink(HbRecord& source, LONG relation, HSTOBJ target);
    LONG RemoveLink(HbRecord& source, LONG relation, HSTOBJ target);

    // The table's path: the directory, a separator and the table name.
    std::string Path() const;
    const std::vector<Change>& Pending() const { return m_pending; }
    // Whether the table waits to be packed (more deleted records than the threshold).
    bool PackPending() const { return m_pack; }
    // The link as stored: target id 0 for a target, and source id 0 for a source, in no environment.
    static Values LinkValues(const HbIdentity& source, LONG relation, const HbIdentity& target);
    // The host object a stored link of the source names.
    static HSTOBJ ResolveTarget(const HbIdentity& source, const Values& values);

private:
    // The two queries proper; their callers take back what they appended when memory runs out.
    LONG QueryLinks(HbRecord& source, HSTARRAY relations, HSTOBJ target);
    LONG QueryLinkedObjects(HbRecord& source, LONG relation, LONG targetType, HSTARRAY objects);
    // Closes the table and reports that memory ran out; -1.
    LONG OutOfMemory();
    enum Field
    {
        kSot,
        kSoi,
        kTut,
        kTui,
        kTot,
        kToi,
        kRid,
    };
    // Runs the query and calls the visitor on each match; 0, -4006 for none, else the error.
    template <typename Visit> LONG Query(const std::string& filter, Visit visit);
    LONG WriteCounterRecord();
    // Removes the deleted link records and sets the counter back to 0.
    void Pack();
    Values ReadValues() const;
    // 1 when the table has the link, 0 when not, negative on a query error.
    LONG TableHas(const Values& values);
    Change* FindPending(const Values& values);

    std::string m_directory;
    std::string m_name;
    HSTDBTABLE m_table = nullptr;
    std::array<HSTDBFIELD, 7> m_fields{};
    LONG m_openCount = 0;
    bool m_initialise = false;
    LONG m_deletedCount = 0;
    bool m_pack = false;
    SHORT m_packThreshold = 1000;
    std::vector<Change> m_pending;
};
