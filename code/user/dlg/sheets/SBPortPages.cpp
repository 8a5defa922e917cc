// The communication ports, background time and retentive ranges pages of the System Block sheet.
#include <Sheets/SBPages.h>

#include <Sheets/PdSheetServices.h>

#include <ui/controls/CRangeEdit.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <ui/windows/CWinApp.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace
{

// Edits of the port page per row (port 0, port 1): address, highest address, retries, gap.
constexpr int kPortEdits[4][2] = {{1151, 1152}, {1153, 1154}, {1155, 1156}, {1157, 1158}};
// Low and high limit per row, in the same row order as kPortEdits. The address row starts at 0 so
// that a half-typed text is accepted; OnKillActive then checks it against 1 to 126.
constexpr int kPortLimits[4][2] = {{0, 126}, {0, 126}, {0, 8}, {1, 100}};
constexpr int kPortCombos[2] = {1167, 1168};
constexpr UINT IDS_SB_PORT_ADDRESS = 8488;
constexpr UINT IDS_SB_BACKGROUND_RANGE = 15911;
constexpr int ID_SB_BACKGROUND_EDIT = 1398;
constexpr int ID_SB_BACKGROUND_SPIN = 1399;

// Retentive ranges: per range k the row label, combo, offset and count edits and Clear.
constexpr int RetLabel(int k)
{
    // Label ids run downwards while the other ids run upwards: range 0 has 1294 and range 5 has
    // 1289.
    return 1294 - k;
}
constexpr int RetCombo(int k)
{
    // Combo, offset and count ids start at 1267, 1273 and 1279. The bases are six apart, so the
    // ids stay distinct for k from 0 to 5.
    return 1267 + k;
}
constexpr int RetOffset(int k)
{
    return 1273 + k;
}
constexpr int RetCount(int k)
{
    return 1279 + k;
}
constexpr int RetOffsetSpin(int k)
{
    return 1303 + k;
}
constexpr int RetCountSpin(int k)
{
    return 1309 + k;
}
constexpr int RetClear(int k)
{
    return 1296 + k;
}

} // namespace

// --- communication ports

SBCommunicationPortPage::SBCommunicationPortPage() : SBBasePage(291, 0, 8221, 8462, 8463)
{
    // Resets the port part of the working copy. The controls must be reloaded afterwards, or the
    // next StoreToBlock would write their old texts over the defaults.
    OnCommand(ID_SB_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->GetCommunicationParms().SetPLCDefault();
                  LoadFromBlock();
              });
    // Calls SetPLCDefault on the whole block rather than on the port part, so the reset is not
    // limited to what this page shows.
    OnCommand(ID_SB_ALL_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->SetPLCDefault();
                  LoadFromBlock();
              });
}

// Grid columns are the row label, port 0, port 1 and a note; the five value rows start at grid row
// 2, below the group title and the port headings.
void SBCommunicationPortPage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Group(pPage, 1139, 15899), 0, 0, 1, 4);
    pGrid->addWidget(Label(pPage, 1149, 8232), 1, 1);
    pGrid->addWidget(Label(pPage, 1150, 8233), 1, 2);
    const int rowLabels[5] = {1140, 1141, 1142, 1143, 1144};
    const UINT rowTexts[5] = {8229, 8227, 8226, 8231, 8225};
    // An id of 0 means the row has no note, which is the case for the baud rate row.
    const int notes[5] = {1145, 1146, 0, 1147, 1148};
    const UINT noteTexts[5] = {8228, 8224, 0, 8223, 8222};
    for (int row = 0; row < 5; ++row)
    {
        pGrid->addWidget(Label(pPage, rowLabels[row], rowTexts[row]), row + 2, 0);
        for (int port = 0; port < 2; ++port)
        {
            // The baud rate row holds a combo, so it has no entry in kPortEdits or kPortLimits.
            if (row == 2)
            {
                pGrid->addWidget(Combo(pPage, kPortCombos[port]), row + 2, port + 1);
                continue;
            }
            // Rows after the combo row move up by one in the tables: grid loop row 3 reads entry 2
            // (retries, 0 to 8) and row 4 reads entry 3 (gap, 1 to 100).
            const int r = row < 2 ? row : row - 1;
            // The up-down buttons of port p's fields are 1159 + 2 r + p, eight above their edits.
            pGrid->addWidget(SpinEdit(pPage, kPortEdits[r][port], kPortLimits[r][0], kPortLimits[r][1],
                                      kPortEdits[r][port] + 8, kPortLimits[r][0], kPortLimits[r][1]),
                             row + 2, port + 1);
        }
        if (notes[row])
            pGrid->addWidget(Label(pPage, notes[row], noteTexts[row]), row + 2, 3);
    }
}

// Fills the baud rate lists of the supported ports and switches off the fields of the others. The
// lists have to be filled before LoadFromBlock picks an index, because a QComboBox without items
// cannot select one.
BOOL SBCommunicationPortPage::OnInitDialog()
{
    const EXSBCommunicationParms& parms = GetSystemBlock()->GetCommunicationParms();
    for (int port = 0; port < 2; ++port)
    {
        // With a supported count of 1, port 0 gets its list here and port 1 falls through to be
        // disabled and emptied.
        if (port < parms.GetSupportedCount())
        {
            QComboBox* combo = ComboOf(kPortCombos[port]);
            combo->clear();
            for (int i = 0; i < parms.GetNumberBaudRateStrings(port); ++i)
                combo->addItem(ZelQString(parms.GetBaudRateIndexString(port, i)));
            continue;
        }
        EnableItem(kPortCombos[port], FALSE);
        for (const auto& row : kPortEdits)
        {
            EnableItem(row[port], FALSE);
            SetItemText(row[port], CString());
        }
    }
    return SBBasePage::OnInitDialog();
}

// Copies the block's port values into the controls. Both paths return 1, so an unsupported block
// is not reported as a failure.
int SBCommunicationPortPage::LoadFromBlock()
{
    const EXSBCommunicationParms& parms = GetSystemBlock()->GetCommunicationParms();
    if (!parms.IsSupported())
    {
        // The ids 1139 to 1150 are the group, the row labels, the notes and the two port headings,
        // in one unbroken run.
        for (int id = 1139; id <= 1150; ++id)
            EnableItem(id, FALSE);
        EnableItem(ID_SB_DEFAULTS, FALSE);
        return 1;
    }
    // The second limit keeps port inside the two columns of the id tables, whatever count the
    // block gives.
    for (int port = 0; port < parms.GetSupportedCount() && port < 2; ++port)
    {
        SetItemText(kPortEdits[0][port], FormatInt(parms.GetNodeAddress(port)));
        SetItemText(kPortEdits[1][port], FormatInt(parms.GetHighAddress(port)));
        SetItemText(kPortEdits[2][port], FormatInt(parms.GetRetryCount(port)));
        SetItemText(kPortEdits[3][port], FormatInt(parms.GetGapUpdateFactor(port)));
        ComboOf(kPortCombos[port])->setCurrentIndex(parms.GetBaudRateIndex(port));
    }
    return 1;
}

int SBCommunicationPortPage::StoreToBlock()
{
    // The sheet clears the initialised flag when it takes a page out. From then on the controls no
    // longer speak for the block, so nothing is written.
    if (!IsInitialised())
        return 1;
    EXSBCommunicationParms& parms = GetSystemBlock()->GetCommunicationParms();
    for (int port = 0; port < parms.GetSupportedCount() && port < 2; ++port)
    {
        parms.SetNodeAddress(port, ParseIntOrZero(GetItemText(kPortEdits[0][port])));
        parms.SetHighAddress(port, ParseIntOrZero(GetItemText(kPortEdits[1][port])));
        parms.SetRetryCount(port, ParseIntOrZero(GetItemText(kPortEdits[2][port])));
        parms.SetGapUpdateFactor(port, ParseIntOrZero(GetItemText(kPortEdits[3][port])));
        // currentIndex is -1 when nothing is selected; the stored rate is then left as it is.
        if (const int selection = ComboOf(kPortCombos[port])->currentIndex(); selection >= 0)
            parms.SetBaudRateIndex(port, selection);
    }
    return 1;
}

// Checks the ports in order and returns FALSE at the first bad field; the base class is asked once
// all of them pass.
BOOL SBCommunicationPortPage::OnKillActive()
{
    const EXSBCommunicationParms& parms = GetSystemBlock()->GetCommunicationParms();
    for (int port = 0; port < parms.GetSupportedCount() && port < 2; ++port)
    {
        // Narrower than the limits of the edit itself: a 0 can be typed but does not pass this
        // check.
        if (!CheckIntField(kPortEdits[0][port], 1, 126, IDS_SB_PORT_ADDRESS))
            return FALSE;
        // Highest address, retries and gap use the limits from the table, so the typing range and
        // this check cannot drift apart.
        for (int row = 1; row < 4; ++row)
            if (!CheckNotEmpty(kPortEdits[row][port]) ||
                !CheckIntField(kPortEdits[row][port], kPortLimits[row][0], kPortLimits[row][1], 0))
                return FALSE;
    }
    return SBBasePage::OnKillActive();
}

// --- background time

SBCommunicationBackgroundPage::SBCommunicationBackgroundPage() : SBBasePage(312, 0, 8284, 8478, 8479)
{
    OnCommand(ID_SB_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->GetBackgroundTime().SetPLCDefault();
                  LoadFromBlock();
              });
    OnCommand(ID_SB_ALL_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->SetPLCDefault();
                  LoadFromBlock();
              });
}

void SBCommunicationBackgroundPage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Group(pPage, 1076, 15905), 0, 0, 1, 2);
    pGrid->addWidget(Label(pPage, 1077, 8286), 1, 0);
    // The edit takes 0 to 50; its arrows never leave 5 to 50.
    pGrid->addWidget(SpinEdit(pPage, ID_SB_BACKGROUND_EDIT, 0, 50, ID_SB_BACKGROUND_SPIN, 5, 50), 1, 1);
}

// Shows the stored percentage, or greys the page when the controller type has no background time.
int SBCommunicationBackgroundPage::LoadFromBlock()
{
    const EXSBBackgroundTime& time = GetSystemBlock()->GetBackgroundTime();
    if (!time.IsSupported())
    {
        // The cast gives the braced list a single element type, without which the loop would not
        // compile.
        for (int id : {1076, 1077, ID_SB_BACKGROUND_EDIT, static_cast<int>(ID_SB_DEFAULTS)})
            EnableItem(id, FALSE);
        return 1;
    }
    SetItemText(ID_SB_BACKGROUND_EDIT, FormatInt(time.GetBackgroundPercent()));
    return 1;
}

// Text that is no number is stored as 0 by ParseIntOrZero, so the range check belongs in
// OnKillActive, before the store.
int SBCommunicationBackgroundPage::StoreToBlock()
{
    EXSBBackgroundTime& time = GetSystemBlock()->GetBackgroundTime();
    if (IsInitialised() && time.IsSupported())
        time.SetBackgroundPercent(ParseIntOrZero(GetItemText(ID_SB_BACKGROUND_EDIT)));
    return 1;
}

// An unsupported block is not checked, since its edit is disabled and LoadFromBlock puts no value
// in it.
BOOL SBCommunicationBackgroundPage::OnKillActive()
{
    if (GetSystemBlock()->GetBackgroundTime().IsSupported())
    {
        if (!CheckNotEmpty(ID_SB_BACKGROUND_EDIT))
            return FALSE;
        int value = 0;
        // Typing allows 0 to 50, so values such as 3 get this far: 3 parses but lies below 5, and
        // the page keeps the focus with the text selected.
        if (!ParseInt(GetItemText(ID_SB_BACKGROUND_EDIT), value) || value < 5 || value > 50)
        {
            AfxMessageBox(PdSheetText(IDS_SB_BACKGROUND_RANGE), MB_OK);
            FocusAndSelectAll(ID_SB_BACKGROUND_EDIT);
            return FALSE;
        }
    }
    return SBBasePage::OnKillActive();
}

// --- retentive ranges

SBRetentiveRangePage::SBRetentiveRangePage() : SBBasePage(293, 0, 8394, 8464, 8465)
{
    // k is captured by value because the loop variable is gone by the time a button is pressed.
    for (int k = 0; k < EXSBRetentiveRanges::RANGE_COUNT; ++k)
        OnCommand(static_cast<UINT>(RetClear(k)), [this, k] { ClearRange(k); });
    OnCommand(ID_SB_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->GetRetentiveRanges().SetPLCDefault();
                  LoadFromBlock();
                  SetModifiedIfInitialised();
              });
    OnCommand(ID_SB_ALL_DEFAULTS,
              [this]
              {
                  GetSystemBlock()->SetPLCDefault();
                  LoadFromBlock();
                  SetModifiedIfInitialised();
              });
}

void SBRetentiveRangePage::BuildControls(QWidget* pPage, QGridLayout* pGrid)
{
    pGrid->addWidget(Group(pPage, 1285, 15900), 0, 0, 1, 5);
    pGrid->addWidget(Label(pPage, 1286, 8420), 1, 1);
    pGrid->addWidget(Label(pPage, 1287, 8421), 1, 2);
    pGrid->addWidget(Label(pPage, 1288, 8422), 1, 3);
    for (int k = 0; k < EXSBRetentiveRanges::RANGE_COUNT; ++k)
    {
        // Text ids fall as k rises: range 0 takes label 8428 and button 8418, range 1 takes 8427
        // and 8417.
        pGrid->addWidget(Label(pPage, RetLabel(k), 8428 - k), k + 2, 0);
        QComboBox* combo = Combo(pPage, RetCombo(k));
        // Eight items go in from text 8437 down to 8430, so index 0 is 8437 and index 7 is 8430.
        // LoadFromBlock and StoreToBlock exchange this index with the block directly, so changing
        // the order would change the meaning of a selection.
        for (UINT text = 8437; text >= 8430; --text)
            combo->addItem(ZelQString(PdSheetText(text)));
        pGrid->addWidget(combo, k + 2, 1);
        pGrid->addWidget(SpinEdit(pPage, RetOffset(k), 0, 20000, RetOffsetSpin(k), 0, 20000), k + 2, 2);
        pGrid->addWidget(SpinEdit(pPage, RetCount(k), 0, 20000, RetCountSpin(k), 0, 20000), k + 2, 3);
        pGrid->addWidget(Button(pPage, RetClear(k), 8418 - k), k + 2, 4);
    }
}

// Changes the controls alone; the block keeps the old range until StoreToBlock runs.
void SBRetentiveRangePage::ClearRange(int k)
{
    ComboOf(RetCombo(k))->setCurrentIndex(0);
    SetItemText(RetOffset(k), CString("0"));
    SetItemText(RetCount(k), CString("0"));
    SetModified();
}

int SBRetentiveRangePage::LoadFromBlock()
{
    const EXSBRetentiveRanges& ranges = GetSystemBlock()->GetRetentiveRanges();
    for (int k = 0; k < EXSBRetentiveRanges::RANGE_COUNT; ++k)
    {
        if (!ranges.IsSupported())
        {
            // Index -1 leaves the combo blank, so no memory area appears to be chosen.
            ComboOf(RetCombo(k))->setCurrentIndex(-1);
            for (int id : {RetCombo(k), RetOffset(k), RetCount(k), RetClear(k)})
                EnableItem(id, FALSE);
            SetItemText(RetOffset(k), CString());
            SetItemText(RetCount(k), CString());
            continue;
        }
        ComboOf(RetCombo(k))->setCurrentIndex(ranges.GetAddressSelection(k));
        SetItemText(RetOffset(k), FormatInt(static_cast<int>(ranges.GetAddress(k).m_ulOffset)));
        SetItemText(RetCount(k), FormatInt(ranges.GetNumberElements(k)));
    }
    if (!ranges.IsSupported())
    {
        // These ids take in the group, the three column headings and the row labels, which run
        // from 1294 down to 1289.
        for (int id = 1285; id <= 1294; ++id)
            EnableItem(id, FALSE);
        EnableItem(ID_SB_DEFAULTS, FALSE);
    }
    return 1;
}

// Nothing is written for an unsupported block: its combos stand at -1 and its edits are empty,
// which would otherwise be stored as selection -1 and zeros.
int SBRetentiveRangePage::StoreToBlock()
{
    EXSBRetentiveRanges& ranges = GetSystemBlock()->GetRetentiveRanges();
    if (!IsInitialised() || !ranges.IsSupported())
        return 1;
    for (int k = 0; k < EXSBRetentiveRanges::RANGE_COUNT; ++k)
    {
        // Area and offset are passed in one call, since together they make up the start address of
        // the range.
        ranges.SetAddressSelection(k, ComboOf(RetCombo(k))->currentIndex(), ParseIntOrZero(GetItemText(RetOffset(k))));
        ranges.SetNumberElements(k, ParseIntOrZero(GetItemText(RetCount(k))));
    }
    return 1;
}

BOOL SBRetentiveRangePage::OnKillActive()
{
    // The edits keep to 0 .. 20000 while typing; a text that is still no whole number in that
    // range (pasted, or emptied) is refused here rather than stored as something else.
    if (GetSystemBlock()->GetRetentiveRanges().IsSupported())
        for (int k = 0; k < EXSBRetentiveRanges::RANGE_COUNT; ++k)
            for (int id : {RetOffset(k), RetCount(k)})
                if (!GetItemText(id).IsEmpty() && !CheckIntField(id, 0, 20000, 0))
                    return FALSE;
    return SBBasePage::OnKillActive();
}
