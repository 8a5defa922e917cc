// The compare dialog and the time-stamp mismatch dialog.
#include <Online/CDialogCompare.h>
#include <Online/PdStatusQuestions.h>

#include <Online/DialogEnterPassword.h>
#include <Online/PdOnlineCodes.h>
#include <Online/PdOnlineUi.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

constexpr int kCompareChecks[5] = {40202, 40203, 40204, 40205, 40206};
constexpr int kCompareLists[5] = {40207, 40208, 40209, 40210, 40211};

const CStringArray& ResultLines(const COMPARE_RESULTS& r, int nIndex)
{
    switch (nIndex)
    {
    case 0:
        return r.aProgramBlock;
    case 1:
        return r.aDataBlock;
    case 2:
        return r.aSystemBlock;
    case 3:
        return r.aRecipes;
    default:
        return r.aDataLogs;
    }
}

void SetComboColour(QComboBox* combo, COLORREF colour)
{
    combo->setStyleSheet(QStringLiteral("QComboBox { color: %1; }").arg(ZelQColor(colour).name()));
}

// The time as the application's options show it.
CString CompareFormatTime(const SYSTEMTIME& time)
{
    // A controller that holds no program has no times to show.
    if (time.wYear == 0 && time.wMonth == 0 && time.wDay == 0)
        return CString();
    CString text;
    const int order = PdOnline().GetDateFormat();
    if (order == 1)
        text.Format("%02d.%02d.%04d ", time.wDay, time.wMonth, time.wYear);
    else if (order == 2)
        text.Format("%04d.%02d.%02d ", time.wYear, time.wMonth, time.wDay);
    else
        text.Format("%02d/%02d/%04d ", time.wMonth, time.wDay, time.wYear);
    CString clock;
    if (PdOnline().GetTimeFormat24())
        clock.Format("%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
    else
        clock.Format("%02d:%02d:%02d %s", time.wHour % 12 == 0 ? 12 : time.wHour % 12, time.wMinute, time.wSecond,
                     PdOnlineText(time.wHour >= 12 ? 8122 : 8123).GetString());
    return text + clock;
}

} // namespace

CDialogCompare::CDialogCompare(CWnd* pParent) : CDialog(141, pParent)
{
    m_options.bProgram = m_options.bData = m_options.bSystem = 1;
    int count = 1;
    if (PdOnline().CountRecipeConfigs(count) >= 0)
        m_options.bRecipes = count > 0 ? 1 : 0;
    count = 1;
    if (PdOnline().CountDataLogConfigs(count) >= 0)
        m_options.bDataLogs = count > 0 ? 1 : 0;
}

LONG* CDialogCompare::Flag(int nIndex)
{
    switch (nIndex)
    {
    case 0:
        return &m_options.bProgram;
    case 1:
        return &m_options.bData;
    case 2:
        return &m_options.bSystem;
    case 3:
        return &m_options.bRecipes;
    default:
        return &m_options.bDataLogs;
    }
}

COLORREF CDialogCompare::GetListColour(int nIndex) const
{
    return m_colours[nIndex];
}

void CDialogCompare::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* header = new QHBoxLayout;
    header->addWidget(PdOnlineLabel(pDialog, 3341));
    header->addWidget(PdOnlineLabel(pDialog, 3983));
    header->addStretch(1);
    QLabel* type = PdOnlineLabel(pDialog, 4376);
    type->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(type);
    outer->addLayout(header);
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, 2452);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 5; ++i)
    {
        QCheckBox* check = PdOnlineCheck(group, kCompareChecks[i]);
        m_pLists[i] = new QComboBox(group);
        ZelSetCtrlId(m_pLists[i], kCompareLists[i]);
        m_pLists[i]->setEnabled(false);
        m_pLists[i]->setMinimumWidth(360);
        grid->addWidget(check, i, 0);
        grid->addWidget(m_pLists[i], i, 1);
        QObject::connect(check, &QCheckBox::clicked, pDialog, [this] { ZelGuard([this] { OnOptionChanged(); }); });
    }
    outer->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* begin = PdOnlineButton(pDialog, 3970);
    begin->setDefault(true);
    buttons->addWidget(begin);
    buttons->addWidget(PdOnlineButton(pDialog, IDCANCEL));
    outer->addLayout(buttons);
    QObject::connect(begin, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnBegin(); }); });
}

BOOL CDialogCompare::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdSetItemText(*this, 4376, m_options.deviceType);
    CString address;
    if (m_options.destination.GetNetworkType() == eCOMMZel_NETWORK_TYPE_Tarvic)
        address.Format("%d", static_cast<int>(m_options.destination.GetStationAddress()));
    else
        address = m_options.destination.GetIPAddressText();
    PdSetItemText(*this, 3983, address);
    PdSetCaption(*this, 8068);
    const std::pair<int, LONG> texts[] = {{3970, 8066},  {IDCANCEL, 8067}, {3341, 15824}, {2452, 8075}, {40202, 8069},
                                          {40203, 8070}, {40204, 8071},    {40205, 8072}, {40206, 8074}};
    for (auto [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    int restricted = 0;
    PdOnline().IsUploadRestricted(restricted);
    m_bRestricted = restricted ? TRUE : FALSE;
    for (int i = 0; i < 5; ++i)
    {
        m_pLists[i]->clear();
        m_pLists[i]->addItem(ZelQString(PdOnlineText(i < 3 ? (m_bRestricted ? 4235 : 8063) : 8064)));
        qobject_cast<QCheckBox*>(GetDlgItemWidget(kCompareChecks[i]))->setChecked(*Flag(i) != 0);
    }
    m_bCompiled = FALSE;
    OnOptionChanged();
    return TRUE;
}

void CDialogCompare::EnableList(int nIndex, BOOL bEnable)
{
    QComboBox* list = m_pLists[nIndex];
    list->setEnabled(bEnable != 0);
    if (bEnable && list->count() > 0 && list->currentIndex() < 0)
        list->setCurrentIndex(0);
    if (!bEnable)
        list->setCurrentIndex(-1);
}

void CDialogCompare::OnOptionChanged()
{
    for (int i = 0; i < 5; ++i)
        *Flag(i) = qobject_cast<QCheckBox*>(GetDlgItemWidget(kCompareChecks[i]))->isChecked() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
    {
        if (m_bRestricted)
        {
            auto* check = qobject_cast<QCheckBox*>(GetDlgItemWidget(kCompareChecks[i]));
            check->setEnabled(false);
            check->setChecked(false);
            *Flag(i) = 0;
            m_pLists[i]->setEnabled(false);
            m_pLists[i]->setCurrentIndex(0);
        }
        else
        {
            EnableList(i, *Flag(i));
        }
    }
    EnableList(3, m_options.bRecipes);
    EnableList(4, m_options.bDataLogs);
    BOOL any = FALSE;
    for (int i = 0; i < 5; ++i)
        any = any || *Flag(i);
    PdEnableItem(*this, 3970, any);
}

void CDialogCompare::OnBegin()
{
    PdEnableItem(*this, 3970, FALSE);
    {
        CWaitCursor wait;
        RunCompare();
    }
    if (GetWidget() && GetWidget()->isVisible())
        PdEnableItem(*this, 3970, TRUE);
}

void CDialogCompare::FillResultList(int nIndex, LONG bFlag, const CStringArray& lines)
{
    QComboBox* list = m_pLists[nIndex];
    list->clear();
    list->setEnabled(false);
    if (!bFlag)
        return;
    if (lines.GetSize() > 0)
    {
        m_colours[nIndex] = kDifferent;
        for (INT_PTR i = 0; i < lines.GetSize(); ++i)
            list->addItem(ZelQString(lines[i]));
    }
    else
    {
        m_colours[nIndex] = kSame;
        list->addItem(ZelQString(PdOnlineText(12095)));
    }
    SetComboColour(list, m_colours[nIndex]);
    list->setEnabled(true);
    list->setCurrentIndex(0);
}

void CDialogCompare::RunCompare()
{
    PdOnlineServices& online = PdOnline();
    for (int i = 0; i < 5; ++i)
        *Flag(i) = qobject_cast<QCheckBox*>(GetDlgItemWidget(kCompareChecks[i]))->isChecked() ? 1 : 0;
    online.ClearOutput();
    COMPARE_RESULTS results;
    auto compileData = [&]() -> int
    {
        m_bCompiled = TRUE;
        int errors = 0;
        const LONG status = online.CompileDataBlock(errors);
        if (status < 0 && status != PD_ONLINE_COMPILE_ERRORS)
        {
            // A compile that could not run says why: the compare has nothing to compare.
            online.ReportError(12242, status);
            return -1;
        }
        if (errors)
        {
            AfxMessageBox(PdOnlineText(12114), MB_OK | MB_ICONWARNING, PdOnlineText(8068));
            EndDialog(IDCANCEL);
            return -1;
        }
        return 0;
    };
    if (m_options.bProgram)
    {
        m_bCompiled = TRUE;
        int errors = 0;
        if (const LONG status = online.CompileProgramBlocks(errors); status < 0)
        {
            online.ReportError(12242, status);
            return;
        }
        if (errors)
        {
            AfxMessageBox(PdOnlineText(12114), MB_OK | MB_ICONWARNING, PdOnlineText(8068));
            EndDialog(IDCANCEL);
            return;
        }
    }
    if (m_options.bData && compileData() < 0)
        return;
    LONG status = online.ExecuteCompare(m_options, results, 0, 1);
    if (status == PD_ONLINE_NEEDS_PASSWORD)
    {
        DialogEnterPassword password(this);
        if (password.DoModal() != IDOK)
            return;
        PdControllerPassword record;
        password.GetPasswordData(record);
        status = online.Authorize(record);
        if (status >= 0)
        {
            results = COMPARE_RESULTS();
            status = online.ExecuteCompare(m_options, results, 0, 1);
        }
    }
    if (status < 0)
    {
        online.ReportError(12242, status);
        return;
    }
    if (m_options.bRecipes && compileData() < 0)
        return;
    if (!m_bRestricted)
        for (int i = 0; i < 3; ++i)
            FillResultList(i, *Flag(i), ResultLines(results, i));
    FillResultList(3, m_options.bRecipes, results.aRecipes);
    FillResultList(4, m_options.bDataLogs, results.aDataLogs);
}

// --- time-stamp mismatch

CDialogTimestampMismatch::CDialogTimestampMismatch(CWnd* pParent) : CDialog(274, pParent) {}

void CDialogTimestampMismatch::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    QLabel* explanation = PdOnlineLabel(pDialog, 2456);
    explanation->setWordWrap(true);
    auto* top = new QHBoxLayout;
    // Until a comparison finds a difference the stamps alone raise a question; a difference found
    // turns it into a warning.
    const int iconSize = pDialog->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, pDialog);
    QLabel* same = PdOnlineLabel(pDialog, 2557);
    same->setPixmap(pDialog->style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, pDialog).pixmap(iconSize));
    QLabel* different = PdOnlineLabel(pDialog, 2555);
    different->setPixmap(
        pDialog->style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, pDialog).pixmap(iconSize));
    different->hide();
    top->addWidget(same);
    top->addWidget(different);
    top->addWidget(explanation, 1);
    outer->addLayout(top);
    auto* grid = new QGridLayout;
    grid->addWidget(PdOnlineLabel(pDialog, 2462), 0, 1);
    grid->addWidget(PdOnlineLabel(pDialog, 2463), 0, 2);
    grid->addWidget(PdOnlineLabel(pDialog, 2464), 1, 0);
    grid->addWidget(PdOnlineLabel(pDialog, 2465), 2, 0);
    grid->addWidget(PdOnlineLabel(pDialog, 2457), 1, 1);
    grid->addWidget(PdOnlineLabel(pDialog, 2458), 2, 1);
    grid->addWidget(PdOnlineLabel(pDialog, 2459), 1, 2);
    grid->addWidget(PdOnlineLabel(pDialog, 2460), 2, 2);
    outer->addLayout(grid);
    m_pList = new QComboBox(pDialog);
    ZelSetCtrlId(m_pList, 2461);
    m_pList->setEnabled(false);
    outer->addWidget(m_pList);
    auto* buttons = new QHBoxLayout;
    QPushButton* compare = PdOnlineButton(pDialog, 2454);
    compare->setDefault(true);
    QPushButton* proceed = PdOnlineButton(pDialog, 2455);
    buttons->addWidget(compare);
    buttons->addStretch(1);
    buttons->addWidget(proceed);
    buttons->addWidget(PdOnlineButton(pDialog, IDCANCEL));
    outer->addLayout(buttons);
    QObject::connect(compare, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnCompare(); }); });
    QObject::connect(proceed, &QPushButton::clicked, pDialog, [this] { EndDialog(IDOK); });
}

BOOL CDialogTimestampMismatch::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdSetCaption(*this, 12240);
    const std::pair<int, LONG> texts[] = {{2456, 12241}, {2454, 12242}, {2455, 12243}, {2462, 12245},
                                          {2463, 12244}, {2464, 12246}, {2465, 12247}, {IDCANCEL, 4731}};
    for (auto [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    PdOnlineServices& online = PdOnline();
    int restricted = 0;
    if (online.IsUploadRestricted(restricted) >= 0 && restricted)
    {
        AfxMessageBox(PdOnlineText(15779), MB_OK | MB_ICONWARNING, PdOnlineText(12240));
        EndDialog(IDCANCEL);
        return FALSE;
    }
    SYSTEMTIME created{};
    SYSTEMTIME modified{};
    const LONG status = m_bComparedTimes ? online.GetPrjComparedTimeStamps(created, modified)
                                         : online.GetPrjTimeStamps(created, modified);
    if (status < 0)
    {
        online.ReportError(12240, status);
        return TRUE;
    }
    PdSetItemText(*this, 2457, CompareFormatTime(created));
    PdSetItemText(*this, 2458, CompareFormatTime(modified));
    PdSetItemText(*this, 2459, CompareFormatTime(m_plcCreated));
    PdSetItemText(*this, 2460, CompareFormatTime(m_plcModified));
    PdEnableItem(*this, 2455, FALSE);
    return TRUE;
}

void CDialogTimestampMismatch::OnCompare()
{
    PdOnlineServices& online = PdOnline();
    COMPARE_DLG_OPTIONS options;
    COMPARE_RESULTS results;
    CWaitCursor wait;
    int errors = 0;
    if (online.CompileProgramBlocks(errors) < 0)
    {
        EndDialog(IDCANCEL);
        return;
    }
    online.SendToFrame(PD_ONLINE_WM_REFRESH_ALL, 1, 0);
    if (errors)
    {
        AfxMessageBox(PdOnlineText(12114), MB_OK | MB_ICONWARNING, PdOnlineText(12240));
        EndDialog(IDCANCEL);
        return;
    }
    // The user asked for the comparison because the time stamps differ: the code is compared,
    // not the time stamps again (they say nothing of a program edited since the download).
    LONG status = online.ExecuteCompare(options, results, m_bComparedTimes, 1);
    if (status == PD_ONLINE_NEEDS_PASSWORD)
    {
        DialogEnterPassword password(this);
        if (password.DoModal() != IDOK)
            return;
        PdControllerPassword record;
        password.GetPasswordData(record);
        status = online.Authorize(record);
        if (status >= 0)
        {
            results = COMPARE_RESULTS();
            status = online.ExecuteCompare(options, results, m_bComparedTimes, 1);
        }
    }
    if (status != 0)
    {
        online.ReportError(12242, status);
        EndDialog(IDCANCEL);
        return;
    }
    // The comparison's own note that the time stamps match is no difference.
    bool different = false;
    for (INT_PTR i = 0; i < results.aProgramBlock.GetSize(); ++i)
        different = different || results.aProgramBlock[i] != PdOnlineText(12095);
    if (!different)
        results.aProgramBlock.RemoveAll();
    if (different)
    {
        PdSetItemTextId(*this, 2456, 12248);
    }
    else
    {
        results.aProgramBlock.Add(PdOnlineText(12095));
        PdEnableItem(*this, 2455, TRUE);
    }
    PdShowItem(*this, 2557, !different);
    PdShowItem(*this, 2555, different);
    m_pList->clear();
    m_pList->setEnabled(false);
    for (INT_PTR i = 0; i < results.aProgramBlock.GetSize(); ++i)
        m_pList->addItem(ZelQString(results.aProgramBlock[i]));
    m_pList->setEnabled(true);
    m_pList->setCurrentIndex(0);
}

BOOL PdConfirmTimestampMismatch(CWnd* pParent, BOOL bExecutionStatus, const SYSTEMTIME& plcCreated,
                                const SYSTEMTIME& plcModified)
{
    CDialogTimestampMismatch dialog(pParent);
    dialog.m_bExecutionStatus = bExecutionStatus;
    dialog.m_bComparedTimes = bExecutionStatus ? 1 : 0;
    dialog.m_plcCreated = plcCreated;
    dialog.m_plcModified = plcModified;
    return dialog.DoModal() == IDOK ? TRUE : FALSE;
}
