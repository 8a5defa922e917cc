// EXSBBackgroundTime: the system-block page of the share of the scan cycle given to
// communication (parameter 2).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

extern const GUID g_pdEXSBBackgroundTimeID;

class EXSBBackgroundTime final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBBackgroundTime)

public:
    // Equal whenever either page is unsupported.
    int operator==(const EXSBBackgroundTime& other) const;
    int Compare(const EXSBBackgroundTime& other, int nIndex) const;
    void Empty() override;
    eDEVICEZel_SDBPARAMS GetBlockId(int nIndex) const override;
    void SetPLCDefault() override;
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file, int nOlder) override;
    LONG SetBlockData(int nIndex, int nLength, unsigned char* pBytes) override;
    LONG GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes) override;
    void GetDumpText(CString& text, int nIndex) const override;

    int GetBackgroundPercent() const { return m_nPercent; }
    void SetBackgroundPercent(int nPercent) { m_nPercent = nPercent; }
    CString GetBackgroundPercentString() const;

protected:
    int GetFeatures() override;

private:
    int m_nPercent = 10;
};
