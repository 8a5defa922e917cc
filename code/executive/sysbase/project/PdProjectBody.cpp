// PdProject body: the project's store and retrieve of every body version, and its controller
// addresses.
#include "Sysbase/project/PdProject.h"

#include "Sysbase/data/PdDataBlockMap.h"
#include "Sysbase/symbols/PdGlbTableMap.h"
#include "Sysbase/code/PdPouMap.h"
#include "Sysbase/project/PdProjectFileHeader.h"
#include "Sysbase/project/PdProjectList.h"
#include "Sysbase/data/PdStatusChartMap.h"
#include "Ifaceset/wizard/PdWizardConfigList.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace
{

// Store writes this value as the form byte ahead of the address. RetrieveRemoteAddress has no
// branch naming it: 3 falls through the tests for 0, 1 and 2 into the last one, which reads a long
// and then a DWORD, just as Store writes them.
constexpr BYTE RemoteAddressForm = 3;
// Shared by the print properties and the editor options. Both readers test the byte only for zero,
// which selects the older layout.
constexpr BYTE PrintForm = 1;
// The stored form of a map whose class the project could not make: format byte and no
// entries.
constexpr BYTE EmptyMapForm = 2;

DWORD ProcessId()
{
    // Queried once, on the first call, and reused afterwards.
    static const DWORD id = static_cast<DWORD>(getpid());
    return id;
}

// The cast is unchecked, so T has to be the class that clsid identifies. A null object gives null,
// which lets callers handle a missing map and a failed query in one test.
template <class T> T* MapAs(PdObject* pObject, const GUID& clsid)
{
    return pObject != nullptr ? static_cast<T*>(pObject->QueryBase(clsid)) : nullptr;
}

void StoreEmptyMap(CCompMemFile& file)
{
    file.WriteByte(EmptyMapForm);
    file.WriteWord(0);
}

// Without the map's class only an empty map can be read.
void RetrieveEmptyMap(CCompMemFile& file)
{
    // The format byte is read only to move past it. A non-zero count cannot be skipped, because
    // the size of an entry is known only to the map's class, and reading on would misplace every
    // later field.
    file.ReadByte();
    if (file.ReadWord() != 0)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
}

void WriteRecord(CCompMemFile& file, const void* pData, UINT nCount)
{
    file.Write(pData, nCount);
}

// All elements of m_Values are written without a count, while the reader takes six words for this
// form. The array length is therefore part of the file format.
void StoreEditorOptions(CCompMemFile& file, const EDITOR_PRINT_PROPERTIES& options)
{
    file.WriteByte(PrintForm);
    for (WORD value : options.m_Values)
        file.WriteWord(value);
}

EDITOR_PRINT_PROPERTIES RetrieveEditorOptions(CCompMemFile& file, int nVersion)
{
    EDITOR_PRINT_PROPERTIES options{};
    // The order of the test matters: bodies before version 3 have no form byte, so none may be
    // consumed. Version 2 takes 10 bytes, version 3 with form 0 takes 11, and a non-zero form
    // takes 13. With five values the sixth stays zero from the initialiser.
    const bool bOld = nVersion < 3 || file.ReadByte() == 0;
    const int nValues = bOld ? 5 : 6;
    for (int i = 0; i < nValues; ++i)
        options.m_Values[i] = file.ReadWord();
    return options;
}

// The NUL-terminated text at the offset of a device record (to the record's end without one).
CString TextInRecord(const CByteArray& record, int nOffset)
{
    const int nSize = static_cast<int>(record.GetSize());
    if (nOffset >= nSize)
        return CString();
    const auto* pStart = reinterpret_cast<const char*>(record.GetData() + nOffset);
    // The search is bounded by the bytes left in the record, so text without a terminator cannot
    // run past it. For a 52-byte record and offset 4, at most 48 bytes are examined.
    const auto* pEnd = static_cast<const char*>(std::memchr(pStart, 0, static_cast<size_t>(nSize - nOffset)));
    return CString(pStart, pEnd != nullptr ? static_cast<int>(pEnd - pStart) : nSize - nOffset);
}

// The device record of bodies before version 7.
void RetrieveDeviceRecord(CCompMemFile& file, int nVersion, CString& type, CString& version)
{
    // Version 0 has no selector byte and uses the 52-byte record directly. An unlisted selector
    // reads nothing more and leaves both strings as the caller passed them.
    const BYTE selector = nVersion == 0 ? 0 : file.ReadByte();
    int nSize = 0;
    switch (selector)
    {
    case 0:
        nSize = 52;
        break;
    case 1:
        nSize = 84;
        break;
    case 2:
        nSize = 368;
        break;
    default:
        return;
    }
    CByteArray record;
    record.SetSize(nSize);
    file.ReadBytes(record.GetData(), static_cast<UINT>(nSize));
    type = TextInRecord(record, 4);
    // Only the 368-byte record yields a version text; for the two shorter ones the caller's string
    // stays unchanged.
    if (selector == 2)
        version = TextInRecord(record, 28);
}

} // namespace

void PdProject::SetPrjRemoteAddress(const sCOMMZel_NETWORK_INFO& info)
{
    m_PrjRemoteAddress = info;
    // Set after the copy, so the process ID carried in info is replaced by this process's own.
    m_PrjRemoteAddress.m_lProcessID = ProcessId();
}

void PdProject::SetCommRemoteAddress(const sCOMMZel_NETWORK_INFO& info)
{
    m_CommRemoteAddress = info;
    // The type in info is overridden as well, so the communication address can differ in network
    // type from the project address it was copied from.
    m_CommRemoteAddress.m_eNetworkType = GetActualNetworkType();
    m_CommRemoteAddress.m_lProcessID = ProcessId();
}

void PdProject::SetPrjRemoteIPAddress(DWORD dwIPAddress)
{
    m_PrjRemoteAddress.m_sTCPIPInfo.m_lIPAddress = dwIPAddress;
    // Zero means no IP address: it is stored, but the network type keeps its previous value.
    if (dwIPAddress != 0)
        m_PrjRemoteAddress.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
    m_PrjRemoteAddress.m_lProcessID = ProcessId();
}

PdWizardConfigList* PdProject::GetWizardListPointer() const
{
    return MapAs<PdWizardConfigList>(m_pWizardList.get(), g_pdWizardConfigListID);
}

// The four maps follow each other without tags, in the order RetrieveMaps reads them. A map that
// is not available still writes its empty form, so the next one starts where the reader expects
// it.
void PdProject::StoreMaps(CCompMemFile& file) const
{
    if (auto* pPous = MapAs<PdPouMap>(m_pPouMap.get(), g_pdPouMapID))
        pPous->Store(file);
    else
        StoreEmptyMap(file);
    if (auto* pTables = MapAs<PdGlbTableMap>(m_pSymTableMap.get(), g_pdGlbTableMapID))
        pTables->Store(file);
    else
        StoreEmptyMap(file);
    if (auto* pCharts = MapAs<PdStatusChartMap>(m_pChartMap.get(), g_pdStatChartMapID))
        pCharts->Store(file);
    else
        StoreEmptyMap(file);
    if (auto* pBlocks = MapAs<PdDataBlockMap>(m_pDBMap.get(), g_pdDataBlockMapID))
        pBlocks->Store(file);
    else
        StoreEmptyMap(file);
}

void PdProject::RetrieveMaps(CCompMemFile& file)
{
    // The test is made on this project's own map objects, not on the file, so a map stored with
    // entries can be read only if its class is available here.
    if (auto* pPous = MapAs<PdPouMap>(m_pPouMap.get(), g_pdPouMapID))
        pPous->Retrieve(file);
    else
        RetrieveEmptyMap(file);
    if (auto* pTables = MapAs<PdGlbTableMap>(m_pSymTableMap.get(), g_pdGlbTableMapID))
        pTables->Retrieve(file);
    else
        RetrieveEmptyMap(file);
    if (auto* pCharts = MapAs<PdStatusChartMap>(m_pChartMap.get(), g_pdStatChartMapID))
        pCharts->Retrieve(file);
    else
        RetrieveEmptyMap(file);
    if (auto* pBlocks = MapAs<PdDataBlockMap>(m_pDBMap.get(), g_pdDataBlockMapID))
        pBlocks->Retrieve(file);
    else
        RetrieveEmptyMap(file);
}

// Fields carry no tags or lengths of their own, so Retrieve depends on this exact sequence.
// Changing the order, width or number of fields needs a new body version and a matching branch
// there.
void PdProject::Store(CCompMemFile& file) const
{
    file.WriteByte(CurrentBodyVersion);
    file.WriteByte(RemoteAddressForm);
    file.WriteLong(m_PrjRemoteAddress.m_nPROFIBUSAddress);
    file.WriteDWord(m_PrjRemoteAddress.m_sTCPIPInfo.m_lIPAddress);
    m_strVersion.Store(file);
    PdString name;
    name = GetName();
    name.Store(file);
    file.WriteByte(static_cast<BYTE>(m_bDefaultName));
    file.WriteByte(static_cast<BYTE>(GetEditor()));
    file.WriteByte(static_cast<BYTE>(m_nAddressMode));
    file.WriteByte(static_cast<BYTE>(m_nStatusMode));
    file.WriteByte(static_cast<BYTE>(m_nProjectType));
    file.WriteByte(PrintForm);
    WriteRecord(file, m_PrintProperties.m_Bytes, PRINT_PROPERTIES::Size);
    // RetrievePrintSettings walks the same six members in the same order; nothing in the file says
    // which editor a block belongs to.
    for (const EDITOR_PRINT_PROPERTIES* pOptions :
         {&m_LadPrint, &m_FbdPrint, &m_StlPrint, &m_SymPrint, &m_ChtPrint, &m_DbPrint})
        StoreEditorOptions(file, *pOptions);
    file.WriteByteArray(m_UnknownParms);
    file.WriteSystemTime(m_ComparedCreated);
    file.WriteSystemTime(m_ComparedModified);
    file.WriteByte(static_cast<BYTE>(m_bComparedWithMx));
    file.WriteSystemTime(m_PrgCompileStamp);
    file.WriteSystemTime(m_DbCompileStamp);
    m_SystemBlockData.Store(file);
    file.WriteByte(static_cast<BYTE>(m_nBaudRate));
    file.WriteSystemTime(GetTimeCreated());
    file.WriteSystemTime(GetTimeModified());
    file.WriteSystemTime(GetDbTimeCreated());
    file.WriteSystemTime(GetDbTimeModified());
    StoreMaps(file);
    m_strDeviceType.Store(file);
    m_strDeviceVersion.Store(file);
    file.WriteByteArray(m_FeatureList);
    if (const PdWizardConfigList* pWizards = GetWizardListPointer())
        pWizards->Store(file);
    else
        PdWizardConfigList().Store(file);
    m_CompilerProperties.Store(file);
    file.WriteGuid(m_Guid);
}

void PdProject::RetrieveRemoteAddress(CCompMemFile& file, int nVersion)
{
    // Version 12 stores the bare IP address without a form byte, so reading one would swallow the
    // first byte of the address.
    const BYTE form = nVersion == 12 ? 0 : file.ReadByte();
    DWORD dwIP = 0;
    if (nVersion == 12 || form <= 1)
    {
        dwIP = file.ReadDWord();
    }
    else if (form == 2)
    {
        // Form 2 surrounds the two addresses with values that are not kept; they are read only to
        // reach the next field.
        file.ReadDWord();
        m_PrjRemoteAddress.m_nPROFIBUSAddress = file.ReadLong();
        dwIP = file.ReadDWord();
        file.ReadDWord();
        file.ReadDWord();
    }
    else
    {
        m_PrjRemoteAddress.m_nPROFIBUSAddress = file.ReadLong();
        dwIP = file.ReadDWord();
    }
    // A non-zero address also switches the network type to TCP/IP, which later exempts the station
    // address from the range check in Retrieve.
    SetPrjRemoteIPAddress(dwIP);
}

void PdProject::RetrievePrintSettings(CCompMemFile& file, int nVersion)
{
    // Clears whatever the older layout does not fill.
    std::memset(&m_PrintProperties, 0, sizeof m_PrintProperties);
    if (nVersion == 0 || file.ReadByte() == 0)
    {
        // The older layout has 8 extra bytes after the first 148. They are dropped and the
        // remaining 1056 bytes close the gap, so 1212 bytes are read and 1204 kept.
        file.ReadBytes(m_PrintProperties.m_Bytes, 148);
        BYTE skipped[8];
        file.ReadBytes(skipped, sizeof skipped);
        file.ReadBytes(m_PrintProperties.m_Bytes + 148, 1056);
    }
    else
    {
        file.ReadBytes(m_PrintProperties.m_Bytes, PRINT_PROPERTIES::Size);
    }
    for (EDITOR_PRINT_PROPERTIES* pOptions :
         {&m_LadPrint, &m_FbdPrint, &m_StlPrint, &m_SymPrint, &m_ChtPrint, &m_DbPrint})
        *pOptions = RetrieveEditorOptions(file, nVersion);
}

void PdProject::Retrieve(CCompMemFile& file)
{
    // Fields that an older body lacks are not assigned below, so they keep what Empty leaves in
    // them.
    Empty();
    CString deviceType;
    CString deviceVersion;
    // A newer body is read as the current one (the file version check refuses newer files).
    const int v = std::min<int>(file.ReadByte(), CurrentBodyVersion);
    if (v >= 12)
        RetrieveRemoteAddress(file, v);
    if (v >= 11)
        m_strVersion.Retrieve(file, 0);
    if (v >= 9)
    {
        PdString name;
        name.Retrieve(file, v >= 10 ? 0 : 2);
        SetName(name.m_Text);
    }
    m_bDefaultName = file.ReadByte();
    if (v < 16)
        file.ReadByte();
    // Held in a local because its byte comes before the modes and project type, while SetEditor
    // must wait for the check.
    const PROGRAMMING_EDITOR editor = static_cast<PROGRAMMING_EDITOR>(file.ReadByte());
    m_nAddressMode = file.ReadByte();
    if (v >= 2)
        m_nStatusMode = file.ReadByte();
    if (v >= 8)
        SetProjectType(file.ReadByte());
    // The editor becomes the user's setting: one that no program writes is damage.
    if (!PdIsKnownEditor(editor))
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    SetEditor(editor);
    if (v == 2)
        file.ReadByte();
    // The device identity moved: a fixed record here before version 7, two strings after the maps
    // from then on. Both paths fill the same locals for SetDeviceIDs.
    if (v < 7)
        RetrieveDeviceRecord(file, v, deviceType, deviceVersion);
    RetrievePrintSettings(file, v);
    if (v >= 4)
        file.ReadByteArray(m_UnknownParms);
    SYSTEMTIME comparedCreated{};
    SYSTEMTIME comparedModified{};
    if (v >= 5)
    {
        comparedCreated = file.ReadSystemTime();
        comparedModified = file.ReadSystemTime();
        m_bComparedWithMx = file.ReadByte();
    }
    if (v >= 15)
    {
        m_PrgCompileStamp = file.ReadSystemTime();
        m_DbCompileStamp = file.ReadSystemTime();
    }
    m_SystemBlockData.Retrieve(file, v);
    if (v < 15)
    {
        // Older bodies keep the station address of the controller here; it names a Tarvic
        // station (the network type stays Tarvic also for versions 12 to 14).
        m_PrjRemoteAddress.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
        // The cast makes high words negative: 0xFFFF becomes -1, which the range check below turns
        // into 2.
        m_PrjRemoteAddress.m_nPROFIBUSAddress = static_cast<SHORT>(file.ReadWord());
        m_PrjRemoteAddress.m_lProcessID = ProcessId();
    }
    // Station addresses run from 0 to 126, and anything else becomes 2, for example 130. Other
    // network types keep the number as read.
    if (m_PrjRemoteAddress.m_eNetworkType == eCOMMZel_NETWORK_TYPE_Tarvic &&
        (m_PrjRemoteAddress.m_nPROFIBUSAddress > 126 || m_PrjRemoteAddress.m_nPROFIBUSAddress < 0))
        m_PrjRemoteAddress.m_nPROFIBUSAddress = 2;
    // Has to follow the range check, since it copies the corrected address.
    SetCommRemoteAddress(m_PrjRemoteAddress);
    m_nBaudRate = file.ReadByte();
    // The four times wait in locals until the end, so the stored values replace any stamp set by
    // the steps in between.
    const SYSTEMTIME created = file.ReadSystemTime();
    const SYSTEMTIME modified = file.ReadSystemTime();
    const SYSTEMTIME dbCreated = file.ReadSystemTime();
    const SYSTEMTIME dbModified = file.ReadSystemTime();
    RetrieveMaps(file);
    if (v >= 7)
    {
        PdString type;
        PdString version;
        type.Retrieve(file, v >= 10 ? 0 : 2);
        version.Retrieve(file, v >= 10 ? 0 : 2);
        deviceType = type.m_Text;
        deviceVersion = version.m_Text;
        file.ReadByteArray(m_FeatureList);
        SetProfileInformation();
    }
    SetDeviceIDs(deviceType, deviceVersion);
    if (v >= 6)
    {
        if (PdWizardConfigList* pWizards = GetWizardListPointer())
            pWizards->Retrieve(file);
        else
            PdWizardConfigList().Retrieve(file);
    }
    if (v >= 7)
    {
        m_CompilerProperties.Retrieve(file);
        // The library built from this project is replaced by it. A null GUID names no
        // library, and a library never removes itself while it is being read.
        const GUID libGuid = m_CompilerProperties.m_guid;
        if (IsLSBR() == 0 && libGuid != GUID_NULL && g_Projects.GetLibAt(libGuid) != this)
            g_Projects.RemoveLibAt(libGuid);
    }
    if (v >= 9)
        m_Guid = file.ReadGuid();
    UpdateLibraryInfo(m_nProjectType);
    if (auto* pPous = MapAs<PdPouMap>(m_pPouMap.get(), g_pdPouMapID))
    {
        // Bodies before version 4 had no symbol table of their units.
        if (v < 4)
            pPous->CreatePouSymTable();
        // Runs after the maps are loaded and, for old bodies, after the unit symbol tables have
        // been created.
        pPous->RefreshSymUses(0);
    }
    SetTimeCreated(created);
    SetTimeModified(modified, 0);
    if (v >= 5)
        SetComparedTimes(comparedCreated, comparedModified);
    SetDbTimeCreated(dbCreated);
    SetDbTimeModified(dbModified, 0);
    // The stored times are the project's own, not an edit: its stored stamps tell whether its
    // blocks need a compile.
    m_bPrgEdited = false;
    m_bDbEdited = false;
}
