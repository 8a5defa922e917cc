// The block builder's container block interface (IGPBZel) with its records, and the class's
// identity. The container carries user files, recipe and data log descriptions and the sizes
// and times of the three CPU blocks; it travels as data block 65535.
#pragma once

#include <SysbaseInterfaces/project/BlockZelInterfaces.h>

#include <com/ComApi.h>
#include <com/Unknown.h>
#include <win/WinTypes.h>

// The block builder's ProgIDs and its class descriptions in the class registry.
inline constexpr const char* BLOCKZEL_PROGID_5 = "Blockwright.BlockZel.5";
inline constexpr const char* BLOCKZEL_PROGID = "Blockwright.BlockZel";

// Records as they lie in the container, little-endian (sizes: 16, 36, 80, 68, 300 bytes).
struct sBLOCKZel_SYSTEMTIME
{
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

struct sGPBZel_CPU_BLOCK_INFO
{
    DWORD dwSize = 0;
    sBLOCKZel_SYSTEMTIME sCreatedTime;
    sBLOCKZel_SYSTEMTIME sModifiedTime;
};

struct sGPBZel_DATA_LOG_INFO
{
    BYTE byaName[24] = {};
    DWORD dwSize = 0;
    DWORD dwRecordSize = 0;
    DWORD dwMaxRecords = 0;
    sBLOCKZel_SYSTEMTIME sCreatedTime;
    sBLOCKZel_SYSTEMTIME sModifiedTime;
    BOOL bDoesClearOnUpload = FALSE;
    BOOL bTimeStampEnabled = FALSE;
    BOOL bDateStampEnabled = FALSE;
};

struct sGPBZel_RECIPE_INFO
{
    BYTE byaName[24] = {};
    DWORD dwSize = 0;
    DWORD dwDataSetSize = 0;
    DWORD dwDataSetCount = 0;
    sBLOCKZel_SYSTEMTIME sCreatedTime;
    sBLOCKZel_SYSTEMTIME sModifiedTime;
};

struct sGPBZel_USER_FILE_INFO
{
    BYTE byaName[256] = {};
    DWORD dwSize = 0;
    DWORD dwCompressedSize = 0;
    DWORD dwArea3Offset = 0;
    sBLOCKZel_SYSTEMTIME sCreatedTime;
    sBLOCKZel_SYSTEMTIME sModifiedTime;
};

// The container block. File names are texts of the code page (case-insensitive); the file
// path of AddUserFile is a folder. Buffers handed out are task memory.
struct IGPBZel : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{0B9B6692-6233-4862-A1CA-1CCA7FB2C1E2}");

    virtual HRESULT InitializeGPB() = 0;
    virtual HRESULT InitRecipes() = 0;
    virtual HRESULT InitDataLogs() = 0;
    virtual HRESULT InitCpuBlocks(sGPBZel_CPU_BLOCK_INFO sOBInfo, sGPBZel_CPU_BLOCK_INFO sDBInfo,
                                  sGPBZel_CPU_BLOCK_INFO sSDBInfo) = 0;
    virtual HRESULT AddUserFile(const char* pszFileName, const char* pszFilePath) = 0;
    virtual HRESULT AddUserFileData(const char* pszFileName, const BYTE* pData, LONG nDataSize) = 0;
    virtual HRESULT FindUserFile(const char* pszFileName, sGPBZel_USER_FILE_INFO* pInfo) = 0;
    virtual HRESULT GetUserFile(const char* pszFileName, sGPBZel_USER_FILE_INFO* pInfo, BYTE** pUncompData,
                                LONG* pnUnCompData) = 0;
    virtual HRESULT GetUserFileByIndex(LONG nIndex, sGPBZel_USER_FILE_INFO* pInfo) = 0;
    virtual HRESULT GetUserFileCount(LONG* pnUserFiles) = 0;
    virtual HRESULT RemoveUserFile(const char* pszFileName) = 0;
    virtual HRESULT GetGPB(BYTE** ppBlock, LONG* pnBlockSize) = 0;
    virtual HRESULT SetGPB(const BYTE* pBlock, LONG nBlockSize) = 0;
    virtual HRESULT SetGPBArea1(const BYTE* pArea1Data, LONG nArea1Size) = 0;
    virtual HRESULT CalcGPBSize(LONG* pnBlockSize) = 0;
    virtual HRESULT AddRecipe(LONG nRecipeIndex, sGPBZel_RECIPE_INFO sInfo) = 0;
    virtual HRESULT AddDataLog(LONG nDataLogIndex, sGPBZel_DATA_LOG_INFO sInfo) = 0;
    virtual HRESULT GetCpuBlocks(sGPBZel_CPU_BLOCK_INFO* psOBInfo, sGPBZel_CPU_BLOCK_INFO* psDBInfo,
                                 sGPBZel_CPU_BLOCK_INFO* psSDBInfo) = 0;
    virtual HRESULT GetRecipe(LONG nRecipeIndex, sGPBZel_RECIPE_INFO* psInfo) = 0;
    virtual HRESULT GetDataLog(LONG nDataLogIndex, sGPBZel_DATA_LOG_INFO* psInfo) = 0;
};
ZEL_DECLARE_IID(IGPBZel);
