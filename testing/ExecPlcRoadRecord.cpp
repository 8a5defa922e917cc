// The up/down dialog's side of the shared state record, kept apart from the executive
// functions' declarations.
#include <testing/ExecPlcRoadRecord.h>

#include <Datawarden/updown/PdUpDownState.h>

namespace roadtest
{

void Request(void* pRecord, bool bUpload)
{
    auto* s = static_cast<UDMGR_DATA*>(pRecord);
    s->m_bUpload = bUpload ? 1 : 0;
    s->m_bDownload = bUpload ? 0 : 1;
}

bool AllClear(void* pRecord)
{
    return static_cast<UDMGR_DATA*>(pRecord)->m_bAllClear != 0;
}

long Error(void* pRecord)
{
    return static_cast<UDMGR_DATA*>(pRecord)->m_sConditions.hrError;
}

void LeaveOutCartridge(void* pRecord)
{
    auto* s = static_cast<UDMGR_DATA*>(pRecord);
    s->m_bRecipes = s->m_bDataLogs = 0;
}

void TakeCartridge(void* pRecord)
{
    auto* s = static_cast<UDMGR_DATA*>(pRecord);
    s->m_bRecipes = s->m_bDataLogs = 1;
}

} // namespace roadtest
