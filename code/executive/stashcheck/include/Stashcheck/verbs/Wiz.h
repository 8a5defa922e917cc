// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area Wiz: one row each (see README.md in this folder). No include guard.
// Checks and suggestions while a wizard's pages are filled in; they change nothing.
SRV_OWN(Retrieve, long, SRV_WIZ_ValidateStringAsLiteral,
        (DATA_TYPE type, CString& text, LITERAL_STRUCT& literal, int& invalid), (type, text, literal, invalid))
SRV_OWN(Retrieve, long, SRV_WIZ_ValidateStringAsDataType, (const CString& text, DATA_TYPE& type), (text, type))
SRV_OWN(Retrieve, long, SRV_WIZ_BuildLiteralString, (const LITERAL_STRUCT& literal, CString& text), (literal, text))
SRV_OWN(Retrieve, long, SRV_WIZ_BuildDataTypeString, (DATA_TYPE type, CString& text), (type, text))
SRV_OWN(Retrieve, long, SRV_WIZ_ValidateAndConvertSymbol, (CString& text, CString table), (text, table))
SRV_OWN(Retrieve, long, SRV_WIZ_IsValidOperand,
        (CString& text, unsigned short instruction, BYTE index, OPERAND_TYPE& type), (text, instruction, index, type))
SRV_OWN(Store, long, SRV_WIZ_BuildOperand, (const CString& text, COperand& operand), (text, operand))
SRV_OWN(Retrieve, long, SRV_WIZ_GenerateUniquePOUName, (CString& name), (name))
SRV_OWN(Retrieve, long, SRV_WIZ_GenerateUniqueSymTableName, (CString& name), (name))
SRV_OWN(Retrieve, long, SRV_WIZ_GenerateUniqueDataPageName, (CString& name), (name))
SRV_OWN(Retrieve, long, SRV_WIZ_GenerateUniqueSymbolicName, (CString& name), (name))
SRV_OWN(Retrieve, long, SRV_WIZ_IsVW0Referenced, (), ())
SRV_OWN(Retrieve, long, SRV_WIZ_FindNextUnusedMemoryRegion,
        (MEMORY_AREA_MASK area, OPERAND_SIZE size, int count, int start, int& offset),
        (area, size, count, start, offset))
SRV_OWN(Retrieve, long, SRV_WIZ_GetVMemoryOwner,
        (int start, int count, WIZARD_CONFIG_TYPE type, int key, CString& owner), (start, count, type, key, owner))
SRV_OWN(Retrieve, long, SRV_WIZ_GetAddressDetailsFromOpString,
        (const CString& text, MEMORY_AREA_MASK& area, OPERAND_SIZE& size, int& offset), (text, area, size, offset))
SRV_OWN(Retrieve, long, SRV_WIZ_GetOpStringFromAddressDetails,
        (MEMORY_AREA_MASK area, OPERAND_SIZE size, int offset, CString& text), (area, size, offset, text))
SRV_FWD(Retrieve, long, SRV_WIZ_CheckForIMWizardPositionOverlap, (int position), (position),
        g_PrjDataMgr.CheckForIMWizardPositionOverlap(position))
SRV_FWD(Retrieve, long, SRV_WIZ_CheckForIMWizardCommandByteOverlap, (int position), (position),
        g_PrjDataMgr.CheckForIMWizardCommandByteOverlap(position))
// The project's wizard configurations through their base records.
SRV_OWN(Retrieve, long, SRV_WIZ_GetCount, (const Pd_IDType& kind, unsigned short& count), (kind, count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetOffset, (const Pd_ID& id, unsigned short& offset, Pd_IDType kind),
        (id, offset, kind))
SRV_OWN(Retrieve, long, SRV_WIZ_GetId, (const Pd_IDType& kind, unsigned short offset, Pd_ID& id), (kind, offset, id))
SRV_OWN(Retrieve, long, SRV_WIZ_GetName, (const Pd_ID& id, CString& name), (id, name))
SRV_OWN(Retrieve, long, SRV_WIZ_GetNumWizardConfigsOfType, (WIZARD_CONFIG_TYPE type, int& count), (type, count))
// The wizard generators' requests and the stores of the wizards' configurations (the two
// motion stores' bodies in VerbsWizStore.cpp). The configurations are the kinds' classes,
// passed through their base.
SRV_FWD(Store, long, SRV_WIZ_UpdateWizardComponents, (WIZARD_CONFIG_TYPE type, int key, WIZARD_CONFIG_ACTIONS actions), (type, key, actions),
        g_WizDataMgr.UpdateWizardComponents(type, key, actions))
SRV_FWD(Store, long, SRV_WIZ_DeleteWizardComponentsAndConfig, (WIZARD_CONFIG_TYPE type, int key), (type, key),
        g_WizDataMgr.DeleteWizardComponentsAndConfig(type, key))
SRV_FWD(Store, long, SRV_WIZ_DeleteTDQ3WizardComponentsAndConfig, (const EXTDQ3ConfigReference& reference), (reference),
        g_WizDataMgr.DeleteTDQ3WizardComponentsAndConfig(reference))
SRV_FWD(Store, long, SRV_WIZ_StoreHSCWizardConfig, (PdWizardConfiguration& config), (config),
        g_WizDataMgr.EncodeHSC(config))
SRV_FWD(Store, long, SRV_WIZ_EncodeTDQ3, (PdWizardConfiguration& config), (config),
        g_PrjDataMgr.StoreTDQ3WizardConfig(config))
SRV_OWN(Store, long, SRV_WIZ_StoreMotionModuleConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_StoreMotionPTOConfig, (PdWizardConfiguration& config), (config))
SRV_FWD(Store, long, SRV_WIZ_StoreModemModuleConfig, (PdWizardConfiguration& config), (config),
        g_PrjDataMgr.StoreModemModuleConfig(config))
SRV_FWD(Store, long, SRV_WIZ_StoreEthernetWizardConfig, (PdWizardConfiguration& config), (config),
        g_PrjDataMgr.StoreEthernetWizardConfig(config))
SRV_FWD(Store, long, SRV_WIZ_StoreInternetWizardConfig, (PdWizardConfiguration& config), (config),
        g_PrjDataMgr.StoreInternetWizardConfig(config))
SRV_FWD(Store, long, SRV_WIZ_StoreRecipeWizardConfig, (PdWizardConfiguration& config), (config),
        g_PrjDataMgr.StoreRecipeWizardConfig(config))
SRV_FWD(Store, long, SRV_WIZ_StoreDataLogWizardConfig, (PdWizardConfiguration& config), (config),
        g_PrjDataMgr.StoreDataLogWizardConfig(config))
SRV_FWD(Store, long, SRV_WIZ_StoreASiWizardConfig, (PdWizardConfiguration& config), (config),
        g_PrjDataMgr.StoreASiWizardConfig(config))
SRV_FWD(Store, long, SRV_WIZ_StorePIDWizardConfig, (PdWizardConfiguration& config), (config),
        g_PrjDataMgr.StorePIDWizardConfig(config))
SRV_FWD(Store, long, SRV_WIZ_StoreNETWizardConfig, (PdWizardConfiguration& config), (config),
        g_PrjDataMgr.StoreNETWizardConfig(config))
// The wizards' configurations by kind (bodies in VerbsWizRead.cpp): the count, the list text
// of the index-th configuration (its key and its name with the kind's suffix), the read back
// by key (or a new configuration with default settings and names) and the name suggestion.
// The configurations are the kinds' classes, passed through their base.
SRV_FWD(Retrieve, long, SRV_WIZ_GetNumMotionModuleWizardConfigs, (int& count), (count),
        g_PrjDataMgr.GetNumMotionWizardConfigs(count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetUIForMotionModuleConfigAt, (int index, int& key, CString& text), (index, key, text))
SRV_OWN(Retrieve, long, SRV_WIZ_GetMotionModuleWizardConfigAt, (int key, PdWizardConfiguration& config), (key, config))
SRV_OWN(Retrieve, long, SRV_WIZ_SuggestEMQ6ComponentNames, (PdWizardConfiguration& config), (config))
SRV_FWD(Retrieve, long, SRV_WIZ_GetNumPTOWizardConfigs, (int& count), (count),
        (count = 0, g_PrjDataMgr.GetNumPTOConfigs(count)))
SRV_OWN(Retrieve, long, SRV_WIZ_GetUIForPTOConfigAt, (int index, ePULSE_GENERATOR& generator, CString& text),
        (index, generator, text))
SRV_OWN(Retrieve, long, SRV_WIZ_GetPTOWizardConfigAt, (ePULSE_GENERATOR generator, PdWizardConfiguration& config),
        (generator, config))
SRV_OWN(Retrieve, long, SRV_WIZ_SuggestPTOComponentNames, (PdWizardConfiguration& config), (config))
SRV_FWD(Retrieve, long, SRV_WIZ_GetNumModemModuleWizardConfigs, (int& count), (count),
        g_PrjDataMgr.GetNumModemWizardConfigs(count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetUIForModemModuleConfigAt, (int index, int& key, CString& text), (index, key, text))
SRV_OWN(Retrieve, long, SRV_WIZ_GetModemModuleWizardConfigAt, (int key, PdWizardConfiguration& config), (key, config))
SRV_OWN(Retrieve, long, SRV_WIZ_SuggestEMQ2ComponentNames, (PdWizardConfiguration& config), (config))
SRV_FWD(Retrieve, long, SRV_WIZ_GetNumEthernetWizardConfigs, (int& count), (count),
        g_PrjDataMgr.GetNumEthernetWizardConfigs(count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetUIForEthernetWizardConfigAt, (int index, int& key, CString& text),
        (index, key, text))
SRV_OWN(Retrieve, long, SRV_WIZ_GetEthernetWizardConfigAt, (int key, PdWizardConfiguration& config), (key, config))
SRV_OWN(Retrieve, long, SRV_WIZ_SuggestEthernetComponentNames, (PdWizardConfiguration& config), (config))
SRV_FWD(Retrieve, long, SRV_WIZ_GetNumInternetWizardConfigs, (int& count), (count),
        g_PrjDataMgr.GetNumInternetWizardConfigs(count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetUIForInternetWizardConfigAt, (int index, int& key, CString& text),
        (index, key, text))
SRV_OWN(Retrieve, long, SRV_WIZ_GetInternetWizardConfigAt, (int key, PdWizardConfiguration& config), (key, config))
SRV_OWN(Retrieve, long, SRV_WIZ_SuggestInternetComponentNames, (PdWizardConfiguration& config), (config))
SRV_FWD(Retrieve, long, SRV_WIZ_GetNumASiWizardConfigs, (int& count), (count), g_PrjDataMgr.GetNumASiWizardConfigs(count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetUIForASiWizardConfigAt, (int index, int& key, CString& text), (index, key, text))
SRV_OWN(Retrieve, long, SRV_WIZ_GetASiWizardConfigAt, (int key, PdWizardConfiguration& config), (key, config))
SRV_OWN(Retrieve, long, SRV_WIZ_SuggestASiComponentNames, (PdWizardConfiguration& config), (config))
SRV_FWD(Retrieve, long, SRV_WIZ_GetNumPIDWizardConfigs, (int& count), (count), g_PrjDataMgr.GetNumPIDWizardConfigs(count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetUIForPIDWizardConfigAt, (int index, int& key, CString& text), (index, key, text))
SRV_OWN(Retrieve, long, SRV_WIZ_GetPIDWizardConfigAt, (int key, PdWizardConfiguration& config), (key, config))
SRV_FWD(Retrieve, long, SRV_WIZ_GetNumRecipeWizardConfigs, (int& count), (count),
        g_PrjDataMgr.GetNumRecipeWizardConfigs(count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetUIForRecipeWizardConfigAt, (int index, int& key, CString& text), (index, key, text))
SRV_OWN(Retrieve, long, SRV_WIZ_GetRecipeWizardConfigAt, (int key, PdWizardConfiguration& config), (key, config))
SRV_OWN(Retrieve, long, SRV_WIZ_SuggestRecipeComponentNames, (PdWizardConfiguration& config), (config))
SRV_FWD(Retrieve, long, SRV_WIZ_GetNumDataLogWizardConfigs, (int& count), (count),
        g_PrjDataMgr.GetNumDataLogWizardConfigs(count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetUIForDataLogWizardConfigAt, (int index, int& key, CString& text),
        (index, key, text))
SRV_OWN(Retrieve, long, SRV_WIZ_GetDataLogWizardConfigAt, (int key, PdWizardConfiguration& config), (key, config))
SRV_OWN(Retrieve, long, SRV_WIZ_SuggestDataLogComponentNames, (PdWizardConfiguration& config), (config))
SRV_FWD(Retrieve, long, SRV_WIZ_GetNumNETWizardConfigs, (int& count), (count), g_PrjDataMgr.GetNumNETWizardConfigs(count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetNETWizardConfig, (PdWizardConfiguration& config), (config))
// PID loops that support auto-tuning, and the check that every PID loop reads back.
SRV_OWN(Retrieve, long, SRV_WIZ_GetNumAutoTunePIDWizardConfigs, (int& count), (count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetUIForAutoTunePIDWizardConfigAt, (int index, int& loop, CString& text),
        (index, loop, text))
SRV_OWN(Retrieve, long, SRV_WIZ_ValidatePIDConfigs, (), ())
// The network read/write routines' communication records, handed out by the wizard manager.
SRV_FWD(Retrieve, long, SRV_WIZ_AssignNET_SCRs, (PdWizardConfiguration& config), (config),
        g_WizDataMgr.AssignNET_SCRs(config))
// High-speed counters (default routine names only) and text displays (all of the project,
// both reference kinds, listed by the wizard manager).
SRV_FWD(Retrieve, long, SRV_WIZ_FindTDQ3Configurations, (EXTDQ3ConfigReferenceArray& references), (references),
        g_WizDataMgr.FindTDConfigurations(references))
SRV_OWN(Retrieve, long, SRV_WIZ_GetHSCWizardConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Retrieve, long, SRV_WIZ_ReadTDQ3Configuration,
        (const EXTDQ3ConfigReference& reference, PdWizardConfiguration& config), (reference, config))
SRV_OWN(Retrieve, long, SRV_WIZ_SuggestTDQ3ComponentNames, (PdWizardConfiguration& config), (config))
// The print-out of the configuration at the id's offset.
SRV_OWN(Retrieve, long, SRV_WIZ_GetPrintData, (const Pd_ID& id, EXPrintData& data), (id, data))
// The configuration block of a position module as the module holds it online.
SRV_OWN(Retrieve, long, SRV_WIZ_ReadOnlineEMQ6Configuration, (int start, PdWizardConfiguration& config),
        (start, config))
