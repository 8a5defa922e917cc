// EXTDOperatorMenu: the operator menu of a language set: its choices and the numbering of their topic screens.
#pragma once

#include "Ifaceset/textdisplay/EXTDMenuChoice.h"
#include "Ifaceset/object/PdObject.h"

#include <cstddef>
#include <vector>

extern const GUID g_tdOperatorMenuID;

class EXTDOperatorMenu final : public PdObject
{
public:
    static constexpr int kNumChoices = 8;
    // The most choices a stored menu may announce.
    static constexpr DWORD kMaxStoredChoices = 255;

    explicit EXTDOperatorMenu(PdObject* pContainer = nullptr);
    // The copy keeps its own container (none for a new one) and passes it on.
    EXTDOperatorMenu(const EXTDOperatorMenu& other);
    EXTDOperatorMenu& operator=(const EXTDOperatorMenu& other);
    ~EXTDOperatorMenu() override = default;

    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override { return g_tdOperatorMenuID; }
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override { Initialize(); }
    static PdObject* Factory();

    void Initialize();
    int GetSize() const { return static_cast<int>(m_Choices.size()); }
    EXTDMenuChoice& GetAt(int i) { return m_Choices.at(static_cast<std::size_t>(i)); }
    const EXTDMenuChoice& GetAt(int i) const { return m_Choices.at(static_cast<std::size_t>(i)); }
    // Replaces choice i with a copy of the given one, under this menu's container.
    void SetAt(int i, const EXTDMenuChoice& choice);

    bool IsEmpty() const;
    int GetNumberUsedMenuChoices() const;
    int GetTotalNumberTopicScreens() const;
    int GetScreenLengthsTableLength() const { return GetTotalNumberTopicScreens(); }
    int CalculateMemoryRequirements(int nChoiceBytes) const;
    int GetChoiceAndIndexForTopicScreenAt(int g, int& nChoice, int& nIndex) const;
    EX_TDQ3Message& GetTopicScreenRefAt(int g);
    BYTE GetEncodedFlagByteForTopicScreenAt(int g) const;
    int SetDefaultTopicScreen(int nChoice, int nScreen, BOOL bFlag);
    int GetDefaultTopicScreen() const;
    void EncodeTopicScreenLengthsTable(std::vector<BYTE>& out) const;
    int Normalize();
    void RemoveChoiceAt(int i);
    void MoveMenuChoice(int nFrom, int nTo);
    int ConvertToHardwareVersion(int nVersion);
    int ConvertBetweenCodePages(int nFrom, int nTo);
    void SetContainerForScreens();

    bool Store(IRecordStream& stream) const;
    bool Retrieve(IRecordStream& stream);
    std::size_t GetDescriptionParamSize() const;
    void CreateDescriptionParam(BYTE*& pOut) const;
    int InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd, PdObject* pScreenContainer);

private:
    void FillToEight();

    std::vector<EXTDMenuChoice> m_Choices;
};
