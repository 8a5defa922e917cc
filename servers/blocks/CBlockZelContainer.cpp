// CBlockZel: the container block (IGPBZel): user files, recipe and data log descriptions and
// the CPU block descriptions, as data block 65535.
#include "CBlockZel.h"

#include "BlockTime.h"
#include "BlockZlib.h"

#include <afx/CString.h>
#include <win/NamedFile.h>
#include <win/TaskMem.h>
#include <win/Time.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr LONG kContainerNumber = 0xFFFF;
constexpr std::size_t kPayloadFixed = 704;

sBLOCKZel_SYSTEMTIME Now()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return sBLOCKZel_SYSTEMTIME{now.wYear, now.wMonth,  now.wDayOfWeek, now.wDay,
                                now.wHour, now.wMinute, now.wSecond,    now.wMilliseconds};
}

sBLOCKZel_SYSTEMTIME FromUnixTime(time_t seconds)
{
    struct tm local
    {
    };
    localtime_r(&seconds, &local);
    return sBLOCKZel_SYSTEMTIME{static_cast<WORD>(local.tm_year + 1900), static_cast<WORD>(local.tm_mon + 1),
                                static_cast<WORD>(local.tm_wday),        static_cast<WORD>(local.tm_mday),
                                static_cast<WORD>(local.tm_hour),        static_cast<WORD>(local.tm_min),
                                static_cast<WORD>(local.tm_sec),         0};
}

void PutTime(ByteVec& out, const sBLOCKZel_SYSTEMTIME& t)
{
    for (WORD w : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
        PutWordLE(out, w);
}

sBLOCKZel_SYSTEMTIME ReadTime(ByteReader& in)
{
    sBLOCKZel_SYSTEMTIME t;
    for (WORD* p : {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond, &t.wMilliseconds})
        *p = in.WordLE();
    return t;
}

void PutCpu(ByteVec& out, const sGPBZel_CPU_BLOCK_INFO& info)
{
    PutDWordLE(out, info.dwSize);
    PutTime(out, info.sCreatedTime);
    PutTime(out, info.sModifiedTime);
}

sGPBZel_CPU_BLOCK_INFO ReadCpu(ByteReader& in)
{
    sGPBZel_CPU_BLOCK_INFO info;
    info.dwSize = in.DWordLE();
    info.sCreatedTime = ReadTime(in);
    info.sModifiedTime = ReadTime(in);
    return info;
}

void PutLog(ByteVec& out, const sGPBZel_DATA_LOG_INFO& info)
{
    PutBytes(out, info.byaName, sizeof info.byaName);
    PutDWordLE(out, info.dwSize);
    PutDWordLE(out, info.dwRecordSize);
    PutDWordLE(out, info.dwMaxRecords);
    PutTime(out, info.sCreatedTime);
    PutTime(out, info.sModifiedTime);
    PutDWordLE(out, static_cast<DWORD>(info.bDoesClearOnUpload));
    PutDWordLE(out, static_cast<DWORD>(info.bTimeStampEnabled));
    PutDWordLE(out, static_cast<DWORD>(info.bDateStampEnabled));
}

sGPBZel_DATA_LOG_INFO ReadLog(ByteReader& in)
{
    sGPBZel_DATA_LOG_INFO info;
    in.Bytes(info.byaName, sizeof info.byaName);
    info.byaName[sizeof info.byaName - 1] = 0;
    info.dwSize = in.DWordLE();
    info.dwRecordSize = in.DWordLE();
    info.dwMaxRecords = in.DWordLE();
    info.sCreatedTime = ReadTime(in);
    info.sModifiedTime = ReadTime(in);
    info.bDoesClearOnUpload = static_cast<BOOL>(in.DWordLE());
    info.bTimeStampEnabled = static_cast<BOOL>(in.DWordLE());
    info.bDateStampEnabled = static_cast<BOOL>(in.DWordLE());
    return info;
}

void PutRecipe(ByteVec& out, const sGPBZel_RECIPE_INFO& info)
{
    PutBytes(out, info.byaName, sizeof info.byaName);
    PutDWordLE(out, info.dwSize);
    PutDWordLE(out, info.dwDataSetSize);
    PutDWordLE(out, info.dwDataSetCount);
    PutTime(out, info.sCreatedTime);
    PutTime(out, info.sModifiedTime);
}

sGPBZel_RECIPE_INFO ReadRecipe(ByteReader& in)
{
    sGPBZel_RECIPE_INFO info;
    in.Bytes(info.byaName, sizeof info.byaName);
    info.byaName[sizeof info.byaName - 1] = 0;
    info.dwSize = in.DWordLE();
    info.dwDataSetSize = in.DWordLE();
    info.dwDataSetCount = in.DWordLE();
    info.sCreatedTime = ReadTime(in);
    info.sModifiedTime = ReadTime(in);
    return info;
}

void PutFile(ByteVec& out, const sGPBZel_USER_FILE_INFO& info)
{
    PutBytes(out, info.byaName, sizeof info.byaName);
    PutDWordLE(out, info.dwSize);
    PutDWordLE(out, info.dwCompressedSize);
    PutDWordLE(out, info.dwArea3Offset);
    PutTime(out, info.sCreatedTime);
    PutTime(out, info.sModifiedTime);
}

sGPBZel_USER_FILE_INFO ReadFile(ByteReader& in)
{
    sGPBZel_USER_FILE_INFO info;
    in.Bytes(info.byaName, sizeof info.byaName);
    info.byaName[sizeof info.byaName - 1] = 0;
    info.dwSize = in.DWordLE();
    info.dwCompressedSize = in.DWordLE();
    info.dwArea3Offset = in.DWordLE();
    info.sCreatedTime = ReadTime(in);
    info.sModifiedTime = ReadTime(in);
    return info;
}

} // namespace

HRESULT CBlockZel::InitializeGPB()
{
    m_Files.clear();
    m_Recipes = {};
    m_DataLogs = {};
    m_CpuBlocks = {};
    return S_OK;
}

HRESULT CBlockZel::InitRecipes()
{
    m_Recipes = {};
    return S_OK;
}

HRESULT CBlockZel::InitDataLogs()
{
    m_DataLogs = {};
    return S_OK;
}

HRESULT CBlockZel::InitCpuBlocks(sGPBZel_CPU_BLOCK_INFO sOBInfo, sGPBZel_CPU_BLOCK_INFO sDBInfo,
                                 sGPBZel_CPU_BLOCK_INFO sSDBInfo)
{
    m_CpuBlocks = {sOBInfo, sDBInfo, sSDBInfo};
    return S_OK;
}

CBlockZel::UserFile* CBlockZel::FindFile(const char* pszFileName)
{
    if (pszFileName == nullptr)
        return nullptr;
    for (UserFile& file : m_Files)
        if (CString(reinterpret_cast<const char*>(file.m_Info.byaName)).CompareNoCase(pszFileName) == 0)
            return &file;
    return nullptr;
}

void CBlockZel::RecomputeFileOffsets()
{
    DWORD offset = 0;
    for (UserFile& file : m_Files)
    {
        file.m_Info.dwArea3Offset = offset;
        offset += static_cast<DWORD>(file.m_Data.size());
    }
}

LONG CBlockZel::AddFile(const char* pszFileName, ByteVec data, const sBLOCKZel_SYSTEMTIME& created,
                        const sBLOCKZel_SYSTEMTIME& modified)
{
    UserFile file;
    const std::size_t length = std::min<std::size_t>(std::strlen(pszFileName), 254);
    std::memcpy(file.m_Info.byaName, pszFileName, length);
    file.m_Info.dwSize = static_cast<DWORD>(data.size());
    file.m_Info.sCreatedTime = created;
    file.m_Info.sModifiedTime = modified;
    if (!data.empty())
    {
        ByteVec packed = ZlibCompress(data);
        if (packed.size() < data.size())
            file.m_Data = std::move(packed);
        else
            file.m_Data = std::move(data);
    }
    file.m_Info.dwCompressedSize = static_cast<DWORD>(file.m_Data.size());
    m_Files.push_back(std::move(file));
    RecomputeFileOffsets();
    return S_OK;
}

HRESULT CBlockZel::AddUserFile(const char* pszFileName, const char* pszFilePath)
{
    try
    {
        if (pszFileName == nullptr || pszFilePath == nullptr)
            return E_POINTER;
        if (FindFile(pszFileName) != nullptr)
            return eBLOCKZel_ERROR_GPB_ALREADY_EXISTS;
        std::string path = pszFilePath;
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += pszFileName;
        // Opened without waiting and only when a regular file: a FIFO at the name is refused.
        struct stat status
        {
        };
        const int fd = ZelOpenNamedFile(path.c_str());
        if (fd < 0 || ::fstat(fd, &status) != 0)
        {
            if (fd >= 0)
                ::close(fd);
            return eBLOCKZel_ERROR_GPB_NOT_FOUND;
        }
        ByteVec data;
        bool failed = false;
        for (char buffer[65536];;)
        {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                failed = n < 0;
                break;
            }
            data.insert(data.end(), buffer, buffer + n);
        }
        ::close(fd);
        if (failed || data.size() != static_cast<std::size_t>(status.st_size))
            return eBLOCKZel_ERROR_FILE_ACCESS;
        return AddFile(pszFileName, std::move(data), FromUnixTime(status.st_ctime), FromUnixTime(status.st_mtime));
    }
    catch (...)
    {
        return Caught("AddUserFile");
    }
}

HRESULT CBlockZel::AddUserFileData(const char* pszFileName, const BYTE* pData, LONG nDataSize)
{
    try
    {
        if (pszFileName == nullptr || (pData == nullptr && nDataSize > 0) || nDataSize < 0)
            return E_POINTER;
        if (FindFile(pszFileName) != nullptr)
            return eBLOCKZel_ERROR_GPB_ALREADY_EXISTS;
        const sBLOCKZel_SYSTEMTIME now = Now();
        return AddFile(pszFileName, ByteVec(pData, pData + nDataSize), now, now);
    }
    catch (...)
    {
        return Caught("AddUserFileData");
    }
}

HRESULT CBlockZel::FindUserFile(const char* pszFileName, sGPBZel_USER_FILE_INFO* pInfo)
{
    if (pInfo == nullptr)
        return E_POINTER;
    const UserFile* pFile = FindFile(pszFileName);
    if (pFile == nullptr)
        return eBLOCKZel_ERROR_GPB_NOT_FOUND;
    *pInfo = pFile->m_Info;
    return S_OK;
}

HRESULT CBlockZel::GetUserFile(const char* pszFileName, sGPBZel_USER_FILE_INFO* pInfo, BYTE** pUncompData,
                               LONG* pnUnCompData)
{
    if (pInfo == nullptr || pUncompData == nullptr || pnUnCompData == nullptr || pszFileName == nullptr)
        return E_POINTER;
    const UserFile* pFile = FindFile(pszFileName);
    if (pFile == nullptr)
        return eBLOCKZel_ERROR_GPB_NOT_FOUND;
    *pInfo = pFile->m_Info;
    *pUncompData = nullptr;
    if (pFile->m_Data.empty())
        return eBLOCKZel_ERROR_CORRUPTED_BLOCK;
    // An uploaded entry's sizes come from the controller: data stored as it stands has its
    // announced size, and a compressed file is inflated only as far as its data can reach
    // (ZlibInflate refuses more before allocating).
    const bool stored = pFile->m_Info.dwSize == pFile->m_Info.dwCompressedSize;
    if (stored && pFile->m_Data.size() != pFile->m_Info.dwSize)
        return eBLOCKZel_ERROR_CORRUPTED_BLOCK;
    try
    {
        ByteVec data;
        if (stored)
            data = pFile->m_Data;
        else if (!ZlibInflate(pFile->m_Data.data(), pFile->m_Data.size(), pFile->m_Info.dwSize, data))
            return eBLOCKZel_ERROR_CORRUPTED_BLOCK;
        if (data.size() > static_cast<std::size_t>(std::numeric_limits<LONG>::max()))
            return eBLOCKZel_ERROR_CORRUPTED_BLOCK;
        BYTE* pCopy = static_cast<BYTE*>(CoTaskMemAlloc(data.size()));
        if (pCopy == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(pCopy, data.data(), data.size());
        *pUncompData = pCopy;
        *pnUnCompData = static_cast<LONG>(data.size());
        return S_OK;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

HRESULT CBlockZel::GetUserFileByIndex(LONG nIndex, sGPBZel_USER_FILE_INFO* pInfo)
{
    if (pInfo == nullptr)
        return E_POINTER;
    if (nIndex < 0 || nIndex >= static_cast<LONG>(m_Files.size()))
        return eBLOCKZel_ERROR_GPB_NOT_FOUND;
    *pInfo = m_Files[static_cast<std::size_t>(nIndex)].m_Info;
    return S_OK;
}

HRESULT CBlockZel::GetUserFileCount(LONG* pnUserFiles)
{
    if (pnUserFiles == nullptr)
        return E_POINTER;
    *pnUserFiles = static_cast<LONG>(m_Files.size());
    return S_OK;
}

HRESULT CBlockZel::RemoveUserFile(const char* pszFileName)
{
    UserFile* pFile = FindFile(pszFileName);
    if (pFile == nullptr)
        return eBLOCKZel_ERROR_GPB_NOT_FOUND;
    m_Files.erase(m_Files.begin() + (pFile - m_Files.data()));
    RecomputeFileOffsets();
    return S_OK;
}

void CBlockZel::BuildContainer(ByteVec& payload)
{
    payload.clear();
    m_Area3.clear();
    for (const sGPBZel_CPU_BLOCK_INFO& info : m_CpuBlocks)
        PutCpu(payload, info);
    for (const sGPBZel_DATA_LOG_INFO& info : m_DataLogs)
        PutLog(payload, info);
    for (const sGPBZel_RECIPE_INFO& info : m_Recipes)
        PutRecipe(payload, info);
    PutDWordLE(payload, static_cast<DWORD>(m_Files.size()));
    for (const UserFile& file : m_Files)
    {
        PutFile(payload, file.m_Info);
        if (!file.m_Data.empty() && file.m_Info.dwCompressedSize > 0)
            PutBytes(m_Area3, file.m_Data);
    }
}

HRESULT CBlockZel::GetGPB(BYTE** ppBlock, LONG* pnBlockSize)
{
    try
    {
        if (ppBlock == nullptr || pnBlockSize == nullptr)
            return E_POINTER;
        m_nBlockType = eBLOCKZel_BLOCKTYPE_DB;
        m_nBlockNumber = kContainerNumber;
        m_nVersion = -1;
        m_nLanguage = eBLOCKZel_LANG_TYPE_Qn_STL;
        m_bExpanded = true;
        m_Created = BlockNow();
        m_Modified = m_Created;
        ByteVec payload;
        BuildContainer(payload);
        const ByteVec packed = ZlibCompress(payload);
        m_Area1.clear();
        PutByte(m_Area1, 0);
        PutDWordLE(m_Area1, static_cast<DWORD>(9 + payload.size()));
        PutDWordLE(m_Area1, static_cast<DWORD>(9 + packed.size()));
        PutBytes(m_Area1, packed);
        ComposeHeader();
        const LONG hr = OutputImage(ppBlock, pnBlockSize);
        if (SUCCEEDED(hr))
            DumpImage("");
        return hr;
    }
    catch (...)
    {
        return Caught("GetGPB");
    }
}

HRESULT CBlockZel::CalcGPBSize(LONG* pnBlockSize)
{
    if (pnBlockSize == nullptr)
        return E_POINTER;
    BYTE* pBlock = nullptr;
    const HRESULT hr = GetGPB(&pBlock, pnBlockSize);
    CoTaskMemFree(pBlock);
    return hr;
}

void CBlockZel::ReadContainerArea1(const ByteVec& area1, const ByteVec& area3)
{
    ByteReader head(area1, eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
    if (head.Byte() != 0)
        THROW_BLOCK(eBLOCKZel_UNKNOWN_PROGRAM_VERSION);
    const DWORD uncompressed = head.DWordLE();
    const DWORD stored = head.DWordLE();
    if (stored != area1.size() || uncompressed < 9 || uncompressed > 64 * 1024 * 1024)
        THROW_BLOCK(eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
    ByteVec payload;
    if (!ZlibInflate(head.Here(), head.Remaining(), uncompressed - 9, payload))
        THROW_BLOCK(eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
    ByteReader in(payload, eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
    in.Require(kPayloadFixed);
    for (sGPBZel_CPU_BLOCK_INFO& info : m_CpuBlocks)
        info = ReadCpu(in);
    for (sGPBZel_DATA_LOG_INFO& info : m_DataLogs)
        info = ReadLog(in);
    for (sGPBZel_RECIPE_INFO& info : m_Recipes)
        info = ReadRecipe(in);
    const DWORD count = in.DWordLE();
    in.Require(static_cast<std::size_t>(count) * 300);
    std::size_t at = 0;
    for (DWORD f = 0; f < count; ++f)
    {
        UserFile file;
        file.m_Info = ReadFile(in);
        if (file.m_Info.dwSize > 0 && !area3.empty())
        {
            const std::size_t size = file.m_Info.dwCompressedSize;
            if (size <= area3.size() - at)
            {
                file.m_Data.assign(area3.begin() + static_cast<std::ptrdiff_t>(at),
                                   area3.begin() + static_cast<std::ptrdiff_t>(at + size));
                at += size;
            }
        }
        m_Files.push_back(std::move(file));
    }
    RecomputeFileOffsets();
    if (!in.AtEnd() || at != area3.size())
        THROW_BLOCK(eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
}

HRESULT CBlockZel::SetGPB(const BYTE* pBlock, LONG nBlockSize)
{
    try
    {
        ParseImage(pBlock, nBlockSize, -1);
        DumpImage("");
        ReadContainerArea1(m_Area1, m_Area3);
        return S_OK;
    }
    catch (...)
    {
        return Caught("SetGPB");
    }
}

HRESULT CBlockZel::SetGPBArea1(const BYTE* pArea1Data, LONG nArea1Size)
{
    try
    {
        if (pArea1Data == nullptr || nArea1Size < 0)
            return E_POINTER;
        ReadContainerArea1(ByteVec(pArea1Data, pArea1Data + nArea1Size), ByteVec());
        return S_OK;
    }
    catch (...)
    {
        return Caught("SetGPBArea1");
    }
}

HRESULT CBlockZel::AddRecipe(LONG nRecipeIndex, sGPBZel_RECIPE_INFO sInfo)
{
    if (nRecipeIndex < 0 || nRecipeIndex > 3)
        return eBLOCKZel_ERROR_GPB_INVALID_REQUEST;
    m_Recipes[static_cast<std::size_t>(nRecipeIndex)] = sInfo;
    return S_OK;
}

HRESULT CBlockZel::AddDataLog(LONG nDataLogIndex, sGPBZel_DATA_LOG_INFO sInfo)
{
    if (nDataLogIndex < 0 || nDataLogIndex > 3)
        return eBLOCKZel_ERROR_GPB_INVALID_REQUEST;
    m_DataLogs[static_cast<std::size_t>(nDataLogIndex)] = sInfo;
    return S_OK;
}

HRESULT CBlockZel::GetCpuBlocks(sGPBZel_CPU_BLOCK_INFO* psOBInfo, sGPBZel_CPU_BLOCK_INFO* psDBInfo,
                                sGPBZel_CPU_BLOCK_INFO* psSDBInfo)
{
    if (psOBInfo == nullptr || psDBInfo == nullptr || psSDBInfo == nullptr)
        return E_POINTER;
    *psOBInfo = m_CpuBlocks[0];
    *psDBInfo = m_CpuBlocks[1];
    *psSDBInfo = m_CpuBlocks[2];
    return S_OK;
}

HRESULT CBlockZel::GetRecipe(LONG nRecipeIndex, sGPBZel_RECIPE_INFO* psInfo)
{
    if (nRecipeIndex < 0 || nRecipeIndex > 3)
        return eBLOCKZel_ERROR_GPB_INVALID_REQUEST;
    if (psInfo == nullptr)
        return E_POINTER;
    *psInfo = m_Recipes[static_cast<std::size_t>(nRecipeIndex)];
    return S_OK;
}

HRESULT CBlockZel::GetDataLog(LONG nDataLogIndex, sGPBZel_DATA_LOG_INFO* psInfo)
{
    if (nDataLogIndex < 0 || nDataLogIndex > 3)
        return eBLOCKZel_ERROR_GPB_INVALID_REQUEST;
    if (psInfo == nullptr)
        return E_POINTER;
    *psInfo = m_DataLogs[static_cast<std::size_t>(nDataLogIndex)];
    return S_OK;
}
