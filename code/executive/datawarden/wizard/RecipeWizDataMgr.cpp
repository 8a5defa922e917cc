// PdWizardEncoders: the recipe and the data log: a symbol for every field's V-memory address
// (and, for a recipe, every data set's number), a data page with the fields' default values,
// and the subroutines that read and write them.
#include <Datawarden/wizard/PdWizardEncoders.h>

#include "WizEncodeRows.h"

#include <Ifaceset/object/EXString.h>

namespace
{

constexpr WIZARD_CONFIG_TYPE RcpRecipeType = WIZ_KIND_RECIPE;
constexpr WIZARD_CONFIG_TYPE RcpDataLogType = WIZ_KIND_DATA_LOG;

CString RcpFormat(int id, const CString& argument)
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(id)), static_cast<LPCSTR>(argument));
    return text;
}

// A field's address: the starting address with the field's offset and size; a BOOL field is
// bit 0 of its byte (its data row the whole byte).
ADDRESS_STRUCT RcpFieldAddress(const PdWizardConfiguration& config, const EX_MemCartridgeField& field, DWORD offset,
                               bool bRow)
{
    ADDRESS_STRUCT address = config.GetStartingAddress();
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = field.GetDataSize();
    address.m_ulOffset = offset;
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

// The removal leaves the configuration as it was: a failed encode has nothing of it to give back.
template <class Config>
LONG PdWizardEncoders::EncodeRecord(PdWizardConfiguration& base, WIZARD_CONFIG_TYPE type,
                                    void (PdWizardEncoders::*remove)(Config&),
                                    void (PdWizardEncoders::*symbols)(Config&),
                                    void (PdWizardEncoders::*dataBlock)(Config&),
                                    LONG (IPdWizardProgramBlocks::*program)(Config&))
{
    auto* pConfig = dynamic_cast<Config*>(&base);
    if (pConfig == nullptr || pConfig->GetConfigType() != type)
        return SC_WIZ_CONFIG_NOT_FOUND;
    Config& config = *pConfig;
    return RunEncode(false,
                     [&]()
                     {
                         if (config.IsExistingConfig())
                             (this->*remove)(config);
                         if (config.GetUpdateType() == 1)
                             return;
                         (this->*symbols)(config);
                         (this->*dataBlock)(config);
                         WIZ_ENCODE_STEP((ProgramBlocks().*program)(config));
                     });
}

LONG PdWizardEncoders::EncodeRecipeConfiguration(PdWizardConfiguration& base)
{
    return EncodeRecord(base, RcpRecipeType, &PdWizardEncoders::RemoveExistingRecipeConfiguration,
                        &PdWizardEncoders::EncodeRecipeSymbols, &PdWizardEncoders::EncodeRecipeDataBlock,
                        &IPdWizardProgramBlocks::EncodeRecipeProgramBlock);
}

// The list's configuration is the only source of a recipe's settings.
LONG PdWizardEncoders::FindRecipeConfiguration(PdWizardConfiguration&)
{
    return 0;
}
LONG PdWizardEncoders::DecodeRecipeConfiguration(PdWizardConfiguration&)
{
    return 0;
}

void PdWizardEncoders::RemoveExistingRecipeConfiguration(EX_RecipeWizardConfiguration& config)
{
    RemoveExistingRecordConfiguration(config, {config.GetReadSubroutineName(), config.GetWriteSubroutineName()},
                                      RecipePassword());
}

void PdWizardEncoders::EncodeRecipeSymbols(EX_RecipeWizardConfiguration& config)
{
    std::vector<CString> sets;
    for (int k = 0; k < config.GetNumberDataSets(); ++k)
        sets.push_back(config.GetDataSetNameAt(k));
    EncodeRecordSymbols(config, config, sets);
}

void PdWizardEncoders::EncodeRecipeDataBlock(EX_RecipeWizardConfiguration& config)
{
    CString name;
    config.GetConfigurationName(name);
    EncodeRecordDataBlock(config, config, RecipePassword(), RcpFormat(18190, name), WizResourceText(18191));
}

LONG PdWizardEncoders::EncodeDataLogConfiguration(PdWizardConfiguration& base)
{
    return EncodeRecord(base, RcpDataLogType, &PdWizardEncoders::RemoveExistingDataLogConfiguration,
                        &PdWizardEncoders::EncodeDataLogSymbols, &PdWizardEncoders::EncodeDataLogDataBlock,
                        &IPdWizardProgramBlocks::EncodeDataLogProgramBlock);
}

LONG PdWizardEncoders::FindDataLogConfiguration(PdWizardConfiguration&)
{
    return 0;
}
LONG PdWizardEncoders::DecodeDataLogConfiguration(PdWizardConfiguration&)
{
    return 0;
}

void PdWizardEncoders::RemoveExistingDataLogConfiguration(EX_DataLogWizardConfiguration& config)
{
    RemoveExistingRecordConfiguration(config, {config.GetWriteSubroutineName()}, DataLogPassword());
}

// A data log's entries have no numbers of their own: field symbols only.
void PdWizardEncoders::EncodeDataLogSymbols(EX_DataLogWizardConfiguration& config)
{
    EncodeRecordSymbols(config, config, {});
}

void PdWizardEncoders::EncodeDataLogDataBlock(EX_DataLogWizardConfiguration& config)
{
    CString name;
    config.GetConfigurationName(name);
    EncodeRecordDataBlock(config, config, DataLogPassword(), RcpFormat(18340, name), WizResourceText(18341));
}

void PdWizardEncoders::RemoveExistingRecordConfiguration(const PdWizardConfiguration& config,
                                                         std::initializer_list<CString> units, const CString& password)
{
    RemoveDataPage(config.GetDataPageName(), password);
    const bool bAgain = config.GetUpdateType() != 1;
    for (CString name : units)
        ReplaceUnit(name, name, password, false, bAgain);
    RemoveSymbolTable(config.GetSymTableName());
}

void PdWizardEncoders::EncodeRecordSymbols(const PdWizardConfiguration& config, const EX_MemCartridgeRecord& record,
                                           const std::vector<CString>& dataSets)
{
    BeginSymbolTable(config.GetSymTableName(), PageProtection);
    DWORD offset = config.GetStartingAddressOffset();
    for (int i = 0; i < record.GetNumberFields(); ++i)
    {
        const EX_MemCartridgeField field = record[i];
        InsertSymbol(field.GetName(), RcpFieldAddress(config, field, offset, false),
                     static_cast<DWORD>(field.GetDataType()), field.GetDescription());
        offset += static_cast<DWORD>(field.GetMemoryRequired());
    }
    for (size_t k = 0; k < dataSets.size(); ++k)
    {
        LITERAL_STRUCT number;
        number.m_eType = LITERAL_UNSIGNED;
        number.m_eSize = OPSIZE_WORD;
        number.m_Data.m_ulValue = static_cast<DWORD>(k);
        InsertConstantSymbol(dataSets[k], number);
    }
}

void PdWizardEncoders::EncodeRecordDataBlock(const PdWizardConfiguration& config, const EX_MemCartridgeRecord& record,
                                             const CString& password, const CString& title, const CString& subtitle)
{
    WORD row = BeginDataPage(config.GetDataPageName(), password, {title, subtitle});
    DWORD offset = config.GetStartingAddressOffset();
    for (int i = 0; i < record.GetNumberFields(); ++i)
    {
        const EX_MemCartridgeField field = record[i];
        LITERAL_STRUCT value = field.GetNormalizedDefaultValue();
        if (value.m_eSize == OPSIZE_BIT)
        {
            value.m_eType = LITERAL_UNSIGNED;
            value.m_eSize = OPSIZE_BYTE;
        }
        const CString comment = RcpFormat(18192, field.GetName());
        PutRow(row, RcpFieldAddress(config, field, offset, true), value, &comment);
        offset += static_cast<DWORD>(field.GetMemoryRequired());
    }
    // The rows take what the fields reserve.
    int reserved = 0;
    for (int i = 0; i < record.GetNumberFields(); ++i)
        reserved += record[i].GetMemoryRequired();
    if (static_cast<int>(offset - config.GetStartingAddressOffset()) != reserved)
        THROW_STATUS(SC_WIZ_SIZE_MISMATCH);
}
