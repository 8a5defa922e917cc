// TableObject: the elements of one table kind of a shelf's document, in insertion order,
// with the lookups the entry points need.
#pragma once

#include "Hostbridge/HostApi.h"

#include <memory>
#include <string>
#include <vector>

class NamedTableElement;

class TableObject final
{
public:
    TableObject();
    ~TableObject();
    TableObject(const TableObject&) = delete;
    TableObject& operator=(const TableObject&) = delete;

    // Takes the element; false (and the element is given back) when it has a table already.
    bool Add(std::unique_ptr<NamedTableElement>& element);
    NamedTableElement* At(size_t index) const
    {
        return index < m_elements.size() ? m_elements[index].get() : nullptr;
    }
    size_t Count() const { return m_elements.size(); }
    NamedTableElement* FindByIdentity(LONG objType, LONG objId) const;
    // Removes and returns the element (the caller owns it), null when it is not held.
    std::unique_ptr<NamedTableElement> Remove(NamedTableElement* element);

    // A name that becomes a folder and file name: no reserved characters, not "." or "..",
    // and no other live element with that text (case ignored).
    bool IsNameAcceptable(const NamedTableElement* ignored, LONG attributeId,
                          const std::string& name) const;
    // Another live element has that text (case ignored).
    bool IsNameTaken(const NamedTableElement* ignored, LONG attributeId, const std::string& name) const;
    // Elements of the type, not marked deleted, that the host filter matches.
    std::vector<NamedTableElement*> CollectMatching(LONG objType, HSTFILTER filter) const;
    static bool Matches(NamedTableElement& element, HSTFILTER filter);

    // Stored form: own flag, member index, count and the elements as objects.
    void Serialize(class HbArchive& ar);

private:
    std::vector<std::unique_ptr<NamedTableElement>> m_elements;
};

// Whether a name can name a station folder: not empty, no separator or reserved character,
// not "." or "..".
bool HbIsFolderName(const std::string& name);
