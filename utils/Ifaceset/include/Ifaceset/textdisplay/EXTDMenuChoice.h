// EXTDMenuChoice: one entry of a text display's operator menu with its topic screens.
#pragma once

#include "Ifaceset/textdisplay/EX_TDQ3Message.h"
#include "Ifaceset/object/PdObject.h"

#include <afx/CString.h>

#include <cstddef>
#include <vector>

extern const GUID g_tdMenuChoiceID;

class EXTDMenuChoice final : public PdObject
{
public:
    // The most topic screens a stored choice may announce (a display numbers its screens in
    // one byte).
    static constexpr DWORD kMaxStoredScreens = 255;

    explicit EXTDMenuChoice(PdObject* pContainer = nullptr);
    EXTDMenuChoice(const EXTDMenuChoice& other);
    EXTDMenuChoice& operator=(const EXTDMenuChoice& other);
    ~EXTDMenuChoice() override = default;

    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override { return g_tdMenuChoiceID; }
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override { Initialize(); }
    static PdObject* Factory();

    void Initialize();
    bool IsEmpty() const { return m_Screens.empty() && m_strChoice.IsEmpty(); }
    const CString& GetChoiceString() const { return m_strChoice; }
    // One report line holding the choice text.
    void Print(EXPrintData& data) const;
    int ValidateAndSaveChoiceString(const CString& text);
    int GetNumberTopicScreens() const { return static_cast<int>(m_Screens.size()); }
    EX_TDQ3Message& GetTopicScreenRefAt(int i) { return m_Screens.at(static_cast<std::size_t>(i)); }
    const EX_TDQ3Message& GetTopicScreenRefAt(int i) const { return m_Screens.at(static_cast<std::size_t>(i)); }
    // Appends a copy of the screen with this choice's container; returns its index.
    int AddTopicScreen(const EX_TDQ3Message& screen);
    // Inserts a copy at i (appends when i is not below the count).
    void InsertTopicScreenAt(int i, const EX_TDQ3Message& screen);
    void SetTopicScreenAt(int i, const EX_TDQ3Message& screen);
    int DeleteTopicScreenAt(int i);
    int ConvertToHardwareVersion(int nVersion);
    int ConvertBetweenCodePages(int nFrom, int nTo);
    void SetContainerForScreens();
    int CalculateMemoryRequirements(int nChoiceBytes) const;
    void EncodeMenuChoice(std::vector<BYTE>& out, int nLength, int nFirstScreen) const;

    bool Store(IRecordStream& stream) const;
    // Throws SC_RECORD_VERSION_UNKNOWN for a version byte other than 0 or an over-long record.
    bool Retrieve(IRecordStream& stream);
    std::size_t GetDescriptionParamSize() const;
    void CreateDescriptionParam(BYTE*& pOut) const;
    // Refuses (0, pIn and the choice unchanged) a bad or cut-off image; the screens it reads
    // get pScreenContainer.
    int InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd, PdObject* pScreenContainer);

private:
    std::vector<EX_TDQ3Message> m_Screens;
    CString m_strChoice;
};
