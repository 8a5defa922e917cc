// EX_TDQ3WizardConfiguration: the model-dependent display texts of a text display.
#include "Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h"

#include "Ifaceset/textdisplay/ITDTreeNodeSink.h"
#include "Ifaceset/textdisplay/TDTextFormat.h"

#include <string>

namespace
{
// The first "%s" of a loaded text replaced by the value; nothing else is interpreted.
CString FillText(int nId, const CString& value)
{
    std::string text(TDLoadText(nId).GetString());
    // Only the first "%s" is replaced and the result is not searched again, so a name that itself
    // contains "%s" stays as it is.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value.GetString());
    return CString(text.c_str());
}
} // namespace

// Versions 0 and 1 share a text, as do 4 and 5; an unknown version gives an empty string.
CString EX_TDQ3WizardConfiguration::GetModelString() const
{
    switch (m_eHardwareVersion)
    {
    case 0:
    case 1:
        return TDLoadText(18463);
    case 2:
        return TDLoadText(18464);
    case 3:
        return TDLoadText(18465);
    case 4:
    case 5:
        return TDLoadText(18650);
    default:
        return CString();
    }
}

// Both results are set in each case, and a version that is neither TDQ1 nor TDQ5 gets the tq3
// pair.
void EX_TDQ3WizardConfiguration::GetKeypadFileTypeAndDescription(CString& type, CString& description) const
{
    if (IsTDQ1())
    {
        type = "tq1";
        description = TDLoadText(19032);
    }
    else if (IsTDQ5())
    {
        type = "tq5";
        description = TDLoadText(19066);
    }
    else
    {
        type = "tq3";
        description = TDLoadText(18624);
    }
}

// The current language set matters only for the remaining models, which have a second text for a
// multibyte code page.
CString EX_TDQ3WizardConfiguration::GetSingleLineAlarmDescription() const
{
    if (IsTDQ1())
        return TDLoadText(19021);
    if (IsTDQ5())
        return TDLoadText(19061);
    return TDLoadText(m_pLanguageSets->GetCurrentLanguageSetRef().CodePageIsMBCS() ? 10500 : 18510);
}

CString EX_TDQ3WizardConfiguration::GetTwoLineAlarmDescription() const
{
    if (IsTDQ1())
        return TDLoadText(19022);
    if (IsTDQ5())
        return TDLoadText(19062);
    return TDLoadText(m_pLanguageSets->GetCurrentLanguageSetRef().CodePageIsMBCS() ? 10501 : 18511);
}

// The text is the same for every model.
CString EX_TDQ3WizardConfiguration::GetFourLineAlarmDescription() const
{
    return TDLoadText(19063);
}

CString EX_TDQ3WizardConfiguration::GetWizardUIExtensionString() const
{
    return TDFormatNumbers(TDLoadText(15613), {m_nStartingAddressOffset});
}

// Version 0 has no usage text. For the others the text with the control subroutine comes before
// the one with the alarm subroutine.
CString EX_TDQ3WizardConfiguration::GetCompletionUsageText() const
{
    if (m_eHardwareVersion == 0)
        return CString();
    const std::string text = std::string(FillText(18613, m_strControlSubroutine).GetString()) +
                             FillText(18614, m_strAlarmSubroutine).GetString();
    return CString(text.c_str());
}

// The name is added only when both flags are set: the name Line1 gives the title followed by
// (Line1).
CString EX_TDQ3WizardConfiguration::GetWizardTitle(BOOL bWithName, BOOL bExisting, const CString& name) const
{
    std::string title(TDLoadText(4813).GetString());
    if (bWithName && bExisting)
        title += std::string(" (") + name.GetString() + ")";
    return CString(title.c_str());
}

void EX_TDQ3WizardConfiguration::AddTreeNodesForConfig(ITDTreeNodeSink& sink) const
{
    // Wizard pages of the language sets, the alarms and the menus, with their help topics.
    constexpr int kLanguageSetsPage = 710;
    constexpr int kAlarmsPage = 718;
    constexpr int kMenusPage = 719;
    // Both counted nodes use this: the node's text, a space, and text 15615 with the count filled
    // in.
    const auto joined = [](int nTextId, long nCount)
    {
        const std::string text = std::string(TDLoadText(nTextId).GetString()) + " " +
                                 TDFormatNumbers(TDLoadText(15615), {nCount}).GetString();
        return CString(text.c_str());
    };
    const int nSets = m_pLanguageSets->GetSize();
    // A single language set gets no node of its own, while the alarms node is added even for a
    // count of 0.
    if (nSets > 1)
        sink.AddPageNode(joined(18406, nSets), kLanguageSetsPage, 0);
    sink.AddPageNode(joined(18404, GetNumberAlarms()), kAlarmsPage, 131803);
    sink.AddPageNode(TDLoadText(18402), kMenusPage, 131793);
}
