// The WIZ_ functions: the wizards' questions about the project (configurations of a kind,
// their generated components, literal, data-type, symbol and operand checks, free memory,
// unique names).
//
// The configurations are the wizard kinds' own classes, passed through their common base.
// A store works on a copy of the caller's configuration (of the caller's own class), so the
// caller's object never changes; a read fills the caller's object, and a successful read
// marked below records the configuration's current memory requirement.
#pragma once

#include <Execgate/ExecTypes.h>

long WIZ_GetNumWizardConfigsOfType(WIZARD_CONFIG_TYPE kind, int& count);
long WIZ_UpdateWizardComponents(WIZARD_CONFIG_TYPE kind, int index, WIZARD_CONFIG_ACTIONS action);
long WIZ_DeleteWizardComponentsAndConfig(WIZARD_CONFIG_TYPE kind, int index);
// The wizard configuration list of the current project; null when no project is open.
long WIZ_GetWizardContainer(PdObject*& list);
long WIZ_ValidateStringAsLiteral(DATA_TYPE type, CString& text, LITERAL_STRUCT& literal, int& invalid);
long WIZ_ValidateStringAsDataType(const CString& text, DATA_TYPE& type);
long WIZ_ValidateAndConvertSymbol(CString& name, CString table);
long WIZ_ValidateAndConvertSymbol(CString& name);
long WIZ_BuildLiteralString(const LITERAL_STRUCT& literal, CString& text);
long WIZ_BuildDataTypeString(DATA_TYPE type, CString& text);
long WIZ_IsValidOperand(CString& text, unsigned short instruction, unsigned char position, OPERAND_TYPE* type);
long WIZ_IsVW0Referenced();
long WIZ_FindNextUnusedMemoryRegion(MEMORY_AREA_MASK area, OPERAND_SIZE size, int count, int start, int& offset);
// Who uses V memory in the bytes start .. start + count - 1 (a program unit, a data page, a
// symbol or another wizard configuration): owner gets the text that names the first, and stays
// empty when nothing does. The stored configuration of the type and key (a key below 0: none),
// the one a wizard edits, and what lies in its own block are left out.
long WIZ_GetVMemoryOwner(int start, int count, WIZARD_CONFIG_TYPE type, int key, CString& owner);
long WIZ_GetAddressDetailsFromOpString(const CString& text, MEMORY_AREA_MASK& area, OPERAND_SIZE& size, int& offset);
long WIZ_GetOpStringFromAddressDetails(MEMORY_AREA_MASK area, OPERAND_SIZE size, int offset, CString& text);
long WIZ_GenerateUniquePOUName(CString& name);
long WIZ_GenerateUniqueSymbolicName(CString& name);
long WIZ_CheckForIMWizardPositionOverlap(int position);
long WIZ_CheckForIMWizardCommandByteOverlap(int position);
long WIZ_GetCountMotionPTOConfigs(int* count);
long WIZ_GetUIForMotionPTOConfigAt(int index, ePULSE_GENERATOR* generator, CString& text);
long WIZ_DeleteTDQ3WizardComponentsAndConfig(const EXTDQ3ConfigReference& reference);
long WIZ_ValidatePIDConfigs();
long WIZ_ReadOnlineEMQ6Configuration(int start, PdWizardConfiguration& config);
long WIZ_AssignNET_SCRs(PdWizardConfiguration& config);

// High-speed counters and text displays.
long WIZ_StoreHSCWizardConfig(const PdWizardConfiguration& config);
long WIZ_GetHSCWizardConfig(PdWizardConfiguration* config);
long WIZ_EncodeTDQ3(const PdWizardConfiguration& config);
long WIZ_FindTDQ3Configurations(EXTDQ3ConfigReferenceArray& references);
long WIZ_ReadTDQ3Configuration(EXTDQ3ConfigReference reference, PdWizardConfiguration& config); // records memory
long WIZ_SuggestTDQ3ComponentNames(PdWizardConfiguration& config);

// Position modules and pulse outputs.
long WIZ_GetCountMotionModuleConfigs(int* count);
long WIZ_GetUIForMotionModuleConfigAt(int index, int* key, CString& text);
long WIZ_GetMotionModuleConfigAt(PdWizardConfiguration* config, int key); // records memory
long WIZ_SuggestEMQ6ComponentNames(PdWizardConfiguration* config);
long WIZ_StoreMotionWizardConfig(const PdWizardConfiguration& config);
long WIZ_GetMotionPTOConfigAt(PdWizardConfiguration* config, ePULSE_GENERATOR generator); // records memory
long WIZ_SuggestPTOComponentNames(PdWizardConfiguration* config);
long WIZ_StorePTOWizardConfig(const PdWizardConfiguration& config);

// Modem modules.
long WIZ_GetCountModemModuleConfigs(int* count);
long WIZ_GetUIForModemModuleConfigAt(int index, int& key, CString& text);
long WIZ_GetModemModuleConfigAt(PdWizardConfiguration* config, int key); // records memory
long WIZ_SuggestEMQ2ComponentNames(PdWizardConfiguration* config);
long WIZ_StoreModemWizardConfig(const PdWizardConfiguration& config);

// PID loops.
long WIZ_GetCountPIDWizardConfigs(int* count);
long WIZ_GetUIForPIDWizardConfigAt(int index, int* key, CString& text);
// Records memory, then turns the loop into one that supports auto-tuning.
long WIZ_GetPIDWizardConfigAt(PdWizardConfiguration* config, int key);
long WIZ_StorePIDWizardConfig(const PdWizardConfiguration& config);
long WIZ_GetCountAutoTunePIDWizardConfigs(int& count);
long WIZ_GetUIForAutoTunePIDWizardConfigAt(int index, int& key, CString& text);

// Ethernet modules.
long WIZ_GetCountEthernetWizardConfigs(int* count);
long WIZ_GetUIForEthernetWizardConfigAt(int index, int* key, CString& text);
long WIZ_GetEthernetWizardConfigAt(PdWizardConfiguration* config, int key); // records memory
long WIZ_SuggestEthernetComponentNames(PdWizardConfiguration* config);
long WIZ_StoreEthernetWizardConfig(const PdWizardConfiguration& config);

// AS-Interface master modules.
long WIZ_GetCountASiWizardConfigs(int* count);
long WIZ_GetUIForASiWizardConfigAt(int index, int* key, CString& text);
long WIZ_GetASiWizardConfigAt(PdWizardConfiguration* config, int key); // records memory
long WIZ_SuggestASiComponentNames(PdWizardConfiguration* config);
long WIZ_StoreASiWizardConfig(const PdWizardConfiguration& config);

// Network read/write.
long WIZ_GetNETWizardConfig(PdWizardConfiguration* config); // records memory
long WIZ_StoreNETWizardConfig(const PdWizardConfiguration& config);

// Internet modules.
long WIZ_GetCountInternetWizardConfigs(int* count);
long WIZ_GetUIForInternetWizardConfigAt(int index, int* key, CString& text);
long WIZ_GetInternetWizardConfigAt(PdWizardConfiguration* config, int key); // records memory
long WIZ_SuggestInternetComponentNames(PdWizardConfiguration* config);
long WIZ_StoreInternetWizardConfig(const PdWizardConfiguration& config);

// Recipes.
long WIZ_GetCountRecipeWizardConfigs(int* count);
long WIZ_GetUIForRecipeWizardConfigAt(int index, int* key, CString& text);
long WIZ_GetRecipeWizardConfigAt(PdWizardConfiguration* config, int key); // records memory
long WIZ_SuggestRecipeComponentNames(PdWizardConfiguration* config);
long WIZ_StoreRecipeWizardConfig(const PdWizardConfiguration& config);

// Data logs.
long WIZ_GetCountDataLogWizardConfigs(int* count);
long WIZ_GetUIForDataLogWizardConfigAt(int index, int* key, CString& text);
long WIZ_GetDataLogWizardConfigAt(PdWizardConfiguration* config, int key); // records memory
long WIZ_SuggestDataLogComponentNames(PdWizardConfiguration* config);
long WIZ_StoreDataLogWizardConfig(const PdWizardConfiguration& config);
