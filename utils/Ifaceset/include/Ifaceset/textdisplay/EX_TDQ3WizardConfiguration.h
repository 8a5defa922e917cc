// EX_TDQ3WizardConfiguration: the configuration of one text display: model, language sets, menus, password
// and its configuration block in V memory.
#pragma once

#include "Ifaceset/textdisplay/CPanelData.h"
#include "Ifaceset/textdisplay/EXTDLanguageSetArray.h"
#include "Ifaceset/textdisplay/EX_TDPanelButtonArray.h"
#include "Ifaceset/textdisplay/ITDConfigurationContext.h"
#include "Ifaceset/object/PdObject.h"
#include "Ifaceset/object/Pd_ID.h"

#include <afx/CString.h>

#include <cstddef>
#include <vector>

class IRecordStream;
class ITDPanelCanvas;
class ITDTreeNodeSink;

extern const GUID g_tdWizardConfigurationID;

using eTDQ3_HardwareVersion = int;

// How the function keys act: 0 set bits, 1 the older byte at an offset.
enum eTDQ3_FKeyOperationType : int
{
    TDQ3_FKEY_SET_BITS = 0,
    TDQ3_FKEY_BYTE_OFFSET = 1,
};

// The display's update rate setting as the parameter block carries it.
using eTDQ3_UpdateRate = int;

// The stored message length of the TDQ3 models: 20 characters with one row per alarm, else 40.
enum eTDQ3Original_MessageLength : int
{
    TDQ3_MESSAGE_LENGTH_20 = 20,
    TDQ3_MESSAGE_LENGTH_40 = 40,
};

// The wizard-configuration base of this class lives in a higher library; until the two meet,
// this class carries the one base member its block layout needs, the starting address offset.
class EX_TDQ3WizardConfiguration final : public PdObject, public ITDConfigurationContext
{
public:
    // The panel password a new configuration and a disabled protection fall back to. It is a
    // setting (the program may load another value at start-up); stored projects rely on 9173.
    static int GetDefaultPanelPassword();
    static void SetDefaultPanelPassword(int nPassword);

    explicit EX_TDQ3WizardConfiguration(PdObject* pContainer = nullptr);
    EX_TDQ3WizardConfiguration(const EX_TDQ3WizardConfiguration& other);
    EX_TDQ3WizardConfiguration& operator=(const EX_TDQ3WizardConfiguration& other);
    ~EX_TDQ3WizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override { return g_tdWizardConfigurationID; }
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();
    // Equal when the unique identifiers are, or when the other's saved address is this one's
    // unique identifier (the configuration the other was copied from before it moved).
    bool operator==(const EX_TDQ3WizardConfiguration& other) const;
    bool operator!=(const EX_TDQ3WizardConfiguration& other) const { return !(*this == other); }
    // Records the unique identifier as the saved address.
    void SaveCurrentAddress() { m_nSavedAddress = GetUniqueIdentifier(); }
    int GetSavedAddress() const { return m_nSavedAddress; }
    // Clears the saved address, then assigns from the other configuration.
    void Copy(const EX_TDQ3WizardConfiguration& other);

    // Starting address offset (the base's; its low 16 bits are kept).
    int GetStartingAddressOffset() const { return m_nStartingAddressOffset; }
    bool ValidateAnSetStartingAddressOffset(int nOffset);
    int GetUniqueIdentifier() const { return m_nStartingAddressOffset; }

    // Model and limits.
    eTDQ3_HardwareVersion GetHardwareVersionValue() const { return m_eHardwareVersion; }
    void SetHardwareVersion(eTDQ3_HardwareVersion eVersion);
    bool HardwareConversionWillRequireMessageDeletion(eTDQ3_HardwareVersion eVersion) const;
    bool SupportsCodePage(int nCodePage) const;
    bool SupportsStandardPromptsLanguage(int nLanguage) const;
    bool AlternateCodePageNeeded() const;
    bool NeedsFontPage() const;
    int GetMaxNumAlarms() const;
    int GetMaxNumMenuChoices() const;
    int GetMaxNumLanguageSets() const;
    int GetMaxNumberKeyboardButtons() const;
    int GetMaxNumberEmbeddedDataPerMessage() const;
    int GetMenuChoiceSizeInBytes() const;
    int GetNumCharactersPerEditCell() const;
    int GetMenuChoiceSizeInChars() const;
    eTDQ3Original_MessageLength GetOriginalTDMessageLength() const
    {
        return m_nRowsPerAlarm == 1 ? TDQ3_MESSAGE_LENGTH_20 : TDQ3_MESSAGE_LENGTH_40;
    }
    void SetTDQ1MessageFont(int nFont) { m_eTDQ1Font = nFont; }

    // ITDConfigurationContext.
    int GetHardwareVersion() const override { return m_eHardwareVersion; }
    int GetTDQ1MessageFont() const override { return m_eTDQ1Font; }
    int GetNumberRowsPerAlarm() const override { return m_nRowsPerAlarm; }
    int GetNumberRowsPerScreen() const override;

    // Messages and language sets.
    EXTDLanguageSetArray& GetLanguageSets() { return *m_pLanguageSets; }
    const EXTDLanguageSetArray& GetLanguageSets() const { return *m_pLanguageSets; }
    bool GetUseAlarms() const;
    bool GetUseOperatorMenu() const;
    int GetNumberMenuChoices() const;
    int GetTotalNumberTopicScreens() const;
    int GetDefaultTopicScreen() const;
    EX_TDQ3Message& GetMessageRefAt(int i) { return m_pLanguageSets->GetMessageRefAt(i); }
    bool ValidateAndSetNumMessagePerSet(int n);
    bool SetNumberRowsPerAlarm(int nRows);
    bool SetCurrentLanguageSet(int i) { return m_pLanguageSets->SetCurrentLanguageSetIndex(i) != 0; }
    EXTDLanguageSet& GetCurrentLanguageSetRef() { return m_pLanguageSets->GetCurrentLanguageSetRef(); }
    int AddLanguageSetAsCopyOf(int i);
    int RemoveLanguageSetAt(int i) { return m_pLanguageSets->DeleteLanguageSetAt(i); }
    void SetPrimaryLanguageSet(int i) { m_pLanguageSets->SetPrimaryLanguageSet(i); }
    bool IsPrimaryLanguageSet(int i) const { return m_pLanguageSets->IsPrimaryLanguageSet(i); }
    bool IsPrimaryLanguageSet(const CString& name) const { return m_pLanguageSets->IsPrimaryLanguageSet(name); }
    CString GetLanguageSetNameAt(int i) const { return m_pLanguageSets->GetAt(i).GetSymbolicName(); }
    void ClearCopyBuffer() { m_pLanguageSets->ClearCopyBuffer(); }
    int GetNumScreensForMenuChoiceAt(int i);
    // Configurations of this kind do not move in V memory.
    void MoveConfig() {}

    // The model tests and what each model offers.
    bool IsOriginalTDQ3Config() const { return m_eHardwareVersion == 0; }
    bool IsTDQ3V3Config() const { return m_eHardwareVersion == 1; }
    bool IsTDQ3cConfig() const { return m_eHardwareVersion == 2; }
    bool IsTDQ1Config() const { return m_eHardwareVersion == 3; }
    bool IsTDQ5cV1Config() const { return m_eHardwareVersion == 4; }
    bool IsTDQ5cV2Config() const { return m_eHardwareVersion == 5; }
    bool IsTDQ5cConfig() const { return IsTDQ5(); }
    bool GetNeedSymbolTable() const { return m_eHardwareVersion != 0; }
    bool GetNeedCtrlPOU() const { return m_eHardwareVersion != 0; }
    bool GetNeedEnablePOU() const { return m_eHardwareVersion != 0; }
    bool SupportsCustomKeyboard() const { return m_eHardwareVersion >= 2 && m_eHardwareVersion <= 5; }
    bool SupportsForceMenu() const { return m_eHardwareVersion != 3; }
    bool SupportsMultipleLanguageSets() const { return m_eHardwareVersion == 1 || m_eHardwareVersion == 2 || IsTDQ5(); }
    bool SupportsProgramMCMenu() const { return m_eHardwareVersion == 2 || IsTDQ5(); }
    bool SupportsEditAnyMenu() const { return SupportsProgramMCMenu(); }
    bool SupportsPLCModeMenu() const { return SupportsProgramMCMenu(); }
    bool SupportsIcons() const { return SupportsProgramMCMenu(); }
    bool SupportsFourLineAlarms() const { return IsTDQ5(); }
    bool SupportsOneLineAlarms() const { return true; }
    bool SupportsTwoLineAlarms() const { return true; }
    // The first language set has messages, or its menu has used choices.
    bool HasUserDefinedMessages() const { return GetUseAlarms() || GetUseOperatorMenu(); }

    // Language sets.
    EXTDLanguageSetArray& GetLanguageSetsRef() { return *m_pLanguageSets; }
    // Takes the whole array (its sets belong to this configuration afterwards); 1.
    int UpdateLanguageSets(const EXTDLanguageSetArray& sets);
    int GetNumberAlarmsPerSet() const { return m_pLanguageSets->GetNumberAlarmsPerSet(); }
    int GetCurrentLanguageSetIndex() const { return m_pLanguageSets->GetCurrentLanguageSetIndex(); }
    int GetNumberLanguageSets() const { return m_pLanguageSets->GetSize(); }
    CString GetCurrentLanguageSetName() const { return m_pLanguageSets->GetCurrentLanguageSetRef().GetSymbolicName(); }
    EXTDOperatorMenu& GetOperatorMenuRef() { return m_pLanguageSets->GetCurrentLanguageSetRef().GetMenuRef(); }

    // The parameter block's layout in V memory and its place in the data block.
    int GetStartingEnablesOffset() const { return m_nEnablesAddressOffset; }
    int GetStartingMessageOffset() const { return m_nMessagesAddressOffset; }
    eTDQ3_FKeyOperationType GetFKeyOpType() const { return static_cast<eTDQ3_FKeyOperationType>(m_bFKeyFlag); }
    void SetFKeyOpType(eTDQ3_FKeyOperationType eType) { m_bFKeyFlag = eType; }
    int GetFKeyByteOffest() const { return m_nFKeyByteOffset; }
    const Pd_ID& GetDataPageID() const { return m_DataPageID; }
    void SetDataPageID(const Pd_ID& id) { m_DataPageID = id; }
    int GetDataBlockStartIndex() const { return m_nFirstRow; }
    void SetDataBlockStartIndex(int nIndex) { m_nFirstRow = nIndex; }
    int GetDataBlockEndIndex() const { return m_nLastRow; }
    void SetDataBlockEndIndex(int nIndex) { m_nLastRow = nIndex; }

    // Menus, options and password, one by one; each setter stores the value and returns it.
    bool GetAlarmsDominant() const { return m_bAlarmsDominant != 0; }
    eTDQ3_UpdateRate GetUpdateRate() const { return m_nUpdateRate; }
    bool IsOffsetAtVB0() const { return m_bPointerAtVW0 != 0; }
    int SetOffsetAtVB0(BOOL bAtVB0)
    {
        m_bPointerAtVW0 = bAtVB0 ? 1 : 0;
        return m_bPointerAtVW0;
    }
    bool IsTODMenuEnabled() const { return m_bTimeOfDayMenu != 0; }
    int SetEnableTODMenu(BOOL bEnable) { return m_bTimeOfDayMenu = bEnable ? 1 : 0; }
    bool IsForceMenuEnabled() const { return m_bForceMenu != 0; }
    int SetEnableForceMenu(BOOL bEnable) { return m_bForceMenu = bEnable ? 1 : 0; }
    bool IsProgramMCMenuEnabled() const { return m_bCartridgeMenu != 0; }
    int SetEnableProgramMCMenu(BOOL bEnable) { return m_bCartridgeMenu = bEnable ? 1 : 0; }
    bool IsChangePLCModeMenuEnabled() const { return m_bModeMenu != 0; }
    int SetEnableChangePLCModeMenu(BOOL bEnable) { return m_bModeMenu = bEnable ? 1 : 0; }
    bool IsEditAnyMenuEnabled() const { return m_bEditVMenu != 0; }
    int SetEnableEditAnyMenu(BOOL bEnable) { return m_bEditVMenu = bEnable ? 1 : 0; }
    bool IsPasswordEnabled() const { return m_bPasswordEnabled != 0; }
    bool IsShowButtonPressEnabled() const { return m_bButtonPressIcon != 0; }
    void SetShowButtonPressIcon(BOOL bShow) { m_bButtonPressIcon = bShow ? 1 : 0; }
    const CString& GetCustomPanelFileName() const { return m_strKeypadPath; }

    // Menus, options and password.
    void SetMenus(BOOL bTimeOfDay, BOOL bForce, BOOL bCartridge, BOOL bMode, BOOL bEditV);
    void SetUpdateRate(int nRate) { m_nUpdateRate = nRate; }
    void SetPointerAtVW0(BOOL bPointer) { m_bPointerAtVW0 = bPointer ? 1 : 0; }
    bool GetPointerAtVW0() const { return m_bPointerAtVW0 != 0; }
    int SetAlarmsDominant(BOOL bDominant) { return m_bAlarmsDominant = bDominant ? 1 : 0; }
    void SetButtonPressIcon(BOOL bIcon) { m_bButtonPressIcon = bIcon ? 1 : 0; }
    int SetEnablePassword(BOOL bEnable);
    bool ValidateAndSetPassword(int nPassword);
    bool ValidateAndSetPassword(const CString& text);
    CString GetPasswordString() const;
    int GetPasswordInt() const;
    bool GetUseCustomPanel() const { return m_bCustomPanel != 0; }
    bool SetUseStandardPanel();
    // Why a keypad file was refused.
    enum class KeypadRefusal
    {
        None,
        CannotOpen,   // the file does not open for reading
        NotAKeypad,   // damaged, or of a later keypad layout
        OtherFamily,  // a keypad of another display family (its type tag says so)
        TooManyKeys,  // more keys than the display model holds (GetMaxNumberKeyboardButtons)
        OffTheKeyMap, // a key on a cell the model's key map does not have
    };
    // Loads the keypad file (opened for reading, shared) as the custom keypad and builds the
    // keys from it. An empty path drops the custom keypad and keeps the keys. A file that is
    // refused gives false and the reason, and changes nothing: the keypad in use before (the
    // standard one or a custom one) stays whole, with its keys and its path.
    bool SetUseCustomPanel(const CString& path, KeypadRefusal* pRefusal = nullptr);
    // Draws the custom keypad into the rectangle; true when it has a background picture.
    bool DrawKeyboardBackground(ITDPanelCanvas& canvas, const RECT& rect);
    CPanelData& GetPanelData() { return m_Panel; }
    const CPanelData& GetPanelData() const { return m_Panel; }

    // Keypad keys.
    EX_TDPanelButtonArray& GetKeyboardButtons() { return m_Buttons; }
    EX_TDPanelButton* GetKeyboardButtonRefAt(int i) { return m_Buttons.GetButtonRefAt(i); }
    int GetNumKeyboardButtons() const { return m_Buttons.GetNumButtons(); }
    bool PanelHasEnterButton() const { return m_Buttons.HasEnterButton(); }
    bool PanelHasUpButton() const { return m_Buttons.HasUpButton(); }
    bool PanelHasDownButton() const { return m_Buttons.HasDownButton(); }
    bool PanelHasLeftButton() const { return m_Buttons.HasLeftButton(); }
    bool PanelHasRightButton() const { return m_Buttons.HasRightButton(); }
    bool PanelHasShiftButton() const { return m_Buttons.GetHasShift(); }
    int GetNumSetBitButtons() const { return m_Buttons.GetNumSetBitButtons(); }
    EX_TDPanelButton* GetSetBitButtonRefAt(int i) { return m_Buttons.GetSetBitButtonRefAt(i); }
    CString GetSetBitButtonSymbolCommentAt(int i) { return m_Buttons.GetSetBitButtonSymbolCommentAt(i); }
    CString GetSetBitButtonNameAt(int i);
    CString GetSetBitButtonSymbolNameAt(int i);
    bool SetSetBitButtonSymbolNameAt(int i, const CString& name);
    CString GetSetBitButtonActionAt(int i);
    bool SetSetBitButtonActionAt(int i, const CString& text);
    bool IsButtonSymbolAtIndexUnique(int i);
    void EncodeSetBitKeyModeBytes(std::vector<BYTE>& bytes) const;
    // False when a key does not fit the display's key map or function table.
    bool EncodeKeyboardDescription(std::vector<BYTE>& keyMap, std::vector<BYTE>& functions) const;

    // The configuration block in V memory (absolute byte numbers; bit members byte × 8 + bit).
    int GetParameterBlockLength() const;
    int GetParamBlockVersion() const;
    int GetKeyboardDefinitionLength() const;
    int GetAlarmEnableBitsLength() const { return GetMaxNumAlarms() / 8; }
    int GetSetBitsBlockLength() const { return IsTDQ1() ? 2 : 5; }
    int GetAlarmEnableBlockLength() const { return GetSetBitsBlockLength() + GetAlarmEnableBitsLength() + 4; }
    int GetAlarmLengthsTableLength() const;
    int GetScreenLengthsTableLength() const;
    int GetAlarmByteCount(int i) const;
    int GetAddressOffsetForKeyboardDefinition() const;
    int GetAddressOffsetForLanguageSetsDirectory() const;
    int GetAddressOffsetForAlarmEnablesBlock() const;
    int GetAddressOffsetForTDResetCommandByte() const { return GetAddressOffsetForAlarmEnablesBlock(); }
    int GetAddressOffsetForAlarmEnableAt(int i) const;
    int GetAddressOffsetForKeyFlags() const;
    int GetAddressOffsetForSetBitButtonBits() const;
    int GetAddressOffsetForSetBitButtonAt(int nButton, BOOL bShifted) const;
    int GetAddressOffsetForCurrentLanguageSetByte() const;
    int GetAddressOffsetForCurrentTopicScreenByte() const;
    int GetAddressOffsetForMessageFlagsBlock() const;
    int GetAddressOffsetForAlarmAckAt(int i) const;
    int GetAddressOffsetForAlarmDataEditNotifyAt(int i, int d) const;
    int GetAddressOffsetForScreenDataEditNotifyAt(int j, int d) const;
    int GetStartingAddressOffsetForAlarmLengthsTable() const;
    int GetStartingAddressOffsetForScreenLengthsTable() const;
    int GetAddressOffsetForLanguageSets() const;
    int GetAddressOffsetForLanguageSetAt(int k) const;
    int GetStartingAddressOffsetForAlarms() const;
    int GetAddressOffsetForAlarmAt(int i) const;
    int GetStartingAddressOffsetForOperatorMenu() const;
    int GetStartingAddressOffsetForTopicScreens() const;
    int GetAddressOffsetForTopicScreenAt(int j) const;
    int CalculateMessageEnablesBlockSize() const;
    int CalculateMessageTextBlockSize() const;
    int CalculateConfigSize() const;

    BYTE EncodeMenuEnablesByte() const;
    BYTE EncodeModeByte() const;
    void EncodeAlarmLengthsTable(std::vector<BYTE>& bytes) const;
    void EncodeTopicScreenLengthsTable(std::vector<BYTE>& bytes) const;
    void EncodeAlarmAt(int i, std::vector<BYTE>& bytes);
    void EncodeMenuChoiceAt(int i, std::vector<BYTE>& bytes, int nFirstScreen) const;
    void EncodeTopicScreenAt(int j, std::vector<BYTE>& bytes);
    BYTE EncodeHighConfigByte() const;
    BYTE EncodeLowConfigByte() const;
    BYTE GetEncodedFKeyByte() const { return static_cast<BYTE>(m_bFKeyFlag * 128 + m_nFKeyByteOffset); }

    // Display texts.
    CString GetModelString() const;
    // The text display's part of its report, which follows the common header of the wizard
    // configuration base: model and switches, language sets, keys and the custom keypad.
    // The panel password is never printed; a set password prints masked.
    void Print(EXPrintData& data) const;
    void GetKeypadFileTypeAndDescription(CString& type, CString& description) const;
    CString GetSingleLineAlarmDescription() const;
    CString GetTwoLineAlarmDescription() const;
    CString GetFourLineAlarmDescription() const;
    CString GetWizardUIExtensionString() const;
    CString GetCompletionUsageText() const;
    // The title of the wizard's pages: text 4813, followed by " (name)" when the name is
    // asked for and the configuration exists in the project (the base knows both).
    CString GetWizardTitle(BOOL bWithName, BOOL bExisting, const CString& name) const;
    // The nodes of the wizard's language-set (only with more than one set), alarm and menu
    // pages, added below the base's own nodes.
    void AddTreeNodesForConfig(ITDTreeNodeSink& sink) const;
    static int GetHelpLinkForConfig(int nKind) { return nKind == -2 ? 16714 : 98680; }

    // Stored forms of the text display part (the wizard-configuration base writes its own
    // part ahead of it). The project stream carries a custom keypad whole; the description
    // parameter only its flag and path.
    bool Store(IRecordStream& stream) const;
    bool Retrieve(IRecordStream& stream);
    std::size_t GetDescriptionParamSize() const;
    void CreateDescriptionParam(BYTE*& pOut) const;
    bool InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd);
    const CString& GetKeypadFilePath() const { return m_strKeypadPath; }
    const CString& GetAlarmSubroutineName() const { return m_strAlarmSubroutine; }
    const CString& GetControlSubroutineName() const { return m_strControlSubroutine; }
    void SetSubroutineNames(const CString& alarm, const CString& control)
    {
        m_strAlarmSubroutine = alarm;
        m_strControlSubroutine = control;
    }
    // The names the two subroutines take when the configuration is stored with update type 2
    // (empty: the name stays); they are not part of the stored forms.
    const CString& GetNewAlarmSubroutineName() const { return m_strNewAlarmSubroutine; }
    const CString& GetNewControlSubroutineName() const { return m_strNewControlSubroutine; }
    void SetNewSubroutineNames(const CString& alarm, const CString& control)
    {
        m_strNewAlarmSubroutine = alarm;
        m_strNewControlSubroutine = control;
    }

    // Legacy layout: decoders and placement checks.
    bool ValidateAndDecodeHighConfigByte(BYTE byte);
    bool ValidateAndDecodeLowConfigByte(BYTE byte);
    bool ValidateEncodedFKeyByte(int nValue);
    bool ValidateAndSetFKeyByteOffest(int nOffset);
    void SetMessagesAddressOffsetWithoutValidation(int nOffset) { m_nMessagesAddressOffset = nOffset; }
    bool ValidateAnSetEnablesAddressOffset(int x);
    bool ValidateAnSetMessagesAddressOffset(int x);
    int GetEnablesAddressOffset() const { return m_nEnablesAddressOffset; }
    int GetMessagesAddressOffset() const { return m_nMessagesAddressOffset; }

private:
    BYTE EncodeMessageLengthByte() const;
    void ApplyMessageLengthByte(BYTE m, BYTE nFontByte);
    bool IsTDQ1() const { return m_eHardwareVersion == 3; }
    bool IsTDQ5() const { return m_eHardwareVersion == 4 || m_eHardwareVersion == 5; }
    const EXTDLanguageSet& FirstSet() const { return m_pLanguageSets->GetAt(0); }
    int GetNumberAlarms() const { return FirstSet().GetNumberAlarms(); }

    int m_nStartingAddressOffset = 0;
    int m_nEnablesAddressOffset = 0;
    int m_nMessagesAddressOffset = 0;
    int m_bFKeyFlag = 0;
    int m_nFKeyByteOffset = 0;
    int m_nFirstRow = -1;
    int m_nLastRow = -1;
    Pd_ID m_DataPageID;
    eTDQ3_HardwareVersion m_eHardwareVersion = 2;
    int m_nRowsPerAlarm = 2;
    int m_eTDQ1Font = 16;
    int m_bAlarmsDominant = 0;
    int m_nOriginalMessageLength = 40;
    int m_nTDQ1FontByte = 20;
    int m_nUpdateRate = 0;
    int m_bPointerAtVW0 = 1;
    int m_bTimeOfDayMenu = 1;
    int m_bForceMenu = 1;
    int m_bCartridgeMenu = 1;
    int m_bModeMenu = 1;
    int m_bEditVMenu = 0;
    int m_bPasswordEnabled = 1;
    int m_bButtonPressIcon = 1;
    int m_nPassword = 9173;
    std::unique_ptr<EXTDLanguageSetArray> m_pLanguageSets;
    int m_bCustomPanel = 0;
    EX_TDPanelButtonArray m_Buttons;
    CString m_strKeypadPath;
    CPanelData m_Panel;
    CString m_strAlarmSubroutine;
    CString m_strControlSubroutine;
    CString m_strNewAlarmSubroutine;
    CString m_strNewControlSubroutine;
    int m_nSavedAddress = -1;
};
