// The WIZ_ functions: forwards to the wizard verbs.
#include <Execgate/ExecWiz.h>

#include "ExecPatterns.h"

#include <Sysbase/PdProjectList.h>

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

long WIZ_IsVW0Referenced() { return FilterStatus(ExecRetrieve().SRV_WIZ_IsVW0Referenced()); }

long WIZ_FindNextUnusedMemoryRegion(MEMORY_AREA_MASK area, OPERAND_SIZE size, int count, int start, int& offset)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_FindNextUnusedMemoryRegion(area, size, count, start, offset));
}

long WIZ_GetAddressDetailsFromOpString(const CString& text, MEMORY_AREA_MASK& area, OPERAND_SIZE& size, int& offset)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_GetAddressDetailsFromOpString(text, area, size, offset));
}

long WIZ_GetOpStringFromAddressDetails(MEMORY_AREA_MASK area, OPERAND_SIZE size, int offset, CString& text)
{
    return FilterStatus(ExecRetrieve().SRV_WIZ_GetOpStringFromAddressDetails(area, size, offset, text));
}

long WIZ_GenerateUniquePOUName(CString& name) { return FilterStatus(ExecRetrieve().SRV_WIZ_GenerateUniquePOUName(name)); }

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
