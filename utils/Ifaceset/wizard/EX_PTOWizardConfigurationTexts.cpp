// EX_PTOWizardConfiguration: the pulse output's operand texts, names, components, tree pages
// and its controller addresses.
#include "Ifaceset/wizard/EX_PTOWizardConfiguration.h"

#include <Ifaceset/codec/COperandTextSettings.h>
#include <Ifaceset/object/EXString.h>
#include <Regcommon/CRDCLg_oRegCmnCUser.h>
#include <Regcommon/Regcommon.h>

#include <algorithm>

namespace
{
constexpr int PtoExtensionTextId = 15612;
constexpr int PtoDefaultNameTextIds[] = {15596, 15597};
constexpr int PtoPwmUsageTextIds[] = {14452, 14453};
constexpr int PtoUsageTextId = 14449;
constexpr int PtoDataPageTextId = 14269;
constexpr int PtoSubroutineTextId = 10016;
constexpr int PtoInterruptTextId = 10017;
constexpr int PtoOutputPageTextId = 19001;
constexpr int PtoOutputPageId = 405;
constexpr int PtoSpeedPageTextId = 18717;
constexpr int PtoSpeedPageId = 419;
constexpr int PtoSpeedHelpId = 16706;
constexpr int PtoProfilesTextId = 18718;
constexpr int PtoCountTextId = 15615;
constexpr int PtoProfilesPageId = 383;
constexpr int PtoProfilesHelpId = 16708;

CString PtoOperandText(ePULSE_GENERATOR generator)
{
    // 1 is the international mnemonic set; every other value the other set.
    CString text;
    text.Format(COperandTextSettings::GetMnemonicSet() == 1 ? "Q0.%d" : "A0.%d", static_cast<int>(generator));
    return text;
}

CString PtoText(int id)
{
    return CString(EXString(id));
}

ADDRESS_STRUCT PtoAddress(OPERAND_SIZE eSize, MEMORY_AREA_MASK eArea, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = eSize;
    a.m_eArea = eArea;
    a.m_ulOffset = offset;
    return a;
}
} // namespace

CString EX_PTOWizardConfiguration::GetPulseGeneratorString() const
{
    return PtoOperandText(m_ePulseGenerator);
}

CString EX_PTOWizardConfiguration::GetNewGeneratorString() const
{
    return PtoOperandText(m_eNewGenerator);
}

CString EX_PTOWizardConfiguration::GetWizardUIExtensionString() const
{
    CString text;
    text.Format(static_cast<LPCSTR>(PtoText(PtoExtensionTextId)), static_cast<LPCSTR>(GetPulseGeneratorString()));
    return text;
}

void EX_PTOWizardConfiguration::AssignDefaultName(const CString& baseName)
{
    CString name = baseName;
    if (name.IsEmpty())
        name.Format(
            static_cast<LPCSTR>(PtoText(PtoDefaultNameTextIds[m_ePulseConfigType == ePULSE_CONFIG_PTO ? 0 : 1])),
            static_cast<LPCSTR>(GetPulseGeneratorString()));
    PdWizardConfiguration::AssignDefaultName(name);
}

CString EX_PTOWizardConfiguration::GetCompletionUsageText() const
{
    CString text;
    if (m_ePulseConfigType != ePULSE_CONFIG_PTO)
    {
        text.Format(static_cast<LPCSTR>(PtoText(PtoPwmUsageTextIds[0])), static_cast<LPCSTR>(ManualName()),
                    static_cast<LPCSTR>(ManualName()));
        return text + PtoText(PtoPwmUsageTextIds[1]);
    }
    text.Format(static_cast<LPCSTR>(PtoText(PtoUsageTextId)), static_cast<LPCSTR>(ControlName()));
    return text;
}

void EX_PTOWizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    const auto routine = [&texts](int id, const CString& name)
    {
        CString text;
        text.Format(static_cast<LPCSTR>(PtoText(id)), static_cast<LPCSTR>(name));
        texts.Add(text);
    };
    if (m_ePulseConfigType != ePULSE_CONFIG_PTO)
    {
        texts.Add(GetCompletionUsageText());
        routine(PtoSubroutineTextId, ManualName());
        if (m_bUseHSC != 0)
            routine(PtoSubroutineTextId, LoadPositionName());
        return;
    }
    CString text;
    text.Format(static_cast<LPCSTR>(PtoText(PtoDataPageTextId)), static_cast<int>(GetStartingAddressOffset()),
                GetEndingAddressOffset(),
                static_cast<LPCSTR>(GetUpdateType() == 2 ? GetNewDataPageName() : GetDataPageName()));
    texts.Add(text);
    routine(PtoSubroutineTextId, ControlName());
    routine(PtoSubroutineTextId, ManualName());
    if (NeedRunSubroutine() != 0)
        routine(PtoSubroutineTextId, RunName());
    if (m_bUseHSC != 0)
        routine(PtoSubroutineTextId, LoadPositionName());
    if (NeedSTOPSubroutine() != 0)
        routine(PtoInterruptTextId, AdvanceName());
}

void EX_PTOWizardConfiguration::AddTreeNodesForConfig()
{
    const bool pto = m_ePulseConfigType == ePULSE_CONFIG_PTO;
    if (pto)
    {
        PdWizardConfiguration::AddTreeNodesForConfig();
    }
    else
    {
        // The folder alone: a pulse width output has no data page in V memory.
        if (GetExistingConfiguration() != 0)
        {
            while (GetNodeCnt() > 0)
                RemoveNodeAt(0);
        }
        CString name;
        GetConfigurationName(name);
        SetName(EXString(name + GetWizardUIExtensionString()));
        SetIDOffset(static_cast<WORD>(GetUniqueIdentifier()));
        SetIDType(GetPdIDTypeForConfig());
        SetNodeType(GetFolderTypeForConfig());
        SetHelp(GetHelpLinkForConfig(-1));
    }
    CString text;
    text.Format(pto ? "%s (PTO)" : "%s (PWM)", static_cast<LPCSTR>(PtoText(PtoOutputPageTextId)));
    AddPageNode(text, PtoOutputPageId, 0);
    if (!pto)
        return;
    AddPageNode(PtoText(PtoSpeedPageTextId), PtoSpeedPageId, PtoSpeedHelpId);
    CString count;
    count.Format(static_cast<LPCSTR>(PtoText(PtoCountTextId)), GetNumProfiles());
    text.Format("%s %s", static_cast<LPCSTR>(PtoText(PtoProfilesTextId)), static_cast<LPCSTR>(count));
    AddPageNode(text, PtoProfilesPageId, PtoProfilesHelpId);
}

EX_PTOAddresses::EX_PTOAddresses(const EX_PTOWizardConfiguration& config)
{
    const ePULSE_GENERATOR generator =
        config.GetUpdateType() != 0 ? config.GetNewGenerator() : config.GetPulseGenerator();
    const bool second = generator == ePULSE_GENERATOR_1;
    const DWORD b = second ? 180 : 170;
    const auto s = static_cast<DWORD>(config.CalculateScratchpadOffset());
    const auto pick = [second](DWORD first, DWORD other) { return second ? other : first; };
    const auto smBit = [](DWORD byte, DWORD bit) { return PtoAddress(OPSIZE_BIT, AREA_SM, 8 * byte + bit); };
    const auto vBit = [s](DWORD bit) { return PtoAddress(OPSIZE_BIT, AREA_V, 8 * s + bit); };
    const ADDRESS_STRUCT entries[AddressCount] = {
        PtoAddress(OPSIZE_BYTE, AREA_SM, b),
        smBit(b, 0),
        smBit(b, 1),
        smBit(b, 2),
        PtoAddress(OPSIZE_BYTE, AREA_SM, b + 1),
        smBit(b + 1, 7),
        PtoAddress(OPSIZE_DWORD, AREA_SM, b + 2),
        PtoAddress(OPSIZE_DWORD, AREA_HC, second ? 3 : 0),
        smBit(pick(66, 76), 6),
        PtoAddress(OPSIZE_BYTE, AREA_SM, pick(67, 77)),
        PtoAddress(OPSIZE_WORD, AREA_SM, pick(68, 78)),
        PtoAddress(OPSIZE_WORD, AREA_SM, pick(70, 80)),
        PtoAddress(OPSIZE_BYTE, AREA_SM, pick(166, 176)),
        PtoAddress(OPSIZE_WORD, AREA_SM, pick(168, 178)),
        PtoAddress(OPSIZE_BYTE, AREA_SM, pick(37, 137)),
        PtoAddress(OPSIZE_DWORD, AREA_SM, pick(38, 138)),
        smBit(pick(37, 137), 7),
        vBit(2),
        vBit(3),
        vBit(4),
        vBit(5),
        vBit(6),
        PtoAddress(OPSIZE_BYTE, AREA_V, s + 1),
        PtoAddress(OPSIZE_BYTE, AREA_V, s + 2),
    };
    for (int i = 0; i < AddressCount; ++i)
        m_Addresses[i] = entries[i];
}
