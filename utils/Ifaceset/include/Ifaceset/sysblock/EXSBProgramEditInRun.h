// EXSBProgramEditInRun: the system-block page of program edit in RUN, with the program memory
// with and without that mode (parameter 146).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

extern const GUID g_pdEXSBProgramEditInRunID;

class EXSBProgramEditInRun final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBProgramEditInRun)

public:
    int operator==(const EXSBProgramEditInRun& other) const;
    int Compare(const EXSBProgramEditInRun& other, int nIndex) const;
    void Empty() override;
    eDEVICEZel_SDBPARAMS GetBlockId(int nIndex) const override;
    void SetPLCDefault() override;
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file, int nOlder) override;
    LONG SetBlockData(int nIndex, int nLength, unsigned char* pBytes) override;
    LONG GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes) override;
    void GetDumpText(CString& text, int nIndex) const override;

    int IsEnabled() const { return m_bEnabled; }
    void SetEnabled(int bEnabled) { m_bEnabled = bEnabled; }
    int GetBytesWithRME() const { return m_nBytesWith; }
    void SetBytesWithRME(int nBytes) { m_nBytesWith = nBytes; }
    int GetBytesWithoutRME() const { return m_nBytesWithout; }
    void SetBytesWithoutRME(int nBytes) { m_nBytesWithout = nBytes; }
    CString GetEnabledString() const;
    CString GetWithRMEString() const;
    CString GetWithoutRMEString() const;

protected:
    int GetFeatures() override;

private:
    int m_bEnabled = 0;
    int m_nBytesWith = 0;
    int m_nBytesWithout = 0;
};
