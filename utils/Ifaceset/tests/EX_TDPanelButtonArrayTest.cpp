// Tests of the text display keypad keys: standard keypads, encoders and stored forms.
#include <Ifaceset/EX_TDPanelButtonArray.h>

#include <Ifaceset/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/StatusCode.h>

#include <gtest/gtest.h>

#include <vector>

#include "MemoryRecordStream.h"

namespace {

TEST(EX_TDPanelButtonArrayTest, StandardTDQ3CKeypadEncodes)
{
    EX_TDPanelButtonArray keys;
    keys.InitializeToStandardTDQ3CPanel();
    // The array holds 15 entries for 11 physical keys, because a shifted function such as SHIFT+F1
    // is an entry of its own. The 8 set-bit entries are four function keys, each plain and
    // shifted.
    EXPECT_EQ(keys.GetSize(), 15);
    EXPECT_EQ(keys.GetNumButtons(), 11);
    EXPECT_EQ(keys.GetNumSetBitButtons(), 8);
    EXPECT_STREQ(keys.GetAt(1).m_strName.GetString(), "SHIFT+F1");
    EXPECT_STREQ(keys.GetAt(1).m_strSymbolName.GetString(), "S_F1");
    // GetButtonRefAt counts physical keys while GetAt counts entries: button 4 is SHIFT, although
    // entry 1 is already SHIFT+F1.
    EXPECT_STREQ(keys.GetButtonRefAt(4)->m_strName.GetString(), "SHIFT");

    std::vector<BYTE> keyMap;
    std::vector<BYTE> functions;
    // For 20 keys the map has 4 x 20 = 80 cells and the function list 2 x 20 = 40 bytes.
    ASSERT_TRUE(keys.EncodeTDQ3KeyboardDescription(20, keyMap, functions));
    ASSERT_EQ(keyMap.size(), 80u);
    ASSERT_EQ(functions.size(), 40u);
    // A cell holds the number of the key that covers it, and 0 where there is no key. Cell 17
    // belongs to key 1 and the last cell, 79, to key 9.
    EXPECT_EQ(keyMap[17], 1);
    EXPECT_EQ(keyMap[79], 9);
    EXPECT_EQ(keyMap[0], 0);
    // Each key has two bytes, the plain function and the shifted one: 1 and 21 for the first key.
    // Zero means there is no shifted function. Eleven keys fill the 22 bytes compared here.
    const std::vector<BYTE> expected = {1, 21, 2, 22, 3, 23, 4, 24, 43, 0, 44, 0, 45, 0, 42, 0, 41, 0x30, 46, 0, 47, 0};
    EXPECT_EQ(std::vector<BYTE>(functions.begin(), functions.begin() + 22), expected);

    // A key outside the map is refused, not written past it.
    keys.GetAt(0).m_Cells.push_back(80);
    // Valid cells run from 0 to 79, so 80 is the first one outside. A refusal also empties the
    // map, so no half-filled result is left behind.
    EXPECT_FALSE(keys.EncodeTDQ3KeyboardDescription(20, keyMap, functions));
    EXPECT_TRUE(keyMap.empty());
    keys.GetAt(0).m_Cells.pop_back();
    EXPECT_FALSE(keys.EncodeTDQ3KeyboardDescription(4, keyMap, functions)) << "key 11 has no function slot";
    // Key numbers a stored keypad may carry: refused, without overflowing on the way.
    for (const int number : {0, -1, 1080363008, -1080363008})
    {
        // The number is put back after each round, so every round fails for its own value only.
        // Twice 1080363008 is 2160726016, more than a 32-bit int can hold, so the range has to be
        // checked before the number is used to work out a position.
        const int kept = keys.GetAt(0).m_nKey;
        keys.GetAt(0).m_nKey = number;
        EXPECT_FALSE(keys.EncodeTDQ3KeyboardDescription(20, keyMap, functions)) << number;
        keys.GetAt(0).m_nKey = kept;
    }
    // Succeeds again, which shows that the refusals came from the changed values and that the
    // keypad was restored.
    EXPECT_TRUE(keys.EncodeTDQ3KeyboardDescription(20, keyMap, functions));
}

TEST(EX_TDPanelButtonArrayTest, StandardTDQ1CKeypadFitsItsMap)
{
    EX_TDPanelButtonArray keys;
    keys.InitializeToStandardTDQ1CPanel();
    EXPECT_EQ(keys.GetNumButtons(), 8);
    std::vector<BYTE> keyMap;
    std::vector<BYTE> functions;
    ASSERT_TRUE(keys.EncodeTDQ1KeyboardDescription(14, keyMap, functions));
    ASSERT_EQ(keyMap.size(), 56u);
    EXPECT_EQ(keyMap[40], 5) << "ESC";
    EXPECT_EQ(keyMap[53], 6) << "ENTER";
    // This keypad has one function byte for each key, without a shifted column, so eight keys fill
    // eight bytes.
    EXPECT_EQ(std::vector<BYTE>(functions.begin(), functions.begin() + 8),
              (std::vector<BYTE>{1, 2, 44, 45, 42, 41, 46, 47}));
    // No two keys share a cell.
    std::vector<int> owners(56, 0);
    for (int i = 0; i < keys.GetSize(); ++i)
        for (int nCell : keys.GetAt(i).m_Cells)
            EXPECT_EQ(owners[static_cast<std::size_t>(nCell)]++, 0) << nCell;

    // A keypad without keys is valid: encoding succeeds and overwrites the earlier map with zeros,
    // while asking for a button returns null.
    EX_TDPanelButtonArray empty;
    EXPECT_EQ(empty.GetNumButtons(), 0);
    ASSERT_TRUE(empty.EncodeTDQ1KeyboardDescription(14, keyMap, functions));
    EXPECT_EQ(keyMap, std::vector<BYTE>(56, 0));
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
    // One bit stands for each function code, starting with code 1 at bit 0. F3 has code 3, so bit
    // 2 gives 0x04 in byte 0. SHIFT+F3 has code 23, so bit 22 gives 0x40 in byte 2.
    EXPECT_EQ(bytes, (std::vector<BYTE>{0x04, 0x00, 0x40, 0x00, 0x00}));
    keys.EncodeSetBitKeyModeBytes(12, bytes);
    // Twelve bits are rounded up to two whole bytes.
    EXPECT_EQ(bytes.size(), 2u);
}

TEST(EX_TDPanelButtonArrayTest, StoredFormsRoundTripAndRefuseBadInput)
{
    EX_TDPanelButtonArray keys;
    keys.InitializeToStandardTDQ3CPanel();
    keys.GetAt(2).m_nAction = 1;
    MemoryRecordStream out;
    keys.Store(out);
    EX_TDPanelButtonArray back;
    MemoryRecordStream in(out.Bytes());
    back.Retrieve(in);
    // Reading must use up exactly what Store wrote, or whatever follows in the stream would be
    // read from the wrong place.
    EXPECT_EQ(in.Position(), out.Bytes().size());
    ASSERT_EQ(back.GetSize(), 15);
    EXPECT_EQ(back.GetAt(2).m_nAction, 1);
    EXPECT_EQ(back.GetAt(14).m_Cells, keys.GetAt(14).m_Cells);

    std::vector<BYTE> bad = out.Bytes();
    bad[0] = 1;
    MemoryRecordStream corrupt(bad);
    EXPECT_THROW(back.Retrieve(corrupt), CStatusException);

    int nSize = 0;
    // The size is asked for first because CreateDescriptionParam writes into the caller's buffer
    // and moves the pointer along. The pointer must then stand exactly at the end.
    keys.GetDescriptionParamSize(&nSize);
    std::vector<BYTE> image(static_cast<std::size_t>(nSize));
    BYTE* pOut = image.data();
    keys.CreateDescriptionParam(pOut);
    ASSERT_EQ(pOut, image.data() + image.size());
    EX_TDPanelButtonArray fromImage;
    const BYTE* pIn = image.data();
    ASSERT_TRUE(fromImage.InitFromDescriptionParam(pIn, image.data() + image.size()));
    EXPECT_EQ(fromImage.GetSize(), 15);
    EXPECT_TRUE(fromImage.GetHasShift());
    // Input cut near the start, in the middle and one byte short must be refused in the same way:
    // the read pointer does not move and the target stays empty.
    for (std::size_t nCut : {std::size_t{3}, image.size() / 2, image.size() - 1})
    {
        EX_TDPanelButtonArray target;
        const BYTE* p = image.data();
        EXPECT_FALSE(target.InitFromDescriptionParam(p, image.data() + nCut));
        EXPECT_EQ(p, image.data());
        EXPECT_EQ(target.GetSize(), 0);
    }
    // A first byte of 0 is a complete description by itself, so just one byte is consumed. A first
    // byte of 2 is refused.
    image[0] = 0;
    pIn = image.data();
    EXPECT_TRUE(fromImage.InitFromDescriptionParam(pIn, image.data() + image.size()));
    EXPECT_EQ(pIn, image.data() + 1);
    image[0] = 2;
    pIn = image.data();
    EXPECT_FALSE(fromImage.InitFromDescriptionParam(pIn, image.data() + image.size()));
}

TEST(EX_TDPanelButtonArrayTest, ConfigurationForwardsToItsKeypad)
{
    EX_TDQ3WizardConfiguration config;
    EXPECT_TRUE(config.PanelHasShiftButton());
    EXPECT_TRUE(config.PanelHasEnterButton());
    EXPECT_EQ(config.GetNumSetBitButtons(), 8);
    EXPECT_STREQ(config.GetSetBitButtonNameAt(1).GetString(), "SHIFT+F1");
    EXPECT_STREQ(config.GetSetBitButtonActionAt(0).GetString(), "Set bit while pressed");
    config.SetSetBitButtonActionAt(0, CString("Toggle bit"));
    EXPECT_STREQ(config.GetSetBitButtonActionAt(0).GetString(), "Toggle bit");
    // The symbol comment follows the chosen action, so it changed together with "Toggle bit".
    EXPECT_STREQ(config.GetSetBitButtonSymbolCommentAt(0).GetString(), "Toggled by text display key F1");
    EXPECT_TRUE(config.IsButtonSymbolAtIndexUnique(0));
    // Message 0 must exist before it can be named. Giving it the symbol "F1" then clashes with key
    // 0, because uniqueness is checked across messages as well as keys.
    config.ValidateAndSetNumMessagePerSet(1);
    config.GetMessageRefAt(0).ValidateAndSetSymbolicName("F1");
    EXPECT_FALSE(config.IsButtonSymbolAtIndexUnique(0));
    config.SetSetBitButtonSymbolNameAt(2, "F1");
    EXPECT_FALSE(config.IsButtonSymbolAtIndexUnique(2));

    std::vector<BYTE> bytes;
    config.EncodeSetBitKeyModeBytes(bytes);
    EXPECT_EQ(bytes.size(), 5u);
    // Only F1 was switched to toggling; its code 1 is bit 0, hence 0x01.
    EXPECT_EQ(bytes[0], 0x01);
    // This hardware version uses the smaller keypad: 8 keys, 4 x 14 = 56 map cells and 14 function
    // bytes.
    config.SetHardwareVersion(3);
    EXPECT_EQ(config.GetNumKeyboardButtons(), 8);
    std::vector<BYTE> keyMap;
    EXPECT_TRUE(config.EncodeKeyboardDescription(keyMap, bytes));
    EXPECT_EQ(keyMap.size(), 56u);
    EXPECT_EQ(bytes.size(), 14u);
}

} // namespace
