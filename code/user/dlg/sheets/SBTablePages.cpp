// The password, output table, input filter, pulse catch, LED, program edit in RUN and module
// configuration pages of the System Block sheet.
#include <Sheets/SBPages.h>

#include <Sheets/PdSheetServices.h>

#include <Ifaceset/sysblock/EXSBData.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <ui/windows/CWinApp.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

#include <algorithm>
#include <cstring>

namespace
{

// Index i stands for level i + 1. The ids are not consecutive (level 4 is 1300), so code must go
// through this table instead of adding to 1294. Ids also repeat between pages: 1294 is a row label
// on the retentive ranges page.
constexpr int kLevelButtons[4] = {1294, 1295, 1296, 1300};
constexpr int ID_SB_PASSWORD = 1297;
constexpr int ID_SB_VERIFY = 1298;
constexpr int ID_SB_LEVEL_TEXT = 3177;
constexpr UINT IDS_SB_PASSWORD_MISMATCH = 8522;

// Labels follow the stored mnemonic setting (1 international, the default when no settings
// can be read); the block's formatter takes its negation.
int SheetMnemonic()
{
    CRDCLg_oRegCmnCUser* common = GetCmnCUser();
    return common ? common->m_Common.m_Settings.m_CurrentMnemonic.GetValue() : 1;
}

} // namespace

// --- password

SBPasswordPage::SBPasswordPage() : SBBasePage(292, 0, 8514, 8466, 8467)
{
    // Level 1 needs no password, so the focus stays on the button; the other levels move it to the
    // password edit.
    OnCommand(static_cast<UINT>(kLevelButtons[0]), [this] { ShowLevel(1); });
    for (int level = 2; level <= 4; ++level)
        OnCommand(static_cast<UINT>(kLevelButtons[level - 1]),
                  [this, level]
                  {
                      ShowLevel(level);
                      if (QLineEdit* edit = EditOf(ID_SB_PASSWORD))
                          edit->setFocus();
                  });
    // Defaults here reset the protection only: the other blocks keep what the user set.
    OnCommand(ID_SB_DEFAULTS,
              [this]
              {
                  // The block is reset first and the controls follow it, so the level buttons and
                  // both edits match the defaults again.
                  GetSystemBlock()->GetProtection().SetPLCDefault();
                  LoadFromBlock();
              });
    OnCommand(ID_SB_ALL_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->SetPLCDefault();
                  LoadFromBlock();
              });
}

// The four level buttons fill rows 1 to 4, with password and confirmation below them and the
// explanatory text of the chosen level in the last row.
void SBPasswordPage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Group(pPage, 1083, 15901), 0, 0, 1, 2);
    const UINT texts[4] = {8515, 8516, 8517, 8489};
    for (int i = 0; i < 4; ++i)
        pGrid->addWidget(Radio(pPage, kLevelButtons[i], texts[i]), i + 1, 0, 1, 2);
    pGrid->addWidget(Label(pPage, 1080, 8520), 5, 0);
    QLineEdit* password = PlainEdit(pPage, ID_SB_PASSWORD);
    pGrid->addWidget(password, 5, 1);
    pGrid->addWidget(Label(pPage, 1079, 8519), 6, 0);
    QLineEdit* verify = PlainEdit(pPage, ID_SB_VERIFY);
    pGrid->addWidget(verify, 6, 1);
    for (QLineEdit* edit : {password, verify})
    {
        edit->setEchoMode(QLineEdit::Password);
        // Typing stops at the length given by the protection data, in both edits alike, so the two
        // can always be compared in full.
        edit->setMaxLength(EXSBProtection::PASSWORD_CHARS);
    }
    pGrid->addWidget(Label(pPage, ID_SB_LEVEL_TEXT, 8490), 7, 0, 1, 2);
}

// Brings the buttons, the edits and the explanation in line with a level without touching the
// block. A level outside 1 to 4 checks no button, disables the edits and shows text 8493.
void SBPasswordPage::ShowLevel(int nLevel)
{
    const BOOL withPassword = nLevel >= 2 && nLevel <= 4;
    for (int id : {1080, 1079, ID_SB_PASSWORD, ID_SB_VERIFY})
        EnableItem(id, withPassword);
    // Moving to level 1 wipes both edits, so a password typed for another level does not come back
    // when that level is chosen again.
    if (nLevel == 1)
    {
        SetItemText(ID_SB_PASSWORD, CString());
        SetItemText(ID_SB_VERIFY, CString());
    }
    // Sets all four buttons, not just the chosen one, so a level loaded from the block also
    // unchecks the previous button.
    for (int i = 0; i < 4; ++i)
        SetChecked(kLevelButtons[i], i + 1 == nLevel);
    const UINT text = nLevel == 1 ? 8490 : nLevel == 2 ? 8491 : nLevel == 3 ? 8492 : 8493;
    SetItemText(ID_SB_LEVEL_TEXT, PdSheetText(text));
}

// Returns 0 when no button is checked, which StoreToBlock takes as a reason to change nothing.
int SBPasswordPage::CheckedLevel() const
{
    for (int i = 0; i < 4; ++i)
        if (IsChecked(kLevelButtons[i]))
            return i + 1;
    return 0;
}

// Fills the page from the stored protection. ShowLevel has to run before the passwords are set,
// because it is what enables the edits and, at level 1, empties them.
int SBPasswordPage::LoadFromBlock()
{
    const EXSBProtection& protection = GetSystemBlock()->GetProtection();
    if (!protection.IsSupported())
    {
        // Level 1 disables and clears the password edits; the group and the buttons are then
        // disabled separately.
        ShowLevel(1);
        EnableItem(1083, FALSE);
        for (int id : kLevelButtons)
            EnableItem(id, FALSE);
        return 1;
    }
    const int level = protection.GetRestrictionClass();
    ShowLevel(level);
    if (level >= 2 && level <= 4)
    {
        // Both edits receive the stored password, so an untouched page passes the comparison in
        // OnKillActive.
        const CString password = protection.GetPassword(1);
        SetItemText(ID_SB_PASSWORD, password);
        SetItemText(ID_SB_VERIFY, password);
    }
    // The level 4 button depends on a capability of its own and can stay disabled while the other
    // levels are available.
    EnableItem(kLevelButtons[3], protection.IsLevel4PasswordSupported());
    return 1;
}

// Writes level and password as a pair. With no level checked neither branch runs and the stored
// protection stays.
int SBPasswordPage::StoreToBlock()
{
    if (!IsInitialised())
        return 1;
    EXSBProtection& protection = GetSystemBlock()->GetProtection();
    const int level = CheckedLevel();
    if (level == 1)
    {
        // The defaults are applied first and the level second, so the result is level 1 whatever
        // level the defaults contain.
        protection.SetPLCDefault();
        protection.SetRestrictionClass(1);
    }
    else if (level > 1)
    {
        protection.SetRestrictionClass(level);
        protection.SetPassword(GetItemText(ID_SB_PASSWORD), 1);
    }
    return 1;
}

// At levels 2 to 4 the password must be present and equal to its confirmation; level 1 and an
// unsupported block skip the comparison.
BOOL SBPasswordPage::OnKillActive()
{
    if (GetSystemBlock()->GetProtection().IsSupported() && !IsChecked(kLevelButtons[0]))
    {
        const CString password = GetItemText(ID_SB_PASSWORD);
        if (password.IsEmpty() || password != GetItemText(ID_SB_VERIFY))
        {
            ShowMessage(IDS_SB_PASSWORD_MISMATCH);
            // Focus goes to the first edit even when the confirmation is the wrong one, as the
            // pair has to match.
            FocusAndSelectAll(ID_SB_PASSWORD);
            return FALSE;
        }
        if (!CheckNotEmpty(ID_SB_PASSWORD) || !CheckNotEmpty(ID_SB_VERIFY))
            return FALSE;
    }
    return SBBasePage::OnKillActive();
}

// --- paired pages

SBPairedPage::SBPairedPage(UINT nIDTemplate, UINT nShortTitle, UINT nLongTitle, UINT nHeaderTitle, UINT nHeaderText)
    : SBBasePage(nIDTemplate, 0, nShortTitle, nHeaderTitle, nHeaderText), m_nShortTitle(nShortTitle),
      m_nLongTitle(nLongTitle)
{
}

// Changes the stored caption and nothing on screen, which is why the sheet calls it before it adds
// the pages.
void SBPairedPage::SetTitleForAllPages(int bAllPages)
{
    m_strCaption = PdSheetText(bAllPages ? m_nLongTitle : m_nShortTitle);
}

// --- digital output table

namespace
{
constexpr int ID_SB_FREEZE = 2328;
// i counts bits across the whole table: byte 1, bit 2 is i = 10 and has id 2210.
constexpr int OutBox(int i)
{
    return 2200 + i;
}
} // namespace

SBOutputTablePage::SBOutputTablePage() : SBPairedPage(218, 8354, 8334, 8468, 8469)
{
    // The block is looked up on each call because the sheet hands it over after the page is
    // constructed. The explicit reference return type matters: without it the lambda would return
    // a copy, and changes would be lost.
    auto table = [this]() -> EXSBDigitalOutputTable& { return GetSystemBlock()->GetDigitalOutputTable(); };
    OnCommand(ID_SB_FREEZE,
              [this, table]
              {
                  // The flag goes into the block first; LoadFromBlock then reads it back to enable
                  // or grey the boxes.
                  table().SetFreezeOutputsInLastState(IsChecked(ID_SB_FREEZE));
                  SetModified();
                  LoadFromBlock();
              });
    // Sets every output bit in the block to one value and redraws from there, so the boxes are not
    // changed one by one here.
    auto setAll = [this, table](int value)
    {
        for (int i = 0; i < EXSBDigitalOutputTable::OUTPUT_COUNT; ++i)
            table().SetOutputTableBit(i, value);
        SetModified();
        LoadFromBlock();
    };
    // setAll is copied into the handler because the local variable ends with the constructor; the
    // page pointer inside it remains valid.
    OnCommand(ID_SB_SELECT_ALL, [setAll] { setAll(1); });
    OnCommand(ID_SB_CLEAR_ALL, [setAll] { setAll(0); });
    OnCommand(ID_SB_DEFAULTS,
              [this, table]
              {
                  table().SetPLCDefault();
                  SetModified();
                  LoadFromBlock();
              });
    OnCommand(ID_SB_ALL_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->SetPLCDefault();
                  SetModified();
                  LoadFromBlock();
              });
}

void SBOutputTablePage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Check(pPage, ID_SB_FREEZE, PdSheetText(8355)), 0, 0, 1, 9);
    pGrid->addWidget(Label(pPage, 3682, 8372), 1, 0, 1, 18);
    pGrid->addWidget(Group(pPage, 4116, 15902), 2, 0, 1, 18);
    // Bytes 0 to 7 form the left half and later ones the right half, starting at column 9. Byte 8
    // lands in row 3, with its label in column 9.
    for (int byte = 0; byte < EXSBDigitalOutputTable::BYTE_COUNT; ++byte)
    {
        const int row = 3 + byte % 8;
        const int col = byte < 8 ? 0 : 9;
        QWidget* label = Label(pPage, 2329 + byte, 0);
        pGrid->addWidget(label, row, col);
        // Bit 7 is placed leftmost. For byte 8 that box has id 2200 + 71 = 2271 and column 10,
        // while bit 0 ends in column 17.
        for (int bit = 7; bit >= 0; --bit)
            pGrid->addWidget(Check(pPage, OutBox(8 * byte + bit), CString()), row, col + 1 + (7 - bit));
    }
    pGrid->addWidget(Button(pPage, ID_SB_SELECT_ALL, 8487), 11, 0, 1, 4);
    pGrid->addWidget(Button(pPage, ID_SB_CLEAR_ALL, 8486), 11, 4, 1, 4);
}

// Shows the table in one of three states: unsupported with everything greyed, frozen with empty
// greyed boxes, or editable.
int SBOutputTablePage::LoadFromBlock()
{
    const EXSBDigitalOutputTable& table = GetSystemBlock()->GetDigitalOutputTable();
    // The labels were created without text. They are filled before the support check, so the
    // addresses can be read even on a greyed page.
    for (int byte = 0; byte < EXSBDigitalOutputTable::BYTE_COUNT; ++byte)
        SetItemText(2329 + byte, EXSBDigitalOutputTable::FormatAddress(byte, !SheetMnemonic()));
    if (!table.IsSupported())
    {
        for (int i = 0; i < EXSBDigitalOutputTable::OUTPUT_COUNT; ++i)
            EnableItem(OutBox(i), FALSE);
        for (int id : {ID_SB_FREEZE, static_cast<int>(ID_SB_DEFAULTS), static_cast<int>(ID_SB_SELECT_ALL),
                       static_cast<int>(ID_SB_CLEAR_ALL), 4116, 3682})
            EnableItem(id, FALSE);
        return 1;
    }
    const int frozen = table.IsFreezeOutputsInLastState();
    SetChecked(ID_SB_FREEZE, frozen);
    for (int i = 0; i < EXSBDigitalOutputTable::OUTPUT_COUNT; ++i)
    {
        // A box can be edited when its output exists on this controller type and the outputs are
        // not frozen.
        EnableItem(OutBox(i), i < table.GetSupportedCount() && !frozen);
        SetChecked(OutBox(i), !frozen && table.GetOutputTableBit(i) == 1);
    }
    // The two buttons would change bits that a frozen table does not show, so they are disabled
    // with the boxes.
    EnableItem(ID_SB_SELECT_ALL, !frozen);
    EnableItem(ID_SB_CLEAR_ALL, !frozen);
    return 1;
}

// Both limits in the loop matter: the first leaves outputs the controller lacks unchanged, the
// second keeps the box ids in range.
int SBOutputTablePage::StoreToBlock()
{
    EXSBDigitalOutputTable& table = GetSystemBlock()->GetDigitalOutputTable();
    if (!IsInitialised() || !table.IsSupported())
        return 1;
    // A frozen table shows no states: the stored ones are kept.
    if (!IsChecked(ID_SB_FREEZE))
        for (int i = 0; i < table.GetSupportedCount() && i < EXSBDigitalOutputTable::OUTPUT_COUNT; ++i)
            table.SetOutputTableBit(i, IsChecked(OutBox(i)));
    table.SetFreezeOutputsInLastState(IsChecked(ID_SB_FREEZE));
    return 1;
}

// --- analog output table

namespace
{
constexpr int ID_SB_ANALOG_FREEZE = 4000;
constexpr int AnalogEdit(int i)
{
    // Edits start at 4002 and labels at 4049, which leaves room for 47 values before the two
    // ranges would meet.
    return 4002 + i;
}
constexpr int AnalogLabel(int i)
{
    return 4049 + i;
}
} // namespace

SBAnalogOutputTablePage::SBAnalogOutputTablePage() : SBPairedPage(677, 15873, 15912, 8470, 8471)
{
    OnCommand(ID_SB_ANALOG_FREEZE,
              [this]
              {
                  // Stores the freeze flag at once, because LoadFromBlock decides from the block
                  // whether to show the values.
                  GetSystemBlock()->GetAnalogOutputTable().SetFreezeOutputsInLastState(IsChecked(ID_SB_ANALOG_FREEZE));
                  SetModified();
                  LoadFromBlock();
              });
    OnCommand(ID_SB_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->GetAnalogOutputTable().SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
    OnCommand(ID_SB_ALL_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
}

void SBAnalogOutputTablePage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Check(pPage, ID_SB_ANALOG_FREEZE, PdSheetText(15874)), 0, 0, 1, 8);
    pGrid->addWidget(Group(pPage, 4001, 15875), 1, 0, 1, 8);
    // Values run down in columns of eight, each taking a label and an edit column: value 9 has its
    // label in row 3, column 2 and its edit in column 3.
    for (int i = 0; i < EXSBAnalogOutputTable::VALUE_COUNT; ++i)
    {
        const int row = 2 + i % 8;
        const int col = 2 * (i / 8);
        QWidget* label = Label(pPage, AnalogLabel(i), 0);
        pGrid->addWidget(label, row, col);
        pGrid->addWidget(Edit(pPage, AnalogEdit(i), -32768, 32767, 1), row, col + 1);
    }
}

// Labels come first so they are filled on an unsupported page too; after that the values are
// shown, or blanked when frozen.
int SBAnalogOutputTablePage::LoadFromBlock()
{
    const EXSBAnalogOutputTable& table = GetSystemBlock()->GetAnalogOutputTable();
    for (int i = 0; i < EXSBAnalogOutputTable::VALUE_COUNT; ++i)
        SetItemText(AnalogLabel(i), EXSBAnalogOutputTable::FormatLabel(i, !SheetMnemonic()) + ":");
    if (!table.IsSupported())
    {
        for (int i = 0; i < EXSBAnalogOutputTable::VALUE_COUNT; ++i)
        {
            EnableItem(AnalogEdit(i), FALSE);
            EnableItem(AnalogLabel(i), FALSE);
        }
        for (int id : {ID_SB_ANALOG_FREEZE, static_cast<int>(ID_SB_DEFAULTS), 4001})
            EnableItem(id, FALSE);
        return 1;
    }
    const int frozen = table.IsFreezeOutputsInLastState();
    SetChecked(ID_SB_ANALOG_FREEZE, frozen);
    for (int i = 0; i < EXSBAnalogOutputTable::VALUE_COUNT; ++i)
    {
        // Freezing blanks the edits but leaves the values in the block, so they reappear when the
        // freeze is taken off.
        SetItemText(AnalogEdit(i), frozen ? CString() : FormatInt(table.GetValue(i)));
        EnableItem(AnalogEdit(i), !frozen);
        EnableItem(AnalogLabel(i), !frozen);
    }
    return 1;
}

// The values are skipped while frozen: the edits are blank then, and ParseIntOrZero would replace
// the stored values with zeros.
int SBAnalogOutputTablePage::StoreToBlock()
{
    EXSBAnalogOutputTable& table = GetSystemBlock()->GetAnalogOutputTable();
    if (!IsInitialised() || !table.IsSupported())
        return 1;
    table.SetFreezeOutputsInLastState(IsChecked(ID_SB_ANALOG_FREEZE));
    if (!IsChecked(ID_SB_ANALOG_FREEZE))
        for (int i = 0; i < table.GetSupportedCount() && i < EXSBAnalogOutputTable::VALUE_COUNT; ++i)
            table.SetValue(i, ParseIntOrZero(GetItemText(AnalogEdit(i))));
    return 1;
}

// A frozen table is not checked, since its blank edits could not pass the test for empty fields.
BOOL SBAnalogOutputTablePage::OnKillActive()
{
    const EXSBAnalogOutputTable& table = GetSystemBlock()->GetAnalogOutputTable();
    if (table.IsSupported() && !IsChecked(ID_SB_ANALOG_FREEZE))
        for (int i = 0; i < EXSBAnalogOutputTable::VALUE_COUNT; ++i)
            if (!CheckNotEmpty(AnalogEdit(i)) || !CheckIntField(AnalogEdit(i), -32768, 32767, 0))
                return FALSE;
    return SBBasePage::OnKillActive();
}

// --- digital input filters

namespace
{
// Combo, row label and unit label of group g. The label ranges start at 1349 and 1355, six apart,
// which keeps them distinct for g from 0 to 5.
constexpr int FilterCombo(int g)
{
    return 1337 + g;
}
constexpr int FilterRowLabel(int g)
{
    return 1349 + g;
}
constexpr int FilterUnit(int g)
{
    return 1355 + g;
}
} // namespace

SBDigitalInputFilterPage::SBDigitalInputFilterPage() : SBPairedPage(294, 8294, 8328, 8472, 8473)
{
    OnCommand(ID_SB_DEFAULTS,
              [this]
              {
                  // Defaults change the filters in the block; reloading then moves the combos to
                  // the matching entries.
                  GetSystemBlock()->GetDigitalInputFilters().SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
    OnCommand(ID_SB_ALL_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
}

// Creates the controls for all groups with empty labels. Texts, combo items and visibility depend
// on the controller type and are left to LoadFromBlock.
void SBDigitalInputFilterPage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Group(pPage, 833, 15904), 0, 0, 1, 3);
    for (int g = 0; g < EXSBDigitalInputFilters::GROUP_COUNT; ++g)
    {
        pGrid->addWidget(Label(pPage, FilterRowLabel(g), 0), g + 1, 0);
        pGrid->addWidget(Combo(pPage, FilterCombo(g)), g + 1, 1);
        pGrid->addWidget(Label(pPage, FilterUnit(g), 0), g + 1, 2);
    }
}

int SBDigitalInputFilterPage::LoadFromBlock()
{
    const EXSBDigitalInputFilters& filters = GetSystemBlock()->GetDigitalInputFilters();
    for (int g = 0; g < EXSBDigitalInputFilters::GROUP_COUNT; ++g)
    {
        // Groups the controller lacks are hidden rather than greyed, and the rest of the loop body
        // is skipped for them.
        const BOOL shown = g < filters.GetSupportedCount();
        for (int id : {FilterCombo(g), FilterRowLabel(g), FilterUnit(g)})
            ShowItem(id, shown);
        if (!shown)
            continue;
        SetItemText(FilterRowLabel(g), filters.FormatAddress(g, !SheetMnemonic()));
        SetItemText(FilterUnit(g), PdSheetText(8304));
        QComboBox* combo = ComboOf(FilterCombo(g));
        // The method runs again after Defaults. Without clearing, another seven entries would be
        // added each time.
        combo->clear();
        for (int position = 0; position < 7; ++position)
            combo->addItem(ZelQString(filters.GetFilterString(position)));
        // The index can be set once the items exist; on an empty combo it would select nothing.
        combo->setCurrentIndex(filters.GetFilterIndex(g));
    }
    // Support is passed straight in, so the button and the group are switched both on and off
    // here.
    EnableItem(ID_SB_DEFAULTS, filters.IsSupported());
    EnableItem(833, filters.IsSupported());
    return 1;
}

// Stores the combo position itself, which is the index LoadFromBlock used with GetFilterString, so
// no text has to be parsed.
int SBDigitalInputFilterPage::StoreToBlock()
{
    EXSBDigitalInputFilters& filters = GetSystemBlock()->GetDigitalInputFilters();
    if (!IsInitialised() || !filters.IsSupported() || filters.GetSupportedCount() <= 0)
        return 1;
    for (int g = 0; g < filters.GetSupportedCount() && g < EXSBDigitalInputFilters::GROUP_COUNT; ++g)
        filters.SetFilterIndex(g, ComboOf(FilterCombo(g))->currentIndex());
    return 1;
}

// --- analog input filters

namespace
{
constexpr int ID_SB_SAMPLES = 1390;
constexpr int ID_SB_DEADBAND = 1392;
constexpr int ID_SB_DEADBAND_SPIN = 1393;
// Boxes start at 1344 and share numbers with the row labels of the digital filter page, for
// example 1349. A number identifies a control together with its page.
constexpr int AnalogInBox(int i)
{
    return 1344 + i;
}
} // namespace

SBAnalogInputFilterPage::SBAnalogInputFilterPage() : SBPairedPage(296, 8244, 8272, 8474, 8475)
{
    // Shared by Select all and Clear all; the argument is the new state for every input.
    auto setAll = [this](int value)
    {
        // The page is stored first so that a deadband or sample choice not yet in the block
        // survives the LoadFromBlock below.
        StoreToBlock();
        for (int i = 0; i < EXSBAnalogInputFilters::INPUT_COUNT; ++i)
            GetSystemBlock()->GetAnalogInputFilters().SetFilter(i, value);
        LoadFromBlock();
        SetModified();
    };
    OnCommand(ID_SB_SELECT_ALL, [setAll] { setAll(1); });
    OnCommand(ID_SB_CLEAR_ALL, [setAll] { setAll(0); });
    OnCommand(ID_SB_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->GetAnalogInputFilters().SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
    OnCommand(ID_SB_ALL_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
}

int SBAnalogInputFilterPage::SpinStep(int nSpinID, int nPosition, int nDelta, int nSpinMin, int nSpinMax)
{
    // Other arrows on the page keep the stepping of the base class.
    if (nSpinID != ID_SB_DEADBAND_SPIN)
        return SBBasePage::SpinStep(nSpinID, nPosition, nDelta, nSpinMin, nSpinMax);
    // Up: the next multiple of 16 above the value; down: the next one below it.
    const int next = nDelta > 0 ? (nPosition / 16 + 1) * 16 : (nPosition > 0 ? (nPosition - 1) / 16 * 16 : 0);
    // From 20 the arrows lead up to 32 and down to 16; from 32 they lead to 48 and 16. At 4080 the
    // next step would be 4096, which is held at 4080, and 0 stays 0 on the way down.
    return std::clamp(next, nSpinMin, nSpinMax);
}

void SBAnalogInputFilterPage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Label(pPage, 1063, 8268), 0, 0, 1, 4);
    QComboBox* samples = Combo(pPage, ID_SB_SAMPLES);
    // The sample choices do not depend on the block's contents, so they are added once here and
    // LoadFromBlock merely selects among them.
    for (int i = 0; i < 8; ++i)
        samples->addItem(ZelQString(EXSBAnalogInputFilters::GetSampleIndexString(i)));
    pGrid->addWidget(samples, 0, 4, 1, 4);
    pGrid->addWidget(Label(pPage, 1064, 8267), 1, 0, 1, 4);
    // The edit accepts 0 to 4080, including 1 to 15 so that larger numbers can be typed digit by
    // digit; OnKillActive sorts those small values out.
    pGrid->addWidget(SpinEdit(pPage, ID_SB_DEADBAND, 0, 4080, ID_SB_DEADBAND_SPIN, 0, 4080), 1, 4, 1, 4);
    pGrid->addWidget(Group(pPage, 1062, 8265), 2, 0, 1, 8);
    // Eight boxes per row from row 3 on: input 10 sits in row 4, column 2.
    for (int i = 0; i < EXSBAnalogInputFilters::INPUT_COUNT; ++i)
        pGrid->addWidget(Check(pPage, AnalogInBox(i), EXSBAnalogInputFilters::FormatLabel(i, !SheetMnemonic())),
                         3 + i / 8, i % 8);
    pGrid->addWidget(Button(pPage, ID_SB_SELECT_ALL, 8487), 7, 0, 1, 4);
    pGrid->addWidget(Button(pPage, ID_SB_CLEAR_ALL, 8486), 7, 4, 1, 4);
}

int SBAnalogInputFilterPage::LoadFromBlock()
{
    const EXSBAnalogInputFilters& filters = GetSystemBlock()->GetAnalogInputFilters();
    if (!filters.IsSupported())
    {
        for (int i = 0; i < EXSBAnalogInputFilters::INPUT_COUNT; ++i)
            EnableItem(AnalogInBox(i), FALSE);
        for (int id : {1062, 1063, 1064, ID_SB_DEADBAND, ID_SB_SAMPLES, static_cast<int>(ID_SB_DEFAULTS),
                       static_cast<int>(ID_SB_SELECT_ALL), static_cast<int>(ID_SB_CLEAR_ALL)})
            EnableItem(id, FALSE);
        return 1;
    }
    for (int i = 0; i < EXSBAnalogInputFilters::INPUT_COUNT; ++i)
    {
        // Inputs beyond the supported count are greyed and shown unchecked, and their filter bits
        // are not read.
        const BOOL inRange = i < filters.GetSupportedCount();
        EnableItem(AnalogInBox(i), inRange);
        SetChecked(AnalogInBox(i), inRange && filters.GetFilter(i));
    }
    ComboOf(ID_SB_SAMPLES)->setCurrentIndex(filters.GetSampleIndex());
    SetItemText(ID_SB_DEADBAND, FormatInt(filters.GetDeadbandValue()));
    return 1;
}

// Writes deadband, sample choice and the boxes of the supported inputs; bits above that count keep
// their stored state.
int SBAnalogInputFilterPage::StoreToBlock()
{
    EXSBAnalogInputFilters& filters = GetSystemBlock()->GetAnalogInputFilters();
    if (!IsInitialised() || !filters.IsSupported())
        return 1;
    filters.SetDeadbandValue(ParseIntOrZero(GetItemText(ID_SB_DEADBAND)));
    filters.SetSampleIndex(ComboOf(ID_SB_SAMPLES)->currentIndex());
    for (int i = 0; i < filters.GetSupportedCount() && i < EXSBAnalogInputFilters::INPUT_COUNT; ++i)
        filters.SetFilter(i, IsChecked(AnalogInBox(i)));
    return 1;
}

// Runs the base class check first, then the deadband rule, which a plain range check cannot
// express because of the gap between 0 and 16.
BOOL SBAnalogInputFilterPage::OnKillActive()
{
    if (!SBBasePage::OnKillActive())
        return FALSE;
    QLineEdit* edit = EditOf(ID_SB_DEADBAND);
    // On an unsupported block the edit is disabled, so its text must not keep the user on the
    // page.
    if (!edit || !edit->isEnabled())
        return TRUE;
    int value = 0;
    // Passes 0 and 16 to 4080, and refuses 1 to 15. Multiples of 16 come from the arrows alone: a
    // typed 20 is accepted.
    if (ParseInt(GetItemText(ID_SB_DEADBAND), value) && (value == 0 || (value >= 16 && value <= 4080)))
        return TRUE;
    // The refusal is a beep and a selected text, without a message box.
    MessageBeep(0);
    FocusAndSelectAll(ID_SB_DEADBAND);
    return FALSE;
}

// --- pulse catch

namespace
{
constexpr int PulseBox(int i)
{
    return 1394 + i;
}
// Three rows of eight boxes, which is why the two buttons in BuildControls sit in row 4.
constexpr int kPulseCount = 24;
} // namespace

SBPulseCatchBitsPage::SBPulseCatchBitsPage() : SBBasePage(311, 0, 8384, 8476, 8477)
{
    // The boxes are the only values on this page, so nothing has to be stored before the block is
    // changed and reloaded.
    auto setAll = [this](int value)
    {
        for (int i = 0; i < kPulseCount; ++i)
            GetSystemBlock()->GetPulseCatchBits().SetPulseCatchBit(i, value);
        LoadFromBlock();
        SetModified();
    };
    OnCommand(ID_SB_SELECT_ALL, [setAll] { setAll(1); });
    OnCommand(ID_SB_CLEAR_ALL, [setAll] { setAll(0); });
    OnCommand(ID_SB_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->GetPulseCatchBits().SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
    OnCommand(ID_SB_ALL_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
}

void SBPulseCatchBitsPage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Group(pPage, 4117, 15903), 0, 0, 1, 8);
    // Box 10 has id 1404 and sits in row 2, column 2.
    for (int i = 0; i < kPulseCount; ++i)
        pGrid->addWidget(Check(pPage, PulseBox(i), EXSBPulseCatchBits::FormatLabel(i, !SheetMnemonic())), 1 + i / 8,
                         i % 8);
    pGrid->addWidget(Button(pPage, ID_SB_SELECT_ALL, 8487), 4, 0, 1, 4);
    pGrid->addWidget(Button(pPage, ID_SB_CLEAR_ALL, 8486), 4, 4, 1, 4);
}

// Shows the stored bits for the inputs the controller has; the remaining boxes are greyed and
// unchecked.
int SBPulseCatchBitsPage::LoadFromBlock()
{
    const EXSBPulseCatchBits& bits = GetSystemBlock()->GetPulseCatchBits();
    if (!bits.IsSupported())
    {
        for (int i = 0; i < kPulseCount; ++i)
            EnableItem(PulseBox(i), FALSE);
        for (int id : {4117, static_cast<int>(ID_SB_DEFAULTS), static_cast<int>(ID_SB_SELECT_ALL),
                       static_cast<int>(ID_SB_CLEAR_ALL)})
            EnableItem(id, FALSE);
        return 1;
    }
    for (int i = 0; i < kPulseCount; ++i)
    {
        const BOOL inRange = i < bits.GetSupportedCount();
        EnableItem(PulseBox(i), inRange);
        SetChecked(PulseBox(i), inRange && bits.GetPulseCatchBit(i));
    }
    return 1;
}

// A supported block with a count of 0 also returns early, leaving the stored bits alone.
int SBPulseCatchBitsPage::StoreToBlock()
{
    EXSBPulseCatchBits& bits = GetSystemBlock()->GetPulseCatchBits();
    if (!IsInitialised() || !bits.IsSupported() || bits.GetSupportedCount() <= 0)
        return 1;
    for (int i = 0; i < bits.GetSupportedCount() && i < kPulseCount; ++i)
        bits.SetPulseCatchBit(i, IsChecked(PulseBox(i)));
    return 1;
}

// --- LED

SBConfigureLEDPage::SBConfigureLEDPage() : SBBasePage(680, 0, 15894, 8482, 8483)
{
    // Both boxes share one handler, which writes the two states together through StoreToBlock.
    for (UINT id : {4034u, 1183u})
        OnCommand(id,
                  [this]
                  {
                      // A change that arrives before the page is initialised does not come from an
                      // edit worth keeping, so it neither marks the sheet as modified nor writes
                      // to the block.
                      if (!IsInitialised())
                          return;
                      SetModified();
                      StoreToBlock();
                  });
    OnCommand(ID_SB_DEFAULTS,
              [this]
              {
                  // The order is reset, reload, mark: the boxes must show the defaults before
                  // anything stores them again.
                  GetSystemBlock()->GetConfigureLED().SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
    OnCommand(ID_SB_ALL_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
}

void SBConfigureLEDPage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Label(pPage, 833, 15895), 0, 0);
    pGrid->addWidget(Group(pPage, 4120, 15908), 1, 0);
    pGrid->addWidget(Check(pPage, 4034, PdSheetText(15897)), 2, 0);
    pGrid->addWidget(Check(pPage, 1183, PdSheetText(15898)), 3, 0);
}

// Unsupported means greyed controls, with the boxes left as created; otherwise both boxes follow
// the block.
int SBConfigureLEDPage::LoadFromBlock()
{
    const EXSBConfigureLED& led = GetSystemBlock()->GetConfigureLED();
    if (!led.IsSupported())
    {
        for (int id : {static_cast<int>(ID_SB_DEFAULTS), 4034, 1183, 833, 4120})
            EnableItem(id, FALSE);
        return 1;
    }
    SetChecked(4034, led.IsOnForced());
    SetChecked(1183, led.IsOnModuleError());
    return 1;
}

// Called from the box handler and usable again at any later time, as it simply copies both box
// states.
int SBConfigureLEDPage::StoreToBlock()
{
    EXSBConfigureLED& led = GetSystemBlock()->GetConfigureLED();
    if (IsInitialised() && led.IsSupported())
    {
        led.SetOnForced(IsChecked(4034));
        led.SetOnModuleError(IsChecked(1183));
    }
    return 1;
}

// --- program edit in RUN

SBProgramEditInRunPage::SBProgramEditInRunPage() : SBBasePage(679, 0, 15887, 8484, 8485)
{
    // The box takes effect in the working copy right away; the project itself is written when the
    // sheet is confirmed with OK.
    OnCommand(4035,
              [this]
              {
                  if (!IsInitialised())
                      return;
                  SetModified();
                  StoreToBlock();
              });
    OnCommand(ID_SB_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->GetProgramEditInRun().SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
    OnCommand(ID_SB_ALL_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->SetPLCDefault();
                  LoadFromBlock();
                  SetModified();
              });
}

// The two size labels start empty and get their numbers in LoadFromBlock. Their ids are crossed
// against the captions: 4037 stands beside 4040, and 4038 beside 4039.
void SBProgramEditInRunPage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Check(pPage, 4035, PdSheetText(15889)), 0, 0, 1, 2);
    pGrid->addWidget(Label(pPage, 833, 15888), 1, 0, 1, 2);
    pGrid->addWidget(Group(pPage, 4036, 15890), 2, 0, 1, 2);
    pGrid->addWidget(Label(pPage, 4037, 15892), 3, 0);
    pGrid->addWidget(Label(pPage, 4040, 0), 3, 1);
    pGrid->addWidget(Label(pPage, 4038, 15891), 4, 0);
    pGrid->addWidget(Label(pPage, 4039, 0), 4, 1);
}

int SBProgramEditInRunPage::LoadFromBlock()
{
    const EXSBProgramEditInRun& run = GetSystemBlock()->GetProgramEditInRun();
    if (!run.IsSupported())
    {
        for (int id : {4035, static_cast<int>(ID_SB_DEFAULTS), 833, 4036, 4037, 4038, 4039, 4040})
            EnableItem(id, FALSE);
        // The two numbers are hidden, not just greyed, because there is no size to show for this
        // controller type.
        ShowItem(4039, FALSE);
        ShowItem(4040, FALSE);
        return 1;
    }
    SetChecked(4035, run.IsEnabled());
    CString with;
    // Format is a printf-style call, so the text is passed as a character pointer. The temporary
    // that owns it lives until the end of this statement.
    with.Format("%d %s", run.GetBytesWithRME(), PdSheetText(15893).GetString());
    CString without;
    without.Format("%d %s", run.GetBytesWithoutRME(), PdSheetText(15893).GetString());
    SetItemText(4040, with);
    SetItemText(4039, without);
    // Reverses what the unsupported branch does to the labels, so a later load can bring them
    // back.
    for (int id : {833, 4036, 4037, 4038, 4039, 4040})
    {
        EnableItem(id, TRUE);
        ShowItem(id, TRUE);
    }
    return 1;
}

// Stores the enable state alone; the byte counts on the page are for display and are not written
// back.
int SBProgramEditInRunPage::StoreToBlock()
{
    EXSBProgramEditInRun& run = GetSystemBlock()->GetProgramEditInRun();
    if (IsInitialised() && run.IsSupported())
        run.SetEnabled(IsChecked(4035));
    return 1;
}

// --- module configuration addresses

CSystemBlockIMPointersPage::CSystemBlockIMPointersPage() : SBBasePage(604, 0, 8459, 8480, 8481)
{
    OnCommand(ID_SB_DEFAULTS, [this] { GetSystemBlock()->GetEMConfiguration().SetPLCDefault(); });
    OnCommand(ID_SB_ALL_DEFAULTS, [this] { GetSystemBlock()->SetPLCDefault(); });
}

// One row per module position, with the position label on the left and its address on the right.
// The texts come from LoadFromBlock.
void CSystemBlockIMPointersPage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Label(pPage, 3683, 8307), 0, 0, 1, 2);
    pGrid->addWidget(Group(pPage, 1049, 15909), 1, 0, 1, 2);
    pGrid->addWidget(Label(pPage, 2934, 8308), 2, 0);
    pGrid->addWidget(Label(pPage, 3691, 8344), 2, 1);
    for (int position = 0; position < EXSBEMConfiguration::POSITION_COUNT; ++position)
    {
        QWidget* label = Label(pPage, 3591 + position, 0);
        pGrid->addWidget(label, 3 + position, 0);
        QLineEdit* field = PlainEdit(pPage, 3684 + position);
        // Read-only rather than disabled, so an address can still be selected and copied.
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignRight);
        pGrid->addWidget(field, 3 + position, 1);
    }
}

// Fills all positions and then shows those the controller supports.
int CSystemBlockIMPointersPage::LoadFromBlock()
{
    const EXSBEMConfiguration& modules = GetSystemBlock()->GetEMConfiguration();
    // With a count of 0 the heading changes to text 13012 in place of the usual 8307.
    SetItemText(3683, PdSheetText(modules.GetSupportedCount() == 0 ? 13012 : 8307));
    for (int position = 0; position < EXSBEMConfiguration::POSITION_COUNT; ++position)
    {
        SetItemText(3591 + position, FormatInt(position));
        CString address = modules.GetModuleAddressString(position);
        SetItemText(3684 + position, address);
        // With a supported count of 3, positions 0 to 2 are visible; the rows below are filled but
        // hidden.
        const BOOL shown = position < modules.GetSupportedCount();
        ShowItem(3591 + position, shown);
        ShowItem(3684 + position, shown);
    }
    // The column headings and the group follow IsSupported, while the rows above follow the count.
    for (int id : {2934, 3691, 1049})
        ShowItem(id, modules.IsSupported());
    return 1;
}
