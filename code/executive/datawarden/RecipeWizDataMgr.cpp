// PdWizardEncoders: the recipe: a symbol for every field's V-memory address and every data
// set's number, a data page with the fields' default values, and its two subroutines.
#include <Datawarden/PdWizardEncoders.h>

#include <Ifaceset/EXString.h>

namespace
{

// Turns a recipe or data log configuration into project units: it takes out what an existing
// configuration left, then files the symbols, fills the data page and has the subroutines built.
// Both entry points check the configuration type and hand these steps to RunEncode as one lambda.
// Update type 1 ends the work after the removal. Symbols and page rows walk the fields in the same
// order from the same starting offset, so a field's symbol and its page row refer to the same
// memory.
constexpr WIZARD_CONFIG_TYPE RcpRecipeType = 130;
constexpr WIZARD_CONFIG_TYPE RcpDataLogType = 131;

// The text loaded under id is itself the printf pattern, so it may hold at most one string
// placeholder. The casts matter because a variable argument list needs a plain char pointer.
CString RcpFormat(int id, const CString& argument)
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(id)), static_cast<LPCSTR>(argument));
    return text;
}

// Field i's address: the starting address with the field's offset and size; a BOOL field is
// bit 0 of its byte.
ADDRESS_STRUCT RcpFieldAddress(const PdWizardConfiguration& config, const EX_MemCartridgeField& field,
                               DWORD offset, bool bRow)
{
    // Working on a copy of the starting address keeps its memory area; mode, size and offset are
    // then replaced for the field.
    ADDRESS_STRUCT address = config.GetStartingAddress();
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = field.GetDataSize();
    address.m_ulOffset = offset;
    // Offsets count bytes, but a bit address counts bits. At offset 100 a BOOL symbol gets bit
    // offset 800, which is bit 0 of byte 100, while the page row (bRow) keeps offset 100 and
    // becomes a whole byte.
    if (address.m_eSize == OPSIZE_BIT)
    {
        if (bRow)
            address.m_eSize = OPSIZE_BYTE;
        else
            address.m_ulOffset = offset * 8;
    }
    return address;
}

} // namespace

LONG PdWizardEncoders::EncodeRecipeConfiguration(PdWizardConfiguration& base)
{
    auto* pConfig = dynamic_cast<EX_RecipeWizardConfiguration*>(&base);
    // The class alone does not tell a recipe from a data log, as both use it, so the type number
    // is checked as well.
    if (pConfig == nullptr || pConfig->GetConfigType() != RcpRecipeType)
        return SC_WIZ_CONFIG_NOT_FOUND;
    EX_RecipeWizardConfiguration& config = *pConfig;
    return RunEncode(false,
                     [&]()
                     {
                         if (config.IsExistingConfig())
                             RemoveExistingRecipeConfiguration(config);
                         // Type 1 is a pure removal: RemoveExistingRecipeConfiguration has run by
                         // now if there was anything to remove, and nothing is encoded in its
                         // place.
                         if (config.GetUpdateType() == 1)
                             return;
                         EncodeRecipeSymbols(config);
                         EncodeRecipeDataBlock(config);
                         WIZ_ENCODE_STEP(ProgramBlocks().EncodeRecipeProgramBlock(config));
                     });
}

// The list's configuration is the only source of a recipe's settings.
LONG PdWizardEncoders::FindRecipeConfiguration(PdWizardConfiguration&)
{
    return 0;
}

// The data log shares the recipe's configuration class: its one subroutine is the first.
LONG PdWizardEncoders::EncodeDataLogConfiguration(PdWizardConfiguration& base)
{
    auto* pConfig = dynamic_cast<EX_RecipeWizardConfiguration*>(&base);
    if (pConfig == nullptr || pConfig->GetConfigType() != RcpDataLogType)
        return SC_WIZ_CONFIG_NOT_FOUND;
    EX_RecipeWizardConfiguration& config = *pConfig;
    return RunEncode(false,
                     [&]()
                     {
                         if (config.IsExistingConfig())
                             RemoveExistingRecipeConfiguration(config);
                         if (config.GetUpdateType() == 1)
                             return;
                         EncodeRecipeSymbols(config);
                         EncodeRecipeDataBlock(config);
                         WIZ_ENCODE_STEP(ProgramBlocks().EncodeDataLogProgramBlock(config));
                     });
}

LONG PdWizardEncoders::FindDataLogConfiguration(PdWizardConfiguration&)
{
    return 0;
}

void PdWizardEncoders::RemoveExistingRecipeConfiguration(EX_RecipeWizardConfiguration& config)
{
    const bool bLog = config.GetConfigType() == RcpDataLogType;
    const CString password = bLog ? DataLogPassword() : RecipePassword();
    RemoveDataPage(config.GetDataPageName(), password);
    // False for a pure removal, after which the callers encode no new subroutine.
    const bool bAgain = config.GetUpdateType() != 1;
    // The old units are found by the names the configuration holds now. A data log has the read
    // subroutine alone, so the write name is used for a recipe only.
    CString name = config.GetReadSubroutineName();
    ReplaceUnit(name, name, password, false, bAgain);
    if (!bLog)
    {
        name = config.GetWriteSubroutineName();
        ReplaceUnit(name, name, password, false, bAgain);
    }
    RemoveSymbolTable(config.GetSymTableName());
}

void PdWizardEncoders::EncodeRecipeSymbols(EX_RecipeWizardConfiguration& config)
{
    BeginSymbolTable(config.GetSymTableName(), PageProtection);
    DWORD offset = config.GetStartingAddressOffset();
    for (int i = 0; i < config.GetNumberFields(); ++i)
    {
        const EX_MemCartridgeField field = static_cast<const EX_MemCartridgeRecord&>(config)[i];
        InsertSymbol(field.GetName(), RcpFieldAddress(config, field, offset, false),
                     static_cast<DWORD>(field.GetDataType()), field.GetDescription());
        // Advances by the field's full memory, not by its operand size. Fields needing 2, 1 and 4
        // bytes from offset 100 get 100, 102 and 103. EncodeRecipeDataBlock must step in the same
        // way, or the symbols would point at other fields' defaults.
        offset += static_cast<DWORD>(field.GetMemoryRequired());
    }
    // A data log's entries have no numbers of their own.
    for (int k = 0; config.GetConfigType() == RcpRecipeType && k < config.GetNumberDataSets(); ++k)
    {
        LITERAL_STRUCT number;
        number.m_eType = LITERAL_UNSIGNED;
        number.m_eSize = OPSIZE_WORD;
        // Set numbers start at 0: the third set's name becomes an unsigned word constant 2.
        number.m_Data.m_ulValue = static_cast<DWORD>(k);
        InsertConstantSymbol(config.GetDataSetNameAt(k), number);
    }
}

void PdWizardEncoders::EncodeRecipeDataBlock(EX_RecipeWizardConfiguration& config)
{
    CString name;
    config.GetConfigurationName(name);
    const bool bLog = config.GetConfigType() == RcpDataLogType;
    WORD row = BeginDataPage(config.GetDataPageName(), bLog ? DataLogPassword() : RecipePassword(),
                             {RcpFormat(bLog ? 18340 : 18190, name),
                              CString(static_cast<LPCSTR>(EXString(bLog ? 18341 : 18191)))});
    DWORD offset = config.GetStartingAddressOffset();
    for (int i = 0; i < config.GetNumberFields(); ++i)
    {
        const EX_MemCartridgeField field = static_cast<const EX_MemCartridgeRecord&>(config)[i];
        LITERAL_STRUCT value = field.GetNormalizedDefaultValue();
        // A BOOL default has to become an unsigned byte because RcpFieldAddress, called with bRow
        // true, makes the row's address a byte too.
        if (value.m_eSize == OPSIZE_BIT)
        {
            value.m_eType = LITERAL_UNSIGNED;
            value.m_eSize = OPSIZE_BYTE;
        }
        const CString comment = RcpFormat(18192, field.GetName());
        PutRow(row, RcpFieldAddress(config, field, offset, true), value, &comment);
        // The distance covered is compared with the configured size after the loop: fields of 2, 1
        // and 4 bytes must give 7.
        offset += static_cast<DWORD>(field.GetMemoryRequired());
    }
    // The rows take what the configuration reserves.
    if (static_cast<int>(offset - config.GetStartingAddressOffset()) != config.CalculateConfigSize())
        THROW_STATUS(SC_WIZ_SIZE_MISMATCH);
}
