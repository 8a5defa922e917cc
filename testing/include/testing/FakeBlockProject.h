// FakeBlockProject: a project held in memory behind the project server's block interfaces,
// for the block builder's tests, fuzz target and benchmark. Serialize gives its whole content
// as text, so that two projects compare as their stored form.
#pragma once

#include <SysbaseInterfaces/project/BlockZelInterfaces.h>
#include <SysbaseInterfaces/wizard/TagWizZelInterfaces.h>

#include <com/ZelComObject.h>

#include <string>
#include <vector>

// Models a project as plain nested values behind one COM object. Program units own networks, which
// own instructions, which own operands; data block tabs own lines, which own items.
// FakeBlockProject keeps these lists in public members, so a fixture can fill or inspect them
// directly, and exposes the retrieve, store and wizard interfaces on the same object. Because
// elements are held by value, copying one copies everything below it.
struct FakeOperand
{
    // False by default, so an operand counts as an address only when this is set, although
    // m_Address is present in either case.
    bool m_bAddress = false;
    sBLOCKZel_ADDRESS_STRUCT m_Address;
    LONG m_eType = 0;
    LONG m_eSize = 0;
    DWORD m_dwValue = 0;
    std::string m_strText;
};

struct FakeInstruction
{
    LONG m_nId = 0;
    // Operands are kept in order, and GetOperand asks for them by number within the instruction.
    std::vector<FakeOperand> m_Operands;
};

struct FakeNetwork
{
    std::vector<FakeInstruction> m_Instructions;
};

struct FakeParam
{
    std::string m_strName;
    LONG m_eVarType = 0;
    DWORD m_dwDataType = 0;
    LONG m_eFormat = 0;
};

struct FakePou
{
    // The default is 1000, not 0, so a unit added by hand without a type has type 1000.
    LONG m_eType = 1000;
    LONG m_nNumber = 0;
    std::string m_strName;
    BYTE m_byMajor = 0;
    BYTE m_byMinor = 0;
    LONG m_eAttributes = 0;
    BYTE m_Password[4] = {}; // scrambled, as the project holds it
    // The braces zero the GUID; without them this plain struct would hold indeterminate bytes and
    // two equal units could differ.
    GUID m_Guid{};
    std::vector<FakeNetwork> m_Networks;
    std::vector<FakeParam> m_Params;
};

struct FakeItem
{
    LONG m_eType = 0;
    LONG m_eSize = 0;
    // The vector carries its own length, apart from m_eSize, so code that fills an item by hand
    // sets both.
    std::vector<BYTE> m_Value;
    bool m_bArray = false;
    bool m_bEnd = false;
};

struct FakeLine
{
    // The line's properties are held as the interface's own structure, the same type that
    // AddDBLine takes and GetDBLineInfo gives.
    sBLOCKZel_DBLINE_INFO m_Info;
    std::vector<FakeItem> m_Items;
};

struct FakeTab
{
    // The id is separate from the tab's position in the list: GetDBTabInfo takes a position and
    // gives the id, and the line methods then take that id.
    LONG m_nId = 0;
    std::string m_strName;
    BYTE m_Password[4] = {};
    LONG m_nAttributes = 0;
    std::vector<FakeLine> m_Lines;
};

struct FakeLibrary
{
    GUID m_Guid{};
    LONG m_nMajor = 0;
    LONG m_nMinor = 0;
    sBLOCKZel_ADDRESS_STRUCT m_Address;
};

// One object serves as source, destination and wizard store, so a test can write through one
// interface and read the result through another without a second copy of the content.
class FakeBlockProject final : public ZelComObject<FakeBlockProject, IBlockZelRetrieve, IBlockZelStore, IWizDataZel>
{
public:
    // The project content, public for the fixtures.
    std::vector<FakePou> m_Pous;
    // Neither the tabs nor the binary data below carry a block number, unlike the entries of
    // m_WizardBlocks.
    std::vector<FakeTab> m_Tabs;
    std::vector<BYTE> m_DbBinary;
    // Pairs of parameter number and bytes. A vector keeps insertion order and allows a repeated
    // number, which suits GetSystemParameter: it is asked by index and reports the number.
    std::vector<std::pair<LONG, std::vector<BYTE>>> m_SysParams;
    std::vector<BYTE> m_Unknown;
    std::vector<std::vector<BYTE>> m_ObWizards;
    std::vector<FakeLibrary> m_Libraries;
    sBLOCKZel_TIMESTAMP m_Created;
    sBLOCKZel_TIMESTAMP m_Modified;
    LONG m_eLanguage = 0;
    // Libraries the project refuses on upload.
    bool m_bRefuseLibraries = false;
    // Unit passwords the project does not confirm on upload.
    bool m_bRefusePasswords = false;
    // Store calls made; a store call fails with this code once the count reaches the limit.
    int m_nStoreCalls = 0;
    int m_nFailAtStoreCall = -1;

    // Being const, it can be called at any point of a test without changing the content or the
    // count of store calls.
    std::string Serialize() const;
    // Pointers to elements of m_Pous become invalid when the vector grows, so look a unit up again
    // after adding another.
    FakePou* FindPou(LONG type, LONG number);
    FakeTab* FindTab(LONG id);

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
    // By the COM rule for output buffers, the callee allocates the bytes and the caller releases
    // them with CoTaskMemFree.
    HRESULT GetDBBinaryData(LONG nDB, BYTE** ppbyaData, LONG* pnDataBytes) override;
    HRESULT GetDBTabCount(LONG nDB, LONG* pnTabs) override;
    // The name is a BSTR, which the caller frees with SysFreeString and not with the task
    // allocator.
    HRESULT GetDBTabInfo(LONG nDB, LONG nTab, BSTR* pszName, BYTE* pbyaPassword, LONG* pnDBAttrs,
                         LONG* pnTabID) override;
    HRESULT GetDBLineCount(LONG nDB, LONG nTabID, LONG* pnLines) override;
    HRESULT GetDBLineInfo(LONG nDB, LONG nTabID, LONG nLine, sBLOCKZel_DBLINE_INFO* psLineInfo, LONG* nItems) override;
    HRESULT GetDBLineItemInfo(LONG nDB, LONG nTabID, LONG nLine, LONG nItem,
                              sBLOCKZel_DBITEM_INFO* psItemInfo) override;
    HRESULT GetBlockInfo(LONG eBlockType, LONG nIndex, LONG* pnBlockNumber, sBLOCKZel_TIMESTAMP* psCreateTime,
                         sBLOCKZel_TIMESTAMP* psModifyTime, LONG* peLanguage, BOOL* pbTargetIsMx,
                         LONG* pnClientInfo) override;
    // The output is not written, so a caller must look at the result before using the password
    // buffer.
    HRESULT GetClientPassword(LPCOLESTR, BYTE*) override { return E_NOTIMPL; }
    // Takes the unit's position and gives its number, which need not be the same: the unit at
    // position 0 may have number 5.
    HRESULT GetPOUInfo(LONG nOB, LONG ePouType, LONG nPouIndex, BSTR* pszName, LONG* pnNumber, BYTE* pbyMajorVersion,
                       BYTE* pbyMinorVersion, LONG* pePouAttr, BYTE* pbyaPassword, BOOL* bPOUIsEncrypted,
                       GUID** ppGuid) override;
    // Fails here as AddPOUBinaryData does below, so a unit's body travels only as networks,
    // instructions and operands, never as one binary piece.
    HRESULT GetPOUBinaryData(LONG, LONG, LONG, BYTE**, LONG*) override { return E_NOTIMPL; }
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
    HRESULT AddPOUBinaryData(LONG, LONG, LONG, const BYTE*, LONG) override { return E_NOTIMPL; }
    HRESULT AddSystemParameter(LONG nSDB, LONG nParamNumber, LONG nLength, const BYTE* pData) override;
    HRESULT AddDBBinaryData(LONG nDB, const BYTE* pData, LONG nLength) override;
    HRESULT AddDBTab(LONG nDB, LONG nTabID, LPCOLESTR pszName, const BYTE* pbyaPassword, LONG nTabAttrs) override;
    HRESULT AddDBLine(LONG nDB, LONG nTabID, const sBLOCKZel_DBLINE_INFO* psLineInfo) override;
    HRESULT AddDBLineItem(LONG nDB, LONG nTabID, LONG nLine, const sBLOCKZel_DBITEM_INFO* psItemInfo) override;
    // Comments are accepted and dropped, and the call does not raise m_nStoreCalls. A project
    // stored with comments therefore compares equal to the same project without them.
    HRESULT AddDBComment(LONG, LONG, LPCOLESTR) override { return S_OK; }
    HRESULT AddDBLineComment(LONG, LONG, LONG, LPCOLESTR) override { return S_OK; }
    // Inserting and removing at a position both fail, which leaves AddDBLine as the way to store a
    // line.
    HRESULT InsertDBLineAt(LONG, LONG, LONG, const sBLOCKZel_DBLINE_INFO*) override { return E_NOTIMPL; }
    HRESULT RemoveDBLineAt(LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT AddOperand(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                       const sBLOCKZel_OPERAND& sOperand) override;
    HRESULT AddUnknownData(LONG nOB, const BYTE* pData, LONG nLength) override;
    // Acceptance has its own output besides the HRESULT, so a refused library can be told from a
    // failed call.
    HRESULT AddLibrary(LONG nOB, const sBLOCKZel_ADDRESS_STRUCT& sStartAddr, const GUID* pGuid, LONG nMajor,
                       LONG nMinor, BOOL* pbLibraryAccepted) override;
    HRESULT AddInstructionID(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInstructionID) override;
    // Network and line comments are dropped uncounted too, like those of data blocks.
    HRESULT AddNetworkComment(LONG, LONG, LONG, LONG, LPCOLESTR) override { return S_OK; }
    HRESULT AddLineComment(LONG, LONG, LONG, LONG, LONG, LPCOLESTR) override { return S_OK; }
    HRESULT AddNetwork(LONG nOB, LONG ePouType, LONG nPou) override;
    HRESULT AddSubParameter(LONG nOB, LONG nPou, LONG nIndex, const sBLOCKZel_SUBPARAM_INFO& sParam) override;
    // Whether the password was confirmed is reported through pbDidDecrypt, apart from the call's
    // own result.
    HRESULT AuthorizePassword(LONG nOB, const BYTE* pbyaEncrypted, BYTE* pbyaDecrypted, BOOL* pbDidDecrypt) override;

    // IWizDataZel
    HRESULT GetOBWizardCount(LONG nOB, LONG* pnWizards) override;
    HRESULT GetOBWizardConfigData(LONG nOB, LONG nWizard, BYTE** ppbyaData, LONG* pnDataBytes) override;
    HRESULT AddOBWizard(LONG nOB, const BYTE* pData, LONG nDataBytes) override;
    HRESULT IsWizardDataBlock(LONG nDB, BOOL* pIsWizardBlock, LONG* peWizType) override;
    HRESULT GetDBWizardConfigData(LONG nDB, BYTE** ppDefinition, LONG* pnDefinitionBytes, BYTE** ppInstance,
                                  LONG* pnInstanceBytes, sIWIZZelDATA_INFO* psItemInfo) override;
    HRESULT AddDBWizard(LONG nDB, const BYTE* pDefinition, LONG nDefinitionBytes, const BYTE* pInstance,
                        LONG nInstanceBytes, const sIWIZZelDATA_INFO& sItemInfo) override;
    HRESULT GenCSVFile(LPCOLESTR, LONG) override { return E_NOTIMPL; }

    // Wizard data blocks: number -> definition, instance and record.
    struct WizardBlock
    {
        // Holds the data block's number, since a position in the vector says nothing about which
        // block an entry belongs to.
        LONG m_nNumber = 0;
        std::vector<BYTE> m_Definition;
        std::vector<BYTE> m_Instance;
        sIWIZZelDATA_INFO m_Info;
    };
    // Placed after WizardBlock because a member declaration can only name a nested type that is
    // already declared.
    std::vector<WizardBlock> m_WizardBlocks;

private:
    HRESULT Store();
};
