// NamedTableElement: a table element, the module's mirror of one host object: its identity,
// its attributes in typed tables, its lists and its link block.
#pragma once

#include <Hostbridge/host/HbArchive.h>
#include <Hostbridge/host/HbAttribute.h>
#include <Hostbridge/shelves/HbRelations.h>
#include <Hostbridge/host/HostApi.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class HbRecord;
class TableObject;
class CLinkList;

// Attribute ids of the base set.
inline constexpr LONG kAttrObjName = 0x1001;
inline constexpr LONG kAttrObjectTypeName = 0x1002;
inline constexpr LONG kAttrCreationTime = 0x1003;
inline constexpr LONG kAttrLastModified = 0x1004;
inline constexpr LONG kAttrCreator = 0x1005;
inline constexpr LONG kAttrComment = 0x1006;
inline constexpr LONG kAttrTag = 0x1007;
inline constexpr LONG kAttrVersion = 0x1008;
inline constexpr LONG kAttrSize = 0x1009;
inline constexpr LONG kAttrApiFlags = 0x100F;
inline constexpr LONG kAttrChangeEnable = 101;
inline constexpr LONG kHbBaseSize = 336;

// An exchange entry (four words) and a routing entry (seven words, of which words 3 and 6 are
// not stored).
struct CExchangeEntry
{
    LONG words[4] = {};

    // The four words in order.
    void Serialize(HbArchive& ar);
    std::unique_ptr<CExchangeEntry> Clone() const { return std::make_unique<CExchangeEntry>(*this); }
    void CopyFrom(const CExchangeEntry& other) { *this = other; }
};
struct CRoutingTableEntry
{
    LONG words[7] = {};

    // Words 1, 2, 4, 5 and 7; words 3 and 6 read back as 0.
    void Serialize(HbArchive& ar);
    std::unique_ptr<CRoutingTableEntry> Clone() const { return std::make_unique<CRoutingTableEntry>(*this); }
    void CopyFrom(const CRoutingTableEntry& other) { *this = other; }
};

// The kind of the shelf whose document is read or written: 0 or less writes the element
// classes with schema 1, more with schema 3.
int& HbDocumentKind();

// The module-wide id counter that a new element takes its object id from.
LONG& HbNextElementId();

// A table element: the host identity of the element's object. A new element takes its object
// id from the module-wide counter.
class TableElement : public RelTargetComOb
{
public:
    TableElement();
    const char* ClassName() const override { return "TableElement"; }
    UINT Schema() const override { return 1; }
    // The identity block, seven words as they stand.
    void Serialize(HbArchive& ar) override;

    // Identity block: object type, object id, unit type, unit id, environment type,
    // environment id and a seventh word.
    LONG m_identity[7] = {};
};

class NamedTableElement : public TableElement
{
public:
    NamedTableElement();
    ~NamedTableElement() override;

    const char* ClassName() const override { return "NamedTableElement"; }
    UINT Schema() const override;
    void Serialize(HbArchive& ar) override;

    // Attribute operations; 0 or a host result code.
    virtual LONG GetStringAttribute(LONG id, std::string& text);
    LONG GetLongAttribute(LONG id, LONG& value);
    LONG GetShortAttribute(LONG id, SHORT& value);
    LONG GetByteAttribute(LONG id, BYTE& value);
    LONG GetTimestampAttribute(LONG id, BYTE out[6]);
    LONG GetFormatStringAttribute(LONG id, const std::string& format, std::string& result);
    LONG SetStringAttribute(LONG id, const std::string& text, LONG force);
    LONG SetLongAttribute(LONG id, LONG value, LONG force);
    LONG SetShortAttribute(LONG id, SHORT value, LONG force);
    LONG SetByteAttribute(LONG id, BYTE value, LONG force);
    LONG SetTimestampAttribute(LONG id, const BYTE in[6]);
    LONG ResetLongAttribute(LONG id);
    LONG ResetShortAttribute(LONG id);
    LONG ResetByteAttribute(LONG id);
    LONG ResetStringAttribute(LONG id);
    virtual LONG InitLongAttribute(LONG id, LONG value);
    LONG InitByteAttribute(LONG id, BYTE value);
    LONG InitStringAttribute(LONG id, const std::string& text);

    // Declares the base attribute set (classes add their own).
    virtual void DeclareAttributes();
    void DeclareLong(const HbLongAttribute& a) { m_longs[a.id] = a; }
    void DeclareByte(const HbByteAttribute& a) { m_bytes[a.id] = a; }
    void DeclareShort(const HbShortAttribute& a) { m_shorts[a.id] = a; }
    void DeclareString(const HbStringAttribute& a) { m_strings[a.id] = a; }
    void DeclareTimestamp(const HbTimestampAttribute& a) { m_timestamps[a.id] = a; }
    bool HasLong(LONG id) const { return m_longs.count(id) != 0; }
    // Removes a text attribute; false when there was none.
    bool RemoveStringAttribute(LONG id) { return m_strings.erase(id) != 0; }

    // Adds what the destination lacks from the source and takes over the source's "Version".
    static void MergeAttributes(NamedTableElement& source, NamedTableElement& destination);
    // Copies every stored value of the source (lists duplicated).
    virtual void CopyValues(const NamedTableElement& source);
    // A new element of the same class with copied values.
    virtual std::unique_ptr<NamedTableElement> Clone() const;
    virtual std::unique_ptr<NamedTableElement> CreateSame() const;

    // Names: "ObjName"; whether the class requires names unique in its table.
    std::string GetName();
    virtual bool NamesMustBeUnique() const { return false; }
    // Renames (782 when the name is taken in a class that requires unique names).
    LONG SetName(const std::string& name);
    // Writes "ObjName" by the write rule, without checks or hooks.
    void SetNameDirect(const std::string& name);
    // 0 when names need not be unique, else whether the table accepts the current name (1).
    LONG IsNameUnique();

    // A copy of the element as a new host object under the destination: the new object's
    // identity and record, every value of the element completed by what the class declares
    // now, a free name, change enable on, the copied mark and edit mode. The new record, or
    // null.
    virtual HbRecord* Duplicate(HSTOBJ destination, LONG replace);

    // Write checks and after-write hooks that station classes replace.
    virtual LONG CheckChangeEnabled() { return m_changeEnable != 0 ? 0 : kHbRefused; }
    virtual LONG WriteCheckString(LONG id, const std::string& text, LONG force) { return CheckChangeEnabled(); }
    virtual LONG AfterWriteLong(LONG id, LONG value, LONG force) { return 0; }

    // Links that start at the element, kept in the link file of its container.
    LONG LoadLinkStore();
    // Unsaved objects (created or changed) refuse with -1; on a shelf of the newer kind the
    // link list is read from the file again before its next use.
    LONG Reload();
    // A link by the parent relation makes its target the cached parent; removing it forgets
    // the parent.
    LONG AddLink(LONG relation, HSTOBJ target);
    LONG RemoveLink(LONG relation, HSTOBJ target);
    // The link store's add and remove, without the parent cache.
    LONG InternalAddLink(LONG relation, HSTOBJ target);
    LONG InternalRemoveLink(LONG relation, HSTOBJ target);
    // The cached parent, or the first object linked by the parent relation (then cached).
    HSTOBJ GetParent();
    HSTOBJ Parent() const { return m_pParent; }
    void SetParentCache(HSTOBJ parent) { m_pParent = parent; }
    LONG GetLinks(HSTARRAY relations, HSTOBJ target);
    LONG GetLinkedObjects(LONG relation, LONG targetType, HSTARRAY objects);
    // The objects linked from the element, one entry per link, with whether the link is deep
    // (the host's deep relation for the element's type, or a link stored with the deep flag).
    struct LinkedTarget
    {
        HSTOBJ object = nullptr;
        LONG relation = 0;
        bool deep = false;
    };
    LONG GetLinkedTargets(std::vector<LinkedTarget>& targets);
    // The objects reached through deep links, each once, in link order.
    std::vector<HSTOBJ> DeepLinkedObjects();
    // Lets the host check every link of the element; the last failing check's result.
    LONG CheckLinks(LONG mode);
    // Removes the links and deletes deep-linked objects, then marks the record deleted.
    virtual LONG Delete();
    virtual LONG ParentRelation() const { return 0; }
    // The element's answer when its object set closes its shelf; non-zero keeps the set open.
    virtual LONG OnShelfClose() { return 0; }

    // Edit mode: marks the record changed and takes "Aenderungsfreigabe" as change enable.
    void SetEditMode(bool on);
    // The moved mark (bit 0x40 of "HST API Kennungen"): set, or the whole word cleared.
    void SetMovedMark(bool on);
    bool InEditMode() const { return (m_flags & 1) != 0; }

    // The link list (the record and the element table are bound in the base).
    std::unique_ptr<CLinkList> m_pLinks;

    DWORD m_flags = 0;
    LONG m_changeEnable = 1;
    HSTOBJ m_pParent = nullptr;
    LONG m_shelfKind = -1;
    DWORD m_linkBlock = 0;
    LONG m_reserved[10] = {};
    std::vector<CExchangeEntry> m_exchange[2];
    std::vector<CRoutingTableEntry> m_routing;
    std::vector<LONG> m_words;

    size_t AttributeCount() const
    {
        return m_longs.size() + m_bytes.size() + m_strings.size() + m_shorts.size() + m_timestamps.size();
    }

protected:
    friend class GeneralProfile;
    std::map<LONG, HbLongAttribute> m_longs;
    std::map<LONG, HbByteAttribute> m_bytes;
    std::map<LONG, HbStringAttribute> m_strings;
    std::map<LONG, HbShortAttribute> m_shorts;
    std::map<LONG, HbTimestampAttribute> m_timestamps;
};
