// TableObject: the elements of one table kind of a shelf's document, in insertion order,
// with the lookups the entry points need.
#pragma once

#include <Hostbridge/host/HbAttribute.h>
#include <Hostbridge/shelves/HbRelations.h>
#include <Hostbridge/host/HostApi.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class NamedTableElement;

class TableObject final : public HbPersistent, public HbRelationHolder
{
public:
    TableObject();
    ~TableObject() override;
    TableObject(const TableObject&) = delete;
    TableObject& operator=(const TableObject&) = delete;

    // Takes the element; false (and the element is given back) when it has a table already.
    bool Add(std::unique_ptr<NamedTableElement>& element);
    NamedTableElement* First() const { return At(0); }
    NamedTableElement* At(size_t index) const;
    size_t Count() const { return static_cast<size_t>(m_list.Count()); }
    NamedTableElement* FindByIdentity(LONG objType, LONG objId) const;
    // Removes and returns the element (the caller owns it), null when it is not held.
    std::unique_ptr<NamedTableElement> Remove(NamedTableElement* element);

    // A name that becomes a folder and file name: no reserved characters, not "." or "..",
    // and no other live element with that text (case ignored).
    bool IsNameAcceptable(const NamedTableElement* ignored, LONG attributeId, const std::string& name) const;
    // Another live element has that text (case ignored).
    bool IsNameTaken(const NamedTableElement* ignored, LONG attributeId, const std::string& name) const;
    // Elements of the type, not marked deleted, that the host filter matches.
    std::vector<NamedTableElement*> CollectMatching(LONG objType, HSTFILTER filter) const;
    // The same walk, keeping only the first match; the number of matches.
    LONG FindFirstMatching(LONG objType, HSTFILTER filter, NamedTableElement*& first) const;
    // No element other than the ignored one, deleted ones included, reads the value in its
    // long attribute of that id.
    bool IsLongValueUnique(const NamedTableElement* ignored, LONG attributeId, LONG value) const;
    static bool Matches(NamedTableElement& element, HSTFILTER filter);

    // A new table with clones of every element.
    std::unique_ptr<TableObject> Clone() const;
    LONG CopyFrom(const TableObject& other);

    const char* ClassName() const override { return "TableObject"; }
    UINT Schema() const override { return 1; }
    // Stored form: the element list's aggregation: own flag, member position, count and the
    // elements as objects.
    void Serialize(HbArchive& ar) override;
    DWORD PositionOfRelation(const GeneralRel* relation) const override;
    GeneralRel* RelationAtPosition(DWORD position) override;

private:
    // Takes over the targets the list read (from index from on), whatever the stored own flag
    // made of them: the table elements become the table's, and everything else is removed and
    // destroyed, once; true when there was such a target.
    bool AdoptReadTargets(LONG from);

public:
    // The element list. The table owns every element in it, also when the stored list had no
    // own flag (which is written back as it was read).
    Aggregation_n m_list{this};
};

// A profile that documents of older object sets may hold: it stores nothing and, once bound,
// refers to the text, long, short and byte tables of the element that owns it.
class GeneralProfile final : public RelTarget
{
public:
    const char* ClassName() const override { return "GeneralProfile"; }
    UINT Schema() const override { return 1; }
    void Serialize(HbArchive&) override {}
    // Takes the tables of the owner element; none when the owner is no table element.
    void Bind();
    std::unique_ptr<GeneralProfile> Clone() const { return std::make_unique<GeneralProfile>(); }

    const std::map<LONG, HbStringAttribute>* m_pStrings = nullptr;
    const std::map<LONG, HbLongAttribute>* m_pLongs = nullptr;
    const std::map<LONG, HbShortAttribute>* m_pShorts = nullptr;
    const std::map<LONG, HbByteAttribute>* m_pBytes = nullptr;
};

// Whether a name can name a station folder: not empty, no separator or reserved character,
// not "." or "..".
bool HbIsFolderName(const std::string& name);
