// The block builder's COM interfaces as the project model calls and serves them: the block
// builder itself (IBlockZel) and the project's block interfaces (IBlockZelRetrieve,
// IBlockZelStore), with their records, enumerations and error codes.
//
// Conventions: every method returns an HRESULT; texts cross as wide text (LPCOLESTR in,
// BSTR out, freed by the caller with SysFreeString); buffers handed out are task memory
// (CoTaskMemAlloc) that the caller frees.
#pragma once

#include <Signserver/SigZelInterfaces.h>

#include <com/Bstr.h>
#include <com/ComApi.h>
#include <com/Unknown.h>
#include <win/WinTypes.h>

// A block time stamp of the block builder's type library: eight 32-bit fields.
struct sBLOCKZel_TIMESTAMP
{
    LONG nYear = 0;
    LONG nMonth = 0;
    LONG nDOW = 0;
    LONG nDay = 0;
    LONG nHour = 0;
    LONG nMin = 0;
    LONG nSec = 0;
    LONG nMilliSec = 0;
};

// Errors of block access.
enum eBLOCKZel_ERRORS : LONG
{
    eBLOCKZel_ERROR_NONE = 0,
    eBLOCKZel_ERROR_INVALID_BLOCK = static_cast<LONG>(0xA0040001),
    eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE = static_cast<LONG>(0xA0040002),
    eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE = static_cast<LONG>(0xA0040003),
    eBLOCKZel_ERROR_ASSEMBLE_ERROR = static_cast<LONG>(0xA0040004),
    eBLOCKZel_ERROR_INVALID_PASSWORD = static_cast<LONG>(0xA0040005),
    eBLOCKZel_ERROR_INVALID_BLOCK_TYPE = static_cast<LONG>(0xA0040006),
    eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER = static_cast<LONG>(0xA0040007),
    eBLOCKZel_ERROR_CANT_UPLOAD_BLOCK = static_cast<LONG>(0xA0040008),
    eBLOCKZel_ERROR_INVALID_SUBPARAM = static_cast<LONG>(0xA0040009),
    eBLOCKZel_UPLOAD_BINARY_CORRUPTION = static_cast<LONG>(0xA004000A),
    eBLOCKZel_UNKNOWN_PROGRAM_VERSION = static_cast<LONG>(0xA004000B),
    eBLOCKZel_UPLOAD_RME_POU_ORDER_ERROR = static_cast<LONG>(0xA004000C),
    eBLOCKZel_ERROR_DISASSEMBLE_ERROR = static_cast<LONG>(0xA004000D),
    eBLOCKZel_ERROR_AUTHORIZE_ERROR = static_cast<LONG>(0xA004000E),
    eBLOCKZel_ERROR_AUTHORIZE_IN_RME = static_cast<LONG>(0xA004000F),
    eBLOCKZel_ERROR_INVALID_CLIENT_DATA = static_cast<LONG>(0xA0040010),
    eBLOCKZel_ERROR_NOT_SUPPORTED = static_cast<LONG>(0xA0040011),
    // The name the project model's comparison knows the code by: a block it cannot decode.
    eBLOCKZel_ERROR_CANNOT_DECODE = static_cast<LONG>(0xA0040011),
    eBLOCKZel_CANNOT_OPEN_IEC1131_PRJ = static_cast<LONG>(0xA0040012),
    eBLOCKZel_CANNOT_OPEN_TESSALY_PRJ = static_cast<LONG>(0xA0040013),
    eBLOCKZel_ERROR_GPB_ALREADY_EXISTS = static_cast<LONG>(0xA0040014),
    eBLOCKZel_ERROR_GPB_NOT_FOUND = static_cast<LONG>(0xA0040015),
    eBLOCKZel_ERROR_GPB_INVALID_REQUEST = static_cast<LONG>(0xA0040016),
    eBLOCKZel_ERROR_FILE_ACCESS = static_cast<LONG>(0xA0040017),
    eBLOCKZel_ERROR_CORRUPTED_BLOCK = static_cast<LONG>(0xA0040018),
};

// Block kinds: 0 all, 1 program block, 2 data block, 3 system block (4 to 6 the same kinds of
// an older controller line, not served).
enum eBLOCKZel_BLOCKTYPES : LONG
{
    eBLOCKZel_BLOCKTYPE_ALL = 0,
    eBLOCKZel_BLOCKTYPE_OB = 1,
    eBLOCKZel_BLOCKTYPE_DB = 2,
    eBLOCKZel_BLOCKTYPE_SDB = 3,
};

// Unit kinds; 1 counts all three.
enum eBLOCKZel_POUTYPES : LONG
{
    eBLOCKZel_POUTYPES_POU_ALL = 1,
    eBLOCKZel_POUTYPES_MAIN = 1000,
    eBLOCKZel_POUTYPES_SBR = 1001,
    eBLOCKZel_POUTYPES_INT = 1002,
};

// Unit attributes: 1 implicit (not an instruction unit), 2 made by a wizard, 4 from a library.
enum eBLOCKZel_POUATTR : LONG
{
    eBLOCKZel_POUATTR_NONE = 0,
    eBLOCKZel_POUATTR_IMPLICIT = 1,
    eBLOCKZel_POUATTR_WIZARD = 2,
    eBLOCKZel_POUATTR_LIBRARY = 4,
};

// Data block tab attributes: 1 read-write protected, 2 write protected, 4 wizard, 8 library.
enum eBLOCKZel_DBATTR : LONG
{
    eBLOCKZel_DBATTR_NONE = 0,
    eBLOCKZel_DBATTR_READ_WRITE = 1,
    eBLOCKZel_DBATTR_WRITE = 2,
    eBLOCKZel_DBATTR_WIZARD = 4,
    eBLOCKZel_DBATTR_LIBRARY = 8,
};

// An operand address: addressing mode, size, memory area and offset (bit operands count bits).
struct sBLOCKZel_ADDRESS_STRUCT
{
    LONG eAddrMode = 0;
    LONG eSize = 0;
    DWORD dwMemoryArea = 0;
    DWORD dwOffset = 0;
};

// A literal: type, size, the value's byte count and the value (a text for string literals,
// else four bytes little-endian). A value the project hands out is task memory.
struct sBLOCKZel_LITERAL_STRUCT
{
    LONG eType = 0;
    LONG eSize = 0;
    LONG nBytes = 0;
    BYTE* pValue = nullptr;
};

// Operand kinds: 0 literal, 1 address.
enum eBLOCKZel_OPERAND_TYPE : LONG
{
    eBLOCKZel_OPERAND_LITERAL = 0,
    eBLOCKZel_OPERAND_ADDRESS = 1,
};

// One operand of a compiled instruction.
struct sBLOCKZel_OPERAND
{
    eBLOCKZel_OPERAND_TYPE eOperandType = eBLOCKZel_OPERAND_LITERAL;
    sBLOCKZel_ADDRESS_STRUCT sAddress;
    sBLOCKZel_LITERAL_STRUCT sLiteral;
};

// One data block line: its address and row type.
struct sBLOCKZel_DBLINE_INFO
{
    sBLOCKZel_ADDRESS_STRUCT sAddress;
    LONG nRowType = 0;
};

// One item (value) of a data block line. A string handed over one character at a time
// comes as array items, the last one marked as the end of the array.
struct sBLOCKZel_DBITEM_INFO
{
    sBLOCKZel_LITERAL_STRUCT sLiteral;
    BOOL bArrayItem = FALSE;
    BOOL bEndofArray = FALSE;
};

// One parameter of a subroutine: name, variable kind (0 IN, 1 IN_OUT, 2 OUT), data-type mask
// and display format.
struct sBLOCKZel_SUBPARAM_INFO
{
    char szName[24] = {};
    LONG nVarType = 0;
    DWORD nDataType = 0;
    eSIGZel_LITERAL_TYPE eDisplayFormat = eSIGZel_LITERAL_NO_FORMAT;
};

// The names the block layout uses for some of the records and enumerations above.
using eBLOCKZel_POU_ATTRS = eBLOCKZel_POUATTR;
using sBLOCKZel_SUBPARAM = sBLOCKZel_SUBPARAM_INFO;
using uBLOCKZel_OPERAND = sBLOCKZel_OPERAND;
using sBLOCKZel_DB_LINE_INFO = sBLOCKZel_DBLINE_INFO;
using sBLOCKZel_DB_LINE_ITEM_INFO = sBLOCKZel_DBITEM_INFO;

// Row types of data block lines: normal, normal without size, extended, extended without size.
enum eBLOCKZel_DATAROW_TYPES : LONG
{
    eBLOCKZel_DATAROW_NORMAL = 1,
    eBLOCKZel_DATAROW_NORMAL_NOSIZE = 2,
    eBLOCKZel_DATAROW_EXTENDED = 3,
    eBLOCKZel_DATAROW_EXTENDED_NOSIZE = 4,
};

// Literal types of data block values (the values of the model's literal types).
enum eBLOCKZel_LITERAL_TYPES : LONG
{
    eBLOCKZel_LITERAL_BOOL = 0,
    eBLOCKZel_LITERAL_UNSIGNED = 1,
    eBLOCKZel_LITERAL_SIGNED = 2,
    eBLOCKZel_LITERAL_TIME = 3,
    eBLOCKZel_LITERAL_HEXADECIMAL = 4,
    eBLOCKZel_LITERAL_BINARY = 5,
    eBLOCKZel_LITERAL_ASCII = 6,
    eBLOCKZel_LITERAL_REAL = 7,
    eBLOCKZel_LITERAL_STRING = 8,
};

// Operand sizes of data block values.
enum eBLOCKZel_OPERAND_SIZE : LONG
{
    eBLOCKZel_OPERAND_SIZE_BYTE = 2,
    eBLOCKZel_OPERAND_SIZE_WORD = 4,
    eBLOCKZel_OPERAND_SIZE_DWORD = 8,
    eBLOCKZel_OPERAND_SIZE_STRING = 16,
    eBLOCKZel_OPERAND_SIZE_UNDEFINED = 64,
};

// How a project hands its contents to the block builder.
struct IBlockZelRetrieve : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{CA70F741-DE42-46B1-A43C-712107103DC4}");

    virtual HRESULT GetTypedBlockCount(LONG eBlockType, LONG* pnBlocks) = 0;
    virtual HRESULT GetTypedPOUCount(LONG nOB, LONG ePouType, LONG* pnPOUs) = 0;
    virtual HRESULT GetPOUNetworkCount(LONG nOB, LONG ePouType, LONG nPou, LONG* pnNetworks) = 0;
    virtual HRESULT GetNetworkInstCount(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG* pnInsts) = 0;
    virtual HRESULT GetOperandCount(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                                    LONG* pnOperandCount) = 0;
    virtual HRESULT GetSubParamCount(LONG nOB, LONG nPou, LONG* pnParameters) = 0;
    virtual HRESULT GetLibraryCount(LONG nOB, LONG* pnLibraries) = 0;
    virtual HRESULT GetSysParamCount(LONG nSDB, LONG* pnParameters) = 0;
    virtual HRESULT GetDBBinaryData(LONG nDB, BYTE** ppbyaData, LONG* pnDataBytes) = 0;
    virtual HRESULT GetDBTabCount(LONG nDB, LONG* pnTabs) = 0;
    virtual HRESULT GetDBTabInfo(LONG nDB, LONG nTab, BSTR* pszName, BYTE* pbyaPassword, LONG* pnDBAttrs,
                                 LONG* pnTabID) = 0;
    virtual HRESULT GetDBLineCount(LONG nDB, LONG nTabID, LONG* pnLines) = 0;
    virtual HRESULT GetDBLineInfo(LONG nDB, LONG nTabID, LONG nLine, sBLOCKZel_DBLINE_INFO* psLineInfo,
                                  LONG* nItems) = 0;
    virtual HRESULT GetDBLineItemInfo(LONG nDB, LONG nTabID, LONG nLine, LONG nItem,
                                      sBLOCKZel_DBITEM_INFO* psItemInfo) = 0;
    virtual HRESULT GetBlockInfo(LONG eBlockType, LONG nIndex, LONG* pnBlockNumber, sBLOCKZel_TIMESTAMP* psCreateTime,
                                 sBLOCKZel_TIMESTAMP* psModifyTime, LONG* peLanguage, BOOL* pbTargetIsMx,
                                 LONG* pnClientInfo) = 0;
    // The unit's 4-byte password in the clear, for the in-process block builder only.
    virtual HRESULT GetClientPassword(LPCOLESTR pszPouName, BYTE* pbyaDecryptedPassword) = 0;
    virtual HRESULT GetPOUInfo(LONG nOB, LONG ePouType, LONG nPouIndex, BSTR* pszName, LONG* pnNumber,
                               BYTE* pbyMajorVersion, BYTE* pbyMinorVersion, LONG* pePouAttr, BYTE* pbyaPassword,
                               BOOL* bPOUIsEncrypted, GUID** ppGuid) = 0;
    virtual HRESULT GetPOUBinaryData(LONG nOB, LONG ePouType, LONG nPou, BYTE** ppbyaData, LONG* pnDataBytes) = 0;
    virtual HRESULT GetSubParamInfo(LONG nOB, LONG nPou, LONG nParam, sBLOCKZel_SUBPARAM_INFO* pParamInfo) = 0;
    virtual HRESULT GetInstructionID(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                                     LONG* pnInstructionID) = 0;
    virtual HRESULT GetOperand(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst, LONG nOperand,
                               sBLOCKZel_OPERAND* puOperand) = 0;
    virtual HRESULT GetLibraryInfo(LONG nOB, LONG nLibrary, GUID** ppGuid, LONG* pnMajorLibVersion,
                                   LONG* pnMinorLibVersion, sBLOCKZel_ADDRESS_STRUCT* psAddr) = 0;
    virtual HRESULT GetUnknownData(LONG nOB, LONG* pnDataBytes, BYTE** ppbyData) = 0;
    virtual HRESULT GetSystemParameter(LONG nSDB, LONG nIndex, LONG* pnParamNumber, LONG* pnParamBytes,
                                       BYTE** ppbyParamData) = 0;
};
ZEL_DECLARE_IID(IBlockZelRetrieve);

// How the block builder fills a project from decoded blocks.
struct IBlockZelStore : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{1A8ADC26-2DA8-498B-AA52-CB34A43B565A}");

    virtual HRESULT AddBlock(LONG eBlockType, LONG nNumber, const sBLOCKZel_TIMESTAMP& sCreate,
                             const sBLOCKZel_TIMESTAMP& sModify, LONG eLanguage, LONG nClientInfo) = 0;
    virtual HRESULT AddPOU(LONG nOB, LONG ePouType, LONG nPouId, LPCOLESTR pszName, BYTE byMajor, BYTE byMinor,
                           LONG ePouAttr, const BYTE* pbyaPassword, BOOL bEncrypted) = 0;
    virtual HRESULT SetPOUGuid(LONG nOB, LONG ePouType, LONG nPouId, const GUID* pGuid) = 0;
    virtual HRESULT AddPOUBinaryData(LONG nOB, LONG ePouType, LONG nPouId, const BYTE* pData, LONG nBytes) = 0;
    virtual HRESULT AddSystemParameter(LONG nSDB, LONG nParamNumber, LONG nLength, const BYTE* pData) = 0;
    virtual HRESULT AddDBBinaryData(LONG nDB, const BYTE* pData, LONG nLength) = 0;
    virtual HRESULT AddDBTab(LONG nDB, LONG nTabID, LPCOLESTR pszName, const BYTE* pbyaPassword, LONG nTabAttrs) = 0;
    virtual HRESULT AddDBLine(LONG nDB, LONG nTabID, const sBLOCKZel_DBLINE_INFO* psLineInfo) = 0;
    virtual HRESULT AddDBLineItem(LONG nDB, LONG nTabID, LONG nLine, const sBLOCKZel_DBITEM_INFO* psItemInfo) = 0;
    virtual HRESULT AddDBComment(LONG nDB, LONG nTabID, LPCOLESTR pszComment) = 0;
    virtual HRESULT AddDBLineComment(LONG nDB, LONG nTabID, LONG nLine, LPCOLESTR pszComment) = 0;
    virtual HRESULT InsertDBLineAt(LONG nDB, LONG nTabID, LONG nLine, const sBLOCKZel_DBLINE_INFO* psLineInfo) = 0;
    virtual HRESULT RemoveDBLineAt(LONG nDB, LONG nTabPos, LONG nLine) = 0;
    virtual HRESULT AddOperand(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                               const sBLOCKZel_OPERAND& sOperand) = 0;
    virtual HRESULT AddUnknownData(LONG nOB, const BYTE* pData, LONG nLength) = 0;
    virtual HRESULT AddLibrary(LONG nOB, const sBLOCKZel_ADDRESS_STRUCT& sStartAddr, const GUID* pGuid, LONG nMajor,
                               LONG nMinor, BOOL* pbLibraryAccepted) = 0;
    virtual HRESULT AddInstructionID(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInstructionID) = 0;
    virtual HRESULT AddNetworkComment(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LPCOLESTR pszComment) = 0;
    virtual HRESULT AddLineComment(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nLine,
                                   LPCOLESTR pszComment) = 0;
    virtual HRESULT AddNetwork(LONG nOB, LONG ePouType, LONG nPou) = 0;
    virtual HRESULT AddSubParameter(LONG nOB, LONG nPou, LONG nIndex, const sBLOCKZel_SUBPARAM_INFO& sParam) = 0;
    // Unscrambles a password for the in-process block builder only.
    virtual HRESULT AuthorizePassword(LONG nOB, const BYTE* pbyaEncrypted, BYTE* pbyaDecrypted, BOOL* pbDidDecrypt) = 0;
};
ZEL_DECLARE_IID(IBlockZelStore);

// Program block versions: -1 first generation, 0 to 9 second generation (the layout each
// selects is the block builder's).
enum eBLOCKZel_OB_VERSIONS : LONG
{
    eBLOCKZel_OB_VERSION_1ST_GEN = -1,
    eBLOCKZel_OB_VERSION_2ND_GEN_0 = 0,
    eBLOCKZel_OB_VERSION_2ND_GEN_1 = 1,
    eBLOCKZel_OB_VERSION_I_CRASH_312 = 2,
    eBLOCKZel_OB_VERSION_2ND_GEN_2 = 3,
    eBLOCKZel_OB_VERSION_2ND_GEN_3 = 4,
    eBLOCKZel_OB_VERSION_2ND_GEN_4 = 5,
    eBLOCKZel_OB_VERSION_2ND_GEN_5 = 6,
    eBLOCKZel_OB_VERSION_2ND_GEN_6 = 7,
    eBLOCKZel_OB_VERSION_2ND_GEN_7 = 8,
    eBLOCKZel_OB_VERSION_2ND_GEN_8 = 9,
    eBLOCKZel_OB_VERSION_LATEST = 9,
};

// The parts of a block image.
enum eBLOCKZel_SECTIONS : LONG
{
    eBLOCKZel_SECTION_HEADER = 0,
    eBLOCKZel_SECTION_AREA1 = 1,
    eBLOCKZel_SECTION_AREA3 = 2,
};

// Editor languages a program block records.
enum eBLOCKZel_LANG_TYPES : LONG
{
    eBLOCKZel_LANG_TYPE_Qn_LAD = 0,
    eBLOCKZel_LANG_TYPE_Qn_STL = 1,
    eBLOCKZel_LANG_TYPE_Qn_FBD = 2,
    eBLOCKZel_LANG_TYPE_IEC_LD = 3,
    eBLOCKZel_LANG_TYPE_IEC_FBD = 4,
};

// Where one instruction of the program block lies (GenProgramOffsets).
struct sBLOCKZel_INST_INFO
{
    LONG ePouType = 0;
    LONG nPOUNumber = 0;
    LONG nNetwork = 0;
    LONG nNetworlInstOffset = 0;
    LONG nPouInstOffset = 0;
    LONG nProgramInstOffset = 0;
    LONG nByteOffset = 0;
};

// The block builder: assembles a project's blocks and decodes blocks into a project. The
// project pointers are any interface of the project's data object; the builder asks it for
// the interfaces it needs. Methods in slot order.
struct IBlockZel : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{64187036-1B6F-4973-8543-76954858AFF8}");

    // One section (eBLOCKZel_SECTIONS) of a block, in task memory.
    virtual HRESULT ParseAndReturnSection(const BYTE* pbySourceBlock, LONG nSourceBytes, LONG eSection,
                                          BYTE** ppbySection, LONG* pnSectionBytes) = 0;
    // Splits area 1 of a wizard data block; the three outputs are task memory.
    virtual HRESULT ParseExtendedDBArea1(LONG nBlockNumber, const BYTE* pbyArea1, LONG nArea1Bytes,
                                         BYTE** ppbyCPUHeaderData, LONG* pnCPUHeaderBytes, BYTE** ppbyWizHeaderData,
                                         LONG* pnWizHeaderBytes, BYTE** ppbyRawData, LONG* pnRawDataBytes) = 0;
    // Fills the project from a block.
    virtual HRESULT DisassembleBlock(IBlockZelStore* pIStore, ISigZelServer* pISignatureServer,
                                     const BYTE* pbySourceBlock, LONG nSourceBytes, const BYTE* pbyEdges,
                                     LONG nEdgeBytes, LONG nLanguage, BOOL InChineseUserMode, LONG* pnBlockVersion,
                                     BOOL* pbPOUOrdered) = 0;
    // Builds a block from the project; *ppBlock and *ppEdges are task memory.
    virtual HRESULT AssembleBlock(IBlockZelRetrieve* pIRetrieve, ISigZelServer* pISignatureServer, LONG nBlockType,
                                  LONG nBlockNumber, LONG nBlockVersion, BOOL bForceExpandedFormat, BOOL bNoWizardInfo,
                                  BOOL bUseChineseOpcode, BYTE** ppbyDestBlock, LONG* pnDestBytes, BYTE** ppbyEdgeData,
                                  LONG* pnEdges) = 0;
    virtual HRESULT AuthorizePOU(IBlockZelRetrieve* pIRetrieve, IBlockZelStore* pIStore,
                                 ISigZelServer* pISignatureServer, LONG nBlockNumber, LONG nPOUType, LONG nPOUNumber,
                                 const BYTE* abyPassword) = 0;
    virtual HRESULT GetBlockTimestamps(const BYTE* pbySourceBlock, LONG nSourceBytes, sBLOCKZel_TIMESTAMP* pCreatedTime,
                                       sBLOCKZel_TIMESTAMP* pModifiedTime) = 0;
    virtual HRESULT UpdateDB(BYTE** ppDB, LONG* pnDBSize, const BYTE* pEE, LONG nEESize, BOOL bNoArea3) = 0;
    // The instruction records of the program block, in task memory.
    virtual HRESULT GenProgramOffsets(IBlockZelRetrieve* pIRetrieve, ISigZelServer* pISignatureServer,
                                      LONG nBlockNumber, LONG eOBVersion, sBLOCKZel_INST_INFO** ppaInstructions,
                                      LONG* pnInstructions) = 0;
    virtual HRESULT ComposeBlock(LONG nBlockType, LONG nBlockNumber, LONG nBlockVersion, LONG eLanguage,
                                 BOOL bForceExpandedFormat, const BYTE* pArea1Data, LONG nArea1Bytes,
                                 const BYTE* pArea3Data, LONG nArea3Bytes, BYTE** ppbyDestBlock, LONG* pnDestBytes) = 0;
    virtual HRESULT CalcBlockSizes(IBlockZelRetrieve* pIRetrieve, ISigZelServer* pISignatureServer, LONG nOBVersion,
                                   LONG nDBVersion, LONG* pnOBSize, LONG* pnOBSizeNoWiz, LONG* pnDBArea3Size) = 0;
};
ZEL_DECLARE_IID(IBlockZel);

// The block builder's class.
inline constexpr CLSID CLSID_BlockZel = ZelGuidLiteral("{B40CEE65-8898-4916-8E4F-D63D23ABD34D}");
