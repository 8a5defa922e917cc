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
SRV_OWN(Retrieve, long, SRV_WIZ_GetAddressDetailsFromOpString,
        (const CString& text, MEMORY_AREA_MASK& area, OPERAND_SIZE& size, int& offset), (text, area, size, offset))
SRV_OWN(Retrieve, long, SRV_WIZ_GetOpStringFromAddressDetails,
        (MEMORY_AREA_MASK area, OPERAND_SIZE size, int offset, CString& text), (area, size, offset, text))
SRV_OWN(Retrieve, long, SRV_WIZ_CheckForIMWizardPositionOverlap, (int position), (position))
SRV_OWN(Retrieve, long, SRV_WIZ_CheckForIMWizardCommandByteOverlap, (int position), (position))
// The project's wizard configurations through their base records.
SRV_OWN(Retrieve, long, SRV_WIZ_GetCount, (const Pd_IDType& kind, unsigned short& count), (kind, count))
SRV_OWN(Retrieve, long, SRV_WIZ_GetOffset, (const Pd_ID& id, unsigned short& offset, Pd_IDType kind),
        (id, offset, kind))
SRV_OWN(Retrieve, long, SRV_WIZ_GetId, (const Pd_IDType& kind, unsigned short offset, Pd_ID& id), (kind, offset, id))
SRV_OWN(Retrieve, long, SRV_WIZ_GetName, (const Pd_ID& id, CString& name), (id, name))
SRV_OWN(Retrieve, long, SRV_WIZ_GetNumWizardConfigsOfType, (WIZARD_CONFIG_TYPE type, int& count), (type, count))
// The wizard generators' requests and the stores of the wizards' configurations (bodies in
// VerbsWizStore.cpp). The configurations are the kinds' classes, passed through their base.
SRV_OWN(Store, long, SRV_WIZ_UpdateWizardComponents,
        (WIZARD_CONFIG_TYPE type, int key, WIZARD_CONFIG_ACTIONS actions), (type, key, actions))
SRV_OWN(Store, long, SRV_WIZ_DeleteWizardComponentsAndConfig, (WIZARD_CONFIG_TYPE type, int key), (type, key))
SRV_OWN(Store, long, SRV_WIZ_DeleteTDQ3WizardComponentsAndConfig, (const EXTDQ3ConfigReference& reference),
        (reference))
SRV_OWN(Store, long, SRV_WIZ_StoreHSCWizardConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_EncodeTDQ3, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_StoreMotionModuleConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_StoreMotionPTOConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_StoreModemModuleConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_StoreEthernetWizardConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_StoreInternetWizardConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_StoreRecipeWizardConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_StoreDataLogWizardConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_StoreASiWizardConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_StorePIDWizardConfig, (PdWizardConfiguration& config), (config))
SRV_OWN(Store, long, SRV_WIZ_StoreNETWizardConfig, (PdWizardConfiguration& config), (config))
