// EXSBConfigureLED: the system-block page of when the diagnostic LED lights (parameter 147).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

extern const GUID g_pdEXSBConfigureLEDID;

class EXSBConfigureLED final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBConfigureLED)

public:
    int operator==(const EXSBConfigureLED& other) const;
    int Compare(const EXSBConfigureLED& other, int nIndex) const;
    void Empty() override;
    eDEVICEZel_SDBPARAMS GetBlockId(int nIndex) const override;
    void SetPLCDefault() override;
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file, int nOlder) override;
    LONG SetBlockData(int nIndex, int nLength, unsigned char* pBytes) override;
    LONG GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes) override;
    void GetDumpText(CString& text, int nIndex) const override;

    int IsOnForced() const { return m_bOnForced; }
    void SetOnForced(int bOn) { m_bOnForced = bOn; }
    int IsOnModuleError() const { return m_bOnModuleError; }
    void SetOnModuleError(int bOn) { m_bOnModuleError = bOn; }
    CString GetForcedLEDString() const;
    CString GetModuleLEDString() const;

protected:
    int GetFeatures() override;

private:
    int m_bOnForced = 1;
    int m_bOnModuleError = 0;
};
