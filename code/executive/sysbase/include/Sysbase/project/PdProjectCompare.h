// PdProjectCompare: compares a project with the program in the connected controller: the
// controller's blocks are uploaded, decoded by the block builder into a temporary project
// and compared unit by unit and network by network.
#pragma once

#include <SysbaseInterfaces/project/BlockZelInterfaces.h>
#include <LinkeightInterfaces/ICommZel.h>

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CArray.h>
#include <afx/CString.h>

class PdPou;
class PdProject;

// One difference found in the program.
struct OBCompareResultStruct
{
    Pd_ID m_Id;
    LONG m_nNetwork = -1;
    LONG m_nInstruction = -1;
    LONG m_eError = 0;
};

// Kinds of program differences.
enum eCompErrors : LONG
{
    eCompNetworkDiffers = 0,
    eCompPouOnlyInProject = 1,
    eCompPouOnlyInPlc = 2,
    eCompNetworkCount = 4,
    eCompProtection = 5,
    eCompProtectedPouDiffers = 6,
    eCompInstructionCount = 7,
    eCompLocalTable = 8,
    eCompName = 10,
};

// Content flags of Compare.
inline constexpr DWORD PD_COMPARE_PROGRAM = 0x02;
inline constexpr DWORD PD_COMPARE_DATABLOCK = 0x04;
inline constexpr DWORD PD_COMPARE_SYSTEMBLOCK = 0x08;
inline constexpr DWORD PD_COMPARE_RECIPES = 0x10;
inline constexpr DWORD PD_COMPARE_DATALOGS = 0x20;

// The uploaded program could not be decoded; the units were not in order.
inline constexpr LONG SC_COMPARE_CANNOT_DECODE = static_cast<LONG>(0xA00003FA);
inline constexpr LONG SC_COMPARE_UNORDERED = static_cast<LONG>(0xA0000947);

// Memory cartridges up to this size hold no recipes or data logs.
inline constexpr LONG PD_COMPARE_MIN_CARTRIDGE = 0x8000;

// The comparison of one project; the servers are borrowed, not owned.
class PdProjectCompare
{
public:
    PdProjectCompare(PdProject& project, ICommZel* pComm, IBlockZel* pBlockwright);

    // Fills the five lists of difference texts (program, data block, system block, recipes,
    // data logs) for the contents named by the flags; 0 or the status code.
    LONG Compare(CStringArray& program, CStringArray& dataBlock, CStringArray& systemBlock, CStringArray& recipes,
                 CStringArray& dataLogs, DWORD flags, DWORD pouOrder);
    // Records the differences between the project's units and the other project's.
    LONG ComparePous(PdProject& other);
    int ComparePou(PdPou& own, PdPou& other, OBCompareResultStruct& record);
    int ComparePouProtection(int nProtected, const PdPou& own, const PdPou& other) const;
    int SetCompareError(LONG error, int bProtected, int count, OBCompareResultStruct& record);
    // Compares the uploaded data block with the one the project builds.
    LONG CompareDataBlock(const BYTE* pBlock, LONG nLength, CStringArray& lines);
    // Records the system block parts that differ from the other project's (two values each:
    // the part's block id and the index within the part).
    LONG CompareSDB(PdProject& other);
    // The recipes (blocks 0xFF00 to 0xFF03) and data logs (0xFF80 to 0xFF83) of the memory
    // cartridge: each block is uploaded and decoded, and its wizard data compared with the
    // project's of that number. A cartridge too small for them gives text 12129.
    LONG CompareRecipes(CStringArray& lines);
    LONG CompareDataLogs(CStringArray& lines);
    // One block: the controller's wizard data (null when the controller lacks the block)
    // against the project's. A recipe compares its definition and its data sets, a data log
    // its definition only.
    LONG CompareRecipe(LONG nBlock, const CByteArray* pDefinition, const CByteArray* pInstance, CStringArray& lines);
    LONG CompareDataLog(LONG nBlock, const CByteArray* pDefinition, CStringArray& lines);
    // 1 when the last comparison found a difference.
    int CompareFailed() const;

    const CArray<OBCompareResultStruct>& GetResults() const { return m_aResults; }
    const CDWordArray& GetSdbResults() const { return m_aSdbResults; }
    // The text line of a system block difference.
    static CString FormatSdbResult(DWORD blockId, DWORD index);
    // The text line of a program difference.
    CString FormatResult(const OBCompareResultStruct& record, PdProject& other) const;

private:
    LONG CompareProgram(PdProject& temp, ISigZelServer* pSigServer, CStringArray& lines, DWORD pouOrder);
    LONG CompareSystemBlock(PdProject& temp, ISigZelServer* pSigServer, CStringArray& lines);
    // Decodes a block into the temporary project.
    LONG Decode(PdProject& temp, ISigZelServer* pSigServer, const BYTE* pBlock, LONG nBlock, LONG* pnBlockVersion,
                BOOL* pbUnitsOrdered);
    // 1 when the memory cartridge can hold recipes and data logs.
    int IsCartridgeUsable();
    // Uploads and decodes the cartridge blocks from the first number on and compares each.
    LONG CompareWizardBlocks(LONG nFirstBlock, CStringArray& lines);
    // The wizard data of a block number in a project (false when it has none).
    static bool WizardDataOf(PdProject& project, LONG nBlock, CByteArray& definition, CByteArray& instance);

    PdProject& m_Project;
    ICommZel* m_pComm;
    IBlockZel* m_pBlockwright;
    CArray<OBCompareResultStruct> m_aResults;
    CDWordArray m_aSdbResults;
};
