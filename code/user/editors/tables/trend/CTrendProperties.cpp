// CTrendProperties: the trend row properties dialog.
#include <TableEditors/trend/CTrendProperties.h>

#include <TableEditors/charts/PdChtOperandText.h>
#include <TableEditors/shell/PdTableShell.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
CString TrendPropText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// Gives a control its id and, for a label, the control it names.
QLabel* TrendPropLabel(QWidget* pParent, int nId, QWidget* pBuddy)
{
    // The parent widget owns the label, so callers just place the returned pointer in a layout and
    // don't delete it.
    auto* pLabel = new QLabel(pParent);
    ZelSetCtrlId(pLabel, nId);
    pLabel->setBuddy(pBuddy);
    return pLabel;
}
} // namespace

// Without an executive of its own the dialog takes the shared chart one, and the choice is fixed
// at construction. The row itself is read later, in OnInitDialog.
CTrendProperties::CTrendProperties(const Pd_ID& chart, int nRow, CWnd* pParent, IPdChartExec* pExec)
    : CDialog(IDD_PD_TREND_PROPERTIES, pParent), m_ChartId(chart), m_nRow(nRow),
      m_exec(pExec != nullptr ? *pExec : PdGetChartExec())
{
}

// Builds the widgets without captions. The ids set here are the link to the rest of the class:
// DoDataExchange binds members by them and OnInitDialog finds the controls to caption by them, so
// an id has to change in all these places together.
void CTrendProperties::CreateControls(QDialog* pDialog)
{
    auto* pLayout = new QVBoxLayout(pDialog);

    auto* pOperandGroup = new QGroupBox(pDialog);
    ZelSetCtrlId(pOperandGroup, 4575);
    auto* pOperandGrid = new QGridLayout(pOperandGroup);
    auto* pAddress = new QLineEdit(pOperandGroup);
    ZelSetCtrlId(pAddress, 4201);
    auto* pFormat = new QComboBox(pOperandGroup);
    ZelSetCtrlId(pFormat, 4577);
    pOperandGrid->addWidget(TrendPropLabel(pOperandGroup, 3341, pAddress), 0, 0);
    pOperandGrid->addWidget(pAddress, 0, 1);
    pOperandGrid->addWidget(TrendPropLabel(pOperandGroup, 4576, pFormat), 1, 0);
    pOperandGrid->addWidget(pFormat, 1, 1);
    pLayout->addWidget(pOperandGroup);

    auto* pLock = new QCheckBox(pDialog);
    ZelSetCtrlId(pLock, 4578);
    pLayout->addWidget(pLock);

    auto* pRangeGroup = new QGroupBox(pDialog);
    ZelSetCtrlId(pRangeGroup, 1017);
    auto* pRangeGrid = new QGridLayout(pRangeGroup);
    auto* pHigh = new QLineEdit(pRangeGroup);
    ZelSetCtrlId(pHigh, 4579);
    auto* pLow = new QLineEdit(pRangeGroup);
    ZelSetCtrlId(pLow, 4580);
    pRangeGrid->addWidget(TrendPropLabel(pRangeGroup, 4581, pHigh), 0, 0);
    pRangeGrid->addWidget(pHigh, 0, 1);
    pRangeGrid->addWidget(TrendPropLabel(pRangeGroup, 4582, pLow), 1, 0);
    pRangeGrid->addWidget(pLow, 1, 1);
    pLayout->addWidget(pRangeGroup);

    auto* pButtons = new QDialogButtonBox(pDialog);
    // The button starts with an empty text; OnInitDialog captions it through its id.
    QPushButton* pOk = pButtons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(pOk, IDOK);
    pOk->setDefault(true);
    QPushButton* pCancel = pButtons->addButton(QString(), QDialogButtonBox::RejectRole);
    ZelSetCtrlId(pCancel, IDCANCEL);
    pLayout->addWidget(pButtons);

    // Qt emits clicked for user action but not for setChecked, which is why OnInitDialog calls
    // OnLockRange itself after setting the box. With pDialog as context, the connection ends when
    // that dialog is destroyed.
    QObject::connect(pLock, &QCheckBox::clicked, pDialog, [this](bool) { OnLockRange(); });
    // The formats follow the operand when the address field loses the focus.
    QObject::connect(pAddress, &QLineEdit::editingFinished, pDialog, [this] { RefillFormats(); });
}

void CTrendProperties::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1017, m_RangeGroup);
    DDX_Control(pDX, 4582, m_LowLabel);
    DDX_Control(pDX, 4581, m_HighLabel);
    DDX_Control(pDX, 4578, m_LockRange);
    DDX_Control(pDX, 4580, m_LowEdit);
    DDX_Control(pDX, 4579, m_HighEdit);
    DDX_Control(pDX, 4201, m_AddressEdit);
    DDX_Control(pDX, 4577, m_FormatList);
}

BOOL CTrendProperties::OnInitDialog()
{
    // The base call comes first because it runs DoDataExchange, which binds the control members
    // used further down.
    CDialog::OnInitDialog();
    SetWindowText(TrendPropText(18906));
    static constexpr std::pair<int, UINT> kTexts[] = {{IDOK, 4730},  {IDCANCEL, 4731}, {4575, 18907},
                                                      {3341, 18908}, {4576, 18909},    {4578, 18910},
                                                      {1017, 18911}, {4581, 18912},    {4582, 18913}};
    for (const auto& [nId, nText] : kTexts)
        if (CWnd* pItem = GetDlgItem(nId))
            pItem->SetWindowText(TrendPropText(nText));

    const LONG status = m_exec.GetRow(m_ChartId, static_cast<WORD>(m_nRow), m_Row, CHT_REFRESH_NO_TREND);
    if (status < 0)
    {
        PdGetTableShell().ReportError(IDS_PD_EDITOR_FAILED, status);
        // After a failed read the dialog still opens, on a default row instead of a partly filled
        // one.
        m_Row = CHT_ELEMENT();
    }
    // The address has to be in its field before RefillFormats runs, since that method asks for the
    // formats of the text in the field.
    m_AddressEdit.SetWindowText(PdChtFormatEntry(m_Row.operandText, m_Row.addressText, m_Row.flags));
    RefillFormats();
    // RefillFormats has settled on some entry by now; the row's stored format replaces it if the
    // list offers that format.
    const int nFormat = m_FormatList.GetCombo()->findText(ZelQString(m_Row.formatText));
    if (nFormat >= 0)
        m_FormatList.SetCurSel(nFormat);
    m_LockRange.GetButton()->setChecked(m_Row.rangeLocked != 0);
    // OnLockRange empties both limit fields, so the stored limits are written after it. In the
    // other order they would be lost.
    OnLockRange();
    if (m_Row.rangeLocked)
    {
        m_HighEdit.SetWindowText(m_Row.highRangeText);
        m_LowEdit.SetWindowText(m_Row.lowRangeText);
    }
    return TRUE;
}

// Switches between the two ways to scale: locked enables the range controls and disables the
// format list, unlocked does the reverse. Both limits are cleared on each call, so unticking and
// ticking the box again loses what was typed.
void CTrendProperties::OnLockRange()
{
    const BOOL bLocked = m_LockRange.GetButton()->isChecked() ? TRUE : FALSE;
    for (CWnd* pRange :
         {static_cast<CWnd*>(&m_RangeGroup), static_cast<CWnd*>(&m_LowLabel), static_cast<CWnd*>(&m_HighLabel),
          static_cast<CWnd*>(&m_LowEdit), static_cast<CWnd*>(&m_HighEdit)})
        pRange->EnableWindow(bLocked);
    m_FormatList.EnableWindow(!bLocked);
    m_LowEdit.SetWindowText(CString());
    m_HighEdit.SetWindowText(CString());
}

// Asks the executive which formats suit the address now in the field and rebuilds the list. On
// failure the error is reported and the old list stays.
void CTrendProperties::RefillFormats()
{
    CStringArray names;
    const LONG status =
        m_exec.GetTrendDataTypes(m_ChartId, static_cast<WORD>(m_nRow), m_AddressEdit.GetWindowText(), names);
    if (status < 0)
    {
        PdGetTableShell().ReportError(IDS_PD_EDITOR_FAILED, status);
        return;
    }
    // Read before ResetContent, which would drop the selection. If the new list lacks the old
    // format, the first entry is chosen.
    const CString selected = m_FormatList.GetWindowText();
    m_FormatList.ResetContent();
    for (int i = 0; i < names.GetSize(); ++i)
        m_FormatList.AddString(names[i]);
    const int nIndex = m_FormatList.GetCombo()->findText(ZelQString(selected));
    m_FormatList.SetCurSel(nIndex >= 0 ? nIndex : 0);
}

// Copies the controls into m_Row and submits it. The dialog closes only when the executive accepts
// the row; otherwise it stays open for correction. With the lock off, both limit texts go out
// empty because OnLockRange cleared and disabled their fields.
void CTrendProperties::OnOK()
{
    m_Row.operandText = m_AddressEdit.GetWindowText();
    m_Row.formatText = m_FormatList.GetWindowText();
    m_Row.rangeLocked = m_LockRange.GetButton()->isChecked() ? TRUE : FALSE;
    m_Row.highRangeText = m_HighEdit.GetWindowText();
    m_Row.lowRangeText = m_LowEdit.GetWindowText();
    const LONG status = m_exec.SetTrendRow(m_ChartId, static_cast<WORD>(m_nRow), m_Row);
    if (status >= 0)
    {
        CDialog::OnOK();
        return;
    }
    PdGetTableShell().ReportError(IDS_PD_EDITOR_FAILED, status);
    // The status tells which limit was refused. Other failures are put down to the address field.
    CEdit& field = status == PD_STATUS_TREND_LOW_RANGE    ? m_LowEdit
                   : status == PD_STATUS_TREND_HIGH_RANGE ? m_HighEdit
                                                          : m_AddressEdit;
    field.SetFocus();
    // Selects the whole text so that typing replaces it.
    field.SetSel(0, -1);
}
