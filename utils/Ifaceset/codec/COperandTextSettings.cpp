// Reading the mnemonic set and the programming mode for the operand texts.
#include "Ifaceset/codec/COperandTextSettings.h"

#include "Ifaceset/object/IfacesetModule.h"

#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regcommon/CRDCLg_oRegCmnCUser.h>

#include <type_traits>
#include <typeinfo>

namespace
{

// The root as its declared class, or null when it is none. Both root classes are final, so
// the hive is one exactly when its own type is that class: one comparison of the type answers
// what a dynamic_cast answers by searching the class tree, on every operand text.
template <class Root> Root* RootAs(void* pRoot)
{
    static_assert(std::is_final_v<Root>, "a derived root would need the dynamic_cast");
    auto* pHive = static_cast<CRegDeclHive*>(pRoot);
    if (pHive == nullptr || typeid(*pHive) != typeid(Root))
        return nullptr;
    return static_cast<Root*>(pHive);
}

// The declared settings: the mnemonic set in the common current-user tree, the
// programming mode in the product's local-machine tree. Without the trees (a test that
// set other roots) each reads as its default.
LONG MnemonicSetFromRegistry()
{
    auto* pRoot = RootAs<CRDCLg_oRegCmnCUser>(IfacesetGetCommonCurrentUserRoot());
    if (pRoot == nullptr)
        return COperandTextSettings::DEFAULT_MNEMONIC_SET;
    return pRoot->m_Common.m_Settings.m_CurrentMnemonic.GetValue();
}

LONG ProgrammingModeFromRegistry()
{
    auto* pRoot = RootAs<CRDCLg_oRegLMach>(IfacesetGetLocalMachineRoot());
    if (pRoot == nullptr)
        return COperandTextSettings::DEFAULT_PROGRAMMING_MODE;
    return pRoot->m_Product.m_Version.m_General.m_CurrentMode.GetValue();
}

// Written while the library starts (or by a test) and only read afterwards.
COperandTextSettings::Reader g_pfnMnemonicSet = &MnemonicSetFromRegistry;
COperandTextSettings::Reader g_pfnProgrammingMode = &ProgrammingModeFromRegistry;

} // namespace

LONG COperandTextSettings::GetMnemonicSet()
{
    return g_pfnMnemonicSet();
}

LONG COperandTextSettings::GetProgrammingMode()
{
    return g_pfnProgrammingMode();
}

void COperandTextSettings::SetReaders(Reader pfnMnemonicSet, Reader pfnProgrammingMode)
{
    g_pfnMnemonicSet = pfnMnemonicSet != nullptr ? pfnMnemonicSet : &MnemonicSetFromRegistry;
    g_pfnProgrammingMode = pfnProgrammingMode != nullptr ? pfnProgrammingMode : &ProgrammingModeFromRegistry;
}
