// EXSBDigitalOutputTable: the system-block page of the states of up to 128 digital outputs
// (no parameter: the online services write it with a service of their own).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

extern const GUID g_pdEXSBDigitalOutputTableID;

class EXSBDigitalOutputTable final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBDigitalOutputTable)

public:
    static constexpr int OUTPUT_COUNT = 128;
    static constexpr int BYTE_COUNT = 16;

    int operator==(const EXSBDigitalOutputTable& other) const;
    int Compare(const EXSBDigitalOutputTable& other, int nIndex) const;
    void Empty() override;
    void SetPLCDefault() override;
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file, int nOlder) override;

    int IsFreezeOutputsInLastState() const { return m_bFreeze; }
    void SetFreezeOutputsInLastState(int bFreeze) { m_bFreeze = bFreeze; }
    // Indices outside 0..127 and bytes outside 0..15 read as 0 and change nothing.
    int GetOutputTableBit(int nIndex) const;
    void SetOutputTableBit(int nIndex, int nValue);
    BYTE GetOutputTableByte(int nByte) const;
    void SetOutputTableByte(int nByte, BYTE value);
    CString GetFreezeOutputsString() const;
    static CString FormatAddress(int nByte, int bAlternate);
    CString FormatValue(int nByte, int nBit) const;

protected:
    int GetFeatures() override;

private:
    int m_aStates[OUTPUT_COUNT] = {};
    int m_bFreeze = 0;
};
