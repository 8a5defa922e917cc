// PdStatusChart: one status chart: a named, optionally protected tree node that owns its rows,
// links each row to the shared trend buffer of its address and takes part in chart status.
#pragma once

#include <Sysbase/status/PdEosStatBase.h>
#include <Sysbase/status/PdStatus.h>
#include <afx/CArray.h>

#include <memory>
#include <vector>

class CCompMemFile;
class PdStatusChartMap;
class PdTrendData;

extern const GUID g_pdStatChartID;

inline constexpr PdNodeType PdNodeTypeChart = 29;

// Rows are copies made by the chart; a slot may be empty (null).
class PdStatusChart : public PdEosStatBase
{
public:
    explicit PdStatusChart(PdObject* pContainer = nullptr);
    PdStatusChart(const PdStatusChart& other);
    ~PdStatusChart() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdStatusChart& operator=(const PdStatusChart& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    PdNodeType GetNodeType() const override;
    static PdObject* Factory();

    // The one process-wide lock of the values shared with the status loop and trend thread.
    static void LockCurrentData();
    static void UnlockCurrentData();

    bool GetAt(WORD nIndex, PdStatus*& pRow) const;
    int GetSize() const { return static_cast<int>(m_aRows.size()); }
    // Inserts a copy (null: an empty slot) before the index and links its trend buffer.
    BOOL InsertAt(WORD nIndex, const PdStatus* pRow);
    BOOL ReplaceAt(WORD nIndex, const PdStatus* pRow);
    BOOL RemoveAt(WORD nIndex);

    void AddTrendClient(PdStatus& row);
    void RemoveTrendClient(PdTrendData* pData);
    void RemoveTrendPtr(const PdTrendData* pData);
    void RemoveTrendPtr() { RemoveTrendPtr(nullptr); }
    void RefreshSymUses();
    void TrendClear(const PdTrendData* pData);
    void TrendClear();
    void StatusOn(HWND hWnd);
    void StatusOff();
    void SetTrendReady(BOOL bReady);
    void SwitchToSymbol();
    void SwitchToValue();
    // Chart status. In trend view every row takes part whatever the range. Requests: each
    // address once (string rows also in the string requests); selects the chart in its map.
    // Symbolic rows need the project that holds the chart; outside one they are skipped.
    void GetStatusRequests(PdEosTree& requests, PdEosTree& stringRequests, WORD nFirst, WORD nLast, HWND hWnd,
                           BOOL bIncludeAQ);
    // Called with the current-data lock held: read values, trend samples, validity and
    // forcing flags of the rows whose address has data.
    void StoreStatusData(const PdForcedTree& forced, const PdEosTree& data, const PdEosTree& stringData, WORD nFirst,
                         WORD nLast) override;
    void CleanStatus(WORD nFirst, WORD nLast);

    void SetViewType(const LONG& nViewType) { m_nViewType = nViewType; }
    LONG GetViewType() const { return m_nViewType; }
    // Sets the protection; a new password is copied and scrambled once. Passing the held
    // (already scrambled) password keeps it as it is.
    void SetProtection(Pd_PROTECTION nProtection, const CByteArray& password);
    using PdEosStatBase::SetProtection;
    const CByteArray& GetPassword() const { return m_aPassword; }
    PdStatusChartMap* GetChartMap() const;

    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);

protected:
    // No view window; analog outputs included.
    void GetStatusRequests(PdEosTree& requests, PdEosTree& stringRequests, WORD nFirst, WORD nLast) override;
    // Rows in the range (but the skipped index) that watch the operand take the bytes as read
    // value.
    void UpdateChart(WORD nFirst, WORD nLast, const COperand& operand, WORD nSkip, const CByteArray& bytes);

private:
    // The rows' index range of a status call: the whole chart in trend view.
    void StatusRange(WORD nFirst, WORD nLast, size_t& first, size_t& last) const;
    // The row's address for status; false for a row that takes no part.
    bool StatusAddress(const PdStatus& row, ADDRESS_STRUCT& address) const;

    void FreeRow(std::unique_ptr<PdStatus>& pRow);

    std::vector<std::unique_ptr<PdStatus>> m_aRows;
    CByteArray m_aPassword;
    LONG m_nViewType = 0;
};
