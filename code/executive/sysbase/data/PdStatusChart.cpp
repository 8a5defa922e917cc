// PdStatusChart: rows, trend links, chart status, protection and the stored form of a status
// chart.
#include "Sysbase/data/PdStatusChart.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/project/PdPasswordScrambler.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <Sysbase/project/PdString.h>
#include <Sysbase/data/PdTrendData.h>
#include <win/Sync.h>

#include <algorithm>

// {6918E561-0132-43CB-A366-00B817430565}
const GUID g_pdStatChartID = {0x6918E561, 0x0132, 0x43CB, {0xA3, 0x66, 0x00, 0xB8, 0x17, 0x43, 0x05, 0x65}};

PD_REGISTER_FACTORY(PdStatusChart, g_pdStatChartID)

namespace
{
CRITICAL_SECTION g_CurrentDataLock;

constexpr CHT_FLAGS StatusFlags = 0x003C; // forcing marks (bits 2 to 4) and read valid (5)
constexpr CHT_FLAGS ForcingFlags = 0x001C;

// The trend sample of a value as the row's format reads it.
DWORD TrendSample(DWORD value, STATUS_FORMAT format, OPERAND_SIZE size)
{
    switch (format)
    {
    case STATUS_FORMAT_SIGNED:
        if (size == OPSIZE_BYTE)
            return static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(value & 0xFF)));
        if (size == OPSIZE_WORD)
            return static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(value & 0xFFFF)));
        return value;
    case STATUS_FORMAT_UNSIGNED:
    case STATUS_FORMAT_HEX:
    case STATUS_FORMAT_BINARY:
    case STATUS_FORMAT_ASCII:
    case STATUS_FORMAT_BIT:
    case STATUS_FORMAT_FLOAT: // the 32 bits are the float
        return value;
    default:
        return 0;
    }
}

// The bytes of a string's data from where they start to the end of their buffer.
const BYTE* StringBytes(const EOS_STATUS_DATA& data, DWORD& count)
{
    count = 0;
    if (data.m_ppBuffer == nullptr || *data.m_ppBuffer == nullptr || data.m_pnLength == nullptr)
        return nullptr;
    const DWORD start = data.m_nOffset < 0 ? 0 : static_cast<DWORD>(data.m_nOffset);
    if (start >= *data.m_pnLength)
        return nullptr;
    count = *data.m_pnLength - start;
    return *data.m_ppBuffer + start;
}
} // namespace

PdStatusChart::PdStatusChart(PdObject* pContainer) : PdEosStatBase(pContainer)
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
    PdEosStatBase::operator=(other);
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
    return PdEosStatBase::QueryBase(clsid);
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
    // From the end: removing the first row each time would move all the others.
    while (!m_aRows.empty())
        RemoveAt(static_cast<WORD>(m_aRows.size() - 1));
    SetNodeType(PdNodeTypeChart);
}

PdNodeType PdStatusChart::GetNodeType() const
{
    if (IsUserProtected() || IsLibProtected() || IsWizProtected() || IsSysProtected())
        return PdNodeTypeChart;
    return PdEosStatBase::GetNodeType();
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

void PdStatusChart::StatusRange(WORD nFirst, WORD nLast, size_t& first, size_t& last) const
{
    first = nFirst;
    last = nLast;
    if (m_nViewType != 0)
    {
        first = 0;
        last = m_aRows.size();
    }
}

bool PdStatusChart::StatusAddress(const PdStatus& row, ADDRESS_STRUCT& address) const
{
    if (row.IsEmpty() || row.IsIllegalUse() || row.IsUndefined())
        return false;
    // Symbols are the project's: a chart outside a project cannot resolve them.
    if (row.GetOperand().m_nKind == OPERAND_VARIABLE && QueryContainer(g_pdProjectID) == nullptr)
        return false;
    address = row.GetAddressStruct();
    return true;
}

void PdStatusChart::GetStatusRequests(PdEosTree& requests, PdEosTree& stringRequests, WORD nFirst, WORD nLast)
{
    GetStatusRequests(requests, stringRequests, nFirst, nLast, nullptr, TRUE);
}

void PdStatusChart::GetStatusRequests(PdEosTree& requests, PdEosTree& stringRequests, WORD nFirst, WORD nLast,
                                      HWND hWnd, BOOL bIncludeAQ)
{
    size_t first = 0;
    size_t last = 0;
    StatusRange(nFirst, nLast, first, last);
    if (PdStatusChartMap* pMap = GetChartMap())
        pMap->SelectChart(this, hWnd);
    for (size_t i = first; i <= last && i < m_aRows.size(); ++i)
    {
        const PdStatus* pRow = m_aRows[i].get();
        ADDRESS_STRUCT address;
        if (pRow == nullptr || !StatusAddress(*pRow, address))
            continue;
        if (!bIncludeAQ && pRow->GetOperand().m_Address.m_eArea == AREA_AQ)
            continue;
        // SetAt leaves an address that is already requested as it is.
        requests.SetAt(address, EOS_STATUS_DATA());
        if (pRow->GetStatusFormat() == STATUS_FORMAT_STRING)
            stringRequests.SetAt(address, EOS_STATUS_DATA());
    }
}

void PdStatusChart::StoreStatusData(const PdForcedTree& forced, const PdEosTree& data, const PdEosTree& stringData,
                                    WORD nFirst, WORD nLast)
{
    if (GetChartMap() == nullptr)
        return;
    size_t first = 0;
    size_t last = 0;
    StatusRange(nFirst, nLast, first, last);
    for (size_t i = first; i <= last && i < m_aRows.size(); ++i)
    {
        PdStatus* pRow = m_aRows[i].get();
        ADDRESS_STRUCT address;
        if (pRow == nullptr || !StatusAddress(*pRow, address))
            continue;
        const auto* pData = data.FindNode(address);
        if (pData == nullptr)
            continue;
        BYTE extra = 0;
        const DWORD value = UnpackStatusData(pData->value, address, extra);

        PdTrendData* pTrend = pRow->GetTrendDataPtr();
        if (pTrend != nullptr && pTrend->GetTrendArrayPtr(m_nViewType) != nullptr)
        {
            TREND_VALUE sample;
            sample.m_dwValue = TrendSample(value, pRow->GetStatusFormat(), address.m_eSize);
            pRow->SetCurrent(sample);
            pRow->SetMaximum(address.m_eSize);
            pRow->SetMinimum(address.m_eSize);
            // The caller holds the current-data lock: the latest value is written in place.
            const bool bTimerCounter = address.m_eArea == AREA_T || address.m_eArea == AREA_C;
            PdTrendArray* pLatest = pTrend->GetLatestArrayPtr();
            if (pLatest->GetSize() > 0)
                (*pLatest)[0].m_dwValue = bTimerCounter ? PreserveTCData(pData->value) : value;
        }

        pRow->SetReadEmpty();
        if (pRow->GetStatusFormat() == STATUS_FORMAT_STRING)
        {
            const auto* pString = stringData.FindNode(address);
            DWORD count = 0;
            const BYTE* pText = pString != nullptr ? StringBytes(pString->value, count) : nullptr;
            // The length comes from the controller: only the bytes that are there are taken.
            if (pText != nullptr)
                pRow->SetStrRead(pText, static_cast<int>(std::min(count, value)));
        }
        else
        {
            pRow->SetRead(value);
        }
        pRow->SetTCRead(extra);
        pRow->SetFlags(static_cast<CHT_FLAGS>((pRow->GetFlags() & ~ForcingFlags) | 0x0020));
        switch (GetForcedEffect(forced, address))
        {
        case eACTUALLY_FORCED:
            pRow->SetActuallyForced(1);
            break;
        case eINDIRECTLY_FORCED:
            pRow->SetIndirectlyForced(1);
            break;
        case ePARTIALLY_FORCED:
            pRow->SetPartiallyForce(1);
            break;
        default:
            break;
        }
    }
}

void PdStatusChart::UpdateChart(WORD nFirst, WORD nLast, const COperand& operand, WORD nSkip, const CByteArray& bytes)
{
    for (size_t i = nFirst; i <= nLast && i < m_aRows.size(); ++i)
    {
        PdStatus* pRow = m_aRows[i].get();
        if (i != nSkip && pRow != nullptr && pRow->GetOperand() == operand)
            pRow->SetStrRead(bytes);
    }
}

void PdStatusChart::CleanStatus(WORD nFirst, WORD nLast)
{
    size_t first = 0;
    size_t last = 0;
    StatusRange(nFirst, nLast, first, last);
    for (size_t i = first; i <= last && i < m_aRows.size(); ++i)
    {
        PdStatus* pRow = m_aRows[i].get();
        if (pRow == nullptr)
            continue;
        pRow->SetReadEmpty();
        pRow->SetFlags(static_cast<CHT_FLAGS>(pRow->GetFlags() & ~StatusFlags));
    }
}

void PdStatusChart::SetProtection(Pd_PROTECTION nProtection, const CByteArray& password)
{
    const bool bOwn = password.GetSize() == m_aPassword.GetSize() &&
                      std::equal(password.GetData(), password.GetData() + password.GetSize(), m_aPassword.GetData());
    if (!bOwn && (Pd_ID::ChangeProtection(GetProtection(), nProtection) & PD_PROT_UNPROTECTED) == 0 &&
        password.GetSize() > 0 && PdGetPasswordScrambler() == nullptr)
        THROW_STATUS(SC_NO_PASSWORD_SCRAMBLER);
    PdEosStatBase::SetProtection(nProtection);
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
