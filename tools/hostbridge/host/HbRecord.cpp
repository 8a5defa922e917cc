// HbRecord: host object records and the check that a handle is one of them.
#include <Hostbridge/host/HbRecord.h>

#include <Hostbridge/shelves/CNetShelf.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/tables/NamedTableElement.h>

#include <set>

namespace
{

// The handles of the living records, so that a handle is checked before anything behind it
// is read (a handle the host kept past its record's end points into freed memory). Kept for
// the whole life of the process: records of sets that a host leaves open at unload are
// destroyed after any ordinary static object of the module.
std::set<const void*>& LiveHandles()
{
    static auto* handles = new std::set<const void*>;
    return *handles;
}

} // namespace

HbRecord::HbRecord(const HbIdentity& identity, DWORD flags, HbObjectSet* set, CNetShelf* shelf)
    : m_identity(identity), m_flags(flags), m_pSet(set), m_pShelf(shelf)
{
    m_identity.reserved = 0;
    m_identity.owner = this;
    LiveHandles().insert(&m_identity);
}

HbRecord::~HbRecord()
{
    LiveHandles().erase(&m_identity);
    if (m_pElement != nullptr && m_pElement->m_pRecord == this)
        m_pElement->m_pRecord = nullptr;
}

HbRecord* HbRecord::FromHandle(HSTOBJ handle)
{
    if (handle == nullptr)
        return nullptr;
    if (LiveHandles().count(handle) == 0)
        return nullptr;
    return static_cast<HbRecord*>(handle->owner);
}

LONG HbRecord::GetElement(NamedTableElement** element)
{
    if ((m_flags & kHbRecordDiscarded) != 0)
    {
        HbReporter::Instance().ReportWithText(37, "ombase");
        return -1;
    }
    if (m_pElement == nullptr)
    {
        NamedTableElement* loaded = nullptr;
        if (m_pShelf == nullptr)
            return -1;
        if (const LONG result = m_pShelf->LoadElement(this, &loaded); result != 0)
            return result;
        m_pElement = loaded;
    }
    *element = m_pElement;
    return 0;
}

LONG HbRecord::ForwardClose()
{
    if (m_pElement == nullptr || (m_flags & kHbRecordDiscarded) != 0)
        return 0;
    return m_pElement->OnShelfClose();
}

void HbRecord::DiscardElement()
{
    if (m_pElement != nullptr && m_pElement->m_pRecord == this)
        m_pElement->m_pRecord = nullptr;
    m_pElement = nullptr;
    m_flags = kHbRecordDiscarded;
}
