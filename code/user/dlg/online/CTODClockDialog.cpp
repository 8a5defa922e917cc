// The PLC Clock Operations dialog.
#include <Online/CTODClockDialog.h>

#include <Online/PdOnlineCodes.h>
#include <Online/PdOnlineUi.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr UINT_PTR kClockTimer = 3;

// The daylight saving list: text id and selection code.
const std::pair<LONG, LONG> kDstEntries[] = {{8169, 0},  {8170, 8},  {8171, 1},  {8172, 2},  {8173, 3},
                                             {8174, 16}, {8175, 17}, {8177, 18}, {8176, 19}, {8178, 255}};
constexpr LONG kDstUser = 255;

sCOMMZel_SYSTEMTIME DstTime(int nYear, int nMonth, int nDay, int nHour)
{
    sCOMMZel_SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(nYear);
    t.wMonth = static_cast<WORD>(nMonth);
    t.wDay = static_cast<WORD>(nDay);
    t.wDayOfWeek = static_cast<WORD>(QDate(nYear, nMonth, nDay).dayOfWeek() % 7 + 1);
    t.wHour = static_cast<WORD>(nHour);
    return t;
}

// The controller's clock holds a wall time without a zone: the pickers keep it as it is, so that
// no hour the PC's zone skips or repeats at a daylight saving change moves it.
QDateTime WallTime(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

// The PC's own wall time now.
QDateTime PcWallTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return WallTime(now.date(), now.time());
}

} // namespace

CTODClockDialog::CTODClockDialog(CWnd* pParent) : CDialog(4375, pParent)
{
    m_nDateFormat = PdOnline().GetDateFormat();
    m_b24Hour = PdOnline().GetTimeFormat24();
}

int CTODClockDialog::NthSunday(int nYear, int nMonth, int nStartDay, int n)
{
    const QDate first(nYear, nMonth, 1);
    int found = 0;
    int last = 0;
    for (int day = nStartDay; day <= first.daysInMonth(); ++day)
    {
        if (QDate(nYear, nMonth, day).dayOfWeek() != 7)
            continue;
        last = day;
        if (++found == n)
            return day;
    }
    return last;
}

sCOMMZel_DST_STATUS CTODClockDialog::RuleFor(int nYear, LONG nSelection, const sCOMMZel_DST_STATUS& userRule)
{
    sCOMMZel_DST_STATUS s{};
    s.m_eSelection = nSelection;
    s.m_nDeltaHour = 1;
    auto rule = [&](int startMonth, int startDay, int startHour, int endMonth, int endDay, int endHour)
    {
        s.m_sConvertFromTime = DstTime(nYear, startMonth, startDay, startHour);
        s.m_sConvertToTime = DstTime(nYear, endMonth, endDay, endHour);
    };
    const int lastMarch = NthSunday(nYear, 3, 1, 5);
    const int lastOctober = NthSunday(nYear, 10, 1, 5);
    switch (nSelection)
    {
    case 1:
        rule(3, lastMarch, 1, 10, lastOctober, 2);
        break;
    case 2:
        rule(3, lastMarch, 2, 10, lastOctober, 3);
        break;
    case 3:
        rule(3, lastMarch, 3, 10, lastOctober, 4);
        break;
    case 8:
        rule(3, lastMarch, 0, 10, lastOctober, 1);
        break;
    case 16:
        rule(4, NthSunday(nYear, 4, 1, 1), 2, 10, lastOctober, 2);
        break;
    case 17:
        rule(10, lastOctober, 2, 3, lastMarch, 3);
        break;
    case 18:
        rule(10, NthSunday(nYear, 10, 1, 1), 2, 3, lastMarch, 3);
        break;
    case 19:
        rule(10, NthSunday(nYear, 10, 1, 1), 2, 3, NthSunday(nYear, 3, 15, 1), 3);
        break;
    default:
        if (userRule.m_sConvertToTime.wMonth != 0 && userRule.m_sConvertToTime.wDay != 0)
        {
            s.m_sConvertToTime = userRule.m_sConvertToTime;
            s.m_sConvertFromTime = userRule.m_sConvertFromTime;
            s.m_nDeltaHour = userRule.m_nDeltaHour;
            s.m_nDeltaMinute = userRule.m_nDeltaMinute;
            s.m_sConvertToTime.wYear = s.m_sConvertFromTime.wYear = static_cast<WORD>(nYear);
        }
        else
        {
            rule(3, lastMarch, 1, 10, lastOctober, 2);
        }
        break;
    }
    return s;
}

QDateTime CTODClockDialog::Clamp(const QDateTime& time)
{
    const QDateTime first = WallTime(QDate(2000, 1, 1), QTime(0, 0, 0));
    const QDateTime last = WallTime(QDate(2099, 12, 31), QTime(23, 59, 59));
    if (!time.isValid())
        return first;
    const QDateTime wall = WallTime(time.date(), time.time());
    if (wall < first)
        return first;
    return wall > last ? last : wall;
}

void CTODClockDialog::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* header = new QHBoxLayout;
    header->addWidget(PdOnlineLabel(pDialog, 4377));
    header->addStretch(1);
    QLabel* type = PdOnlineLabel(pDialog, 4376);
    type->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(type);
    outer->addLayout(header);

    auto* timeGroup = new QGroupBox(pDialog);
    ZelSetCtrlId(timeGroup, 4148);
    auto* timeGrid = new QGridLayout(timeGroup);
    auto picker = [](QWidget* parent, int id)
    {
        auto* edit = new QDateTimeEdit(parent);
        edit->setTimeSpec(Qt::UTC);
        ZelSetCtrlId(edit, id);
        return edit;
    };
    m_pDate = picker(timeGroup, 4378);
    m_pTime = picker(timeGroup, 4379);
    QLabel* dateLabel = PdOnlineLabel(timeGroup, 4398);
    dateLabel->setBuddy(m_pDate);
    QLabel* timeLabel = PdOnlineLabel(timeGroup, 4399);
    timeLabel->setBuddy(m_pTime);
    timeGrid->addWidget(dateLabel, 0, 0);
    timeGrid->addWidget(m_pDate, 0, 1);
    timeGrid->addWidget(timeLabel, 1, 0);
    timeGrid->addWidget(m_pTime, 1, 1);
    QLabel* icon = PdOnlineLabel(timeGroup, 4396);
    icon->setText(QStringLiteral("\u26A0"));
    icon->hide();
    QLabel* note = PdOnlineLabel(timeGroup, 4397);
    note->setWordWrap(true);
    note->hide();
    timeGrid->addWidget(icon, 2, 0);
    timeGrid->addWidget(note, 2, 1);
    QPushButton* readPc = PdOnlineButton(timeGroup, 4380);
    QPushButton* readPlc = PdOnlineButton(timeGroup, 4188);
    timeGrid->addWidget(readPc, 0, 2);
    timeGrid->addWidget(readPlc, 1, 2);
    outer->addWidget(timeGroup);

    auto* dstGroup = new QGroupBox(pDialog);
    ZelSetCtrlId(dstGroup, 4115);
    auto* dstGrid = new QGridLayout(dstGroup);
    m_pList = new QComboBox(dstGroup);
    ZelSetCtrlId(m_pList, 4381);
    dstGrid->addWidget(m_pList, 0, 0, 1, 3);
    m_pStartDate = picker(dstGroup, 4383);
    m_pStartTime = picker(dstGroup, 4385);
    m_pEndDate = picker(dstGroup, 4388);
    m_pEndTime = picker(dstGroup, 4390);
    m_pDelta = picker(dstGroup, 4393);
    dstGrid->addWidget(PdOnlineLabel(dstGroup, 4382), 1, 0);
    dstGrid->addWidget(m_pStartDate, 1, 1);
    dstGrid->addWidget(m_pStartTime, 1, 2);
    dstGrid->addWidget(PdOnlineLabel(dstGroup, 4387), 2, 0);
    dstGrid->addWidget(m_pEndDate, 2, 1);
    dstGrid->addWidget(m_pEndTime, 2, 2);
    dstGrid->addWidget(PdOnlineLabel(dstGroup, 4392), 3, 0);
    dstGrid->addWidget(m_pDelta, 3, 1);
    outer->addWidget(dstGroup);

    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* set = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(set, IDOK);
    set->setDefault(true);
    ZelSetCtrlId(buttons->addButton(QString(), QDialogButtonBox::RejectRole), IDCANCEL);
    outer->addWidget(buttons);

    QObject::connect(readPc, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnReadPC(); }); });
    QObject::connect(readPlc, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnReadPLC(); }); });
    for (QDateTimeEdit* edit : {m_pDate, m_pTime})
        QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, pDialog,
                         [this]
                         {
                             if (!m_bSetting)
                                 OnPickerChanged();
                         });
    QObject::connect(m_pList, qOverload<int>(&QComboBox::activated), pDialog,
                     [this](int)
                     {
                         m_nKeptSelection = SelectedCode();
                         ComputeDSTRule();
                     });
}

LONG CTODClockDialog::SelectedCode() const
{
    const int index = m_pList->currentIndex();
    return index < 0 ? 0 : m_pList->itemData(index).toInt();
}

void CTODClockDialog::SelectCode(LONG nCode)
{
    const int index = m_pList->findData(static_cast<int>(nCode));
    m_pList->setCurrentIndex(index < 0 ? 0 : index);
}

BOOL CTODClockDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdSetCaption(*this, 8155);
    const std::pair<int, LONG> texts[] = {{IDOK, 8156}, {IDCANCEL, 4731}, {4148, 8157}, {4115, 8159}, {4380, 8160},
                                          {4188, 8161}, {4382, 8163},     {4387, 8164}, {4392, 8165}, {4377, 8166},
                                          {4376, 8167}, {4397, 8168},     {4398, 8181}, {4399, 8180}};
    for (auto [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    for (auto [text, code] : kDstEntries)
        m_pList->addItem(ZelQString(PdOnlineText(text)), static_cast<int>(code));
    for (QDateTimeEdit* edit : {m_pDate, m_pTime})
        edit->setDateTimeRange(WallTime(QDate(2000, 1, 1), QTime(0, 0, 0)),
                               WallTime(QDate(2099, 12, 31), QTime(23, 59, 59)));
    const char* dateFormats[] = {"dddd MMMM dd', 'yyyy", "dddd dd MMMM yyyy", "dddd yyyy MMMM dd"};
    if (m_nDateFormat >= 0 && m_nDateFormat <= 2)
        m_pDate->setDisplayFormat(QString::fromLatin1(dateFormats[m_nDateFormat]));
    m_pTime->setDisplayFormat(m_b24Hour ? QStringLiteral("H':'mm':'ss") : QStringLiteral("h':'mm':'ss AP"));
    const QString dayFormat = m_nDateFormat == 0 ? QStringLiteral("MMMM dd") : QStringLiteral("dd MMMM");
    m_pStartDate->setDisplayFormat(dayFormat);
    m_pEndDate->setDisplayFormat(dayFormat);
    const QString hourFormat = m_b24Hour ? QStringLiteral("H':'mm") : QStringLiteral("h':'mm AP");
    m_pStartTime->setDisplayFormat(hourFormat);
    m_pEndTime->setDisplayFormat(hourFormat);
    m_pDelta->setDisplayFormat(QStringLiteral("H':'mm"));
    m_bReadFailed = FALSE;
    OnReadPLC();
    // A controller that could not be read ends the dialog after the report.
    if (m_bReadFailed)
        return FALSE;
    SetTimer(kClockTimer, 500);
    m_bInitialised = TRUE;
    return TRUE;
}

QDateTime CTODClockDialog::ReadPLCClock()
{
    CWaitCursor wait;
    PdOnlineServices& online = PdOnline();
    m_bDSTSupported = FALSE;
    m_bTimeValid = FALSE;
    QDateTime time = WallTime(QDate(2000, 1, 1), QTime(0, 0, 0));
    LONG status = online.GetClockOptions(m_options);
    if (status >= 0)
    {
        m_options.destination.StampProcessId();
        CString address;
        if (m_options.destination.GetNetworkType() == eCOMMZel_NETWORK_TYPE_TCPIP)
            address = m_options.destination.GetIPAddressText();
        else
            address.Format("%d", static_cast<int>(m_options.destination.GetStationAddress()));
        PdSetItemText(*this, 4377, PdOnlineText(8166) + " " + address);
        PdSetItemText(*this, 4376, m_options.deviceType);
        sCOMMZel_DST_STATUS dst{};
        status = online.GetDSTStatus(m_options.destination, dst);
        if (status < 0 && status != PD_ONLINE_CLOCK_NOT_SET)
        {
            TIME_DATE_STRUCT clock{};
            status = online.GetTimeDate(clock);
            if (status >= 0)
            {
                m_bTimeValid = TRUE;
                time = WallTime(QDate(2000 + clock.year, clock.month, clock.day),
                                QTime(clock.hour, clock.minute, clock.second));
            }
        }
        else
        {
            m_bDSTSupported = TRUE;
            if (status >= 0)
            {
                m_status = dst;
                m_bTimeValid = TRUE;
                const sCOMMZel_SYSTEMTIME& t = dst.m_sCurrentTime;
                time = WallTime(QDate(2000 + t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond));
                if (!m_bInitialised)
                    SelectCode(dst.m_eSelection);
                m_nKeptSelection = SelectedCode();
                m_userRule = dst;
            }
        }
    }
    m_bLastReadFailed = status < 0 && status != PD_ONLINE_CLOCK_NOT_SET;
    if (m_bLastReadFailed)
    {
        online.ReportError(4694, status);
        if (!m_bInitialised)
            m_bReadFailed = TRUE;
    }
    return time;
}

void CTODClockDialog::SetPickers(const QDateTime& time)
{
    m_bSetting = TRUE;
    const QDateTime clamped = Clamp(time);
    m_pDate->setDateTime(clamped);
    m_pTime->setDateTime(clamped);
    m_bSetting = FALSE;
}

void CTODClockDialog::OnReadPLC()
{
    const BOOL wasValid = m_bTimeValid;
    const BOOL wasDst = m_bDSTSupported;
    const QDateTime read = ReadPLCClock();
    if (m_bLastReadFailed && m_bInitialised)
    {
        // The failure was shown; the pickers keep what they held, marked as not current.
        m_bTimeValid = wasValid;
        m_bDSTSupported = wasDst;
        PdSetItemTextId(*this, 4148, 19503);
        UpdateControls();
        return;
    }
    PdSetItemTextId(*this, 4148, 8157);
    m_bUserEdited = TRUE;
    SetPickers(read);
    UpdateControls();
    ComputeDSTRule();
}

void CTODClockDialog::OnReadPC()
{
    PdSetItemTextId(*this, 4148, 8158);
    m_bUserEdited = FALSE;
    m_bTimeValid = TRUE;
    SetPickers(PcWallTime());
    if (m_bDSTSupported)
        SelectCode(m_nKeptSelection);
    UpdateControls();
    ComputeDSTRule();
}

void CTODClockDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kClockTimer && !m_bUserEdited)
        SetPickers(PcWallTime());
}

void CTODClockDialog::OnPickerChanged()
{
    m_bUserEdited = TRUE;
    ComputeDSTRule();
}

void CTODClockDialog::UpdateControls()
{
    PdEnableItem(*this, IDOK, m_bTimeValid);
    for (int id : {4378, 4379, 4398, 4399})
        PdShowItem(*this, id, m_bTimeValid);
    PdShowItem(*this, 4396, !m_bTimeValid);
    PdShowItem(*this, 4397, !m_bTimeValid);
    const BOOL dst = m_bDSTSupported && m_bTimeValid;
    PdEnableItem(*this, 4381, dst);
    PdEnableItem(*this, 4115, dst);
    if (!dst)
        m_pList->setCurrentIndex(-1);
}

void CTODClockDialog::ComputeDSTRule()
{
    m_status = RuleFor(m_pDate->date().year(), SelectedCode(), m_userRule);
    ShowRule();
}

void CTODClockDialog::ShowRule()
{
    m_bSetting = TRUE;
    const int year = m_pDate->date().year();
    m_pDelta->setDateTimeRange(WallTime(QDate(year, 1, 1), QTime(0, 0)), WallTime(QDate(year, 1, 1), QTime(23, 59)));
    const sCOMMZel_SYSTEMTIME& from = m_status.m_sConvertFromTime;
    const sCOMMZel_SYSTEMTIME& to = m_status.m_sConvertToTime;
    m_pStartDate->setDate(QDate(year, from.wMonth, from.wDay));
    m_pStartTime->setTime(QTime(from.wHour, from.wMinute, from.wSecond));
    m_pEndDate->setDate(QDate(year, to.wMonth, to.wDay));
    m_pEndTime->setTime(QTime(to.wHour, to.wMinute, to.wSecond));
    m_pDelta->setTime(
        QTime(static_cast<int>(m_status.m_nDeltaHour) % 24, static_cast<int>(m_status.m_nDeltaMinute) % 60));
    m_bSetting = FALSE;
    const BOOL user = SelectedCode() == kDstUser;
    for (int id : {4383, 4385, 4388, 4390, 4393, 4382, 4387, 4392})
        PdShowItem(*this, id, user);
}

BOOL CTODClockDialog::WriteClock()
{
    CWaitCursor wait;
    PdOnlineServices& online = PdOnline();
    const QDate date = m_pDate->date();
    const QTime time = m_pTime->time();
    const WORD dayOfWeek = static_cast<WORD>(date.dayOfWeek() % 7 + 1);
    LONG status = 0;
    if (m_bDSTSupported)
    {
        if (SelectedCode() == kDstUser)
        {
            auto fill = [](sCOMMZel_SYSTEMTIME& t, const QDate& d, const QTime& h)
            {
                t.wMonth = static_cast<WORD>(d.month());
                t.wDay = static_cast<WORD>(d.day());
                t.wDayOfWeek = static_cast<WORD>(d.dayOfWeek() % 7 + 1);
                t.wHour = static_cast<WORD>(h.hour());
                t.wMinute = static_cast<WORD>(h.minute());
                t.wSecond = static_cast<WORD>(h.second());
                t.wMilliseconds = 0;
            };
            fill(m_status.m_sConvertFromTime, m_pStartDate->date(), m_pStartTime->time());
            fill(m_status.m_sConvertToTime, m_pEndDate->date(), m_pEndTime->time());
            m_status.m_nDeltaHour = m_pDelta->time().hour();
            m_status.m_nDeltaMinute = m_pDelta->time().minute();
        }
        sCOMMZel_SYSTEMTIME& now = m_status.m_sCurrentTime;
        now.wYear = static_cast<WORD>(date.year() % 100);
        now.wMonth = static_cast<WORD>(date.month());
        now.wDay = static_cast<WORD>(date.day());
        now.wDayOfWeek = dayOfWeek;
        now.wHour = static_cast<WORD>(time.hour());
        now.wMinute = static_cast<WORD>(time.minute());
        now.wSecond = static_cast<WORD>(time.second());
        status = online.SetDSTStatus(m_options.destination, m_status);
    }
    else
    {
        TIME_DATE_STRUCT clock{};
        clock.year = static_cast<BYTE>(date.year() % 100);
        clock.month = static_cast<BYTE>(date.month());
        clock.day = static_cast<BYTE>(date.day());
        clock.hour = static_cast<BYTE>(time.hour());
        clock.minute = static_cast<BYTE>(time.minute());
        clock.second = static_cast<BYTE>(time.second());
        clock.dayOfWeek = static_cast<BYTE>(dayOfWeek);
        status = online.SetTimeDate(clock);
    }
    if (status < 0)
    {
        online.ReportError(4694, status);
        return FALSE;
    }
    return TRUE;
}

void CTODClockDialog::OnOK()
{
    if (!WriteClock())
        return;
    KillTimer(kClockTimer);
    CDialog::OnOK();
}

void CTODClockDialog::OnCancel()
{
    KillTimer(kClockTimer);
    CDialog::OnCancel();
}
