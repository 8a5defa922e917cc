// TableObject: a table of elements, its lookups and its stored form.
#include <Hostbridge/tables/TableObject.h>

#include <Hostbridge/host/HbArchive.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/tables/NamedTableElement.h>

#include <strings.h>

namespace
{

// The element list is the table's only relation member, at this position.
constexpr DWORD kTableElementsPosition = 4;

bool HostTextEquals(BSTR text, const std::string& value)
{
    return ZelBytesFromBstr(text, CP_ACP) == value;
}

} // namespace

bool HbIsFolderName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
    {
        if (std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

TableObject::TableObject() = default;

TableObject::~TableObject()
{
    for (LONG i = 0; i < m_list.Count(); ++i)
    {
        auto* element = dynamic_cast<NamedTableElement*>(m_list.At(i));
        if (element != nullptr && element->m_pRecord != nullptr && element->m_pRecord->Element() == element)
            element->m_pRecord->SetElement(nullptr);
    }
    // The table owns its elements whatever own flag its stored list had (see AdoptReadTargets).
    while (m_list.Count() > 0)
    {
        HbPersistent* element = m_list.At(0);
        // Out of the list first, so an element that removes itself on destruction finds nothing.
        m_list.RemoveAt(0);
        delete element;
    }
}

NamedTableElement* TableObject::At(size_t index) const
{
    if (index >= Count())
        return nullptr;
    return static_cast<NamedTableElement*>(m_list.At(static_cast<LONG>(index)));
}

DWORD TableObject::PositionOfRelation(const GeneralRel* relation) const
{
    return relation == &m_list ? kTableElementsPosition : 0;
}

GeneralRel* TableObject::RelationAtPosition(DWORD position)
{
    return position == kTableElementsPosition ? &m_list : nullptr;
}

bool TableObject::Add(std::unique_ptr<NamedTableElement>& element)
{
    if (!element || element->m_pTable != nullptr)
        return false;
    element->m_pTable = this;
    element->m_pList = &m_list;
    element->m_pSelf = element.get();
    if (m_list.Add(element.get()) == 0)
    {
        element->m_pTable = nullptr;
        element->m_pList = nullptr;
        return false;
    }
    element.release();
    return true;
}

NamedTableElement* TableObject::FindByIdentity(LONG objType, LONG objId) const
{
    for (size_t i = 0; NamedTableElement* element = At(i); ++i)
    {
        if (element->m_identity[0] == objType && element->m_identity[1] == objId)
            return element;
    }
    return nullptr;
}

std::unique_ptr<NamedTableElement> TableObject::Remove(NamedTableElement* element)
{
    LONG index = 0;
    if (element == nullptr || m_list.Find(element, index) == 0)
        return nullptr;
    m_list.RemoveAt(index);
    element->m_pTable = nullptr;
    element->m_pList = nullptr;
    return std::unique_ptr<NamedTableElement>(element);
}

bool TableObject::IsNameAcceptable(const NamedTableElement* ignored, LONG attributeId, const std::string& name) const
{
    return HbIsFolderName(name) && !IsNameTaken(ignored, attributeId, name);
}

bool TableObject::IsNameTaken(const NamedTableElement* ignored, LONG attributeId, const std::string& name) const
{
    for (size_t i = 0; NamedTableElement* element = At(i); ++i)
    {
        if (element == ignored || element->m_pRecord == nullptr ||
            (element->m_pRecord->m_flags & kHbRecordDeleted) != 0)
            continue;
        std::string other;
        if (element->GetStringAttribute(attributeId, other) == 0 && other.size() == name.size() &&
            strncasecmp(other.c_str(), name.c_str(), name.size()) == 0)
            return true;
    }
    return false;
}

std::vector<NamedTableElement*> TableObject::CollectMatching(LONG objType, HSTFILTER filter) const
{
    std::vector<NamedTableElement*> found;
    for (size_t i = 0; NamedTableElement* element = At(i); ++i)
    {
        if (element->m_identity[0] != objType)
            continue;
        if (element->m_pRecord != nullptr && (element->m_pRecord->m_flags & kHbRecordDeleted) != 0)
            continue;
        if (Matches(*element, filter))
            found.push_back(element);
    }
    return found;
}

LONG TableObject::FindFirstMatching(LONG objType, HSTFILTER filter, NamedTableElement*& first) const
{
    first = nullptr;
    const std::vector<NamedTableElement*> found = CollectMatching(objType, filter);
    if (!found.empty())
        first = found.front();
    return static_cast<LONG>(found.size());
}

bool TableObject::IsLongValueUnique(const NamedTableElement* ignored, LONG attributeId, LONG value) const
{
    for (size_t i = 0; NamedTableElement* element = At(i); ++i)
    {
        LONG other = 0;
        if (element != ignored && element->GetLongAttribute(attributeId, other) == 0 && other == value)
            return false;
    }
    return true;
}

std::unique_ptr<TableObject> TableObject::Clone() const
{
    auto table = std::make_unique<TableObject>();
    table->CopyFrom(*this);
    return table;
}

LONG TableObject::CopyFrom(const TableObject& other)
{
    for (size_t i = 0; NamedTableElement* element = other.At(i); ++i)
    {
        std::unique_ptr<NamedTableElement> copy = element->Clone();
        Add(copy);
    }
    return 0;
}

bool TableObject::Matches(NamedTableElement& element, HSTFILTER filter)
{
    if (filter == nullptr)
        return true;
    const HbHostApi& host = HbHost();
    if (host.GetFilterItemCount == nullptr || host.GetFilterItemType == nullptr || host.GetFilterItemCount(filter) != 1)
        return false;
    LONG kind = 0;
    LONG attribute = 0;
    LONG comparison = 0;
    if (host.GetFilterItemType(filter, 0, &kind, &attribute, &comparison) < 0)
        return false;
    bool equal = false;
    if (kind == 1)
    {
        if (host.GetFilterTextItem == nullptr)
            return false;
        BSTR text = nullptr;
        if (host.GetFilterTextItem(filter, 0, &text) < 0)
        {
            SysFreeString(text);
            return false;
        }
        // No element of the module answers a six-byte read of 0xA007.
        std::string value;
        equal = attribute != 0xA007 && element.GetStringAttribute(attribute, value) == 0 && HostTextEquals(text, value);
        SysFreeString(text);
    }
    else if (kind == 2)
    {
        LONG number = 0;
        if (host.GetFilterNumItem == nullptr || host.GetFilterNumItem(filter, 0, &number) < 0)
            return false;
        if (attribute != 0xA001 && attribute != 0xB013)
            return false;
        LONG value = 0;
        if (element.GetLongAttribute(attribute, value) != 0)
            return false;
        equal = value == number;
    }
    else
    {
        return false;
    }
    if (comparison == 32)
        return equal;
    if (comparison == 16)
        return !equal;
    return false;
}

void TableObject::Serialize(HbArchive& ar)
{
    if (ar.IsStoring())
    {
        m_list.Serialize(ar);
        return;
    }
    const LONG before = m_list.Count();
    try
    {
        m_list.Serialize(ar);
    }
    catch (const HbArchiveError&)
    {
        AdoptReadTargets(before);
        throw;
    }
    if (AdoptReadTargets(before))
        throw HbArchiveError("not a table element");
}

bool TableObject::AdoptReadTargets(LONG from)
{
    bool dropped = false;
    for (LONG i = m_list.Count() - 1; i >= from; --i)
    {
        HbPersistent* target = m_list.At(i);
        // A list stored without its own flag keeps what it read itself; one with the flag took
        // it over as it read it.
        std::unique_ptr<HbPersistent> owned = m_list.TakeReadTarget(target);
        if (!owned && m_list.m_own != 0)
            owned.reset(target);
        if (dynamic_cast<NamedTableElement*>(target) != nullptr)
        {
            static_cast<void>(owned.release()); // the table's from now on
            continue;
        }
        m_list.RemoveAt(i);
        dropped = true;
    }
    return dropped;
}

void GeneralProfile::Bind()
{
    const auto* owner = dynamic_cast<const NamedTableElement*>(m_pOwner);
    m_pStrings = owner != nullptr ? &owner->m_strings : nullptr;
    m_pLongs = owner != nullptr ? &owner->m_longs : nullptr;
    m_pShorts = owner != nullptr ? &owner->m_shorts : nullptr;
    m_pBytes = owner != nullptr ? &owner->m_bytes : nullptr;
}
