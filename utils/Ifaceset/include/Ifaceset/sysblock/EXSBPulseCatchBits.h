// EXSBPulseCatchBits: the system-block page of pulse catch on up to 24 digital inputs
// (parameter 143).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

extern const GUID g_pdEXSBPulseCatchBitsID;

class EXSBPulseCatchBits final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBPulseCatchBits)

public:
    static constexpr int INPUT_COUNT = 24;

    int operator==(const EXSBPulseCatchBits& other) const;
    int Compare(const EXSBPulseCatchBits& other, int nIndex) const;
    void Empty() override;
    eDEVICEZel_SDBPARAMS GetBlockId(int nIndex) const override;
    void SetPLCDefault() override;
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file, int nOlder) override;
    LONG SetBlockData(int nIndex, int nLength, unsigned char* pBytes) override;
    LONG GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes) override;
    void GetDumpText(CString& text, int nIndex) const override;

    // Inputs outside 0..23 and bytes outside 0..2 read as 0 and change nothing.
    int GetPulseCatchBit(int nIndex) const;
    void SetPulseCatchBit(int nIndex, int nValue);
    BYTE GetPulseCatchByte(int k) const;
    void SetPulseCatchByte(int k, BYTE value);
    int GetRecordVersion() const { return m_nRecordVersion; }
    static CString FormatLabel(int nItem, int bAlternate);
    static CString FormatAddress(int nColumn, int nRow, int bAlternate);
    CString FormatValue(int nColumn, int nRow) const;

protected:
    int GetFeatures() override;

private:
    int m_aFlags[INPUT_COUNT] = {};
    int m_nRecordVersion = 0;
};
