// EXSBAnalogOutputTable: the system-block page of the values of up to 32 analog output words
// (parameter 145).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

extern const GUID g_pdEXSBAnalogOutputTableID;

class EXSBAnalogOutputTable final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBAnalogOutputTable)

public:
    static constexpr int VALUE_COUNT = 32;
    static constexpr int PARAM_SIZE = 66;

    int operator==(const EXSBAnalogOutputTable& other) const;
    int Compare(const EXSBAnalogOutputTable& other, int nIndex) const;
    void Empty() override;
    eDEVICEZel_SDBPARAMS GetBlockId(int nIndex) const override;
    void SetPLCDefault() override;
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file, int nOlder) override;
    LONG SetBlockData(int nIndex, int nLength, unsigned char* pBytes) override;
    LONG GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes) override;
    void GetDumpText(CString& text, int nIndex) const override;

    int IsFreezeOutputsInLastState() const { return m_bFreeze; }
    void SetFreezeOutputsInLastState(int bFreeze) { m_bFreeze = bFreeze; }
    // Indices outside 0..31 read as 0 and change nothing.
    int GetValue(int nIndex) const;
    void SetValue(int nIndex, int nValue);
    CString GetFreezeOutputsString() const;
    static CString FormatLabel(int nItem, int bAlternate);
    static CString FormatAddress(int nColumn, int nRow, int bAlternate);
    CString FormatValue(int nColumn, int nRow) const;

protected:
    int GetFeatures() override;

private:
    int m_bFreeze = 1;
    int m_aValues[VALUE_COUNT] = {};
};
