// EXTDLanguageSetArray: the language sets of a text display configuration, kept in step, with the copy buffer.
#pragma once

#include "Ifaceset/textdisplay/EXTDLanguageSet.h"
#include "Ifaceset/object/PdObject.h"

#include <afx/CString.h>

#include <cstddef>
#include <memory>
#include <vector>

extern const GUID g_tdLanguageSetArrayID;

class EXTDLanguageSetArray final : public PdObject
{
public:
    // The most sets a stored array may announce (the models allow 10).
    static constexpr DWORD kMaxStoredSets = 255;

    explicit EXTDLanguageSetArray(PdObject* pContainer = nullptr);
    EXTDLanguageSetArray(const EXTDLanguageSetArray& other);
    EXTDLanguageSetArray& operator=(const EXTDLanguageSetArray& other);
    ~EXTDLanguageSetArray() override;

    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override { return g_tdLanguageSetArrayID; }
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override { Initialize(); }
    static PdObject* Factory();

    void Initialize();
    int GetSize() const { return static_cast<int>(m_Sets.size()); }
    EXTDLanguageSet& GetAt(int i) { return *m_Sets.at(static_cast<std::size_t>(i)); }
    const EXTDLanguageSet& GetAt(int i) const { return *m_Sets.at(static_cast<std::size_t>(i)); }

    EXTDLanguageSet& GetCurrentLanguageSetRef() { return GetAt(m_nCurrent); }
    const EXTDLanguageSet& GetCurrentLanguageSetRef() const { return GetAt(m_nCurrent); }
    EX_TDQ3Message& GetMessageRefAt(int i) { return GetCurrentLanguageSetRef().GetMessageRefAt(i); }
    EXTDOperatorMenu& GetMenuRef() { return GetCurrentLanguageSetRef().GetMenuRef(); }
    // The report's lines of all language sets.
    void Print(EXPrintData& data) const;
    int GetNumberAlarmsPerSet() const { return GetCurrentLanguageSetRef().GetNumberAlarms(); }
    int SetCurrentLanguageSetIndex(int i);
    int GetCurrentLanguageSetIndex() const { return m_nCurrent; }
    int GetPrimaryLanguageSetIndex() const { return m_nPrimary; }
    bool IsPrimaryLanguageSet(int i) const { return i == m_nPrimary; }
    bool IsPrimaryLanguageSet(const CString& name) const;
    bool IsCurrentLanguageSetPrimary() const { return m_nCurrent == m_nPrimary; }
    void SetPrimaryLanguageSet(int i);
    void SetPrimaryLanguageSet(const CString& name);
    int GetLanguageSetIndexForName(const CString& name) const;
    int ValidateAndSetCurrentLanguageSetName(CString& name);
    int AddLanguageSetAsCopy(int i);
    int DeleteLanguageSetAt(int i);
    void DeleteNonPrimaryLanguageSets();
    void DeleteAllUserMessages();

    int AddMessage(const EX_TDQ3Message& message);
    int DeleteMessageAt(int i);
    int UpdateAllLanguageSetsWithAlarmAt(int i);
    int AddTopicScreenAt(int nChoice);
    int UpdateAllLanguageSetsWithTopicScreenAt(int nChoice, int i);
    int UpdateAllLanguageSetsWithNewMenuChoices();
    int DeleteMenuChoiceAt(int i);
    int MoveMenuChoice(int nFrom, int nTo);
    int DeleteTopicScreenAt(int nChoice, int i);
    int ConvertToHardwareVersion(int nVersion);
    void ShortenAlarms();
    int SetFontForAllRowsOfAllAlarms(eTD_MessageFont eFont);

    bool CopyBufferFull() const { return m_pCopyBuffer != nullptr; }
    void ClearCopyBuffer() { m_pCopyBuffer.reset(); }
    int CopyAlarmAt(int i);
    int CutAlarmAt(int i);
    int PasteAlarmAt(int i, BOOL bReplace);
    int CopyTopicScreenAt(int nChoice, int i);
    int CutTopicScreenAt(int nChoice, int i);
    int PasteTopicScreenAt(int nChoice, int i, BOOL bReplace);

    int CalculateMemoryRequirements(int nChoiceBytes) const;
    int GetAlarmLengthsTableLength() const { return GetSize() > 0 ? GetAt(0).GetNumberAlarms() : 0; }
    int GetScreenLengthsTableLength() const;
    int GetHardwareVersion() const;
    int GetFontForConfiguration() const;
    int GetNumberRowsPerAlarm() const;
    int GetNumberRowsPerScreen() const;

    bool Store(IRecordStream& stream) const;
    bool Retrieve(IRecordStream& stream);
    std::size_t GetDescriptionParamSize() const;
    void CreateDescriptionParam(BYTE*& pOut) const;
    int InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd);

private:
    std::unique_ptr<EXTDLanguageSet> NewSet() const;
    bool CopyIndexesValid(int nChoice, int i) const;

    std::vector<std::unique_ptr<EXTDLanguageSet>> m_Sets;
    int m_nCurrent = 0;
    int m_nPrimary = 0;
    std::unique_ptr<EX_TDQ3Message> m_pCopyBuffer;
};
