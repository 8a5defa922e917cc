// PdStatusChart: rows, trend links, protection and the stored form of a status chart.
#include "Sysbase/PdStatusChart.h"

#include <Ifaceset/CCompMemFile.h>
#include <Sysbase/PdPasswordScrambler.h>
#include <Sysbase/PdStatusChartMap.h>
#include <Sysbase/PdString.h>
#include <Sysbase/PdTrendData.h>
#include <win/Sync.h>

// {6918E561-0132-43CB-A366-00B817430565}
const GUID g_pdStatChartID = {0x6918E561, 0x0132, 0x43CB, {0xA3, 0x66, 0x00, 0xB8, 0x17, 0x43, 0x05, 0x65}};

PD_REGISTER_FACTORY(PdStatusChart, g_pdStatChartID)

namespace {
CRITICAL_SECTION g_CurrentDataLock;
} // namespace

PdStatusChart::PdStatusChart(PdObject* pContainer) : PdLeaf(pContainer)
{
    PdStatusChart::Empty();
}

PdStatusChart::PdStatusChart(const PdStatusChart& other) : PdStatusChart(static_cast<PdObject*>(nullptr))
{
    *this = other;
}

PdStatusChart::~PdStatusChart()
{
    PdStatusChart::Empty();
}

void PdStatusChart::LockCurrentData()
{
    EnterCriticalSection(&g_CurrentDataLock);
}

void PdStatusChart::UnlockCurrentData()
{
    LeaveCriticalSection(&g_CurrentDataLock);
}

PdObject& PdStatusChart::operator=(const PdObject* pSource)
{
    if (pSource != nullptr)
    {
        if (const auto* p = static_cast<const PdStatusChart*>(pSource->QueryBase(g_pdStatChartID)))
            *this = *p;
    }
    return *this;
}

PdStatusChart& PdStatusChart::operator=(const PdStatusChart& other)
{
    if (this == &other)
        return *this;
    Empty();
    PdLeaf::operator=(other);
    m_nViewType = other.m_nViewType;
    m_aPassword.Copy(other.m_aPassword);
    for (size_t i = 0; i < other.m_aRows.size(); ++i)
        InsertAt(static_cast<WORD>(i), other.m_aRows[i].get());
    return *this;
}

const GUID& PdStatusChart::GetClsId() const
{
    return g_pdStatChartID;
}

void* PdStatusChart::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdStatChartID)
        return const_cast<PdStatusChart*>(this);
    return PdLeaf::QueryBase(clsid);
}

PdObject* PdStatusChart::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdStatusChart::Factory()
{
    return PdMakeObject<PdStatusChart>();
}

void PdStatusChart::FreeRow(std::unique_ptr<PdStatus>& pRow)
{
    if (pRow == nullptr)
        return;
    PdTrendData* pData = pRow->GetTrendDataPtr();
    pRow->SetTrendDataPtr(nullptr);
    if (pData != nullptr)
        RemoveTrendClient(pData);
    pRow.reset();
}

void PdStatusChart::Empty()
{
    while (!m_aRows.empty())
        RemoveAt(0);
    SetNodeType(PdNodeTypeChart);
}

PdNodeType PdStatusChart::GetNodeType() const
{
    if (IsUserProtected() || IsLibProtected() || IsWizProtected() || IsSysProtected())
        return PdNodeTypeChart;
    return PdLeaf::GetNodeType();
}

PdStatusChartMap* PdStatusChart::GetChartMap() const
{
    return static_cast<PdStatusChartMap*>(QueryContainer(g_pdStatChartMapID));
}

bool PdStatusChart::GetAt(WORD nIndex, PdStatus*& pRow) const
{
    if (nIndex >= m_aRows.size())
        return false;
    pRow = m_aRows[nIndex].get();
    return true;
}

BOOL PdStatusChart::InsertAt(WORD nIndex, const PdStatus* pRow)
{
    if (nIndex > m_aRows.size() || m_aRows.size() >= 0xFFFF)
        return FALSE;
    std::unique_ptr<PdStatus> pCopy;
    if (pRow != nullptr)
    {
        pCopy = std::make_unique<PdStatus>(*pRow);
        pCopy->SetContainer(this);
    }
    PdStatus* pNew = pCopy.get();
    m_aRows.insert(m_aRows.begin() + nIndex, std::move(pCopy));
    if (pNew != nullptr)
        AddTrendClient(*pNew);
    return TRUE;
}

BOOL PdStatusChart::ReplaceAt(WORD nIndex, const PdStatus* pRow)
{
    if (nIndex >= m_aRows.size() || !InsertAt(nIndex, pRow))
        return FALSE;
    return RemoveAt(static_cast<WORD>(nIndex + 1));
}

BOOL PdStatusChart::RemoveAt(WORD nIndex)
{
    if (nIndex >= m_aRows.size())
        return FALSE;
    std::unique_ptr<PdStatus> pRow = std::move(m_aRows[nIndex]);
    m_aRows.erase(m_aRows.begin() + nIndex);
    FreeRow(pRow);
    return TRUE;
}

void PdStatusChart::AddTrendClient(PdStatus& row)
{
    PdStatusChartMap* pMap = GetChartMap();
    if (pMap == nullptr || !row.CanTrend())
        return;
    if (PdTrendData* pData = pMap->AddTrendClient(row.GetAddressStruct(), this))
        row.SetTrendDataPtr(pData);
}

void PdStatusChart::RemoveTrendClient(PdTrendData* pData)
{
    if (PdStatusChartMap* pMap = GetChartMap())
        pMap->RemoveTrendClient(pData, this);
}

void PdStatusChart::RemoveTrendPtr(const PdTrendData* pData)
{
    for (auto& pRow : m_aRows)
    {
        if (pRow != nullptr && (pData == nullptr || pRow->GetTrendDataPtr() == pData))
            pRow->SetTrendDataPtr(nullptr);
    }
}

void PdStatusChart::RefreshSymUses()
{
    for (auto& pRow : m_aRows)
    {
        if (pRow == nullptr)
            continue;
        PdTrendData* pOld = pRow->GetTrendDataPtr();
        pRow->SetTrendDataPtr(nullptr);
        AddTrendClient(*pRow);
        if (pOld != nullptr)
            RemoveTrendClient(pOld);
    }
}

void PdStatusChart::TrendClear(const PdTrendData* pData)
{
    for (auto& pRow : m_aRows)
    {
        if (pRow != nullptr && pRow->GetTrendDataPtr() == pData)
            pRow->TrendClear();
    }
}

void PdStatusChart::TrendClear()
{
    PdStatusChartMap* pMap = GetChartMap();
    if (pMap == nullptr)
        return;
    for (auto& pRow : m_aRows)
    {
        if (pRow != nullptr && pRow->GetTrendDataPtr() != nullptr)
            pMap->TrendClear(pRow->GetTrendDataPtr());
    }
}

void PdStatusChart::StatusOn(HWND hWnd)
{
    if (PdStatusChartMap* pMap = GetChartMap())
        pMap->StatusOn(this, hWnd);
}

void PdStatusChart::StatusOff()
{
    if (PdStatusChartMap* pMap = GetChartMap())
        pMap->StatusOff();
}

void PdStatusChart::SetTrendReady(BOOL bReady)
{
    if (PdStatusChartMap* pMap = GetChartMap())
        pMap->SetTrendReady(bReady);
}

void PdStatusChart::SwitchToSymbol()
{
    for (auto& pRow : m_aRows)
    {
        if (pRow != nullptr)
            pRow->SwitchToSymbol();
    }
}

void PdStatusChart::SwitchToValue()
{
    for (auto& pRow : m_aRows)
    {
        if (pRow != nullptr)
            pRow->SwitchToValue();
    }
}

void PdStatusChart::CleanStatus(WORD nFirst, WORD nLast)
{
    size_t first = nFirst;
    size_t last = nLast;
    if (m_nViewType != 0)
    {
        first = 0;
        last = m_aRows.size();
    }
    for (size_t i = first; i <= last && i < m_aRows.size(); ++i)
    {
        PdStatus* pRow = m_aRows[i].get();
        if (pRow == nullptr)
            continue;
        pRow->SetReadEmpty();
        pRow->SetFlags(static_cast<CHT_FLAGS>(pRow->GetFlags() & ~0x003Cu));
    }
}

void PdStatusChart::SetProtection(Pd_PROTECTION nProtection, const CByteArray& password)
{
    const bool bOwn = password.GetSize() == m_aPassword.GetSize() &&
                      std::equal(password.GetData(), password.GetData() + password.GetSize(), m_aPassword.GetData());
    if (!bOwn && (Pd_ID::ChangeProtection(GetProtection(), nProtection) & PD_PROT_UNPROTECTED) == 0 &&
        password.GetSize() > 0 && PdGetPasswordScrambler() == nullptr)
        THROW_STATUS(SC_NO_PASSWORD_SCRAMBLER);
    PdLeaf::SetProtection(nProtection);
    if (bOwn)
        return;
    m_aPassword.RemoveAll();
    if ((GetProtection() & PD_PROT_UNPROTECTED) != 0 || password.GetSize() == 0)
        return;
    // Only the bytes taken in now are scrambled: the held password already is.
    CByteArray copy;
    copy.Copy(password);
    PdGetPasswordScrambler()(copy, PdChartPasswordKey);
    m_aPassword.Copy(copy);
}

void PdStatusChart::Store(CCompMemFile& file) const
{
    file.WriteByte(2);
    PdString(GetName()).Store(file);
    file.WriteDWord(0);
    file.WriteLong(m_nViewType);
    file.WriteWord(static_cast<WORD>(m_aRows.size()));
    for (size_t i = 0; i < m_aRows.size(); ++i)
    {
        if (m_aRows[i] == nullptr)
        {
            file.WriteWord(0xFFFF);
            continue;
        }
        file.WriteWord(static_cast<WORD>(i));
        m_aRows[i]->Store(file);
    }
}

void PdStatusChart::Retrieve(CCompMemFile& file)
{
    Empty();
    const BYTE version = file.ReadByte();
    PdString name;
    name.Retrieve(file, version >= 1 ? 0 : 1);
    SetName(name.m_Text);
    if (version > 1)
    {
        file.ReadDWord();
        m_nViewType = file.ReadLong();
    }
    const WORD count = file.ReadWord();
    // Every slot needs at least its two-byte marker.
    file.RequireBytes(count, 2);
    m_aRows.resize(count);
    for (WORD i = 0; i < count; ++i)
    {
        if (file.ReadWord() == 0xFFFF)
            continue;
        auto pRow = std::make_unique<PdStatus>(this);
        pRow->Retrieve(file);
        m_aRows[i] = std::move(pRow);
        AddTrendClient(*m_aRows[i]);
    }
}
