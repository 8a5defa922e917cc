// EX_DataLogWizardConfiguration: the data log configuration's stored forms, identity, texts,
// the log entries read from a controller and their comma-separated text.
#include "Ifaceset/wizard/EX_DataLogWizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"
#include "Ifaceset/wizard/PdWizardConfigList.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <afx/CArchive.h>

// {5C0F7A5E-3B8D-4E41-9D62-6A1D0B7C2F31}
const GUID g_exDataLogWizardConfigurationID = {
    0x5C0F7A5E, 0x3B8D, 0x4E41, {0x9D, 0x62, 0x6A, 0x1D, 0x0B, 0x7C, 0x2F, 0x31}};

namespace
{
constexpr int DlgDefaultNameTextId = 15603;
constexpr int DlgExtensionTextId = 15609;
constexpr int DlgUsageTextId = 18331;
constexpr int DlgSubroutineTextId = 10016;
constexpr int DlgSymbolTableTextId = 12925;
constexpr int DlgDataPageTextId = 18330;
constexpr int DlgCartridgeBytesTextId = 18351;
constexpr int DlgPageTextId = 18986;
constexpr int DlgPageId = 697;
constexpr int DlgPageHelpId = 16663;
// Number of blank fields that Empty gives a fresh data log.
constexpr int DlgDefaultFields = 4;
// Length of one stamp in an entry. Date and time each take this many bytes, and both the entry
// size and the entry parser depend on it.
constexpr int DlgStampBytes = 3;
constexpr int DlgArchiveBuffer = 4096;

// Bytes a value of the operand size takes in a log entry.
int DlgValueBytes(OPERAND_SIZE eSize)
{
    if (eSize == OPSIZE_BIT || eSize == OPSIZE_BYTE)
        return 1;
    if (eSize == OPSIZE_WORD)
        return 2;
    // Any other operand size counts as four bytes. These widths must agree with the sizes the
    // record adds up for an entry, or the parser would drift from one field into the next.
    return 4;
}
} // namespace

// The defaults are set by the qualified call, which makes plain that this class's version runs
// during construction.
EX_DataLogWizardConfiguration::EX_DataLogWizardConfiguration(PdObject* pContainer)
    : EX_CartridgeWizardConfiguration(DataLogType, TitleTextId, pContainer)
{
    // The shared class id names the recipe's factory; a data log is re-created by its type.
    EX_DataLogWizardConfiguration::Empty();
}

// The base constructor copies the common part, then the assignment brings over the record and the
// data log's own settings.
EX_DataLogWizardConfiguration::EX_DataLogWizardConfiguration(const EX_DataLogWizardConfiguration& other)
    : EX_CartridgeWizardConfiguration(other)
{
    *this = other;
}

EX_DataLogWizardConfiguration::~EX_DataLogWizardConfiguration() = default;

// A source of another kind answers the class id query with null and leaves this object as it was,
// as does a null source. The cast from the untyped pointer relies on QueryBase returning exactly
// this class.
PdObject& EX_DataLogWizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (auto* pOther =
            static_cast<const EX_DataLogWizardConfiguration*>(pSource->QueryBase(g_exDataLogWizardConfigurationID)))
        *this = *pOther;
    return *this;
}

EX_DataLogWizardConfiguration& EX_DataLogWizardConfiguration::operator=(const EX_DataLogWizardConfiguration& other)
{
    if (this == &other)
        return *this;
    CopyRecord(other);
    m_strWriteName = other.m_strWriteName;
    SetDataLogNumber(other.GetDataLogNumber());
    m_bUseDateStamp = other.m_bUseDateStamp;
    m_bUseTimeStamp = other.m_bUseTimeStamp;
    m_bClearOnUpload = other.m_bClearOnUpload;
    m_nMaxRecords = other.m_nMaxRecords;
    return *this;
}

// A null source changes nothing. The casts choose the assignment that takes a PdObject pointer,
// not the one that takes a data log.
void EX_DataLogWizardConfiguration::Copy(const PdWizardConfiguration* pSource)
{
    if (pSource == nullptr)
        return;
    static_cast<PdObject&>(*this) = static_cast<const PdObject*>(pSource);
}

// The id returned is the recipe's, so it cannot tell the two kinds apart. Code that needs a data
// log asks QueryBase for g_exDataLogWizardConfigurationID instead.
const GUID& EX_DataLogWizardConfiguration::GetClsId() const
{
    return g_exRecipeWizardConfigurationID;
}

void* EX_DataLogWizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_exDataLogWizardConfigurationID)
        return const_cast<EX_DataLogWizardConfiguration*>(this);
    // The shared id is answered with the common part only: a caller that takes it for a
    // recipe must not be handed a data log.
    return PdWizardConfiguration::QueryBase(clsid);
}

// The copy is allocated with new and handed to the caller, who has to release it.
PdObject* EX_DataLogWizardConfiguration::Clone() const
{
    return new EX_DataLogWizardConfiguration(*this);
}

PdObject* EX_DataLogWizardConfiguration::Factory()
{
    return PdMakeObject<EX_DataLogWizardConfiguration>();
}

// Also the starting point for InitFromDescriptionParam. The record is cleared before the blank
// fields are added, so the defaults do not pile up on fields from earlier use.
void EX_DataLogWizardConfiguration::Empty()
{
    EmptyRecord();
    m_bClearOnUpload = 0;
    m_bUseDateStamp = 1;
    m_bUseTimeStamp = 1;
    m_nMaxRecords = DefaultMaxRecords;
    AddEmptyFields(DlgDefaultFields);
}

// Takes a free number from the list that holds this configuration. Without a container, or with
// one that is no configuration list, the present number stays and is returned.
int EX_DataLogWizardConfiguration::InitializeIndexToNextAvailable()
{
    PdObject* pContainer = GetContainer();
    if (pContainer == nullptr)
        return GetDataLogNumber();
    auto* pList = static_cast<PdWizardConfigList*>(pContainer->QueryBase(g_pdWizardConfigListID));
    if (pList != nullptr)
        SetDataLogNumber(pList->FindNextAvailableUniqueID(DataLogType, MaxDataLogs));
    return GetDataLogNumber();
}

// Packs the three switches into bits: time stamp 1, date stamp 2, clear on upload 4. The defaults
// from Empty, both stamps on and clearing off, give 3. InitFromDescriptionParam unpacks the same
// bits, so the two must change together.
WORD EX_DataLogWizardConfiguration::GenerateOptionControlWord() const
{
    WORD word = 0;
    if (m_bUseTimeStamp != 0)
        word |= 1;
    if (m_bUseDateStamp != 0)
        word |= 2;
    if (m_bClearOnUpload != 0)
        word |= 4;
    return word;
}

// An entry is the record's bytes, three for each stamp in use, and one more. Ten bytes of fields
// with both stamps make 10 + 3 + 3 + 1 = 17.
int EX_DataLogWizardConfiguration::GetEncodedDataSetSize() const
{
    int size = EX_MemCartridgeRecord::GetEncodedDataSetSize();
    if (m_bUseDateStamp != 0)
        size += DlgStampBytes;
    if (m_bUseTimeStamp != 0)
        size += DlgStampBytes;
    return size + 1;
}

// Stamps are kept in a list beside the record's data sets, under the same index, so StreamToCSV
// can join them again later.
int EX_DataLogWizardConfiguration::SaveDataSetAt(int k, const EX_RecipeDataSet& set)
{
    const int result = EX_MemCartridgeRecord::SaveDataSetAt(k, set);
    // A negative index has no place in the stamp list, so just the record's own result is passed
    // back.
    if (k < 0)
        return result;
    const auto index = static_cast<size_t>(k);
    // The list grows but does not shrink. Saving at index 5 when two stamps exist makes six
    // entries, with default ones in the gap.
    if (m_Stamps.size() < index + 1)
        m_Stamps.resize(index + 1);
    std::copy(std::begin(set.m_Stamp), std::end(set.m_Stamp), m_Stamps[index].m_Bytes);
    return result;
}

// Splits a block read from a controller into entries and stores each with its stamps. The date and
// time switches and the fields must be set beforehand, since they define the layout. Null or empty
// input counts as success with nothing stored.
int EX_DataLogWizardConfiguration::InitFromInstanceDataParam(unsigned char*& pCursor, int nSize)
{
    if (pCursor == nullptr || nSize <= 0)
        return 1;
    const int nSetSize = GetEncodedDataSetSize();
    // Just whole entries are taken: 100 bytes at 17 each give five, and the caller's cursor ends
    // 85 bytes on, before the remaining 15.
    const int nSets = nSize / nSetSize;
    const int nFields = GetNumberFields();
    for (int k = 0; k < nSets; ++k)
    {
        // A second pointer walks inside the entry while the caller's cursor jumps a full entry.
        // The byte of the entry that no field reads is passed over this way.
        const unsigned char* p = pCursor;
        pCursor += nSetSize;
        EX_RecipeDataSet set;
        if (m_bUseDateStamp != 0)
        {
            std::copy(p, p + DlgStampBytes, set.m_Stamp);
            p += DlgStampBytes;
        }
        // The time goes to the second half of the stamp even when the date is off, so each half
        // keeps a fixed place.
        if (m_bUseTimeStamp != 0)
        {
            std::copy(p, p + DlgStampBytes, set.m_Stamp + DlgStampBytes);
            p += DlgStampBytes;
        }
        for (int i = 0; i < nFields; ++i)
        {
            const EX_MemCartridgeField field = (*this)[i];
            const OPERAND_SIZE eSize = field.GetDataSize();
            // Every field has its bytes within the entry: its size counts them all.
            DWORD v = 0;
            // The bytes arrive with the highest first: 0x12 followed by 0x34 gives 0x1234, or
            // 4660.
            for (int b = 0; b < DlgValueBytes(eSize); ++b)
                v = (v << 8) | *p++;
            // A bit takes a whole byte in the entry, but just its lowest bit counts, so 0xFF
            // becomes 1.
            if (eSize == OPSIZE_BIT)
                v &= 1;
            // The display type comes from the field's default value. The raw bits are then stored
            // without conversion or sign extension.
            EX_MemCartridgeFieldValue value(field.GetDefaultValue().m_eType, eSize);
            value.GetLiteral().m_Data.m_ulValue = v;
            set.m_Values.push_back(value);
        }
        SaveDataSetAt(k, set);
    }
    return 1;
}

// Writes the heading line and then the entries. The two stamp switches steer both parts, which
// keeps the columns in step.
long EX_DataLogWizardConfiguration::StreamToCSV(CFile& file) const
{
    CArchive ar(&file, CArchive::store, DlgArchiveBuffer);
    CString heading;
    if (m_bUseDateStamp != 0)
        heading += "Date,";
    if (m_bUseTimeStamp != 0)
        heading += "Time,";
    // The stamp headings bring their own comma, so names need one just between them:
    // "Date,Time,A,B".
    for (int i = 0; i < GetNumberFields(); ++i)
    {
        if (i > 0)
            heading += ",";
        heading += (*this)[i].GetName();
    }
    heading += "\r\n";
    ar.WriteString(heading);
    // The rebuilt entries carry no stamps of their own: each gets the one kept for it.
    EX_RecipeDataSetArray sets(*this, 1);
    // The copy stops at the shorter of the two lists, so neither index can run past its end.
    for (int k = 0; k < sets.GetSize() && k < GetNumberStamps(); ++k)
        std::copy(std::begin(m_Stamps[static_cast<size_t>(k)].m_Bytes),
                  std::end(m_Stamps[static_cast<size_t>(k)].m_Bytes), sets[k].m_Stamp);
    const long result = sets.StreamAsCSV(ar, m_bUseDateStamp, m_bUseTimeStamp);
    // Closing writes out what is still buffered. The file itself is the caller's and stays open.
    ar.Close();
    return result;
}

// The order and width of these writes are the stored format, and Retrieve must read them back the
// same way.
void EX_DataLogWizardConfiguration::Store(CCompMemFile& file) const
{
    StoreHead(file);
    file.WriteByte(static_cast<BYTE>(m_bUseDateStamp));
    file.WriteByte(static_cast<BYTE>(m_bUseTimeStamp));
    file.WriteByte(static_cast<BYTE>(m_bClearOnUpload));
    file.WriteLong(m_nMaxRecords);
    file.WriteWordString(m_strWriteName);
}

int EX_DataLogWizardConfiguration::Retrieve(CCompMemFile& file)
{
    // When the head is refused, the settings below are left alone and 0 tells the caller so.
    if (RetrieveHead(file) == 0)
        return 0;
    m_bUseDateStamp = file.ReadByte();
    m_bUseTimeStamp = file.ReadByte();
    m_bClearOnUpload = file.ReadByte();
    m_nMaxRecords = file.ReadLong();
    file.ReadWordString(m_strWriteName);
    return 1;
}

// Must cover what CreateDescriptionParam writes for the same settings; it grows by one for each
// character of the name.
int EX_DataLogWizardConfiguration::GetDescriptionParamSize() const
{
    return DescriptionHeadSize() + 6 + m_strWriteName.GetLength();
}

// Writes head, options, name and record in the order in which InitFromDescriptionParam reads them.
void EX_DataLogWizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    BYTE* pEntry = pCursor;
    CreateDescriptionHead(pCursor);
    PutWord(pCursor, GenerateOptionControlWord());
    PutString(pCursor, m_strWriteName);
    EX_MemCartridgeRecord::CreateDescriptionParam(pCursor);
    // The cursor is put back, so the caller is left at the start of the parameter and not behind
    // it.
    pCursor = pEntry;
}

int EX_DataLogWizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    // Starting from defaults keeps values of an earlier use out. A later failure therefore leaves
    // the object changed.
    Empty();
    if (!InitFromDescriptionHead(cursor, pEntry))
        return 0;
    const WORD options = cursor.ReadWord();
    m_bUseTimeStamp = (options & 1) != 0 ? 1 : 0;
    m_bUseDateStamp = (options & 2) != 0 ? 1 : 0;
    m_bClearOnUpload = (options & 4) != 0 ? 1 : 0;
    // A name longer than 255 characters is refused with the whole parameter.
    cursor.ReadString(m_strWriteName);
    // The parameter carries no record limit, unlike the stored file form, so the default applies.
    m_nMaxRecords = DefaultMaxRecords;
    return InitFromDescriptionRecord(cursor, pEntry) ? 1 : 0;
}

void EX_DataLogWizardConfiguration::AssignDefaultName(const CString& baseName)
{
    AssignNumberedName(baseName, DlgDefaultNameTextId);
}

CString EX_DataLogWizardConfiguration::GetWizardUIExtensionString() const
{
    return NumberedText(DlgExtensionTextId);
}

CString EX_DataLogWizardConfiguration::GetCompletionUsageText() const
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(DlgUsageTextId)), static_cast<LPCSTR>(m_strWriteName));
    return text;
}

void EX_DataLogWizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(DlgSubroutineTextId)), static_cast<LPCSTR>(m_strWriteName));
    texts.Add(text);
    text.Format(static_cast<LPCSTR>(EXString(DlgSymbolTableTextId)), static_cast<LPCSTR>(GetSymTableName()));
    texts.Add(text);
    text.Format(static_cast<LPCSTR>(EXString(DlgDataPageTextId)), static_cast<LPCSTR>(GetDataPageName()),
                static_cast<int>(GetStartingAddressOffset()), GetEndingAddressOffset());
    texts.Add(text);
    // Room for the full log: 17 bytes an entry and 1000 records would give 17000.
    text.Format(static_cast<LPCSTR>(EXString(DlgCartridgeBytesTextId)),
                GetEncodedDataSetSize() * static_cast<int>(m_nMaxRecords));
    texts.Add(text);
}

void EX_DataLogWizardConfiguration::AddTreeNodesForConfig()
{
    PdWizardConfiguration::AddTreeNodesForConfig();
    AddPageNode(CString(EXString(DlgPageTextId)), DlgPageId, DlgPageHelpId);
}

// Hands out the name's own address, so a caller can change it in place. Null means there is no
// such name.
CString* EX_DataLogWizardConfiguration::POUNameOf(WIZ_NAME_SET set, int slot)
{
    // A data log is not moved: it has the current name only.
    return set == WIZ_NAMES_CURRENT && slot == 0 ? &m_strWriteName : nullptr;
}
