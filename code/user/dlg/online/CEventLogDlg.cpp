// The controller's event log dialog.
#include <Online/CDialogInformation.h>

#include <Online/PdOnlineUi.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Shows a controller's event log as a list of date, time, event and detail. The list is created
// without columns, and OnInitDialog has FillList fetch the entries first, because the width of the
// last column depends on them. The date and time forms come from the online services, and entries
// with event code 0 are left out. When the fetch fails, the error is reported and the list stays
// empty with its header hidden.
CEventLogDlg::CEventLogDlg(const PdNetworkInfo& target, CWnd* pParent) : CDialog(776, pParent), m_target(target)
{
    // The stamp goes on the dialog's own copy; the caller's target is const.
    m_target.StampProcessId();
}

void CEventLogDlg::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    m_pList = new QTreeWidget(pDialog);
    ZelSetCtrlId(m_pList, 1343);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setColumnCount(0);
    m_pList->setHeaderHidden(true);
    m_pList->setMinimumWidth(480);
    layout->addWidget(m_pList);
    QPushButton* close = PdOnlineButton(pDialog, IDCANCEL);
    close->setDefault(true);
    layout->addWidget(close, 0, Qt::AlignRight);
}

BOOL CEventLogDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    PdSetCaption(*this, 18940);
    PdSetItemTextId(*this, IDCANCEL, 13593);
    FillList();
    return TRUE;
}

CString CEventLogDlg::FormatDate(const sCOMMZel_SYSTEMTIME& t, BOOL bClockSet, int nDateFormat)
{
    if (!bClockSet)
        return " ";
    CString text;
    // For 5 March 2024 the formats give 03/05/2024, 05.03.2024 and 2024.03.05. Any other format
    // number leaves the text empty.
    if (nDateFormat == 0)
        text.Format("%02d/%02d/%02d", t.wMonth, t.wDay, t.wYear);
    else if (nDateFormat == 1)
        text.Format("%02d.%02d.%02d", t.wDay, t.wMonth, t.wYear);
    else if (nDateFormat == 2)
        text.Format("%02d.%02d.%02d", t.wYear, t.wMonth, t.wDay);
    return text;
}

CString CEventLogDlg::FormatTime(const sCOMMZel_SYSTEMTIME& t, BOOL bClockSet, int b24Hour)
{
    if (!bClockSet)
        return " ";
    CString text;
    // Exactly 1 selects the 24-hour form; any other value takes the 12-hour path.
    if (b24Hour == 1)
    {
        text.Format("%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
        return text;
    }
    int hour = t.wHour;
    // The half of the day is picked before the hour is folded, since 15 and 3 look alike
    // afterwards. Hour 0 shows as 12 with text 8123, 12 stays 12 with 8122, and 15 becomes 03 with
    // 8122.
    const LONG half = hour >= 12 ? 8122 : 8123;
    if (hour > 12)
        hour -= 12;
    if (hour == 0)
        hour = 12;
    text.Format("%02d:%02d:%02d %s", hour, t.wMinute, t.wSecond, PdOnlineText(half).GetString());
    return text;
}

LONG CEventLogDlg::EventTextId(LONG nCode)
{
    switch (nCode)
    {
    case 1:
        return 18946;
    case 2:
        return 18947;
    case 255:
        return 18948;
    default:
        return 18945;
    }
}

CString CEventLogDlg::DetailText(const sCOMMZel_EVENT_LOG& entry)
{
    if (entry.m_eEventCode == 255)
    {
        // Errors 0 to 20 have consecutive texts, so 7 gives 4007; numbers outside that range share
        // 12704.
        const LONG error = entry.m_nFatalErrorCode;
        return PdOnlineText(error >= 0 && error <= 20 ? 4000 + error : 12704);
    }
    return entry.m_bClockSet ? CString() : PdOnlineText(8153);
}

void CEventLogDlg::FillList()
{
    PdOnlineServices& online = PdOnline();
    std::vector<sCOMMZel_EVENT_LOG> entries;
    const LONG status = online.GetEventLog(m_target, entries);
    if (status < 0)
    {
        online.ReportError(18940, status);
        return;
    }
    bool wide = false;
    // This repeats the conditions under which DetailText returns something, so the two have to
    // change together. Entries that will be skipped do not widen the column.
    for (const sCOMMZel_EVENT_LOG& e : entries)
        wide = wide || (e.m_eEventCode != 0 && (e.m_eEventCode == 255 || !e.m_bClockSet));
    SetupColumns(wide ? 350 : 175);
    const int dateFormat = online.GetDateFormat();
    const int timeFormat = online.GetTimeFormat24();
    for (const sCOMMZel_EVENT_LOG& e : entries)
    {
        if (e.m_eEventCode == 0)
            continue;
        const BOOL clockSet = e.m_bClockSet != 0;
        // Constructing the item with the list as parent both appends it and hands over its
        // ownership.
        auto* item = new QTreeWidgetItem(m_pList);
        item->setText(0, ZelQString(FormatDate(e.m_sEventTime, clockSet, dateFormat)));
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setText(1, ZelQString(FormatTime(e.m_sEventTime, clockSet, timeFormat)));
        item->setText(2, ZelQString(PdOnlineText(EventTextId(e.m_eEventCode))));
        item->setText(3, ZelQString(DetailText(e)));
    }
}

void CEventLogDlg::SetupColumns(int nLastWidth)
{
    m_nLastWidth = nLastWidth;
    m_pList->setHeaderHidden(false);
    // Setting four labels also creates the four columns, so the widths have to follow.
    m_pList->setHeaderLabels({ZelQString(PdOnlineText(18941)), ZelQString(PdOnlineText(18942)),
                              ZelQString(PdOnlineText(18943)), ZelQString(PdOnlineText(18944))});
    m_pList->header()->setSectionsMovable(true);
    m_pList->setColumnWidth(0, 75);
    m_pList->setColumnWidth(1, 85);
    m_pList->setColumnWidth(2, 140);
    m_pList->setColumnWidth(3, nLastWidth);
}
