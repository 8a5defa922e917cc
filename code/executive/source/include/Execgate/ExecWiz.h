// The WIZ_ functions: the wizards' questions about the project (configurations of a kind,
// their generated components, literal, data-type, symbol and operand checks, free memory,
// unique names).
#pragma once

#include <Execgate/ExecVerbs.h>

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
long WIZ_GetAddressDetailsFromOpString(const CString& text, MEMORY_AREA_MASK& area, OPERAND_SIZE& size, int& offset);
long WIZ_GetOpStringFromAddressDetails(MEMORY_AREA_MASK area, OPERAND_SIZE size, int offset, CString& text);
long WIZ_GenerateUniquePOUName(CString& name);
long WIZ_GenerateUniqueSymbolicName(CString& name);
long WIZ_CheckForIMWizardPositionOverlap(int position);
long WIZ_CheckForIMWizardCommandByteOverlap(int position);
long WIZ_GetCountMotionPTOConfigs(int* count);
long WIZ_GetUIForMotionPTOConfigAt(int index, ePULSE_GENERATOR* generator, CString& text);
