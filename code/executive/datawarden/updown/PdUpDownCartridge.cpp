// The memory cartridge in the up/down run: what the cartridge can hold and holds, the recipe,
// data log and container blocks built from the project, the space check, and their transfer.
#include <Datawarden/updown/PdUpDownMgr.h>

#include <com/ComApi.h>

#include <cstring>

namespace
{
// The block type given to the communication calls for recipe, data log and container blocks.
// Project()->AssembleBlock takes 2 for the same recipes and data logs, so the two numberings must
// not be mixed.
constexpr LONG kCommDB = 10;

// Polled between steps and between items. A stop is no error: the loops that see it return the
// result they hold, which is 0 at that point.
BOOL Aborted()
{
    return g_sState.m_sNotes.bAbort != 0;
}

// Cuts the name to 23 bytes and leaves the rest zero, so the field is always terminated: a name of
// 30 bytes keeps its first 23 and target[23] stays 0.
void CopyName(BYTE (&target)[24], const CString& name)
{
    std::memset(target, 0, sizeof(target));
    const int n = name.GetLength() < 23 ? name.GetLength() : 23;
    std::memcpy(target, static_cast<const char*>(name), static_cast<size_t>(n));
}

// The two time structures are separate types with the same fields. The values are copied as they
// are, with no change of time zone.
sBLOCKZel_SYSTEMTIME ToBlockTime(const sCOMMZel_SYSTEMTIME& t)
{
    sBLOCKZel_SYSTEMTIME r;
    r.wYear = t.wYear;
    r.wMonth = t.wMonth;
    r.wDayOfWeek = t.wDayOfWeek;
    r.wDay = t.wDay;
    r.wHour = t.wHour;
    r.wMinute = t.wMinute;
    r.wSecond = t.wSecond;
    r.wMilliseconds = t.wMilliseconds;
    return r;
}

// The container object of the run, held from its first use to the end of the execution.
IGPBZel* s_pContainer = nullptr;
} // namespace

// Creates the container on first use and initializes it once. The result is null without a project
// or when creation fails, and a later call then tries again. The reference stays with
// s_pContainer, so callers must not release it.
static IGPBZel* Container(IUpDownProject* pProject)
{
    if (s_pContainer == nullptr && pProject != nullptr)
    {
        if (pProject->CreateContainer(&s_pContainer) == 0 && s_pContainer != nullptr)
            s_pContainer->InitializeGPB();
    }
    return s_pContainer;
}

// Clearing the pointer makes a second call harmless and lets the next Container() call create a
// fresh object.
void UDM_ReleaseContainer()
{
    if (s_pContainer != nullptr)
    {
        s_pContainer->Release();
        s_pContainer = nullptr;
    }
}

// Sorts the cartridge into one of two classes by its size: exactly UDM_CART_32K sets m_bCart32K,
// more sets m_bCartLarge, less sets neither. ExecuteGPB and the directory check work for the large
// class only.
HRESULT CUpDownMgr::GatherMCInfo()
{
    UDMGR_DATA& s = g_sState;
    UDM_DEVICE_FACTS facts;
    HRESULT hr = Project()->GetDeviceFacts(s.m_sActualType, s.m_sActualVersion, &facts);
    if (hr == 0)
    {
        s.m_bCartSizeReadable = facts.bReadMCSizeSupported ? 1 : 0;
        s.m_bCart32KNotProgrammable = facts.bPgmMC32KSupported ? 0 : 1;
    }
    s.m_bCart32K = s.m_bCartLarge = 0;
    if (s.m_bCartSizeReadable && hr == 0)
    {
        // The bytes already in use are kept for a download only, where they become the overhead of
        // the space check.
        hr = Comm()->GetMCSize(s.m_sDest, &s.m_sCartData);
        if (hr == 0 && s.IsDownloading())
            s.m_nCartBlockBytes = s.m_sCartData.m_lBlockBytesUsed;
        if (s.m_sCartData.m_nMCSize == UDM_CART_32K)
            s.m_bCart32K = 1;
        else if (s.m_sCartData.m_nMCSize > UDM_CART_32K)
            s.m_bCartLarge = 1;
    }
    else
    {
        // The size cannot be asked for, so 32K is assumed. When the device facts themselves
        // failed, that error is still returned along with this assumption.
        s.m_sCartData.m_nMCSize = UDM_CART_32K;
        s.m_bCart32K = 1;
    }
    return hr;
}

// Records the length of each recipe and data log block by slot. A slot other than zero is what
// later tells the transfer and delete loops that the block exists. Only listed blocks write a
// slot; nothing here zeroes the others.
HRESULT CUpDownMgr::GatherMCContents()
{
    UDMGR_DATA& s = g_sState;
    sCOMMZel_BLOCK_INFORMATION* pList = nullptr;
    int nCount = 0;
    HRESULT hr = Comm()->GetAllBlocks(s.m_sDest, &pList, &nCount);
    if (hr == 0)
    {
        for (int i = 0; i < nCount; ++i)
        {
            const sCOMMZel_BLOCK_INFORMATION& e = pList[i];
            if (e.m_eBlockStatus != 2)
                continue;
            const LONG n = e.m_nBlockNumber;
            // Half-open ranges keep the index within 0 to UDM_CART_ITEMS - 1: block
            // UDM_RECIPE_BLOCK + 2 lands in slot 2, and UDM_RECIPE_BLOCK + UDM_CART_ITEMS is no
            // recipe.
            if (n >= UDM_RECIPE_BLOCK && n < UDM_RECIPE_BLOCK + UDM_CART_ITEMS)
                s.m_anCartRecipeSize[n - UDM_RECIPE_BLOCK] = e.m_lBlockLength;
            else if (n >= UDM_DATALOG_BLOCK && n < UDM_DATALOG_BLOCK + UDM_CART_ITEMS)
                s.m_anCartDataLogSize[n - UDM_DATALOG_BLOCK] = e.m_lBlockLength;
        }
    }
    // Freed on failure too: the list starts as null, which CoTaskMemFree accepts.
    CoTaskMemFree(pList);
    return hr;
}

// Marks which slots are taken without reading lengths. The flags are only ever set here, and a
// cartridge that is not large is not asked at all.
HRESULT CUpDownMgr::GatherMCDataLogAndRecipeExistence()
{
    UDMGR_DATA& s = g_sState;
    if (!s.m_bCartLarge)
        return 0;
    sCOMMZel_DIR2_DATA* pList = nullptr;
    int nCount = 0;
    HRESULT hr = Comm()->Directory2(s.m_sDest, kCommDB, &pList, &nCount);
    // A cartridge without data blocks is a normal, empty answer, so the flags are left as they are
    // and the call succeeds.
    if (hr == UDM_E_NO_DATA_BLOCKS)
        hr = 0;
    else if (hr == 0)
    {
        for (int i = 0; i < nCount; ++i)
        {
            if (pList[i].m_eBlockLocation != 1)
                continue;
            const LONG n = pList[i].m_nBlockNumber;
            if (n >= UDM_RECIPE_BLOCK && n < UDM_RECIPE_BLOCK + UDM_CART_ITEMS)
                s.m_abCartRecipe[n - UDM_RECIPE_BLOCK] = 1;
            else if (n >= UDM_DATALOG_BLOCK && n < UDM_DATALOG_BLOCK + UDM_CART_ITEMS)
                s.m_abCartDataLog[n - UDM_DATALOG_BLOCK] = 1;
        }
    }
    CoTaskMemFree(pList);
    return hr;
}

// Fills the descriptions of what the cartridge holds now, from its container block if that can be
// read, otherwise from the directory entry of each block. BuildGPB needs them to carry over what
// the run does not replace.
HRESULT CUpDownMgr::GatherGPB()
{
    UDMGR_DATA& s = g_sState;
    const LONG nTask = s.m_nTask;
    // The step shown is changed for this read only. Both ways out put the caller's step back.
    SetTask(eUDM_STEP_READ_CONTAINER);
    IGPBZel* pContainer = Container(Project());
    if (pContainer == nullptr)
    {
        SetTask(nTask);
        return E_POINTER;
    }
    BYTE* pImage = nullptr;
    int nImage = 0;
    HRESULT hr = Comm()->UploadBlock(s.m_sDest, kCommDB, UDM_CONTAINER_BLOCK, 2, &pImage, &nImage);
    if (hr == 0)
    {
        hr = pContainer->SetGPB(pImage, nImage);
        // The reads form a chain: the first failure stops the remaining ones and becomes the
        // result.
        if (hr == 0)
            hr = pContainer->GetCpuBlocks(&s.m_asCartBlockInfo[0], &s.m_asCartBlockInfo[1], &s.m_asCartBlockInfo[2]);
        for (int i = 0; hr == 0 && i < UDM_CART_ITEMS; ++i)
            hr = pContainer->GetRecipe(i, &s.m_asCartRecipeInfo[i]);
        for (int i = 0; hr == 0 && i < UDM_CART_ITEMS; ++i)
            hr = pContainer->GetDataLog(i, &s.m_asCartDataLogInfo[i]);
        CoTaskMemFree(pImage);
        s.m_nContainerSize = 0;
    }
    else
    {
        // No readable container block: the descriptions come from the cartridge itself.
        hr = 0;
        // Any failure to read the block leads here and is not passed on. The object is initialized
        // again so that nothing of an image set earlier remains in it.
        pContainer->InitializeGPB();
        // Type and number are read as pairs: (8, 1), (10, 1), (11, 0). The order is program, data,
        // system block, as BuildGPB passes them on.
        const LONG types[3] = {8, 10, 11};
        const LONG numbers[3] = {1, 1, 0};
        for (int k = 0; k < 3; ++k)
        {
            // Cleared before the lookup, so a block that is not found is described as all zero.
            s.m_asCartBlockInfo[k] = sGPBZel_CPU_BLOCK_INFO{};
            sCOMMZel_DIR3_DATA dir{};
            if (Comm()->Directory3(s.m_sDest, types[k], numbers[k], 2, &dir) == 0)
            {
                s.m_asCartBlockInfo[k].dwSize = static_cast<DWORD>(dir.m_lBlockLength);
                s.m_asCartBlockInfo[k].sCreatedTime = ToBlockTime(dir.m_sCreateTime);
                s.m_asCartBlockInfo[k].sModifiedTime = ToBlockTime(dir.m_sModifyTime);
            }
        }
        for (int i = 0; i < UDM_CART_ITEMS; ++i)
        {
            // The directory gives length and times only. Names, counts and set sizes therefore
            // stay zero on this path.
            s.m_asCartRecipeInfo[i] = sGPBZel_RECIPE_INFO{};
            s.m_asCartDataLogInfo[i] = sGPBZel_DATA_LOG_INFO{};
            sCOMMZel_DIR3_DATA dir{};
            if (Comm()->Directory3(s.m_sDest, kCommDB, UDM_RECIPE_BLOCK + i, 2, &dir) == 0)
            {
                s.m_asCartRecipeInfo[i].dwSize = static_cast<DWORD>(dir.m_lBlockLength);
                s.m_asCartRecipeInfo[i].sCreatedTime = ToBlockTime(dir.m_sCreateTime);
                s.m_asCartRecipeInfo[i].sModifiedTime = ToBlockTime(dir.m_sModifyTime);
            }
            dir = {};
            if (Comm()->Directory3(s.m_sDest, kCommDB, UDM_DATALOG_BLOCK + i, 2, &dir) == 0)
            {
                s.m_asCartDataLogInfo[i].dwSize = static_cast<DWORD>(dir.m_lBlockLength);
                s.m_asCartDataLogInfo[i].sCreatedTime = ToBlockTime(dir.m_sCreateTime);
                s.m_asCartDataLogInfo[i].sModifiedTime = ToBlockTime(dir.m_sModifyTime);
            }
        }
    }
    SetTask(nTask);
    return hr;
}

// Assembles the selected recipes and data logs from the project, describes them, and ends by
// building the new container image. The assembled images are owned by g_sState until
// ExecuteRecipes and ExecuteDataLogs send and free them. A clearing run assembles nothing.
HRESULT CUpDownMgr::GatherRecipeAndDataLogBlocks()
{
    UDMGR_DATA& s = g_sState;
    HRESULT hr = GatherGPB();
    if (hr != 0)
        return hr;
    UDM_WIZARD_INFO info;
    // With neither kind selected the project is not asked, and the item lists stay empty.
    if (s.m_bRecipes || s.m_bDataLogs)
        Project()->GetWizardInfo(&info);
    if (s.m_bRecipes && !s.IsClearing())
    {
        for (const UDM_WIZARD_ITEM& item : info.recipes)
        {
            const LONG d = item.nIdentifier;
            // The identifier is used as array index and as offset to the block number, so one
            // outside the slots is passed over.
            if (d < 0 || d >= UDM_CART_ITEMS)
                continue;
            // An image left from an earlier run is freed before its pointer is overwritten. The
            // null keeps the slot from pointing at freed memory if assembling fails.
            CoTaskMemFree(s.m_apRecipeBlock[d]);
            s.m_apRecipeBlock[d] = nullptr;
            hr = Project()->AssembleBlock(2, UDM_RECIPE_BLOCK + d, -1, TRUE, FALSE, FALSE, &s.m_apRecipeBlock[d],
                                          &s.m_anRecipeSize[d], nullptr, nullptr);
            if (hr == 0)
            {
                sGPBZel_RECIPE_INFO& r = s.m_asRecipeInfo[d];
                r = sGPBZel_RECIPE_INFO{};
                CopyName(r.byaName, item.strName);
                r.dwSize = static_cast<DWORD>(s.m_anRecipeSize[d]);
                r.dwDataSetCount = item.dwCount;
                r.dwDataSetSize = item.dwSetSize;
                r.sCreatedTime = item.sCreated;
                r.sModifiedTime = item.sModified;
            }
        }
    }
    if (hr == 0 && s.m_bDataLogs && !s.IsClearing())
    {
        for (const UDM_WIZARD_ITEM& item : info.dataLogs)
        {
            const LONG e = item.nIdentifier;
            if (e < 0 || e >= UDM_CART_ITEMS)
                continue;
            CoTaskMemFree(s.m_apDataLogBlock[e]);
            s.m_apDataLogBlock[e] = nullptr;
            hr = Project()->AssembleBlock(2, UDM_DATALOG_BLOCK + e, -1, TRUE, FALSE, FALSE, &s.m_apDataLogBlock[e],
                                          &s.m_anDataLogSize[e], nullptr, nullptr);
            if (hr == 0)
            {
                // One record more than configured is reserved: a count of 100 with sets of 20
                // bytes gives 101 records and an area of 2020 bytes.
                const DWORD records = item.dwCount + 1;
                s.m_anDataLogArea[e] = static_cast<LONG>(records * item.dwSetSize);
                sGPBZel_DATA_LOG_INFO& r = s.m_asDataLogInfo[e];
                r = sGPBZel_DATA_LOG_INFO{};
                CopyName(r.byaName, item.strName);
                // The size described covers block and record area: a block of 60 bytes with an
                // area of 2020 gives 2080. Only the 60 are sent later by ExecuteDataLogs.
                r.dwSize = static_cast<DWORD>(s.m_anDataLogSize[e] + s.m_anDataLogArea[e]);
                r.dwRecordSize = item.dwSetSize;
                r.dwMaxRecords = records;
                r.bDoesClearOnUpload = item.bClearOnUpload;
                r.bTimeStampEnabled = item.bTimeStamp;
                r.bDateStampEnabled = item.bDateStamp;
                r.sCreatedTime = item.sCreated;
                r.sModifiedTime = item.sModified;
            }
        }
    }
    // The same three blocks as in GatherGPB, but asked with 0 instead of 2 as the last argument
    // and kept apart in m_asPgmBlockInfo, which BuildGPB uses when programming.
    if (hr == 0 && s.IsProgramming())
    {
        const LONG types[3] = {8, 10, 11};
        const LONG numbers[3] = {1, 1, 0};
        for (int k = 0; k < 3; ++k)
        {
            s.m_asPgmBlockInfo[k] = sGPBZel_CPU_BLOCK_INFO{};
            sCOMMZel_DIR3_DATA dir{};
            if (Comm()->Directory3(s.m_sDest, types[k], numbers[k], 0, &dir) == 0)
            {
                s.m_asPgmBlockInfo[k].dwSize = static_cast<DWORD>(dir.m_lBlockLength);
                s.m_asPgmBlockInfo[k].sCreatedTime = ToBlockTime(dir.m_sCreateTime);
                s.m_asPgmBlockInfo[k].sModifiedTime = ToBlockTime(dir.m_sModifyTime);
            }
        }
    }
    return hr == 0 ? BuildGPB() : hr;
}

// Composes the container image that will describe the cartridge after the run. It relies on
// GatherGPB for the present descriptions and on the assembled ones for the new. The image goes to
// g_sState, where its size counts in CheckMCUsage and ExecuteGPB sends it.
HRESULT CUpDownMgr::BuildGPB()
{
    UDMGR_DATA& s = g_sState;
    IGPBZel* pContainer = Container(Project());
    if (pContainer == nullptr)
        return E_POINTER;
    HRESULT hr;
    if (s.IsProgramming())
    {
        // A block that is not selected for programming is described as empty, not with its present
        // data.
        const sGPBZel_CPU_BLOCK_INFO none{};
        hr = pContainer->InitCpuBlocks(s.m_bProgramBlock ? s.m_asPgmBlockInfo[0] : none,
                                       s.m_bDataBlock ? s.m_asPgmBlockInfo[1] : none,
                                       s.m_bSystemBlock ? s.m_asPgmBlockInfo[2] : none);
    }
    else
        hr = pContainer->InitCpuBlocks(s.m_asCartBlockInfo[0], s.m_asCartBlockInfo[1], s.m_asCartBlockInfo[2]);
    if (hr == 0)
    {
        hr = pContainer->InitRecipes();
        for (int i = 0; hr == 0 && i < UDM_CART_ITEMS; ++i)
        {
            // A download replaces the selected kind and carries the other over. Clearing keeps
            // only the kind that is not selected. Programming describes only what is selected and
            // carries nothing over.
            if (s.IsDownloading())
                pContainer->AddRecipe(i, s.m_bRecipes ? s.m_asRecipeInfo[i] : s.m_asCartRecipeInfo[i]);
            else if (s.IsClearing() && !s.m_bRecipes)
                pContainer->AddRecipe(i, s.m_asCartRecipeInfo[i]);
            else if (s.IsProgramming() && s.m_bRecipes)
                pContainer->AddRecipe(i, s.m_asRecipeInfo[i]);
        }
    }
    if (hr == 0)
    {
        hr = pContainer->InitDataLogs();
        for (int i = 0; hr == 0 && i < UDM_CART_ITEMS; ++i)
        {
            // Same choice as for the recipes, made on m_bDataLogs: a download of recipes alone
            // keeps the present data log descriptions.
            if (s.IsDownloading())
                pContainer->AddDataLog(i, s.m_bDataLogs ? s.m_asDataLogInfo[i] : s.m_asCartDataLogInfo[i]);
            else if (s.IsClearing() && !s.m_bDataLogs)
                pContainer->AddDataLog(i, s.m_asCartDataLogInfo[i]);
            else if (s.IsProgramming() && s.m_bDataLogs)
                pContainer->AddDataLog(i, s.m_asDataLogInfo[i]);
        }
    }
    // The former image is freed before GetGPB replaces the pointer. With pointer and size at zero,
    // ExecuteGPB has nothing to send if no image is delivered.
    CoTaskMemFree(s.m_pContainer);
    s.m_pContainer = nullptr;
    s.m_nContainerSize = 0;
    pContainer->GetGPB(&s.m_pContainer, &s.m_nContainerSize);
    return hr;
}

// Adds up what the selected CPU blocks will take on the cartridge, starting from a fixed 356
// bytes. Used for programming only; a download takes the bytes in use that the cartridge reports.
void CUpDownMgr::CalculateMCOverhead()
{
    UDMGR_DATA& s = g_sState;
    s.m_nCartOverhead = 356;
    sCOMMZel_DIR3_DATA dir{};
    if (s.m_bProgramBlock)
    {
        const HRESULT hr = Comm()->Directory3(s.m_sDest, 8, 1, 0, &dir);
        // A program block of 1000 bytes gives 356 + 1000 = 1356; a missing one counts 39, giving
        // 395. Any other error ends the sum here, without the data and system blocks.
        if (hr == 0)
            s.m_nCartOverhead += dir.m_lBlockLength;
        else if (hr == UDM_E_BLOCK_NOT_FOUND)
            s.m_nCartOverhead += 39;
        else
            return;
    }
    if (s.m_bDataBlock)
    {
        UDM_DEVICE_FACTS facts;
        if (Project()->GetDeviceFacts(s.m_sActualType, s.m_sActualVersion, &facts) == 0)
        {
            dir = {};
            // Only the third section of the data block counts, or 0 if the lookup fails, plus 36:
            // a section of 200 bytes adds 236 before the device's own memory limit value.
            const LONG d = Comm()->Directory3(s.m_sDest, 10, 1, 0, &dir) == 0 ? dir.m_lSection3Length : 0;
            s.m_nCartOverhead += d + 36;
            if (facts.bHasMemoryLimit5)
                s.m_nCartOverhead += facts.nMemoryLimit5;
        }
    }
    if (s.m_bSystemBlock)
    {
        dir = {};
        const HRESULT hr = Comm()->Directory3(s.m_sDest, 11, 0, 0, &dir);
        if (hr == 0)
            s.m_nCartOverhead += dir.m_lBlockLength;
        else if (hr == UDM_E_BLOCK_NOT_FOUND)
        {
            // If block 0 is missing, block 2 is looked up with 1 as the last argument. If that
            // fails too, no length is added.
            dir = {};
            if (Comm()->Directory3(s.m_sDest, 11, 2, 1, &dir) == 0)
                s.m_nCartOverhead += dir.m_lBlockLength;
        }
        // Added whatever the lookups gave: a block of 500 bytes counts 808, a missing one 308.
        s.m_nCartOverhead += 308;
    }
}

// Needs the byte sums, the overhead and the container size in place, so it must run after BuildGPB
// and the summing loops.
void CUpDownMgr::CheckMCUsage()
{
    UDMGR_DATA& s = g_sState;
    // A size of 0 gives nothing to compare with, so no shortage is worked out.
    if (s.m_nCartSize != 0)
    {
        const LONG free =
            s.m_nCartSize - (s.m_nDataLogBytes + s.m_nContainerSize + s.m_nRecipeBytes + s.m_nCartOverhead);
        // With a size of 65536 and 66000 bytes needed, free is -464 and the overflow is recorded
        // as 464. An exact fit is no overflow.
        if (free < 0)
            s.m_sConditions.nCartOverflowBytes = -free;
    }
    s.m_sConditions.bCartOverflow = s.m_sConditions.nCartOverflowBytes != 0 ? 1 : 0;
}

// Finds out which blocks there are to upload. A quiet run skips this, and the result is 0 even if
// the listing fails.
HRESULT CUpDownMgr::DoCompileStateUploading()
{
    if (!g_sState.m_bQuiet)
    {
        SetTask(eUDM_STEP_PREPARE);
        GatherMCContents();
    }
    return 0;
}

// Prepares a download of recipes or data logs: cartridge facts and contents first, then the new
// blocks, then the space check. With neither selected the cartridge is not touched.
HRESULT CUpDownMgr::DoCompileStateDownloading()
{
    UDMGR_DATA& s = g_sState;
    if (!s.m_bRecipes && !s.m_bDataLogs)
        return 0;
    HRESULT hr = GatherMCInfo();
    if (hr == 0)
    {
        // A large cartridge with an ID of 0 is programmed first. Its facts are then read again,
        // since the ones read before no longer describe it, and only then its contents.
        if (s.m_bCartLarge && s.m_sCartData.m_nMCID == 0)
        {
            hr = ProgramMC(s.m_bCartSizeReadable, FALSE, FALSE, FALSE);
            if (hr == 0)
                hr = GatherMCInfo();
            if (hr == 0)
                GatherMCContents();
        }
        else
            GatherMCContents();
    }
    s.m_nCartSize = s.m_sCartData.m_nMCSize;
    s.m_nCartOverhead = s.m_nCartBlockBytes;
    if (hr == 0)
        hr = GatherRecipeAndDataLogBlocks();
    // Set to zero first because the loop below adds to them; a repeated preparation would
    // otherwise count the same blocks twice.
    s.m_nRecipeBytes = s.m_nDataLogBytes = 0;
    if (hr == 0)
    {
        for (int i = 0; i < UDM_CART_ITEMS; ++i)
        {
            // The kind that is not selected stays on the cartridge, so its present size counts in
            // place of a new one.
            s.m_nRecipeBytes += s.m_bRecipes ? s.m_anRecipeSize[i] : s.m_anCartRecipeSize[i];
            const LONG c = s.m_bDataLogs ? s.m_anDataLogSize[i] + s.m_anDataLogArea[i] : s.m_anCartDataLogSize[i];
            // Each data log present costs 8 bytes more: a block of 60 with an area of 2020 counts
            // 2088, while an empty slot counts nothing.
            if (c != 0)
                s.m_nDataLogBytes += c + 8;
        }
        s.m_nCartBlockBytes = s.m_sCartData.m_lBlockBytesUsed;
    }
    CheckMCUsage();
    return hr;
}

// Prepares the container that will describe what is left after clearing. Contents are listed
// afterwards because the delete loops go by those sizes.
HRESULT CUpDownMgr::DoCompileStateClearing()
{
    UDMGR_DATA& s = g_sState;
    SetTask(eUDM_STEP_PREPARE);
    const HRESULT hr = GatherRecipeAndDataLogBlocks();
    if (hr == 0)
        GatherMCContents();
    // Batch mode is chosen only when all three CPU blocks are to be cleared.
    if (s.m_bProgramBlock && s.m_bDataBlock && s.m_bSystemBlock)
    {
        s.m_bBatchDone = 0;
        s.m_bBatch = 1;
    }
    return hr;
}

// Programming always runs as a batch. The sums take in selected recipes and data logs only, in
// line with BuildGPB, which carries nothing over here.
HRESULT CUpDownMgr::DoCompileStateProgramming()
{
    UDMGR_DATA& s = g_sState;
    SetTask(eUDM_STEP_PREPARE);
    s.m_bBatch = 1;
    HRESULT hr = GatherRecipeAndDataLogBlocks();
    if (hr == 0)
    {
        GatherMCContents();
        if (s.m_bRecipes)
            for (int i = 0; i < UDM_CART_ITEMS; ++i)
                s.m_nRecipeBytes += s.m_anRecipeSize[i];
        if (s.m_bDataLogs)
            for (int i = 0; i < UDM_CART_ITEMS; ++i)
                s.m_nDataLogBytes += s.m_anDataLogSize[i] + (s.m_anDataLogArea[i] != 0 ? s.m_anDataLogArea[i] + 8 : 0);
    }
    // The size comes from the cartridge data already held in g_sState; it is not asked for again
    // here.
    s.m_nCartSize = s.m_sCartData.m_nMCSize;
    if (hr == 0)
    {
        CalculateMCOverhead();
        CheckMCUsage();
    }
    return hr;
}

// Runs the steps in a fixed order, each only if the one before succeeded and no stop was asked
// for. The next state is set at the start, so it holds on failure as well.
HRESULT CUpDownMgr::DoExecutionStateProgramming(int& nNext)
{
    UDMGR_DATA& s = g_sState;
    nNext = eUDM_STATE_READY;
    if (!s.m_bQuiet)
        s.StoreSelection(UDMGR_DATA::sSelectedCacheProgramming);
    HRESULT hr = 0;
    if (!Aborted())
    {
        SetTask(eUDM_STEP_PROGRAM_CARTRIDGE);
        hr = ExecuteBatch();
    }
    if (hr == 0 && s.m_bRecipes && !Aborted())
    {
        SetTask(eUDM_STEP_DOWNLOAD_RECIPES);
        hr = ExecuteRecipes();
    }
    if (hr == 0 && s.m_bDataLogs && !Aborted())
    {
        SetTask(eUDM_STEP_DOWNLOAD_DATALOGS);
        hr = ExecuteDataLogs();
    }
    // The container goes last, once the blocks it describes have been written. A failure or stop
    // before this point leaves the new one unwritten.
    if (hr == 0 && !Aborted())
    {
        SetTask(eUDM_STEP_WRITE_CONTAINER);
        hr = ExecuteGPB();
    }
    return hr;
}

// One routine for all directions: upload into the project, clear, or replace on the cartridge. It
// relies on the sizes from GatherMCContents and, when writing, on the images from
// GatherRecipeAndDataLogBlocks.
HRESULT CUpDownMgr::ExecuteRecipes()
{
    UDMGR_DATA& s = g_sState;
    HRESULT hr = 0;
    if (s.IsUploading())
    {
        for (int i = 0; i < UDM_CART_ITEMS; ++i)
        {
            if (Aborted())
                return hr;
            if (s.m_anCartRecipeSize[i] == 0)
                continue;
            s.m_nItemIndex = i;
            OnUpdate();
            BYTE* pImage = nullptr;
            int nImage = 0;
            hr = Comm()->UploadBlock(s.m_sDest, kCommDB, UDM_RECIPE_BLOCK + i, 2, &pImage, &nImage);
            if (hr != 0)
                return hr;
            hr = Project()->DisassembleBlock(2, pImage, nImage, nullptr, 0, s.m_bChineseUserMode);
            // Freed before the result is looked at, so every way out below is covered.
            CoTaskMemFree(pImage);
            // One recipe that cannot be decoded is noted by slot and the upload goes on with the
            // next. Any other error ends it.
            if (hr == eBLOCKZel_ERROR_CORRUPTED_BLOCK)
            {
                s.m_sConditions.abRecipeUndecodable[i] = 1;
                hr = 0;
            }
            else if (hr != 0)
                return hr;
        }
        return hr;
    }
    if (s.IsClearing())
    {
        hr = DeleteGPB();
        return hr == 0 ? DeleteRecipes() : hr;
    }
    // The container is deleted before the blocks it describes, so it does not outlast them if a
    // later step fails.
    hr = DeleteGPB();
    if (hr == 0)
        hr = DeleteRecipes();
    // When data logs are replaced as well, the old ones go now, before any new recipe is written.
    // ExecuteDataLogs counts on this and does not delete them again.
    if (hr == 0 && s.m_bDataLogs)
        hr = DeleteDataLogs();
    for (int i = 0; hr == 0 && i < UDM_CART_ITEMS; ++i)
    {
        if (s.m_apRecipeBlock[i] != nullptr && s.m_anRecipeSize[i] != 0)
        {
            s.m_nItemIndex = i;
            OnUpdate();
            hr = Comm()->DownloadBlock(s.m_sDest, kCommDB, UDM_RECIPE_BLOCK + i, s.m_apRecipeBlock[i],
                                       static_cast<int>(s.m_anRecipeSize[i]));
        }
        // The image is freed whether it was sent or not. After a failure the loop ends, and images
        // not reached stay in their slots until the next assembly for that slot frees them.
        CoTaskMemFree(s.m_apRecipeBlock[i]);
        s.m_apRecipeBlock[i] = nullptr;
    }
    return hr;
}

// The counterpart of ExecuteRecipes for data logs. In a run with both kinds it must come second,
// since ExecuteRecipes has then removed the old data logs.
HRESULT CUpDownMgr::ExecuteDataLogs()
{
    UDMGR_DATA& s = g_sState;
    HRESULT hr = 0;
    if (s.IsUploading())
    {
        for (int i = 0; i < UDM_CART_ITEMS; ++i)
        {
            if (Aborted())
                return hr;
            if (s.m_anCartDataLogSize[i] == 0)
                continue;
            s.m_nItemIndex = i;
            OnUpdate();
            BYTE* pArea1 = nullptr;
            int nArea1 = 0;
            // Block type 1 is read here, not kCommDB. What arrives is only an area of the data
            // log, from which the project composes a full block before it can be disassembled.
            hr = Comm()->UploadBlock(s.m_sDest, 1, UDM_DATALOG_BLOCK + i, 2, &pArea1, &nArea1);
            if (hr != 0)
                return hr;
            BYTE* pImage = nullptr;
            LONG nImage = 0;
            hr = Project()->ComposeDataLogBlock(UDM_DATALOG_BLOCK + i, pArea1, nArea1, &pImage, &nImage);
            if (hr == 0)
                hr = Project()->DisassembleBlock(2, pImage, nImage, nullptr, 0, s.m_bChineseUserMode);
            // Both buffers are freed on success and failure alike; pImage is still null if nothing
            // was composed. Unlike with recipes, a corrupted block ends the upload.
            CoTaskMemFree(pArea1);
            CoTaskMemFree(pImage);
            if (hr != 0)
                return hr;
        }
        return hr;
    }
    if (s.IsClearing())
        return DeleteDataLogs();
    // Only needed when recipes are not part of the run; otherwise ExecuteRecipes has already done
    // it.
    if (!s.m_bRecipes)
        DeleteDataLogs();
    for (int i = 0; i < UDM_CART_ITEMS; ++i)
    {
        if (s.m_apDataLogBlock[i] != nullptr && s.m_anDataLogSize[i] != 0)
        {
            s.m_nItemIndex = i;
            OnUpdate();
            // Only the block itself is sent. The record area in m_anDataLogArea takes part in the
            // space check, not in the transfer.
            hr = Comm()->DownloadBlock(s.m_sDest, kCommDB, UDM_DATALOG_BLOCK + i, s.m_apDataLogBlock[i],
                                       static_cast<int>(s.m_anDataLogSize[i]));
        }
        CoTaskMemFree(s.m_apDataLogBlock[i]);
        s.m_apDataLogBlock[i] = nullptr;
        if (hr != 0)
            return hr;
    }
    return hr;
}

// Deletes the recipes found by GatherMCContents, from the highest slot down. The recorded sizes
// are left as they are.
HRESULT CUpDownMgr::DeleteRecipes()
{
    UDMGR_DATA& s = g_sState;
    for (int i = UDM_CART_ITEMS - 1; i >= 0; --i)
    {
        if (s.m_anCartRecipeSize[i] == 0)
            continue;
        const HRESULT hr = Comm()->DeleteBlock(s.m_sDest, kCommDB, UDM_RECIPE_BLOCK + i, 2);
        // A block that is already gone is as good as deleted; any other error stops the loop with
        // the lower slots untouched.
        if (hr != 0 && hr != UDM_E_BLOCK_NOT_FOUND)
            return hr;
    }
    return 0;
}

// Works like DeleteRecipes on the data log slots, with the same tolerance for blocks that are no
// longer there.
HRESULT CUpDownMgr::DeleteDataLogs()
{
    UDMGR_DATA& s = g_sState;
    for (int i = UDM_CART_ITEMS - 1; i >= 0; --i)
    {
        if (s.m_anCartDataLogSize[i] == 0)
            continue;
        const HRESULT hr = Comm()->DeleteBlock(s.m_sDest, kCommDB, UDM_DATALOG_BLOCK + i, 2);
        if (hr != 0 && hr != UDM_E_BLOCK_NOT_FOUND)
            return hr;
    }
    return 0;
}

HRESULT CUpDownMgr::DeleteGPB()
{
    UDMGR_DATA& s = g_sState;
    if (!s.m_bContainerBuilt)
        return 0;
    // Cleared before the attempt, so a later call in the run does nothing even if this deletion
    // failed. That lets ExecuteRecipes and ExecuteGPB both call it.
    s.m_bContainerBuilt = 0;
    const HRESULT hr = Comm()->DeleteBlock(s.m_sDest, kCommDB, UDM_CONTAINER_BLOCK, 2);
    return hr == UDM_E_BLOCK_NOT_FOUND ? 0 : hr;
}

// Writes the image made by BuildGPB. A cartridge that is not large, an upload, or an empty image
// means there is nothing to do, which counts as success.
HRESULT CUpDownMgr::ExecuteGPB()
{
    UDMGR_DATA& s = g_sState;
    if (!s.m_bCartLarge || s.IsUploading() || s.m_pContainer == nullptr || s.m_nContainerSize == 0)
        return 0;
    DeleteGPB();
    const HRESULT hr = Comm()->DownloadBlock(s.m_sDest, kCommDB, UDM_CONTAINER_BLOCK, s.m_pContainer,
                                             static_cast<int>(s.m_nContainerSize));
    // The image is given up even if the transfer failed, so another attempt needs BuildGPB first.
    CoTaskMemFree(s.m_pContainer);
    s.m_pContainer = nullptr;
    s.m_nContainerSize = 0;
    return hr;
}
