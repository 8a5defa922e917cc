// The keypad file: exact bytes, each family written and read back byte for byte, version and
// tag checks, and damaged files refused without changing the open keypad.
#include "KeypadSamples.h"

#include "Padwright/KeypadStream.h"
#include "Padwright/PanelDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace Padwright;
using Bytes = std::vector<std::uint8_t>;

namespace {

class KeypadFileTest : public ::testing::Test
{
protected:
    void TearDown() override { SetGridFamily(kFamilyQ3); }
};

Bytes Header(const char* pszTag, const char* pszVersion)
{
    Bytes b(11, 0);
    std::memcpy(b.data(), pszTag, std::min<std::size_t>(std::strlen(pszTag), 3));
    std::memcpy(b.data() + 4, pszVersion, std::min<std::size_t>(std::strlen(pszVersion), 6));
    return b;
}

Bytes EmptyBody()
{
    return {0, 0, 0, 0, 0, /* pictures */ 0, 0, 0, 0, 0, /* no panel */ 0, 0, 0, 0,
            /* white */ 0xFF, 0xFF, 0xFF, 0, /* trailing */ 0, 0, 0, 0};
}

TEST_F(KeypadFileTest, EmptyKeypadBytes)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ1);
    Bytes expected{0x54, 0x51, 0x31, 0x00, 0x52, 0x30, 0x31, 0x2E, 0x30, 0x30, 0x00};
    const Bytes body = EmptyBody();
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(doc.WriteKeypad(), expected);
}

TEST_F(KeypadFileTest, ButtonRecordBytes)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ3);
    doc.AssignCells(7, padsample::CellsAt({{0, 12}}));
    const Bytes file = doc.WriteKeypad();
    KeypadWriter expected;
    expected.WriteBytes(Header("TDP", "R01.00").data(), 11);
    expected.WriteByte(0);     // button list
    expected.WriteInt32(1);    // one follows
    expected.WriteByte(0);     // button record
    expected.WriteByte(0);     // properties
    expected.WriteInt32(7);    // id
    expected.WriteByte(0);     // empty name: two zero bytes
    expected.WriteByte(0);
    expected.WriteInt32(1);    // reserved
    expected.WriteInt32(0);    // function
    expected.WriteInt32(0);    // set-bit option
    expected.WriteByte(0);     // cell list
    expected.WriteInt32(1);
    expected.WriteInt32(1);    // key 1
    expected.WriteInt32(0);    // row
    expected.WriteInt32(12);   // column
    for (int v : {576, 12, 623, 55})
        expected.WriteInt32(v); // cell rectangle
    expected.WriteInt32(0);    // end of cells
    expected.WriteInt32(0);    // trailing value of the properties
    for (int v : {576, 12, 623, 55})
        expected.WriteInt32(v); // button rectangle
    expected.WriteInt32(0);    // end of buttons
    const Bytes rest{0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
    expected.WriteBytes(rest.data(), rest.size());
    EXPECT_EQ(file, expected.Data());
}

TEST_F(KeypadFileTest, EachFamilyReadsBackByteForByte)
{
    for (int nFamily : {kFamilyQ1, kFamilyQ3, kFamilyQ5})
    {
        SCOPED_TRACE(nFamily);
        CPanelDoc doc;
        padsample::FillSample(doc, nFamily);
        const Bytes file = doc.WriteKeypad();
        EXPECT_EQ(std::string(file.begin(), file.begin() + 3), GetFamilyInfo(nFamily).pszTag);

        CPanelDoc other;
        other.NewDocument(nFamily == kFamilyQ1 ? kFamilyQ5 : kFamilyQ1);
        ASSERT_EQ(other.ReadKeypad(file), KeypadLoadResult::Loaded);
        EXPECT_EQ(other.GetFamily(), nFamily);
        EXPECT_EQ(GetGridFamily(), nFamily);
        EXPECT_FALSE(other.IsModified());
        EXPECT_EQ(other.buttons.Count(), doc.buttons.Count());
        EXPECT_EQ(other.pictures.Count(), 2u);
        EXPECT_TRUE(other.pictures.At(1).pScaled); // drawn at 40 × 30
        EXPECT_FALSE(other.pictures.At(0).pScaled);
        ASSERT_TRUE(other.pPanelImage);
        ASSERT_TRUE(other.pDisplayCopy);
        EXPECT_EQ(other.pDisplayCopy->Image().Width(), GetFamilyInfo(nFamily).nDisplayWidth);
        EXPECT_EQ(other.pictures.At(0).pPicture->Image().XResolution(), 2835);
        EXPECT_EQ(other.background, Rgb(200, 220, 240));
        EXPECT_EQ(other.WriteKeypad(), file);
    }
}

TEST_F(KeypadFileTest, EmptyButtonsAreDroppedOutsideTheFreeFamily)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ1);
    doc.AssignCells(1, padsample::CellsAt({{4, 0}}));
    doc.AssignCells(2, padsample::CellsAt({{4, 1}}));
    doc.EraseCells(padsample::CellsAt({{4, 1}}));
    ASSERT_EQ(doc.buttons.Count(), 2u);
    doc.WriteKeypad();
    EXPECT_EQ(doc.buttons.Count(), 1u);

    doc.NewDocument(kFamilyQ5);
    doc.buttons.GetOrCreate(4, {10, 10, 50, 50});
    const Bytes file = doc.WriteKeypad();
    EXPECT_EQ(doc.buttons.Count(), 1u);
    CPanelDoc back;
    ASSERT_EQ(back.ReadKeypad(file), KeypadLoadResult::Loaded);
    ASSERT_EQ(back.buttons.Count(), 1u);
    EXPECT_TRUE(back.buttons.At(0).data.cells.IsEmpty());
    EXPECT_EQ(back.buttons.At(0).rect, (Rect{10, 10, 50, 50}));
}

TEST_F(KeypadFileTest, VersionIsTestedBeforeTheTag)
{
    struct Case
    {
        const char* pszTag;
        const char* pszVersion;
        KeypadLoadResult result;
    };
    const Case cases[] = {
        {"XYZ", "R01.01", KeypadLoadResult::NewerVersion},
        {"TDP", "R02.00", KeypadLoadResult::NewerVersion},
        {"TDP", "\xD0" "01.00", KeypadLoadResult::NewerVersion}, // unsigned comparison
        {"TQ5", "R00.99", KeypadLoadResult::Loaded},
        {"TQ1", "R01.00", KeypadLoadResult::Loaded},
        {"TQ3", "R01.00", KeypadLoadResult::UnknownFormat},
        {"", "R01.00", KeypadLoadResult::UnknownFormat},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszTag) + " " + c.pszVersion);
        Bytes file = Header(c.pszTag, c.pszVersion);
        const Bytes body = EmptyBody();
        file.insert(file.end(), body.begin(), body.end());
        CPanelDoc doc;
        EXPECT_EQ(doc.ReadKeypad(file), c.result);
    }
}

// Damaged files made from the samples: each must be refused and leave the open keypad, its
// family and the grid as they were.
struct Damage
{
    std::string what;
    Bytes file;
};

std::size_t FindPicture(const Bytes& file, const CPicture& picture)
{
    const Bytes dib = picture.Image().Pack();
    const auto it = std::search(file.begin(), file.end(), dib.begin(), dib.end());
    return static_cast<std::size_t>(it - file.begin());
}

void Put32(Bytes& file, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<Damage> DamagedFiles()
{
    std::vector<Damage> out;
    for (int nFamily : {kFamilyQ1, kFamilyQ3, kFamilyQ5})
    {
        const std::string family = std::to_string(nFamily);
        CPanelDoc doc;
        padsample::FillSample(doc, nFamily);
        const Bytes good = doc.WriteKeypad();

        // Cut short: every few bytes through the whole file, and each of the last bytes.
        for (std::size_t n = 0; n < good.size(); n += std::max<std::size_t>(1, good.size() / 45))
            out.push_back({family + " cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + static_cast<long>(n))});
        for (std::size_t n = good.size() - 8; n < good.size(); ++n)
            out.push_back({family + " cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + static_cast<long>(n))});

        // Button fields a keypad never holds, written through the model.
        const auto withButton = [&](const std::string& what, const std::function<void(CButtonList::Item&)>& change) {
            CPanelDoc bad;
            padsample::FillSample(bad, nFamily);
            change(bad.buttons.At(0));
            out.push_back({family + " " + what, bad.WriteKeypad()});
        };
        for (const char* pszName : {"1Start", "Start 1", "Start-1", "a.b", " ", "x y", "9", "+", "\t", "a\nb"})
            withButton(std::string("name '") + pszName + "'", [pszName](CButtonList::Item& b) { b.data.name = pszName; });
        for (std::int32_t nFunction : {-1, 2, 40, 49, 71, 72, 1000})
            withButton("function " + std::to_string(nFunction), [nFunction](CButtonList::Item& b) { b.data.function = nFunction; });
        for (std::int32_t nId : {0, -4, 2})
            withButton("id " + std::to_string(nId), [nId](CButtonList::Item& b) { b.data.id = nId; });
        if (nFamily != kFamilyQ5)
        {
            for (std::int32_t nKey : {0, -1, 81, 1000})
                withButton("key " + std::to_string(nKey), [nKey](CButtonList::Item& b) {
                    b.data.cells.Clear();
                    b.data.cells.FindOrAdd(nKey, 0, 4);
                });
            withButton("cell in the display area", [](CButtonList::Item& b) { b.data.cells.FindOrAdd(5, 0, 0); });
            withButton("row beside its key", [](CButtonList::Item& b) { b.data.cells.FindOrAdd(KeyNumberAt(6, 2), 2, 5); });
            withButton("key of another button", [](CButtonList::Item& b) { b.data.cells.FindOrAdd(KeyNumberAt(7, GridColumns() - 1), GridColumns() - 1, 7); });
        }
        // Wrong family: the cells of the wide grid do not exist in the small one and back.
        if (nFamily == kFamilyQ3)
        {
            Bytes wrong = good;
            std::memcpy(wrong.data(), "TQ1", 3);
            out.push_back({family + " read as TD Q1c", wrong});
        }
        if (nFamily == kFamilyQ1)
        {
            Bytes wrong = good;
            std::memcpy(wrong.data(), "TDP", 3);
            out.push_back({family + " read as TD Q3c", wrong});
        }

        // Pictures whose bitmap does not match its length or is of a kind the reader refuses.
        for (std::size_t nPicture = 0; nPicture < 3; ++nPicture)
        {
            const CPicture& picture = nPicture < 2 ? *doc.pictures.At(nPicture).pPicture : *doc.pPanelImage;
            const std::size_t at = FindPicture(good, picture);
            const std::string where = family + " picture " + std::to_string(nPicture);
            const auto patched = [&](const std::string& what, long offset, std::uint32_t v) {
                Bytes bad = good;
                Put32(bad, static_cast<std::size_t>(static_cast<long>(at) + offset), v);
                out.push_back({where + " " + what, bad});
            };
            const auto w = static_cast<std::uint32_t>(picture.Image().Width());
            const auto h = static_cast<std::uint32_t>(picture.Image().Height());
            patched("wider", 4, w + 4);
            patched("taller", 8, h + 1);
            patched("much wider", 4, w * 50);
            patched("width 0", 4, 0);
            patched("height -1", 8, 0xFFFFFFFFu);
            patched("huge", 4, 100000);
            patched("header size", 0, 12);
            patched("header past the data", 0, 0x7FFFFFFF);
            patched("16 bits", 12, 0x00100001);
            patched("compressed", 16, 1);
            patched("table of 300", 32, 300);
            patched("length -1", -4, 0xFFFFFFFFu);
            patched("length past the end", -4, 0x7FFFFFF0u);
            patched("length short", -4, static_cast<std::uint32_t>(picture.Image().Pack().size() - 1));
        }
    }
    return out;
}

TEST_F(KeypadFileTest, DamagedFilesAreRefusedAndChangeNothing)
{
    const std::vector<Damage> damaged = DamagedFiles();
    ASSERT_GE(damaged.size(), 300u);

    CPanelDoc open;
    padsample::FillSample(open, kFamilyQ1);
    open.SetModifiedFlag();
    open.MarkEdited();
    const Bytes before = open.WriteKeypad();
    for (const Damage& d : damaged)
    {
        SCOPED_TRACE(d.what);
        const KeypadLoadResult result = open.ReadKeypad(d.file);
        EXPECT_NE(result, KeypadLoadResult::Loaded);
        EXPECT_EQ(open.GetFamily(), kFamilyQ1);
        EXPECT_EQ(GetGridFamily(), kFamilyQ1);
        EXPECT_TRUE(open.IsModified());
        EXPECT_TRUE(open.CanUndo());
        EXPECT_EQ(open.WriteKeypad(), before);
    }
}

} // namespace
