// PdWizardConfiguration: the common part of every wizard and module configuration as the
// project file holds it, with the kind's own data carried along unread.
#pragma once

#include <algorithm>
#include <limits>

#include <afx/CArray.h>
#include <afx/CString.h>
#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/PdFolder.h>
#include <Ifaceset/object/VersionTag.h>
#include <win/WinTypes.h>

class CCompMemFile;
class CDumpContext;
class CFile;
class EXPrintData;
class EX_DescriptionReader;

extern const GUID g_pdWizardConfigurationID;

// The kinds of wizard configuration, with the numbers the project files store. A number read
// from a file that names no kind keeps its value (the type holds every LONG).
enum WIZARD_CONFIG_TYPE : LONG
{
    // No kind: where none is given or asked for.
    WIZ_KIND_NONE = 0,
    WIZ_KIND_TEXT_DISPLAY = 1,
    WIZ_KIND_PID = 2,
    WIZ_KIND_HIGH_SPEED_COUNTER = 4,
    WIZ_KIND_NET_READ_WRITE = 8,
    WIZ_KIND_POSITION_MODULE = 16,
    WIZ_KIND_MODEM_MODULE = 32,
    WIZ_KIND_ASI_MODULE = 64,
    WIZ_KIND_ETHERNET_MODULE = 128,
    WIZ_KIND_INTERNET_MODULE = 129,
    WIZ_KIND_RECIPE = 130,
    WIZ_KIND_DATA_LOG = 131,
    WIZ_KIND_PULSE_OUTPUTS = 132,
    // A configuration of unknown kind.
    WIZ_KIND_UNKNOWN = 255,
};
using WIZARD_CONFIG_ACTIONS = LONG;

// Stored record (written by StoreRecord): form byte 1, type (32), name (word string),
// starting address (mode, size, area, offset: 32 bits each), data page name, symbol table
// name, time created, time modified, update type (32), version (major, minor), saved memory
// requirement (32), new data page name, new symbol table name, unique identifier (32), then
// the kind's own data up to the end of the record. A record of another form, or one that
// does not parse, is kept whole as read and written back unchanged, so that no file loses
// what a newer or other program put into it.
class PdWizardConfiguration : public PdFolder
{
public:
    explicit PdWizardConfiguration(WIZARD_CONFIG_TYPE type = WIZ_KIND_UNKNOWN, PdObject* pContainer = nullptr);
    PdWizardConfiguration(const PdWizardConfiguration& other);
    ~PdWizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdWizardConfiguration& operator=(const PdWizardConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    WIZARD_CONFIG_TYPE GetConfigType() const { return m_nType; }
    void SetConfigType(const WIZARD_CONFIG_TYPE& type) { m_nType = type; }
    void GetConfigurationName(CString& name) const { name = m_strName; }
    void SetConfigurationName(const CString& name) { m_strName = name; }
    ADDRESS_STRUCT GetStartingAddress() const { return m_StartingAddress; }
    DWORD GetStartingAddressOffset() const { return m_StartingAddress.m_ulOffset; }
    void SetStartingAddress(const ADDRESS_STRUCT& address) { m_StartingAddress = address; }
    CString GetDataPageName() const { return m_strDataPageName; }
    void SetDataPageName(const CString& name) { m_strDataPageName = name; }
    CString GetSymTableName() const { return m_strSymTableName; }
    void SetSymTableName(const CString& name) { m_strSymTableName = name; }
    CString GetNewDataPageName() const { return m_strNewDataPageName; }
    CString GetNewSymTableName() const { return m_strNewSymTableName; }
    SYSTEMTIME GetTimeCreated() const { return m_TimeCreated; }
    SYSTEMTIME GetTimeModified() const { return m_TimeModified; }
    void SetTimes(const SYSTEMTIME& created, const SYSTEMTIME& modified);
    void SetUpdateType(const WIZARD_CONFIG_ACTIONS& type) { m_nUpdateType = type; }
    WIZARD_CONFIG_ACTIONS GetUpdateType() const { return m_nUpdateType; }
    VERSION_TAG GetVersion() const { return m_Version; }
    void SetVersion(BYTE nMajor, BYTE nMinor) { m_Version = VERSION_TAG{nMajor, nMinor}; }
    void SetVersion(const VERSION_TAG& version) { m_Version = version; }
    LONG GetUniqueIdentifier() const { return m_nUniqueIdentifier; }
    void SetUniqueIdentifier(LONG id) { m_nUniqueIdentifier = id; }
    int GetExistingConfiguration() const { return m_bExisting; }
    void SetExistingConfiguration(int bExisting) { m_bExisting = bExisting; }
    int IsExistingConfig() const { return m_bExisting; }
    void SetExistingConfig(int bExisting) { m_bExisting = bExisting; }
    LONG GetSavedMemoryRequirement() const { return m_nSavedMemory; }
    // What the wizards ask of every configuration; the kinds' classes refine them. The list
    // suffix of the configuration's kind (none here), the names with the kind's checks (here
    // every name is taken), the start of its block in V memory (a byte offset), its size in
    // bytes (here the size last recorded) and its print-out (nothing here).
    virtual CString GetWizardUIExtensionString() const { return CString(); }
    virtual BOOL ValidateAndSetDataPageName(const CString& name)
    {
        m_strDataPageName = name;
        return TRUE;
    }
    virtual BOOL ValidateAndSetSymTableName(const CString& name)
    {
        m_strSymTableName = name;
        return TRUE;
    }
    virtual BOOL ValidateAndSetNewDataPageName(const CString& name)
    {
        m_strNewDataPageName = name;
        return TRUE;
    }
    virtual BOOL ValidateAndSetNewSymTableName(const CString& name)
    {
        m_strNewSymTableName = name;
        return TRUE;
    }
    BOOL SetStartingAddress(int nOffset)
    {
        m_StartingAddress.m_eMode = ADDR_DIRECT;
        m_StartingAddress.m_eSize = OPSIZE_BYTE;
        m_StartingAddress.m_eArea = AREA_V;
        m_StartingAddress.m_ulOffset = static_cast<DWORD>(nOffset);
        return TRUE;
    }
    virtual int CalculateConfigSize() const { return static_cast<int>(m_nSavedMemory); }
    // Takes over a pending new position (the module configurations).
    virtual void MoveConfig() {}
    // Records the current size as the memory the stored components occupy.
    void SaveCurrentMemoryRequirements() { m_nSavedMemory = CalculateConfigSize(); }
    // The configuration's printed report, appended to the caller's document: here the
    // common header (title, name, time stamps, project components, completion text).
    virtual void Print(EXPrintData& data) const;

    // The wizard's title: the text of the id, with " (name)" for a stored configuration when
    // bWithName is not 0. The kinds pass their own title id whatever they are given.
    virtual CString GetWizardTitle(int nTextId, int bWithName) const;
    // What the wizard's last page tells the user to call, and the program components the
    // configuration makes: none in the common part.
    virtual CString GetCompletionUsageText() const { return CString(); }
    virtual void GetProjectComponentsStrings(CStringArray& /*texts*/) const {}

    // The project tree: the configuration's folder node and its page nodes. Ids, node types
    // and help ids follow the wizard type.
    Pd_IDType GetPdIDTypeForConfig() const;
    Pd_IDType GetMWIDTypeForConfig() const { return GetPdIDTypeForConfig(); }
    PdNodeType GetFolderTypeForConfig() const;
    PdNodeType GetNodeItemTypeForConfig() const;
    // which -1: the folder's help id, -2: the page nodes', else 0.
    unsigned long GetHelpLinkForConfig(int which) const;
    virtual void AddTreeNodesForConfig();
    // A new page node under the folder; help id 0 stands for the id offset + 0x20000.
    int AddPageNode(const CString& text, int nIdOffset, int nHelpId);
    // The kind's own data as held (the configuration classes read and write it).
    const CByteArray& GetKindData() const { return m_KindData; }
    void SetKindData(const CByteArray& data) { m_KindData.Copy(data); }
    // The record was kept whole as read (its form is not the one above).
    bool IsRawRecord() const { return m_bRaw; }

    // What the file version choice asks of a configuration: the text display code of a text
    // display configuration (-1 when unknown), and whether a modem module configuration uses
    // the program features of its version 1.1. The kinds' classes answer them.
    virtual LONG GetTextDisplayCode() const { return -1; }
    virtual BOOL UsesVersion11Features() const { return FALSE; }
    // The command byte of an intelligent-module configuration (-1 when the kind has none or
    // it is not known), and the text display's cut/copy buffer, which the text display class
    // empties before its configuration is stored.
    virtual int GetCommandByte() const { return -1; }
    virtual void ClearCopyBuffer() {}
    // The diagnostic text of the configuration: the common part here, the kinds add their own.
    virtual void Dump(CDumpContext& dc) const;

    // Equal when the wizard type and the unique identifier are.
    virtual bool operator==(const PdWizardConfiguration& other) const;
    bool operator!=(const PdWizardConfiguration& other) const { return !(other == *this); }

    // The configuration's own stream in the list (the kinds' classes and the unknown
    // configuration). The common part alone keeps the record form it was read in.
    virtual bool HasOwnStream() const { return false; }
    // Project stream: reserved 0, type (16), form 5, name, data page name, symbol table name
    // (word strings), address form 2, addressing mode, size code (bytes), area, offset (32),
    // time created, time modified. The kinds' fields follow.
    virtual void Store(CCompMemFile& file) const;
    // Reads from the form byte on (the list reads the reserved byte and the type). Returns 0
    // on a form it does not know, which it keeps in the version tag.
    virtual int Retrieve(CCompMemFile& file);
    // Description parameter: type (16), form 5, the three names (32-bit length strings),
    // offset, area (32), the two times: 55 bytes and the names.
    virtual int GetDescriptionParamSize() const;
    // Writes at the cursor and leaves it behind what was written; the most derived class
    // puts it back where it stood.
    virtual void CreateDescriptionParam(BYTE*& pCursor) const;
    // Reads at the cursor; on a form it does not know returns 0 with the cursor restored.
    // A field past the buffer's end throws SC_RECORD_VERSION_UNKNOWN.
    virtual int InitFromDescriptionParam(EX_DescriptionReader& cursor);
    // The whole description parameter into a buffer of its size.
    void GetDescriptionParam(CByteArray& param) const;

    // Trims the name; 0xA000072A empty, 0xA000072B longer than 30 characters, 0xA000072C
    // in use in the list that holds the configuration. Outside a list the name is left as
    // it was and the result is 0.
    long ValidateAndSetName(const CString& name);
    // The base name, else the base name with " 1" to " 20", whichever is free first.
    virtual void AssignDefaultName(const CString& baseName);
    // Last byte of the configuration's V-memory region. A start read from a file may lie
    // anywhere in 32 bits: the end is counted wide and held to int's range, so that a start
    // past any memory gives an end past any memory.
    int GetEndingAddressOffset() const
    {
        const long long end = static_cast<long long>(m_StartingAddress.m_ulOffset) + CalculateConfigSize() - 1;
        return static_cast<int>(std::clamp<long long>(end, -1, std::numeric_limits<int>::max()));
    }
    int ConfigSizeHasGrown() const;
    int GetMemoryRequiredDelta(int& nStart, int& nSize) const;
    // The given time, or the local time now for null.
    void SetTimeCreated(const SYSTEMTIME* pTime);
    void SetTimeModified(const SYSTEMTIME* pTime);

    // The record as described above (or the raw record as read).
    void StoreRecord(CByteArray& record) const;
    // Takes a record of the type; one that is not in the form above is kept raw.
    void RetrieveRecord(WIZARD_CONFIG_TYPE type, const CByteArray& record);

private:
    void Parse(CCompMemFile& file);

    WIZARD_CONFIG_TYPE m_nType = WIZ_KIND_UNKNOWN;
    CString m_strName;
    ADDRESS_STRUCT m_StartingAddress;
    CString m_strDataPageName;
    CString m_strSymTableName;
    SYSTEMTIME m_TimeCreated{};
    SYSTEMTIME m_TimeModified{};
    WIZARD_CONFIG_ACTIONS m_nUpdateType = 0;
    VERSION_TAG m_Version{1, 0};
    int m_bExisting = 0;
    LONG m_nSavedMemory = 0;
    CString m_strNewDataPageName;
    CString m_strNewSymTableName;
    LONG m_nUniqueIdentifier = 0;
    CByteArray m_KindData;
    bool m_bRaw = false;
    CByteArray m_RawRecord;
};
