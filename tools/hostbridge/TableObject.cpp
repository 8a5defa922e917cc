// TableObject: a table of elements, its lookups and its stored form.
#include "Hostbridge/TableObject.h"

#include "Hostbridge/HbArchive.h"
#include "Hostbridge/HbRecord.h"
#include "Hostbridge/NamedTableElement.h"

#include <strings.h>

namespace
{

// The aggregation is the table's only relation member; it is stored by its member index.
constexpr DWORD kTableElementsMember = 1;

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
        if (std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos ||
            static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

TableObject::TableObject() = default;

TableObject::~TableObject()
{
    for (auto& element : m_elements)
    {
        if (element->m_pRecord != nullptr && element->m_pRecord->Element() == element.get())
            element->m_pRecord->SetElement(nullptr);
    }
}

bool TableObject::Add(std::unique_ptr<NamedTableElement>& element)
{
    if (!element || element->m_pTable != nullptr)
        return false;
    element->m_pTable = this;
    m_elements.push_back(std::move(element));
    return true;
}

NamedTableElement* TableObject::FindByIdentity(LONG objType, LONG objId) const
{
    for (const auto& element : m_elements)
    {
        if (element->m_identity[0] == objType && element->m_identity[1] == objId)
            return element.get();
    }
    return nullptr;
}

std::unique_ptr<NamedTableElement> TableObject::Remove(NamedTableElement* element)
{
    for (auto it = m_elements.begin(); it != m_elements.end(); ++it)
    {
        if (it->get() != element)
            continue;
        std::unique_ptr<NamedTableElement> taken = std::move(*it);
        m_elements.erase(it);
        taken->m_pTable = nullptr;
        return taken;
    }
    return nullptr;
}

bool TableObject::IsNameAcceptable(const NamedTableElement* ignored, LONG attributeId,
                                   const std::string& name) const
{
    return HbIsFolderName(name) && !IsNameTaken(ignored, attributeId, name);
}

bool TableObject::IsNameTaken(const NamedTableElement* ignored, LONG attributeId,
                              const std::string& name) const
{
    for (const auto& element : m_elements)
    {
        if (element.get() == ignored || element->m_pRecord == nullptr ||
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
    for (const auto& element : m_elements)
    {
        if (element->m_identity[0] != objType)
            continue;
        if (element->m_pRecord != nullptr && (element->m_pRecord->m_flags & kHbRecordDeleted) != 0)
            continue;
        if (Matches(*element, filter))
            found.push_back(element.get());
    }
    return found;
}

bool TableObject::Matches(NamedTableElement& element, HSTFILTER filter)
{
    if (filter == nullptr)
        return true;
    const HbHostApi& host = HbHost();
    if (host.GetFilterItemCount == nullptr || host.GetFilterItemType == nullptr ||
        host.GetFilterItemCount(filter) != 1)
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
        equal = attribute != 0xA007 && element.GetStringAttribute(attribute, value) == 0 &&
                HostTextEquals(text, value);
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
        ar.WriteWord(1);
        ar.WriteDword(kTableElementsMember);
        ar.WriteDword(static_cast<DWORD>(m_elements.size()));
        for (auto& element : m_elements)
            ar.WriteObject(element.get());
        return;
    }
    ar.ReadWord();
    // The member index is checked, never used as an address.
    const DWORD member = ar.ReadDword();
    if (member != kTableElementsMember && member != 0)
        throw HbArchiveError("unknown relation member");
    const DWORD count = ar.ReadDword();
    if (count > ar.Remaining() / 2)
        throw HbArchiveError("count larger than the archive");
    for (DWORD i = 0; i < count; ++i)
    {
        std::unique_ptr<HbPersistent> object = ar.ReadObject();
        if (!object)
            continue;
        auto* element = dynamic_cast<NamedTableElement*>(object.get());
        if (element == nullptr)
            throw HbArchiveError("not a table element");
        object.release();
        std::unique_ptr<NamedTableElement> owned(element);
        Add(owned);
    }
}
