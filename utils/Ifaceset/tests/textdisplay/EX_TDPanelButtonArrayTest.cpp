// Tests of the text display keypad keys: standard keypads, encoders and stored forms.
#include <Ifaceset/textdisplay/EX_TDPanelButtonArray.h>

#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/object/StatusCode.h>

#include <Ifaceset/textdisplay/CPanelData.h>
#include <Ifaceset/textdisplay/ITDPanelCanvas.h>

#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <climits>
#include <vector>

#include <testing/KeypadFileBytes.h>
#include "../MemoryRecordStream.h"

namespace
{

TEST(EX_TDPanelButtonArrayTest, StandardTDQ3CKeypadEncodes)
{
    EX_TDPanelButtonArray keys;
    keys.InitializeToStandardTDQ3CPanel();
    // Entries and keys are counted apart: a set-bit key has a second entry for its shifted use.
    // Four such keys give 8 entries, and the seven others make 15 entries for 11 keys.
    EXPECT_EQ(keys.GetSize(), 15);
    EXPECT_EQ(keys.GetNumButtons(), 11);
    EXPECT_EQ(keys.GetNumSetBitButtons(), 8);
    EXPECT_STREQ(keys.GetAt(1).m_strName.GetString(), "SHIFT+F1");
    EXPECT_STREQ(keys.GetAt(1).m_strSymbolName.GetString(), "S_F1");
    // This index counts keys, not entries, so 4 is the key after the four function keys; GetAt(4)
    // would still be among their entries.
    EXPECT_STREQ(keys.GetButtonRefAt(4)->m_strName.GetString(), "SHIFT");

    std::vector<BYTE> keyMap;
    std::vector<BYTE> functions;
    // The 20 is the number of keys the display holds. Each has two function bytes, which gives 40,
    // while the map has one byte for each of 80 cells.
    ASSERT_TRUE(keys.EncodeTDQ3KeyboardDescription(20, keyMap, functions));
    ASSERT_EQ(keyMap.size(), 80u);
    ASSERT_EQ(functions.size(), 40u);
    // A map byte holds the number of the key that covers the cell, and 0 where there is none.
    EXPECT_EQ(keyMap[17], 1);
    EXPECT_EQ(keyMap[79], 9);
    EXPECT_EQ(keyMap[0], 0);
    // The bytes come in pairs, plain use then shifted use. A set-bit key gives its own number and
    // that number plus 20, so key 1 gives 1 and 21; SHIFT gives 43 and 0.
    const std::vector<BYTE> expected = {1, 21, 2, 22, 3, 23, 4, 24, 43, 0, 44, 0, 45, 0, 42, 0, 41, 0x30, 46, 0, 47, 0};
    EXPECT_EQ(std::vector<BYTE>(functions.begin(), functions.begin() + 22), expected);

    // A key outside the map is refused, not written past it.
    keys.GetAt(0).m_Cells.push_back(80);
    // Cells run from 0 to 79, so 80 is the first one outside. The refusal also empties the map, so
    // no half-filled result is left for the caller.
    EXPECT_FALSE(keys.EncodeTDQ3KeyboardDescription(20, keyMap, functions));
    EXPECT_TRUE(keyMap.empty());
    keys.GetAt(0).m_Cells.pop_back();
    EXPECT_FALSE(keys.EncodeTDQ3KeyboardDescription(4, keyMap, functions)) << "key 11 has no function slot";
    // Key numbers a stored keypad may carry: refused, without overflowing on the way.
    for (const int number : {0, -1, 1080363008, -1080363008, INT_MIN, INT_MAX})
    {
        // The number is put back after each pass, so one bad key at a time is tested, and the
        // encoding after the loop shows that the keypad is whole again.
        const int kept = keys.GetAt(0).m_nKey;
        keys.GetAt(0).m_nKey = number;
        // Twice 1080363008 is 2160726016, more than INT_MAX, so a key number has to be checked
        // against its range before an offset is worked out from it.
        EXPECT_FALSE(keys.EncodeTDQ3KeyboardDescription(20, keyMap, functions)) << number;
        keys.GetAt(0).m_nKey = kept;
    }
    EXPECT_TRUE(keys.EncodeTDQ3KeyboardDescription(20, keyMap, functions));
}

TEST(EX_TDPanelButtonArrayTest, StandardTDQ1CKeypadFitsItsMap)
{
    EX_TDPanelButtonArray keys;
    keys.InitializeToStandardTDQ1CPanel();
    EXPECT_EQ(keys.GetNumButtons(), 8);
    std::vector<BYTE> keyMap;
    std::vector<BYTE> functions;
    // This display has 14 keys, 56 cells and no shifted use, so the functions are single bytes:
    // key 5 gives 42 and key 6 gives 41.
    ASSERT_TRUE(keys.EncodeTDQ1KeyboardDescription(14, keyMap, functions));
    ASSERT_EQ(keyMap.size(), 56u);
    EXPECT_EQ(keyMap[40], 5) << "ESC";
    EXPECT_EQ(keyMap[53], 6) << "ENTER";
    EXPECT_EQ(std::vector<BYTE>(functions.begin(), functions.begin() + 8),
              (std::vector<BYTE>{1, 2, 44, 45, 42, 41, 46, 47}));
    // No two keys share a cell.
    std::vector<int> owners(56, 0);
    // The increment returns the count before this key, so the first owner of a cell sees 0 and a
    // second one would see 1 and fail.
    for (int i = 0; i < keys.GetSize(); ++i)
        for (int nCell : keys.GetAt(i).m_Cells)
            EXPECT_EQ(owners[static_cast<std::size_t>(nCell)]++, 0) << nCell;
    // The lowest key number has no function byte, and subtracting from it must not overflow.
    const int kept = keys.GetAt(0).m_nKey;
    keys.GetAt(0).m_nKey = INT_MIN;
    EXPECT_FALSE(keys.EncodeTDQ1KeyboardDescription(14, keyMap, functions));
    keys.GetAt(0).m_nKey = kept;

    EX_TDPanelButtonArray empty;
    EXPECT_EQ(empty.GetNumButtons(), 0);
    // An empty keypad is valid input: the encoding succeeds with a map of zeros in full size.
    ASSERT_TRUE(empty.EncodeTDQ1KeyboardDescription(14, keyMap, functions));
    EXPECT_EQ(keyMap, std::vector<BYTE>(56, 0));
    // An index without a key gives null, so callers have to test the pointer.
    EXPECT_EQ(empty.GetButtonRefAt(0), nullptr);
}

TEST(EX_TDPanelButtonArrayTest, SetBitKeyModeBytes)
{
    EX_TDPanelButtonArray keys;
    keys.InitializeToStandardTDQ5CPanel();
    EXPECT_EQ(keys.GetSize(), 23);
    keys.GetAt(4).m_nAction = 1; // F3
    keys.GetAt(5).m_nAction = 1; // SHIFT+F3
    std::vector<BYTE> bytes;
    keys.EncodeSetBitKeyModeBytes(40, bytes);
    // One bit for each plain use, and the shifted uses start 20 bits later. F3 is bit 2, so byte 0
    // is 0x04; SHIFT+F3 is bit 22, which is bit 6 of byte 2, so that byte is 0x40.
    EXPECT_EQ(bytes, (std::vector<BYTE>{0x04, 0x00, 0x40, 0x00, 0x00}));
    keys.EncodeSetBitKeyModeBytes(12, bytes);
    // 12 bits are rounded up to two bytes, and the five bytes from the call before are replaced.
    EXPECT_EQ(bytes.size(), 2u);
}

TEST(EX_TDPanelButtonArrayTest, StoredFormsRoundTripAndRefuseBadInput)
{
    EX_TDPanelButtonArray keys;
    keys.InitializeToStandardTDQ3CPanel();
    // The action is moved off its default of 0, so that the value read back proves it was stored.
    keys.GetAt(2).m_nAction = 1;
    MemoryRecordStream out;
    keys.Store(out);
    EX_TDPanelButtonArray back;
    MemoryRecordStream in(out.Bytes());
    back.Retrieve(in);
    EXPECT_EQ(in.Position(), out.Bytes().size());
    ASSERT_EQ(back.GetSize(), 15);
    EXPECT_EQ(back.GetAt(2).m_nAction, 1);
    EXPECT_EQ(back.GetAt(14).m_Cells, keys.GetAt(14).m_Cells);

    std::vector<BYTE> bad = out.Bytes();
    // The first byte decides whether the record can be read. Retrieve reports a bad one by
    // throwing, unlike InitFromDescriptionParam below, which returns false.
    bad[0] = 1;
    MemoryRecordStream corrupt(bad);
    EXPECT_THROW(back.Retrieve(corrupt), CStatusException);

    int nSize = 0;
    keys.GetDescriptionParamSize(&nSize);
    std::vector<BYTE> image(static_cast<std::size_t>(nSize));
    BYTE* pOut = image.data();
    keys.CreateDescriptionParam(pOut);
    // The size method and the writer have to agree to the byte, because the buffer is allocated
    // from the first and filled by the second without a limit.
    ASSERT_EQ(pOut, image.data() + image.size());
    EX_TDPanelButtonArray fromImage;
    const BYTE* pIn = image.data();
    ASSERT_TRUE(fromImage.InitFromDescriptionParam(pIn, image.data() + image.size()));
    EXPECT_EQ(fromImage.GetSize(), 15);
    EXPECT_TRUE(fromImage.GetHasShift());
    for (std::size_t nCut : {std::size_t{3}, image.size() / 2, image.size() - 1})
    {
        EX_TDPanelButtonArray target;
        const BYTE* p = image.data();
        // The full image is still in memory, so only respect for the end pointer makes this fail.
        // The pointer is left at the start and the target without keys.
        EXPECT_FALSE(target.InitFromDescriptionParam(p, image.data() + nCut));
        EXPECT_EQ(p, image.data());
        EXPECT_EQ(target.GetSize(), 0);
    }
    image[0] = 0;
    pIn = image.data();
    // A first byte of 0 is a complete image by itself: it is accepted and the pointer moves by one
    // byte, although the old content still follows.
    EXPECT_TRUE(fromImage.InitFromDescriptionParam(pIn, image.data() + image.size()));
    EXPECT_EQ(pIn, image.data() + 1);
    // 2 is neither of the accepted values of the leading byte and is refused.
    image[0] = 2;
    pIn = image.data();
    EXPECT_FALSE(fromImage.InitFromDescriptionParam(pIn, image.data() + image.size()));
}

TEST(EX_TDPanelButtonArrayTest, ConfigurationForwardsToItsKeypad)
{
    EX_TDQ3WizardConfiguration config;
    // A new configuration already has the standard keypad, so no setup call is needed before
    // asking for its keys.
    EXPECT_TRUE(config.PanelHasShiftButton());
    EXPECT_TRUE(config.PanelHasEnterButton());
    EXPECT_EQ(config.GetNumSetBitButtons(), 8);
    EXPECT_STREQ(config.GetSetBitButtonNameAt(1).GetString(), "SHIFT+F1");
    EXPECT_STREQ(config.GetSetBitButtonActionAt(0).GetString(), "Set bit");
    // Actions are passed as the display text, and the setter has to recognise it: this one becomes
    // action 1, seen as bit 0 in the mode bytes below.
    config.SetSetBitButtonActionAt(0, CString("Momentary contact"));
    EXPECT_STREQ(config.GetSetBitButtonActionAt(0).GetString(), "Momentary contact");
    EXPECT_STREQ(config.GetSetBitButtonSymbolCommentAt(0).GetString(), "Toggled by text display key F1");
    EXPECT_TRUE(config.IsButtonSymbolAtIndexUnique(0));
    config.ValidateAndSetNumMessagePerSet(1);
    // Key symbols and alarm symbols share one set of names, so an alarm called "F1" makes the
    // symbol of the first key ambiguous.
    config.GetMessageRefAt(0).ValidateAndSetSymbolicName("F1");
    EXPECT_FALSE(config.IsButtonSymbolAtIndexUnique(0));
    // Entry 2 now has the same symbol as entry 0 and the alarm, so it is not unique either.
    config.SetSetBitButtonSymbolNameAt(2, "F1");
    EXPECT_FALSE(config.IsButtonSymbolAtIndexUnique(2));

    std::vector<BYTE> bytes;
    config.EncodeSetBitKeyModeBytes(bytes);
    EXPECT_EQ(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], 0x01);
    // The change of version also swaps the keypad for the standard one of that display: 11 keys
    // become 8, and the encoder changes to a map of 56 bytes with 14 function bytes.
    config.SetHardwareVersion(3);
    EXPECT_EQ(config.GetNumKeyboardButtons(), 8);
    std::vector<BYTE> keyMap;
    EXPECT_TRUE(config.EncodeKeyboardDescription(keyMap, bytes));
    EXPECT_EQ(keyMap.size(), 56u);
    EXPECT_EQ(bytes.size(), 14u);
}

// Builds a keypad file in memory and loads it, so that the tests can vary the keys without
// touching the disk.
CPanelData LoadedPanel(const std::vector<keypadfile::Key>& keys)
{
    CPanelData panel;
    MemoryRecordStream file(keypadfile::File("TQ3", "R01.00", keys, {}, nullptr, 0));
    // EXPECT and not ASSERT, because ASSERT leaves with a plain return and so cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(panel.Load(file, 2));
    return panel;
}

TEST(EX_TDPanelButtonArrayTest, CustomKeypadTakesItsKeysFromThePanel)
{
    // The SHIFT key comes after the set-bit keys and still gives each its twin.
    EX_TDPanelButtonArray keys;
    ASSERT_TRUE(keys.InitializeToCustomPanel(LoadedPanel(keypadfile::SampleKeys())));
    // Two set-bit keys with a twin each, then SHIFT and ENTER, give 6. The loop below indexes the
    // expected table by this size, so a different one has to end the test here.
    ASSERT_EQ(keys.GetSize(), 6);
    EXPECT_TRUE(keys.GetHasShift());
    // The name comes from the file's own SHIFT key and becomes the prefix of the twins, as in
    // "SH+K1".
    EXPECT_STREQ(keys.GetShiftName().GetString(), "SH");
    struct Expected
    {
        int nKey;
        int bShifted;
        const char* name;
        const char* symbol;
        int nFunction;
        std::vector<int> cells;
    };
    // A twin repeats the number, function and cells of its key and differs in the shift flag, the
    // name and the "S_" symbol. Keys that set no bit have no symbol.
    const Expected expected[] = {
        {1, 0, "K1", "K1", 1, {0, 1, 16}}, {1, 1, "SH+K1", "S_K1", 1, {0, 1, 16}}, {2, 0, "K2", "K2", 1, {2}},
        {2, 1, "SH+K2", "S_K2", 1, {2}},   {3, 0, "SH", "", 43, {57, 58}},         {4, 0, "OK", "", 41, {61, 62}},
    };
    for (int i = 0; i < keys.GetSize(); ++i)
    {
        const EX_TDPanelButton& key = keys.GetAt(i);
        const Expected& e = expected[i];
        EXPECT_EQ(key.m_nKey, e.nKey) << i;
        EXPECT_EQ(key.m_bShifted, e.bShifted) << i;
        EXPECT_STREQ(key.m_strName.GetString(), e.name) << i;
        EXPECT_STREQ(key.m_strSymbolName.GetString(), e.symbol) << i;
        EXPECT_EQ(key.m_nFunction, e.nFunction) << i;
        EXPECT_EQ(key.m_Cells, e.cells) << i;
        EXPECT_EQ(key.m_nAction, 0) << i;
    }
    EXPECT_EQ(keys.GetNumButtons(), 4);
    std::vector<BYTE> keyMap;
    std::vector<BYTE> functions;
    ASSERT_TRUE(keys.EncodeTDQ3KeyboardDescription(20, keyMap, functions));
    EXPECT_EQ(keyMap[16], 1);
    // K1 and K2 both have function 1 in the file, yet they encode as 1, 21 and 2, 22: for set-bit
    // keys the encoder writes the key number. SHIFT and OK keep their codes 43 and 41.
    EXPECT_EQ(std::vector<BYTE>(functions.begin(), functions.begin() + 8),
              (std::vector<BYTE>{1, 21, 2, 22, 43, 0, 41, 0x30}));

    // Without a SHIFT key there are no twins and the shift name stays empty.
    ASSERT_TRUE(keys.InitializeToCustomPanel(LoadedPanel({{1, "A", 1, {80}}, {2, "B", 99, {4}}})));
    EXPECT_EQ(keys.GetSize(), 2);
    EXPECT_FALSE(keys.GetHasShift());
    EXPECT_EQ(keys.GetAt(1).m_nFunction, 99) << "a custom keypad keeps its file's function codes";
    EXPECT_EQ(keys.GetNumButtons(), 2);

    // A list item that is not a key ends the build with the keys made so far.
    struct OtherItem final : Selection::Item
    {
    };
    CPanelData mixed = LoadedPanel({{1, "A", 1, {1}}});
    // Appended behind a good key, so the list starts validly and only a look through the whole of
    // it finds the odd item.
    mixed.GetButtonList().Append(std::make_unique<OtherItem>());
    // The array still held two keys from the build before, so the size of 0 shows that old keys
    // are dropped even when the new build fails.
    EXPECT_FALSE(keys.InitializeToCustomPanel(mixed));
    EXPECT_EQ(keys.GetSize(), 0) << "the first pass meets the other item before any key is added";
}

// Draws nothing and records the name of each drawing call, so a test can check which calls were
// made and in what order.
class NullCanvas final : public ITDPanelCanvas
{
public:
    std::vector<std::string> m_Calls;
    bool IsPrinting() const override { return false; }
    void FillRect(const RECT&, COLORREF) override { m_Calls.push_back("fill"); }
    void DrawImage(const IMG_DESCRIPTOR&, int, int) override { m_Calls.push_back("image"); }
    void DrawTransparentImage(const IMG_DESCRIPTOR&, int, int, COLORREF) override { m_Calls.push_back("transparent"); }
    void DrawRectangle(const RECT&, COLORREF) override { m_Calls.push_back("window"); }
};

void WriteFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes)
{
    // Binary mode matters: in text mode Windows would write each 0x0A as two bytes and shift
    // everything behind it. The stream closes when the function returns, so the file can be opened
    // at once.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(EX_TDPanelButtonArrayTest, ConfigurationLoadsStoresAndDropsACustomKeypad)
{
    zeltest::TempDir dir;
    const std::vector<BYTE> background = keypadfile::Dib24(5, 4, 3);
    const std::string good = (dir / "panel.tq3").string();
    WriteFile(good, keypadfile::File("TQ3", "R01.00", keypadfile::SampleKeys(), {}, &background, 0xFFFFFF));
    const std::string newer = (dir / "newer.tq3").string();
    WriteFile(newer, keypadfile::File("TQ3", "R01.01", keypadfile::SampleKeys(), {}, nullptr, 0));

    EX_TDQ3WizardConfiguration config;
    NullCanvas canvas;
    // The standard keypad has no picture, so the call reports false and leaves the canvas alone
    // for the caller to draw on.
    EXPECT_FALSE(config.DrawKeyboardBackground(canvas, RECT{0, 0, 100, 50}));
    EXPECT_TRUE(canvas.m_Calls.empty());

    EXPECT_FALSE(config.SetUseCustomPanel(CString((dir / "missing.tq3").string().c_str())));
    EXPECT_EQ(config.GetNumKeyboardButtons(), 11) << "a file that does not open changes nothing";

    // An ASSERT, because the remaining steps compare against this loaded keypad.
    ASSERT_TRUE(config.SetUseCustomPanel(CString(good.c_str())));
    EXPECT_TRUE(config.GetUseCustomPanel());
    EXPECT_STREQ(config.GetKeypadFilePath().GetString(), good.c_str());
    EXPECT_EQ(config.GetNumKeyboardButtons(), 4);
    // The 80-byte key map and 2 * 20 function bytes make 120; the length depends on the display
    // and not on the four keys in use.
    EXPECT_EQ(config.GetKeyboardDefinitionLength(), 120);
    EXPECT_TRUE(config.DrawKeyboardBackground(canvas, RECT{0, 0, 100, 50}));
    // The order is part of the result: the fill has to come first, or it would cover the picture.
    EXPECT_EQ(canvas.m_Calls, (std::vector<std::string>{"fill", "transparent", "window"}));

    // The project stream carries the whole keypad; a copy has its own.
    MemoryRecordStream stream;
    config.Store(stream);
    EX_TDQ3WizardConfiguration back;
    MemoryRecordStream in(stream.Bytes());
    ASSERT_TRUE(back.Retrieve(in));
    EXPECT_EQ(in.Position(), stream.Bytes().size());
    EXPECT_TRUE(back.GetUseCustomPanel());
    EXPECT_STREQ(back.GetKeypadFilePath().GetString(), good.c_str());
    EXPECT_EQ(back.GetNumKeyboardButtons(), 4);
    EXPECT_EQ(back.GetPanelData().GetButtonList().GetCount(), 4);
    // The draw call above used a rectangle 100 wide, and the picture at that width is what Store
    // wrote. Moving the draw behind the Store would affect this check.
    EXPECT_EQ(IMG_GetWidth(&back.GetPanelData().GetBackgroundPicture()), 100) << "as last drawn";
    EX_TDQ3WizardConfiguration copy(back);
    EXPECT_TRUE(copy.GetPanelData().HasBackgroundPicture());

    // The description parameter has the flag and the path but no picture.
    std::vector<BYTE> param(config.GetDescriptionParamSize());
    BYTE* pOut = param.data();
    config.CreateDescriptionParam(pOut);
    EX_TDQ3WizardConfiguration fromParam;
    const BYTE* pIn = param.data();
    ASSERT_TRUE(fromParam.InitFromDescriptionParam(pIn, param.data() + param.size()));
    EXPECT_TRUE(fromParam.GetUseCustomPanel());
    EXPECT_STREQ(fromParam.GetKeypadFilePath().GetString(), good.c_str());
    EXPECT_FALSE(fromParam.GetPanelData().HasBackgroundPicture());

    // A refused file leaves the keypad in use whole: a keypad of a newer layout, a damaged
    // one and one drawn for another display family, each with its reason.
    const std::string damaged = (dir / "damaged.tq3").string();
    std::vector<BYTE> cut = keypadfile::File("TQ3", "R01.00", keypadfile::SampleKeys(), {}, &background, 0xFFFFFF);
    // The file ends after 40 bytes, so it opens and starts like a keypad but cannot be read to its
    // end.
    cut.resize(40);
    WriteFile(damaged, cut);
    const std::string other = (dir / "other.tq1").string();
    WriteFile(other, keypadfile::File("TQ1", "R01.00", keypadfile::SampleKeys(), {}, nullptr, 0));
    // The display holds 20 keys: a keypad of 80 (one on each cell of the editor's grid) or of
    // 21 is more than it holds.
    const auto keys = [](int n)
    {
        // Key k gets number k, function 1 and the single cell k. There is no SHIFT key and so no
        // twins, which makes the number of entries equal to n.
        std::vector<keypadfile::Key> all;
        for (int k = 1; k <= n; ++k)
            all.push_back({k, "K" + std::to_string(k), 1, {k}});
        return all;
    };
    const std::string eighty = (dir / "eighty.tq3").string();
    WriteFile(eighty, keypadfile::File("TQ3", "R01.00", keys(80), {}, nullptr, 0));
    const std::string twentyOne = (dir / "twentyone.tq3").string();
    WriteFile(twentyOne, keypadfile::File("TQ3", "R01.00", keys(21), {}, nullptr, 0));
    using Refusal = EX_TDQ3WizardConfiguration::KeypadRefusal;
    const struct
    {
        std::string path;
        Refusal eWhy;
    } refused[] = {{newer, Refusal::NotAKeypad},      {damaged, Refusal::NotAKeypad},
                   {other, Refusal::OtherFamily},     {eighty, Refusal::TooManyKeys},
                   {twentyOne, Refusal::TooManyKeys}, {(dir / "missing.tq3").string(), Refusal::CannotOpen}};
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.path);
        // Reset for each file, so that a reason left over from the one before cannot satisfy the
        // check.
        Refusal eWhy = Refusal::None;
        EXPECT_FALSE(config.SetUseCustomPanel(CString(r.path.c_str()), &eWhy));
        EXPECT_EQ(eWhy, r.eWhy);
        EXPECT_TRUE(config.GetUseCustomPanel());
        // Path, key count, panel and picture are checked together, because a load that failed
        // halfway could have replaced some of them and not the others.
        EXPECT_STREQ(config.GetKeypadFilePath().GetString(), good.c_str());
        EXPECT_EQ(config.GetNumKeyboardButtons(), 4);
        EXPECT_EQ(config.GetPanelData().GetButtonList().GetCount(), 4);
        EXPECT_TRUE(config.GetPanelData().HasBackgroundPicture());
    }
    // On the standard keypad a refused file leaves the standard keypad whole.
    EXPECT_TRUE(config.SetUseStandardPanel());
    // The reason is optional; a caller that needs only success or failure leaves the second
    // argument out.
    EXPECT_FALSE(config.SetUseCustomPanel(CString(damaged.c_str())));
    EXPECT_FALSE(config.GetUseCustomPanel());
    EXPECT_EQ(config.GetNumKeyboardButtons(), 11);
    // The display's own family is taken whatever the file's tag says of others.
    EX_TDQ3WizardConfiguration q1;
    q1.SetHardwareVersion(static_cast<eTDQ3_HardwareVersion>(3));
    Refusal eWhy = Refusal::None;
    // The TD Q1C's key map has 56 cells and 14 keys: the sample's SHIFT and ENTER lie past it.
    EXPECT_FALSE(q1.SetUseCustomPanel(CString(other.c_str()), &eWhy));
    EXPECT_EQ(eWhy, Refusal::OffTheKeyMap);
    const std::string fourteen = (dir / "fourteen.tq1").string();
    WriteFile(fourteen, keypadfile::File("TQ1", "R01.00", keys(14), {}, nullptr, 0));
    EXPECT_TRUE(q1.SetUseCustomPanel(CString(fourteen.c_str()), &eWhy));
    // A successful load writes None over the reason left by the refusal before it.
    EXPECT_EQ(eWhy, Refusal::None);
    EXPECT_EQ(q1.GetNumKeyboardButtons(), 14);
    const std::string fifteen = (dir / "fifteen.tq1").string();
    WriteFile(fifteen, keypadfile::File("TQ1", "R01.00", keys(15), {}, nullptr, 0));
    EXPECT_FALSE(q1.SetUseCustomPanel(CString(fifteen.c_str()), &eWhy));
    EXPECT_EQ(eWhy, Refusal::TooManyKeys);
    // As many keys as the TD Q3C holds are taken.
    const std::string twenty = (dir / "twenty.tq3").string();
    WriteFile(twenty, keypadfile::File("TQ3", "R01.00", keys(20), {}, nullptr, 0));
    EX_TDQ3WizardConfiguration q3c;
    EXPECT_TRUE(q3c.SetUseCustomPanel(CString(twenty.c_str()), &eWhy));
    EXPECT_EQ(q3c.GetNumKeyboardButtons(), 20);
    const std::string q3 = (dir / "q3.tq3").string();
    WriteFile(q3, keypadfile::File("TDP", "R01.00", keypadfile::SampleKeys(), {}, nullptr, 0));
    EXPECT_FALSE(q1.SetUseCustomPanel(CString(q3.c_str()), &eWhy)) << "a TD Q3C keypad for a TD Q1C";
    // The sample's cells would also lie outside this map, so the answer OtherFamily shows that the
    // family is checked before the cells.
    EXPECT_EQ(eWhy, Refusal::OtherFamily);
    EXPECT_STREQ(q1.GetKeypadFilePath().GetString(), fourteen.c_str());

    // An empty path drops the custom keypad but keeps the keys it made.
    ASSERT_TRUE(config.SetUseCustomPanel(CString(good.c_str())));
    EXPECT_TRUE(config.SetUseCustomPanel(CString()));
    EXPECT_FALSE(config.GetUseCustomPanel());
    // Only the flag goes; the four keys stay until SetUseStandardPanel rebuilds the standard 11.
    EXPECT_EQ(config.GetNumKeyboardButtons(), 4);
    EXPECT_TRUE(config.SetUseStandardPanel());
    EXPECT_EQ(config.GetNumKeyboardButtons(), 11);

    // A stored custom keypad of a newer layout is refused, not read on wrongly.
    std::vector<BYTE> bytes = stream.Bytes();
    // The length is given because the literal has a zero byte inside; without it the string would
    // end after "TDP". 3 + 1 + 6 characters make 10.
    const std::string tag("TDP\0R01.00", 10);
    const auto it = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    // Has to stop the test when the tag is not found, since the next step writes through the
    // iterator. Index 9 is the last digit, so R01.00 becomes R01.01.
    ASSERT_NE(it, bytes.end());
    *(it + 9) = '1';
    MemoryRecordStream newerStream(bytes);
    // In a project stream the newer layout throws, while the same layout in a keypad file only
    // makes SetUseCustomPanel return false.
    EXPECT_THROW(back.Retrieve(newerStream), CStatusException);
}

} // namespace
