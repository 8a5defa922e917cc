// The COM interfaces, class ids and ProgIDs of the instruction signature server.
//
// Conventions shared by every method:
//  - Every method returns an HRESULT; S_OK on success.
//  - An interface handed out carries one reference for the caller, who releases it. Such an
//    out pointer must be non-null and must not already hold a pointer (E_POINTER otherwise),
//    so that no reference the caller holds is overwritten and lost.
//  - A text handed out as BSTR is allocated for the caller, who frees it with SysFreeString;
//    LPOLESTR texts are task memory (CoTaskMemFree).
//  - SIGZEL_E_NOT_FOUND is the failure of a look-up: no signature for an instruction id,
//    no subroutine with that number, no parameter at an index.
#pragma once

#include <Signserver/SigZelTypes.h>

#include <com/Bstr.h>
#include <com/ComApi.h>
#include <com/Unknown.h>

// The device feature server's view of the opcodes a controller type executes (declared in
// Featserver/IDeviceZelFeatures.h).
struct IDeviceZelOpcode;

// No signature (or subroutine, library unit, parameter) for what was asked.
inline constexpr HRESULT SIGZEL_E_NOT_FOUND = ZelResult(0xA0030001);

// One formal parameter of an instruction signature.
struct ISigZelParameter : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{81262BE7-433D-4B7B-81E6-509927ACD85A}");

    virtual HRESULT GetName(BSTR* pName) = 0;
    virtual HRESULT SetName(LPCOLESTR name) = 0;
    virtual HRESULT GetVarType(eSIGZel_VAR_TYPE* pVarType) = 0;
    virtual HRESULT SetVarType(eSIGZel_VAR_TYPE varType) = 0;
    // DATA_TYPE_MASK bits; bit 31 (SIGZEL_DATA_POWER_FLOW) marks a power-flow pin. Setting the
    // data types also sets the size that follows from them.
    virtual HRESULT GetDataTypes(DWORD* pDataTypes) = 0;
    virtual HRESULT SetDataTypes(DWORD dataTypes) = 0;
    // MEMORY_AREA_MASK bits.
    virtual HRESULT SetMemoryAreas(DWORD memoryAreas) = 0;
    virtual HRESULT GetDefStatusFormat(eSIGZel_LITERAL_TYPE* pFormat) = 0;
    virtual HRESULT SetDefStatusFormat(eSIGZel_LITERAL_TYPE format) = 0;
    // OPERAND_SIZE: 1 bit, 2 byte, 4 word, 8 double word, 16 string, 32 no size.
    virtual HRESULT GetSize(int* pSize) = 0;
    // -8 a string input, -9 a string output, 0 otherwise.
    virtual HRESULT GetAddrRangeQual(int* pQual) = 0;
};
ZEL_DECLARE_IID(ISigZelParameter);

// One instruction signature: what the instruction looks like in the editors and in code.
struct ISigZelSignature : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{EEB24189-AD0D-4EC2-B8C5-BE7A1A65A3D3}");

    // The instruction id; for a subroutine signature the subroutine's number.
    virtual HRESULT GetInstId(int* pId) = 0;
    virtual HRESULT GetInstructionType(eSIGZel_INST_TYPE* pType) = 0;
    // eSIGZel_EDITORS mask.
    virtual HRESULT GetEditors(int* pEditors) = 0;
    // eSIGZel_INSTRUCTION_SETS mask.
    virtual HRESULT GetInstructionSets(int* pSets) = 0;
    // eSIGZel_INSTR_CATEGORY bits in the maker's and in the IEC mode.
    virtual HRESULT GetInstructionCategory(int* pCategory) = 0;
    virtual HRESULT GetIECInstructionCategory(int* pCategory) = 0;
    // eSIGZel_EXEC_STAT_SCHEMES value.
    virtual HRESULT GetExecutionStatusScheme(int* pScheme) = 0;
    // eSIGZel_EXP_FORMAT value.
    virtual HRESULT GetMacroExpansionFormat(int* pFormat) = 0;
    // The mnemonic in the maker's set.
    virtual HRESULT GetTessalyMnemonic(BSTR* pMnemonic) = 0;
    // Related instructions; -1 when there is none.
    virtual HRESULT GetSTLVersion(int* pId) = 0;
    virtual HRESULT GetLADVersion(int* pId) = 0;
    virtual HRESULT GetFBDVersion(int* pId) = 0;
    // Flags (0 or 1).
    virtual HRESULT GetReturnsStackInfo(int* pFlag) = 0;
    virtual HRESULT GetStackUsage(int* pUsage) = 0;
    virtual HRESULT GetSetsENO(int* pFlag) = 0;
    virtual HRESULT GetIsOverloaded(int* pFlag) = 0;
    virtual HRESULT GetRunModeEdgeBit(int* pEdgeBit) = 0;
    virtual HRESULT HasPowerFlowIn(int* pFlag) = 0;
    virtual HRESULT HasPowerFlowOut(int* pFlag) = 0;
    // The GUID of the program unit behind a subroutine or library signature, as task memory
    // (*ppGuid is null and the result S_FALSE when the signature has none).
    virtual HRESULT GetGuid(GUID** ppGuid) = 0;

    // Parameters by index: E_INVALIDARG (GetParameter) or SIGZEL_E_NOT_FOUND for an index
    // outside the parameters.
    virtual HRESULT GetParameterCount(int* pCount) = 0;
    virtual HRESULT GetParameter(int index, ISigZelParameter** ppParameter) = 0;
    virtual HRESULT GetParameterName(int index, BSTR* pName) = 0;
    virtual HRESULT GetParameterSize(int index, int* pSize) = 0;
    virtual HRESULT GetParameterDefStatusType(int index, eSIGZel_LITERAL_TYPE* pType) = 0;
    virtual HRESULT GetParameterVarType(int index, eSIGZel_VAR_TYPE* pType) = 0;
    virtual HRESULT GetParameterMemoryAreas(int index, DWORD* pAreas) = 0;
    virtual HRESULT GetParameterDataTypes(int index, DWORD* pTypes) = 0;
    // Where the box keeps its parameters; an index is -1 when there is no such parameter.
    // With generateOnCall a call box shows its first operand on the enable input.
    virtual HRESULT GetParamProfileInfo(int* pTopIndex, int* pPowerFlowIndex, int* pInputIndex, int* pEnoIndex,
                                        int* pOutputIndex, int* pPowerFlowCount, int* pInputCount, int* pOutputCount,
                                        int generateOnCall) = 0;

    // Edits, used for subroutine signatures that the project model builds.
    virtual HRESULT SetGuid(REFGUID guid) = 0;
    virtual HRESULT SetEditors(int editors) = 0;
    virtual HRESULT SetExecutionStatusScheme(int scheme) = 0;
    // Copies everything of this signature (parameters as new objects) into pTarget, which
    // must be a signature of this server (E_NOINTERFACE otherwise).
    virtual HRESULT CopyTo(ISigZelSignature* pTarget) = 0;
    virtual HRESULT DeleteAllParameters() = 0;
    // Appends (AddParameter) or inserts a parameter of this server, keeping a reference;
    // E_POINTER for null, E_NOINTERFACE for another kind of parameter object, E_FAIL for an
    // index outside 0 to the parameter count.
    virtual HRESULT AddParameter(ISigZelParameter* pParameter, int* pIndex) = 0;
    virtual HRESULT InsertParameterAt(int index, ISigZelParameter* pParameter) = 0;
};
ZEL_DECLARE_IID(ISigZelSignature);

// Offered by the server's own signature objects only.
struct ISigZelSignatureServerOnlyAccess : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{1B603A1C-C123-4F14-9228-2221E43B9407}");

    // E_FAIL when the instruction has no compile format.
    virtual HRESULT GetCompileFormat(eSIGZel_COMPILE_FORMAT* pFormat) = 0;
};
ZEL_DECLARE_IID(ISigZelSignatureServerOnlyAccess);

// A list of signatures: the loaded instruction signatures, or the subroutine signatures of a
// server (which a library's signatures are once the library is added to the map).
struct ISigZelSignatureList : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{AA005B98-8507-424E-BB08-D2748C3F2905}");

    // Empties a subroutine list; E_ACCESSDENIED for the loaded instruction signatures.
    virtual HRESULT RemoveAll() = 0;
};
ZEL_DECLARE_IID(ISigZelSignatureList);

// The signature lists of the instruction libraries, by library number (2000 and above).
struct ISigZelSignatureListMap : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{88295A18-D23F-469E-ADD5-51FA8C355D15}");

    // Adds a subroutine list of this server under the first free library number.
    virtual HRESULT Add(ISigZelSignatureList* pList, int* pLibraryNum) = 0;
    virtual HRESULT RemoveAt(int libraryNum) = 0;
};
ZEL_DECLARE_IID(ISigZelSignatureListMap);

// The instruction signature server. Instruction ids: 1001 is the subroutine call, whose
// sub-id is the subroutine's number (-1: the call instruction itself, the template of every
// subroutine signature); ids above 1001 are library numbers, whose sub-id is the number of
// the library's unit; other ids are the loaded instruction signatures.
struct ISigZelServer : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{878C4920-3721-4773-A384-51A99B4B99C6}");

    // Loading and sharing.
    // Loads a signature file; null loads "zelkor.sig" from the server's own folder.
    virtual HRESULT CreateInstructionSignatures(LPCOLESTR fileName) = 0;
    virtual HRESULT CreateLibrarySignatureListMap() = 0;
    virtual HRESULT GetInstructionSignatureList(ISigZelSignatureList** ppList) = 0;
    // Shares another server's instruction signatures (null lets them go); E_NOINTERFACE for
    // a list that holds no instruction signatures.
    virtual HRESULT SetInstructionList(ISigZelSignatureList* pList) = 0;
    virtual HRESULT GetLibrarySignatureListMap(ISigZelSignatureListMap** ppMap) = 0;
    virtual HRESULT SetLibrarySignatureListMap(ISigZelSignatureListMap* pMap) = 0;
    virtual HRESULT GetSubroutineSignatureList(ISigZelSignatureList** ppList) = 0;
    virtual HRESULT GetLibraryNumFromIndex(int libraryIndex, int* pLibraryNum) = 0;
    // The folder of the signature file (task memory).
    virtual HRESULT GetProfilePath(LPOLESTR* pPath) = 0;

    // Modes.
    virtual HRESULT SetMnemonic(eSIGZel_MNEMONICS mnemonics) = 0;
    virtual HRESULT SetRunModeEditMode(int runModeEdit) = 0;
    // Leaves *pRunModeEdit unchanged when no instruction signatures are loaded.
    virtual HRESULT GetRunModeEditMode(int* pRunModeEdit) = 0;
    virtual HRESULT UpdateOpcodeSupport(IDeviceZelOpcode* pOpcodes) = 0;
    virtual HRESULT GetCPUSupportsENO(int* pSupportsEno) = 0;

    // Signatures.
    virtual HRESULT GetSignature(int instId, int subId, ISigZelSignature** ppSignature) = 0;
    virtual HRESULT GetSubroutineSignature(int subroutine, ISigZelSignature** ppSignature) = 0;
    virtual HRESULT GetLibrarySignatureByIndex(int libraryNum, int unit, ISigZelSignature** ppSignature) = 0;
    virtual HRESULT GetInstructionSignatureByID(int instId, ISigZelSignature** ppSignature) = 0;
    virtual HRESULT GetInstructionSignatureByOpcode(int opcode, ISigZelSignature** ppSignature) = 0;
    virtual HRESULT GetInstructionSignatureCount(int* pCount) = 0;
    virtual HRESULT GetInstructionSignatureByIndex(int index, ISigZelSignature** ppSignature) = 0;
    virtual HRESULT HasASignature(int instId, int subId, int* pHasSignature) = 0;
    virtual HRESULT GetSignatureParameter(int instId, int subId, int index, ISigZelParameter** ppParameter) = 0;
    virtual HRESULT GetSignatureParameterCount(int instId, int subId, int* pCount) = 0;

    // Queries by instruction id and sub-id.
    // The mnemonic in the current mnemonic set; the name of a subroutine or library unit.
    virtual HRESULT GetSignatureName(int instId, int subId, BSTR* pName) = 0;
    // Instructions first (current mnemonic set), then subroutines, then library units.
    virtual HRESULT GetIdsByName(int* pInstId, int* pSubId, LPCOLESTR name) = 0;
    virtual HRESULT GetInstructionType(int instId, int subId, eSIGZel_INST_TYPE* pType) = 0;
    virtual HRESULT GetInstructionSets(int instId, int subId, int* pSets) = 0;
    virtual HRESULT GetInstructionIsOverloaded(int instId, int subId, int* pOverloaded) = 0;
    virtual HRESULT GetSignatureSetsENO(int instId, int subId, int useStlVersion, int* pSetsEno) = 0;
    // Ids above 1000 give 0.
    virtual HRESULT HasRunModeEdgeBit(int instId, int subId, int* pEdgeBit) = 0;
    // Leaves *pSupported unchanged when no signatures are there for the id.
    virtual HRESULT GetSupported(int instId, int subId, int* pSupported) = 0;
    virtual HRESULT GetParamProfileInfo(int instId, int subId, int* pTopIndex, int* pPowerFlowIndex, int* pInputIndex,
                                        int* pEnoIndex, int* pOutputIndex, int* pPowerFlowCount, int* pInputCount,
                                        int* pOutputCount, int generateOnCall) = 0;

    // Queries by instruction id only.
    virtual HRESULT GetSTLVersion(int instId, int* pId) = 0;
    // Conversion 1 (eSIGZel_STL_CONVERSION_AND) the STL AND version, 2 the OR version, any
    // other value the STL version.
    virtual HRESULT GetSTLConversionVersion(int instId, int conversion, int* pId) = 0;
    virtual HRESULT GetLADVersion(int instId, int* pId) = 0;
    virtual HRESULT GetFBDVersion(int instId, int* pId) = 0;

    // Byte code.
    // Id 1001: 0xD5 for fewer than 2 operands or sub-id -1, else 0xFE23; E_FAIL for an
    // instruction without an opcode.
    virtual HRESULT GetOpCode(int instId, int subId, int numOperands, int* pOpcode) = 0;
    // E_FAIL when the instruction with that opcode has no compile format.
    virtual HRESULT GetCompileFormat(int opcode, eSIGZel_COMPILE_FORMAT* pFormat) = 0;

    // Subroutine (id 1001) and library unit signatures, kept per server.
    // Registers the signature under the id and sub-id with that name (and makes the sub-id its
    // instruction id); SIGZEL_E_NOT_FOUND when the server keeps no list for the id,
    // E_INVALIDARG for a negative id or sub-id, E_POINTER for a null signature.
    virtual HRESULT AddSignature(int instId, int subId, LPCOLESTR name, ISigZelSignature* pSignature) = 0;
    virtual HRESULT ChangeSignatureName(int instId, int subId, LPCOLESTR name) = 0;
    // E_FAIL when the new number is taken by another subroutine.
    virtual HRESULT MoveSubroutine(int oldSubId, int newSubId) = 0;
    virtual HRESULT RemoveByInstId(int instId, int subId) = 0;

    // A stamp that changes whenever a name that GetSignatureName or GetIdsByName answers may
    // have changed, in this server or in any other server of the process (the mnemonic set,
    // loaded or shared signatures, a signature added, renamed, copied onto, moved or removed,
    // a server made). The stamps come from one sequence of the process, so that a server made
    // anew (at the same address, or from its library loaded again) never answers a stamp that
    // an earlier server did. A caller may keep a name while its server's stamp stays the same.
    // E_NOTIMPL from a server that keeps no stamp: ask it every time.
    virtual HRESULT GetNameStamp(ULONGLONG* pStamp) = 0;
};
ZEL_DECLARE_IID(ISigZelServer);

// Classes.
inline constexpr CLSID CLSID_SigZelServer = ZelGuidLiteral("{A71E3F23-F940-4A9C-8F96-8C952B38FCC5}");
inline constexpr CLSID CLSID_SigZelSignature = ZelGuidLiteral("{A3904B73-4D7E-4B8F-B9C7-E85E6E38078A}");
inline constexpr CLSID CLSID_SigZelParameter = ZelGuidLiteral("{A576A3AE-5BCF-4676-8276-EBD4FBB48552}");

// ProgIDs (version-independent ones follow CurVer to the versioned ones).
inline constexpr const char* SIGZEL_PROGID_SERVER = "SigZelServer.SigZelServer";
inline constexpr const char* SIGZEL_PROGID_SERVER_1 = "SigZelServer.SigZelServer.1";
inline constexpr const char* SIGZEL_PROGID_SIGNATURE = "SigZelServer.SigZelSignature";
inline constexpr const char* SIGZEL_PROGID_SIGNATURE_1 = "SigZelServer.SigZelSignature.1";
inline constexpr const char* SIGZEL_PROGID_PARAMETER = "SigZelServer.SigZelParameter";
inline constexpr const char* SIGZEL_PROGID_PARAMETER_1 = "SigZelServer.SigZelParameter.1";
