// EX_UnknownWizardConfiguration: a configuration of a kind this program does not handle
// (type 255), kept with its raw data so that it leaves the project as it came in.
#pragma once

#include <Ifaceset/wizard/PdWizardConfiguration.h>

extern const GUID g_exUnknownWizardConfigurationID;

// Project stream: the base record, a sub-form byte 0, a 32-bit count and the raw bytes.
// Description parameter: the raw bytes as they stand.
class EX_UnknownWizardConfiguration : public PdWizardConfiguration
{
public:
    // Title and default name of the configuration.
    static constexpr int TitleTextId = 15591;

    explicit EX_UnknownWizardConfiguration(int nCount = 0, PdObject* pContainer = nullptr);
    EX_UnknownWizardConfiguration(const EX_UnknownWizardConfiguration& other);
    ~EX_UnknownWizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    EX_UnknownWizardConfiguration& operator=(const EX_UnknownWizardConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();

    bool HasOwnStream() const override { return true; }
    void Store(CCompMemFile& file) const override;
    // Throws SC_RECORD_VERSION_UNKNOWN on a base or sub-form it does not know.
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override { return static_cast<int>(m_RawData.GetSize()); }
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    // Keeps the whole parameter, from the cursor to the buffer's end, once its base part reads.
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;
    int CalculateConfigSize() const override { return 0; }
    void AssignDefaultName(const CString& baseName) override;
    CString GetWizardTitle(int /*nTextId*/, int bWithName) const override
    {
        return PdWizardConfiguration::GetWizardTitle(TitleTextId, bWithName);
    }

    const CByteArray& GetRawData() const { return m_RawData; }
    void SetRawData(const CByteArray& data) { m_RawData.Copy(data); }
    int GetCount() const { return m_nCount; }

private:
    CByteArray m_RawData;
    int m_nCount = 0;
};
