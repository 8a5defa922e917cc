// Table documents and their master copies: what a document file holds for each shelf kind, and
// that the master copy holds the file's bytes as they are.
#include "Hostbridge/CDocumentMgr.h"
#include "Hostbridge/Stations.h"
#include "Hostbridge/TableDocument.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace
{

DWORD WordAt(const std::string& bytes, size_t offset, size_t size)
{
    DWORD value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<DWORD>(static_cast<BYTE>(bytes[offset + i])) << (8 * i);
    return value;
}

// The schema stored with the first object of the class: the word before the name's length.
DWORD StoredSchema(const std::string& bytes, const std::string& className)
{
    const size_t at = bytes.find(className);
    return at == std::string::npos || at < 4 ? 0xFFFFFFFF : WordAt(bytes, at - 4, 2);
}

TEST(CDocumentMgrTest, TheShelfKindDecidesTheSchemaWordAndTheElementSchema)
{
    TableDocument document;
    std::unique_ptr<NamedTableElement> station = HbCreateStation(kTypeFremdStation, "S");
    ASSERT_TRUE(document.Stations().Add(station));

    // Kind 0 first: no schema word, elements with schema 1; then kind 3 in the same process:
    // the schema word and elements with schema 3.
    const std::string older = document.Write(0);
    EXPECT_NE(WordAt(older, 0, 4), kTableDocumentSchema);
    EXPECT_EQ(StoredSchema(older, "FremdStation"), 1u);
    const std::string newer = document.Write(3);
    EXPECT_EQ(WordAt(newer, 0, 4), kTableDocumentSchema);
    EXPECT_EQ(StoredSchema(newer, "FremdStation"), 3u);
    // Besides the schema word the newer record carries the link block, a zero word, the ten
    // reserved words and the routing list's count.
    EXPECT_EQ(newer.size(), older.size() + 4 + 4 + 4 + 4 * 10 + 2);

    for (const auto& [bytes, kind] : {std::pair<const std::string&, int>{older, 0}, {newer, 3}})
    {
        TableDocument back;
        back.Read(bytes, kind);
        ASSERT_EQ(back.Stations().Count(), 1u) << kind;
        EXPECT_EQ(back.Stations().At(0)->GetName(), "S");
    }
}

TEST(CDocumentMgrTest, TheMasterCopyHoldsTheFilesBytesAndIsReadOnce)
{
    zeltest::TempDir dir;
    const std::string path = (dir / "ZelkorOMX.tab").string();
    zeltest::WriteFileBytes(path, std::string(10000, '\x07'));
    CDocumentMgr& manager = CDocumentMgr::Instance();
    manager.Clear();
    const size_t reads = manager.FileReads();
    // Not a table file: the document keeps what it could read, the master copy every byte.
    std::unique_ptr<TableDocument> first = manager.GetDocument(0x145201, 5, path, 3);
    ASSERT_NE(first, nullptr);
    const CDocumentMgr::MasterCopy* master = manager.GetCurrentMasterCopy(0x145201, 5);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->content.size(), 10000u);
    std::unique_ptr<TableDocument> second = manager.GetDocument(0x145201, 5, path, 3);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(manager.FileReads(), reads + 1);
    manager.Clear();
}

} // namespace
