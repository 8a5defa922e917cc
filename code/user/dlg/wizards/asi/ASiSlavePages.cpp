// The AS-Interface wizard's slave tables: one grid column per slave number, its profile
// picked from a list in the first row and the symbols of its inputs and outputs typed below;
// every change goes at once into the configuration's slave map.
#include <Wizards/ASiWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <ui/windows/UiTypes.h>

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

using namespace pdwiz;

namespace
{

constexpr COLORREF kAsiWhite = 0xFFFFFF;
constexpr COLORREF kAsiGrey = 0xC0C0C0;
constexpr COLORREF kAsiBlack = 0;
constexpr COLORREF kAsiRed = 255;
constexpr UINT kAsiSlaveBitmap = 598;
constexpr UINT kAsiBadSymbols = 15235;

CString AsiProfileName(ASIWIZ_SLAVE_PROFILE profile)
{
    return PdSheetText(static_cast<UINT>(ASIWIZ_ASI_SLAVE::GetProfileTextId(profile)));
}

CString AsiFormatted(UINT nId, int a)
{
    CString text;
    text.Format(PdSheetText(nId).GetString(), a);
    return text;
}

CString AsiFormatted(UINT nId, int a, int b)
{
    CString text;
    text.Format(PdSheetText(nId).GetString(), a, b);
    return text;
}

void AsiSetEditor(CGridCtrl& grid, int nRow, int nCol, int kind)
{
    grid.SetItemData(nRow, nCol, static_cast<DWORD_PTR>(kind));
    grid.SetItemEditable(nRow, nCol, kind != 0);
}

std::vector<BYTE> AsiKeysOf(const ASIWIZ_SLAVE_MAP& slaves)
{
    std::vector<BYTE> keys;
    for (const auto& entry : slaves)
        keys.push_back(entry.first);
    return keys;
}

} // namespace

// --- the grid

CComboGridCtrl::CComboGridCtrl(CAsiSlavePage& page) : m_page(page)
{
    SetPage(&page);
    SetEditSink(this);
}

BOOL CComboGridCtrl::OnStartEditing(int nRow, int nCol)
{
    std::vector<CString> items;
    int kind = 0;
    m_page.GetCellEditor(items, kind, nRow, nCol);
    if (kind == 0)
        return FALSE;
    CZelGridStyle style;
    style.control = kind == 2 ? GX_IDS_CTRL_COMBOBOX : GX_IDS_CTRL_EDIT;
    if (kind == 2)
        style.choices = items;
    SetStyleRange(CZelGridRange::Cell(nRow, nCol), style);
    return TRUE;
}

BOOL CComboGridCtrl::OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == 'A' && (nFlags & ZEL_KEY_CTRL) != 0)
    {
        SelectRange({1, 1, GetRowCount() - 1, GetColumnCount() - 1});
        return TRUE;
    }
    if (nChar == VK_DELETE)
    {
        int row = 0;
        int col = 0;
        if (GetCurrentCell(row, col))
            m_page.OnDeleteKey(row, col);
        return TRUE;
    }
    return CGridCtrl::OnGridKeyDown(nChar, nRepCnt, nFlags);
}

void CComboGridCtrl::OnCellChanged(int row, int col, const CString& /*oldValue*/)
{
    if (row >= 1)
        m_page.OnEndEditCell(row, col, GetItemText(row, col));
}

// --- what both pages share

CAsiSlavePage::CAsiSlavePage(CAsiWizDlg& sheet, UINT nIDTemplate, int nGridId)
    : CAsiWizPage(sheet, nIDTemplate), m_Grid(*this), m_nGridId(nGridId)
{
}

void CAsiSlavePage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, kAsiSlaveBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, 3577, CString(), true));
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, m_nGridId == static_cast<int>(CAsiDigitalSlaves::IDC_GRID)
                            ? static_cast<int>(CAsiDigitalSlaves::IDC_GROUP)
                            : static_cast<int>(CAsiAnalogSlaves::IDC_GROUP));
    auto* inside = new QVBoxLayout(group);
    m_Grid.Create(static_cast<QWidget*>(group), CRect(0, 0, 460, 240), static_cast<UINT>(m_nGridId));
    if (QWidget* grid = m_Grid.GetWidget())
    {
        grid->setMinimumHeight(m_nGridId == static_cast<int>(CAsiDigitalSlaves::IDC_GRID) ? 250 : 170);
        inside->addWidget(grid);
    }
    column->addWidget(group, 1);
    outer->addLayout(column, 1);
}

void CAsiSlavePage::EndWithCancel()
{
    m_sheet.EndDialog(IDCANCEL);
}

void CAsiSlavePage::ClearColumn(int nCol)
{
    if (nCol < 1 || nCol >= m_Grid.GetColumnCount())
        return;
    for (int r = 1; r < m_Grid.GetRowCount(); ++r)
    {
        m_Grid.SetItemBkColour(r, nCol, kAsiWhite);
        m_Grid.SetItemFgColour(r, nCol, kAsiBlack);
        m_Grid.SetItemFlag(r, nCol, 0);
        m_Grid.SetItemText(r, nCol, CString());
        AsiSetEditor(m_Grid, r, nCol, r == 1 ? 2 : 0);
        m_Grid.RedrawCell(r, nCol);
    }
}

void CAsiSlavePage::ShowChannel(int nRow, int nCol, const ASIWIZ_ASI_SLAVE& slave, int nChannel)
{
    const ASIWIZ_SLAVE_SYMBOL& symbol = slave.Symbol(nChannel);
    m_Grid.SetItemText(nRow, nCol, symbol.m_strName);
    AsiSetEditor(m_Grid, nRow, nCol, 1);
    m_Grid.SetItemBkColour(nRow, nCol, kAsiWhite);
    m_Grid.SetItemFgColour(nRow, nCol, symbol.m_bFlag1 ? kAsiBlack : kAsiRed);
    m_Grid.SetItemFlag(nRow, nCol, symbol.m_bFlag2 ? 0 : 1);
    m_Grid.RedrawCell(nRow, nCol);
}

void CAsiSlavePage::ShowSymbolCell(int nRow, int nKey)
{
    const auto it = Config().GetSlaves().find(static_cast<BYTE>(nKey));
    if (it == Config().GetSlaves().end() || nRow < 2)
        return;
    const int col = ColumnOfKey(nKey);
    if (col < 1 || col >= m_Grid.GetColumnCount())
        return;
    ShowChannel(nRow, col, it->second, nRow - 2);
}

void CAsiSlavePage::RefreshCell(const ASIWIZ_CELL& cell)
{
    if (cell.row >= 2 && cell.key >= 0)
        ShowSymbolCell(cell.row, cell.key);
}

bool CAsiSlavePage::CheckAndFocus(int nCount)
{
    ASIWIZ_CELL cell;
    if (m_sheet.CheckChannelSymbols(nCount, cell))
        return true;
    m_Grid.SetFocusCell(cell.row, ColumnOfKey(cell.key));
    ShowMessage(kAsiBadSymbols);
    return false;
}

// --- digital slaves

int CAsiDigitalSlaves::KeyOfColumn(int nCol) const
{
    return OnlyB() ? nCol + 31 : nCol;
}

int CAsiDigitalSlaves::ColumnOfKey(int nKey) const
{
    if (OnlyB())
        return nKey >= 32 ? nKey - 31 : -1;
    return nKey;
}

BOOL CAsiDigitalSlaves::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT,
            PdSheetText(m_sheet.FoundOnline() ? 15177 : 15176) + PdSheetText(15191) + PdSheetText(15192));
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
        group->setTitle(ZelQString(PdSheetText(15277)));
    m_Grid.DeleteAllItems();
    m_Grid.SetRowCount(10);
    m_Grid.SetColumnCount(32);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(1);
    m_Grid.SetItemText(0, 0, PdSheetText(15199));
    m_Grid.SetItemText(1, 0, PdSheetText(15200));
    for (int i = 1; i <= 4; ++i)
    {
        m_Grid.SetItemText(1 + i, 0, AsiFormatted(15197, i));
        m_Grid.SetItemText(5 + i, 0, AsiFormatted(15198, i));
    }
    m_Grid.SetRowHeaderWidth(102);
    m_Grid.SetFocusCell(1, 1);
    return TRUE;
}

void CAsiDigitalSlaves::SetColumns()
{
    const int columns = (m_bB && (m_bStandard || m_bA)) ? 63 : 32;
    m_Grid.SetColumnCount(columns);
    for (int n = 1; n < columns; ++n)
    {
        CString label;
        if (OnlyB() || n >= 32)
            label = AsiFormatted(15195, n >= 32 ? n - 31 : n);
        else if (m_bStandard && m_bA)
            label = AsiFormatted(15193, n, n);
        else if (m_bStandard)
            label = AsiFormatted(15196, n);
        else
            label = AsiFormatted(15194, n);
        m_Grid.SetItemText(0, n, label);
        m_Grid.SetColumnWidth(n, 170);
    }
}

BOOL CAsiDigitalSlaves::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EX_ASiWizardConfiguration& c = Config();
    m_bStandard = c.GetConfigureStandardSlaves();
    m_bA = c.GetConfigureExtendedA_Slaves();
    m_bB = c.GetConfigureExtendedB_Slaves();
    SetColumns();
    m_Grid.SetFocusCell(1, 1);
    for (int n = 1; n < m_Grid.GetColumnCount(); ++n)
        ClearColumn(n);
    for (BYTE key : AsiKeysOf(c.GetSlaves()))
    {
        const auto it = c.GetSlaves().find(key);
        if (it == c.GetSlaves().end())
            continue;
        const ASIWIZ_ASI_SLAVE slave = it->second;
        if (slave.GetType() == 0 && slave.GetNeedSymbol() == 1)
            AssignProfile(ColumnOfKey(key), slave.GetProfile(), 1);
        else
            ShowSlave(slave, key);
    }
    if (StandardAndB())
        for (const auto& [key, slave] : c.GetSlaves())
            BlockTwinColumn(key, slave);
    return ActivateWithTitle();
}

void CAsiDigitalSlaves::ProfileRange(int nCol, UINT& first, UINT& last) const
{
    const ASIWIZ_SLAVE_MAP& slaves = m_sheet.m_Config.GetSlaves();
    const bool twinB = slaves.count(static_cast<BYTE>(nCol + 31)) != 0;
    first = 15201;
    if (!m_bStandard || (m_bB && (nCol >= 32 || twinB)))
        first = 15216;
    last = 15228;
    if (m_bStandard && !m_bA && (!m_bB || nCol < 32))
        last = 15215;
}

void CAsiDigitalSlaves::GetCellEditor(std::vector<CString>& items, int& kind, int nRow, int nCol)
{
    kind = static_cast<int>(m_Grid.GetItemData(nRow, nCol));
    if (nRow != 1 || kind == 0)
        return;
    kind = 2;
    items.push_back(PdSheetText(15141));
    UINT first = 0;
    UINT last = 0;
    ProfileRange(nCol, first, last);
    for (UINT id = first; id <= last; ++id)
        items.push_back(PdSheetText(id));
}

int CAsiDigitalSlaves::ProfileFromListIndex(int nCol, int nIndex)
{
    if (nIndex <= 0)
        return 0;
    const bool twinB = Config().GetSlaves().count(static_cast<BYTE>(nCol + 31)) != 0;
    if (m_bStandard && nCol < 32 && !twinB && !OnlyB())
        return nIndex;
    return nIndex + 15;
}

void CAsiDigitalSlaves::ShowColumnProfile(int nCol, ASIWIZ_SLAVE_PROFILE profile, bool bEditable)
{
    if (nCol < 1 || nCol >= m_Grid.GetColumnCount())
        return;
    m_Grid.SetItemText(1, nCol, AsiProfileName(profile));
    AsiSetEditor(m_Grid, 1, nCol, bEditable ? 2 : 0);
    m_Grid.RedrawCell(1, nCol);
}

void CAsiDigitalSlaves::ShowSlave(const ASIWIZ_ASI_SLAVE& slave, int nKey)
{
    const int col = ColumnOfKey(nKey);
    if (col < 1 || col >= m_Grid.GetColumnCount())
        return;
    const bool analog = slave.GetType() == 1;
    if (analog)
        ShowColumnProfile(col, 241, false);
    else
        ShowColumnProfile(col, slave.GetProfile(), true);
    const ASIWIZ_SLAVE_PROFILE profile = slave.GetProfile();
    for (int row = 2; row <= 9; ++row)
    {
        const int channel = row - 2;
        if (analog || slave.Symbol(channel).m_strName.IsEmpty())
        {
            m_Grid.SetItemText(row, col, CString());
            AsiSetEditor(m_Grid, row, col, 0);
            m_Grid.SetItemFlag(row, col, 0);
            m_Grid.SetItemBkColour(row, col, (profile == 0 || profile == 255) ? kAsiWhite : kAsiGrey);
            m_Grid.RedrawCell(row, col);
        }
        else
        {
            ShowChannel(row, col, slave, channel);
        }
    }
}

bool CAsiDigitalSlaves::ProfileCellFree(int nCol) const
{
    return nCol >= 1 && nCol < m_Grid.GetColumnCount() && m_Grid.GetItemData(1, nCol) == 0;
}

void CAsiDigitalSlaves::RemoveSlave(int nKey)
{
    ASIWIZ_SLAVE_MAP& slaves = Config().GetSlaves();
    const auto it = slaves.find(static_cast<BYTE>(nKey));
    if (it == slaves.end())
        return;
    for (int c = 0; c < ASIWIZ_ASI_SLAVE::SymbolCount; ++c)
    {
        const auto own = slaves.find(static_cast<BYTE>(nKey));
        if (own->second.Symbol(c).m_strName.IsEmpty())
            continue;
        ASIWIZ_CELL cell;
        if (m_sheet.ReleaseDuplicate(c + 2, nKey, cell))
            RefreshCell(cell);
    }
    slaves.erase(static_cast<BYTE>(nKey));
}

void CAsiDigitalSlaves::AssignProfile(int nCol, ASIWIZ_SLAVE_PROFILE profile, int bForce)
{
    const int key = KeyOfColumn(nCol);
    if (key < 0 || nCol < 1 || nCol >= m_Grid.GetColumnCount())
        return;
    ASIWIZ_SLAVE_MAP& slaves = Config().GetSlaves();
    const int twin = nCol < 32 ? nCol + 31 : nCol - 31;
    const auto it = slaves.find(static_cast<BYTE>(key));
    if (it != slaves.end())
    {
        if (it->second.GetProfile() == profile && !bForce)
            return;
        RemoveSlave(key);
        if (!OnlyB() && twin >= 1 && twin < m_Grid.GetColumnCount() && ProfileCellFree(twin))
            ClearColumn(twin);
    }
    const BYTE pattern = EX_ASiWizardConfiguration::GetPattern(profile);
    m_Slave.Initialize(0);
    m_Slave.SetType(0);
    m_Slave.SetProfile(profile);
    m_Slave.SetAddress(static_cast<BYTE>(key));
    bool made = false;
    for (int c = 0; c < ASIWIZ_ASI_SLAVE::SymbolCount && profile != 0; ++c)
    {
        if ((pattern & (0x80 >> c)) == 0)
            continue;
        m_sheet.MakeDefaultSymbolName(profile, key, c, m_Slave.Symbol(c).m_strName);
        made = made || !m_Slave.Symbol(c).m_strName.IsEmpty();
    }
    if (made)
    {
        m_Slave.SetNeedSymbol(0);
        slaves[static_cast<BYTE>(key)] = m_Slave;
    }
    ShowSlave(m_Slave, key);
    for (int row = 2; row <= 9; ++row)
    {
        const CString name = m_Slave.Symbol(row - 2).m_strName;
        if (name.IsEmpty())
            continue;
        ASIWIZ_CELL cell;
        if (m_sheet.SetChannelSymbol(name, row, key, cell))
        {
            RefreshCell(cell);
            ShowSymbolCell(row, key);
        }
    }
    if (StandardAndB())
        BlockTwinColumn(key, m_Slave);
}

void CAsiDigitalSlaves::BlockTwinColumn(int nKey, const ASIWIZ_ASI_SLAVE& slave)
{
    const ASIWIZ_SLAVE_PROFILE profile = slave.GetProfile();
    if (slave.GetType() == 1)
    {
        ShowColumnProfile(nKey + 31, 241, false);
        return;
    }
    if (nKey < 32 && profile >= 1 && profile <= 15)
    {
        ShowColumnProfile(nKey + 31, 243, false);
        return;
    }
    if (nKey < 32 && ASIWIZ_ASI_SLAVE::IsABProfile(profile) && ProfileCellFree(nKey + 31))
    {
        ClearColumn(nKey + 31);
        ShowColumnProfile(nKey + 31, 0, true);
        return;
    }
    if (nKey < 32 && profile == 0 && ProfileCellFree(nKey + 31))
    {
        ClearColumn(nKey + 31);
        ShowColumnProfile(nKey + 31, 0, true);
        return;
    }
    if (nKey >= 32 && !m_bA)
        ShowColumnProfile(nKey - 31, 244, false);
}

void CAsiDigitalSlaves::OnEndEditCell(int nRow, int nCol, const CString& text)
{
    CString typed = text;
    typed.Trim();
    const int key = KeyOfColumn(nCol);
    ASIWIZ_SLAVE_MAP& slaves = Config().GetSlaves();
    const auto it = slaves.find(static_cast<BYTE>(key));
    const bool present = it != slaves.end();
    if (present)
        m_Slave = it->second;
    if (nRow >= 2)
    {
        if (present && typed != m_Slave.Symbol(nRow - 2).m_strName)
        {
            ASIWIZ_CELL cell;
            if (m_sheet.ReleaseDuplicate(nRow, key, cell))
                RefreshCell(cell);
            if (m_sheet.SetChannelSymbol(typed, nRow, key, cell))
                RefreshCell(cell);
        }
        ShowSymbolCell(nRow, key);
        return;
    }
    if (typed.IsEmpty())
    {
        RemoveSlave(key);
        ClearColumn(nCol);
        const int twin = nCol < 32 ? nCol + 31 : nCol - 31;
        if (!OnlyB() && ProfileCellFree(twin))
            ClearColumn(twin);
    }
    else if (StandardAndB())
    {
        BlockTwinColumn(key, m_Slave);
    }
}

void CAsiDigitalSlaves::OnDeleteKey(int nRow, int nCol)
{
    const int key = KeyOfColumn(nCol);
    ASIWIZ_SLAVE_MAP& slaves = Config().GetSlaves();
    const auto it = slaves.find(static_cast<BYTE>(key));
    if (it == slaves.end())
        return;
    if (nRow >= 2)
    {
        it->second.Symbol(nRow - 2).m_strName.Empty();
        it->second.Symbol(nRow - 2).m_bFlag1 = 0;
        ShowSymbolCell(nRow, key);
        return;
    }
    if (nRow != 1)
        return;
    RemoveSlave(key);
    ASIWIZ_ASI_SLAVE none;
    none.Initialize(0);
    none.SetProfile(0);
    ShowSlave(none, key);
    if (nCol < 32 && StandardAndB() && ProfileCellFree(nCol + 31))
    {
        ClearColumn(nCol + 31);
        ShowColumnProfile(nCol + 31, 0, true);
    }
    if (nCol >= 32 && StandardAndB() && !m_bA)
    {
        ClearColumn(nCol - 31);
        ShowColumnProfile(nCol - 31, 0, true);
    }
}

LRESULT CAsiDigitalSlaves::OnWizardNext()
{
    if (!CheckAndFocus(8))
        return -1;
    m_sheet.m_bBack = 0;
    m_sheet.SetActivePage(Config().GetConfigureAlalogSlaves() ? static_cast<CPropertyPage*>(&m_sheet.m_Analog)
                                                              : static_cast<CPropertyPage*>(&m_sheet.m_Allocate));
    return -1;
}

LRESULT CAsiDigitalSlaves::OnWizardBack()
{
    if (!CheckAndFocus(8))
        return -1;
    m_sheet.m_bBack = 1;
    m_sheet.SetActivePage(&m_sheet.m_SlaveType);
    return -1;
}

// --- analog slaves

BOOL CAsiAnalogSlaves::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT,
            PdSheetText(m_sheet.FoundOnline() ? 15177 : 15176) + PdSheetText(15191) + PdSheetText(15192));
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
        group->setTitle(ZelQString(PdSheetText(15276)));
    m_Grid.DeleteAllItems();
    m_Grid.SetRowCount(6);
    m_Grid.SetColumnCount(32);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(1);
    m_Grid.SetItemText(0, 0, PdSheetText(15199));
    m_Grid.SetItemText(1, 0, PdSheetText(15200));
    for (int i = 1; i <= 4; ++i)
        m_Grid.SetItemText(1 + i, 0, AsiFormatted(15180, i));
    for (int n = 1; n < 32; ++n)
    {
        m_Grid.SetItemText(0, n, AsiFormatted(15178, n));
        m_Grid.SetColumnWidth(n, 200);
    }
    m_Grid.SetRowHeaderWidth(102);
    m_Grid.SetFocusCell(1, 1);
    return TRUE;
}

void CAsiAnalogSlaves::CountBytes(const ASIWIZ_ASI_SLAVE& slave, int nSign)
{
    const ASIWIZ_SLAVE_PROFILE profile = slave.GetProfile();
    const int bytes = 2 * ASIWIZ_ASI_SLAVE::GetNumberOfChannels(profile) * nSign;
    if (profile >= 49 && profile <= 51)
        m_nInputBytes += bytes;
    else if (profile >= 52 && profile <= 54)
        m_nOutputBytes += bytes;
}

BOOL CAsiAnalogSlaves::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_Grid.SetFocusCell(1, 1);
    for (int n = 1; n < m_Grid.GetColumnCount(); ++n)
        ClearColumn(n);
    m_nInputBytes = 0;
    m_nOutputBytes = 0;
    EX_ASiWizardConfiguration& c = Config();
    for (BYTE key : AsiKeysOf(c.GetSlaves()))
    {
        const auto it = c.GetSlaves().find(key);
        if (it == c.GetSlaves().end())
            continue;
        const ASIWIZ_ASI_SLAVE slave = it->second;
        if (slave.GetType() == 1)
        {
            CountBytes(slave, 1);
            if (slave.GetNeedSymbol() == 1)
            {
                AssignProfile(key, slave.GetProfile(), 1);
                continue;
            }
        }
        ShowSlave(slave, key);
    }
    return ActivateWithTitle();
}

void CAsiAnalogSlaves::GetCellEditor(std::vector<CString>& items, int& kind, int nRow, int nCol)
{
    kind = static_cast<int>(m_Grid.GetItemData(nRow, nCol));
    if (nRow != 1 || kind == 0)
        return;
    kind = 2;
    items.push_back(PdSheetText(15141));
    for (UINT id = 15183; id <= 15188; ++id)
        items.push_back(PdSheetText(id));
}

int CAsiAnalogSlaves::ProfileFromListIndex(int /*nCol*/, int nIndex)
{
    return nIndex <= 0 ? 0 : 48 + nIndex;
}

void CAsiAnalogSlaves::ShowSlave(const ASIWIZ_ASI_SLAVE& slave, int nKey)
{
    const bool analog = slave.GetType() == 1;
    const int col = analog ? nKey : (nKey >= 32 ? nKey - 31 : nKey);
    if (col < 1 || col >= m_Grid.GetColumnCount())
        return;
    const ASIWIZ_SLAVE_PROFILE profile = slave.GetProfile();
    m_Grid.SetItemText(1, col, AsiProfileName(analog ? profile : 242));
    AsiSetEditor(m_Grid, 1, col, analog ? 2 : 0);
    m_Grid.RedrawCell(1, col);
    for (int row = 2; row <= 5; ++row)
    {
        const int channel = row - 2;
        if (!analog || slave.Symbol(channel).m_strName.IsEmpty())
        {
            m_Grid.SetItemText(row, col, CString());
            AsiSetEditor(m_Grid, row, col, 0);
            m_Grid.SetItemFlag(row, col, 0);
            m_Grid.SetItemBkColour(row, col, (analog && (profile == 0 || profile == 255)) ? kAsiWhite : kAsiGrey);
            m_Grid.RedrawCell(row, col);
        }
        else
        {
            ShowChannel(row, col, slave, channel);
        }
    }
}

void CAsiAnalogSlaves::RemoveSlave(int nKey)
{
    ASIWIZ_SLAVE_MAP& slaves = Config().GetSlaves();
    if (slaves.find(static_cast<BYTE>(nKey)) == slaves.end())
        return;
    for (int c = 0; c < 4; ++c)
    {
        if (slaves.find(static_cast<BYTE>(nKey))->second.Symbol(c).m_strName.IsEmpty())
            continue;
        ASIWIZ_CELL cell;
        if (m_sheet.ReleaseDuplicate(c + 2, nKey, cell))
            RefreshCell(cell);
    }
    slaves.erase(static_cast<BYTE>(nKey));
}

void CAsiAnalogSlaves::AssignProfile(int nCol, ASIWIZ_SLAVE_PROFILE profile, int bForce)
{
    const int key = nCol;
    if (key < 1 || key >= m_Grid.GetColumnCount())
        return;
    ASIWIZ_SLAVE_MAP& slaves = Config().GetSlaves();
    const auto it = slaves.find(static_cast<BYTE>(key));
    if (it != slaves.end())
    {
        if (it->second.GetType() != 1)
            return;
        if (it->second.GetProfile() == profile && !bForce)
            return;
        CountBytes(it->second, -1);
        RemoveSlave(key);
    }
    const BYTE pattern = EX_ASiWizardConfiguration::GetPattern(profile);
    m_Slave.Initialize(1);
    m_Slave.SetType(1);
    m_Slave.SetProfile(profile);
    m_Slave.SetAddress(static_cast<BYTE>(key));
    bool made = false;
    for (int c = 0; c < 4 && profile != 0; ++c)
    {
        if ((pattern & (0x80 >> c)) == 0)
            continue;
        m_sheet.MakeDefaultSymbolName(profile, key, c, m_Slave.Symbol(c).m_strName);
        made = made || !m_Slave.Symbol(c).m_strName.IsEmpty();
    }
    if (made)
    {
        m_Slave.SetNeedSymbol(0);
        slaves[static_cast<BYTE>(key)] = m_Slave;
        CountBytes(m_Slave, 1);
    }
    ShowSlave(m_Slave, key);
    for (int row = 2; row <= 5; ++row)
    {
        const CString name = m_Slave.Symbol(row - 2).m_strName;
        if (name.IsEmpty())
            continue;
        ASIWIZ_CELL cell;
        if (m_sheet.SetChannelSymbol(name, row, key, cell))
        {
            RefreshCell(cell);
            ShowSymbolCell(row, key);
        }
    }
}

void CAsiAnalogSlaves::OnEndEditCell(int nRow, int nCol, const CString& text)
{
    CString typed = text;
    typed.Trim();
    const int key = nCol;
    ASIWIZ_SLAVE_MAP& slaves = Config().GetSlaves();
    const auto it = slaves.find(static_cast<BYTE>(key));
    if (it == slaves.end() || it->second.GetType() != 1)
        return;
    if (nRow >= 2)
    {
        ASIWIZ_CELL cell;
        if (m_sheet.ReleaseDuplicate(nRow, key, cell))
            RefreshCell(cell);
        if (m_sheet.SetChannelSymbol(typed, nRow, key, cell))
        {
            RefreshCell(cell);
            ShowSymbolCell(nRow, key);
        }
        return;
    }
    if (typed.IsEmpty())
    {
        CountBytes(it->second, -1);
        ClearColumn(nCol);
        RemoveSlave(key);
    }
}

void CAsiAnalogSlaves::OnDeleteKey(int nRow, int nCol)
{
    const int key = nCol;
    ASIWIZ_SLAVE_MAP& slaves = Config().GetSlaves();
    const auto it = slaves.find(static_cast<BYTE>(key));
    if (it == slaves.end() || it->second.GetType() != 1)
        return;
    if (nRow >= 2)
    {
        it->second.Symbol(nRow - 2).m_strName.Empty();
        it->second.Symbol(nRow - 2).m_bFlag1 = 0;
        ShowSymbolCell(nRow, key);
        return;
    }
    if (nRow != 1)
        return;
    CountBytes(it->second, -1);
    RemoveSlave(key);
    ASIWIZ_ASI_SLAVE none;
    none.Initialize(1);
    none.SetType(1);
    none.SetProfile(0);
    ShowSlave(none, key);
}

BOOL CAsiAnalogSlaves::OnKillActive()
{
    Config().SetInputSize(m_nInputBytes);
    Config().SetOutputSize(m_nOutputBytes);
    return CAsiWizPage::OnKillActive();
}

LRESULT CAsiAnalogSlaves::OnWizardNext()
{
    if (!CheckAndFocus(4))
        return -1;
    m_sheet.m_bBack = 0;
    m_sheet.SetActivePage(&m_sheet.m_Allocate);
    return -1;
}

LRESULT CAsiAnalogSlaves::OnWizardBack()
{
    if (!CheckAndFocus(4))
        return -1;
    m_sheet.m_bBack = 1;
    const EX_ASiWizardConfiguration& c = Config();
    const bool noDigital =
        !c.GetConfigureStandardSlaves() && !c.GetConfigureExtendedA_Slaves() && !c.GetConfigureExtendedB_Slaves();
    m_sheet.SetActivePage(noDigital ? static_cast<CPropertyPage*>(&m_sheet.m_SlaveType)
                                    : static_cast<CPropertyPage*>(&m_sheet.m_Digital));
    return -1;
}
