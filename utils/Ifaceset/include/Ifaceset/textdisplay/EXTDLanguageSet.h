// EXTDLanguageSet: one language of a text display configuration: name, prompts, code page, alarms and menu.
#pragma once

#include "Ifaceset/textdisplay/EXTDOperatorMenu.h"
#include "Ifaceset/textdisplay/EX_TDQ3Message.h"
#include "Ifaceset/textdisplay/ITDMessageContext.h"
#include "Ifaceset/object/PdObject.h"

#include <afx/CString.h>

#include <cstddef>
#include <vector>

extern const GUID g_tdLanguageSetID;

using eTDQ3_StandardPromptsLanguage = int;
using eTDQ3_MessageCodePage = int;
inline constexpr eTDQ3_MessageCodePage TD_CODEPAGE_MBCS = 256;

class EXTDLanguageSet final : public PdObject, public ITDMessageContext
{
public:
    static constexpr int kMaxNameLength = 20;
    // The most alarms a stored set may announce (the largest model has 80).
    static constexpr DWORD kMaxStoredAlarms = 255;

    explicit EXTDLanguageSet(PdObject* pContainer = nullptr, int nUnused = 0);
    EXTDLanguageSet(const EXTDLanguageSet& other);
    EXTDLanguageSet& operator=(const EXTDLanguageSet& other);
    ~EXTDLanguageSet() override = default;

    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override { return g_tdLanguageSetID; }
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override { Initialize(); }
    static PdObject* Factory();

    void Initialize();
    const CString& GetSymbolicName() const { return m_strName; }
    void SetSymbolicName(const CString& name) { m_strName = name; }
    eTDQ3_StandardPromptsLanguage GetLanguageSet() const { return m_eLanguage; }
    void SetLanguageSet(eTDQ3_StandardPromptsLanguage eLanguage) { m_eLanguage = eLanguage; }
    eTDQ3_MessageCodePage GetCodePage() const { return m_eCodePage; }
    void SetCodePage(eTDQ3_MessageCodePage eCodePage);
    bool CodePageIsMBCS() const { return m_eCodePage == TD_CODEPAGE_MBCS; }
    bool CodePageChangeWillRequireMessageDeletion(eTDQ3_MessageCodePage eCodePage) const;
    int ConvertBetweenCodePages(int nFrom, int nTo);
    bool HasUserMessages() const { return !m_Alarms.empty() || !m_Menu.IsEmpty(); }

    int GetNumberAlarms() const { return static_cast<int>(m_Alarms.size()); }
    EX_TDQ3Message& GetMessageRefAt(int i) { return m_Alarms.at(static_cast<std::size_t>(i)); }
    const EX_TDQ3Message& GetMessageRefAt(int i) const { return m_Alarms.at(static_cast<std::size_t>(i)); }
    int AddMessage(const EX_TDQ3Message& message);
    void InsertMessageAt(int i, const EX_TDQ3Message& message);
    void SetMessageAt(int i, const EX_TDQ3Message& message);
    int RemoveMessageAt(int i);
    void RemoveAllMessages() { m_Alarms.clear(); }
    EXTDOperatorMenu& GetMenuRef() { return m_Menu; }
    const EXTDOperatorMenu& GetMenuRef() const { return m_Menu; }

    void ShortenAlarms();
    int SetFontForAllRowsOfAllAlarms(eTD_MessageFont eFont);
    int ConvertToHardwareVersion(int nVersion);
    void MapALTKeysForOriginalCharSet(int nMode);
    int GetAlarmLengthsTableLength() const { return GetNumberAlarms(); }
    int GetScreenLengthsTableLength() const { return m_Menu.GetTotalNumberTopicScreens(); }
    int CalculateMemoryRequiredForAlarms() const;
    int CalculateMemoryRequiredForMessages(int nChoiceBytes) const;
    int CalculateMemoryRequirements(int nChoiceBytes) const;
    int GetDirectoryEntryLength() const { return GetHardwareVersion() == 3 ? 19 : 23; }
    void EncodeLangSetDirectoryEntry(std::vector<BYTE>& out) const;

    // ITDMessageContext: the configuration's answers, through the language-set array.
    int GetHardwareVersion() const override;
    int GetFontForConfiguration() const override;
    int GetNumberRowsPerAlarm() const override;
    int GetNumberRowsPerScreen() const override;
    bool CodePageIsMBSC() const override { return CodePageIsMBCS(); }
    bool IsLeadByte(BYTE byte) const override;

    // The report's lines of the set: its language and code page, and its messages and menu.
    void PrintOptions(EXPrintData& data) const;
    void PrintMessages(EXPrintData& data) const;

    bool Store(IRecordStream& stream) const;
    bool Retrieve(IRecordStream& stream);
    std::size_t GetDescriptionParamSize() const;
    void CreateDescriptionParam(BYTE*& pOut) const;
    int InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd);

private:
    void AdoptMessages();

    CString m_strName;
    eTDQ3_StandardPromptsLanguage m_eLanguage = 1;
    eTDQ3_MessageCodePage m_eCodePage = 2;
    std::vector<EX_TDQ3Message> m_Alarms;
    EXTDOperatorMenu m_Menu;
};
