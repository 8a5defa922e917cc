// The WIZ_ functions: forwards to the wizard verbs.
#include <Execgate/ExecWiz.h>

#include "ExecPatterns.h"

#include <Sysbase/project/PdProjectList.h>
#include <Ifaceset/wizard/PdWizardKind.h>

#include <memory>

namespace
{

// A copy of the caller's configuration of the caller's own class.
std::unique_ptr<PdWizardConfiguration> CopyOf(const PdWizardConfiguration& config)
{
    PdObject* pCopy = config.Clone();
    return std::unique_ptr<PdWizardConfiguration>(
        static_cast<PdWizardConfiguration*>(pCopy->QueryBase(g_pdWizardConfigurationID)));
}

// A store: the verb works on a copy, which is destroyed on every path (also when the filter
// throws); the caller's configuration never changes.
template <class Verb> long WizStore(const PdWizardConfiguration& config, Verb verb)
{
    const std::unique_ptr<PdWizardConfiguration> pCopy = CopyOf(config);
    return FilterStatus(verb(*pCopy));
}

// A read into the caller's configuration that, when it succeeds, records the configuration's
// current memory requirement (and for a PID loop turns it into one that auto-tunes).
template <class Verb> long WizReadRecording(PdWizardConfiguration* config, Verb verb, bool bAutoTune = false)
{
    if (config == nullptr)
        return FilterStatus(EXEC_NULL_ARGUMENT);
    const long status = verb(*config);
    if (status == 0)
    {
        config->SaveCurrentMemoryRequirements();
        if (bAutoTune)
            if (PdWizardKind* pKind = PdWizardKindOf(*config))
                pKind->ConvertLoopToAutoTune();
    }
    return FilterStatus(status);
}

// A verb on the caller's configuration, handed over by pointer.
template <class Verb> long WizOnConfig(PdWizardConfiguration* config, Verb verb)
{
    if (config == nullptr)
        return FilterStatus(EXEC_NULL_ARGUMENT);
    return FilterStatus(verb(*config));
}

// A count handed over by pointer.
template <class Verb> long WizCount(int* count, Verb verb)
{
    if (count == nullptr)
        return FilterStatus(EXEC_NULL_ARGUMENT);
    return FilterStatus(verb(*count));
}

} // namespace

long WIZ_GetNumWizardConfigsOfType(WIZARD_CONFIG_TYPE kind, int& count)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_GetNumWizardConfigsOfType(kind, count));
}

long WIZ_UpdateWizardComponents(WIZARD_CONFIG_TYPE kind, int index, WIZARD_CONFIG_ACTIONS action)
{
    return FilterStatus(ExecStore().SRV_WIZ_UpdateWizardComponents(kind, index, action));
}

long WIZ_DeleteWizardComponentsAndConfig(WIZARD_CONFIG_TYPE kind, int index)
{
    return FilterStatus(ExecStore().SRV_WIZ_DeleteWizardComponentsAndConfig(kind, index));
}

long WIZ_GetWizardContainer(PdObject*& list)
{
    list = g_pProject ? g_pProject->GetWizardListObject() : nullptr;
    return 0;
}

long WIZ_ValidateStringAsLiteral(DATA_TYPE type, CString& text, LITERAL_STRUCT& literal, int& invalid)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_ValidateStringAsLiteral(type, text, literal, invalid));
}

long WIZ_ValidateStringAsDataType(const CString& text, DATA_TYPE& type)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_ValidateStringAsDataType(text, type));
}

long WIZ_ValidateAndConvertSymbol(CString& name, CString table)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_ValidateAndConvertSymbol(name, table));
}

long WIZ_ValidateAndConvertSymbol(CString& name)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_ValidateAndConvertSymbol(name, CString()));
}

long WIZ_BuildLiteralString(const LITERAL_STRUCT& literal, CString& text)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_BuildLiteralString(literal, text));
}

long WIZ_BuildDataTypeString(DATA_TYPE type, CString& text)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_BuildDataTypeString(type, text));
}

long WIZ_IsValidOperand(CString& text, unsigned short instruction, unsigned char position, OPERAND_TYPE* type)
{
    if (!type)
        return FilterStatus(EXEC_NULL_ARGUMENT);
    return FilterStatus(ExecRetrieve().SRV_WIZ_IsValidOperand(text, instruction, position, *type));
}

long WIZ_IsVW0Referenced()
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_IsVW0Referenced());
}

long WIZ_FindNextUnusedMemoryRegion(MEMORY_AREA_MASK area, OPERAND_SIZE size, int count, int start, int& offset)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_FindNextUnusedMemoryRegion(area, size, count, start, offset));
}

long WIZ_GetVMemoryOwner(int start, int count, WIZARD_CONFIG_TYPE type, int key, CString& owner)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_GetVMemoryOwner(start, count, type, key, owner));
}

long WIZ_GetAddressDetailsFromOpString(const CString& text, MEMORY_AREA_MASK& area, OPERAND_SIZE& size, int& offset)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_GetAddressDetailsFromOpString(text, area, size, offset));
}

long WIZ_GetOpStringFromAddressDetails(MEMORY_AREA_MASK area, OPERAND_SIZE size, int offset, CString& text)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_GetOpStringFromAddressDetails(area, size, offset, text));
}

long WIZ_GenerateUniquePOUName(CString& name)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_GenerateUniquePOUName(name));
}

long WIZ_GenerateUniqueSymbolicName(CString& name)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_GenerateUniqueSymbolicName(name));
}

long WIZ_CheckForIMWizardPositionOverlap(int position)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_CheckForIMWizardPositionOverlap(position));
}

long WIZ_CheckForIMWizardCommandByteOverlap(int position)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_CheckForIMWizardCommandByteOverlap(position));
}

long WIZ_GetCountMotionPTOConfigs(int* count)
{
    // The main program reads the pulse-output configurations by generator instead.
    if (count)
        *count = 0;
    return FilterStatus(0);
}

long WIZ_GetUIForMotionPTOConfigAt(int index, ePULSE_GENERATOR* generator, CString& text)
{
    if (generator)
        *generator = static_cast<ePULSE_GENERATOR>(1);
    return FilterStatus(0);
}

long WIZ_DeleteTDQ3WizardComponentsAndConfig(const EXTDQ3ConfigReference& reference)
{
    return FilterStatus(ExecStore().SRV_WIZ_DeleteTDQ3WizardComponentsAndConfig(reference));
}

long WIZ_ValidatePIDConfigs()
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_ValidatePIDConfigs());
}

long WIZ_ReadOnlineEMQ6Configuration(int start, PdWizardConfiguration& config)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_ReadOnlineEMQ6Configuration(start, config));
}

long WIZ_AssignNET_SCRs(PdWizardConfiguration& config)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_AssignNET_SCRs(config));
}

// ---- high-speed counters and text displays ----

long WIZ_StoreHSCWizardConfig(const PdWizardConfiguration& config)
{
    return WizStore(config, [](PdWizardConfiguration& copy) { return ExecStore().SRV_WIZ_StoreHSCWizardConfig(copy); });
}

long WIZ_GetHSCWizardConfig(PdWizardConfiguration* config)
{
    return WizOnConfig(config, [](PdWizardConfiguration& c) { return ExecRetrieve().SRV_WIZ_GetHSCWizardConfig(c); });
}

long WIZ_EncodeTDQ3(const PdWizardConfiguration& config)
{
    return WizStore(config, [](PdWizardConfiguration& copy) { return ExecStore().SRV_WIZ_EncodeTDQ3(copy); });
}

long WIZ_FindTDQ3Configurations(EXTDQ3ConfigReferenceArray& references)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_FindTDQ3Configurations(references));
}

long WIZ_ReadTDQ3Configuration(EXTDQ3ConfigReference reference, PdWizardConfiguration& config)
{
    return WizReadRecording(&config, [&](PdWizardConfiguration& c)
                            { return ExecRetrieve().SRV_WIZ_ReadTDQ3Configuration(reference, c); });
}

long WIZ_SuggestTDQ3ComponentNames(PdWizardConfiguration& config)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_SuggestTDQ3ComponentNames(config));
}

// ---- the kinds listed by count, list text, read back, suggestion and store ----

// The five functions of a kind whose list text hands out the key by pointer.
#define WIZ_KIND_FUNCTIONS(Count, CountVerb, UI, UIVerb, Read, ReadVerb, Suggest, SuggestVerb, Store, StoreVerb)       \
    long Count(int* count)                                                                                             \
    {                                                                                                                  \
        return WizCount(count, [](int& c) { return ExecRetrieve().CountVerb(c); });                                    \
    }                                                                                                                  \
    long UI(int index, int* key, CString& text)                                                                        \
    {                                                                                                                  \
        if (key == nullptr)                                                                                            \
            return FilterStatus(EXEC_NULL_ARGUMENT);                                                                   \
        return FilterStatus(ExecRetrieve().UIVerb(index, *key, text));                                                 \
    }                                                                                                                  \
    long Read(PdWizardConfiguration* config, int key)                                                                  \
    {                                                                                                                  \
        return WizReadRecording(config, [key](PdWizardConfiguration& c) { return ExecRetrieve().ReadVerb(key, c); });  \
    }                                                                                                                  \
    long Suggest(PdWizardConfiguration* config)                                                                        \
    {                                                                                                                  \
        return WizOnConfig(config, [](PdWizardConfiguration& c) { return ExecRetrieve().SuggestVerb(c); });            \
    }                                                                                                                  \
    long Store(const PdWizardConfiguration& config)                                                                    \
    {                                                                                                                  \
        return WizStore(config, [](PdWizardConfiguration& copy) { return ExecStore().StoreVerb(copy); });              \
    }

WIZ_KIND_FUNCTIONS(WIZ_GetCountMotionModuleConfigs, SRV_WIZ_GetNumMotionModuleWizardConfigs,
                   WIZ_GetUIForMotionModuleConfigAt, SRV_WIZ_GetUIForMotionModuleConfigAt, WIZ_GetMotionModuleConfigAt,
                   SRV_WIZ_GetMotionModuleWizardConfigAt, WIZ_SuggestEMQ6ComponentNames,
                   SRV_WIZ_SuggestEMQ6ComponentNames, WIZ_StoreMotionWizardConfig, SRV_WIZ_StoreMotionModuleConfig)
WIZ_KIND_FUNCTIONS(WIZ_GetCountEthernetWizardConfigs, SRV_WIZ_GetNumEthernetWizardConfigs,
                   WIZ_GetUIForEthernetWizardConfigAt, SRV_WIZ_GetUIForEthernetWizardConfigAt,
                   WIZ_GetEthernetWizardConfigAt, SRV_WIZ_GetEthernetWizardConfigAt, WIZ_SuggestEthernetComponentNames,
                   SRV_WIZ_SuggestEthernetComponentNames, WIZ_StoreEthernetWizardConfig,
                   SRV_WIZ_StoreEthernetWizardConfig)
WIZ_KIND_FUNCTIONS(WIZ_GetCountASiWizardConfigs, SRV_WIZ_GetNumASiWizardConfigs, WIZ_GetUIForASiWizardConfigAt,
                   SRV_WIZ_GetUIForASiWizardConfigAt, WIZ_GetASiWizardConfigAt, SRV_WIZ_GetASiWizardConfigAt,
                   WIZ_SuggestASiComponentNames, SRV_WIZ_SuggestASiComponentNames, WIZ_StoreASiWizardConfig,
                   SRV_WIZ_StoreASiWizardConfig)
WIZ_KIND_FUNCTIONS(WIZ_GetCountInternetWizardConfigs, SRV_WIZ_GetNumInternetWizardConfigs,
                   WIZ_GetUIForInternetWizardConfigAt, SRV_WIZ_GetUIForInternetWizardConfigAt,
                   WIZ_GetInternetWizardConfigAt, SRV_WIZ_GetInternetWizardConfigAt, WIZ_SuggestInternetComponentNames,
                   SRV_WIZ_SuggestInternetComponentNames, WIZ_StoreInternetWizardConfig,
                   SRV_WIZ_StoreInternetWizardConfig)
WIZ_KIND_FUNCTIONS(WIZ_GetCountRecipeWizardConfigs, SRV_WIZ_GetNumRecipeWizardConfigs, WIZ_GetUIForRecipeWizardConfigAt,
                   SRV_WIZ_GetUIForRecipeWizardConfigAt, WIZ_GetRecipeWizardConfigAt, SRV_WIZ_GetRecipeWizardConfigAt,
                   WIZ_SuggestRecipeComponentNames, SRV_WIZ_SuggestRecipeComponentNames, WIZ_StoreRecipeWizardConfig,
                   SRV_WIZ_StoreRecipeWizardConfig)
WIZ_KIND_FUNCTIONS(WIZ_GetCountDataLogWizardConfigs, SRV_WIZ_GetNumDataLogWizardConfigs,
                   WIZ_GetUIForDataLogWizardConfigAt, SRV_WIZ_GetUIForDataLogWizardConfigAt,
                   WIZ_GetDataLogWizardConfigAt, SRV_WIZ_GetDataLogWizardConfigAt, WIZ_SuggestDataLogComponentNames,
                   SRV_WIZ_SuggestDataLogComponentNames, WIZ_StoreDataLogWizardConfig, SRV_WIZ_StoreDataLogWizardConfig)
#undef WIZ_KIND_FUNCTIONS

// Pulse outputs: read by pulse generator.
long WIZ_GetMotionPTOConfigAt(PdWizardConfiguration* config, ePULSE_GENERATOR generator)
{
    return WizReadRecording(config, [generator](PdWizardConfiguration& c)
                            { return ExecRetrieve().SRV_WIZ_GetPTOWizardConfigAt(generator, c); });
}

long WIZ_SuggestPTOComponentNames(PdWizardConfiguration* config)
{
    return WizOnConfig(config,
                       [](PdWizardConfiguration& c) { return ExecRetrieve().SRV_WIZ_SuggestPTOComponentNames(c); });
}

long WIZ_StorePTOWizardConfig(const PdWizardConfiguration& config)
{
    return WizStore(config, [](PdWizardConfiguration& copy) { return ExecStore().SRV_WIZ_StoreMotionPTOConfig(copy); });
}

// Modem modules: the list text hands out the key by reference.
long WIZ_GetCountModemModuleConfigs(int* count)
{
    return WizCount(count, [](int& c) { return ExecRetrieve().SRV_WIZ_GetNumModemModuleWizardConfigs(c); });
}

long WIZ_GetUIForModemModuleConfigAt(int index, int& key, CString& text)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_GetUIForModemModuleConfigAt(index, key, text));
}

long WIZ_GetModemModuleConfigAt(PdWizardConfiguration* config, int key)
{
    return WizReadRecording(config, [key](PdWizardConfiguration& c)
                            { return ExecRetrieve().SRV_WIZ_GetModemModuleWizardConfigAt(key, c); });
}

long WIZ_SuggestEMQ2ComponentNames(PdWizardConfiguration* config)
{
    return WizOnConfig(config,
                       [](PdWizardConfiguration& c) { return ExecRetrieve().SRV_WIZ_SuggestEMQ2ComponentNames(c); });
}

long WIZ_StoreModemWizardConfig(const PdWizardConfiguration& config)
{
    return WizStore(config,
                    [](PdWizardConfiguration& copy) { return ExecStore().SRV_WIZ_StoreModemModuleConfig(copy); });
}

// PID loops.
long WIZ_GetCountPIDWizardConfigs(int* count)
{
    return WizCount(count, [](int& c) { return ExecRetrieve().SRV_WIZ_GetNumPIDWizardConfigs(c); });
}

long WIZ_GetUIForPIDWizardConfigAt(int index, int* key, CString& text)
{
    if (key == nullptr)
        return FilterStatus(EXEC_NULL_ARGUMENT);
    return FilterStatus(ExecRetrieve().SRV_WIZ_GetUIForPIDWizardConfigAt(index, *key, text));
}

long WIZ_GetPIDWizardConfigAt(PdWizardConfiguration* config, int key)
{
    return WizReadRecording(
        config, [key](PdWizardConfiguration& c) { return ExecRetrieve().SRV_WIZ_GetPIDWizardConfigAt(key, c); }, true);
}

long WIZ_StorePIDWizardConfig(const PdWizardConfiguration& config)
{
    return WizStore(config, [](PdWizardConfiguration& copy) { return ExecStore().SRV_WIZ_StorePIDWizardConfig(copy); });
}

long WIZ_GetCountAutoTunePIDWizardConfigs(int& count)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_GetNumAutoTunePIDWizardConfigs(count));
}

long WIZ_GetUIForAutoTunePIDWizardConfigAt(int index, int& key, CString& text)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_GetUIForAutoTunePIDWizardConfigAt(index, key, text));
}

// Network read/write: one configuration per project, read without a key.
long WIZ_GetNETWizardConfig(PdWizardConfiguration* config)
{
    return WizReadRecording(config,
                            [](PdWizardConfiguration& c) { return ExecRetrieve().SRV_WIZ_GetNETWizardConfig(c); });
}

long WIZ_StoreNETWizardConfig(const PdWizardConfiguration& config)
{
    return WizStore(config, [](PdWizardConfiguration& copy) { return ExecStore().SRV_WIZ_StoreNETWizardConfig(copy); });
}
