// PdWizardDataMgr: the wizard manager: encodes a wizard's configuration into the project's
// data block and symbol tables, generates its program units, and reads a stored
// configuration back. The code-generation and data-row primitives, the high-speed counter's
// program, the regeneration of stored configurations and the first-generation text display
// block are the manager's own; the encoders of the other kinds install themselves as the
// manager's generators, and without them those members answer SC_DW_WIZARD_NOT_AVAILABLE and
// change nothing.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Objkeep/PdDbObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Ifaceset/wizard/EXTDQ3ConfigReference.h>
#include <Sysbase/project/PdProject.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>

#include <afx/CArray.h>

class CBaseOperand;
class EXHSCWizardConfiguration;
class EX_TDQ3WizardConfiguration;
class PdDBLine;
class PdString;

// The wizard encoders and program generators are not installed.
inline constexpr STATUSCODE SC_DW_WIZARD_NOT_AVAILABLE = ZelResult(0xA0000730);
// No configuration of the kind has the identifier, or the kind has no stored configurations.
inline constexpr STATUSCODE SC_WIZ_NO_CONFIGURATION = ZelResult(0xA0000735);
// A stored text or block does not have the shape or length its reader expects.
inline constexpr STATUSCODE SC_WIZ_BAD_BLOCK = ZelResult(0xA0000711);
// A data-block row lacks the operand asked for, or it is of a kind that cannot give it.
inline constexpr STATUSCODE SC_WIZ_BAD_ROW = ZelResult(0xE0000AF0);
// A routine the wizard would generate is named like a unit the wizard did not generate
// (the user's own code is never taken over), or the name is empty or too long.
inline constexpr STATUSCODE SC_WIZ_NAME_TAKEN = ZelResult(0xA000072C);
inline constexpr STATUSCODE SC_WIZ_NAME_EMPTY = ZelResult(0xA000072A);
inline constexpr STATUSCODE SC_WIZ_NAME_TOO_LONG = ZelResult(0xA000072B);
// The project's controller type does not offer what the configuration needs (PID loops,
// recipes, data logs, intelligent modules, the pulse output or its mode).
inline constexpr STATUSCODE SC_WIZ_KIND_NOT_OFFERED = ZelResult(0xA0000734);

// Where a first-generation text display block lies in the data block, as its reader found it
// or its writer left it: the page, the rows of its first and last line (-1 when unknown) and
// whether the block was read from the data block (then a rewrite replaces it in place). The
// data page name is the one a new block's page receives.
struct PdV2xBlockPlace
{
    Pd_ID m_Page{5000, 0, 1, GUID_NULL};
    int m_nStartRow = -1;
    int m_nEndRow = -1;
    int m_bExistingBlock = 0;
    CString m_strPageName;
};

// What the wizard encoders and program generators do for the wizard manager. Every member
// answers SC_DW_WIZARD_NOT_AVAILABLE unless an implementation overrides it, so that an
// implementation gives only what it has. The configurations are the kinds' own classes,
// passed through their common base. The regeneration and removal of what a configuration
// generated, and the search for the text display configurations, are the manager's own.
class IPdWizardGenerators
{
public:
    virtual ~IPdWizardGenerators() = default;

    // Write the configuration's data-block rows and symbols (and its program units) into the
    // current project; 0 on success.
    virtual LONG EncodeEMQ6(PdWizardConfiguration& config);
    virtual LONG EncodePTO(PdWizardConfiguration& config);
    virtual LONG EncodeEMQ2(PdWizardConfiguration& config);
    virtual LONG EncodeEthernetConfiguration(PdWizardConfiguration& config);
    virtual LONG EncodeInternetConfiguration(PdWizardConfiguration& config);
    virtual LONG EncodeRecipeConfiguration(PdWizardConfiguration& config);
    virtual LONG EncodeDataLogConfiguration(PdWizardConfiguration& config);
    virtual LONG EncodeTD(PdWizardConfiguration& config);
    virtual LONG EncodeASi(PdWizardConfiguration& config);
    virtual LONG EncodePID(PdWizardConfiguration& config);
    virtual LONG EncodeNET(PdWizardConfiguration& config);
    // A text display configuration of the first generation, in that generation's own format.
    virtual LONG EncodeOriginalTDQ3(PdWizardConfiguration& config);

    virtual LONG AssignNET_SCRs(PdWizardConfiguration& config);
    virtual LONG AssignPIDSampleTimer(PdWizardConfiguration& config);

    // A text display configuration of the older format, read from its data page.
    virtual LONG ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference& reference, PdWizardConfiguration& config);

    // Read the stored state of a configuration back into it from the project.
    virtual LONG FindEMQ6Configuration(PdWizardConfiguration& config);
    virtual LONG FindEMQ2Configuration(PdWizardConfiguration& config);
    virtual LONG FindEthernetConfiguration(PdWizardConfiguration& config);
    virtual LONG FindInternetConfiguration(PdWizardConfiguration& config);
    virtual LONG FindASiConfiguratedSymbols(PdWizardConfiguration& config);
    virtual LONG FindRecipeConfiguration(PdWizardConfiguration& config);
    virtual LONG FindDataLogConfiguration(PdWizardConfiguration& config);
    virtual LONG FindPIDConfiguration(PdWizardConfiguration& config);
};

class PdWizardDataMgr
{
public:
    // Code values the generators use (the program's own numbers).
    static constexpr Pd_PROTECTION GeneratedPouProtection = 1024;
    static constexpr Pd_PROTECTION GeneratedPageProtection = 64;
    static constexpr Pd_IDType DataPageType = 5000;
    // Longest name of a generated routine, symbol or transfer.
    static constexpr int MaxGeneratedNameLength = 23;

    // The id has id type 5000; the object managers register.
    PdWizardDataMgr();
    // Copies take the value, the id, the operands and copies of the object managers (copies
    // do not register).
    PdWizardDataMgr(const PdWizardDataMgr& other);
    PdWizardDataMgr& operator=(const PdWizardDataMgr& other);
    ~PdWizardDataMgr();

    // Installs the generators for the whole process (null removes them) and returns the
    // ones installed before. The caller keeps ownership.
    static IPdWizardGenerators* InstallGenerators(IPdWizardGenerators* pGenerators);
    static IPdWizardGenerators* GetGenerators();

    LONG EncodeEMQ6(PdWizardConfiguration& config);
    LONG EncodePTO(PdWizardConfiguration& config);
    LONG EncodeEMQ2(PdWizardConfiguration& config);
    LONG EncodeEthernetConfiguration(PdWizardConfiguration& config);
    LONG EncodeInternetConfiguration(PdWizardConfiguration& config);
    LONG EncodeRecipeConfiguration(PdWizardConfiguration& config);
    LONG EncodeDataLogConfiguration(PdWizardConfiguration& config);
    LONG EncodeTD(PdWizardConfiguration& config);
    LONG EncodeASi(PdWizardConfiguration& config);
    LONG EncodePID(PdWizardConfiguration& config);
    LONG EncodeNET(PdWizardConfiguration& config);
    LONG EncodeHSC(PdWizardConfiguration& config);
    LONG EncodeOriginalTDQ3(PdWizardConfiguration& config);

    // Stores a copy of the configuration of the kind and unique identifier with the action
    // (0 regenerate, 1 delete, 2 move) as its update type; the kind's store acts on it.
    // SC_WIZ_NO_CONFIGURATION when there is no such configuration, the kind keeps none (the
    // high-speed counter) or no project is open. A failing store is put back.
    LONG UpdateWizardComponents(WIZARD_CONFIG_TYPE type, int key, WIZARD_CONFIG_ACTIONS actions);
    LONG DeleteWizardComponentsAndConfig(WIZARD_CONFIG_TYPE type, int key);
    // A stored text display configuration is deleted like any other; a first-generation block
    // is read, then its rows and pointer row are removed. A block that cannot be read is not
    // touched: the read's status is returned.
    LONG DeleteTDQ3WizardComponentsAndConfig(const EXTDQ3ConfigReference& reference);

    LONG AssignNET_SCRs(PdWizardConfiguration& config);
    LONG AssignPIDSampleTimer(PdWizardConfiguration& config);

    // Every text display configuration of the project: the first-generation blocks of the
    // data pages the wizards did not write (kind 0, their start, page and row), then the
    // configurations the project keeps (their hardware version, identifier and name).
    LONG FindTDConfigurations(EXTDQ3ConfigReferenceArray& references);
    LONG ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference& reference, PdWizardConfiguration& config);

    LONG FindEMQ6Configuration(PdWizardConfiguration& config);
    LONG FindEMQ2Configuration(PdWizardConfiguration& config);
    LONG FindEthernetConfiguration(PdWizardConfiguration& config);
    LONG FindInternetConfiguration(PdWizardConfiguration& config);
    LONG FindASiConfiguratedSymbols(PdWizardConfiguration& config);
    LONG FindRecipeConfiguration(PdWizardConfiguration& config);
    LONG FindDataLogConfiguration(PdWizardConfiguration& config);
    LONG FindPIDConfiguration(PdWizardConfiguration& config);

    static constexpr int OperandSlots = 7;

    // ---- Code generation (every primitive throws the status of a failing step) ----

    // A new unit of the type in STL, under the next free number, named, without networks and
    // with an empty comment.
    void GeneratePOU(Pd_IDType type, const char* name, Pd_ID& id);
    // The same under exactly that id (refused when the id is in use or invalid).
    void GeneratePOUat(Pd_ID id, const char* name);
    // The unit of that name when it is one this wizard generated (protected at the generated
    // level), else a new one of the type. A unit of that name that the wizard did not generate
    // is the user's own: SC_WIZ_NAME_TAKEN is thrown and nothing is created. bCreated tells
    // which happened.
    void FindOrGeneratePOU(Pd_IDType type, const char* name, Pd_ID& id, bool& bCreated);
    // Throws SC_WIZ_NAME_EMPTY or SC_WIZ_NAME_TOO_LONG for a name a wizard may not give.
    static void ValidateGeneratedName(const CString& name);
    // Protects a generated unit at the generated level with the wizard kind's password.
    void ProtectPOU(const Pd_ID& pou, const CString& password);
    // The password with which a wizard kind protects what it generates: an edit lock that
    // keeps the generated code from being changed by hand, nothing it guards besides. Each
    // kind's is a setting whose default is the built-in value that stored projects rely on;
    // the program may set another at start-up. Empty for a kind without one (the high-speed
    // counter protects nothing). The value is never written to a trace or the event log.
    static CString GetProtectionPassword(WIZARD_CONFIG_TYPE type);
    // Sets a kind's password setting; a text that is not four characters is refused (false).
    static bool SetProtectionPassword(WIZARD_CONFIG_TYPE type, const CString& password);
    // The setting's name for a kind ("WizardPassword" and the kind number), for the program's
    // settings; empty for a kind without one.
    static CString GetProtectionPasswordSetting(WIZARD_CONFIG_TYPE type);
    void GenerateNetwork(const Pd_ID& pou, WORD network, const CString& title);
    void GenerateNetwork(const Pd_ID& pou, WORD network);
    // Sets a network's comment (the high-speed counter's networks carry one).
    void SetNetworkComment(const Pd_ID& pou, WORD network, const CString& comment);
    // Stores one STL line of the first count operands (the scratch slots in every generator).
    void GenerateInstruction(const Pd_ID& pou, WORD line, WORD network, WORD instruction, const COperand* pOperands,
                             WORD count);
    void GenerateInstruction(const Pd_ID& pou, WORD line, WORD network, WORD instruction, const COperand* pOperands,
                             WORD count, const CString& comment);
    void SetAddressOperandAt(int slot, ADDRESSING_MODE mode, MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset);
    void SetLiteralOperandAt(int slot, LITERAL_TYPE type, OPERAND_SIZE size, DWORD value);
    void SetOperandUnionAt(int slot, COperand operand);
    void SetAddressStructAt(int slot, const ADDRESS_STRUCT& address);
    COperand* GetOperands() { return m_Operands; }
    const COperand& GetOperandAt(int slot) const { return m_Operands[slot]; }
    void SetPOUProperties(const Pd_ID& pou, const PdString& author, const PdString& comment);
    // One row of the unit's local variable table; a field the table refuses is thrown, never
    // ignored.
    void GeneratePOUParameter(const Pd_ID& pou, WORD row, DWORD dataType, const CString& name, const CString& comment);
    // Compiles and reverse-compiles the unit when the project is edited graphically.
    void ReverseCompileIfNecessary(const Pd_ID& pou);
    // "VB12" and the like for the byte areas I, Q, V, M and SM; empty for any other area.
    static CString GenerateAddressStringForComment(const ADDRESS_STRUCT& address, int nAdded);
    // Reads the project's editor into editor.
    LONG ReadEditor();

    // ---- Data-block rows of the current data page ----

    const Pd_ID& GetCurrentDataPage() const { return m_CurrentPage; }
    void SetCurrentDataPage(const Pd_ID& page) { m_CurrentPage = page; }
    // A new row at the index (later rows move down); a null comment gives none.
    void InsertDBLine(int row, const ADDRESS_STRUCT& address, const LITERAL_STRUCT& value, const CString* pComment);
    void InsertDBLine(int row, const ADDRESS_STRUCT& address, const CByteArray& bytes, LITERAL_TYPE type,
                      const CString* pComment);
    void InsertDBLine(int row, const ADDRESS_STRUCT& address, const CString& text, const CString* pComment);
    // The row and its operand count (the address counts); returns the status of the read or
    // the row's own status.
    LONG GetDataBlockRow(WORD row, PdDBLine& line, int& count);
    ADDRESS_STRUCT GetStartingAddressForRow(const PdDBLine& line);
    LITERAL_STRUCT GetRowLiteralAtIndex(const PdDBLine& line, int index);
    // A text stored in one row, or in a length row and a string row; the row index is left
    // behind the rows read.
    CString ReadDBStringOfLen(WORD& row, int length);
    CString ReadDBStringAnyLen(WORD& row);

    // ---- Component regeneration ----

    LONG UpdateAllWizardComponentsAndConfigsOfType(WIZARD_CONFIG_TYPE type, WIZARD_CONFIG_ACTIONS actions);
    LONG DeleteAllWizardComponentsAndConfigsOfType(WIZARD_CONFIG_TYPE type);

    // ---- High-speed counter ----

    LONG EncodeHSC(EXHSCWizardConfiguration& config);
    static void GenerateHSCInitByte(const EXHSCWizardConfiguration& config, BYTE& byte, CString& comment);
    static int GetSMOffset(int counter);
    static int GetEventNumber(int counter, int kind);

    // ---- First-generation text display block ----

    // Writes the configuration as a first-generation block: over the block the place names
    // when it was read from the data block, else into a new data page named after the place
    // (a place without a page name leaves the page's default name). The place then names the
    // block's rows. A failing write is put back.
    LONG EncodeOriginalTDQ3(EX_TDQ3WizardConfiguration& config, PdV2xBlockPlace& place);
    // The same into a new data page.
    LONG EncodeOriginalTDQ3(EX_TDQ3WizardConfiguration& config);
    LONG RemoveExistingOriginalTDQ3Configuration(EX_TDQ3WizardConfiguration& config, PdV2xBlockPlace& place);
    // Reads the block the reference names (its start, page and "TD" row) into the
    // configuration; the place receives the block's rows (-1 when it cannot be read).
    // SC_WIZ_BAD_BLOCK for an incomplete block, an unknown code page or a message that is not
    // complete.
    LONG ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference& reference, EX_TDQ3WizardConfiguration& config,
                                       PdV2xBlockPlace& place);
    LONG ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference& reference, EX_TDQ3WizardConfiguration& config);

    // The project's programming editor, read at the start of every generation run.
    PROGRAMMING_EDITOR editor = PD_EDITOR_LAD;

private:
    void GenerateV2xTDQ3ParameterBlock(EX_TDQ3WizardConfiguration& config, int& row);
    void GenerateV2xSBCSMessage(int index, EX_TDQ3WizardConfiguration& config, int& row);
    void GenerateV2xMBCSMessage(int index, EX_TDQ3WizardConfiguration& config, int& row);
    bool DecodeV2xSBCSMessage(int index, EX_TDQ3WizardConfiguration& config, WORD& row, WORD rows);
    bool DecodeV2xMBCSMessage(int index, EX_TDQ3WizardConfiguration& config, WORD& row, WORD rows);
    LONG FindV2xBlocks(EXTDQ3ConfigReferenceArray& references);
    LONG GenerateHSC(EXHSCWizardConfiguration& config);

    Pd_ID m_CurrentPage;
    COperand m_Operands[OperandSlots];
    PdTxtObjMgr m_Txt;
    PdPouObjMgr m_Pou;
    PdDbObjMgr m_Db;
};

extern PdWizardDataMgr g_WizDataMgr;
