// TableDocument: all elements of one container, in three tables, and the table file
// (".tab") that stores them.
#pragma once

#include <Hostbridge/tables/TableObject.h>

#include <map>
#include <string>
#include <string_view>

inline constexpr DWORD kTableDocumentSchema = 0x80000003;

class TableDocument final
{
public:
    // The type map takes every type of the module's type tree to the table of its kind.
    TableDocument();
    // The table that keeps objects of the type, null for a type the tree does not name.
    TableObject* TableForType(LONG type) const;

    // The table of station types (parent type 0x145300) and the two others.
    TableObject& Stations() { return m_stations; }
    TableObject& Table(int index) { return index == 0 ? m_stations : index == 1 ? m_first : m_second; }

    // Reads the stored bytes for a shelf of the kind; throws HbArchiveError on a malformed
    // file after keeping what was read.
    void Read(std::string_view bytes, int kind);
    std::string Write(int kind);

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    // A document whose file could be read only in part: it holds what was read before the
    // damage, and a save would lose what lies behind it.
    bool IsDamaged() const { return m_damaged; }
    void SetDamaged(bool damaged) { m_damaged = damaged; }

private:
    TableObject m_stations;
    TableObject m_first;
    TableObject m_second;
    bool m_modified = false;
    bool m_damaged = false;
    std::map<LONG, TableObject*> m_typeMap;
};
