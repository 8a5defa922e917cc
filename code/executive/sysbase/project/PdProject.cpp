// The project object: identity, protection, programming settings, print settings, time
// stamps, the owned maps and the signature server.
#include "Sysbase/project/PdProject.h"
#include "Sysbase/code/PdInstructionList.h"

#include "Sysbase/data/PdCrossRefElementList.h"
#include "Sysbase/data/PdDataBlock.h"
#include "Sysbase/data/PdDataBlockMap.h"
#include "Sysbase/project/PdComServers.h"
#include "Sysbase/symbols/PdGlbTableMap.h"
#include "Sysbase/project/PdNetworkInfo.h"
#include "Sysbase/code/PdPouMap.h"
#include "Sysbase/code/PdProgramHost.h"
#include "Sysbase/project/PdProjectDataZel.h"
#include "Sysbase/project/PdProjectList.h"
#include "Sysbase/project/PdProjectTree.h"
#include "Sysbase/data/PdStatusChartMap.h"
#include "Ifaceset/wizard/PdWizardConfigList.h"
#include <Ifaceset/object/CCompMemFile.h>
#include <vector>

#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <win/Time.h>

#include <algorithm>
#include <cstring>

// {8D66DB2F-FB07-11D5-9CEC-00065B86EC20}
const GUID g_pdProjectID = {0x8D66DB2F, 0xFB07, 0x11D5, {0x9C, 0xEC, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdProject, g_pdProjectID)

namespace
{
constexpr int MaxPasswordBytes = 16;
// The main program carries the project's time stamps.
const Pd_ID MainProgramId(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL);
// The first data block carries the data block's time stamps.
const Pd_ID MainDataBlockId(PD_IDTYPE_DB, 0, PD_PROT_DEFAULT, GUID_NULL);

// Gives null when there is no map, when the map is of another class or when it has no first data
// block; the time stamp methods accept each of these.
PdDataBlock* MainDataBlock(PdObject* pMap)
{
    auto* pBlocks = pMap != nullptr ? static_cast<PdDataBlockMap*>(pMap->QueryBase(g_pdDataBlockMapID)) : nullptr;
    PdDataBlock* pBlock = nullptr;
    if (pBlocks == nullptr || !pBlocks->GetAt(MainDataBlockId, pBlock))
        return nullptr;
    return pBlock;
}

// Class ids of the maps the project owns; the classes register their factories with them.
// {4AF2EA6D-FBBB-11D5-9CED-00065B86EC20}
constexpr GUID PouMapClsId = {0x4AF2EA6D, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};
// {B15E865F-881B-4F29-8524-4672CF210564}
constexpr GUID DBMapClsId = {0xB15E865F, 0x881B, 0x4F29, {0x85, 0x24, 0x46, 0x72, 0xCF, 0x21, 0x05, 0x64}};
// {8809D067-6D29-4A72-9935-181D67B779EE}
constexpr GUID ChartMapClsId = {0x8809D067, 0x6D29, 0x4A72, {0x99, 0x35, 0x18, 0x1D, 0x67, 0xB7, 0x79, 0xEE}};
// {4AF2EA6E-FBBB-11D5-9CED-00065B86EC20}
constexpr GUID SymTableMapClsId = {0x4AF2EA6E, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};
// {E816969C-BDBD-4DD0-B822-3883F02BBC9A}
constexpr GUID CrossRefClsId = {0xE816969C, 0xBDBD, 0x4DD0, {0xB8, 0x22, 0x38, 0x83, 0xF0, 0x2B, 0xBC, 0x9A}};
// {57720758-523A-4479-B659-718AA1F104E9}
constexpr GUID WizardListClsId = {0x57720758, 0x523A, 0x4479, {0xB6, 0x59, 0x71, 0x8A, 0xA1, 0xF1, 0x04, 0xE9}};

// Writes the low byte first, whatever the machine's own byte order: 720 is 0x02D0 and is stored as
// D0 02 00 00.
void PutDword(PRINT_PROPERTIES& props, int offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        props.m_Bytes[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

void PutWord(PRINT_PROPERTIES& props, int offset, WORD value)
{
    props.m_Bytes[offset] = static_cast<BYTE>(value);
    props.m_Bytes[offset + 1] = static_cast<BYTE>(value >> 8);
}

// A zero-terminated text inside the record; `room` bytes include the terminator.
void PutText(PRINT_PROPERTIES& props, int offset, int room, const char* text)
{
    // A longer text is cut so that the terminator still fits: with a room of 256 at most 255
    // characters are copied.
    const int n = std::min<int>(static_cast<int>(std::strlen(text)), room - 1);
    std::memcpy(props.m_Bytes + offset, text, n);
    props.m_Bytes[offset + n] = 0;
}

EDITOR_PRINT_PROPERTIES Options(WORD a, WORD b, WORD c, WORD d, WORD e, WORD f)
{
    return EDITOR_PRINT_PROPERTIES{{a, b, c, d, e, f}};
}

// Calendar time as whole seconds; 0 for a time that is not a valid date (all-zero).
LONGLONG Seconds(const SYSTEMTIME& time)
{
    FILETIME ft{};
    if (!SystemTimeToFileTime(&time, &ft))
        return 0;
    // A FILETIME counts units of 100 nanoseconds, ten million to the second. The division drops
    // the fraction, so two times within the same second compare as equal.
    const ULONGLONG ticks = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<LONGLONG>(ticks / 10000000ULL);
}

// The time one second earlier; an invalid time stays as it is.
SYSTEMTIME MinusOneSecond(const SYSTEMTIME& time)
{
    FILETIME ft{};
    if (!SystemTimeToFileTime(&time, &ft))
        return time;
    ULONGLONG ticks = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // The count is unsigned, and taking a second from less than a second would wrap round to a
    // huge value.
    if (ticks < 10000000ULL)
        return time;
    ticks -= 10000000ULL;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME result{};
    if (!FileTimeToSystemTime(&ft, &result))
        return time;
    return result;
}

CRDCLg_oRegLMach::CProduct::CVersion::CGeneral* MachineGeneral()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    return pMachine != nullptr ? &pMachine->m_Product.m_Version.m_General : nullptr;
}
} // namespace

// Maps an editor to mode 0 for LAD to FBD, 1 for the three IEC editors and 2 for anything else.
// The first test is a range, so the enumerators from PD_EDITOR_LAD to PD_EDITOR_FBD must stay
// together, with no other editor between them.
PROGRAMMING_MODE PdEditorMode(PROGRAMMING_EDITOR editor)
{
    if (editor >= PD_EDITOR_LAD && editor <= PD_EDITOR_FBD)
        return 0;
    if (editor == PD_EDITOR_IEC_LD || editor == PD_EDITOR_IEC_FBD || editor == PD_EDITOR_IEC_STL)
        return 1;
    return 2;
}

// The counterpart of PdEditorMode: finds the editor for a language within mode 0 or 1. Mode 2 and
// unknown languages give PD_EDITOR_NONE, which SetLang and SetMode take as "change nothing".
PROGRAMMING_EDITOR PdEditorFor(LANGUAGE lang, PROGRAMMING_MODE mode)
{
    if (mode != 0 && mode != 1)
        return PD_EDITOR_NONE;
    switch (lang)
    {
    case PD_LANG_FBD:
        return mode == 0 ? PD_EDITOR_FBD : PD_EDITOR_IEC_FBD;
    case PD_LANG_LAD:
        return mode == 0 ? PD_EDITOR_LAD : PD_EDITOR_IEC_LD;
    case PD_LANG_STL:
        return mode == 0 ? PD_EDITOR_STL : PD_EDITOR_IEC_STL;
    default:
        return PD_EDITOR_NONE;
    }
}

PdProject::PdProject() : PdFolder(nullptr), m_SystemBlockData(this)
{
    Register(g_pdProjectID, &PdProject::Factory);
    // The order matters. The maps are created with this project as their container, so the host is
    // there before them; Empty then builds the tree from the nodes of the maps, and the settings
    // come last because they name the device node in that tree.
    m_pProgramHost = std::make_unique<PdProjectHost>(*this);
    CreateMaps();
    PdProject::Empty();
    InitProjectSettings();
}

PdProject::PdProject(const PdProject& other) : PdFolder(nullptr), m_SystemBlockData(this)
{
    // The copy first becomes a complete empty project with maps of its own, because the assignment
    // fills existing maps and does not create any.
    m_pProgramHost = std::make_unique<PdProjectHost>(*this);
    CreateMaps();
    PdProject::Empty();
    InitProjectSettings();
    *this = other;
}

PdProject::~PdProject()
{
    m_pDataZel.reset();
    // The tree is not rebuilt on the way out: only the children go.
    PdFolder::Empty();
    // The units leave first, while the symbol tables, the signature server and the program
    // host they report to still exist; the host goes after every map.
    m_pPouMap.reset();
    m_pCrossRef.reset();
    m_pChartMap.reset();
    m_pDBMap.reset();
    m_pSymTableMap.reset();
    m_pWizardList.reset();
    m_pProgramHost.reset();
    m_pSigServer.Release();
}

// Creates each map through the class registry by its id, so this code does not construct the
// concrete classes itself. An id that yields no object leaves a null member, which is why the
// typed getters and their callers check for null.
void PdProject::CreateMaps()
{
    auto make = [this](const GUID& clsid)
    {
        std::unique_ptr<PdObject> pMap(PdObject::Create(clsid));
        // The container is the map's way back to the project, through which it can ask for the
        // program host and other services.
        if (pMap != nullptr)
            pMap->SetContainer(this);
        return pMap;
    };
    m_pDBMap = make(DBMapClsId);
    m_pSymTableMap = make(SymTableMapClsId);
    m_pChartMap = make(ChartMapClsId);
    m_pPouMap = make(PouMapClsId);
    m_pCrossRef = make(CrossRefClsId);
    m_pWizardList = make(WizardListClsId);
    // The cross reference gets the device profile from CreateProfile and ReleaseProfile.
}

void PdProject::InitProjectSettings()
{
    // A project without a profile cannot answer what its controller supports. A failure
    // leaves the profile null and the project usable.
    CreateProfile();
    std::memset(&m_DbCompileStamp, 0, sizeof m_DbCompileStamp);
    std::memset(&m_PrgCompileStamp, 0, sizeof m_PrgCompileStamp);
    std::memset(&m_ComparedCreated, 0, sizeof m_ComparedCreated);
    std::memset(&m_ComparedModified, 0, sizeof m_ComparedModified);
    m_SystemBlockData.GetEMConfiguration().Empty();
    m_bCompromised = FALSE;
    m_bDirty = FALSE;
    m_bInRunModeEdit = FALSE;
    m_bDefaultName = FALSE;
    m_bTimeStampLock = FALSE;
    // Returns at once if the type is 0 already; for a former library it clears the tree and builds
    // the project tree.
    SetProjectType(0);
    m_nAddressMode = 0;
    m_nStatusMode = 0;
    InitPrintSettings();
    m_SystemBlockData.GetProtection().Empty();
    ResetRemoteAddresses();
    m_nStopRunCnt = 0xFFFF;
    m_bComparedWithMx = TRUE;
    m_SystemBlockData.GetBackgroundTime().SetBackgroundPercent(10);
    m_nBaudRate = 0;
    CRDCLg_oRegLMach::CProduct::CVersion::CGeneral* pGeneral = MachineGeneral();
    // Goes through the normal setter, so the device node is named and the features are applied
    // just as for a later change of device. Without the registry object the device stays blank.
    if (pGeneral != nullptr)
        SetDeviceIDs(pGeneral->m_CurrentDeviceType.GetValue(), pGeneral->m_CurrentDeviceVersion.GetValue());
    // A new project's system block starts from what its controller gives.
    if (IDeviceZelFeatures2* pProfile = GetProjectProfile())
    {
        m_SystemBlockData.SetPLCFeaturesAccess(pProfile, PdAnyPointerOf(g_pIComm));
        m_SystemBlockData.SetPLCDefault();
    }
    m_FeatureList.RemoveAll();
    m_Guid = GUID_NULL;
    if (pGeneral != nullptr)
    {
        SetMode(pGeneral->m_CurrentMode.GetValue());
        // Comes after SetMode on purpose: SetMode derives an editor from the language and the
        // mode, and the stored editor then replaces it.
        SetEditor(static_cast<PROGRAMMING_EDITOR>(pGeneral->m_CurrentEditor.GetValue()));
    }
    m_nSDBBlockMode[0] = 1;
    m_nSDBBlockMode[1] = 1;
    m_strVersion = "4.0.6.35";
}

// Fills the print record at fixed byte positions. It is zeroed first, so every byte not written
// below is 0.
void PdProject::InitPrintSettings()
{
    std::memset(&m_PrintProperties, 0, sizeof m_PrintProperties);
    for (int offset : {148, 152, 156, 160})
        PutDword(m_PrintProperties, offset, 720);
    PutWord(m_PrintProperties, 174, 2);
    PutWord(m_PrintProperties, 176, 2);
    // The header text has the bytes from 178 up to 434, that is 256, and the footer text the rest
    // of the record. Moving one offset means changing the room of the text before it.
    PutText(m_PrintProperties, 178, 434 - 178, "%[PROJECT]  /  %[OBJECT]");
    PutText(m_PrintProperties, 434, PRINT_PROPERTIES::Size - 434, "%[PAGE]");
    m_LadPrint = Options(8, 1, 1, 1, 1, 0);
    m_FbdPrint = Options(8, 1, 1, 1, 1, 0);
    m_StlPrint = Options(0, 1, 1, 0, 0, 1);
    m_SymPrint = Options(0, 1, 0, 0, 0, 0);
    m_ChtPrint = Options(0, 1, 0, 0, 0, 0);
    m_DbPrint = Options(0, 1, 0, 0, 0, 0);
}

PdObject& PdProject::operator=(const PdObject* pSource)
{
    if (pSource != nullptr && pSource->QueryBase(g_pdProjectID) != nullptr)
        *this = *static_cast<const PdProject*>(pSource->QueryBase(g_pdProjectID));
    return *this;
}

// Empties this project and then fills its own maps from those of the other. Maps, tree and nodes
// are not shared between the two, but the signature server is.
PdProject& PdProject::operator=(const PdProject& other)
{
    // Empty would otherwise delete the contents that are about to be copied.
    if (this == &other)
        return *this;
    Empty();
    // The node part only: the children are this project's own tree, which Empty rebuilt
    // over this project's maps (copies of the other's map nodes would belong to nothing).
    PdNode::operator=(other);
    // The unit map receives the server before the units themselves are assigned further down.
    SetSigServer(other.m_pSigServer);
    // Password, GUID, compromised and run-mode flags, entry point, device ids, feature
    // list, wizard configurations, cross reference, edge table and block mode stay.
    m_bDefaultName = other.m_bDefaultName;
    m_bDirty = other.m_bDirty;
    m_bTimeStampLock = other.m_bTimeStampLock;
    m_nStopRunCnt = other.m_nStopRunCnt;
    m_ComparedCreated = other.m_ComparedCreated;
    m_ComparedModified = other.m_ComparedModified;
    m_DbCompileStamp = other.m_DbCompileStamp;
    m_PrgCompileStamp = other.m_PrgCompileStamp;
    m_bPrgEdited = other.m_bPrgEdited;
    m_bDbEdited = other.m_bDbEdited;
    m_bComparedWithMx = other.m_bComparedWithMx;
    m_strVersion = other.m_strVersion;
    m_strPath = other.m_strPath;
    m_strFileName = other.m_strFileName;
    m_nAddressMode = other.m_nAddressMode;
    m_nEditor = other.m_nEditor;
    m_nStatusMode = other.m_nStatusMode;
    // Uses the setter because a different type needs a different tree; writing the member alone
    // would leave the old nodes in place.
    SetProjectType(other.m_nProjectType);
    m_PrintProperties = other.m_PrintProperties;
    m_LadPrint = other.m_LadPrint;
    m_FbdPrint = other.m_FbdPrint;
    m_StlPrint = other.m_StlPrint;
    m_SymPrint = other.m_SymPrint;
    m_ChtPrint = other.m_ChtPrint;
    m_DbPrint = other.m_DbPrint;
    m_UnknownParms.Copy(other.m_UnknownParms);
    m_SystemBlockData = other.m_SystemBlockData;
    m_nBaudRate = other.m_nBaudRate;
    auto assign = [](const std::unique_ptr<PdObject>& pTo, const std::unique_ptr<PdObject>& pFrom)
    {
        // Assigns through the pointer overload, which checks the class, and skips a map that
        // either project lacks.
        if (pTo != nullptr && pFrom != nullptr)
            *pTo = pFrom.get();
    };
    assign(m_pDBMap, other.m_pDBMap);
    assign(m_pSymTableMap, other.m_pSymTableMap);
    assign(m_pChartMap, other.m_pChartMap);
    assign(m_pPouMap, other.m_pPouMap);
    m_CompilerProperties = other.m_CompilerProperties;
    return *this;
}

const GUID& PdProject::GetClsId() const
{
    return g_pdProjectID;
}

void* PdProject::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdProjectID)
        return const_cast<PdProject*>(this);
    // The host is a separate object owned by the project. The cast to the interface must come
    // before the conversion to void*, because callers cast back to IPdProgramHost and the address
    // of that base may differ from the object's own.
    if (clsid == g_pdProgramHostID)
        return static_cast<IPdProgramHost*>(m_pProgramHost.get());
    return PdFolder::QueryBase(clsid);
}

PdObject* PdProject::Factory()
{
    return PdMakeObject<PdProject>();
}

PdObject* PdProject::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

// Returns the project to an empty state that can be used at once: the tree is built anew and the
// maps remain, without contents. The cross reference and the wizard list are not emptied.
void PdProject::Empty()
{
    PdFolder::Empty();
    // The device node went with the children, so its handle must not be used again; InitTree sets
    // the new one for a project.
    m_nDeviceNode = 0;
    InitTree();
    for (PdObject* pMap : {m_pPouMap.get(), m_pSymTableMap.get(), m_pDBMap.get(), m_pChartMap.get()})
    {
        if (pMap != nullptr)
            pMap->Empty();
    }
    m_strDeviceType = "";
    m_strDeviceVersion = "";
    m_SystemBlockData.Empty(1);
    ResetRemoteAddresses();
}

// Gives the project address and the communication address the same start value: the default
// station, reached from the current process.
void PdProject::ResetRemoteAddresses()
{
    sCOMMZel_NETWORK_INFO address{};
    address.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    address.m_nPROFIBUSAddress = DefaultStationAddress;
    address.m_lProcessID = PdNetworkInfo::CurrentProcessId();
    m_PrjRemoteAddress = address;
    m_CommRemoteAddress = address;
}

// Gives 0 for a missing object and for one that is not a node, so a map that could not be created
// simply passes 0 to the tree.
DWORD PdProject::NodeOf(const PdObject* pObject)
{
    if (pObject == nullptr)
        return 0;
    const auto* pNode = static_cast<const PdNode*>(pObject->QueryBase(g_pdNodeID));
    return pNode != nullptr ? pNode->GetHandle() : 0;
}

// Builds the children from the present project type, so m_nProjectType must be set before the
// call. Types other than 0 get the library form and no device node.
void PdProject::InitTree()
{
    if (m_nProjectType != 0)
    {
        UpdateLibraryInfo(m_nProjectType);
        return;
    }
    PdProjectTree::Parts parts;
    parts.nPouMap = NodeOf(m_pPouMap.get());
    parts.nSymTableMap = NodeOf(m_pSymTableMap.get());
    parts.nChartMap = NodeOf(m_pChartMap.get());
    parts.nDBMap = NodeOf(m_pDBMap.get());
    parts.nSystemBlock = m_SystemBlockData.GetHandle();
    parts.nCrossRef = NodeOf(m_pCrossRef.get());
    parts.nWizardList = NodeOf(m_pWizardList.get());
    // The handle is kept so that SetDeviceIDs can rename the node when the controller changes.
    m_nDeviceNode = PdProjectTree::Build(*this, m_strDeviceType.m_Text, parts);
}

void PdProject::UpdateLibraryInfo(PLIND_PROJECT_TYPE type)
{
    PdProjectTree::UpdateLibraryInfo(*this, type, m_Guid);
}

void PdProject::GetDeviceIDs(CString& type, CString& version) const
{
    type = m_strDeviceType.m_Text;
    version = m_strDeviceVersion.m_Text;
}

// Changes the controller type of the project, with its profile, node name and system block. It
// returns the result of loading the profile; the new ids are stored even if that failed.
LONG PdProject::SetDeviceIDs(const CString& type, const CString& version)
{
    CString newType = type;
    CString newVersion = version;
    // A station's model text carries its release ("CPU M4X REL 02.01"): given without a
    // version, the release is the version, and the type is the model before it.
    const int release = newType.Find(" REL ");
    // " REL " has five characters, so the release starts five after the match: "CPU M4X REL 02.01"
    // gives the type "CPU M4X" and the version "02.01". A version of blanks counts as none, and
    // one that is given leaves the type text whole.
    if (release > 0 && CString(newVersion).Trim().IsEmpty())
    {
        newVersion = CString(newType.Mid(release + 5)).Trim();
        newType = CString(newType.Left(release)).TrimRight();
    }
    // Compared after the split, so naming the same controller in the longer form is no change
    // either and does not reload the profile.
    if (newType == m_strDeviceType.m_Text && newVersion == m_strDeviceVersion.m_Text)
        return 0;
    PdInstructionList::DropPassMemo();
    // Must be asked before the new profile is loaded, while the system block can still be measured
    // against the old controller. ApplyDeviceFeatures gets the answer below.
    const int defaults = SystemBlockAtDefaults();
    const LONG result = LoadDeviceProfile(newType, newVersion);
    m_strDeviceType = newType;
    m_strDeviceVersion = newVersion;
    if (PdNode* pNode = GetNode(m_nDeviceNode))
        pNode->SetName(EXString(newType));
    CleanComparedTimes();
    ApplyDeviceFeatures(defaults);
    return result;
}

// Keeps the server and passes it on to the units. A null server detaches both, and there is then
// no signature list to share.
void PdProject::SetSigServer(ISigZelServer* pServer)
{
    PdInstructionList::DropPassMemo();
    m_pSigServer = pServer;
    if (PdPouMap* pPous = GetPouMap())
        pPous->SetSigServer(m_pSigServer);
    if (pServer == nullptr)
        return;
    // Re-sharing the list makes the server take the instruction signatures as its own.
    CComPtr<ISigZelSignatureList> pList;
    if (SUCCEEDED(pServer->GetInstructionSignatureList(&pList)))
        pServer->SetInstructionList(pList);
}

// Loads the table of system symbols for the current mode and language from the installation
// folder. Returns 1 when the table was loaded and 0 otherwise; id is already overwritten when
// loading fails.
int PdProject::LoadSystemTable(Pd_ID& id)
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    if (pMachine == nullptr)
        return 0;
    CString folder = pMachine->m_Product.m_Version.m_General.m_Paths.m_InstallDir.GetValue();
    if (folder.IsEmpty())
        return 0;
    id.type = PD_IDTYPE_SYM_FIRST;
    id.offset = 0xFFFF;
    const char last = folder[folder.GetLength() - 1];
    // Either kind of slash at the end is accepted; without one the file name would run into the
    // folder name.
    if (last != '/' && last != '\\')
        folder += "/";
    // Used when no user settings are available. The file name carries the number in hexadecimal,
    // so 1033 looks for a name ending in 409.sym.
    DWORD language = 1033;
    if (CRDCLg_oRegCmnCUser* pCommon = GetCmnCUser())
        language = static_cast<DWORD>(pCommon->m_Common.m_Languages.m_CurrentLangId.GetValue());
    CString file;
    file.Format(GetMode() == 1 ? "Zelkor SymbolsIEC%x.sym" : "Zelkor Symbols%x.sym", static_cast<unsigned>(language));

    // The table's name, unique among the project's tables.
    const CString base = EXString(12357).GetString();
    CString name = base;
    // Tries the plain name, then the name with _0, _1 and so on until no table has it. This runs
    // before the load, so the new table cannot collide with itself.
    for (int counter = 0; GetSymTable(static_cast<const char*>(name)) != nullptr; ++counter)
        name.Format("%s_%d", static_cast<const char*>(base), counter);

    if (!LoadSymbolTable(id, folder + file))
        return 0;
    if (PdGlbTable* pTable = GetSymTable(id))
        pTable->SetName(EXString(name));
    return 1;
}

void PdProject::SetProtectionLevel(Pd_PROTECTION level, const CByteArray& password)
{
    // A protection without a password could not be lifted by entering one, so an empty password
    // always means the default level.
    if (password.GetSize() == 0)
        level = PD_PROT_DEFAULT;
    SetProtection(level);
    // The caller may pass the project's own password to change only the level. RemoveAll below
    // would empty that array before it was read.
    if (&password == &m_Password)
        return;
    m_Password.RemoveAll();
    // An unprotected project keeps no password, even if one was given.
    if (IsUnProtected() != 0)
        return;
    // Only the first 16 bytes are kept; a password of 20 bytes loses its last four without an
    // error.
    const int n = std::min<int>(static_cast<int>(password.GetSize()), MaxPasswordBytes);
    for (int i = 0; i < n; ++i)
        m_Password.Add(password[i]);
}

void PdProject::GetPassword(CByteArray& password) const
{
    password.RemoveAll();
    for (int i = 0; i < m_Password.GetSize(); ++i)
        password.Add(m_Password[i]);
}

// Gives null while the project stands in no list. The editor, mode and language getters then use
// the project's own m_nEditor.
PdProjectList* PdProject::GetList() const
{
    return static_cast<PdProjectList*>(QueryContainer(g_pdProjectListID));
}

PROGRAMMING_EDITOR PdProject::GetEditor() const
{
    const PdProjectList* pList = GetList();
    return pList != nullptr ? pList->GetEditor() : m_nEditor;
}

// In a list the editor is common to all, so a normal project passes the change on. A library (type
// not 0) changes only its own member, and GetEditor goes on reporting the editor of the list.
void PdProject::SetEditor(PROGRAMMING_EDITOR editor)
{
    PdProjectList* pList = GetList();
    if (m_nProjectType == 0 && pList != nullptr)
        pList->SetEditor(editor);
    m_nEditor = editor;
}

PROGRAMMING_MODE PdProject::GetMode() const
{
    const PdProjectList* pList = GetList();
    return pList != nullptr ? pList->GetMode() : PdEditorMode(m_nEditor);
}

LANGUAGE PdProject::GetLang() const
{
    const PdProjectList* pList = GetList();
    return pList != nullptr ? pList->GetLang() : PdEditorLanguage(m_nEditor);
}

// Keeps the mode and changes the language. If the present mode is neither 0 nor 1 there is no
// matching editor, and the call has no effect.
void PdProject::SetLang(LANGUAGE lang)
{
    const PROGRAMMING_EDITOR editor = PdEditorFor(lang, GetMode());
    if (editor != PD_EDITOR_NONE)
        SetEditor(editor);
}

void PdProject::SetMode(PROGRAMMING_MODE mode)
{
    const PROGRAMMING_EDITOR editor = PdEditorFor(GetLang(), mode);
    if (editor != PD_EDITOR_NONE)
        SetEditor(editor);
}

// Swaps the tree for the one that belongs to the new type. Types 0 and 1 are filled at once; any
// other type is left without children.
void PdProject::SetProjectType(PLIND_PROJECT_TYPE type)
{
    if (type == m_nProjectType)
        return;
    while (GetNodeCnt() > 0)
        RemoveNodeAt(0);
    m_nDeviceNode = 0;
    // Set before the tree is built, because InitTree chooses between project and library by this
    // member.
    m_nProjectType = type;
    if (type == 1)
        UpdateLibraryInfo(type);
    else if (type == 0)
        InitTree();
}

// The project has no creation time of its own and reports that of the main program. Without a main
// program the time is all zero, which Seconds turns into 0.
SYSTEMTIME PdProject::GetTimeCreated() const
{
    const PdPou* pMain = GetPou(MainProgramId);
    return pMain != nullptr ? pMain->GetTimeCreated() : SYSTEMTIME{};
}

SYSTEMTIME PdProject::GetTimeModified() const
{
    const PdPou* pMain = GetPou(MainProgramId);
    return pMain != nullptr ? pMain->GetTimeModified() : SYSTEMTIME{};
}

SYSTEMTIME PdProject::GetDbTimeCreated() const
{
    const PdDataBlock* pBlock = MainDataBlock(m_pDBMap.get());
    return pBlock != nullptr ? pBlock->GetTimeCreated() : SYSTEMTIME{};
}

SYSTEMTIME PdProject::GetDbTimeModified() const
{
    const PdDataBlock* pBlock = MainDataBlock(m_pDBMap.get());
    return pBlock != nullptr ? pBlock->GetTimeModified() : SYSTEMTIME{};
}

// The main program and the data block carry the time stamps; while they are missing there
// is nothing to stamp, but the compare times and the modified flag still follow.
void PdProject::SetTimeCreated(const SYSTEMTIME& time)
{
    PdPou* pMain = GetPou(MainProgramId);
    if (!m_bTimeStampLock && pMain != nullptr)
        pMain->SetTimeCreated(&time);
    SetDirty(TRUE);
}

void PdProject::SetTimeModified(const SYSTEMTIME& time, BOOL bFlag)
{
    PdPou* pMain = GetPou(MainProgramId);
    if (!m_bTimeStampLock && pMain != nullptr)
    {
        // The time is read back from the unit below, so the stamp follows what the unit holds and
        // not what was asked for.
        pMain->SetTimeModified(&time);
        // Marks the program as needing a compile: modified at 10:00:05 gives a stamp of 10:00:04,
        // and NeedsCompile finds the two different.
        if (bFlag)
            m_PrgCompileStamp = MinusOneSecond(pMain->GetTimeModified());
    }
    // Runs even when the stamps are locked. The compared times are derived from the main program's
    // present times and are brought up to date with them.
    CleanComparedTimes();
    SetDirty(TRUE);
}

void PdProject::LockTimeStamp(BOOL bLock)
{
    // The project's flag guards the setters here; the units have their own stamps and must be told
    // separately.
    m_bTimeStampLock = bLock;
    if (PdPouMap* pPous = GetPouMap())
        pPous->LockTimeStamps(bLock);
}

void PdProject::SetDbTimeCreated(const SYSTEMTIME& time)
{
    PdDataBlock* pBlock = MainDataBlock(m_pDBMap.get());
    if (!m_bTimeStampLock && pBlock != nullptr)
        pBlock->SetTimeCreated(&time);
    SetDirty(TRUE);
}

// The data block's counterpart of SetTimeModified. The compared times come from the main program
// alone, so they are not touched.
void PdProject::SetDbTimeModified(const SYSTEMTIME& time, BOOL bFlag)
{
    PdDataBlock* pBlock = MainDataBlock(m_pDBMap.get());
    if (!m_bTimeStampLock && pBlock != nullptr)
    {
        pBlock->SetTimeModified(&time);
        if (bFlag)
            m_DbCompileStamp = MinusOneSecond(pBlock->GetTimeModified());
    }
    SetDirty(TRUE);
}

void PdProject::GetComparedTimes(SYSTEMTIME& created, SYSTEMTIME& modified) const
{
    created = m_ComparedCreated;
    modified = m_ComparedModified;
}

void PdProject::SetComparedTimes(const SYSTEMTIME& created, const SYSTEMTIME& modified)
{
    m_ComparedCreated = created;
    m_ComparedModified = modified;
}

// Sets the compared creation time one second before the real one, so the two differ, while the
// compared modification time equals the present one. With no valid creation time both stay all
// zero.
void PdProject::CleanComparedTimes()
{
    m_ComparedCreated = MinusOneSecond(GetTimeCreated());
    m_ComparedModified = GetTimeModified();
}

// Records a compile: the stamp takes the present modification time and the edit mark is cleared,
// after which NeedsCompile answers 0 until the next edit. A flag other than 1 records nothing, and
// the result is 0 either way.
LONG PdProject::StampCompile(int nBlockType, int nFlag)
{
    if (nFlag != 1)
        return 0;
    if (nBlockType == PD_BLOCKTYPE_OB)
    {
        m_PrgCompileStamp = GetTimeModified();
        m_bPrgEdited = false;
    }
    else if (nBlockType == PD_BLOCKTYPE_DB)
    {
        m_DbCompileStamp = GetDbTimeModified();
        m_bDbEdited = false;
    }
    return 0;
}

// Remembers an edit apart from the times, for an edit that falls in the same second as the
// compile.
void PdProject::MarkEdited(int nBlockType)
{
    if (nBlockType == PD_BLOCKTYPE_OB)
        m_bPrgEdited = true;
    else if (nBlockType == PD_BLOCKTYPE_DB)
        m_bDbEdited = true;
}

LONG PdProject::NeedsCompile(int nBlockType, int nFlag, int& needs) const
{
    // Compiling is the default answer. It stands for a flag other than 1 and for block types that
    // are neither OB nor DB.
    needs = 1;
    if (nFlag != 1)
        return 0;
    // The stamps are local wall times: when the clock goes back an hour at the end of daylight
    // saving, an edit in the repeated hour reads earlier than the compile before it. A compile
    // stamps the modification time itself (or a second before it), so any other modification
    // time means an edit since.
    // An edit in the second of the compile reads the compile's time: the edit's own mark
    // tells it.
    if (nBlockType == PD_BLOCKTYPE_OB)
        needs = m_bPrgEdited || Seconds(m_PrgCompileStamp) != Seconds(GetTimeModified()) ? 1 : 0;
    else if (nBlockType == PD_BLOCKTYPE_DB)
        needs = m_bDbEdited || Seconds(m_DbCompileStamp) != Seconds(GetDbTimeModified()) ? 1 : 0;
    return 0;
}

SYSTEMTIME PdProject::GetCompileStamp(int nBlockType) const
{
    // Every type other than DB gets the program's stamp.
    return nBlockType == PD_BLOCKTYPE_DB ? m_DbCompileStamp : m_PrgCompileStamp;
}

// The units and the symbol tables (which hold the units' own symbols) in their stored form, as
// the project file holds them: put back in the order a project is read, they are what the file
// had, byte for byte. Of the data block's pages the compiled image and the time stamp, which is
// all a compile changes there. The wizard configurations' stored form tells whether the wizard
// changed the project itself (a configuration deleted from its list goes at once, with what it
// generated): then nothing is put back.
struct PdProject::KeptCompiledState
{
    // What is kept of one data page. It is found again by its id, not by a pointer, because the
    // block may have been deleted in the meantime.
    struct Page
    {
        Pd_ID id;
        CByteArray code;
        SYSTEMTIME modified{};
    };
    CCompMemFile units;
    CCompMemFile symbols;
    std::vector<BYTE> wizards;
    std::vector<Page> pages;
    // The stamps and marks below are kept because putting the units and pages back disturbs them.
    SYSTEMTIME prgStamp{};
    SYSTEMTIME dbStamp{};
    SYSTEMTIME comparedCreated{};
    SYSTEMTIME comparedModified{};
    BOOL bDirty = FALSE;
    // Whether an edit since the last compile was marked (the units' and pages' times put back
    // mark one again).
    bool bPrgEdited = false;
    bool bDbEdited = false;
};

// Gives the wizard list as bytes so that two states can be compared with a plain !=. A project
// without a list gives an empty vector.
std::vector<BYTE> PdProject::StoredWizardList() const
{
    const PdWizardConfigList* pWizards = GetWizardListPointer();
    if (pWizards == nullptr)
        return {};
    CCompMemFile file;
    pWizards->Store(file);
    std::vector<BYTE> bytes(file.GetLength());
    // Storing leaves the position at the end, and reading has to start from the beginning.
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Takes the snapshot that PutBackCompiledState uses; call it before the compile changes anything.
void PdProject::KeepCompiledState()
{
    // Any earlier snapshot goes first. If a map is missing there is then none at all, and putting
    // back does nothing.
    m_pKeptCompiled.reset();
    PdPouMap* pPous = GetPouMap();
    PdGlbTableMap* pTables = GetSymTableMap();
    PdDataBlockMap* pBlocks = GetDBMap();
    if (pPous == nullptr || pTables == nullptr || pBlocks == nullptr)
        return;
    // Built in a local and handed over at the end, so an exception while storing leaves no partial
    // snapshot behind.
    auto pKept = std::make_unique<KeptCompiledState>();
    pPous->Store(pKept->units);
    pTables->Store(pKept->symbols);
    pKept->wizards = StoredWizardList();
    for (auto pos = pBlocks->GetStartPosition(); pos != nullptr;)
    {
        Pd_ID id;
        PdDataBlock* pBlock = nullptr;
        PdDataBlockMap::GetNextAssoc(pos, id, pBlock);
        if (pBlock == nullptr)
            continue;
        KeptCompiledState::Page& page = pKept->pages.emplace_back();
        page.id = id;
        page.code.Copy(pBlock->GetCompCode());
        page.modified = pBlock->GetTimeModified();
    }
    pKept->prgStamp = m_PrgCompileStamp;
    pKept->dbStamp = m_DbCompileStamp;
    pKept->comparedCreated = m_ComparedCreated;
    pKept->comparedModified = m_ComparedModified;
    pKept->bDirty = m_bDirty;
    pKept->bPrgEdited = m_bPrgEdited;
    pKept->bDbEdited = m_bDbEdited;
    m_pKeptCompiled = std::move(pKept);
}

void PdProject::PutBackCompiledState(BOOL bPutBack)
{
    // Moving the snapshot out ends it whatever happens next: it serves once, and a call with FALSE
    // merely discards it.
    const std::unique_ptr<KeptCompiledState> pKept = std::move(m_pKeptCompiled);
    if (!bPutBack || pKept == nullptr)
        return;
    PdPouMap* pPous = GetPouMap();
    PdGlbTableMap* pTables = GetSymTableMap();
    PdDataBlockMap* pBlocks = GetDBMap();
    // All conditions are tested before the first change, so the project is either put back or left
    // entirely alone.
    if (pPous == nullptr || pTables == nullptr || pBlocks == nullptr || StoredWizardList() != pKept->wizards)
        return;
    pKept->units.SeekToBegin();
    pPous->Retrieve(pKept->units);
    pKept->symbols.SeekToBegin();
    pTables->Retrieve(pKept->symbols);
    // Comes after both the units and the tables are back, since the symbol uses join the two.
    pPous->RefreshSymUses(0);
    for (const KeptCompiledState::Page& page : pKept->pages)
    {
        PdDataBlock* pBlock = nullptr;
        // A page deleted since the snapshot is skipped, and a page added since then is not
        // touched.
        if (!pBlocks->GetAt(page.id, pBlock) || pBlock == nullptr)
            continue;
        pBlock->ReplaceCompCode(page.code);
        pBlock->SetTimeModified(&page.modified);
    }
    // These come last: retrieving the units and setting the page times can mark the project as
    // edited, and that would otherwise remain.
    m_PrgCompileStamp = pKept->prgStamp;
    m_DbCompileStamp = pKept->dbStamp;
    m_ComparedCreated = pKept->comparedCreated;
    m_ComparedModified = pKept->comparedModified;
    m_bDirty = pKept->bDirty;
    m_bPrgEdited = pKept->bPrgEdited;
    m_bDbEdited = pKept->bDbEdited;
}

namespace
{
// Reaches the concrete map through its class id. T must be the class that clsid names, because the
// cast from void* is unchecked.
template <class T> T* Typed(const std::unique_ptr<PdObject>& pObject, const GUID& clsid)
{
    return pObject != nullptr ? static_cast<T*>(pObject->QueryBase(clsid)) : nullptr;
}

bool InRange(Pd_IDType type, Pd_IDType first, Pd_IDType last)
{
    return type >= first && type <= last;
}
} // namespace

PdPouMap* PdProject::GetPouMap() const
{
    return Typed<PdPouMap>(m_pPouMap, g_pdPouMapID);
}

PdGlbTableMap* PdProject::GetSymTableMap() const
{
    return Typed<PdGlbTableMap>(m_pSymTableMap, g_pdGlbTableMapID);
}

PdStatusChartMap* PdProject::GetStatusChartMap() const
{
    return Typed<PdStatusChartMap>(m_pChartMap, g_pdStatChartMapID);
}

PdCrossRefElementList* PdProject::GetElementList() const
{
    return Typed<PdCrossRefElementList>(m_pCrossRef, g_pdXRefID);
}

// Gives null both when there is no unit map and when the map has no such unit.
PdPou* PdProject::GetPou(const Pd_ID& id) const
{
    PdPouMap* pPous = GetPouMap();
    PdPou* pPou = nullptr;
    return pPous != nullptr && pPous->GetAt(id, pPou) ? pPou : nullptr;
}

// Lists a subroutine in the tree and returns the handle of the changed folder, or 0. A normal
// project leaves this to the list; a library adds a leaf to itself.
DWORD PdProject::AddSbr(DWORD nHandle)
{
    PdProjectList* pList = GetList();
    if (pList == nullptr)
        return 0;
    if (m_nProjectType == 0)
        return pList->AddSbr(nHandle);
    // A library lists its instructions as nodes of its own, numbered by the library.
    const PdNode* pNode = GetNode(nHandle);
    const auto* pPou = pNode != nullptr ? static_cast<const PdPou*>(pNode->QueryBase(g_pdPouID)) : nullptr;
    // A library shows only units that are instructions, and their numbering comes from the
    // signature server, so both are required.
    if (pPou == nullptr || !pPou->IsInst() || !m_pSigServer)
        return 0;
    int index = -1;
    for (int i = 0; i < pList->GetNumLibs(); ++i)
    {
        if (pList->GetLibAt(i) == this)
            index = i;
    }
    int library = 0;
    // The server identifies a library by its place in the project list. An index of -1 means that
    // this library is not in the list.
    if (index < 0 || FAILED(m_pSigServer->GetLibraryNumFromIndex(index, &library)))
        return 0;
    PdNode* pLeaf = GetNode(NewLeafNode());
    if (pLeaf == nullptr)
        return 0;
    // The leaf holds no unit, only an id made of the library number and the unit's offset.
    pLeaf->SetID(Pd_ID(library, pPou->GetIDOffset(), 0x080, GUID_NULL));
    return GetHandle();
}

// Mirrors AddSbr: the list handles a normal project, while a library deletes the node itself and
// returns its own handle on success.
DWORD PdProject::DelSbr(DWORD nHandle)
{
    PdProjectList* pList = GetList();
    if (pList == nullptr)
        return 0;
    if (m_nProjectType == 0)
        return pList->DelSbr(nHandle);
    return DelNode(nHandle) != 0 ? GetHandle() : 0;
}

// The id's type picks the owning map: 1000 to 1004 units, 3000 to 3003 symbol tables, 4000 to 4002
// status charts, 5000 to 5002 data blocks. So 5001 goes to the data block map, while 2000 fits no
// range and gives 0 with level untouched.
int PdProject::GetProtectionLevel(const Pd_ID& id, Pd_PROTECTION& level) const
{
    if (InRange(id.type, 1000, 1004))
    {
        const PdPouMap* pPous = GetPouMap();
        return pPous != nullptr && pPous->GetProtectionLevel(id, level) ? 1 : 0;
    }
    if (InRange(id.type, 3000, 3003))
    {
        const PdGlbTableMap* pTables = GetSymTableMap();
        return pTables != nullptr && pTables->GetProtectionLevel(id, level) ? 1 : 0;
    }
    if (InRange(id.type, 4000, 4002))
    {
        const PdStatusChartMap* pCharts = GetStatusChartMap();
        return pCharts != nullptr && pCharts->GetProtectionLevel(id, level) ? 1 : 0;
    }
    if (InRange(id.type, 5000, 5002))
    {
        const PdDataBlockMap* pBlocks = GetDBMap();
        return pBlocks != nullptr && pBlocks->GetProtectionLevel(id, level) ? 1 : 0;
    }
    return 0;
}

// Sets the protection of one object, not of the project, which has its own overload. The ranges
// must agree with those of the getter, or a level could be set and not read back.
int PdProject::SetProtectionLevel(const Pd_ID& id, Pd_PROTECTION level, const CByteArray& password)
{
    if (InRange(id.type, 1000, 1004))
    {
        PdPouMap* pPous = GetPouMap();
        return pPous != nullptr && pPous->SetProtectionLevel(id, level, password) ? 1 : 0;
    }
    if (InRange(id.type, 3000, 3003))
    {
        PdGlbTableMap* pTables = GetSymTableMap();
        return pTables != nullptr && pTables->SetProtectionLevel(id, level, password) ? 1 : 0;
    }
    if (InRange(id.type, 4000, 4002))
    {
        PdStatusChartMap* pCharts = GetStatusChartMap();
        return pCharts != nullptr && pCharts->SetProtectionLevel(id, level, password) ? 1 : 0;
    }
    if (InRange(id.type, 5000, 5002))
    {
        PdDataBlockMap* pBlocks = GetDBMap();
        return pBlocks != nullptr && pBlocks->SetProtectionLevel(id, level, password) ? 1 : 0;
    }
    return 0;
}

// Uses the same ranges as the two methods above; a new object type has to be added to all three.
int PdProject::GetPassword(const Pd_ID& id, CByteArray& password) const
{
    if (InRange(id.type, 1000, 1004))
    {
        const PdPouMap* pPous = GetPouMap();
        return pPous != nullptr && pPous->GetPassword(id, password) ? 1 : 0;
    }
    if (InRange(id.type, 3000, 3003))
    {
        const PdGlbTableMap* pTables = GetSymTableMap();
        return pTables != nullptr && pTables->GetPassword(id, password) ? 1 : 0;
    }
    if (InRange(id.type, 4000, 4002))
    {
        const PdStatusChartMap* pCharts = GetStatusChartMap();
        return pCharts != nullptr && pCharts->GetPassword(id, password) ? 1 : 0;
    }
    if (InRange(id.type, 5000, 5002))
    {
        const PdDataBlockMap* pBlocks = GetDBMap();
        return pBlocks != nullptr && pBlocks->GetPassword(id, password) ? 1 : 0;
    }
    return 0;
}

// Covers the units only; symbol tables, charts, data blocks and settings of this project stay as
// they are.
void PdProject::ShallowCopy(const PdProject& other)
{
    PdPouMap* pMine = GetPouMap();
    const PdPouMap* pTheirs = other.GetPouMap();
    if (pMine != nullptr && pTheirs != nullptr)
        pMine->ShallowCopy(*pTheirs);
}

void PdProject::ExitStatus()
{
    if (PdPouMap* pPous = GetPouMap())
        pPous->ExitStatus();
}

void PdProject::ExitRunModeEdit()
{
    if (PdPouMap* pPous = GetPouMap())
        pPous->ExitRunModeEdit();
}

// The data pages a wizard configuration's encoder wrote keep their rows as written, in either
// addressing: the wizards read and regenerate them, and a compile (each wizard compiles the
// project before its first page) must not rewrite another configuration's rows with the names
// of its symbols. The user's own pages switch as the program's operands do.
void PdProject::SwitchUserDataBlocks(bool bToSymbols)
{
    PdDataBlockMap* pBlocks = GetDBMap();
    if (pBlocks == nullptr)
        return;
    const PdWizardConfigList* pWizards = GetWizardListPointer();
    const auto isWizardPage = [pWizards](const CString& name)
    {
        // Pages without a name are never taken for wizard pages, even if a configuration has no
        // page name yet.
        if (pWizards == nullptr || name.IsEmpty())
            return false;
        for (int i = 0; i < pWizards->GetSize(); ++i)
        {
            const PdWizardConfiguration* pConfig = pWizards->GetAt(i);
            // Page names are matched without regard to case.
            if (pConfig != nullptr && pConfig->GetDataPageName().CompareNoCase(name) == 0)
                return true;
        }
        return false;
    };
    auto pos = pBlocks->GetStartPosition();
    while (pos != nullptr)
    {
        Pd_ID id;
        PdDataBlock* pBlock = nullptr;
        // Moves pos on to the next entry before the block is handled, so skipping a block with
        // continue cannot stall the loop.
        PdDataBlockMap::GetNextAssoc(pos, id, pBlock);
        if (pBlock == nullptr || isWizardPage(pBlock->GetName()))
            continue;
        if (bToSymbols)
            pBlock->SwitchToSymbol(1, 0);
        else
            pBlock->SwitchToValue(0, 0);
    }
}

// A null library id switches the whole project: units, charts and the user's data pages. Any other
// id must be this project's own; then only the units of that library switch and the symbol tables
// are prepared for it.
void PdProject::SwitchToSymbol(int mode, const GUID& library)
{
    PdPouMap* pPous = GetPouMap();
    if (library == GUID_NULL)
    {
        if (pPous != nullptr)
            pPous->SwitchToSymbol(mode);
        if (PdStatusChartMap* pCharts = GetStatusChartMap())
            pCharts->SwitchToSymbol();
        SwitchUserDataBlocks(true);
        return;
    }
    if (library != m_Guid)
        return;
    if (pPous != nullptr)
        pPous->SwitchToSymbol(library, mode);
    if (PdGlbTableMap* pTables = GetSymTableMap())
        pTables->PrepForLib(library);
}

// The way back to addresses. With a null id it covers the same three groups as SwitchToSymbol, so
// a pair of calls treats the same objects.
void PdProject::SwitchToValue(int mode, const GUID& library)
{
    PdPouMap* pPous = GetPouMap();
    if (library == GUID_NULL)
    {
        if (pPous != nullptr)
            pPous->SwitchToValue(mode);
        if (PdStatusChartMap* pCharts = GetStatusChartMap())
            pCharts->SwitchToValue();
        SwitchUserDataBlocks(false);
        return;
    }
    if (pPous != nullptr)
        pPous->SwitchToValue(library, mode);
    if (PdGlbTableMap* pTables = GetSymTableMap())
        pTables->PrepForLib(library);
}

void PdProject::FixLitPouOps()
{
    if (PdPouMap* pPous = GetPouMap())
        pPous->FixLitPouOps();
}

void PdProject::RefreshSymUses(int flag)
{
    if (PdPouMap* pPous = GetPouMap())
        pPous->RefreshSymUses(flag);
}
