// EXSBAnalogInputFilters: the system-block page of the filtering of up to 32 analog input
// words, with the number of samples and the dead band (parameter 142).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

extern const GUID g_pdEXSBAnalogInputFiltersID;

class EXSBAnalogInputFilters final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBAnalogInputFilters)

public:
    static constexpr int INPUT_COUNT = 32;
    static constexpr int PARAM_SIZE = 6;

    int operator==(const EXSBAnalogInputFilters& other) const;
    int Compare(const EXSBAnalogInputFilters& other, int nIndex) const;
    void Empty() override;
    eDEVICEZel_SDBPARAMS GetBlockId(int nIndex) const override;
    void SetPLCDefault() override;
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file, int nOlder) override;
    LONG SetBlockData(int nIndex, int nLength, unsigned char* pBytes) override;
    LONG GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes) override;
    void GetDumpText(CString& text, int nIndex) const override;

    // Inputs outside 0..31 read as 0 and change nothing.
    int GetFilter(int nIndex) const;
    void SetFilter(int nIndex, int bFilter);
    DWORD GetFilters() const;
    void SetFilters(DWORD mask);
    int GetSamples() const { return m_nSamples; }
    void SetSamples(int nSamples) { m_nSamples = nSamples; }
    int GetSampleIndex() const;
    void SetSampleIndex(int nIndex);
    static CString GetSampleIndexString(int nIndex);
    int GetDeadband() const { return m_nDeadband; }
    void SetDeadband(int nRaw) { m_nDeadband = nRaw; }
    int GetDeadbandValue() const { return m_nDeadband * 16; }
    void SetDeadbandValue(int nCounts) { m_nDeadband = nCounts / 16; }
    int GetBuiltInAnalogs() const { return m_nBuiltIn; }
    void SetBuiltInAnalogs(int nCount) { m_nBuiltIn = nCount; }
    CString GetSamplesString() const;
    CString GetDeadbandString() const;
    static CString FormatLabel(int nItem, int bAlternate);
    static CString FormatAddress(int nColumn, int nRow, int bAlternate);
    CString FormatValue(int nColumn, int nRow) const;

protected:
    int GetFeatures() override;

private:
    int m_aFilters[INPUT_COUNT] = {};
    int m_nSamples = 64;
    int m_nDeadband = 20;
    int m_nBuiltIn = 0;
};
