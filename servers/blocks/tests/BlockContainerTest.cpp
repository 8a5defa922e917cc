// The container block: user files, recipes, data logs and CPU block descriptions.
#include <testing/BlockTestSupport.h>
#include <testing/NamedPaths.h>
#include <testing/TempDir.h>
#include "BlockZlib.h"

#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (GCC ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#define ZEL_ALLOCATION_HOOKS 1
#endif

namespace
{

std::vector<BYTE> Random(std::size_t size)
{
    std::mt19937 random(11);
    std::vector<BYTE> data(size);
    for (BYTE& b : data)
        b = static_cast<BYTE>(random());
    return data;
}

sGPBZel_USER_FILE_INFO Info(CBlockZel& builder, LONG index)
{
    sGPBZel_USER_FILE_INFO info;
    EXPECT_EQ(builder.GetUserFileByIndex(index, &info), S_OK);
    return info;
}

// A user file added from the disk is a path the user named: a FIFO at the name never makes the
// builder wait, what is not a regular file is not added, a regular file is, byte for byte.
TEST(BlockContainerTest, AUserFileFromTheDiskIsReadOnlyWhenRegularAndNeverWaitedOn)
{
    zeltest::TempDir dir;
    for (const zeltest::NamedKind kind : zeltest::kEveryNamedKind)
    {
        const zeltest::NamedRead result =
            zeltest::ReadNamed(dir.Path(), "note.txt", kind, "user bytes",
                               [&](const std::string&)
                               {
                                   CComPtr<CBlockZel> builder = NewBlockZel();
                                   if (builder->AddUserFile("note.txt", dir.Path().c_str()) != S_OK)
                                       return false;
                                   sGPBZel_USER_FILE_INFO info;
                                   BYTE* pData = nullptr;
                                   LONG nData = 0;
                                   const bool same = builder->GetUserFile("note.txt", &info, &pData, &nData) == S_OK &&
                                                     std::string(reinterpret_cast<const char*>(pData),
                                                                 static_cast<size_t>(nData)) == "user bytes";
                                   CoTaskMemFree(pData);
                                   return same;
                               });
        EXPECT_FALSE(result.waited) << zeltest::NamedKindName(kind);
        EXPECT_EQ(result.read, kind == zeltest::NamedKind::Regular) << zeltest::NamedKindName(kind);
    }
}

TEST(BlockContainerTest, FilesKeepTheirOffsetsInListOrder)
{
    CComPtr<CBlockZel> builder = NewBlockZel();
    const std::vector<BYTE> ten = Random(10);
    const std::vector<BYTE> seven = Random(7);
    ASSERT_EQ(builder->AddUserFileData("first.bin", ten.data(), 10), S_OK);
    ASSERT_EQ(builder->AddUserFileData("empty.txt", nullptr, 0), S_OK);
    ASSERT_EQ(builder->AddUserFileData("third.bin", seven.data(), 7), S_OK);
    EXPECT_EQ(Info(*builder, 0).dwArea3Offset, 0u);
    EXPECT_EQ(Info(*builder, 1).dwArea3Offset, 10u);
    EXPECT_EQ(Info(*builder, 2).dwArea3Offset, 10u);
    EXPECT_EQ(Info(*builder, 0).dwCompressedSize, 10u); // random bytes do not shrink
    ASSERT_EQ(builder->RemoveUserFile("FIRST.BIN"), S_OK);
    EXPECT_EQ(Info(*builder, 0).dwArea3Offset, 0u);
    EXPECT_EQ(Info(*builder, 1).dwArea3Offset, 0u);
    EXPECT_EQ(builder->RemoveUserFile("first.bin"), eBLOCKZel_ERROR_GPB_NOT_FOUND);
    EXPECT_EQ(builder->AddUserFileData("Empty.TXT", ten.data(), 10), eBLOCKZel_ERROR_GPB_ALREADY_EXISTS);
    sGPBZel_USER_FILE_INFO info;
    BYTE* pData = nullptr;
    LONG nData = 0;
    EXPECT_EQ(builder->GetUserFile("empty.txt", &info, &pData, &nData), eBLOCKZel_ERROR_CORRUPTED_BLOCK);
    EXPECT_EQ(info.dwSize, 0u);
    EXPECT_EQ(pData, nullptr);
}

TEST(BlockContainerTest, ImageRoundTripsEverything)
{
    CComPtr<CBlockZel> builder = NewBlockZel();
    const std::string folder = ::testing::TempDir() + "gpb-files";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Readme.TXT") << std::string(3000, 'z');
    ASSERT_EQ(builder->AddUserFile("Readme.TXT", folder.c_str()), S_OK);
    EXPECT_EQ(builder->AddUserFile("README.txt", folder.c_str()), eBLOCKZel_ERROR_GPB_ALREADY_EXISTS);
    EXPECT_EQ(builder->AddUserFile("missing.txt", folder.c_str()), eBLOCKZel_ERROR_GPB_NOT_FOUND);
    const std::vector<BYTE> noise = Random(500);
    ASSERT_EQ(builder->AddUserFileData("noise.bin", noise.data(), 500), S_OK);
    sGPBZel_RECIPE_INFO recipe;
    std::strcpy(reinterpret_cast<char*>(recipe.byaName), "Bread");
    recipe.dwDataSetCount = 4;
    EXPECT_EQ(builder->AddRecipe(4, recipe), eBLOCKZel_ERROR_GPB_INVALID_REQUEST);
    EXPECT_EQ(builder->AddRecipe(-1, recipe), eBLOCKZel_ERROR_GPB_INVALID_REQUEST);
    ASSERT_EQ(builder->AddRecipe(2, recipe), S_OK);
    sGPBZel_DATA_LOG_INFO log;
    log.dwMaxRecords = 100;
    log.bTimeStampEnabled = TRUE;
    ASSERT_EQ(builder->AddDataLog(3, log), S_OK);
    sGPBZel_CPU_BLOCK_INFO ob;
    ob.dwSize = 1234;
    ob.sCreatedTime.wYear = 2026;
    ASSERT_EQ(builder->InitCpuBlocks(ob, {}, {}), S_OK);
    BYTE* pBlock = nullptr;
    LONG nBlock = 0;
    ASSERT_EQ(builder->GetGPB(&pBlock, &nBlock), S_OK);
    const std::vector<BYTE> image = TakeBlock(pBlock, nBlock);
    LONG size = 0;
    ASSERT_EQ(builder->CalcGPBSize(&size), S_OK);
    EXPECT_EQ(size, static_cast<LONG>(image.size()));
    EXPECT_EQ(image[2], 0x80);
    EXPECT_EQ((image[6] << 8) | image[7], 0xFFFF);

    CComPtr<CBlockZel> reader = NewBlockZel();
    ASSERT_EQ(reader->SetGPB(image.data(), static_cast<LONG>(image.size())), S_OK);
    LONG count = 0;
    ASSERT_EQ(reader->GetUserFileCount(&count), S_OK);
    ASSERT_EQ(count, 2);
    sGPBZel_USER_FILE_INFO info;
    BYTE* pData = nullptr;
    LONG nData = 0;
    ASSERT_EQ(reader->GetUserFile("readme.txt", &info, &pData, &nData), S_OK);
    EXPECT_EQ(TakeBlock(pData, nData), std::vector<BYTE>(3000, 'z'));
    EXPECT_LT(info.dwCompressedSize, info.dwSize);
    ASSERT_EQ(reader->GetUserFile("noise.bin", &info, &pData, &nData), S_OK);
    EXPECT_EQ(TakeBlock(pData, nData), noise);
    sGPBZel_RECIPE_INFO readRecipe;
    ASSERT_EQ(reader->GetRecipe(2, &readRecipe), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(readRecipe.byaName), "Bread");
    EXPECT_EQ(readRecipe.dwDataSetCount, 4u);
    sGPBZel_DATA_LOG_INFO readLog;
    ASSERT_EQ(reader->GetDataLog(3, &readLog), S_OK);
    EXPECT_EQ(readLog.dwMaxRecords, 100u);
    EXPECT_EQ(reader->GetDataLog(4, &readLog), eBLOCKZel_ERROR_GPB_INVALID_REQUEST);
    sGPBZel_CPU_BLOCK_INFO a, b, c;
    ASSERT_EQ(reader->GetCpuBlocks(&a, &b, &c), S_OK);
    EXPECT_EQ(a.dwSize, 1234u);
    EXPECT_EQ(a.sCreatedTime.wYear, 2026);

    // Area 1 alone lists the files without their data.
    BYTE* pArea1 = nullptr;
    LONG nArea1 = 0;
    ASSERT_EQ(reader->ParseAndReturnSection(image.data(), static_cast<LONG>(image.size()), 1, &pArea1, &nArea1), S_OK);
    const std::vector<BYTE> area1 = TakeBlock(pArea1, nArea1);
    CComPtr<CBlockZel> listing = NewBlockZel();
    ASSERT_EQ(listing->SetGPBArea1(area1.data(), static_cast<LONG>(area1.size())), S_OK);
    ASSERT_EQ(listing->GetUserFileCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(listing->GetUserFile("noise.bin", &info, &pData, &nData), eBLOCKZel_ERROR_CORRUPTED_BLOCK);
}

TEST(BlockContainerTest, DamagedContainersAreRefused)
{
    CComPtr<CBlockZel> builder = NewBlockZel();
    const std::vector<BYTE> data = Random(40);
    ASSERT_EQ(builder->AddUserFileData("a.bin", data.data(), 40), S_OK);
    BYTE* pBlock = nullptr;
    LONG nBlock = 0;
    ASSERT_EQ(builder->GetGPB(&pBlock, &nBlock), S_OK);
    const std::vector<BYTE> image = TakeBlock(pBlock, nBlock);
    const std::size_t area1 = static_cast<std::size_t>((image[34] << 8) | image[35]);
    std::vector<BYTE> version = image;
    version[36] = 1;
    EXPECT_EQ(NewBlockZel()->SetGPB(version.data(), static_cast<LONG>(version.size())),
              eBLOCKZel_UNKNOWN_PROGRAM_VERSION);
    // One byte of area 3 more than the entries use.
    const std::vector<BYTE> a1(image.begin() + 36, image.begin() + 36 + static_cast<long>(area1));
    std::vector<BYTE> a3(image.begin() + 36 + static_cast<long>(area1) + 8, image.end());
    a3.push_back(0);
    CComPtr<CBlockZel> composer = NewBlockZel();
    ASSERT_EQ(composer->ComposeBlock(2, 0xFFFF, -1, 1, TRUE, a1.data(), static_cast<LONG>(a1.size()), a3.data(),
                                     static_cast<LONG>(a3.size()), &pBlock, &nBlock),
              S_OK);
    const std::vector<BYTE> extra = TakeBlock(pBlock, nBlock);
    EXPECT_EQ(NewBlockZel()->SetGPB(extra.data(), static_cast<LONG>(extra.size())), eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
    // A stored length that is not the area's, and a payload that does not inflate.
    std::vector<BYTE> length = a1;
    length[5] ^= 1;
    EXPECT_EQ(NewBlockZel()->SetGPBArea1(length.data(), static_cast<LONG>(length.size())),
              eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
    std::vector<BYTE> payload = a1;
    payload.back() ^= 0xFF;
    EXPECT_EQ(NewBlockZel()->SetGPBArea1(payload.data(), static_cast<LONG>(payload.size())),
              eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
    // A file count far beyond the payload.
    CComPtr<CBlockZel> empty = NewBlockZel();
    ASSERT_EQ(empty->GetGPB(&pBlock, &nBlock), S_OK);
    const std::vector<BYTE> none = TakeBlock(pBlock, nBlock);
    EXPECT_EQ(none.size(), 36u + ((none[34] << 8) | none[35]));
}

#if defined(ZEL_ALLOCATION_HOOKS)
// The largest single allocation seen while a check runs.
std::size_t g_nLargest = 0;
void NoteAllocation(const volatile void*, std::size_t size)
{
    if (size > g_nLargest)
        g_nLargest = size;
}
void NoteFree(const volatile void*) {}
#endif

// An uploaded container whose user-file entry announces far more than its data can inflate
// to (256 MB for a few bytes) is refused before anything of that size is allocated.
TEST(BlockContainerTest, AnnouncedFileSizeIsCappedBeforeAllocation)
{
    CComPtr<CBlockZel> builder = NewBlockZel();
    ASSERT_EQ(builder->AddUserFileData("z.txt", std::vector<BYTE>(3000, 'z').data(), 3000), S_OK);
    BYTE* pBlock = nullptr;
    LONG nBlock = 0;
    ASSERT_EQ(builder->GetGPB(&pBlock, &nBlock), S_OK);
    const std::vector<BYTE> image = TakeBlock(pBlock, nBlock);
    const std::size_t area1 = static_cast<std::size_t>((image[34] << 8) | image[35]);
    const std::vector<BYTE> a1(image.begin() + 36, image.begin() + 36 + static_cast<long>(area1));
    const std::vector<BYTE> a3(image.begin() + 36 + static_cast<long>(area1) + 8, image.end());

    // The payload with the entry's size field set to 3 GB, packed again.
    const DWORD payloadSize = (a1[1] | (a1[2] << 8) | (a1[3] << 16) | (static_cast<DWORD>(a1[4]) << 24)) - 9;
    ByteVec payload;
    ASSERT_TRUE(ZlibInflate(a1.data() + 9, a1.size() - 9, payloadSize, payload));
    // The entry's size (3000) followed by its stored size (all of area 3).
    auto dword = [&](std::size_t at)
    {
        return payload[at] | (payload[at + 1] << 8) | (payload[at + 2] << 16) |
               (static_cast<DWORD>(payload[at + 3]) << 24);
    };
    std::size_t sizeField = 0;
    for (std::size_t at = 0; at + 8 <= payload.size() && sizeField == 0; ++at)
        if (dword(at) == 3000 && dword(at + 4) == a3.size())
            sizeField = at;
    ASSERT_NE(sizeField, 0u);
    const DWORD huge = 0x10000000u;
    for (int i = 0; i < 4; ++i)
        payload[sizeField + static_cast<std::size_t>(i)] = static_cast<BYTE>(huge >> (8 * i));
    const ByteVec packed = ZlibCompress(payload);
    std::vector<BYTE> forged;
    forged.push_back(0);
    for (const DWORD value : {static_cast<DWORD>(9 + payload.size()), static_cast<DWORD>(9 + packed.size())})
        for (int i = 0; i < 4; ++i)
            forged.push_back(static_cast<BYTE>(value >> (8 * i)));
    forged.insert(forged.end(), packed.begin(), packed.end());
    CComPtr<CBlockZel> composer = NewBlockZel();
    ASSERT_EQ(composer->ComposeBlock(2, 0xFFFF, -1, 1, TRUE, forged.data(), static_cast<LONG>(forged.size()), a3.data(),
                                     static_cast<LONG>(a3.size()), &pBlock, &nBlock),
              S_OK);
    const std::vector<BYTE> upload = TakeBlock(pBlock, nBlock);
    CComPtr<CBlockZel> reader = NewBlockZel();
    ASSERT_EQ(reader->SetGPB(upload.data(), static_cast<LONG>(upload.size())), S_OK);

    sGPBZel_USER_FILE_INFO info;
    BYTE* pData = nullptr;
    LONG nData = 0;
#if defined(ZEL_ALLOCATION_HOOKS)
    // The hooks stay installed: the sanitizer keeps no way to remove them.
    static const int installed = __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree);
    ASSERT_EQ(installed, 1);
    g_nLargest = 0;
#endif
    const HRESULT hr = reader->GetUserFile("z.txt", &info, &pData, &nData);
#if defined(ZEL_ALLOCATION_HOOKS)
    EXPECT_LT(g_nLargest, std::size_t{1} << 20);
#endif
    EXPECT_EQ(hr, eBLOCKZel_ERROR_CORRUPTED_BLOCK);
    EXPECT_EQ(info.dwSize, huge);
    EXPECT_EQ(pData, nullptr);
}

} // namespace
