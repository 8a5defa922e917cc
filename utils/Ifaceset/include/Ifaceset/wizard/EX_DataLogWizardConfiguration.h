// EX_DataLogWizardConfiguration: the data log wizard's configuration (type 131). Its fields
// are the columns of a log that the controller program appends records to; its data sets are
// the log entries read back from a controller, each with a date and a time stamp.
#pragma once

#include <Ifaceset/wizard/EX_CartridgeWizardConfiguration.h>

#include <vector>

class CFile;

// The class id the data log shares with the recipe configuration (EX_RecipeWizardConfiguration.h).
extern const GUID g_exRecipeWizardConfigurationID;
// Our own id for QueryBase only, so that a caller can ask for this class without mistaking a
// recipe for it; GetClsId answers the shared id.
extern const GUID g_exDataLogWizardConfigurationID;

// The stamp of one log entry: three date bytes then three time bytes, as the controller
// sends them; all zero when not filled.
struct DateTimeStamp
{
    BYTE m_Bytes[6] = {0, 0, 0, 0, 0, 0};
};

class EX_DataLogWizardConfiguration : public EX_CartridgeWizardConfiguration
{
public:
    static constexpr WIZARD_CONFIG_TYPE DataLogType = WIZ_KIND_DATA_LOG;
    static constexpr int TitleTextId = 4825;
    static constexpr int MaxDataLogs = 4;
    static constexpr LONG DefaultMaxRecords = 1000;

    explicit EX_DataLogWizardConfiguration(PdObject* pContainer = nullptr);
    EX_DataLogWizardConfiguration(const EX_DataLogWizardConfiguration& other);
    ~EX_DataLogWizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    // Everything but the stamp list, which belongs to the entries read from a controller.
    EX_DataLogWizardConfiguration& operator=(const EX_DataLogWizardConfiguration& other);
    void Copy(const PdWizardConfiguration* pSource);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();
    // The common part and the record emptied, both stamps on, clear on upload off, 1000
    // records, four new fields; the number, the name and the stamp list stay.
    void Empty() override;

    void Store(CCompMemFile& file) const override;
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override;
    // Writes at the cursor and puts the cursor back where it stood.
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;

    int GetDataLogNumber() const { return GetNumber(); }
    void SetDataLogNumber(int nNumber) { SetNumber(nNumber); }
    // The smallest data log number of 0 to 3 that the owning list does not use (4 when all
    // are); without a list the number stays. Returns the number.
    int InitializeIndexToNextAvailable() override;
    CString GetWriteSubroutineName() const { return m_strWriteName; }
    void SetWriteSubroutineName(const CString& name) { m_strWriteName = name; }
    int GetUseDateStamp() const { return m_bUseDateStamp; }
    void SetUseDateStamp(int bUse) { m_bUseDateStamp = bUse; }
    int GetUseTimeStamp() const { return m_bUseTimeStamp; }
    void SetUseTimeStamp(int bUse) { m_bUseTimeStamp = bUse; }
    int GetClearOnUpload() const { return m_bClearOnUpload; }
    void SetClearOnUpload(int bClear) { m_bClearOnUpload = bClear; }
    LONG GetMaxRecords() const { return m_nMaxRecords; }
    void SetMaxRecords(LONG nMax) { m_nMaxRecords = nMax; }
    // Bit 0 time stamp, bit 1 date stamp, bit 2 clear on upload.
    WORD GenerateOptionControlWord() const;
    int GetNumberStamps() const { return static_cast<int>(m_Stamps.size()); }
    const DateTimeStamp& GetStampAt(int k) const { return m_Stamps.at(static_cast<size_t>(k)); }

    // The record's bytes of one entry, plus 3 per stamp in use, plus 1.
    int GetEncodedDataSetSize() const override;
    // The record takes the values; the entry's stamp goes into the stamp list at k.
    int SaveDataSetAt(int k, const EX_RecipeDataSet& set) override;
    // Decodes the log entries read from a controller (whole entries only, values most
    // significant byte first) and advances the pointer past them; 1.
    int InitFromInstanceDataParam(unsigned char*& pCursor, int nSize) override;
    // The column headings and every entry as comma-separated text; the archive's result.
    long StreamToCSV(CFile& file) const;

    CString* POUNameOf(WIZ_NAME_SET set, int slot) override;
    void AssignDefaultName(const CString& baseName) override;
    CString GetWizardUIExtensionString() const override;
    CString GetCompletionUsageText() const override;
    void GetProjectComponentsStrings(CStringArray& texts) const override;
    void AddTreeNodesForConfig() override;
    // The report: the log's options and its fields as a table.
    void Print(EXPrintData& data) const override;

private:
    CString m_strWriteName;
    int m_bUseDateStamp = 1;
    int m_bUseTimeStamp = 1;
    int m_bClearOnUpload = 0;
    LONG m_nMaxRecords = DefaultMaxRecords;
    std::vector<DateTimeStamp> m_Stamps;
};
