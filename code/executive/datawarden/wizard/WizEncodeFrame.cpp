// PdWizardEncoders: what every encoder shares: the run as one edit of the project, the
// protected data page and symbol table, the removal of the wizard's own items, the system
// block entries and the row readers.
#include <Datawarden/wizard/PdWizardEncoders.h>
#include <Datawarden/wizard/PdWizardModulePrograms.h>

#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdUndoMgr.h>
#include <Regbroker/Regbroker.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/project/PdProjectList.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <map>
#include <memory>

namespace
{

constexpr Pd_IDType WizPageType = 5000;
constexpr Pd_IDType WizUserTableType = 3001;
constexpr Pd_IDType WizSbrType = 1001;

// The row at which a test makes the encode fail (0: none), and the rows written so far.
int& WizFailRow()
{
    static int nRow = 0;
    return nRow;
}
int& WizRowsWritten()
{
    static int nRows = 0;
    return nRows;
}

#define WIZ_FRAME_CHECK(call) WIZ_ENCODE_STEP(call)

void WizCountRow()
{
    if (WizFailRow() != 0 && ++WizRowsWritten() == WizFailRow())
        THROW_STATUS(SC_DB_TOO_MANY_PAGES);
}

// Whether a protection level carries the wizard's bit in any of its nibbles.
bool WizProtected(Pd_PROTECTION level)
{
    return (level & 0x444) != 0;
}

// Takes, into the running edit, the snapshot of a unit's local variable table, which the
// unit's own snapshot does not hold: a unit deleted and created again at its id then gets
// its table back too when the edit is put back.
class WizLocalTableSnapshot final : public PdUndoMgr
{
public:
    WizLocalTableSnapshot() : PdUndoMgr(FALSE) {}
    void Take(const Pd_ID& unit) const { Touch(PD_UNDO_AREA_LOC_TABLE, unit); }
};

// The passwords of the wizards' items: settings of the program, these the defaults.
// An edit lock of what the encoders write that no generator shares: a setting whose default
// is the value projects of earlier versions were protected with. Never logged.
CString WizLockSetting(const char* name, const char* builtIn)
{
    CString value;
    GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.ReadStringValue(name, value, builtIn);
    return value;
}

} // namespace

// ---- the program generators' defaults ----

LONG IPdWizardProgramBlocks::EncodeCPQ09ProgramBlock(EX_EMQ4WizardConfiguration&, const EX_EMQ4ModuleAddresses&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardProgramBlocks::EncodeInternetProgramBlock(EX_InternetWizardConfiguration&,
                                                        const EX_InternetModuleAddresses&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardProgramBlocks::EncodeRecipeProgramBlock(EX_RecipeWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardProgramBlocks::EncodeDataLogProgramBlock(EX_DataLogWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardProgramBlocks::EncodePTOProgramBlock(EX_PTOWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardProgramBlocks::EncodeASiProgramBlock(EX_ASiWizardConfiguration&, const EX_ASIAddresses&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardProgramBlocks::EncodeEMQ2ProgramBlock(EX_EMQ2WizardConfiguration&, const EX_EMQ2ModuleAddresses&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardProgramBlocks::EncodeTDProgramBlock(EX_TDQ3WizardConfiguration&, const CString&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardProgramBlocks::EncodeEMQ6ProgramBlock(EX_EMQ6WizardConfiguration&, const EX_IMModuleAddresses&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}

// ---- the encoders ----

PdWizardEncoders::PdWizardEncoders(IPdWizardProgramBlocks* pProgramBlocks)
    : m_pProgramBlocks(pProgramBlocks), m_Page(WizPageType, 0, 1, GUID_NULL), m_Table(WizUserTableType, 0, 1, GUID_NULL)
{
}

void PdWizardEncoders::SetProgramBlocks(IPdWizardProgramBlocks* pProgramBlocks)
{
    m_pProgramBlocks = pProgramBlocks;
}

IPdWizardProgramBlocks& PdWizardEncoders::ProgramBlocks()
{
    static IPdWizardProgramBlocks none;
    return m_pProgramBlocks != nullptr ? *m_pProgramBlocks : none;
}

PdWizardEncoders& PdWizardEncoders::Installed()
{
    static PdWizardEncoders encoders;
    return encoders;
}

namespace
{
// The program's encoders take the wizard manager's work when the library loads.
const bool g_bWizEncodersInstalled = []()
{
    PdWizardDataMgr::InstallGenerators(&PdWizardEncoders::Installed());
    return true;
}();
} // namespace

CString PdWizardEncoders::SymbolTablePassword()
{
    return WizLockSetting("WizardSymbolTablePassword", "GARNOK");
}
CString PdWizardEncoders::EthernetPagePassword()
{
    return PdWizardRoutinePassword(WIZ_KIND_ETHERNET_MODULE);
}
CString PdWizardEncoders::InternetUnitPassword()
{
    return PdWizardRoutinePassword(WIZ_KIND_INTERNET_MODULE);
}
CString PdWizardEncoders::PIDPassword()
{
    return WizLockSetting("PIDWizardPassword", "M4Q7");
}
CString PdWizardEncoders::ModemPassword()
{
    return PdWizardRoutinePassword(WIZ_KIND_MODEM_MODULE);
}
CString PdWizardEncoders::PositionPassword()
{
    return PdWizardRoutinePassword(WIZ_KIND_POSITION_MODULE);
}
CString PdWizardEncoders::DataLogPassword()
{
    return PdWizardRoutinePassword(WIZ_KIND_DATA_LOG);
}
CString PdWizardEncoders::NETPassword()
{
    return WizLockSetting("NetworkWizardPassword", "R3X9");
}
CString PdWizardEncoders::PTOPassword()
{
    return PdWizardRoutinePassword(WIZ_KIND_PULSE_OUTPUTS);
}
CString PdWizardEncoders::ASiPassword()
{
    return PdWizardRoutinePassword(WIZ_KIND_ASI_MODULE);
}
CString PdWizardEncoders::RecipePassword()
{
    return PdWizardRoutinePassword(WIZ_KIND_RECIPE);
}
CString PdWizardEncoders::TDPassword()
{
    return PdWizardRoutinePassword(WIZ_KIND_TEXT_DISPLAY);
}

void PdWizardEncoders::FailAtRow(int nRow)
{
    WizFailRow() = nRow;
    WizRowsWritten() = 0;
}

LONG PdWizardEncoders::RunEncode(bool bMapRowMismatch, const std::function<void()>& body)
{
    PROGRAMMING_EDITOR editor = PD_EDITOR_LAD;
    LONG status = g_PrjDataMgr.GetEditor(editor);
    if (status < 0)
        return status;
    m_Editor = editor;
    WizRowsWritten() = 0;
    m_bStoredPageRemoved = false;
    // The system block is put back by hand: it is a setting of the project, not a document.
    PdPrjObjMgr prj;
    EXSBData systemBlock;
    status = prj.GetSystemBlockData(systemBlock);
    if (status < 0)
        return status;
    PdUndoEdit edit;
    status = ZelCatchStatus(body);
    if (status < 0)
    {
        edit.Rollback();
        prj.SetSystemBlockData(systemBlock);
        if (bMapRowMismatch && status == SC_WIZ_ROW_MISMATCH)
            status = SC_WIZ_CONFIG_NOT_FOUND;
    }
    return status;
}

LONG PdWizardEncoders::RunEncodeRestoring(PdObject& config, bool bMapRowMismatch, const std::function<void()>& body)
{
    std::unique_ptr<PdObject> pBefore(config.Clone());
    const LONG status = RunEncode(bMapRowMismatch, body);
    if (status < 0 && pBefore != nullptr)
        config = pBefore.get();
    return status;
}

// ---- data page ----

void PdWizardEncoders::InsertDataPage(const CString& name)
{
    Pd_ID page(WizPageType, 0, 1, GUID_NULL);
    WIZ_FRAME_CHECK(g_DBDataMgr.Insert(WizPageType, page));
    WIZ_FRAME_CHECK(g_DBDataMgr.SetName(page, name));
    m_Page = page;
}

WORD PdWizardEncoders::BeginDataPage(const CString& name, const CString& password,
                                     std::initializer_list<CString> titles)
{
    Pd_ID page(WizPageType, 0, 1, GUID_NULL);
    if (g_DBDataMgr.FindDataPageByName(name, page) == 0)
    {
        Pd_PROTECTION level = 0;
        WIZ_FRAME_CHECK(g_DBDataMgr.GetProtection(page, level));
        if (!WizProtected(level) || g_DBDataMgr.CheckPassword(page, password) != 0)
            THROW_STATUS(SC_WIZ_ITEM_NOT_OWN);
        m_Page = page;
    }
    else
        InsertDataPage(name);
    return WriteDataPageHeader(password, titles);
}

WORD PdWizardEncoders::BeginNewDataPage(const CString& name, const CString& password,
                                        std::initializer_list<CString> titles)
{
    Pd_ID existing(WizPageType, 0, 1, GUID_NULL);
    if (g_DBDataMgr.FindDataPageByName(name, existing) == 0)
        THROW_STATUS(SC_WIZ_ITEM_NOT_OWN);
    InsertDataPage(name);
    return WriteDataPageHeader(password, titles);
}

WORD PdWizardEncoders::WriteDataPageHeader(const CString& password, std::initializer_list<CString> titles)
{
    WIZ_FRAME_CHECK(g_DBDataMgr.DeleteAllLines(m_Page));
    WORD row = 0;
    const CString dashes('-', DashLine);
    PutComment(row, dashes);
    for (const CString& title : titles)
        PutComment(row, title);
    PutComment(row, dashes);
    WIZ_FRAME_CHECK(g_DBDataMgr.SetProtection(m_Page, PageProtection, password));
    return row;
}

void PdWizardEncoders::OpenBlockPage(const CString& name)
{
    Pd_ID page(WizPageType, 0, 1, GUID_NULL);
    if (g_DBDataMgr.FindDataPageByName(name, page) != 0)
        WIZ_FRAME_CHECK(g_DBDataMgr.GetId(WizPageType, 0, page));
    m_Page = page;
}

void PdWizardEncoders::PutComment(WORD& row, const CString& text)
{
    WIZ_FRAME_CHECK(g_DBDataMgr.InsertCommentLine(m_Page, row, text, FALSE));
    ++row;
}

void PdWizardEncoders::PutRow(WORD& row, const ADDRESS_STRUCT& address, const LITERAL_STRUCT& value,
                              const CString* pComment)
{
    WizCountRow();
    WIZ_FRAME_CHECK(g_DBDataMgr.SetLine(m_Page, row, address, value, pComment));
    ++row;
}

void PdWizardEncoders::PutRow(WORD& row, const ADDRESS_STRUCT& address, const CString& text, const CString* pComment)
{
    WizCountRow();
    WIZ_FRAME_CHECK(g_DBDataMgr.SetLine(m_Page, row, address, text, pComment));
    ++row;
}

void PdWizardEncoders::PutBytes(WORD& row, const ADDRESS_STRUCT& address, const CByteArray& bytes,
                                const CString* pComment, LITERAL_TYPE type)
{
    WizCountRow();
    WIZ_FRAME_CHECK(g_DBDataMgr.SetLine(m_Page, row, address, bytes, type, pComment));
    ++row;
}

// ---- symbol table ----

void PdWizardEncoders::BeginSymbolTable(const CString& name, Pd_PROTECTION level)
{
    Pd_ID table(WizUserTableType, 0, 1, GUID_NULL);
    WIZ_FRAME_CHECK(g_SymDataMgr.Insert(WizUserTableType, table, FALSE));
    m_Table = table;
    WIZ_FRAME_CHECK(g_SymDataMgr.SetName(table, name));
    WIZ_FRAME_CHECK(g_SymDataMgr.SetProtection(table, level, SymbolTablePassword()));
}

LONG PdWizardEncoders::InsertSymbol(const CString& name, const ADDRESS_STRUCT& address, DWORD dataType,
                                    const CString& comment)
{
    PdGlobal symbol;
    PdString text;
    text = name;
    symbol.SetName(text);
    symbol.SetAddress(address);
    symbol.SetDataType(dataType);
    text = comment;
    symbol.SetComment(text);
    return g_SymDataMgr.InsertSymbol(m_Table, symbol, TRUE);
}

LONG PdWizardEncoders::InsertConstantSymbol(const CString& name, const LITERAL_STRUCT& value, const CString& comment)
{
    PdGlobal symbol;
    PdString text;
    text = name;
    symbol.SetName(text);
    symbol.SetLiteral(value);
    text = comment;
    symbol.SetComment(text);
    return g_SymDataMgr.InsertSymbol(m_Table, symbol, TRUE);
}

// ---- removal ----

int PdWizardEncoders::RemoveDataPage(const CString& name, const CString& password)
{
    Pd_ID page(WizPageType, 0, 1, GUID_NULL);
    if (name.IsEmpty() || g_DBDataMgr.FindDataPageByName(name, page) != 0)
        return 0;
    Pd_PROTECTION level = 0;
    WIZ_FRAME_CHECK(g_DBDataMgr.GetProtection(page, level));
    if (!WizProtected(level) || g_DBDataMgr.CheckPassword(page, password) != 0)
        return 0;
    WIZ_FRAME_CHECK(g_DBDataMgr.Delete(page));
    return 1;
}

int PdWizardEncoders::RemoveSymbolTable(const CString& name)
{
    if (name.IsEmpty())
        return 0;
    WORD count = 0;
    WIZ_FRAME_CHECK(g_SymDataMgr.GetCount(WizUserTableType, count));
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID table(WizUserTableType, 0, 1, GUID_NULL);
        WIZ_FRAME_CHECK(g_SymDataMgr.GetId(WizUserTableType, i, table));
        CString tableName;
        WIZ_FRAME_CHECK(g_SymDataMgr.GetName(table, tableName));
        if (tableName != name)
            continue;
        Pd_PROTECTION level = 0;
        WIZ_FRAME_CHECK(g_SymDataMgr.GetProtection(table, level));
        if (!WizProtected(level))
            continue;
        WIZ_FRAME_CHECK(g_SymDataMgr.Delete(table));
        return 1;
    }
    return 0;
}

int PdWizardEncoders::RemoveUnit(const CString& name, const CString& password, Pd_ID& id)
{
    Pd_ID unit(WizSbrType, 0, 1, GUID_NULL);
    if (name.IsEmpty() || g_PouDataMgr.FindPouByName(name, unit) != 0)
        return 0;
    Pd_PROTECTION level = 0;
    WIZ_FRAME_CHECK(g_PouDataMgr.GetProtection(unit, level));
    // The generators give each wizard's units their own password: the level tells a
    // generated unit from the user's.
    (void)password;
    if (!WizProtected(level))
        return 0;
    WizLocalTableSnapshot().Take(unit);
    WIZ_FRAME_CHECK(g_PouDataMgr.Delete(unit));
    id = unit;
    return 1;
}

void PdWizardEncoders::RecreateUnit(const Pd_ID& id, const CString& name, const CString& password)
{
    // Protected like every generated unit, so that the generator takes it as its own.
    g_WizDataMgr.GeneratePOUat(id, name);
    g_WizDataMgr.ProtectPOU(id, password);
}

void PdWizardEncoders::ReplaceUnit(CString& name, const CString& newName, const CString& password, bool bMove,
                                   bool bAgain)
{
    Pd_ID unit;
    if (RemoveUnit(name, password, unit) == 0)
        return;
    if (bMove)
        name = newName;
    if (bAgain)
        RecreateUnit(unit, name, password);
}

void PdWizardEncoders::RemoveBlock(const CString& name, const CString& password, int firstRow, int lastRow)
{
    if (RemoveDataPage(name, password) != 0 || firstRow < 0 || m_bStoredPageRemoved)
        return;
    Pd_ID first(WizPageType, 0, 1, GUID_NULL);
    if (g_DBDataMgr.GetId(WizPageType, 0, first) != 0)
        return;
    Pd_PROTECTION level = 0;
    WIZ_FRAME_CHECK(g_DBDataMgr.GetProtection(first, level));
    const int count = lastRow - firstRow + 1;
    if (WizProtected(level) && count > 0)
        WIZ_FRAME_CHECK(g_DBDataMgr.DeleteLine(first, static_cast<WORD>(firstRow), count));
}

CString PdWizardEncoders::DataPagePassword(WIZARD_CONFIG_TYPE type)
{
    switch (type)
    {
    case 1:
        return TDPassword();
    case 2:
        return PIDPassword();
    case 16:
        return PositionPassword();
    case 32:
        return ModemPassword();
    case 128:
        return EthernetPagePassword();
    case 130:
        return RecipePassword();
    case 131:
        return DataLogPassword();
    case 132:
        return PTOPassword();
    default:
        return CString();
    }
}

void PdWizardEncoders::RemoveStoredDataPage(const PdWizardConfiguration& config)
{
    const CString password = DataPagePassword(config.GetConfigType());
    const PdWizardConfigList* pList = g_pProject != nullptr ? g_pProject->GetWizardListPointer() : nullptr;
    if (password.IsEmpty() || pList == nullptr)
        return;
    const PdWizardConfiguration* pStored = nullptr;
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const PdWizardConfiguration* pConfig = pList->GetAt(i);
        if (pConfig != nullptr && pConfig->GetConfigType() == config.GetConfigType() &&
            pConfig->GetUniqueIdentifier() == config.GetUniqueIdentifier())
            pStored = pConfig;
    }
    if (pStored == nullptr)
        return;
    const CString stored = pStored->GetDataPageName();
    if (stored.IsEmpty() || stored == config.GetDataPageName() || stored == config.GetNewDataPageName())
        return;
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const PdWizardConfiguration* pOther = pList->GetAt(i);
        if (pOther != nullptr && pOther != pStored &&
            (pOther->GetDataPageName() == stored || pOther->GetNewDataPageName() == stored))
            return;
    }
    if (RemoveDataPage(stored, password) != 0)
        m_bStoredPageRemoved = true;
}

void PdWizardEncoders::TakeNewNames(PdWizardConfiguration& config)
{
    if (!config.GetNewSymTableName().IsEmpty())
        config.SetSymTableName(config.GetNewSymTableName());
    if (!config.GetNewDataPageName().IsEmpty())
        config.SetDataPageName(config.GetNewDataPageName());
}

bool PdWizardEncoders::BeginModuleRemoval(const EX_IMWizardConfiguration& config, const CString& password)
{
    RemoveBlock(config.GetDataPageName(), password, config.GetFirstDataBlockRow(), config.GetLastDataBlockRow());
    RemoveSymbolTable(config.GetSymTableName());
    return config.GetUpdateType() == 2;
}

void PdWizardEncoders::EndModuleRemoval(EX_IMWizardConfiguration& config)
{
    ResetModuleAddress(config.GetModulePosition());
    config.SetDataBlockRows(config.GetFirstDataBlockRow(), config.GetFirstDataBlockRow());
}

// ---- system block ----

void PdWizardEncoders::ResetModuleAddress(int position)
{
    PdPrjObjMgr prj;
    EXSBData data;
    WIZ_FRAME_CHECK(prj.GetSystemBlockData(data));
    data.GetEMConfiguration().DefaultItem(position);
    WIZ_FRAME_CHECK(prj.SetSystemBlockData(data));
}

void PdWizardEncoders::SetModuleAddress(int position, const ADDRESS_STRUCT& address)
{
    PdPrjObjMgr prj;
    EXSBData data;
    WIZ_FRAME_CHECK(prj.GetSystemBlockData(data));
    data.GetEMConfiguration().SetModuleAddress(position, address);
    WIZ_FRAME_CHECK(prj.SetSystemBlockData(data));
}

void PdWizardEncoders::SetModuleAddressOf(const EX_IMWizardConfiguration& config)
{
    SetModuleAddress(config.GetUpdateType() == 2 ? config.GetMoveToPosition() : config.GetModulePosition(),
                     config.GetStartingAddress());
}

// ---- readers ----

CString PdWizardEncoders::FindWizardSymbol(const ADDRESS_STRUCT& address)
{
    PdGlobal symbol;
    if (g_SymDataMgr.GetSymbol(address, symbol, GUID_NULL) != 0)
        return CString();
    return symbol.GetName().m_Text;
}

WORD PdWizardEncoders::RowCount() const
{
    int count = 0;
    WIZ_FRAME_CHECK(g_DBDataMgr.GetLineCnt(m_Page, count));
    return static_cast<WORD>(count);
}

int PdWizardEncoders::RowOperands(WORD row) const
{
    const PdDBLine* pLine = nullptr;
    WIZ_FRAME_CHECK(g_DBDataMgr.GetLine(m_Page, row, pLine));
    return pLine != nullptr ? pLine->GetOperandCnt() : 0;
}

ADDRESS_STRUCT PdWizardEncoders::RowAddress(WORD row) const
{
    // A row the compile shows by its symbol reads back through the symbol.
    ADDRESS_STRUCT address;
    if (!RowAddressIfAny(row, address))
        WIZ_FRAME_CHECK(g_DBDataMgr.GetAddress(m_Page, row, address));
    return address;
}

bool PdWizardEncoders::RowAddressIfAny(WORD row, ADDRESS_STRUCT& address) const
{
    if (g_DBDataMgr.GetAddress(m_Page, row, address) == 0)
        return true;
    // A compile in symbolic addressing shows the row's address by the symbol the encoder
    // defined for it: the symbol gives the address back.
    const PdDBLine* pLine = nullptr;
    if (g_DBDataMgr.GetLine(m_Page, row, pLine) != 0 || pLine == nullptr)
        return false;
    const CBaseOperand* pOperand = pLine->GetOperand(0);
    if (pOperand == nullptr || pOperand->GetOperandType() != OPERAND_VARIABLE)
        return false;
    PdGlobal symbol;
    if (g_SymDataMgr.GetSymbol(*pOperand, symbol, GUID_NULL) != 0 || !symbol.IsAddress())
        return false;
    address = symbol.GetAddress();
    return true;
}

LITERAL_STRUCT PdWizardEncoders::RowValue(WORD row, int n) const
{
    LITERAL_STRUCT literal;
    WIZ_FRAME_CHECK(g_DBDataMgr.GetLiteral(m_Page, row, static_cast<WORD>(n), literal));
    return literal;
}

CString PdWizardEncoders::ReadRowString(WORD& row) const
{
    const WORD rows = RowCount();
    while (row < rows && RowOperands(row) == 0)
        ++row;
    if (row >= rows)
        THROW_STATUS(SC_WIZ_ROW_MISMATCH);
    LITERAL_STRUCT value = RowValue(row);
    ++row;
    if (value.m_eType == LITERAL_ASCII)
        return value.m_Data.m_strText;
    // A length row, then the text row.
    while (row < rows && RowOperands(row) == 0)
        ++row;
    if (row >= rows)
        THROW_STATUS(SC_WIZ_ROW_MISMATCH);
    const LITERAL_STRUCT text = RowValue(row);
    if (text.m_eType != LITERAL_ASCII)
        THROW_STATUS(SC_WIZ_ROW_MISMATCH);
    ++row;
    return text.m_Data.m_strText;
}

#undef WIZ_FRAME_CHECK
