// PdTrendData: sampling, chart uses and format conversion of a trend buffer.
#include "Sysbase/data/PdTrendData.h"

#include <Regbroker/Regbroker.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/data/PdStatusChartMap.h>

#include <algorithm>
#include <cmath>

// {1E0E49A2-B1FB-4D59-AF47-E8E2D60A2773}
const GUID g_pdTrendArrayID = {0x1E0E49A2, 0xB1FB, 0x4D59, {0xAF, 0x47, 0xE8, 0xE2, 0xD6, 0x0A, 0x27, 0x73}};

// Holds the sampled history of one address, newest first, beside a one-element array with the
// latest value. SetLatest writes that value under the current-data lock; NotifyInterval copies it
// to the front of the history and trims the tail, relying on the map to hold the lock. The buffer
// also lists the charts that use it without owning them, and asks the map to drop it when the last
// one leaves. Values are raw 32-bit patterns, which the conversion functions rewrite when the
// display format changes.
PD_REGISTER_FACTORY(PdTrendData, g_pdTrendArrayID)

PdTrendData::PdTrendData(PdStatusChartMap* pMap) : PdObject(pMap)
{
    // The rest of the class uses m_aLatest[0] without a size check, so this element must exist
    // from the start. It reads as no value until SetLatest is called.
    m_aLatest.Add(TREND_VALUE{PdTrendNoValue, 0});
}

PdTrendData::PdTrendData(const PdTrendData& other) : PdTrendData(static_cast<PdStatusChartMap*>(nullptr))
{
    *this = other;
}

PdTrendData::~PdTrendData() = default;

PdObject& PdTrendData::operator=(const PdObject* pSource)
{
    if (pSource != nullptr)
    {
        if (const auto* p = static_cast<const PdTrendData*>(pSource->QueryBase(g_pdTrendArrayID)))
            *this = *p;
    }
    return *this;
}

// Takes over the values but not the charts using them: a copy starts without clients.
PdTrendData& PdTrendData::operator=(const PdTrendData& other)
{
    if (this == &other)
        return *this;
    m_aSamples.Copy(other.m_aSamples);
    m_aLatest.Copy(other.m_aLatest);
    return *this;
}

const GUID& PdTrendData::GetClsId() const
{
    return g_pdTrendArrayID;
}

void* PdTrendData::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdTrendArrayID)
        return const_cast<PdTrendData*>(this);
    // Cast to PdObject before it becomes a void pointer, so that a caller casting it back gets the
    // base's address.
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(const_cast<PdTrendData*>(this));
    return nullptr;
}

PdObject* PdTrendData::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdTrendData::Factory()
{
    return PdMakeObject<PdTrendData>();
}

PdTrendArray* PdTrendData::GetTrendArrayPtr(int nViewType)
{
    // Any non-zero view type selects the history, 0 the single latest value.
    return nViewType != 0 ? &m_aSamples : &m_aLatest;
}

void PdTrendData::SetLatest(const TREND_VALUE& value)
{
    PdStatusChart::LockCurrentData();
    m_aLatest[0].m_dwValue = value.m_dwValue;
    PdStatusChart::UnlockCurrentData();
}

// Active means that pChart is one of the charts using this buffer; for the others the flag is
// cleared.
void PdTrendData::SetActiveChart(const PdStatusChart* pChart)
{
    SetActive(std::find(m_aCharts.begin(), m_aCharts.end(), pChart) != m_aCharts.end() ? 1 : 0);
}

DWORD PdTrendData::GetSampleLimit()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    if (pMachine == nullptr)
        return 10000;
    const int n = pMachine->m_Product.m_Version.m_General.m_MaxTrendSamples.GetValue();
    // At least 1, so trimming keeps the newest sample even when the setting is zero or negative.
    // Without a registry object the limit is 10000.
    return n > 0 ? static_cast<DWORD>(n) : 1;
}

void PdTrendData::NotifyInterval(DWORD nLimit)
{
    // The latest value is recorded at each call, changed or not, so the index in the history
    // measures elapsed intervals.
    const TREND_VALUE sample = m_aLatest[0];
    m_aSamples.InsertAt(0, sample);
    // Cuts the oldest samples at the end. With a limit of 100 and 151 samples, 51 go from index
    // 100 on, so a lowered limit takes effect at once.
    if (static_cast<DWORD>(m_aSamples.GetSize()) > nLimit)
        m_aSamples.RemoveAt(static_cast<int>(nLimit), m_aSamples.GetSize() - static_cast<int>(nLimit));
}

void PdTrendData::NotifyInterval()
{
    NotifyInterval(GetSampleLimit());
}

void PdTrendData::RemoveChart(PdStatusChart* pChart)
{
    auto it = std::find(m_aCharts.begin(), m_aCharts.end(), pChart);
    if (it != m_aCharts.end())
        m_aCharts.erase(it);
    if (!m_aCharts.empty())
        return;
    // The map destroys this object during the call, so nothing may touch a member afterwards.
    if (PdStatusChartMap* pMap = GetChartMap())
        pMap->RemoveTrendArray(this);
}

PdStatusChart* PdTrendData::GetChart(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetChartCount())
        return nullptr;
    return m_aCharts[static_cast<size_t>(nIndex)];
}

PdStatusChartMap* PdTrendData::GetChartMap() const
{
    return static_cast<PdStatusChartMap*>(QueryContainer(g_pdStatChartMapID));
}

namespace
{

bool IsIntegerFormat(STATUS_FORMAT f)
{
    return f == STATUS_FORMAT_SIGNED || f == STATUS_FORMAT_UNSIGNED || f == STATUS_FORMAT_HEX ||
           f == STATUS_FORMAT_BINARY || f == STATUS_FORMAT_ASCII || f == STATUS_FORMAT_BIT;
}

DWORD ConvertValue(DWORD value, STATUS_FORMAT oldFormat, STATUS_FORMAT newFormat)
{
    if (oldFormat == newFormat)
        return value;
    if (newFormat == STATUS_FORMAT_FLOAT && IsIntegerFormat(oldFormat))
    {
        // The sign matters for the result: 0xFFFFFFFF becomes -1.0 from a signed value but about
        // 4294967296.0 from an unsigned one.
        const bool bSigned = oldFormat == STATUS_FORMAT_SIGNED || oldFormat == STATUS_FORMAT_BIT;
        const float f = bSigned ? static_cast<float>(static_cast<LONG>(value)) : static_cast<float>(value);
        return TREND_VALUE::FromFloat(f);
    }
    if (oldFormat == STATUS_FORMAT_FLOAT && IsIntegerFormat(newFormat))
    {
        const float f = TREND_VALUE{value, 0}.AsFloat();
        // Checked before the cast, which is undefined in C++ for values outside the LONG range.
        // Negative overflow gives 0x80000000, positive overflow and NaN give 0x7FFFFFFF.
        if (!std::isfinite(f) || f >= 2147483648.0f || f < -2147483648.0f)
            return f < 0 ? 0x80000000u : 0x7FFFFFFFu;
        // The fraction is cut toward zero: -2.7 becomes -2, stored as 0xFFFFFFFE.
        return static_cast<DWORD>(static_cast<LONG>(std::trunc(f)));
    }
    // Between integer formats the bits stay the same; just their display differs.
    return value;
}

} // namespace

// Latest value and history change together, since a buffer with mixed formats would be misread. No
// lock is taken here.
void PdTrendData::ConvertDataToNewFormat(STATUS_FORMAT oldFormat, STATUS_FORMAT newFormat)
{
    m_aLatest[0].m_dwValue = ConvertValue(m_aLatest[0].m_dwValue, oldFormat, newFormat);
    for (int i = 0; i < m_aSamples.GetSize(); ++i)
        m_aSamples[i].m_dwValue = ConvertValue(m_aSamples[i].m_dwValue, oldFormat, newFormat);
}

void PdTrendData::ConvertDataToFormat(PdTrendArray& values, STATUS_FORMAT format, const ADDRESS_STRUCT& address)
{
    const bool bTimerCounter = address.m_eArea == AREA_T || address.m_eArea == AREA_C;
    const bool bHighSpeed = address.m_eArea == AREA_HC;
    for (int i = 0; i < values.GetSize(); ++i)
    {
        DWORD& v = values[i].m_dwValue;
        switch (format)
        {
        case STATUS_FORMAT_SIGNED:
        case STATUS_FORMAT_UNSIGNED:
        case STATUS_FORMAT_HEX:
        case STATUS_FORMAT_BINARY:
        case STATUS_FORMAT_ASCII:
        {
            OPERAND_SIZE size = address.m_eSize;
            // Timer and counter values travel with their bit in the lowest byte.
            if (bTimerCounter)
            {
                // Drops the bit byte and keeps the 16-bit value: 0x00012301 becomes 0x0123.
                v = (v >> 8) & 0xFFFF;
                size = OPSIZE_WORD;
            }
            if (bHighSpeed)
                size = OPSIZE_WORD;
            // Signed format extends by operand size: a byte 0xFF becomes 0xFFFFFFFF, while in hex
            // it stays 0xFF. Timer and counter values are extended in each of these formats.
            const bool bExtend = format == STATUS_FORMAT_SIGNED || bTimerCounter || bHighSpeed;
            if (bExtend && size == OPSIZE_BYTE)
                v = ZelSignExtend8(v);
            else if (bExtend && size == OPSIZE_WORD)
                v = ZelSignExtend16(v);
            break;
        }
        case STATUS_FORMAT_BIT:
            // Here the lowest byte is what counts: 0x00012301 becomes 0x01.
            if (bTimerCounter)
                v &= 0xFF;
            break;
        default:
            break;
        }
    }
}
