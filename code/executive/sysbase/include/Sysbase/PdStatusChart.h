// PdStatusChart: one status chart: a named, optionally protected tree node that owns its rows
// and links each row to the shared trend buffer of its address.
#pragma once

#include <Ifaceset/PdLeaf.h>
#include <Sysbase/PdStatus.h>
#include <afx/CArray.h>

#include <memory>
#include <vector>

class CCompMemFile;
class PdStatusChartMap;
class PdTrendData;

extern const GUID g_pdStatChartID;

inline constexpr PdNodeType PdNodeTypeChart = 29;

// Rows are copies made by the chart; a slot may be empty (null).
class PdStatusChart : public PdLeaf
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
    void CleanStatus(WORD nFirst, WORD nLast);

    void SetViewType(const LONG& nViewType) { m_nViewType = nViewType; }
    LONG GetViewType() const { return m_nViewType; }
    // Sets the protection; a new password is copied and scrambled once. Passing the held
    // (already scrambled) password keeps it as it is.
    void SetProtection(Pd_PROTECTION nProtection, const CByteArray& password);
    using PdLeaf::SetProtection;
    const CByteArray& GetPassword() const { return m_aPassword; }
    PdStatusChartMap* GetChartMap() const;

    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);

private:
    void FreeRow(std::unique_ptr<PdStatus>& pRow);

    std::vector<std::unique_ptr<PdStatus>> m_aRows;
    CByteArray m_aPassword;
    LONG m_nViewType = 0;
};
