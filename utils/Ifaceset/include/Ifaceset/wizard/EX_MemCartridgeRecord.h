// EX_MemCartridgeRecord: the layout of the records that a controller program keeps in the
// memory cartridge (typed, named fields) and its data sets (one value per field). A record
// has three stored forms: the project stream, the definition data and the instance data of
// the controller's container block. The instance data carries each data set closed by two
// check bytes (MemCartridgeChecksum).
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_WizardDataType.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <vector>

class CArchive;
class CCompMemFile;
class CDumpContext;
class EXPrintData;

enum eMemCartridgeFieldDataType : LONG
{
    eMCF_BOOL = 2,
    eMCF_BYTE = 4,
    eMCF_WORD = 8,
    eMCF_DWORD = 16,
    eMCF_INT = 64,
    eMCF_DINT = 128,
    eMCF_REAL = 4096,
};

// The two check bytes of an encoded data set (high byte first): two running sums modulo 255
// starting at 0x5A, chosen so that both sums over the set and its check bytes come to 0.
WORD MemCartridgeChecksum(const BYTE* pBytes, size_t nCount);

class EX_MemCartridgeFieldValue
{
public:
    EX_MemCartridgeFieldValue();
    EX_MemCartridgeFieldValue(LITERAL_TYPE eType, OPERAND_SIZE eSize);
    EX_MemCartridgeFieldValue(const EX_MemCartridgeFieldValue&) = default;
    EX_MemCartridgeFieldValue& operator=(const EX_MemCartridgeFieldValue&) = default;
    EX_MemCartridgeFieldValue& operator=(const LITERAL_STRUCT& literal);

    const LITERAL_STRUCT& GetLiteral() const { return m_Literal; }
    LITERAL_STRUCT& GetLiteral() { return m_Literal; }
    void SetIllegalText(const CString& text);
    void SetIllegal(int nIllegal) { m_nIllegal = nIllegal; }
    int IsIllegal() const { return m_nIllegal; }
    CString GetText() const { return m_strText; }
    // The entered text when illegal, else the literal's display text.
    CString Render() const;
    // 1 when the literal's size and type suit the data type.
    int ValidateAgainstDataType(DATA_TYPE eType) const;

    // Project stream form (format 1; format 0 is still read).
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);
    // Writes Render.
    void Dump(CDumpContext& dc) const;

private:
    LITERAL_STRUCT m_Literal;
    CString m_strText;
    int m_nIllegal = 1;
};

class EX_MemCartridgeField
{
public:
    EX_MemCartridgeField();
    EX_MemCartridgeField(const EX_MemCartridgeField&) = default;
    EX_MemCartridgeField& operator=(const EX_MemCartridgeField&) = default;
    virtual ~EX_MemCartridgeField() = default;

    CString GetName() const { return m_strName; }
    void SetName(const CString& name);
    CString GetDescription() const { return m_strDescription; }
    void SetDescription(const CString& description) { m_strDescription = description; }
    // The stored code when it is one of the seven field types, else 0.
    LONG GetDataType() const;
    // Ignored while the field is empty.
    void SetDataType(DATA_TYPE eType);
    void SetDataType(eMemCartridgeFieldDataType eType);
    OPERAND_SIZE GetDataSize() const;
    // The type's name, as the operand texts write it.
    CString GetDataTypeAsString() const;
    // One table line of a report: name (20), data type (20), with bWithValue the rendered
    // default value (20), description (40).
    virtual void Print(EXPrintData& data, int bWithValue) const;
    int GetMemoryRequired() const;
    int IsEmpty() const;

    LITERAL_STRUCT GetDefaultValue() const { return m_DefaultValue.GetLiteral(); }
    void SetDefaultValue(const LITERAL_STRUCT& literal) { m_DefaultValue = literal; }
    void SetDefaultValueString(const CString& text) { m_DefaultValue.SetIllegalText(text); }
    int IsDefaultValueLegal() const { return m_DefaultValue.IsIllegal() == 0 ? 1 : 0; }
    const EX_MemCartridgeFieldValue& GetDefaultFieldValue() const { return m_DefaultValue; }
    CString RenderDefaultValue() const;
    // The default literal with the operand size of the data type.
    LITERAL_STRUCT GetNormalizedDefaultValue() const;
    void Initialize();
    void InitializeDefaultValue();

    int GetNumValues() const { return static_cast<int>(m_Values.size()); }
    std::vector<EX_MemCartridgeFieldValue>& GetValues() { return m_Values; }
    const std::vector<EX_MemCartridgeFieldValue>& GetValues() const { return m_Values; }

    void Store(CCompMemFile& file) const;
    int Retrieve(CCompMemFile& file);

    void GetFieldDescriptionSize(int* pSize) const;
    void CreateFieldDescription(unsigned char*& pCursor) const;
    int InitFromFieldDescription(EX_DescriptionReader& cursor);

private:
    CString m_strName;
    CString m_strDescription;
    LONG m_eDataType = 0;
    EX_MemCartridgeFieldValue m_DefaultValue;
    std::vector<EX_MemCartridgeFieldValue> m_Values;
};

// One data set: a value per field, a name and a time stamp (year, month, day, hour, minute,
// second; only data-log entries carry one).
class EX_RecipeDataSet
{
public:
    EX_RecipeDataSet() = default;

    std::vector<EX_MemCartridgeFieldValue> m_Values;
    CString m_strName;
    BYTE m_Stamp[6] = {0, 0, 0, 0, 0, 0};

    int GetSize() const { return static_cast<int>(m_Values.size()); }
    // One line of comma-separated text: with bDate the stamp's date ("%b %d %y") and ",",
    // with bTime its time ("%H:%M:%S") and ",", the rendered values separated by ",", then
    // "\r\n". A stamp that names no calendar date or time leaves its column empty.
    long StreamAsCSV(CArchive& ar, int bDate, int bTime) const;
    void Dump(CDumpContext& dc) const;
};

class EX_RecipeDataSetArray;

class EX_MemCartridgeRecord
{
public:
    EX_MemCartridgeRecord() = default;
    EX_MemCartridgeRecord(const EX_MemCartridgeRecord&) = default;
    EX_MemCartridgeRecord& operator=(const EX_MemCartridgeRecord&) = default;
    virtual ~EX_MemCartridgeRecord() = default;

    virtual int SaveDataSetAt(int k, const EX_RecipeDataSet& set);
    virtual int RemoveDataSetAt(int k);
    // Bytes of one encoded data set: every field's bytes plus the two check bytes.
    virtual int GetEncodedDataSetSize() const;
    virtual void GetInstanceDataParamSize(int* pSize) const;
    // Writes the instance data at the cursor; the cursor does not move.
    virtual void CreateInstanceDataParam(unsigned char*& pCursor) const;
    // Decodes nSize bytes of instance data; 1, or 0 when a data set's check bytes failed
    // (that set keeps its values). Too few bytes throw SC_RECORD_VERSION_UNKNOWN.
    virtual int InitFromInstanceDataParam(unsigned char*& pCursor, int nSize);

    // Appends fields until field i exists.
    EX_MemCartridgeField& operator[](int i);
    EX_MemCartridgeField operator[](int i) const;
    int GetNumberFields() const { return static_cast<int>(m_Fields.size()); }
    int GetNumberDataSets() const { return static_cast<int>(m_DataSetNames.size()); }
    int GetDataSetAt(int k, EX_RecipeDataSet& set) const;
    int AddDefaultDataSet(int number, int position);
    int IsDataSetNameUnique(const CString& name) const;
    int IsDataSetNameAtIndexUnique(int k) const;
    int IsDataFieldNameAtIndexUnique(int i) const;
    CString GetDataSetNameAt(int k) const { return m_DataSetNames.at(static_cast<size_t>(k)); }
    void SetDataSetNameAt(int k, const CString& name) { m_DataSetNames.at(static_cast<size_t>(k)) = name; }
    void Initialize();
    int RemoveFieldAt(int i);
    // The new field gets one value (its default) per existing data set.
    int InsertFieldAt(int i);
    int RemoveEmptyFields();

    void Store(CCompMemFile& file) const;
    int Retrieve(CCompMemFile& file);

    void GetDescriptionParamSize(int* pSize) const;
    void CreateDescriptionParam(unsigned char*& pCursor) const;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor);

private:
    std::vector<EX_MemCartridgeField> m_Fields;
    std::vector<CString> m_DataSetNames;
};

class EX_RecipeDataSetArray
{
public:
    EX_RecipeDataSetArray(const EX_MemCartridgeRecord& record, int rebuild);
    EX_RecipeDataSetArray(const EX_RecipeDataSetArray&) = default;
    EX_RecipeDataSetArray& operator=(const EX_RecipeDataSetArray& other);
    virtual ~EX_RecipeDataSetArray() = default;

    int RebuildArray();
    int ResetToDefaultsAt(int k);
    int IsDataSetNameDuplicate(const CString& name, int skip) const;
    int IsFieldNameDuplicate(const CString& name) const;

    int GetSize() const { return static_cast<int>(m_Sets.size()); }
    EX_RecipeDataSet& operator[](int k) { return m_Sets.at(static_cast<size_t>(k)); }
    const EX_RecipeDataSet& operator[](int k) const { return m_Sets.at(static_cast<size_t>(k)); }
    void Add(const EX_RecipeDataSet& set) { m_Sets.push_back(set); }
    void RemoveAll() { m_Sets.clear(); }

    // Every set's line (EX_RecipeDataSet::StreamAsCSV); 0.
    long StreamAsCSV(CArchive& ar, int bDate, int bTime) const;
    // The number of sets (text 18761), then per set its title "%s (%s %d)" with the name,
    // text 18762 and the index, one line per field (name 30, value 70) and an empty line.
    virtual void Print(EXPrintData& data) const;
    void Dump(CDumpContext& dc) const;

    void GetDescriptionParamSize(int* pSize) const;
    void CreateDescriptionParam(unsigned char*& pCursor) const;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor);
    void GetBinaryInstanceSize(int* pSize) const;
    void CreateBinaryInstanceData(unsigned char* pDestination) const;
    // Decodes every set from nSize bytes; 1 when every set's check bytes matched.
    int InitFromBinaryInstanceData(const unsigned char* pSource, int nSize);

private:
    const EX_MemCartridgeRecord* m_pRecord;
    std::vector<EX_RecipeDataSet> m_Sets;
};
