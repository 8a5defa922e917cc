// PdTextDisplayConfiguration: the text display configuration (type 1) of the wizard list. It
// keeps the display's own part (EX_TDQ3WizardConfiguration) as its kind data, as the common
// configuration did, and writes and reads it in its own stream and description parameter, so
// that the display goes to the controller whole and comes back as itself.
#pragma once

#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardKind.h>

extern const GUID g_pdTextDisplayConfigurationID;

class PdTextDisplayConfiguration : public PdWizardConfiguration, public PdWizardKind
{
public:
    static constexpr WIZARD_CONFIG_TYPE TextDisplayType = WIZ_KIND_TEXT_DISPLAY;

    explicit PdTextDisplayConfiguration(PdObject* pContainer = nullptr);
    PdTextDisplayConfiguration(const PdTextDisplayConfiguration& other);
    ~PdTextDisplayConfiguration() override;

    // Takes the common part and the kind data of any type-1 configuration (the common class
    // included); a record kept raw stays out.
    PdObject& operator=(const PdObject* pSource) override;
    PdTextDisplayConfiguration& operator=(const PdTextDisplayConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();

    bool HasOwnStream() const override { return true; }
    // The common part, then the display's stored form.
    void Store(CCompMemFile& file) const override;
    int Retrieve(CCompMemFile& file) override;
    // The common part, then the display's description parameter.
    int GetDescriptionParamSize() const override;
    // Writes at the cursor and puts the cursor back where it stood.
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    // Reads the common part and the display's part; on a part that does not read returns 0
    // with the cursor where it stood and the configuration unchanged.
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;

    // The display's hardware version (-1 without a display part).
    LONG GetTextDisplayCode() const override;

    // A display is known by the start of its block. A stored display given a new start
    // keeps its identifier until it is stored again (the store finds the one it replaces by
    // it); the move then makes the new start its identifier. The names of a move are
    // numbered by the new start.
    void MoveConfig() override { SetUniqueIdentifier(static_cast<LONG>(GetStartingAddressOffset())); }
    bool GetNewKey(LONG& key) const override
    {
        key = static_cast<LONG>(GetStartingAddressOffset());
        return true;
    }

    // PdWizardKind: the two subroutines, slot 0 the alarm and slot 1 the control routine.
    // The current names live in the display part; the names of a move are kept beside it
    // (they are part of no stored form) and handed to the display when it is read.
    bool SetPOUName(WIZ_NAME_SET set, int slot, const CString& name) override;
    CString GetPOUName(WIZ_NAME_SET set, int slot) const override;
    const CString& GetNewAlarmSubroutineName() const { return m_strNewAlarm; }
    const CString& GetNewControlSubroutineName() const { return m_strNewControl; }

private:
    CString m_strNewAlarm;
    CString m_strNewControl;
};
