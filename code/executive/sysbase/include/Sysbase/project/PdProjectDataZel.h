// PdProjectDataZel: a project as a COM object for the block builder and outside clients:
// the block interfaces (IBlockZelRetrieve, IBlockZelStore) and the tag and wizard data
// interfaces (ITagDataZel, IWizDataZel) over one PdProject.
#pragma once

#include <SysbaseInterfaces/project/BlockZelInterfaces.h>
#include <SysbaseInterfaces/wizard/TagWizZelInterfaces.h>

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CArray.h>
#include <afx/CString.h>

#include <atomic>
#include <vector>

class PdDataBlock;
class PdDataBlockMap;
class PdDBLine;
class PdProject;
class PdPou;
class PdPouMap;
class PdNetwork;
class PdInstruction;

// What an upload touched, in order: every data block tab that a store call created or
// refilled, and every unit that AddPOU touched. The object managers' upload reads and clears
// them; the store calls only append.
extern CArray<Pd_ID> g_aDBsUploaded;
extern CArray<Pd_ID> g_aPousUploaded;

// Who may read unit passwords in the clear through GetClientPassword and AuthorizePassword.
enum class PdPasswordAccess
{
    InProcessBlockBuilder, // the online services hand the object to the block builder
    Refused,               // an outside client of the project server class
};

// The object does not own the project. Standalone (no outer object) it counts its own
// references and deletes itself on the last Release, unless the project holds it as its one
// COM identity (SetHeldByProject), in which case the project deletes it; made with an outer
// object (the project server class) it forwards AddRef, Release and QueryInterface to that
// object.
class PdProjectDataZel final : public IBlockZelRetrieve, public IBlockZelStore, public ITagDataZel, public IWizDataZel
{
public:
    // A new standalone object over the project, with one reference for the caller.
    static HRESULT Create(PdProject* pProject, PdPasswordAccess access, IUnknown** ppUnknown);

    PdProjectDataZel(PdProject* pProject, IUnknown* pOuter, PdPasswordAccess access);
    PdProjectDataZel(const PdProjectDataZel&) = delete;
    PdProjectDataZel& operator=(const PdProjectDataZel&) = delete;
    ~PdProjectDataZel() override;

    // Answers IUnknown and the four data interfaces only (ignores the outer object).
    HRESULT InnerQueryInterface(REFIID riid, void** ppvObject);
    // Held by its project: the last Release does not delete the object.
    void SetHeldByProject(bool bHeld) { m_bHeld = bHeld; }
    LONG GetRefCount() const { return m_nRefs.load(); }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IBlockZelRetrieve
    HRESULT GetTypedBlockCount(LONG eBlockType, LONG* pnBlocks) override;
    HRESULT GetTypedPOUCount(LONG nOB, LONG ePouType, LONG* pnPOUs) override;
    HRESULT GetPOUNetworkCount(LONG nOB, LONG ePouType, LONG nPou, LONG* pnNetworks) override;
    HRESULT GetNetworkInstCount(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG* pnInsts) override;
    HRESULT GetOperandCount(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                            LONG* pnOperandCount) override;
    HRESULT GetSubParamCount(LONG nOB, LONG nPou, LONG* pnParameters) override;
    HRESULT GetLibraryCount(LONG nOB, LONG* pnLibraries) override;
    HRESULT GetSysParamCount(LONG nSDB, LONG* pnParameters) override;
    HRESULT GetDBBinaryData(LONG nDB, BYTE** ppbyaData, LONG* pnDataBytes) override;
    HRESULT GetDBTabCount(LONG nDB, LONG* pnTabs) override;
    HRESULT GetDBTabInfo(LONG nDB, LONG nTab, BSTR* pszName, BYTE* pbyaPassword, LONG* pnDBAttrs,
                         LONG* pnTabID) override;
    HRESULT GetDBLineCount(LONG nDB, LONG nTabID, LONG* pnLines) override;
    HRESULT GetDBLineInfo(LONG nDB, LONG nTabID, LONG nLine, sBLOCKZel_DBLINE_INFO* psLineInfo, LONG* nItems) override;
    HRESULT GetDBLineItemInfo(LONG nDB, LONG nTabID, LONG nLine, LONG nItem,
                              sBLOCKZel_DBITEM_INFO* psItemInfo) override;
    HRESULT GetBlockInfo(LONG eBlockType, LONG nIndex, LONG* pnBlockNumber, sBLOCKZel_TIMESTAMP* psCreateTime,
                         sBLOCKZel_TIMESTAMP* psModifyTime, LONG* peLanguage, BOOL* pbTargetIsMx,
                         LONG* pnClientInfo) override;
    HRESULT GetClientPassword(LPCOLESTR pszPouName, BYTE* pbyaDecryptedPassword) override;
    HRESULT GetPOUInfo(LONG nOB, LONG ePouType, LONG nPouIndex, BSTR* pszName, LONG* pnNumber, BYTE* pbyMajorVersion,
                       BYTE* pbyMinorVersion, LONG* pePouAttr, BYTE* pbyaPassword, BOOL* bPOUIsEncrypted,
                       GUID** ppGuid) override;
    HRESULT GetPOUBinaryData(LONG nOB, LONG ePouType, LONG nPou, BYTE** ppbyaData, LONG* pnDataBytes) override;
    HRESULT GetSubParamInfo(LONG nOB, LONG nPou, LONG nParam, sBLOCKZel_SUBPARAM_INFO* pParamInfo) override;
    HRESULT GetInstructionID(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                             LONG* pnInstructionID) override;
    HRESULT GetOperand(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst, LONG nOperand,
                       sBLOCKZel_OPERAND* puOperand) override;
    HRESULT GetLibraryInfo(LONG nOB, LONG nLibrary, GUID** ppGuid, LONG* pnMajorLibVersion, LONG* pnMinorLibVersion,
                           sBLOCKZel_ADDRESS_STRUCT* psAddr) override;
    HRESULT GetUnknownData(LONG nOB, LONG* pnDataBytes, BYTE** ppbyData) override;
    HRESULT GetSystemParameter(LONG nSDB, LONG nIndex, LONG* pnParamNumber, LONG* pnParamBytes,
                               BYTE** ppbyParamData) override;

    // IBlockZelStore
    HRESULT AddBlock(LONG eBlockType, LONG nNumber, const sBLOCKZel_TIMESTAMP& sCreate,
                     const sBLOCKZel_TIMESTAMP& sModify, LONG eLanguage, LONG nClientInfo) override;
    HRESULT AddPOU(LONG nOB, LONG ePouType, LONG nPouId, LPCOLESTR pszName, BYTE byMajor, BYTE byMinor, LONG ePouAttr,
                   const BYTE* pbyaPassword, BOOL bEncrypted) override;
    HRESULT SetPOUGuid(LONG nOB, LONG ePouType, LONG nPouId, const GUID* pGuid) override;
    HRESULT AddPOUBinaryData(LONG nOB, LONG ePouType, LONG nPouId, const BYTE* pData, LONG nBytes) override;
    HRESULT AddSystemParameter(LONG nSDB, LONG nParamNumber, LONG nLength, const BYTE* pData) override;
    HRESULT AddDBBinaryData(LONG nDB, const BYTE* pData, LONG nLength) override;
    HRESULT AddDBTab(LONG nDB, LONG nTabID, LPCOLESTR pszName, const BYTE* pbyaPassword, LONG nTabAttrs) override;
    HRESULT AddDBLine(LONG nDB, LONG nTabID, const sBLOCKZel_DBLINE_INFO* psLineInfo) override;
    HRESULT AddDBLineItem(LONG nDB, LONG nTabID, LONG nLine, const sBLOCKZel_DBITEM_INFO* psItemInfo) override;
    HRESULT AddDBComment(LONG nDB, LONG nTabID, LPCOLESTR pszComment) override;
    HRESULT AddDBLineComment(LONG nDB, LONG nTabID, LONG nLine, LPCOLESTR pszComment) override;
    HRESULT InsertDBLineAt(LONG nDB, LONG nTabID, LONG nLine, const sBLOCKZel_DBLINE_INFO* psLineInfo) override;
    HRESULT RemoveDBLineAt(LONG nDB, LONG nTabPos, LONG nLine) override;
    HRESULT AddOperand(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                       const sBLOCKZel_OPERAND& sOperand) override;
    HRESULT AddUnknownData(LONG nOB, const BYTE* pData, LONG nLength) override;
    HRESULT AddLibrary(LONG nOB, const sBLOCKZel_ADDRESS_STRUCT& sStartAddr, const GUID* pGuid, LONG nMajor,
                       LONG nMinor, BOOL* pbLibraryAccepted) override;
    HRESULT AddInstructionID(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInstructionID) override;
    HRESULT AddNetworkComment(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LPCOLESTR pszComment) override;
    HRESULT AddLineComment(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nLine,
                           LPCOLESTR pszComment) override;
    HRESULT AddNetwork(LONG nOB, LONG ePouType, LONG nPou) override;
    HRESULT AddSubParameter(LONG nOB, LONG nPou, LONG nIndex, const sBLOCKZel_SUBPARAM_INFO& sParam) override;
    HRESULT AuthorizePassword(LONG nOB, const BYTE* pbyaEncrypted, BYTE* pbyaDecrypted, BOOL* pbDidDecrypt) override;

    // ITagDataZel
    HRESULT GetPrjName(BSTR* pName) override;
    HRESULT GetPrjTarvicAddr(LONG* pAddress) override;
    HRESULT GetPrjIPAddr(DWORD* pAddress) override;
    HRESULT GetPrjTblCnt(LONG* pCount) override;
    HRESULT GetPrjTblName(LONG nTable, BSTR* pName) override;
    HRESULT GetPrjTblSymCnt(LONG nTable, LONG* pCount) override;
    HRESULT GetPrjTblSymName(LONG nTable, LONG nSymbol, BSTR* pName) override;
    HRESULT GetPrjTblSymAddress(LONG nTable, LONG nSymbol, BSTR* pAddress) override;
    HRESULT GetPrjTblSymComment(LONG nTable, LONG nSymbol, BSTR* pComment) override;
    HRESULT GetPrjTblSymType(LONG nTable, LONG nSymbol, LONG* pType) override;

    // IWizDataZel
    HRESULT GetOBWizardCount(LONG nOB, LONG* pnWizards) override;
    HRESULT GetOBWizardConfigData(LONG nOB, LONG nWizard, BYTE** ppbyaData, LONG* pnDataBytes) override;
    HRESULT AddOBWizard(LONG nOB, const BYTE* pData, LONG nDataBytes) override;
    HRESULT IsWizardDataBlock(LONG nDB, BOOL* pIsWizardBlock, LONG* peWizType) override;
    HRESULT GetDBWizardConfigData(LONG nDB, BYTE** ppDefinition, LONG* pnDefinitionBytes, BYTE** ppInstance,
                                  LONG* pnInstanceBytes, sIWIZZelDATA_INFO* psItemInfo) override;
    HRESULT AddDBWizard(LONG nDB, const BYTE* pDefinition, LONG nDefinitionBytes, const BYTE* pInstance,
                        LONG nInstanceBytes, const sIWIZZelDATA_INFO& sItemInfo) override;
    HRESULT GenCSVFile(LPCOLESTR pszFileName, LONG nDB) override;

    // Wizard data block numbers: recipe k is 0xFF00 + k, data log k 0xFF80 + k (k 0 to 3).
    static int GetWizardIDFromDBNumber(LONG nDB, LONG& type, LONG& index);
    static LONG GetDBNumberFromWizardID(LONG type, LONG index);

private:
    PdPouMap* PouMap() const;
    PdPou* FindPou(LONG ePouType, LONG nPou) const;
    PdNetwork* FindNetwork(LONG ePouType, LONG nPou, LONG nNetwork) const;
    PdInstruction* FindInstruction(LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst) const;
    void MarkModified();
    PdDataBlockMap* DBMap() const;
    // The tab of a tab id (the id offset of a data block of type 5000), or null.
    PdDataBlock* FindTab(LONG nTabID) const;
    PdDBLine* FindLine(LONG nTabID, LONG nLine) const;
    // The data lines of a tab (lines with an address and values) and the nth of them; the
    // block builder sees a tab as its data lines only.
    static LONG CountDataLines(const PdDataBlock& tab);
    PdDBLine* FindDataLine(LONG nTabID, LONG nLine) const;
    // Makes the upload tab when there is none yet (AddDBLine with tab id -1).
    HRESULT PrepareUploadTab();
    // A new data block of type 5000 under the first free number; null when the map refuses.
    PdDataBlock* AddTab(Pd_ID& id);
    void RecordUploadedTab(const Pd_ID& id);
    // Appends wizard data that no configuration takes to the project's unknown parameters.
    HRESULT AddUnknownParamTypeToUnknownData(const BYTE* pData, LONG nBytes);

    PdProject* m_pProject;
    IUnknown* m_pOuter;
    PdPasswordAccess m_Access;
    std::atomic<LONG> m_nRefs{0};
    bool m_bHeld = false;
    // Counters of repeated system parameters of one upload.
    int m_nParam6Counter = 0;
    int m_nParam144Counter = 0;
    // The tab that tab id -1 means (offset 0xFFFF while none was made) and the line index
    // of tab ids -1 and 127.
    Pd_ID m_UploadTab{5000, 0xFFFF, 0x001, GUID{}};
    LONG m_nUploadLine = -1;
    // Characters of a string item that arrives one array element at a time.
    CString m_strPendingArray;
    // Built by GetSysParamCount: parameter number plus instance times 0x10000.
    std::vector<LONG> m_SysParams;
    // Built by GetLibraryCount: the GUIDs of the loaded libraries the units come from.
    std::vector<GUID> m_Libraries;
};
