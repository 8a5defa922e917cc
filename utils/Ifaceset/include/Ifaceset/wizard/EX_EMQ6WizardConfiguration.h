// EX_EMQ6WizardConfiguration: the position module's configuration (type 16): an intelligent
// module and a position control with the module's inputs, reference point and responses,
// and the names of the eleven subroutines the wizard generates.
#pragma once

#include <LinksevenInterfaces/CommZelTypes.h>
#include <Ifaceset/motion/MotionProfile.h>
#include <Ifaceset/wizard/EX_IMWizardConfiguration.h>

extern const GUID g_exEMQ6WizardConfigurationID;

// The command byte of the module's interactive block; the motion control panel chooses the
// values, the configuration only carries the byte.
enum EMQ6_MOVE_CMD : int
{
    EMQ6_MOVE_CMD_NONE = 0,
};

// An array of memory records for the connection server, allocated with the task allocator,
// with the data blocks the read service attaches to them. The owner releases both; a copy
// has its own records and its own copies of the data.
class EX_EMQ6TransferBuffer
{
public:
    EX_EMQ6TransferBuffer() = default;
    EX_EMQ6TransferBuffer(const EX_EMQ6TransferBuffer& other);
    EX_EMQ6TransferBuffer& operator=(const EX_EMQ6TransferBuffer& other);
    ~EX_EMQ6TransferBuffer() { Release(); }

    // Builds nCount zeroed records; false when the allocation fails (nothing is held then).
    bool Allocate(int nCount);
    void Release();
    bool Exists() const { return m_pRecords != nullptr; }
    int GetCount() const { return m_nCount; }
    sCOMMZel_MEM_STRUCT* GetRecords() const { return m_pRecords; }
    // The data of record i when it holds at least nBytes, else null.
    BYTE* GetData(int i, int nBytes) const;
    // The data of record i, attached (zeroed) when the record has none or too little.
    BYTE* MakeData(int i, int nBytes);

private:
    sCOMMZel_MEM_STRUCT* m_pRecords = nullptr;
    int m_nCount = 0;
};

// Project stream after the module record and the position-control record: format 1, the
// eleven names, the profiles, twelve setting bytes, the reference-point and backlash values.
// Description parameter after the module part: format 1, 0, the eleven names.
class EX_EMQ6WizardConfiguration : public EX_IMWizardConfiguration, public EX_PositionControlBase
{
public:
    static constexpr WIZARD_CONFIG_TYPE PositionModuleType = WIZ_KIND_POSITION_MODULE;
    static constexpr int TitleTextId = 12673;
    static constexpr int NameCount = 11;

    explicit EX_EMQ6WizardConfiguration(PdObject* pContainer = nullptr);
    EX_EMQ6WizardConfiguration(const EX_EMQ6WizardConfiguration& other);
    ~EX_EMQ6WizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    EX_EMQ6WizardConfiguration& operator=(const EX_EMQ6WizardConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();
    void Copy(const EX_EMQ6WizardConfiguration& other) { *this = other; }

    // The object reset and the module's defaults read from the machine's settings (key
    // PositionModuleWizard of the product version), each with its fallback: ramps 1000 ms,
    // maximum speed 200000, start and jog speed 10000, reference-point speeds 133333 and
    // 10000, engineering units on in "cm" with 10000 pulses and 1 unit per revolution, filter
    // codes 6, responses 1. Without the machine's settings the fallbacks are taken and the
    // result is 0, else 1.
    int InitializeFromRegistry() override;

    // PdWizardKind: the verbs set the position control through these.
    void SetUseEngineeringUnits(BOOL on) override { EX_PositionControlBase::SetUseEngineeringUnits(on); }
    void ValidateAndSetEngineeringUnitsString(const CString& text) override
    {
        EX_PositionControlBase::ValidateAndSetEngineeringUnitsString(text);
    }
    void ValidateAndSetAccelTime(LONG ms) override { EX_PositionControlBase::ValidateAndSetAccelTime(ms); }
    void ValidateAndSetDecelTime(LONG ms) override { EX_PositionControlBase::ValidateAndSetDecelTime(ms); }
    void ValidateAndSetJerkTime(LONG ms) override { EX_PositionControlBase::ValidateAndSetJerkTime(ms); }
    void ValidateAndSetPulsesPerRevolution(LONG pulses) override
    {
        EX_PositionControlBase::ValidateAndSetPulsesPerRevolution(pulses);
    }
    void ValidateAndSetUnitsPerRevolution(float units) override
    {
        EX_PositionControlBase::ValidateAndSetUnitsPerRevolution(units);
    }
    void ValidateAndSetStartSpeedEngr(double v) override { EX_PositionControlBase::ValidateAndSetStartSpeedEngr(v); }
    void ValidateAndSetMaxSpeedEngr(double v) override { EX_PositionControlBase::ValidateAndSetMaxSpeedEngr(v); }
    void ValidateAndSetJogSpeedEngr(double v) override { EX_PositionControlBase::ValidateAndSetJogSpeedEngr(v); }
    void ValidateAndSetJogIncrementEngr(double v) override
    {
        EX_PositionControlBase::ValidateAndSetJogIncrementEngr(v);
    }
    void ValidateAndSetStartSpeedPulses(DWORD v) override { EX_PositionControlBase::ValidateAndSetStartSpeedPulses(v); }
    void ValidateAndSetMaxSpeedPulses(DWORD v) override { EX_PositionControlBase::ValidateAndSetMaxSpeedPulses(v); }
    void ValidateAndSetJogSpeedPulses(DWORD v) override { EX_PositionControlBase::ValidateAndSetJogSpeedPulses(v); }
    void ValidateAndSetJogIncrementPulses(DWORD v) override
    {
        EX_PositionControlBase::ValidateAndSetJogIncrementPulses(v);
    }
    int UseEngineeringUnits() const { return EX_PositionControlBase::UseEngineeringUnits(); }

    float GetMaxLegalSpeed() const override;
    double GetMinSpeed(int useGiven, double speed, double b) const override;
    int CalculateVMemoryForProfiles() const override { return 35 * GetNumProfiles(); }
    int IsAbsoluteModeSupported() const override { return 1; }
    int IsRelativeModeSupported() const override { return 1; }
    int IsEMQ6SingleSpeedModeSupported() const override { return 1; }
    int IsPTOSingleSpeedModeSupported() const override { return 0; }
    int IsTwoSpeedModeSupported() const override { return 1; }

    void Store(CCompMemFile& file) const override;
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override;
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;
    int CalculateConfigSize() const override { return 93 + CalculateVMemoryForProfiles(); }
    int GetCommandBytePageID() const override { return 408; }
    CString GetWizardTitle(int /*nTextId*/, int bWithName) const override
    {
        return PdWizardConfiguration::GetWizardTitle(TitleTextId, bWithName);
    }

    // The packed bytes of the configuration block and their inverses.
    BYTE GenerateInOutConfigByte() const;
    BYTE GenerateRPConfigByte() const;
    BYTE GenerateFilterTimeConfigByte() const;
    void DecodeInOutConfig(BYTE value) override;
    void DecodeRPConfig(BYTE value) override;
    void DecodeFilterTimeConfig(BYTE value) override;

    // The packed bytes with the texts that the configuration block's comments show.
    void GenerateInOutConfig(unsigned char& out, CString& text) const;
    void GenerateRPConfig(unsigned char& out, CString& text) const;
    void GenerateFilterTimeConfig(unsigned char& out, CString& text) const;

    // Texts, components and tree pages of the configuration.
    // PdWizardKind: the generated subroutines by slot, current and of a move.
    bool SetPOUName(WIZ_NAME_SET set, int slot, const CString& name) override;
    CString GetPOUName(WIZ_NAME_SET set, int slot) const override;
    // The name field of a slot, null for none.
    CString* POUNameOf(WIZ_NAME_SET set, int slot);
    void AssignDefaultName(const CString& baseName) override;
    void GetProjectComponentsStrings(CStringArray& texts) const override;
    CString GetCompletionUsageText() const override;
    void AddTreeNodesForConfig() override;

    // Online transfer of the motion control panel: the read records of the configuration
    // (7), speed (3) and interactive (2) blocks, built afresh each time (the previous buffer
    // of the kind is released) and owned by the configuration; 0 when allocation fails.
    int BuildConfigAnyPtrsForRead(sCOMMZel_MEM_STRUCT*& pRecords, int& nCount);
    int BuildSpeedAnyPtrsForRead(sCOMMZel_MEM_STRUCT*& pRecords, int& nCount);
    int BuildInteractiveBlockAnyPtrsForRead(sCOMMZel_MEM_STRUCT*& pRecords, int& nCount);
    // The settings from the data read (0, nothing changed, without the buffer, with data
    // shorter than its record or when the block is not the module's) and back into it.
    int DecodeConfigAnyPtrs();
    int EncodeConfigAnyPtrs();
    int DecodeSpeedAnyPtrs();
    // The interactive block's command and three values: the integer forms in pulse mode only,
    // the real forms with engineering units only.
    int DecodeInteractiveBlockAnyPtrs(EMQ6_MOVE_CMD& cmd, int& a, int& b, int& c) const;
    int DecodeInteractiveBlockAnyPtrs(EMQ6_MOVE_CMD& cmd, float& a, float& b, float& c) const;
    int EncodeInteractiveBlockAnyPtrs(EMQ6_MOVE_CMD cmd, int a, int b, int c);
    int EncodeInteractiveBlockAnyPtrs(EMQ6_MOVE_CMD cmd, float a, float b, float c);
    bool HasConfigBuffer() const { return m_ConfigBuffer.Exists(); }
    bool HasSpeedBuffer() const { return m_SpeedBuffer.Exists(); }
    bool HasInteractiveBuffer() const { return m_InteractiveBuffer.Exists(); }
    const EX_EMQ6TransferBuffer& GetConfigBuffer() const { return m_ConfigBuffer; }
    const EX_EMQ6TransferBuffer& GetSpeedBuffer() const { return m_SpeedBuffer; }
    const EX_EMQ6TransferBuffer& GetInteractiveBuffer() const { return m_InteractiveBuffer; }
    void ReleaseTransferBuffers();

    int GetUseReferencePoint() const { return m_bUseReferencePoint; }
    void SetUseReferencePoint(int use) { m_bUseReferencePoint = use; }
    int GetRpSearchSequence() const { return m_nRpSearchSequence; }
    // Text 12609 for sequence 0, 12668 for 1, 12612 for 2, 12610 for 3, 12611 otherwise.
    CString GetRpSearchSequenceString() const;

    // The position module's report: the module header, the drive, the input responses, the
    // advanced settings, the reference-point search and the profiles.
    void Print(EXPrintData& data) const override;
    void PrintModuleInputResponses(EXPrintData& data) const;
    void PrintAdvancedSettings(EXPrintData& data) const;
    void PrintRPSSettings(EXPrintData& data) const;
    // The module dump and the drive's settings and profiles.
    void Dump(CDumpContext& dc) const override;

    int m_bLmtPlusActiveLevel = 0;
    int m_bLmtMinusActiveLevel = 0;
    int m_bStpActiveLevel = 0;
    int m_bRpsActiveLevel = 0;
    int m_nFilterTime1 = 0;
    int m_nFilterTime2 = 0;
    int m_bOutputPolarity = 0;
    int m_bDirectionalConfig = 0;
    int m_nLmtPlusResponse = 0;
    int m_nLmtMinusResponse = 0;
    int m_nStpResponse = 0;
    int m_bUseReferencePoint = 1;
    LONG m_lRpFastSpeedPulses = 0;
    LONG m_lRpSlowSpeedPulses = 0;
    float m_fRpFastSpeedEngr = 0.0F;
    float m_fRpSlowSpeedEngr = 0.0F;
    int m_bRpSearchDirection = 0;
    int m_bRpApproachDirection = 0;
    int m_nRpSearchSequence = 0;
    int m_nRpzCount = 1;
    float m_fRpOffsetEngr = 0.0F;
    int m_nRpOffsetPulses = 0;
    int m_nBacklashPulses = 0;
    float m_fBacklashEngr = 0.0F;
    CString m_strNames[NameCount];
    CString m_strNewNames[NameCount];
    // Set by the encoder; not stored.
    int m_nProfileIndexOffset = 0;

private:
    // The record of a transfer buffer entry: V memory at the starting address + nOffset.
    void SetRecord(sCOMMZel_MEM_STRUCT& record, LONG eType, int nOffset, int nValues) const;
    int HandOut(EX_EMQ6TransferBuffer& buffer, sCOMMZel_MEM_STRUCT*& pRecords, int& nCount) const;
    LONG SpeedType() const { return UseEngineeringUnits() != 0 ? eCOMMZel_MEM_TYPE_REAL : eCOMMZel_MEM_TYPE_DWORD; }

    EX_EMQ6TransferBuffer m_ConfigBuffer;
    EX_EMQ6TransferBuffer m_SpeedBuffer;
    EX_EMQ6TransferBuffer m_InteractiveBuffer;
};

// Every operand the encoder and the program generator use for a position module: the
// module's own addresses, then 25 more (p the module position, the move-to position while a
// move is pending; S the configuration's starting byte, N its size, L = S + N - 1):
//  0 SM(222+50p).7     1 SM(223+50p).1    2 SM(223+50p).2    3 SMB(224+50p)   4 SMB(225+50p)
//  5 SMD(226+50p)      6 SMD(230+50p)     7 SMB(234+50p)     8 SM(234+50p).7  9 SMB(245+50p)
// 10 SMD(246+50p)     11 the starting address               12 to 17: double words at S+62,
// S+66, S+74, S+78 (the starting address's size), S+80, S+84; 18 L.0, 19 L.1, 20 word S+N,
// 21 L.2, 22 word S+N+2, 23 L.3, 24 L.4.
class EX_EMQ6ModuleAddresses : public EX_IMModuleAddresses
{
public:
    static constexpr int AddressCount = 25;

    explicit EX_EMQ6ModuleAddresses(const EX_EMQ6WizardConfiguration& config);

    ADDRESS_STRUCT m_Addresses[AddressCount];
};
