// HbStationTypes: the type descriptors of the three station types and the group node that
// holds them: what the host asks about a type (name, icon, help, default names, texts) and the
// creation of a station of the type.
#pragma once

#include "Hostbridge/HbStationIcons.h"

#include <win/WinTypes.h>

#include <memory>
#include <string>
#include <vector>

class StationV0;
class TableObject;

class HbStationTypeNode final
{
public:
    HbStationTypeNode(LONG typeId, UINT nameId, LONG iconId, LONG helpContext);

    // The node value of every descriptor.
    static constexpr DWORD kValue = 0x80000001;
    static constexpr LONG kTableKind = 0x145300;
    static constexpr UINT kDefaultNameFormatId = 250;

    LONG TypeId() const { return m_typeId; }
    UINT TypeNameId() const { return m_nameId; }
    std::string TypeName() const;
    LONG IconId() const { return m_iconId; }
    LONG HelpContext() const { return m_helpContext; }
    LONG TableKind() const { return kTableKind; }
    UINT DefaultNameFormatId() const { return kDefaultNameFormatId; }
    DWORD GetValue() const { return m_value; }
    void SetValue(DWORD value) { m_value = value; }

    // A new station of the descriptor's class with its type text set; null without memory.
    std::unique_ptr<StationV0> Factory() const;
    // The factory's station with its type-name text, object type and declared attributes,
    // named (unchecked) when the name is not empty.
    std::unique_ptr<StationV0> CreateElement(const std::string& name) const;
    // "%s(%d)" with the type name and the smallest number from 1 that no element of the table
    // carries as its name.
    std::string DefaultName(const TableObject* table) const;
    // The type's texts: 0 and the text, or the reporter's result of code 39 (the text is ";").
    LONG TextQuery(LONG id, std::string& text) const;
    // The module's help on the type's context.
    void Help() const;

private:
    LONG m_typeId;
    UINT m_nameId;
    LONG m_iconId;
    LONG m_helpContext;
    DWORD m_value = 0;
};

// The group of the station types (type code 9): the descriptors in the order TESSALY Zel
// Station, Dv/PC, TESSALY Kv.
class HbStationTypeGroup final
{
public:
    HbStationTypeGroup();
    static constexpr LONG kTypeCode = 9;
    const HbStationTypeNode* Find(LONG typeId) const;
    const std::vector<std::unique_ptr<HbStationTypeNode>>& Children() const { return m_children; }

private:
    std::vector<std::unique_ptr<HbStationTypeNode>> m_children;
};

// The module's group of station types, built on first use.
const HbStationTypeGroup& HbStationTypes();
