// The product settings that the verbs read.
#include "SrvSettings.h"

#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>

namespace
{

// The machine's general product key; null without the tree.
CRDCLg_oRegLMach::CProduct::CVersion::CGeneral* General()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    return pMachine != nullptr ? &pMachine->m_Product.m_Version.m_General : nullptr;
}

constexpr const char* kSymbolsWithAddresses = "ShowSymbolsWithAddresses";

} // namespace

namespace SrvSettings
{

int ExecutionStatus()
{
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    return pUser != nullptr ? pUser->m_Product.m_ExecutionStatus.GetValue() : 1;
}

int IecMode()
{
    auto* pGeneral = General();
    return pGeneral != nullptr ? pGeneral->m_CurrentMode.GetValue() : 0;
}

int SymbolsWithAddresses()
{
    auto* pGeneral = General();
    // By default operands show the symbol with its address, as the editors' operand text does.
    return pGeneral != nullptr ? pGeneral->ReadIntValue(kSymbolsWithAddresses, 1) : 1;
}

void SetSymbolsWithAddresses(int value)
{
    if (auto* pGeneral = General())
        pGeneral->WriteIntValue(kSymbolsWithAddresses, value);
}

bool WriteMnemonic(int set)
{
    CRDCLg_oRegCmnCUser* pUser = GetCmnCUser();
    if (pUser == nullptr)
        return false;
    pUser->m_Common.m_Settings.m_CurrentMnemonic.SetValue(set);
    return true;
}

} // namespace SrvSettings
