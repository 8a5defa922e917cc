// EX_ASiWizardConfiguration: the AS-Interface master module's configuration (type 64): where
// the module sits, the process-image bytes through which the program reaches it, the slaves
// expected on the network (key 1 to 31 standard or A slave at that address, 32 to 62 the B
// slave at key - 31) and the names of the three generated subroutines.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Ifaceset/wizard/EX_IMWizardConfiguration.h>

#include <map>

extern const GUID g_exASiWizardConfigurationID;

using eASIWIZ_SLAVE_TYPE = LONG;
using ASIWIZ_SLAVE_PROFILE = LONG;

struct ASIWIZ_SLAVE_SYMBOL
{
    CString m_strName;
    BYTE m_bFlag1 = 1;
    BYTE m_bFlag2 = 1;
};

class ASIWIZ_ASI_SLAVE
{
public:
    static constexpr int SymbolCount = 8;

    ASIWIZ_ASI_SLAVE() { Initialize(0); }
    void Initialize(eASIWIZ_SLAVE_TYPE type);
    // Sets the profile and the type that goes with it (analog for 49 to 54).
    void SetProfileAndType(ASIWIZ_SLAVE_PROFILE profile);

    eASIWIZ_SLAVE_TYPE GetType() const { return m_nType; }
    void SetType(eASIWIZ_SLAVE_TYPE type) { m_nType = type; }
    ASIWIZ_SLAVE_PROFILE GetProfile() const { return m_nProfile; }
    void SetProfile(ASIWIZ_SLAVE_PROFILE profile) { m_nProfile = profile; }
    BYTE GetAddress() const { return m_byAddress; }
    void SetAddress(BYTE address) { m_byAddress = address; }
    int GetChannelOffset() const { return m_nChannelOffset; }
    void SetChannelOffset(int offset) { m_nChannelOffset = offset; }
    int GetNeedSymbol() const { return m_bNeedSymbol; }
    void SetNeedSymbol(int need) { m_bNeedSymbol = need; }
    ASIWIZ_SLAVE_SYMBOL& Symbol(int i) { return m_Symbols[i]; }
    const ASIWIZ_SLAVE_SYMBOL& Symbol(int i) const { return m_Symbols[i]; }

    int GetDefinedSymbolCount() const;
    int GetNumberOfChannels() const;
    BYTE GetInOutPattern() const;
    CString GetProfileStringA() const;
    CString GetAddressString() const;
    // The slave's block in the report: its address and profile, and its symbols.
    void Print(EXPrintData& data) const;

    void Store(CCompMemFile& file) const;
    int Retrieve(CCompMemFile& file);
    // The form without a format byte and with a 32-bit profile that older streams hold.
    void RetrieveOld(CCompMemFile& file);

    static int GetNumberOfChannels(ASIWIZ_SLAVE_PROFILE profile);
    static BYTE GetInOutPattern(ASIWIZ_SLAVE_PROFILE profile);
    static int GetProfileTextId(ASIWIZ_SLAVE_PROFILE profile);
    static bool IsABProfile(ASIWIZ_SLAVE_PROFILE profile) { return profile >= 16 && profile <= 28; }
    static bool IsAnalogProfile(ASIWIZ_SLAVE_PROFILE profile) { return profile >= 49 && profile <= 54; }
    // The address text of a key for a slave of the type and profile.
    static CString AddressString(BYTE key, eASIWIZ_SLAVE_TYPE type, ASIWIZ_SLAVE_PROFILE profile);

private:
    void ReadSymbols(CCompMemFile& file);

    int m_bNeedSymbol = 0;
    eASIWIZ_SLAVE_TYPE m_nType = 0;
    ASIWIZ_SLAVE_PROFILE m_nProfile = 255;
    BYTE m_byAddress = 0;
    int m_nChannelOffset = 0;
    ASIWIZ_SLAVE_SYMBOL m_Symbols[SymbolCount];
};

using ASIWIZ_SLAVE_MAP = std::map<BYTE, ASIWIZ_ASI_SLAVE>;

// What the comparison of one slave key with the online configuration found.
enum ASIWIZ_COMPARE_RESULT : int
{
    ASIWIZ_COMPARE_NOTHING = 0,
    ASIWIZ_COMPARE_SAME = 1,
    ASIWIZ_COMPARE_DIFFERENT = 2,
    ASIWIZ_COMPARE_CONFIGURED_UNSUPPORTED_ONLINE = 3,
    ASIWIZ_COMPARE_ONLINE_ONLY = 4,
    ASIWIZ_COMPARE_UNSUPPORTED_ONLY = 5,
    ASIWIZ_COMPARE_CONFIGURED_ONLY = 6,
};

class EX_ASiWizardConfiguration : public EX_IMWizardConfiguration
{
public:
    static constexpr WIZARD_CONFIG_TYPE ASiType = WIZ_KIND_ASI_MODULE;
    static constexpr int TitleTextId = 4821;

    explicit EX_ASiWizardConfiguration(PdObject* pContainer = nullptr);
    EX_ASiWizardConfiguration(const EX_ASiWizardConfiguration& other);
    ~EX_ASiWizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    EX_ASiWizardConfiguration& operator=(const EX_ASiWizardConfiguration& other);
    void Copy(const PdWizardConfiguration* pSource);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();
    // Keeps the slaves, the subroutine names, the module position and the command byte.
    void Empty() override;

    void Store(CCompMemFile& file) const override;
    // Reads formats 2, 0 and 1 and the legacy layout; an unknown one throws
    // SC_RECORD_VERSION_UNKNOWN.
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override;
    // Writes at the cursor and puts the cursor back where it stood.
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;

    int CalculateConfigSize() const override;
    // The byte of the output image the master takes its commands from: its control byte (QB),
    // -1 while it has none.
    int GetCommandByte() const override
    {
        return m_ControlByte.m_eArea == AREA_Q ? static_cast<int>(m_ControlByte.m_ulOffset) : -1;
    }
    int GetDigitalSize() const;
    int HasStandardSlaves() const;
    int HasASlaves() const;
    int HasBSlaves() const;
    int HasAnalogSlaves() const;
    int GetNumberDigitalSlaves() const;
    int GetNumberAnalogSlaves() const;
    static int IsConflictingType(const ASIWIZ_ASI_SLAVE& slave)
    {
        return ASIWIZ_ASI_SLAVE::IsABProfile(slave.GetProfile()) ? 0 : 1;
    }
    static BYTE GetPattern(ASIWIZ_SLAVE_PROFILE profile) { return ASIWIZ_ASI_SLAVE::GetInOutPattern(profile); }
    static CString GetAddressString(const ASIWIZ_ASI_SLAVE& slave, BYTE key)
    {
        return ASIWIZ_ASI_SLAVE::AddressString(key, slave.GetType(), slave.GetProfile());
    }

    CString RenderStatusByteAddress() const;
    CString RenderControlByteAddress() const;
    CString RenderAnalogInputsStartAddress() const;
    CString RenderAnalogOutputsStartAddress() const;

    // PdWizardKind: the generated subroutines by slot, current and of a move.
    bool SetPOUName(WIZ_NAME_SET set, int slot, const CString& name) override;
    CString GetPOUName(WIZ_NAME_SET set, int slot) const override;
    // The name field of a slot, null for none.
    CString* POUNameOf(WIZ_NAME_SET set, int slot);
    void AssignDefaultName(const CString& baseName) override;
    CString GetWizardTitle(int nTextId, int bWithName) const override;
    CString GetCompletionUsageText() const override;
    void GetProjectComponentsStrings(CStringArray& texts) const override;
    void AddTreeNodesForConfig() override;
    // The report: module, I/O addresses, slave kinds and one block per configured slave.
    void Print(EXPrintData& data) const override;

    // Sets this configuration against the one the master reports online; unsupported holds
    // the slaves present online without a profile. One message a line; differs is set when
    // the online configuration holds something Update takes over.
    CString Compare(const EX_ASiWizardConfiguration& online, bool& differs, const ASIWIZ_SLAVE_MAP& unsupported) const;
    // Takes the online header and slaves over; configured slaves missing online stay.
    void Update(const EX_ASiWizardConfiguration& online);

    ASIWIZ_SLAVE_MAP& GetSlaves() { return m_Slaves; }
    const ASIWIZ_SLAVE_MAP& GetSlaves() const { return m_Slaves; }

    int GetConfigureStandardSlaves() const { return m_bStandard; }
    void SetConfigureStandardSlaves(int b) { m_bStandard = b; }
    int GetConfigureExtendedA_Slaves() const { return m_bExtendedA; }
    void SetConfigureExtendedA_Slaves(int b) { m_bExtendedA = b; }
    int GetConfigureExtendedB_Slaves() const { return m_bExtendedB; }
    void SetConfigureExtendedB_Slaves(int b) { m_bExtendedB = b; }
    int GetConfigureAlalogSlaves() const { return m_bAnalog; }
    void SetConfigureAlalogSlaves(int b) { m_bAnalog = b; }
    int GetInputSize() const { return m_nInputSize; }
    void SetInputSize(int n) { m_nInputSize = n; }
    int GetOutputSize() const { return m_nOutputSize; }
    void SetOutputSize(int n) { m_nOutputSize = n; }

    CString m_strControlName, m_strReadName, m_strWriteName;
    ADDRESS_STRUCT m_FirstModuleRegister, m_SecondModuleRegister;
    ADDRESS_STRUCT m_StatusByte, m_ControlByte, m_AnalogInputsStart, m_AnalogOutputsStart;
    CString m_strNewControlName, m_strNewReadName, m_strNewWriteName;
    BYTE m_WizardData[16] = {};
    ADDRESS_STRUCT m_SpareOperand;
    CString m_strSpareOperand;
    Pd_ID m_SymbolTableId;
    int m_nWizardFlag1 = 0;
    int m_nWizardFlag2 = 0;

private:
    CString CurrentName(const CString& current, const CString& chosen) const
    {
        return GetUpdateType() == 2 ? chosen : current;
    }
    void CompareSlaves(const EX_ASiWizardConfiguration& online, BYTE key, bool& blocked, CString& text, bool& differs,
                       const ASIWIZ_SLAVE_MAP& unsupported) const;
    static void CompareResult(const ASIWIZ_ASI_SLAVE& onlineSlave, BYTE onlineKey, const ASIWIZ_ASI_SLAVE& configured,
                              BYTE configuredKey, int result, CString& text);
    void RetrieveLegacy(CCompMemFile& file);
    void ReadSlavesOld(CCompMemFile& file);
    void ReadSizesAndFlags(CCompMemFile& file);

    ASIWIZ_SLAVE_MAP m_Slaves;
    int m_bStandard = 1;
    int m_bExtendedA = 0;
    int m_bExtendedB = 0;
    int m_bAnalog = 0;
    int m_nInputSize = 0;
    int m_nOutputSize = 0;
};

// The bit addresses that the program generator derives from a configuration.
class EX_ASIAddresses
{
public:
    explicit EX_ASIAddresses(const EX_ASiWizardConfiguration& config);
    ADDRESS_STRUCT m_Addresses[6];
};
