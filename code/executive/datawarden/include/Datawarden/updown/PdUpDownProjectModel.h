// PdUpDownProjectModel: the up/down run's project side over an open project, the block
// builder, the signature server and the feature server.
#pragma once

#include <Datawarden/updown/PdUpDownProject.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Signserver/SigZelInterfaces.h>
#include <SysbaseInterfaces/project/BlockZelInterfaces.h>

#include <Featserver/IDeviceZelFeatures.h>

#include <memory>

class PdProject;

class PdUpDownProjectModel final : public IUpDownProject
{
public:
    // All borrowed: the project and the servers outlive the object.
    PdUpDownProjectModel(PdProject& project, IBlockZel* pBuilder, ISigZelServer* pSignatures,
                         IDeviceZelFeatureServer* pFeatures);
    ~PdUpDownProjectModel() override;

    HRESULT GetCommRemoteAddress(sCOMMZel_NETWORK_INFO* pDest) override;
    HRESULT SetCommRemoteAddress(const sCOMMZel_NETWORK_INFO& dest, LONG nPort) override;
    HRESULT GetDeviceIDs(CString& type, CString& version) override;
    HRESULT SetDeviceIDs(const CString& type, const CString& version) override;
    CString GetProjectName() override;
    HRESULT InRunModeEdit(BOOL* pbInRme) override;
    void GetPlcProtection(BOOL* pbRestricted, BOOL* pbProtected) override;
    LONG SelectBlockVersion(BOOL bMx) override;
    HRESULT GetDeviceFacts(const CString& type, const CString& version, UDM_DEVICE_FACTS* pFacts) override;
    HRESULT GetActualDeviceFacts(const sCOMMZel_NETWORK_INFO& dest, LONG nPort, UDM_DEVICE_FACTS* pFacts,
                                 BOOL* pbPortProtocolSupported) override;
    HRESULT GetWizardInfo(UDM_WIZARD_INFO* pInfo) override;
    LONG GetModuleWizardType(const char* pszModuleType) override;
    BOOL NeedsCompile(LONG nBlockType, LONG nBlockNumber) override;
    HRESULT CalcBlockSizes(LONG nOBVersion, LONG nDBVersion, LONG* pnOB, LONG* pnOBNoWiz, LONG* pnDB) override;
    HRESULT GetSystemBlockFacts(LONG nPort, UDM_SDB_FACTS* pFacts) override;
    HRESULT SetSystemBlockOutputTable(const BYTE* pbyTable, LONG nSize, BOOL bFreeze) override;
    HRESULT SetSDBBlockMode(BOOL bPortSettings, BOOL bOtherSettings) override;
    BOOL GetRunModeEditMode() override;
    HRESULT AssembleBlock(LONG nBlockType, LONG nBlockNumber, LONG nVersion, BOOL bExpanded, BOOL bNoWizard,
                          BOOL bChinese, BYTE** ppImage, LONG* pnSize, BYTE** ppEdge, LONG* pnEdge) override;
    HRESULT CreateContainer(IGPBZel** ppContainer) override;
    HRESULT ComposeDataLogBlock(LONG nBlockNumber, const BYTE* pArea1, LONG nArea1, BYTE** ppImage,
                                LONG* pnSize) override;
    HRESULT MarkEdgeUsage(const BYTE* pEdge, LONG nEdge, BYTE** ppTable, LONG* pnTable) override;
    HRESULT SetEdgeTable(const BYTE* pTable, LONG nTable) override;
    BOOL CompileTimesEqual(const sCOMMZel_SYSTEMTIME& created, const sCOMMZel_SYSTEMTIME& modified) override;
    HRESULT StampCompared(BOOL bCpuMx) override;
    HRESULT BeginUpload() override;
    HRESULT DisassembleBlock(LONG nBlockType, const BYTE* pImage, LONG nSize, const BYTE* pEdge, LONG nEdge,
                             BOOL bChinese, LONG* pnVersion, BOOL* pbOrdered) override;
    HRESULT EmptyBlock(LONG nBlockType) override;
    HRESULT PrepareBlockUpload(LONG nBlockType) override;
    HRESULT CompareProgramBlock(const BYTE* pImage, LONG nSize, const BYTE* pEdge, LONG nEdge, BOOL bChinese,
                                BOOL* pbSame) override;
    HRESULT FinishProgramUpload(const UDM_OB_UPLOAD& upload) override;
    HRESULT CompareDataBlock(const BYTE* pImage, LONG nSize, BOOL* pbSame) override;
    HRESULT FinishDataUpload() override;
    HRESULT CloseCurrentNetwork() override;
    HRESULT EndUpload(BOOL bCommit) override;
    HRESULT GenerateModuleFiles(CByteArray& fdb, CByteArray& udb, CByteArray& edb) override;
    HRESULT StoreModuleFiles(const CByteArray& fdb, const CByteArray& udb, const CByteArray& edb) override;

private:
    // The data pages after an upload: those from the controller end in an empty line, the
    // others go.
    HRESULT ReconcileDataPages();
    HRESULT ReadFacts(IDeviceZelFeatures* pDevice, UDM_DEVICE_FACTS* pFacts);

    PdProject& m_project;
    IBlockZel* m_pBuilder;
    ISigZelServer* m_pSignatures;
    IDeviceZelFeatureServer* m_pFeatures;
    // The project as it was when the upload began; present only while one runs.
    std::unique_ptr<CCompMemFile> m_pBefore;
    // The program block decoded for the comparison, from CompareProgramBlock to
    // FinishProgramUpload.
    std::unique_ptr<PdProject> m_pTemp;
    // The uploaded data block's own times, from its decoding to the end of FinishDataUpload:
    // emptying and completing the pages on the way stamps them anew.
    bool m_bDbTimes = false;
    sBLOCKZel_TIMESTAMP m_DbCreated{};
    sBLOCKZel_TIMESTAMP m_DbModified{};
};
