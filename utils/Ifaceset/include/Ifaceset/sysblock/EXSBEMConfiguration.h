// EXSBEMConfiguration: the system-block page of the addresses of up to seven intelligent
// expansion-module positions (parameter 144).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

extern const GUID g_pdEXSBEMConfigurationID;

class EXSBEMConfiguration final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBEMConfiguration)

public:
    static constexpr int POSITION_COUNT = 7;
    static constexpr int RECORD_SIZE = 10;
    static constexpr int PARAM_SIZE = POSITION_COUNT * RECORD_SIZE;

    int operator==(const EXSBEMConfiguration& other) const;
    int Compare(const EXSBEMConfiguration& other, int nPosition) const;
    void Empty() override;
    eDEVICEZel_SDBPARAMS GetBlockId(int nIndex) const override;
    void SetPLCDefault() override;
    void Store(CCompMemFile& file) const override;
    // The folder reads this page with Retrieve (file, older, has modules).
    using EXSBBase::Retrieve;
    void Retrieve(CCompMemFile& file, int nOlder, int bHasModules);
    // All seven positions or nothing: a short parameter, a missing connection or a position
    // that does not decode leaves the page unchanged and gives the first failing status.
    LONG SetBlockData(int nIndex, int nLength, unsigned char* pBytes) override;
    // All seven records or the first failing status, with nothing handed out.
    LONG GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes) override;

    // Positions outside 0..6 read as the default and change nothing.
    ADDRESS_STRUCT GetModuleAddress(int nPosition) const;
    void SetModuleAddress(int nPosition, const ADDRESS_STRUCT& address);
    void DefaultItem(int nPosition);
    CString GetModuleAddressString(int nPosition) const;

protected:
    int GetFeatures() override;

private:
    static bool IsPosition(int n) { return n >= 0 && n < POSITION_COUNT; }

    ADDRESS_STRUCT m_aAddress[POSITION_COUNT];
};
