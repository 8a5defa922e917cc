// The record of an up/down run: construction, the clearing steps of the states and the
// cartridge group with its images.
#include <Datawarden/updown/PdUpDownState.h>

#include <com/ComApi.h>

#include <cstring>

// Holds the state of an up/down run in one global record, which the execution methods work on by
// reference, and the remembered item selections of each task. Resets come in three depths:
// Initialize clears nearly everything, InitializeForGatherState drops project and target facts,
// and InitializeForValidationState drops the cartridge images, conditions, notes and run flags.
// Plain members are cleared and copied as byte ranges that step over the string members, so the
// declaration order in the class is part of how this code works.
UDMGR_DATA::_sSelected UDMGR_DATA::sSelectedCacheClearing = {1, 1, 1, 1, 1, 1};
UDMGR_DATA::_sSelected UDMGR_DATA::sSelectedCacheProgramming = {1, 1, 1, 1, 1, 1};
// Downloading and uploading start with the first two fields off, while the two caches above start
// with all six on.
UDMGR_DATA::_sSelected UDMGR_DATA::sSelectedCacheDownloading = {0, 0, 1, 1, 1, 1};
UDMGR_DATA::_sSelected UDMGR_DATA::sSelectedCacheUploading = {0, 0, 1, 1, 1, 1};

UDMGR_DATA g_sState;

namespace
{
// Zeroes the plain members from first up to (not including) last; both lie in one access
// section, so they are laid out in declaration order.
template <class A, class B> void ZeroRange(A* first, B* last)
{
    auto* begin = reinterpret_cast<char*>(first);
    auto* end = reinterpret_cast<char*>(last);
    // The length is the byte distance between the two addresses: two 4-byte members before last
    // give 8. Equal addresses clear nothing, but last must not lie before first, as the difference
    // would become a huge unsigned size.
    std::memset(begin, 0, static_cast<size_t>(end - begin));
}

struct StepText
{
    LONG nStep;
    LONG nTextId;
};
constexpr StepText kStepTexts[] = {
    {1, 15726},  {2, 15725},  {3, 15728},  {4, 15723},  {5, 15834},  {6, 15832},  {7, 15836},  {8, 15833},
    {9, 15835},  {10, 15831}, {11, 15830}, {12, 15815}, {13, 15814}, {14, 15816}, {15, 15812}, {16, 15709},
    {17, 15708}, {18, 15711}, {19, 15710}, {20, 15707}, {21, 15782}, {22, 15823}, {23, 15821}, {24, 15714},
};
} // namespace

// Looks the step up by a linear search, so step 3 gives 15728. A step without an entry, such as
// 25, gives 0.
LONG UDM_StepTextId(LONG nStep)
{
    for (const StepText& entry : kStepTexts)
        if (entry.nStep == nStep)
            return entry.nTextId;
    return 0;
}

// Each range ends where a string member begins, because overwriting a string object's bytes would
// destroy its internal state. A new plain member is cleared only if it is declared inside one of
// these ranges.
void UDMGR_DATA::ZeroPlain()
{
    ZeroRange(&m_bQuiet, &m_sProjectType);
    ZeroRange(&m_bProjectIsMx, &m_sActualType);
    ZeroRange(&m_bCart32K, &m_strFtpHost);
    ZeroRange(&m_bDetailsAvailable, &m_strFtpUser);
    // The end is exclusive, so the + 1 takes in bCommSetupProblem itself.
    ZeroRange(&m_bBatchDone, &bCommSetupProblem + 1);
}

UDMGR_DATA::UDMGR_DATA()
{
    // Must come before the assignments below, which lay the nonzero defaults over the cleared
    // members.
    ZeroPlain();
    m_bProgramBlock = m_bDataBlock = m_bSystemBlock = m_bModuleConfig = 1;
    m_bRecipesEnabled = m_bDataLogsEnabled = m_bProgramBlockEnabled = 1;
    m_bDataBlockEnabled = m_bSystemBlockEnabled = m_bModuleConfigEnabled = 1;
    m_nPortInfo = -1;
    m_nModulePos = -1;
    m_nDuplicateModulePos = -1;
}

void UDMGR_DATA::CopyFrom(const UDMGR_DATA& other)
{
    // Plain members byte for byte, strings by value; images stay with the source.
    std::memcpy(&m_bQuiet, &other.m_bQuiet,
                reinterpret_cast<const char*>(&other.m_sProjectType) - reinterpret_cast<const char*>(&other.m_bQuiet));
    std::memcpy(&m_bProjectIsMx, &other.m_bProjectIsMx,
                reinterpret_cast<const char*>(&other.m_sActualType) -
                    reinterpret_cast<const char*>(&other.m_bProjectIsMx));
    std::memcpy(&m_bCart32K, &other.m_bCart32K,
                reinterpret_cast<const char*>(&other.m_strFtpHost) - reinterpret_cast<const char*>(&other.m_bCart32K));
    std::memcpy(&m_bDetailsAvailable, &other.m_bDetailsAvailable,
                reinterpret_cast<const char*>(&other.m_strFtpUser) -
                    reinterpret_cast<const char*>(&other.m_bDetailsAvailable));
    std::memcpy(&m_bBatchDone, &other.m_bBatchDone,
                reinterpret_cast<const char*>(&other.bCommSetupProblem + 1) -
                    reinterpret_cast<const char*>(&other.m_bBatchDone));
    // The byte copies may bring the source's image addresses along. Dropping them leaves each
    // image with one owner, so the two destructors cannot free the same memory.
    m_pContainer = nullptr;
    m_nContainerSize = 0;
    for (int i = 0; i < UDM_CART_ITEMS; ++i)
    {
        m_apRecipeBlock[i] = nullptr;
        m_apDataLogBlock[i] = nullptr;
    }
    m_sProjectType = other.m_sProjectType;
    m_sProjectVersion = other.m_sProjectVersion;
    m_sActualType = other.m_sActualType;
    m_sActualVersion = other.m_sActualVersion;
    m_strFtpHost = other.m_strFtpHost;
    m_strFtpUser = other.m_strFtpUser;
    m_strFtpPassword = other.m_strFtpPassword;
    m_strConfigBaseName = other.m_strConfigBaseName;
}

UDMGR_DATA::UDMGR_DATA(const UDMGR_DATA& other)
{
    // A new record owns no images yet, so nothing is freed first, unlike in assignment.
    CopyFrom(other);
}

UDMGR_DATA& UDMGR_DATA::operator=(const UDMGR_DATA& other)
{
    // Without this test, assigning a record to itself would free its own images.
    if (this != &other)
    {
        // Has to precede the copy, which overwrites the pointers and would leak the images.
        FreeCartridgeGroup();
        CopyFrom(other);
    }
    return *this;
}

UDMGR_DATA::~UDMGR_DATA()
{
    FreeCartridgeGroup();
}

void UDMGR_DATA::FreeCartridgeGroup()
{
    // CoTaskMemFree ignores null, so an empty group or slot needs no test.
    CoTaskMemFree(m_pContainer);
    for (int i = 0; i < UDM_CART_ITEMS; ++i)
    {
        CoTaskMemFree(m_apRecipeBlock[i]);
        CoTaskMemFree(m_apDataLogBlock[i]);
    }
    // Follows the frees, which still need the addresses.
    ZeroRange(&m_nCartOverhead, &m_sConditions);
}

void UDMGR_DATA::ZeroConditions()
{
    std::memset(&m_sConditions, 0, sizeof(m_sConditions));
}

// Also withdraws a pending cancel, since the execution reads bAbort from these notes.
void UDMGR_DATA::ZeroNotes()
{
    std::memset(&m_sNotes, 0, sizeof(m_sNotes));
}

BOOL UDMGR_DATA::ConditionsClear() const
{
    static const UDM_CONDITIONS kZero = {};
    // Compares raw bytes, padding included, which fits ZeroConditions clearing with memset. One
    // nonzero byte anywhere makes the result false.
    return std::memcmp(&m_sConditions, &kZero, sizeof(kZero)) == 0;
}

void UDMGR_DATA::ZeroRunFlags()
{
    // Clearing m_bBatchDone lets ClearAction send its single whole clear again, but m_bBatch goes
    // too, so a batch must be requested after this reset.
    m_bBatchDone = m_bBatch = m_bSucceeded = 0;
    m_nItemIndex = 0;
    m_bSecondSdbPass = 0;
}

void UDMGR_DATA::Initialize()
{
    // Request, progress and text fields (the access point stays).
    sCOMMZel_AP_DATA accessPoint = m_sAccessPoint;
    // This range runs over the access point as well, hence the copy taken before and put back
    // after.
    ZeroRange(&m_bQuiet, &m_bRecipesEnabled);
    m_sAccessPoint = accessPoint;
    m_bProgramBlock = m_bDataBlock = m_bSystemBlock = m_bModuleConfig = 1;
    m_bRecipes = m_bDataLogs = 0;
    m_sProjectType.Empty();
    m_sProjectVersion.Empty();
    m_strFtpHost.Empty();
    m_strFtpUser.Empty();
    m_strFtpPassword.Empty();
    m_strConfigBaseName.Empty();
    // Project facts (the controller facts, items 66 to 88, stay).
    ZeroRange(&m_bProjectIsMx, &m_bPlcIsLx);
    // Target flags, address text, destination.
    ZeroRange(&m_bLinkIsTcpIp, &m_nPortInfo);
    std::memset(&m_sDest, 0, sizeof(m_sDest));
    m_nModuleSmOffset = m_nModuleCmdByte = 0;
    ZeroRange(&m_bDetailsAvailable, &m_nCartOverhead);
    FreeCartridgeGroup();
    ZeroConditions();
    ZeroNotes();
    ZeroRange(&m_anProjectModuleType[0], &m_strFtpUser);
    // The dialog's words after these stay: they carry the status of the last run into the
    // report of the next initialisation.
    ZeroRange(&m_bBatchDone, &m_nModuleConfigHintTextId + 1);
    // Put back after the ranges have been zeroed, because 0 would pass for a real value.
    // DownloadSDB, for one, tests for a negative port.
    m_nPortInfo = -1;
    m_nModulePos = -1;
    m_nDuplicateModulePos = -1;
}

void UDMGR_DATA::InitializeForGatherState()
{
    m_sProjectType.Empty();
    m_sProjectVersion.Empty();
    ZeroRange(&m_bProjectIsMx, &m_bPlcIsLx);
    ZeroRange(&m_bCart32K, &m_bLinkIsTcpIp);
    // The validation reset completes this one; the item selection and FTP strings are left alone.
    InitializeForValidationState();
}

void UDMGR_DATA::InitializeForValidationState()
{
    FreeCartridgeGroup();
    ZeroConditions();
    ZeroNotes();
    ZeroRunFlags();
}

void UDMGR_DATA::LoadSelection(const _sSelected& cache)
{
    m_bRecipes = cache.bRecipes;
    m_bDataLogs = cache.bDataLogs;
    m_bProgramBlock = cache.bProgramBlock;
    m_bDataBlock = cache.bDataBlock;
    m_bSystemBlock = cache.bSystemBlock;
    m_bModuleConfig = cache.bModuleConfig;
}

// The execute states call this at their start unless the run is quiet, so LoadSelection can bring
// back the last choice for that task.
void UDMGR_DATA::StoreSelection(_sSelected& cache) const
{
    cache.bRecipes = m_bRecipes;
    cache.bDataLogs = m_bDataLogs;
    cache.bProgramBlock = m_bProgramBlock;
    cache.bDataBlock = m_bDataBlock;
    cache.bSystemBlock = m_bSystemBlock;
    cache.bModuleConfig = m_bModuleConfig;
}
