// EXTDQ3ConfigReference: defaults and the description the text display wizard shows.
#include "Ifaceset/wizard/EXTDQ3ConfigReference.h"

#include <Ifaceset/object/EXString.h>

namespace
{
constexpr Pd_IDType TdReferenceDataBlockIdType = 5000;
constexpr int TdReferenceOlderConfigTextId = 15616;
} // namespace

void EXTDQ3ConfigReference::Initialize()
{
    // Version and row numbers get fixed starting values; m_strName is not reset here.
    m_nHardwareVersion = 2;
    m_nUI = 0;
    m_DataPage.type = TdReferenceDataBlockIdType;
    m_DataPage.offset = 0;
    m_DataPage.guid = GUID_NULL;
    m_nStartRow = -1;
    m_nSecondRow = -1;
}

CString EXTDQ3ConfigReference::GetDescription() const
{
    // The stored name is shown only if the configuration is in the system data; otherwise a fixed
    // text replaces it. With m_nUI at 100, " (VB100)" follows.
    CString text = ConfigInSysData() ? m_strName : CString(EXString(TdReferenceOlderConfigTextId));
    CString address;
    address.Format(" (VB%d)", static_cast<int>(m_nUI));
    return text + address;
}
