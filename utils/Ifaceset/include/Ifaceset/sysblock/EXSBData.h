// EXSBData: the system block of a project: the folder that owns the twelve system-block pages,
// their stored form and the dispatch of the system data block's parameters to the pages.
#pragma once

#include <Ifaceset/sysblock/EXSBAnalogInputFilters.h>
#include <Ifaceset/sysblock/EXSBAnalogOutputTable.h>
#include <Ifaceset/sysblock/EXSBBackgroundTime.h>
#include <Ifaceset/sysblock/EXSBCommunicationParms.h>
#include <Ifaceset/sysblock/EXSBConfigureLED.h>
#include <Ifaceset/sysblock/EXSBDigitalInputFilters.h>
#include <Ifaceset/sysblock/EXSBDigitalOutputTable.h>
#include <Ifaceset/sysblock/EXSBEMConfiguration.h>
#include <Ifaceset/sysblock/EXSBPulseCatchBits.h>
#include <Ifaceset/sysblock/EXSBProgramEditInRun.h>
#include <Ifaceset/sysblock/EXSBProtection.h>
#include <Ifaceset/sysblock/EXSBRetentiveRanges.h>
#include <Ifaceset/object/PdFolder.h>

extern const GUID g_pdEXSBDDataID;

// The pages are members; ten of them are listed as children (the analog output table and the
// analog input filters are shown with their digital pages).
class EXSBData final : public PdFolder
{
public:
    // The version of the stored system block.
    static constexpr BYTE FORMAT_VERSION = 14;

    explicit EXSBData(PdObject* pContainer = nullptr);
    EXSBData(const EXSBData& other);
    ~EXSBData() override;

    PdObject& operator=(const PdObject* pSource) override;
    EXSBData& operator=(const EXSBData& other);
    int operator==(const EXSBData& other) const;
    int operator!=(const EXSBData& other) const { return (*this == other) ? 0 : 1; }
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override { Empty(0); }
    // Every page back to its defaults without features; the module addresses only when
    // bWithModules is nonzero.
    void Empty(int bWithModules);

    void SetPLCFeaturesAccess(IDeviceZelFeatures2* pFeatures, ICommZelAnyPointer* pComm);
    void SetPLCDefault();
    void Store(CCompMemFile& file) const;
    // nVersion is the project's format version.
    void Retrieve(CCompMemFile& file, int nVersion);
    // SC_SDB_PARAM_UNKNOWN for a parameter no page takes; else the page's result.
    LONG SetBlockData(int nIndex, int nBlock, int nParameter, int nLength, unsigned char* pBytes);
    // The caller puts the parameter number in *pParameter.
    LONG GetBlockData(int nIndex, int a, int b, int* pParameter, int* pLength, unsigned char** ppBytes);
    void Dump(CDumpContext& dc, int nParameter) const;

    EXSBCommunicationParms& GetCommunicationParms() { return m_CommParms; }
    EXSBRetentiveRanges& GetRetentiveRanges() { return m_RetentiveRanges; }
    EXSBProtection& GetProtection() { return m_Protection; }
    EXSBDigitalOutputTable& GetDigitalOutputTable() { return m_DigitalOutputTable; }
    EXSBAnalogOutputTable& GetAnalogOutputTable() { return m_AnalogOutputTable; }
    EXSBDigitalInputFilters& GetDigitalInputFilters() { return m_DigitalInputFilters; }
    EXSBAnalogInputFilters& GetAnalogInputFilters() { return m_AnalogInputFilters; }
    EXSBPulseCatchBits& GetPulseCatchBits() { return m_PulseCatchBits; }
    EXSBBackgroundTime& GetBackgroundTime() { return m_BackgroundTime; }
    EXSBEMConfiguration& GetEMConfiguration() { return m_EMConfiguration; }
    EXSBConfigureLED& GetConfigureLED() { return m_ConfigureLED; }
    EXSBProgramEditInRun& GetProgramEditInRun() { return m_ProgramEditInRun; }

    static PdObject* Factory();

private:
    // The page that takes a parameter, or null; the port for 3 and 128 in nPort.
    EXSBBase* PageOf(int nParameter, int& nPort);

    EXSBCommunicationParms m_CommParms;
    EXSBRetentiveRanges m_RetentiveRanges;
    EXSBProtection m_Protection;
    EXSBDigitalOutputTable m_DigitalOutputTable;
    EXSBAnalogOutputTable m_AnalogOutputTable;
    EXSBDigitalInputFilters m_DigitalInputFilters;
    EXSBAnalogInputFilters m_AnalogInputFilters;
    EXSBPulseCatchBits m_PulseCatchBits;
    EXSBBackgroundTime m_BackgroundTime;
    EXSBEMConfiguration m_EMConfiguration;
    EXSBConfigureLED m_ConfigureLED;
    EXSBProgramEditInRun m_ProgramEditInRun;
};
