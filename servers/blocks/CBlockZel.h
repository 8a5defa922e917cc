// CBlockZel: the block builder's one class. It turns a project (through the project server's
// block interfaces) into the controller's program, data and system data block images and
// back, and holds the container block (IGPBZel). It has no project of its own; each call is
// handed the project's data object and clears the object's working state first.
#pragma once

#include "BlockBytes.h"
#include "BlockDump.h"
#include "BlockJournal.h"
#include "BlockScramble.h"

#include <Blockwright/GPBZelInterfaces.h>
#include <SysbaseInterfaces/project/BlockZelInterfaces.h>
#include <SysbaseInterfaces/wizard/TagWizZelInterfaces.h>

#include <Ifaceset/codec/CEdgeTable.h>
#include <Ifaceset/codec/CInstructionList.h>
#include <com/ComPtr.h>
#include <com/ZelComObject.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// Instruction ids that frame the units of a program block.
inline constexpr WORD kInstSbrLabel = 802; // label of a subroutine, its number as operand
inline constexpr WORD kInstIntLabel = 750; // label of an interrupt routine, its number as operand
inline constexpr WORD kInstEndMain = 806;  // end of the main program
inline constexpr WORD kInstEndSbr = 804;   // end of a subroutine
inline constexpr WORD kInstEndInt = 751;   // end of an interrupt routine
inline constexpr WORD kInstSbrCall = 1001; // call of a subroutine; signatures registered under it

// Block type codes of the image header.
inline constexpr BYTE kHeaderProgramBlock = 0x08;
inline constexpr BYTE kHeaderDataBlock = 0x0A;
inline constexpr BYTE kHeaderSystemBlock = 0x0B;
inline constexpr std::size_t kHeaderBytes = 36;
inline constexpr std::size_t kMaxArea1 = 65535;

// Memory areas a subroutine parameter may take, by data-type code and variable type.
DWORD ParameterMemoryAreas(DWORD dataType, LONG varType);

class CBlockZel final : public ZelComObject<CBlockZel, IBlockZel, IGPBZel>
{
public:
    static constexpr CLSID clsid = CLSID_BlockZel;

    CBlockZel();
    ~CBlockZel() override;

    // IBlockZel
    HRESULT ParseAndReturnSection(const BYTE* pbySourceBlock, LONG nSourceBytes, LONG eSection, BYTE** ppbySection,
                                  LONG* pnSectionBytes) override;
    HRESULT ParseExtendedDBArea1(LONG nBlockNumber, const BYTE* pbyArea1, LONG nArea1Bytes, BYTE** ppbyCPUHeaderData,
                                 LONG* pnCPUHeaderBytes, BYTE** ppbyWizHeaderData, LONG* pnWizHeaderBytes,
                                 BYTE** ppbyRawData, LONG* pnRawDataBytes) override;
    HRESULT DisassembleBlock(IBlockZelStore* pIStore, ISigZelServer* pISignatureServer, const BYTE* pbySourceBlock,
                             LONG nSourceBytes, const BYTE* pbyEdges, LONG nEdgeBytes, LONG nLanguage,
                             BOOL InChineseUserMode, LONG* pnBlockVersion, BOOL* pbPOUOrdered) override;
    HRESULT AssembleBlock(IBlockZelRetrieve* pIRetrieve, ISigZelServer* pISignatureServer, LONG nBlockType,
                          LONG nBlockNumber, LONG nBlockVersion, BOOL bForceExpandedFormat, BOOL bNoWizardInfo,
                          BOOL bUseChineseOpcode, BYTE** ppbyDestBlock, LONG* pnDestBytes, BYTE** ppbyEdgeData,
                          LONG* pnEdges) override;
    HRESULT AuthorizePOU(IBlockZelRetrieve* pIRetrieve, IBlockZelStore* pIStore, ISigZelServer* pISignatureServer,
                         LONG nBlockNumber, LONG nPOUType, LONG nPOUNumber, const BYTE* abyPassword) override;
    HRESULT GetBlockTimestamps(const BYTE* pbySourceBlock, LONG nSourceBytes, sBLOCKZel_TIMESTAMP* pCreatedTime,
                               sBLOCKZel_TIMESTAMP* pModifiedTime) override;
    HRESULT UpdateDB(BYTE** ppDB, LONG* pnDBSize, const BYTE* pEE, LONG nEESize, BOOL bNoArea3) override;
    HRESULT GenProgramOffsets(IBlockZelRetrieve* pIRetrieve, ISigZelServer* pISignatureServer, LONG nBlockNumber,
                              LONG eOBVersion, sBLOCKZel_INST_INFO** ppaInstructions, LONG* pnInstructions) override;
    HRESULT ComposeBlock(LONG nBlockType, LONG nBlockNumber, LONG nBlockVersion, LONG eLanguage,
                         BOOL bForceExpandedFormat, const BYTE* pArea1Data, LONG nArea1Bytes, const BYTE* pArea3Data,
                         LONG nArea3Bytes, BYTE** ppbyDestBlock, LONG* pnDestBytes) override;
    HRESULT CalcBlockSizes(IBlockZelRetrieve* pIRetrieve, ISigZelServer* pISignatureServer, LONG nOBVersion,
                           LONG nDBVersion, LONG* pnOBSize, LONG* pnOBSizeNoWiz, LONG* pnDBArea3Size) override;

    // IGPBZel
    HRESULT InitializeGPB() override;
    HRESULT InitRecipes() override;
    HRESULT InitDataLogs() override;
    HRESULT InitCpuBlocks(sGPBZel_CPU_BLOCK_INFO sOBInfo, sGPBZel_CPU_BLOCK_INFO sDBInfo,
                          sGPBZel_CPU_BLOCK_INFO sSDBInfo) override;
    HRESULT AddUserFile(const char* pszFileName, const char* pszFilePath) override;
    HRESULT AddUserFileData(const char* pszFileName, const BYTE* pData, LONG nDataSize) override;
    HRESULT FindUserFile(const char* pszFileName, sGPBZel_USER_FILE_INFO* pInfo) override;
    HRESULT GetUserFile(const char* pszFileName, sGPBZel_USER_FILE_INFO* pInfo, BYTE** pUncompData,
                        LONG* pnUnCompData) override;
    HRESULT GetUserFileByIndex(LONG nIndex, sGPBZel_USER_FILE_INFO* pInfo) override;
    HRESULT GetUserFileCount(LONG* pnUserFiles) override;
    HRESULT RemoveUserFile(const char* pszFileName) override;
    HRESULT GetGPB(BYTE** ppBlock, LONG* pnBlockSize) override;
    HRESULT SetGPB(const BYTE* pBlock, LONG nBlockSize) override;
    HRESULT SetGPBArea1(const BYTE* pArea1Data, LONG nArea1Size) override;
    HRESULT CalcGPBSize(LONG* pnBlockSize) override;
    HRESULT AddRecipe(LONG nRecipeIndex, sGPBZel_RECIPE_INFO sInfo) override;
    HRESULT AddDataLog(LONG nDataLogIndex, sGPBZel_DATA_LOG_INFO sInfo) override;
    HRESULT GetCpuBlocks(sGPBZel_CPU_BLOCK_INFO* psOBInfo, sGPBZel_CPU_BLOCK_INFO* psDBInfo,
                         sGPBZel_CPU_BLOCK_INFO* psSDBInfo) override;
    HRESULT GetRecipe(LONG nRecipeIndex, sGPBZel_RECIPE_INFO* psInfo) override;
    HRESULT GetDataLog(LONG nDataLogIndex, sGPBZel_DATA_LOG_INFO* psInfo) override;

private:
    // One unit as the program block describes it.
    struct PouRecord
    {
        WORD m_wType = 0;
        BYTE m_byNumber = 0;
        WORD m_wEntries = 0;
        std::string m_strName;
        BYTE m_byMajor = 0;
        BYTE m_byMinor = 0;
        ByteVec m_Interface;
        DWORD m_dwAttributes = 0;
        GUID m_Guid{};
        bool m_bProtected = false;
    };
    struct LibraryEntry
    {
        GUID m_Guid{};
        std::vector<std::pair<WORD, BYTE>> m_Pous;
    };
    struct UserFile
    {
        sGPBZel_USER_FILE_INFO m_Info;
        ByteVec m_Data;
    };
    // The data block items of versions 1 and 2.
    struct DbItem
    {
        BYTE m_byCode = 0;
        LONG m_eType = 0;
        LONG m_eSize = 0;
        DWORD m_dwValue = 0;
        std::string m_strText;
        std::size_t m_nOffset = 0;
        std::size_t m_nExtent = 0;
        BYTE m_byTabId = 0;
        BYTE m_byMark = 0;
        bool m_bArray = false;
        bool m_bLast = false;
        std::size_t m_nOrder = 0;
    };

    // Frame (CBlockZel.cpp).
    void Clear();
    void AttachSigServer(ISigZelServer* pCaller);
    void FindBlock(IBlockZelRetrieve* pRetrieve);
    LONG AssembleInto(IBlockZelRetrieve* pIRetrieve, ISigZelServer* pISignatureServer, LONG nBlockType,
                      LONG nBlockNumber, LONG nBlockVersion, BOOL bForceExpandedFormat, BOOL bNoWizardInfo,
                      BOOL bUseChineseOpcode, BYTE** ppbyDestBlock, LONG* pnDestBytes, BYTE** ppbyEdgeData,
                      LONG* pnEdges);
    LONG Caught(const char* method);

    // The image (CBlockZelImage.cpp).
    void ParseImage(const BYTE* pBlock, LONG nLength, LONG language);
    void ComposeHeader();
    std::size_t ImageSize() const;
    LONG OutputImage(BYTE** ppBlock, LONG* pnLength);
    void ReadVersion(IWizDataZel* pWizard);
    static BYTE LanguageCode(LONG language);
    void DumpImage(const char* title);

    // Program block (CBlockZelProgram.cpp, CBlockZelProgramDecode.cpp).
    void SetVersionFlags(LONG version);
    void AssembleProgram(IBlockZelRetrieve* pRetrieve, IWizDataZel* pWizard, bool offsetsOnly);
    void RegisterProjectSubroutines(IBlockZelRetrieve* pRetrieve);
    void AssemblePou(IBlockZelRetrieve* pRetrieve, LONG pouType, LONG index, bool offsetsOnly);
    void ReadNetwork(IBlockZelRetrieve* pRetrieve, LONG pouType, LONG pouNumber, LONG network, CInstructionList& list);
    void AppendFramingInstruction(WORD id, LONG number, bool withNumber);
    void AddRecord(LONG pouType, LONG pouNumber, LONG network, std::size_t byteOffset);
    void BuildArea3(IBlockZelRetrieve* pRetrieve, IWizDataZel* pWizard);
    void BuildFirstGenArea3();
    void ScrambleRegions();
    ByteVec SubroutineInterface(IBlockZelRetrieve* pRetrieve, LONG pouNumber);
    void DecodeProgram(IBlockZelStore* pStore, BlockJournal& journal);
    void ReadRecords(const ByteVec& content, std::size_t start, BlockJournal& journal);
    void RegisterRecordSubroutines();
    void SplitFirstGeneration();
    void DecodePou(std::size_t index, IBlockZelStore* pStore, BlockJournal& journal, std::size_t& area1Pos);
    void RegisterSubroutine(LONG number, const std::string& name, CComPtr<ISigZelSignature>& signature);

    // Data and system data blocks (CBlockZelData.cpp).
    void AssembleDataBlock(IBlockZelRetrieve* pRetrieve);
    void AssembleWizardDataBlock(IWizDataZel* pWizard, LONG wizardType);
    void AssembleSystemBlock(IBlockZelRetrieve* pRetrieve);
    void DecodeDataBlock(BlockJournal& journal);
    void DecodeSystemBlock(BlockJournal& journal);

    // Container block (CBlockZelContainer.cpp).
    void BuildContainer(ByteVec& image);
    void ReadContainerArea1(const ByteVec& area1, const ByteVec& area3);
    UserFile* FindFile(const char* pszFileName);
    void RecomputeFileOffsets();
    LONG AddFile(const char* pszFileName, ByteVec data, const sBLOCKZel_SYSTEMTIME& created,
                 const sBLOCKZel_SYSTEMTIME& modified);

    // The image.
    LONG m_nBlockType = 0;
    LONG m_nBlockNumber = 0;
    LONG m_nVersion = 0;
    LONG m_nLanguage = eBLOCKZel_LANG_TYPE_Qn_STL;
    bool m_bExpanded = false;
    bool m_bNoWizardInfo = false;
    bool m_bChineseOpcodes = false;
    bool m_bChineseUserMode = false;
    LONG m_nClientInfo = 0;
    sBLOCKZel_TIMESTAMP m_Created;
    sBLOCKZel_TIMESTAMP m_Modified;
    ByteVec m_Header;
    ByteVec m_Area1;
    ByteVec m_Area3;

    // Program block working state.
    bool m_bSecondGen = true;
    bool m_bProtectionRecords = false;
    bool m_bExtendedRecords = false;
    bool m_bLongLengths = false;
    bool m_bPouOrdered = true;
    std::vector<DWORD> m_Entries;
    std::vector<PouRecord> m_Records;
    std::vector<LibraryEntry> m_Libraries;
    std::vector<std::pair<std::size_t, std::size_t>> m_Regions;
    CEdgeTable m_Edges;
    std::vector<sBLOCKZel_INST_INFO> m_InstInfo;
    LONG m_nLastRecordNetwork = -1;
    LONG m_nPouInstCount = 0;
    LONG m_nNetworkInstCount = 0;
    bool m_bRunModeEdit = false;
    // A protected unit whose password the project did not confirm, and the units after it.
    bool m_bUndecoded = false;

    // Data block working state.
    std::vector<DbItem> m_DbItems;
    std::size_t m_nDbArea3Size = 0;

    // The object's own signature server, into which the project's subroutines are entered.
    CComPtr<ISigZelServer> m_pSigServer;
    CComPtr<ISigZelSignature> m_pSubroutineBase;

    // Container block.
    std::array<sGPBZel_CPU_BLOCK_INFO, 3> m_CpuBlocks{};
    std::array<sGPBZel_DATA_LOG_INFO, 4> m_DataLogs{};
    std::array<sGPBZel_RECIPE_INFO, 4> m_Recipes{};
    std::vector<UserFile> m_Files;

    BlockScrambleKeys m_Keys;
    std::unique_ptr<BlockDump> m_pDump;
};
