// The keypad document: new keypads, undo history, pictures, properties and the panel exports.
#include "KeypadSamples.h"

#include "Padwright/KeypadPictures.h"
#include "Padwright/PanelDocument.h"
#include "testing/NamedPaths.h"
#include "testing/TempDir.h"
#include "testing/PlantedNames.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Padwright;

namespace
{

// Checks one keypad document from creation to disk: the family grid, undo and redo, stacking,
// clipboard, properties, panel images and saving. Most tests build a document with NewDocument or
// FillSample, change it through its methods and compare the serialised bytes, rectangles, flags or
// files that result. The cell grid is shared by the whole process and follows the document created
// last, so the fixture sets it back after each test. The file tests plant awkward names at a path
// and check both the refusal and that the planted things stay as they were.
class PanelDocumentTest : public ::testing::Test
{
protected:
    // PropertiesStoreFunctionAndName ends with the Q5 grid; without this reset a later test that
    // counts on Q3 cells would depend on the order in which the tests run.
    void TearDown() override { SetGridFamily(kFamilyQ3); }
};

TEST_F(PanelDocumentTest, NewKeypadSwitchesTheGrid)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ1);
    // The grid functions take no document: they answer for the family that NewDocument set last,
    // so the same calls give 10 and 6 here and 16 and 12 after the next NewDocument.
    EXPECT_EQ(GridColumns(), 10);
    EXPECT_EQ(GridDisplayColumns(), 6);
    doc.NewDocument(kFamilyQ3);
    EXPECT_EQ(GridColumns(), 16);
    EXPECT_EQ(GridDisplayColumns(), 12);
    EXPECT_EQ(GridDisplayRows(), 4);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.background, kWhite);
}

TEST_F(PanelDocumentTest, UndoAndRedo)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ3);
    // MarkEdited comes before the change because it records the state that Undo goes back to.
    // Called after AssignCells, it would record the button as already there.
    doc.MarkEdited();
    doc.AssignCells(1, padsample::CellsAt({{4, 0}}));
    // The written keypad serves as a snapshot: comparing the bytes covers all that the file format
    // stores, not just the button count.
    const std::vector<std::uint8_t> afterFirst = doc.WriteKeypad();
    doc.MarkEdited();
    doc.AssignCells(2, padsample::CellsAt({{4, 1}}));
    const std::vector<std::uint8_t> afterSecond = doc.WriteKeypad();

    doc.Undo();
    // Two MarkEdited calls give exactly two steps. AssignCells adds none of its own, or CanUndo
    // would still be true after the second Undo.
    doc.Undo();
    EXPECT_TRUE(doc.buttons.IsEmpty());
    EXPECT_FALSE(doc.CanUndo());
    doc.Redo();
    EXPECT_EQ(doc.WriteKeypad(), afterFirst);
    doc.Redo();
    EXPECT_EQ(doc.WriteKeypad(), afterSecond);
    EXPECT_FALSE(doc.CanRedo());

    // A new edit after an undo empties the redo stack.
    doc.Undo();
    EXPECT_TRUE(doc.CanRedo());
    doc.MarkEdited();
    doc.EraseCells(padsample::CellsAt({{4, 0}}));
    EXPECT_FALSE(doc.CanRedo());
}

TEST_F(PanelDocumentTest, UndoKeepsTheModifiedFlagAndClearsTheSelection)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ3);
    // There is no MarkEdited here, so the step that Undo takes back below can only be the one
    // DeleteSelection records itself.
    doc.AssignCells(1, padsample::CellsAt({{4, 0}}));
    doc.SetModifiedFlag(false);
    doc.SelectAll();
    ASSERT_EQ(doc.selection.Count(), 1u);
    doc.DeleteSelection();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.buttons.IsEmpty());
    // Clearing the flag between the deletion and the undo shows that Undo does not set it: the
    // button returns, yet the document still counts as unmodified.
    doc.SetModifiedFlag(false);
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.buttons.Count(), 1u);
    EXPECT_TRUE(doc.selection.IsEmpty());
}

TEST_F(PanelDocumentTest, StackingOrder)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ3);
    std::vector<CPicture*> pictures;
    for (int i = 0; i < 5; ++i)
    {
        auto p = padsample::MakePicture(4 + i, 4, 24, 0);
        // The raw addresses only identify the pictures when the order is read back; nothing is
        // reached through them.
        pictures.push_back(p.get());
        doc.pictures.AddPicture(p, {i, i});
    }
    // Gives the present list order as creation numbers: the position of each item's picture in the
    // pictures vector plus one, so the untouched list reads 1, 2, 3, 4, 5.
    const auto order = [&]
    {
        std::vector<int> out;
        for (const auto& item : doc.pictures.Items())
            out.push_back(
                static_cast<int>(std::find(pictures.begin(), pictures.end(), item->pPicture.get()) - pictures.begin()) +
                1);
        return out;
    };
    doc.selection.Add(&doc.pictures.At(1));
    doc.selection.Add(&doc.pictures.At(3));
    doc.BringToFront();
    // The end of the list is the front. Pictures 2 and 4 (indexes 1 and 3) move there together and
    // keep their order between themselves, as do the three left behind.
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 5, 2, 4}));
    doc.SendToBack();
    // The selection still holds the same two items after the first reordering, so SendToBack moves
    // 2 and 4 to the start without selecting them again.
    EXPECT_EQ(order(), (std::vector<int>{2, 4, 1, 3, 5}));
}

TEST_F(PanelDocumentTest, PlacingPicturesMakesAndDropsScaledCopies)
{
    CPictureList list;
    auto& item = list.AddPicture(padsample::MakePicture(100, 50, 24, 0), {20, 30});
    // A new picture takes its own size at the given point: 20 + 100 = 120 and 30 + 50 = 80, with
    // right and bottom lying just past the picture.
    EXPECT_EQ(item.rect, (Rect{20, 30, 120, 80}));
    EXPECT_FALSE(item.pScaled);
    item.Place({0, 0, 50, 50});
    ASSERT_TRUE(item.pScaled);
    EXPECT_EQ(item.pScaled->Image().Width(), 50);
    // The size alone decides about the scaled copy. The picture is back at its own 100 by 50, so
    // the copy goes, although the position differs from the first one.
    item.Place({0, 0, 100, 50});
    EXPECT_FALSE(item.pScaled);
}

TEST_F(PanelDocumentTest, CopyAndPasteThroughTheOwnFormat)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ3);
    doc.pictures.AddPicture(padsample::MakePicture(10, 10, 8, 0), {5, 5});
    // This picture is 20 by 10 but placed at 40 by 20, so the clip has to carry the placed size as
    // well as the pixels.
    doc.pictures.AddPicture(padsample::MakePicture(20, 10, 24, 0), {50, 5}).Place({50, 5, 90, 25});
    doc.SelectAll();
    const std::vector<std::uint8_t> clip = doc.CopySelection();
    doc.pastePoint = {200, 100};
    doc.PastePictures(clip, true);
    ASSERT_EQ(doc.pictures.Count(), 4u);
    EXPECT_EQ(doc.pictures.At(2).rect, (Rect{200, 100, 210, 110}));
    // Both pictures land with their top left corner on the paste point; their distance from each
    // other is not kept. The second keeps its placed size: 200 + 40 = 240 and 100 + 20 = 120.
    EXPECT_EQ(doc.pictures.At(3).rect, (Rect{200, 100, 240, 120}));
    EXPECT_TRUE(doc.pictures.At(3).pScaled);
    // Four pictures exist now but only two are selected: pasting replaces the selection that
    // SelectAll made.
    EXPECT_EQ(doc.selection.Count(), 2u);
    EXPECT_TRUE(doc.IsModified());

    // Nothing of the format: still an undo step and modified.
    CPanelDoc empty;
    empty.NewDocument(kFamilyQ3);
    empty.PastePictures({}, true);
    EXPECT_TRUE(empty.CanUndo());
    EXPECT_TRUE(empty.IsModified());
    EXPECT_EQ(empty.pictures.Count(), 0u);
}

TEST_F(PanelDocumentTest, PanelImageFit)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ3);
    // 520 × 248 at 3779 pixels per metre measures 137.6 × 65.6 mm.
    const float w = 520.0f / 3779.0f * 1000.0f;
    const float h = 248.0f / 3779.0f * 1000.0f;
    EXPECT_TRUE(doc.PanelImageFits(w, h));
    // The fit allows a small difference: a width about 0.25 mm over and a height about 0.08 mm
    // under still pass. The next line is about 0.30 mm too wide and 0.07 mm too high, and fails.
    EXPECT_TRUE(doc.PanelImageFits(137.85f, 65.55f));
    EXPECT_FALSE(doc.PanelImageFits(137.9f, 65.7f));
    EXPECT_FALSE(doc.PanelImageFits(0, 0));
}

TEST_F(PanelDocumentTest, PropertiesStoreFunctionAndName)
{
    CPanelDoc doc;
    doc.NewDocument(kFamilyQ5);
    doc.buttons.GetOrCreate(1, {0, 0, 10, 10});
    // The result tells whether anything changed. The new button already has function 0 and an
    // empty name, and kFunctionNoFunction is stored as 0, so this call changes nothing and leaves
    // the document unmodified.
    EXPECT_FALSE(doc.ApplyProperties(1, kFunctionNoFunction, 0, "")); // 71 is what 0 shows as
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.ApplyProperties(1, kFunctionSetBit, 5, "Pump"));
    EXPECT_EQ(doc.buttons.Find(1)->data.function, 1);
    EXPECT_EQ(doc.buttons.Find(1)->data.setBitOption, 5);
    EXPECT_EQ(doc.buttons.Find(1)->data.name, "Pump");
    EXPECT_TRUE(doc.IsModified());
    // One differing value is enough for a change: the name stays "Pump" and only the function goes
    // from 1 to 0.
    EXPECT_TRUE(doc.ApplyProperties(1, kFunctionNoFunction, 0, "Pump"));
    EXPECT_EQ(doc.buttons.Find(1)->data.function, 0);
    // ApplyProperties records its own undo step, so a single Undo brings back function 1 from the
    // call before.
    doc.Undo();
    EXPECT_EQ(doc.buttons.Find(1)->data.function, 1);
}

TEST_F(PanelDocumentTest, Exports)
{
    CPanelDoc doc;
    padsample::FillSample(doc, kFamilyQ3);
    const KeypadImage tmpl = doc.MakeButtonTemplate();
    EXPECT_EQ(tmpl.Width(), 520);
    EXPECT_EQ(tmpl.Height(), 248);
    EXPECT_EQ(tmpl.XResolution(), 3779);
    // Inside the display window, scaled by 2/3: white; its outline black.
    const ViewGeometry view = ComputeViewGeometry(kFamilyQ3);
    // The window is given in view coordinates, and the template is two thirds of that size.
    // Multiplying first matters, since 2 / 3 alone is 0 in integers. The 5 pixels step over the
    // outline, which the next check hits by staying on the left edge.
    EXPECT_EQ(tmpl.GetPixel(view.displayWindow.left * 2 / 3 + 5, view.displayWindow.top * 2 / 3 + 5), kWhite);
    EXPECT_EQ(tmpl.GetPixel(view.displayWindow.left * 2 / 3, view.displayWindow.top * 2 / 3 + 5), 0u);

    doc.bReversePanelImage = false;
    const KeypadImage plain = doc.MakePanelExport();
    doc.bReversePanelImage = true;
    KeypadImage mirrored = doc.MakePanelExport();
    // Mirroring the reversed export once more must give the plain one, so the flag may change
    // nothing but the direction of the picture.
    mirrored.Reverse();
    EXPECT_EQ(mirrored, plain);
    EXPECT_EQ(plain.XResolution(), kPixelsPerMetre96Dpi);
}

// The keypad file and the two picture exports are written beside the user's files: a planted
// link, a FIFO and another user's file at the name are refused (errno says which, for the
// message) and left as they are; nothing is written through the link; the temporary file of a
// save is a new name that is gone afterwards. The user's own file is written.
// A keypad file opened and a picture placed are paths the user named: a FIFO at the name never
// makes the editor wait, what is not a regular file is refused, a regular file reads.
TEST_F(PanelDocumentTest, OpeningAKeypadOrAPictureReadsOnlyARegularFileAndNeverWaits)
{
    zeltest::TempDir dir;
    CPanelDoc saved;
    padsample::FillSample(saved, kFamilyQ3);
    // The contents come from the program's own writers, so a refused regular file points to the
    // reading and not to a bad sample. The asserts stop the test before it compares empty strings.
    ASSERT_TRUE(saved.OnSaveDocument((dir.Path() / "saved.tq3").string()));
    ASSERT_TRUE(KeypadImage(4, 4, 8).SaveBmp((dir.Path() / "saved.bmp").string()));
    const auto bytes = [&](const char* name)
    {
        std::ifstream in(dir.Path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string keypad = bytes("saved.tq3");
    const std::string bitmap = bytes("saved.bmp");
    const struct
    {
        const char* name;
        const char* file;
        // Only a reference is held, to the keypad and bitmap strings above; these must outlive the
        // readers array.
        const std::string& contents;
        std::function<bool(const std::string&)> read;
    } readers[] = {
        {"the keypad file", "named.tq3", keypad,
         [](const std::string& path)
         {
             // Each read gets a new document, so a load that succeeded for one kind of name cannot
             // hide a failure for the next.
             CPanelDoc doc;
             return doc.OnOpenDocument(path) == KeypadLoadResult::Loaded;
         }},
        {"a picture", "named.bmp", bitmap,
         [](const std::string& path)
         {
             CPicture picture;
             return picture.LoadFromFile(path);
         }},
    };
    for (const auto& reader : readers)
        for (const zeltest::NamedKind kind : zeltest::kEveryNamedKind)
        {
            const zeltest::NamedRead result =
                zeltest::ReadNamed(dir.Path(), reader.file, kind, reader.contents, reader.read);
            const std::string what = std::string(reader.name) + ", " + zeltest::NamedKindName(kind);
            EXPECT_FALSE(result.waited) << what;
            // Only the regular file may be read; for each other kind the reader has to return
            // false, and by the check above it has to do so without waiting.
            EXPECT_EQ(result.read, kind == zeltest::NamedKind::Regular) << what;
        }
}

TEST_F(PanelDocumentTest, SaveAndExportsRefuseALinkAFifoAndAnotherUsersFile)
{
    namespace fs = std::filesystem;
    // The process number keeps runs that overlap apart, and remove_all clears what an aborted run
    // with the same number may have left.
    const fs::path dir = fs::temp_directory_path() / ("padwright-planted-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto read = [](const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The planted link points to this file. Its text is compared after each write, so anything
    // written through the link would show.
    std::ofstream(dir / "victim") << "victim";
    CPanelDoc doc;
    padsample::FillSample(doc, kFamilyQ3);
    struct Plant
    {
        const char* what;
        int error;
        std::function<bool(const fs::path&)> make;
    };
    std::vector<Plant> plants = {
        {"a link", ELOOP, [&](const fs::path& at) { return ::symlink((dir / "victim").c_str(), at.c_str()) == 0; }},
        {"a FIFO", EINVAL, [](const fs::path& at) { return ::mkfifo(at.c_str(), 0666) == 0; }},
    };
    // Giving a file to another owner takes root rights, so this case joins the list only when the
    // test runs as root.
    if (::geteuid() == 0)
        plants.push_back({"another user's file", EPERM,
                          [](const fs::path& at)
                          {
                              std::ofstream(at) << "theirs";
                              return ::chown(at.c_str(), 65534, 65534) == 0;
                          }});
    struct Writer
    {
        const char* what;
        std::function<bool(const std::string&)> write;
    };
    const std::vector<Writer> writers = {
        {"keypad file", [&](const std::string& path) { return doc.OnSaveDocument(path); }},
        {"panel picture", [&](const std::string& path) { return doc.MakePanelExport().SaveBmp(path); }},
        {"button template", [&](const std::string& path) { return doc.MakeButtonTemplate().SaveBmp(path); }},
    };
    int n = 0;
    for (const Plant& plant : plants)
        for (const Writer& writer : writers)
        {
            SCOPED_TRACE(std::string(plant.what) + " / " + writer.what);
            // The counter gives each pair of plant and writer a name of its own, so making a plant
            // never meets one left by the pair before.
            const fs::path at = dir / ("planted" + std::to_string(n++));
            ASSERT_TRUE(plant.make(at));
            // symlink_status looks at the link itself. Following it would report the victim's
            // regular file, and a link replaced by a file would go unnoticed.
            const auto kind = fs::symlink_status(at).type();
            // Cleared so that a value left by an earlier call cannot pass for the reason of this
            // refusal.
            errno = 0;
            EXPECT_FALSE(writer.write(at.string()));
            EXPECT_EQ(errno, plant.error);
            EXPECT_EQ(fs::symlink_status(at).type(), kind);
            // Only the other user's file is regular here. Reading a FIFO that has no writer would
            // block the test, and the link is covered by the victim check below.
            if (kind == fs::file_type::regular)
            {
                EXPECT_EQ(read(at), "theirs");
            }
            EXPECT_EQ(read(dir / "victim"), "victim");
        }
    for (const Writer& writer : writers)
    {
        SCOPED_TRACE(writer.what);
        const fs::path own = dir / (std::string("own-") + writer.what);
        std::ofstream(own) << "old";
        EXPECT_TRUE(writer.write(own.string()));
        // The refusals above would also hold for a writer that refuses everything; here the old
        // text has to be gone from the user's own file.
        EXPECT_NE(read(own), "old");
    }
    // Only the files above are left: no temporary file of a save.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos) << entry.path();
    fs::remove_all(dir);
}

// The keypad file is saved like every file of the user's: in a sticky and in a group folder,
// as a user who is not root, every planted name but a file of the user's is refused (the keypad
// editor follows no link at all) and what it names is left as it was.
TEST(PanelDocumentWalk, TheSaveWalksThePlantedNames)
{
    if (std::string reason; zeltest::PlantedNamesSkipped(reason))
        GTEST_SKIP() << reason;
    CPanelDoc doc;
    padsample::FillSample(doc, kFamilyQ3);
    // The walk hands each name to the callback and collects what went wrong, so one run prints all
    // problems and does not stop at the first.
    const std::vector<std::string> problems = zeltest::WalkPlantedNames(
        "panel.kpd", zeltest::OwnLinks::Refused, [&](const std::string& path) { return doc.OnSaveDocument(path); });
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

} // namespace
