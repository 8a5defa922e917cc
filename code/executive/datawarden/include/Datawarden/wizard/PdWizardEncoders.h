// PdWizardEncoders: the wizard encoders. For each wizard they remove what an earlier run of
// the same configuration generated, write the configuration's protected data page and
// symbol table, have the program generators build its units and record a module's block
// address in the system block; the Ethernet and Internet modules and the PID loop are also
// read back from their pages. They install themselves as the wizard manager's generators.
//
// Every encode is one edit of the project: when any step fails, everything the encode did
// (the removal of the previous run included) is put back, so that the project is as it was
// before, and the status is returned. A removal touches only what a wizard generated (the
// wizard's protection level and password): a user's page, table or unit that merely shares
// the name is left alone, and the encode that would overwrite it fails instead.
#pragma once

#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Datawarden/wizard/PdWizardStlEmitter.h>
#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <Ifaceset/wizard/EX_CRCByteArray.h>
#include <Ifaceset/wizard/EX_ASiWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>
#include <Ifaceset/wizard/EXNETWizardConfiguration.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>

#include <functional>
#include <initializer_list>
#include <vector>

class PdDBLine;
class PdGlobal;

// A data page row does not hold what a reader expects; the module entries report it as
// SC_WIZ_CONFIG_NOT_FOUND.
inline constexpr STATUSCODE SC_WIZ_ROW_MISMATCH = ZelResult(0xA0000711);
inline constexpr STATUSCODE SC_WIZ_CONFIG_NOT_FOUND = ZelResult(0xA0000715);
// The row at a module's starting address is not the module's type string.
inline constexpr STATUSCODE SC_WIZ_NOT_MODULE_TYPE = ZelResult(0xA000071B);
// The row at a module's starting address holds another module's type string.
inline constexpr STATUSCODE SC_WIZ_OTHER_MODULE = ZelResult(0xA0000716);
// A position module's block: the row at its starting address is not one, or a fixed value
// differs; the block is missing or ends early.
inline constexpr STATUSCODE SC_WIZ_NOT_POSITION_BLOCK = ZelResult(0xA0000717);
inline constexpr STATUSCODE SC_WIZ_POSITION_NOT_FOUND = ZelResult(0xA0000719);
// No run of free step bits for a network read/write chain starts at S0.0 to S24.7.
inline constexpr STATUSCODE SC_WIZ_NO_STEP_BITS = ZelResult(0xA000070E);
// The segment table of a motion profile cannot be computed.
inline constexpr STATUSCODE SC_WIZ_PROFILE_NOT_COMPUTED = ZelResult(0xA0000733);
// The rows of a module's block do not form a valid block.
inline constexpr STATUSCODE SC_WIZ_BAD_MODULE_BLOCK = ZelResult(0xA000071C);
// A PID loop's table is incomplete.
inline constexpr STATUSCODE SC_WIZ_PID_TABLE_INCOMPLETE = ZelResult(0xA000071A);
// Every candidate sample timer of a PID loop is in use.
inline constexpr STATUSCODE SC_WIZ_NO_SAMPLE_TIMER = ZelResult(0xA0000713);
// A field of a module's block would not hold the configuration's value (a login longer than
// 16 bytes, a scrambled password longer than 32, a password the scrambler refuses).
inline constexpr STATUSCODE SC_WIZ_FIELD_TOO_LONG = ZelResult(0xA0000731);
// A data page, symbol table or unit of the name the wizard writes exists and is not one a
// wizard generated: it is the user's and is not replaced.
inline constexpr STATUSCODE SC_WIZ_ITEM_NOT_OWN = ZelResult(0xA000072C);
// The rows written do not take exactly the size the configuration reserves.
inline constexpr STATUSCODE SC_WIZ_SIZE_MISMATCH = ZelResult(0xE0000AF3);
// A text display's custom keypad does not fit the display's key map or function table.
inline constexpr STATUSCODE SC_WIZ_KEYBOARD_NOT_ENCODED = ZelResult(0xA0000736);

// The program generators' program-block entries that the encoders call last. Each returns 0
// or the first status thrown. Until a generator is installed for a kind, its entry answers
// SC_DW_WIZARD_NOT_AVAILABLE, and an encode that needs it fails (and changes nothing).
class IPdWizardProgramBlocks
{
public:
    virtual ~IPdWizardProgramBlocks() = default;
    virtual LONG EncodeCPQ09ProgramBlock(EX_EMQ4WizardConfiguration& config, const EX_EMQ4ModuleAddresses& addresses);
    virtual LONG EncodeInternetProgramBlock(EX_InternetWizardConfiguration& config,
                                            const EX_InternetModuleAddresses& addresses);
    virtual LONG EncodeRecipeProgramBlock(EX_RecipeWizardConfiguration& config);
    virtual LONG EncodeDataLogProgramBlock(EX_DataLogWizardConfiguration& config);
    virtual LONG EncodeEMQ2ProgramBlock(EX_EMQ2WizardConfiguration& config, const EX_EMQ2ModuleAddresses& addresses);
    virtual LONG EncodeEMQ6ProgramBlock(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    virtual LONG EncodePTOProgramBlock(EX_PTOWizardConfiguration& config);
    virtual LONG EncodeASiProgramBlock(EX_ASiWizardConfiguration& config, const EX_ASIAddresses& addresses);
    // The text display's two subroutines; name is the configuration's name.
    virtual LONG EncodeTDProgramBlock(EX_TDQ3WizardConfiguration& config, const CString& name);
};

// Throws a failing step's status with the trace line of its source line.
#define WIZ_ENCODE_STEP(call) PdWizardEncoders::Check((call), __LINE__, __FILE__)

class PdWizardEncoders : public IPdWizardGenerators
{
public:
    // Throws the status when it is a failure (below 0).
    static void Check(LONG status, int line, const char* file)
    {
        if (status < 0)
            ThrowStatusCode(status, line, file);
    }

    // The wizard protections: pages and tables 0x40, generated units 0x400.
    static constexpr Pd_PROTECTION PageProtection = 0x40;
    static constexpr Pd_PROTECTION UnitProtection = 0x400;
    static constexpr int DashLine = 64;

    // The program generators are not owned; null gives the ones that answer
    // SC_DW_WIZARD_NOT_AVAILABLE.
    explicit PdWizardEncoders(IPdWizardProgramBlocks* pProgramBlocks = nullptr);
    void SetProgramBlocks(IPdWizardProgramBlocks* pProgramBlocks);

    // The encoders of the program: installed into the wizard manager when the library loads.
    static PdWizardEncoders& Installed();

    // The fixed passwords (the first four characters take effect). The symbol tables of
    // every wizard share one.
    static CString SymbolTablePassword();
    static CString EthernetPagePassword();
    static CString InternetUnitPassword();
    static CString PIDPassword();
    static CString RecipePassword();
    static CString TDPassword();
    static CString ModemPassword();
    static CString ASiPassword();
    static CString PTOPassword();
    static CString NETPassword();
    static CString DataLogPassword();
    static CString PositionPassword();

    LONG EncodeEthernetConfiguration(PdWizardConfiguration& config) override;
    LONG EncodeInternetConfiguration(PdWizardConfiguration& config) override;
    LONG FindEthernetConfiguration(PdWizardConfiguration& config) override;
    LONG FindInternetConfiguration(PdWizardConfiguration& config) override;
    LONG EncodeRecipeConfiguration(PdWizardConfiguration& config) override;
    LONG FindRecipeConfiguration(PdWizardConfiguration& config) override;
    LONG EncodeDataLogConfiguration(PdWizardConfiguration& config) override;
    LONG FindDataLogConfiguration(PdWizardConfiguration& config) override;
    // A recipe's and a data log's settings are their list configuration's: these change
    // nothing and answer 0.
    LONG DecodeRecipeConfiguration(PdWizardConfiguration& config);
    LONG DecodeDataLogConfiguration(PdWizardConfiguration& config);
    LONG EncodeEMQ2(PdWizardConfiguration& config) override;
    LONG FindEMQ2Configuration(PdWizardConfiguration& config) override;
    // Rebuilds the configuration from the rows after its first data-page row.
    LONG DecodeEMQ2Configuration(EX_EMQ2WizardConfiguration& config);
    LONG EncodeEMQ6(PdWizardConfiguration& config) override;
    LONG FindEMQ6Configuration(PdWizardConfiguration& config) override;
    // Reads the block from the row after its first data-page row.
    LONG DecodeEMQ6Configuration(EX_EMQ6WizardConfiguration& config);
    LONG EncodeNET(PdWizardConfiguration& config) override;
    LONG AssignNET_SCRs(PdWizardConfiguration& config) override;
    LONG FindNETConfiguration(PdWizardConfiguration& config);
    LONG EncodePTO(PdWizardConfiguration& config) override;
    // A text display configuration (type 1) of hardware version 1 to 5, its display part
    // read from the configuration's kind data; a part that does not read is
    // SC_RECORD_VERSION_UNKNOWN, a first-generation one SC_WIZ_CONFIG_NOT_FOUND (it has its
    // own writer).
    LONG EncodeTD(PdWizardConfiguration& config) override;
    // A first-generation text display configuration, written by the manager's own writer.
    LONG EncodeOriginalTDQ3(PdWizardConfiguration& config) override;
    // A display of the older format read from its data page into a text display configuration
    // (its display part and its start).
    LONG ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference& reference, PdWizardConfiguration& config) override;
    LONG EncodeASi(PdWizardConfiguration& config) override;
    // The names of the slave channels from the symbols the project gives their addresses.
    LONG FindASiConfiguratedSymbols(PdWizardConfiguration& config) override;
    // The module's configuration is the list's: these change nothing and answer 0.
    LONG FindASiConfiguration(PdWizardConfiguration& config);
    LONG DecodeASiConfiguration(EX_ASiWizardConfiguration& config);
    LONG DecodeASiSymbols(EX_ASiWizardConfiguration& config);
    LONG EncodePID(PdWizardConfiguration& config) override;
    LONG FindPIDConfiguration(PdWizardConfiguration& config) override;
    LONG AssignPIDSampleTimer(PdWizardConfiguration& config) override;
    // Reads the tuning values from the loop table that starts at the first loop row.
    LONG DecodePIDConfiguration(EXPIDWizardConfiguration& config);

    // ---- Ethernet module (also the Internet module's page, symbols and decoder) ----
    LONG DecodeEthernetConfiguration(EX_EMQ4WizardConfiguration& config);

    // ---- What the tests of a failure inject: the status thrown at the nth row written
    // (counting from 1; 0 never). ----
    static void FailAtRow(int nRow);

protected:
    // ---- The frame ----
    // Runs one encode: the editor check, then the body as one edit of the project; a failure
    // puts back every change (and the system block) and returns the status, with
    // SC_WIZ_ROW_MISMATCH as SC_WIZ_CONFIG_NOT_FOUND when bMapRowMismatch.
    LONG RunEncode(bool bMapRowMismatch, const std::function<void()>& body);
    // RunEncode that, on a failure, also gives the configuration back whole as it was before
    // (the removal renames it as it goes).
    LONG RunEncodeRestoring(PdObject& config, bool bMapRowMismatch, const std::function<void()>& body);
    // The encode of a configuration of the class (another answers SC_WIZ_CONFIG_NOT_FOUND):
    // the body, given the configuration, runs in RunEncodeRestoring.
    template <class Config, class Body> LONG EncodeAs(PdWizardConfiguration& base, bool bMapRowMismatch, Body body)
    {
        auto* pConfig = dynamic_cast<Config*>(&base);
        if (pConfig == nullptr)
            return SC_WIZ_CONFIG_NOT_FOUND;
        return RunEncodeRestoring(*pConfig, bMapRowMismatch,
                                  [&]()
                                  {
                                      RemoveStoredDataPage(*pConfig);
                                      body(*pConfig);
                                  });
    }
    // The page the stored configuration of the same kind and key was written to, when the
    // configuration now names another page (a read back renames it): deleted when it is
    // this kind's own and no other stored configuration names it, so that a store never
    // leaves the earlier page beside the new one.
    void RemoveStoredDataPage(const PdWizardConfiguration& config);
    // The password with which the kind protects its data page; empty for a kind without one.
    static CString DataPagePassword(WIZARD_CONFIG_TYPE type);
    // A decoder's search of a configuration of the class (another answers notFound): the
    // body's answer, or the status it threw.
    template <class Config, class Body> LONG FindAs(PdWizardConfiguration& base, LONG notFound, Body body)
    {
        auto* pConfig = dynamic_cast<Config*>(&base);
        if (pConfig == nullptr)
            return notFound;
        LONG result = 0;
        const LONG status = ZelCatchStatus([&]() { result = body(*pConfig); });
        return status < 0 ? status : result;
    }
    // A module's encode: the removal of what an earlier run wrote, then, unless the update
    // deletes it, the data block, the symbols and the program block of its addresses and its
    // system block entry.
    template <class Config, class Addresses>
    LONG EncodeIMModule(PdWizardConfiguration& base, bool bMapRowMismatch, void (PdWizardEncoders::*remove)(Config&),
                        void (PdWizardEncoders::*dataBlock)(Config&),
                        LONG (PdWizardEncoders::*symbols)(Config&, const Addresses&),
                        LONG (IPdWizardProgramBlocks::*program)(Config&, const Addresses&))
    {
        return EncodeAs<Config>(base, bMapRowMismatch,
                                [&](Config& config)
                                {
                                    if (config.IsExistingConfig())
                                        (this->*remove)(config);
                                    if (config.GetUpdateType() == 1)
                                        return;
                                    (this->*dataBlock)(config);
                                    const Addresses addresses(config);
                                    WIZ_ENCODE_STEP((this->*symbols)(config, addresses));
                                    WIZ_ENCODE_STEP((ProgramBlocks().*program)(config, addresses));
                                    SetModuleAddressOf(config);
                                });
    }

    // Data page: finds the wizard's own page of the name (a page of that name that is not the
    // wizard's throws SC_WIZ_ITEM_NOT_OWN) or inserts a new one, makes it current, empties it,
    // writes the header rows and protects it. Returns the next row.
    WORD BeginDataPage(const CString& name, const CString& password, std::initializer_list<CString> titles);
    // BeginDataPage on a page that must be new: a page of the name throws SC_WIZ_ITEM_NOT_OWN
    // (the removal has deleted the wizard's own).
    WORD BeginNewDataPage(const CString& name, const CString& password, std::initializer_list<CString> titles);
    // A new page of the name (the caller removed the old one).
    void InsertDataPage(const CString& name);
    // Makes the configuration's page current: its own page of the name, else the first.
    void OpenBlockPage(const CString& name);
    void PutComment(WORD& row, const CString& text);
    void PutRow(WORD& row, const ADDRESS_STRUCT& address, const LITERAL_STRUCT& value, const CString* pComment);
    void PutRow(WORD& row, const ADDRESS_STRUCT& address, const CString& text, const CString* pComment);
    // One row of the bytes: one ASCII value of them all, or one value of the type per byte.
    void PutBytes(WORD& row, const ADDRESS_STRUCT& address, const CByteArray& bytes, const CString* pComment,
                  LITERAL_TYPE type = LITERAL_ASCII);
    // Symbol table: a new table of the name, protected; symbols go to it.
    void BeginSymbolTable(const CString& name, Pd_PROTECTION level);
    LONG InsertSymbol(const CString& name, const ADDRESS_STRUCT& address, DWORD dataType,
                      const CString& comment = CString());
    LONG InsertConstantSymbol(const CString& name, const LITERAL_STRUCT& value, const CString& comment = CString());

    // Removal, each of the wizard's own item only.
    // The page of the name when it is a wizard's; 1 when it was deleted.
    int RemoveDataPage(const CString& name, const CString& password);
    // The first user table of the name that a wizard protected; 1 when one was deleted.
    int RemoveSymbolTable(const CString& name);
    // The unit of the name when the wizard generated it; its id in id (1 returned) or 0.
    int RemoveUnit(const CString& name, const CString& password, Pd_ID& id);
    // An empty unit of the name at the id (the place and number of a unit just deleted).
    void RecreateUnit(const Pd_ID& id, const CString& name, const CString& password);
    // Removes the unit and, when bAgain, creates it empty again under the new name (when
    // bMove) at its id; the name becomes the new one when bMove and the unit existed.
    void ReplaceUnit(CString& name, const CString& newName, const CString& password, bool bMove, bool bAgain);
    // The system block entry of the module position.
    void ResetModuleAddress(int position);
    void SetModuleAddress(int position, const ADDRESS_STRUCT& address);
    // The module's starting address at its position (the new one when the update moves it).
    void SetModuleAddressOf(const EX_IMWizardConfiguration& config);

    // The block a wizard wrote: its own page of the name, or else (the older layout, when no
    // such page was deleted) the rows first to last of the first data page when a wizard
    // protected that page.
    void RemoveBlock(const CString& name, const CString& password, int firstRow, int lastRow);
    // A module's removal ends: when moved, the configuration takes its new table and page
    // names (those given); its system block entry is reset and its block rows emptied.
    void TakeNewNames(PdWizardConfiguration& config);
    // A module's removal begins: its block and its symbol table; whether the update moves it.
    bool BeginModuleRemoval(const EX_IMWizardConfiguration& config, const CString& password);
    void EndModuleRemoval(EX_IMWizardConfiguration& config);

    // The name of the symbol that the project's tables give to the address, or empty.
    static CString FindWizardSymbol(const ADDRESS_STRUCT& address);
    // Rows of the current page: its row count, the operand count of a row (0 for a comment
    // row), its address and its nth value (1 for the first).
    WORD RowCount() const;
    int RowOperands(WORD row) const;
    ADDRESS_STRUCT RowAddress(WORD row) const;
    // The row's address when its first operand is one; false for any other row (a row the
    // compile left with a symbolic or literal first operand).
    bool RowAddressIfAny(WORD row, ADDRESS_STRUCT& address) const;
    LITERAL_STRUCT RowValue(WORD row, int n = 1) const;
    // A text stored as one ASCII row or as a length row and an ASCII row, from the given row
    // (rows without values skipped); the row is left behind what was read.
    CString ReadRowString(WORD& row) const;

    // ---- Ethernet module ----
    void RemoveExistingCPQ09Configuration(EX_EMQ4WizardConfiguration& config);
    void EncodeCPQ09DataBlock(EX_EMQ4WizardConfiguration& config);
    void EncodeCPQ09EthConnection(WORD& row, EX_EMQ4WizardConfiguration& config, int i, EX_CRCByteArray& crc);
    void EncodeCPQ09UnusedEthConnection(WORD& row, DWORD start, int i, EX_CRCByteArray& crc);
    void EncodeCPQ09NetworkParameterBlock(WORD& row, DWORD start);
    void EncodeCPQ09NetworkDataBlock(WORD& row, EX_EMQ4WizardConfiguration& config);
    void EncodeCPQ09TransferTable(WORD& row, EX_EMQ4WizardConfiguration& config);
    LONG EncodeCPQ09Symbols(EX_EMQ4WizardConfiguration& config, const EX_EMQ4ModuleAddresses& addresses);
    int DecodeCPQ09EthConnection(WORD& row, WORD rows, DWORD entry, EX_EMQ4Connection& connection);
    int DecodeCPQ09NetworkDataBlock(WORD& row, int& end, WORD rows, EX_EMQ4WizardConfiguration& config);
    LONG DecodeCPQ09Symbols(EX_EMQ4WizardConfiguration& config, WORD& row, int rows);
    LONG EncodeModule(EX_EMQ4WizardConfiguration& config);

    // ---- Internet module ----
    void RemoveExistingInternetConfiguration(EX_InternetWizardConfiguration& config);
    void EncodeCPQ09InternetDataBlock(WORD& row, EX_InternetWizardConfiguration& config);
    void EncodeInternetIndexRows(WORD& row, EX_InternetWizardConfiguration& config, DWORD& offset);
    int DecodeCPQ09InternetDataBlock(WORD& row, int start, WORD rows, EX_InternetWizardConfiguration& config);
    LONG DecodeInternetSymbols(EX_InternetWizardConfiguration& config, WORD& row, int rows);

    // ---- Modem module ----
    void RemoveExistingEMQ2Configuration(EX_EMQ2WizardConfiguration& config);
    void EncodeEMQ2DataBlock(EX_EMQ2WizardConfiguration& config);
    LONG EncodeEMQ2Symbols(EX_EMQ2WizardConfiguration& config, const EX_EMQ2ModuleAddresses& addresses);
    LONG DecodeEMQ2Symbols(EX_EMQ2WizardConfiguration& config, WORD& row, int rows);

    // ---- Position module ----
    void RemoveExistingEMQ6Configuration(EX_EMQ6WizardConfiguration& config);
    void EncodeEMQ6DataBlock(EX_EMQ6WizardConfiguration& config);
    LONG EncodeEMQ6Symbols(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    // One profile record (34 bytes) or one step (8 bytes) from the V offset on, which advances.
    LONG EncodeEMQ6MotionProfile(const MotionProfile& profile, int useEngr, int index, WORD& row, DWORD& offset);
    LONG EncodeEMQ6MotionStep(const MotionStep& step, int useEngr, WORD& row, DWORD& offset);
    LONG DecodeEMQ6MotionProfile(MotionProfile& profile, int useEngr, int maxSteps, int profileBytes, int stepBytes,
                                 WORD& row, DWORD& offset);
    LONG DecodeEMQ6MotionStep(MotionStep& step, int useEngr, int stepBytes, WORD& row, DWORD& offset);
    // The profiles' names from the symbols of their index rows, from the row on.
    LONG DecodeEMQ6Symbols(EX_EMQ6WizardConfiguration& config, WORD& row);

    // ---- Network read/write ----
    void RemoveExistingNETConfiguration(EXNETWizardConfiguration& config);
    void EncodeNETSymbols(EXNETWizardConfiguration& config);
    void GenerateNETSubroutine(EXNETWizardConfiguration& config);

    // ---- Pulse-train output ----
    void RemoveExistingPTOConfiguration(EX_PTOWizardConfiguration& config);
    void EncodePTODataBlock(EX_PTOWizardConfiguration& config);
    void EncodePTOSymbols(EX_PTOWizardConfiguration& config, const EX_PTOAddresses& addresses);

    // ---- Text display ----
    // The display part is the configuration's kind data, read into display for the encode;
    // the subroutine names are the display's.
    void RemoveExistingTDConfiguration(PdWizardConfiguration& config, EX_TDQ3WizardConfiguration& display);
    LONG EncodeTDSymbols(PdWizardConfiguration& config, EX_TDQ3WizardConfiguration& display);
    LONG EncodeTDDataBlock(PdWizardConfiguration& config, EX_TDQ3WizardConfiguration& display);
    void EncodeTDParameterBlock(EX_TDQ3WizardConfiguration& display, WORD& row);
    void EncodeTDQ3KeyboardDefinition(EX_TDQ3WizardConfiguration& display, WORD& row);
    void EncodeTDQ5KeyboardDefinition(EX_TDQ3WizardConfiguration& display, WORD& row);
    void EncodeTDQ1KeyboardDefinition(EX_TDQ3WizardConfiguration& display, WORD& row);
    // The keyboard of any model: with bKeyRows the key description rows (four rows of
    // shortRow bytes, then four of longRow bytes), then one row of codeWidth bytes per button.
    void EncodeTDKeyboard(EX_TDQ3WizardConfiguration& display, WORD& row, int shortRow, int longRow, int buttons,
                          int codeWidth, bool bKeyRows);
    void EncodeTDQ3LanguageSetDirectory(EX_TDQ3WizardConfiguration& display, WORD& row);
    void EncodeTDAlarmEnablesBlock(EX_TDQ3WizardConfiguration& display, WORD& row);
    void EncodeTDMessageFlagsBlock(EX_TDQ3WizardConfiguration& display, WORD& row);
    void EncodeTDQ5AlarmLengths(EX_TDQ3WizardConfiguration& display, WORD& row);
    void EncodeTDQ5ScreenLengths(EX_TDQ3WizardConfiguration& display, WORD& row);
    void EncodeTDOperatorMenu(EX_TDQ3WizardConfiguration& display, WORD& row);
    void EncodeTDAlarmMessageAt(EX_TDQ3WizardConfiguration& display, int i, WORD& row);
    void EncodeTDTopicScreenAt(EX_TDQ3WizardConfiguration& display, int j, WORD& row);
    // A text row of the bytes at the V offset, which must lie inside the configuration's
    // reserved bytes (SC_WIZ_SIZE_MISMATCH otherwise).
    void PutTDBytes(const EX_TDQ3WizardConfiguration& display, WORD& row, DWORD offset, const std::vector<BYTE>& bytes,
                    LITERAL_TYPE type, const CString* pComment);

    // ---- AS-Interface master ----
    void RemoveExistingASiConfiguration(EX_ASiWizardConfiguration& config);
    LONG EncodeASiSymbols(EX_ASiWizardConfiguration& config, const EX_ASIAddresses& addresses);
    // Direction 5 the analog input slaves, 6 the output slaves; bEncode 1 inserts their
    // symbols, 0 reads their names back.
    LONG ProcessASiAnalogSlaves(EX_ASiWizardConfiguration& config, int direction, int bEncode);
    // A symbol of the configuration's table, duplicates allowed.
    LONG InsertASiSymbol(EX_ASiWizardConfiguration& config, const CString& name, const ADDRESS_STRUCT& address,
                         DWORD dataType, const CString& comment);

    // ---- PID loop ----
    void RemoveExistingPIDConfiguration(EXPIDWizardConfiguration& config);
    LONG FindPIDConfigurationPOUs(EXPIDWizardConfiguration& config);
    void EncodePIDSymbols(EXPIDWizardConfiguration& config);
    void EncodePIDDataBlock(EXPIDWizardConfiguration& config);
    // Creates the shared interrupt routine anew (the one generated before is replaced).
    void AllocatePIDCommonINT(EXPIDWizardConfiguration& config);
    EXPIDParams GeneratePIDSubroutineParams(const EXPIDWizardConfiguration& config, std::vector<WizParameterRow>& rows,
                                            WizParams& params);
    void GeneratePIDInitSubroutine(EXPIDWizardConfiguration& config);
    // The sections of every stored loop, this configuration's in place of its stored one
    // (none when it is being deleted).
    void GeneratePIDInterruptRoutine(EXPIDWizardConfiguration& config);
    void GeneratePIDCommonINTSection(std::vector<WizNetwork>& networks, const EXPIDWizardConfiguration& config);

    // ---- Recipe and data log ----
    void RemoveExistingRecipeConfiguration(EX_RecipeWizardConfiguration& config);
    void EncodeRecipeSymbols(EX_RecipeWizardConfiguration& config);
    void EncodeRecipeDataBlock(EX_RecipeWizardConfiguration& config);
    void RemoveExistingDataLogConfiguration(EX_DataLogWizardConfiguration& config);
    void EncodeDataLogSymbols(EX_DataLogWizardConfiguration& config);
    void EncodeDataLogDataBlock(EX_DataLogWizardConfiguration& config);
    // A recipe's or a data log's encode, for a configuration of the class and type (another
    // answers SC_WIZ_CONFIG_NOT_FOUND): the removal, then, unless the update deletes it, the
    // symbols, the data block and the program block.
    template <class Config>
    LONG EncodeRecord(PdWizardConfiguration& base, WIZARD_CONFIG_TYPE type, void (PdWizardEncoders::*remove)(Config&),
                      void (PdWizardEncoders::*symbols)(Config&), void (PdWizardEncoders::*dataBlock)(Config&),
                      LONG (IPdWizardProgramBlocks::*program)(Config&));
    void RemoveExistingRecordConfiguration(const PdWizardConfiguration& config, std::initializer_list<CString> units,
                                           const CString& password);
    void EncodeRecordSymbols(const PdWizardConfiguration& config, const EX_MemCartridgeRecord& record,
                             const std::vector<CString>& dataSets);
    void EncodeRecordDataBlock(const PdWizardConfiguration& config, const EX_MemCartridgeRecord& record,
                               const CString& password, const CString& title, const CString& subtitle);

    IPdWizardProgramBlocks& ProgramBlocks();
    // The current page emptied, its header rows written and protected; the next row.
    WORD WriteDataPageHeader(const CString& password, std::initializer_list<CString> titles);

    IPdWizardProgramBlocks* m_pProgramBlocks = nullptr;
    // The state the encoders share: the project's programming editor, the current data
    // page, the current symbol table.
    PROGRAMMING_EDITOR m_Editor = PD_EDITOR_LAD;
    Pd_ID m_Page;
    Pd_ID m_Table;
    // This run deleted the page the stored configuration was written to: its block was on
    // that page, so no rows of the first data page are taken for it.
    bool m_bStoredPageRemoved = false;
};
