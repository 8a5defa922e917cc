// EXSBRetentiveRanges: the system-block page of the six memory ranges the controller keeps
// through a power cycle (parameter 6, one per range).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

extern const GUID g_pdEXSBRetentiveRangesID;

class EXSBRetentiveRanges final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBRetentiveRanges)

public:
    static constexpr int RANGE_COUNT = 6;
    static constexpr int PARAM_SIZE = 12;

    int operator==(const EXSBRetentiveRanges& other) const;
    int Compare(const EXSBRetentiveRanges& other, int nIndex) const;
    void Empty() override;

    eDEVICEZel_SDBPARAMS GetBlockId(int nIndex) const override;
    void SetPLCDefault() override;
    void ValidateRanges() override;
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file, int nOlder) override;
    LONG SetBlockData(int nIndex, int nLength, unsigned char* pBytes) override;
    LONG GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes) override;

    // Indices outside 0..5 read as range 5 and change nothing.
    ADDRESS_STRUCT GetAddress(int nIndex) const;
    void SetAddress(int nIndex, const ADDRESS_STRUCT& address);
    int GetNumberElements(int nIndex) const;
    void SetNumberElements(int nIndex, int nCount);

    void DefaultL1(int nIndex, ADDRESS_STRUCT& address, int& nCount) const;
    void DefaultL2(int nIndex, ADDRESS_STRUCT& address, int& nCount) const;
    void DefaultM2(int nIndex, ADDRESS_STRUCT& address, int& nCount) const;
    void DefaultM3(int nIndex, ADDRESS_STRUCT& address, int& nCount) const;
    void DefaultM4(int nIndex, ADDRESS_STRUCT& address, int& nCount) const;
    void DefaultM4X(int nIndex, ADDRESS_STRUCT& address, int& nCount) const;
    void DefaultM3P(int nIndex, ADDRESS_STRUCT& address, int& nCount) const;

    // Selections: 0 VB, 1 VW, 2 VD, 3 MB, 4 MW, 5 MD, 6 T, 7 C; others are taken as 0.
    void SetAddressSelection(int nIndex, int nSelection, int nOffset);
    int GetAddressSelection(int nIndex) const;
    CString GetAddressString(int nIndex) const;
    CString GetAddressOffsetString(int nIndex) const;
    CString GetNumberElementsString(int nIndex) const;

protected:
    int GetFeatures() override;

private:
    static bool IsIndex(int nIndex) { return nIndex >= 0 && nIndex < RANGE_COUNT; }
    // One range of the default table; nColumn as in the source.
    void DefaultOf(int nColumn, int nIndex, ADDRESS_STRUCT& address, int& nCount) const;

    ADDRESS_STRUCT m_aAddress[RANGE_COUNT];
    int m_nElements[RANGE_COUNT] = {};
};
