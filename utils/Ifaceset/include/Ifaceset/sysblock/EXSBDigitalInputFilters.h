// EXSBDigitalInputFilters: the system-block page of the filter setting of each group of four
// digital inputs (parameter 14).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

extern const GUID g_pdEXSBDigitalInputFiltersID;

class EXSBDigitalInputFilters final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBDigitalInputFilters)

public:
    static constexpr int GROUP_COUNT = 6;
    static constexpr int MAX_POINTS = 24;
    static constexpr int DEFAULT_CODE = 6;

    int operator==(const EXSBDigitalInputFilters& other) const;
    int Compare(const EXSBDigitalInputFilters& other, int nIndex) const;
    void Empty() override;
    eDEVICEZel_SDBPARAMS GetBlockId(int nIndex) const override;
    void SetPLCDefault() override;
    void ValidateRanges() override;
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file, int nOlder) override;
    LONG SetBlockData(int nIndex, int nLength, unsigned char* pBytes) override;
    LONG GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes) override;
    void GetDumpText(CString& text, int nIndex) const override;

    // Groups outside 0..5 read as 0 and change nothing.
    int GetFilter(int nGroup) const;
    void SetFilter(int nGroup, int nCode);
    int GetNumberPoints() const { return m_nPoints; }
    void SetNumberPoints(int nPoints) { m_nPoints = nPoints; }
    int GetRecordVersion() const { return m_nRecordVersion; }
    BYTE GetFilterByte(int k) const;
    void SetFilterByte(int k, BYTE value);
    int GetFilterIndex(int nGroup) const;
    void SetFilterIndex(int nGroup, int nPosition);
    CString GetFilterString(int nPosition) const;
    CString FormatRange(int nPosition) const;
    CString FormatAddress(int nGroup, int bAlternate) const;

protected:
    int GetFeatures() override;

private:
    int m_aCodes[GROUP_COUNT] = {};
    int m_nPoints = 0;
    int m_nRecordVersion = 0;
};
