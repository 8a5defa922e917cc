// The PID tuning control panel.
#include <Panels/CPIDTune.h>

#include <Panels/CPIDAdvancedDlg.h>

#include <Online/CDialogCPUType.h>
#include <Online/CDialogRunMode.h>
#include <Online/PdOnlineServices.h>
#include <Online/PdOnlineUi.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>

#include <com/ComApi.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/services/ZelHelp.h>
#include <ui/drawing/ZelWaitCursor.h>
#include <win/Numbers.h>
#include <win/TaskMem.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{

QString Text(LONG id)
{
    return ZelQString(PdOnlineText(id));
}

CString Printf(const char* format, double value)
{
    char text[64];
    ZelNumbers::FormatInto(text, sizeof(text), format, value);
    return CString(text);
}

// The real a whole text stands for, in the form the panel shows (0 when it holds none).
float ScanFloat(const CString& text)
{
    float value = 0.0f;
    if (!ZelNumbers::ParseFloat(text.GetString(), value))
        return 0.0f;
    return value;
}

CString Upper(const QString& text)
{
    return CString(text.trimmed().toUpper().toLatin1().constData());
}

} // namespace

CPIDTune::CPIDTune(CWnd* pParent, CPIDTuneThread::LinkMaker makeLink)
    : CHeaderDlg(4221, pParent), m_makeLink(std::move(makeLink))
{
    SetHeaderHeight(PD_PID_HEADER_HEIGHT);
    SetHeaderBitmap(PD_PID_HEADER_BITMAP);
    OnMessage(WM_ZEL_HELP_CONTEXT, [](WPARAM, LPARAM) { return static_cast<LRESULT>(PD_PID_HELP_CONTEXT); });
    if (!m_makeLink)
        m_makeLink = []
        {
            GUID host{};
            PRJ_GetCommZelHostGUID(host);
            CString name;
            PdOnline().GetAccessPointName(name);
            return PdMakeHostPidLink(host, name);
        };
    m_pThread = std::make_unique<CPIDTuneThread>(m_makeLink);
    m_modes.fill(Auto);
    if (const LONG status = COM_GetRemoteAddress(m_target); status != 0)
        PdOnline().ReportError(16106, status);
    m_target.UpdateProcessId();
}

CPIDTune::~CPIDTune()
{
    StopTuneThread();
}

int CPIDTune::ShowHelp()
{
    ZelHelp::ShowContextOrContents(PD_PID_HELP_CONTEXT);
    return 1;
}

BOOL CPIDTune::Create()
{
    if (const long status = WIZ_ValidatePIDConfigs(); status != 0)
    {
        PdOnline().ReportError(16106, status);
        return FALSE;
    }
    return CHeaderDlg::Create(4221, m_pParentWnd);
}

void CPIDTune::CreateControls(QDialog* pDialog)
{
    pDialog->setModal(false);
    auto* outer = new QVBoxLayout(pDialog);
    // The header band above; the base's footer button shares the bottom row with Close, at its left.
    outer->setContentsMargins(8, GetHeaderHeight() + 6, 8, GetFooterMargin());
    auto* header = new QHBoxLayout;
    header->addWidget(PdOnlineLabel(pDialog, 4223));
    header->addWidget(PdOnlineLabel(pDialog, 4261));
    header->addStretch(1);
    header->addWidget(PdOnlineLabel(pDialog, 4225));
    outer->addLayout(header);

    auto* middle = new QHBoxLayout;
    auto* pvGroup = new QGroupBox(pDialog);
    ZelSetCtrlId(pvGroup, 4315);
    auto* pvLayout = new QVBoxLayout(pvGroup);
    m_pPVBar = new CPVProgCtrl(pvGroup);
    ZelSetCtrlId(m_pPVBar, 4373);
    pvLayout->addWidget(m_pPVBar);
    middle->addWidget(pvGroup);

    auto* chartColumn = new QVBoxLayout;
    m_pChart = new CChart(pDialog);
    ZelSetCtrlId(m_pChart, 4252);
    m_pChart->m_onCommand = [this](UINT id)
    {
        if (id == ID_PD_CHART_CLEAR)
            m_pChart->Clear();
        else
            m_bPaused = !m_bPaused;
    };
    chartColumn->addWidget(m_pChart, 1);
    auto* legend = new QGroupBox(pDialog);
    ZelSetCtrlId(legend, 4310);
    auto* legendLayout = new QHBoxLayout(legend);
    const int legendIds[3] = {4311, 4314, 4312};
    for (int i = 0; i < 3; ++i)
    {
        QLabel* l = PdOnlineLabel(legend, legendIds[i]);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, m_pChart->m_colors[static_cast<size_t>(i)]);
        l->setPalette(pal);
        legendLayout->addWidget(l);
    }
    chartColumn->addWidget(legend);
    auto* timeGroup = new QGroupBox(pDialog);
    ZelSetCtrlId(timeGroup, 4309);
    auto* timeLayout = new QHBoxLayout(timeGroup);
    m_pTimeStep = new QLineEdit(timeGroup);
    ZelSetCtrlId(m_pTimeStep, 4233);
    auto* spin = new QSpinBox(timeGroup);
    ZelSetCtrlId(spin, 4257);
    spin->setRange(1, 480);
    timeLayout->addWidget(m_pTimeStep);
    timeLayout->addWidget(spin);
    QPushButton* setTime = PdOnlineButton(timeGroup, 4248);
    m_pPause = PdOnlineButton(timeGroup, 4231);
    timeLayout->addWidget(setTime);
    timeLayout->addWidget(m_pPause);
    chartColumn->addWidget(timeGroup);
    middle->addLayout(chartColumn, 1);

    auto* right = new QVBoxLayout;
    auto* loopGroup = new QGroupBox(pDialog);
    ZelSetCtrlId(loopGroup, 4308);
    auto* loopLayout = new QVBoxLayout(loopGroup);
    m_pLoops = new QComboBox(loopGroup);
    ZelSetCtrlId(m_pLoops, 4250);
    loopLayout->addWidget(m_pLoops);
    right->addWidget(loopGroup);

    auto* values = new QGroupBox(pDialog);
    ZelSetCtrlId(values, 4292);
    auto* valuesGrid = new QGridLayout(values);
    const int valueIds[5] = {4294, 4296, 4298, 4300, 4302};
    for (int i = 0; i < 5; ++i)
    {
        QLabel* caption = new QLabel(Text(16117 + i), values);
        valuesGrid->addWidget(caption, i, 0);
        QLabel* value = PdOnlineLabel(values, valueIds[i]);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valuesGrid->addWidget(value, i, 1);
    }
    right->addWidget(values);

    auto* output = new QGroupBox(pDialog);
    auto* outputGrid = new QGridLayout(output);
    outputGrid->addWidget(PdOnlineLabel(output, 4267), 0, 0, 1, 3);
    outputGrid->addWidget(PdOnlineLabel(output, 4305), 1, 0);
    m_pOutBar = new QProgressBar(output);
    ZelSetCtrlId(m_pOutBar, 4228);
    m_pOutBar->setTextVisible(false);
    outputGrid->addWidget(m_pOutBar, 1, 1);
    outputGrid->addWidget(PdOnlineLabel(output, 4306), 1, 2);
    outputGrid->addWidget(PdOnlineLabel(output, 4303), 2, 0);
    outputGrid->addWidget(PdOnlineLabel(output, 4304), 2, 1, 1, 2);
    right->addWidget(output);

    auto* tuning = new QGroupBox(pDialog);
    ZelSetCtrlId(tuning, 4274);
    auto* tuningGrid = new QGridLayout(tuning);
    const int editIds[3] = {4239, 4242, 4243};
    const int editLabels[3] = {4279, 4280, 4281};
    for (int i = 0; i < 3; ++i)
    {
        QLabel* label = PdOnlineLabel(tuning, editLabels[i]);
        m_edits[static_cast<size_t>(i)] = new QLineEdit(tuning);
        ZelSetCtrlId(m_edits[static_cast<size_t>(i)], editIds[i]);
        label->setBuddy(m_edits[static_cast<size_t>(i)]);
        tuningGrid->addWidget(label, i, 0);
        tuningGrid->addWidget(m_edits[static_cast<size_t>(i)], i, 1);
    }
    tuningGrid->addWidget(PdOnlineLabel(tuning, 4603), 3, 0, 1, 2);
    m_pAuto = new QRadioButton(tuning);
    ZelSetCtrlId(m_pAuto, 4316);
    m_pManual = new QRadioButton(tuning);
    ZelSetCtrlId(m_pManual, 4318);
    auto* modes = new QButtonGroup(pDialog);
    modes->addButton(m_pAuto);
    modes->addButton(m_pManual);
    tuningGrid->addWidget(m_pAuto, 4, 0);
    tuningGrid->addWidget(m_pManual, 4, 1);
    m_pStart = PdOnlineButton(tuning, 4236);
    m_pAdvanced = PdOnlineButton(tuning, 4307);
    m_pUpdate = PdOnlineButton(tuning, 4240);
    tuningGrid->addWidget(m_pStart, 5, 0);
    tuningGrid->addWidget(m_pAdvanced, 5, 1);
    tuningGrid->addWidget(m_pUpdate, 6, 0, 1, 2);
    right->addWidget(tuning);
    right->addStretch(1);
    middle->addLayout(right);
    outer->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addSpacerItem(new QSpacerItem(kFooterWidth, kFooterHeight, QSizePolicy::Fixed, QSizePolicy::Fixed));
    QLabel* bitmap = PdOnlineLabel(pDialog, 4251);
    bitmap->hide();
    bottom->addWidget(bitmap);
    m_pStatus = new QPlainTextEdit(pDialog);
    ZelSetCtrlId(m_pStatus, 4237);
    m_pStatus->setReadOnly(true);
    m_pStatus->setMaximumHeight(60);
    m_pStatus->hide();
    bottom->addWidget(m_pStatus, 1);
    m_pAction = PdOnlineButton(pDialog, 4249);
    m_pAction->hide();
    bottom->addWidget(m_pAction);
    bottom->addStretch();
    QPushButton* close = PdOnlineButton(pDialog, 4260);
    bottom->addWidget(close);
    outer->addLayout(bottom);

    auto guard = [](std::function<void()> fn) { return [fn] { ZelGuard(fn); }; };
    QObject::connect(m_pStart, &QPushButton::clicked, pDialog, guard([this] { OnStartStopTune(); }));
    QObject::connect(m_pAdvanced, &QPushButton::clicked, pDialog, guard([this] { OnAdvanced(); }));
    QObject::connect(m_pUpdate, &QPushButton::clicked, pDialog, guard([this] { OnUpdatePLC(); }));
    QObject::connect(m_pAuto, &QRadioButton::clicked, pDialog, guard([this] { OnAutoTune(); }));
    QObject::connect(m_pManual, &QRadioButton::clicked, pDialog, guard([this] { OnManual(); }));
    QObject::connect(setTime, &QPushButton::clicked, pDialog, guard([this] { OnSetTime(); }));
    QObject::connect(m_pPause, &QPushButton::clicked, pDialog, guard([this] { OnPause(); }));
    QObject::connect(m_pAction, &QPushButton::clicked, pDialog, guard([this] { OnActionButton(); }));
    QObject::connect(close, &QPushButton::clicked, pDialog, guard([this] { OnClose(); }));
    // Escape and the window's close box reject the dialog: for this modeless window that is
    // Close, so the worker does not go on polling for a hidden window.
    QObject::connect(pDialog, &QDialog::rejected, pDialog,
                     guard(
                         [this]
                         {
                             if (!m_bClosing)
                                 OnClose();
                         }));
    QObject::connect(m_pLoops, qOverload<int>(&QComboBox::activated), pDialog,
                     [this](int) { ZelGuard([this] { OnLoopChanged(); }); });
    for (int i = 0; i < 3; ++i)
    {
        QLineEdit* edit = m_edits[static_cast<size_t>(i)];
        QObject::connect(edit, &QLineEdit::textEdited, pDialog,
                         [this, i](const QString& text)
                         {
                             const float value = ScanFloat(CString(text.toLatin1().constData()));
                             if (i == 0)
                                 m_config.SetGain(value);
                             else if (i == 1)
                                 m_config.SetIntegralTime(value);
                             else
                                 m_config.SetDerivativeTime(value);
                             m_bChanged = TRUE;
                         });
        QObject::connect(edit, &QLineEdit::editingFinished, pDialog,
                         [this, i] { ZelGuard([this, i] { OnEditDone(i); }); });
    }
    QObject::connect(m_pTimeStep, &QLineEdit::textEdited, pDialog,
                     [this, spin](const QString& text)
                     {
                         const CString fixed = ClampTimeStep(CString(text.toLatin1().constData()));
                         if (QString::fromLatin1(fixed.GetString()) != text)
                             m_pTimeStep->setText(ZelQString(fixed));
                         spin->blockSignals(true);
                         spin->setValue(std::atoi(fixed.GetString()));
                         spin->blockSignals(false);
                     });
    QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), pDialog,
                     [this](int value) { m_pTimeStep->setText(QString::number(value)); });

    OnMessage(WM_PD_PID_ERROR,
              [this](WPARAM wParam, LPARAM) -> LRESULT
              {
                  OnError(static_cast<LONG>(wParam));
                  return 0;
              });
    OnMessage(WM_PD_PID_DATA,
              [this](WPARAM, LPARAM) -> LRESULT
              {
                  // The worker's news: a table read, or a failure seen at once rather than at the next
                  // tick.
                  if (!m_bTimer)
                      return 0;
                  if (FAILED(m_pThread->GetStatus()))
                  {
                      const LONG status = m_pThread->GetStatus();
                      StopOnError(status);
                      return 0;
                  }
                  PdPidTable table;
                  if (m_pThread->TakeTable(table))
                      m_image.SetTable(table);
                  return 0;
              });
    OnMessage(0x400, [](WPARAM, LPARAM) -> LRESULT { return 0x534B0000; });
}

BOOL CPIDTune::OnInitDialog()
{
    CWaitCursor wait;
    CHeaderDlg::OnInitDialog();
    SetTitle(PdOnlineText(PD_PID_HEADER_TITLE));
    SetSubtitle(PdOnlineText(PD_PID_HEADER_SUBTITLE));
    PdSetCaption(*this, 16106);
    static const std::pair<int, LONG> texts[] = {
        {4223, 16073}, {4315, 16076}, {4292, 16078}, {4267, 16083}, {4303, 16113}, {4279, 16090},
        {4280, 16091}, {4281, 16092}, {4274, 16084}, {4603, 16180}, {4316, 16124}, {4318, 16125},
        {4236, 16087}, {4307, 16127}, {4240, 16093}, {4308, 16094}, {4309, 16126}, {4248, 16097},
        {4231, 16177}, {4311, 16114}, {4314, 16115}, {4312, 16116}, {4310, 16187}, {4260, 16101}};
    for (const auto& [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    m_tune = {0, 0, 3, 0};
    if (const LONG status = ReadDeviceInfo(); status != 0)
        m_bCommFailed = TRUE;
    m_config.InitializeFromRegistry();
    FillLoopList();
    ComputeSpans();
    m_pTimeStep->setText(QStringLiteral("1"));
    m_nTimeStep = 1;
    if (m_pLoops->currentIndex() >= 0)
        OnLoopChanged();
    if (m_nLoop >= 0 && !m_bCommFailed)
    {
        if (ReadNow())
        {
            ReadTuneBytes();
            if (m_bNoTuneStarted && Finished() && ResultCode() == 0)
                ShowRecommendedValues();
        }
    }
    m_pAuto->setChecked(m_eMode == Auto);
    m_pManual->setChecked(m_eMode == Manual);
    m_pPVBar->Setup(CString(PdOnlineText(16111) + " %6.1f").GetString(),
                    CString(PdOnlineText(16112) + " %6.1f").GetString(), 14);
    SetupBars();
    RefreshStatus();
    if (!m_bCommFailed && !m_bNoLoop && m_nLoop >= 0)
    {
        SetTimer(kTimer, 1000);
        m_bTimer = TRUE;
    }
    if (m_bNotSupported)
        OnManual();
    if (m_eMode == Manual && !m_bCommFailed && !m_bNoLoop)
    {
        if (Finished() && ResultCode() == 0 && m_bNoTuneStarted)
            ShowRecommendedValues();
        else
            ShowCurrentValues();
    }
    UpdateControls(FALSE);
    return TRUE;
}

LONG CPIDTune::ReadDeviceInfo()
{
    m_target.Initialize();
    if (const LONG status = COM_GetRemoteAddress(m_target); status != 0)
        return status;
    m_target.UpdateProcessId();
    m_strStation.Format("%d", static_cast<int>(m_target.GetInfo().m_nPROFIBUSAddress));
    PdSetItemText(*this, 4261, m_strStation);
    LPOLESTR type = nullptr;
    LPOLESTR version = nullptr;
    if (COM_GetActualDevice(m_target, &type, &version) == 0)
    {
        CString typeText;
        if (type)
            for (const WCHAR* p = type; *p; ++p)
                typeText += static_cast<char>(*p < 128 ? *p : '?');
        m_strType = typeText;
        PdSetItemText(*this, 4225, m_strType);
        int supported = 0;
        if (COM_IsAutoTuneSupported(m_target, supported) == 0)
        {
            if (!supported)
                m_bNotSupported = TRUE;
            unsigned short mode = 0;
            if (COM_GetOpMode(&mode) == 0 && mode == 0)
                m_bStop = TRUE;
        }
    }
    CoTaskMemFree(type);
    CoTaskMemFree(version);
    return 0;
}

void CPIDTune::FillLoopList()
{
    m_pLoops->clear();
    int count = 0;
    if (WIZ_GetCountAutoTunePIDWizardConfigs(count) != 0)
        return;
    if (count == 0)
        m_bNoLoop = TRUE;
    for (int i = 0; i < count; ++i)
    {
        int key = 0;
        CString text;
        if (WIZ_GetUIForAutoTunePIDWizardConfigAt(i, key, text) != 0)
            break;
        // The loop number travels with the entry: no need to read it back out of the text.
        m_pLoops->addItem(ZelQString(text), key);
    }
    m_pLoops->setCurrentIndex(count >= 1 ? 0 : -1);
}

void CPIDTune::ComputeSpans()
{
    m_spans.process = m_config.GetSetpointHighRange() - m_config.GetSetpointLowRange();
    m_spans.raw = static_cast<float>(m_config.GetInputHighRange() - m_config.GetInputLowRange());
    m_spans.output =
        m_config.GetOutputType() == 1 ? 100.0f : m_config.GetOutputHighRange() - m_config.GetOutputLowRange();
    m_image.SetConfiguration(&m_config, m_spans);
    m_pChart->SetLeftScale(m_config.GetSetpointHighRange(), m_config.GetSetpointLowRange());
    if (m_config.GetOutputType() == 1)
        m_pChart->SetRightScale(1.0f, 0.0f);
    else
        m_pChart->SetRightScale(m_config.GetOutputHighRange(), m_config.GetOutputLowRange());
}

void CPIDTune::SetupBars()
{
    if (m_config.GetInput20Percent())
        m_pPVBar->SetRange(6400.0f, static_cast<float>(m_config.GetInputHighRange()));
    else
        m_pPVBar->SetRange(static_cast<float>(m_config.GetInputLowRange()),
                           static_cast<float>(m_config.GetInputHighRange()));
    m_pPVBar->SetAlarmMarks(static_cast<int>(m_config.GetLowAlarmLimit() * 100.0f),
                            static_cast<int>(m_config.GetHighAlarmLimit() * 100.0f), m_config.GetEnableLowAlarm(),
                            m_config.GetEnableHighAlarm());
    if (m_config.GetOutputType() == 1)
    {
        PdSetItemText(*this, 4305, Printf("%6.2f", 0.0));
        PdSetItemText(*this, 4306, Printf("%6.2f", 1.0));
        m_pOutBar->setRange(0, 100);
    }
    else
    {
        PdSetItemText(*this, 4305, Printf("%6.2f", m_config.GetOutputLowRange()));
        PdSetItemText(*this, 4306, Printf("%6.2f", m_config.GetOutputHighRange()));
        m_pOutBar->setRange(static_cast<int>(m_config.GetOutputLowRange()),
                            static_cast<int>(m_config.GetOutputHighRange()));
    }
}

void CPIDTune::SelectLoop()
{
    if (m_nLoop < 0 || m_nLoop > 7)
        return;
    if (const long status = WIZ_GetPIDWizardConfigAt(&m_config, m_nLoop); status != 0)
    {
        PdOnline().ReportError(16106, status);
        return;
    }
    m_dwTable = m_config.GetStartingAddressOffset();
}

void CPIDTune::OnLoopChanged()
{
    CWaitCursor wait;
    QuerySaveConfig();
    m_bChanged = FALSE;
    m_eUpdate = UpdateNone;
    if (m_nLoop >= 0 && m_nLoop <= 7)
        m_modes[static_cast<size_t>(m_nLoop)] = m_eMode;
    const int index = m_pLoops->currentIndex();
    if (index < 0)
        return;
    // The loop number travels with the entry; an entry without one names it in its text.
    const QVariant key = m_pLoops->itemData(index);
    m_nLoop = key.isValid() ? key.toInt()
                            : ParseLoopNumber(CString(m_pLoops->itemText(index).toLatin1().constData()), m_nLoop);
    SelectLoop();
    m_pChart->Clear();
    ComputeSpans();
    if (m_nLoop >= 0 && m_nLoop <= 7)
        m_eMode = m_modes[static_cast<size_t>(m_nLoop)];
    m_pAuto->setChecked(m_eMode == Auto);
    m_pManual->setChecked(m_eMode == Manual);
    UpdateControls(FALSE);
    if (m_bTimer)
    {
        SetTimer(kTimer, 1000);
        SetupBars();
    }
    if (m_pThread->IsRunning())
        m_pThread->SetAddresses(m_dwTable);
    else if (!m_bCommFailed)
        m_pThread->Start(GetSafeHwnd(), m_target, m_dwTable);
    if (m_eMode == Manual)
    {
        UpdateControls(TRUE);
        if (ReadNow())
        {
            m_tune[0] = m_image.Byte(42);
            if (Finished() && ResultCode() == 0)
                ShowRecommendedValues();
            else
                ShowCurrentValues();
            UpdateControls(FALSE);
        }
    }
}

BOOL CPIDTune::ReadNow()
{
    std::array<sCOMMZel_MEM_STRUCT, 3> records = PdPidReadRecords(m_dwTable);
    const long status = COM_DataRead(m_target, records.data(), 3);
    if (status < 0)
    {
        PdFreeRecordData(records.data(), 3);
        StopOnError(status);
        return FALSE;
    }
    m_image.Update(records.data());
    PdFreeRecordData(records.data(), 3);
    return TRUE;
}

void CPIDTune::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimer)
        return;
    if (FAILED(m_pThread->GetStatus()))
    {
        StopOnError(m_pThread->GetStatus());
        return;
    }
    ++m_nTicks;
    // No wait for the worker: the window draws the last table it took over.
    PdPidTable table;
    if (m_pThread->TakeTable(table))
        m_image.SetTable(table);
    AddSamples();
    if (!m_bPaused && m_nTimeStep > 0 && m_nTicks % m_nTimeStep == 0)
    {
        m_pChart->Advance();
        RefreshStatus();
    }
    ReadTuneBytes();
}

void CPIDTune::AddSamples()
{
    m_pChart->AddPoint(0, m_image.ProcessValue());
    m_pChart->AddPoint(1, m_image.SetpointValue());
    m_pChart->AddPoint(2, m_image.OutputOnProcessScale());
    if (!m_bPaused)
        m_pChart->update();
    m_pPVBar->SetRawValue(m_image.RawProcessValue());
    m_pPVBar->SetScaledValue(m_image.ProcessValue());
    const float out = m_image.OutputUnits();
    m_pOutBar->setValue(std::isnan(out) ? 0 : static_cast<int>(std::clamp(out, -1.0e6f, 1.0e6f)));
    PdSetItemText(*this, 4294, FormatValue(m_image.SetpointValue()));
    PdSetItemText(*this, 4298, FormatValue(m_image.Gain()));
    PdSetItemText(*this, 4300, FormatValue(m_image.IntegralTime()));
    PdSetItemText(*this, 4302, FormatValue(m_image.DerivativeTime()));
}

void CPIDTune::ReadTuneBytes()
{
    m_bWarning = FALSE;
    m_tune[0] = m_image.Byte(42);
    m_tune[1] = m_image.Byte(41);
    m_tune[2] = m_image.Byte(43);
    m_tune[3] = m_image.Byte(40);
    m_bTuning = (m_tune[1] & 1) != 0;
    m_pStart->setText(Text(m_bTuning ? 16105 : 16087));
    if (Finished())
    {
        if (ResultCode() == 0)
        {
            if (m_eMode == Auto)
            {
                m_bTuneFailed = FALSE;
                ShowRecommendedValues();
            }
        }
        else
        {
            m_bTuneFailed = TRUE;
            if (m_eMode == Auto)
                ClearEdits();
        }
    }
    else
    {
        m_bTuneFailed = FALSE;
    }
    if ((m_tune[1] & 1) && (m_tune[1] & 0xE0))
        m_bWarning = TRUE;
    if (FAILED(m_pThread->GetStatus()))
        m_bCommFailed = TRUE;
    RefreshStatus();
}

void CPIDTune::RefreshStatus()
{
    m_pAction->hide();
    m_pAction->setText(QString());
    m_eAction = ActionNone;
    if (Blocking())
    {
        if (m_bNotSupported)
        {
            m_pAction->setText(Text(16099));
            m_eAction = ActionPlcType;
        }
        else if (m_bStop)
        {
            m_pAction->setText(Text(16100));
            m_eAction = ActionRun;
        }
        if (m_eAction != ActionNone)
        {
            m_pAction->show();
            m_pAction->setEnabled(true);
        }
    }
    if (GetBitmapControl().GetWidget())
        GetBitmapControl().SetBitmap(PD_PID_HEADER_BITMAP);
    PdSetItemText(*this, 4296, Printf("%6.1f", m_config.GetSampleTime()));
    // A bar that has no value yet answers one below its range: it stands at its low end.
    const int position = std::max(m_pOutBar->value(), m_pOutBar->minimum());
    PdSetItemText(*this, 4304, Printf("%6.2f", m_config.GetOutputType() == 1 ? position * 0.01 : position));
    UpdateStatusText(Blocking());
    UpdateControls(FALSE);
}

void CPIDTune::UpdateStatusText(BOOL bBlocking)
{
    CString text;
    bool show = bBlocking || m_bWarning;
    const BYTE status = m_tune[1];
    if (m_bNotSupported)
    {
        text = PdFormatText("%s", PdOnlineText(16104));
        text = PdFormatText(text, PdOnlineText(16099));
    }
    else if (m_bNoLoop)
    {
        text = PdOnlineText(16137);
        m_pAction->hide();
    }
    else if (m_bStop)
    {
        text = PdOnlineText(16103);
    }
    else if (m_bTuneFailed && Finished())
    {
        const int code = ResultCode();
        // A code beyond the known reasons is shown by its number.
        text = code >= 1 && code <= 8 ? PdOnlineText(16144 + code) : PdFormatInt(PdOnlineText(16179), code);
    }
    else if (m_bCommFailed)
    {
        text = PdOnlineText(328);
    }
    else if (m_bWarning)
    {
        const int bits[3] = {7, 6, 5};
        const LONG ids[3] = {16153, 16154, 16155};
        int count = 0;
        for (int b : bits)
            count += (status >> b) & 1;
        for (int i = 0; i < 3; ++i)
            if (status & (1 << bits[i]))
            {
                text += PdOnlineText(ids[i]);
                if (count > 1)
                    text += "\r\n";
            }
    }
    else if ((status & 8) && !Finished())
    {
        text = PdOnlineText(16156);
        show = true;
    }
    else if ((status & 1) && !Finished())
    {
        text = PdFormatInt(PdOnlineText(16162), m_nLoop);
        show = true;
    }
    else if (Finished() && ResultCode() == 0)
    {
        text = PdOnlineText(m_eUpdate == UpdateWritten ? 16142 : 16144);
        show = true;
    }
    if (m_bSuspendStatus)
    {
        m_bSuspendStatus = FALSE;
        m_pStatus->hide();
        PdShowItem(*this, 4251, FALSE);
        return;
    }
    m_pStatus->setPlainText(ZelQString(text));
    m_pStatus->setVisible(show);
    PdShowItem(*this, 4251, show);
}

CString CPIDTune::GetStatusText() const
{
    if (!m_pStatus || m_pStatus->isHidden())
        return CString();
    return CString(m_pStatus->toPlainText().toUtf8().constData());
}

void CPIDTune::UpdateControls(BOOL bDisableAll)
{
    bool a = true, m = true, v = true, s = true, u = false, e = false;
    bool keepV = false;
    bool emptyEdits = false;
    if (bDisableAll || m_bStop || m_bCommFailed || m_bNoLoop)
    {
        a = m = v = s = u = e = false;
    }
    else if (m_eMode == Auto)
    {
        if (m_bTuning)
        {
            a = m = v = false;
        }
        else if (Finished() && ResultCode() == 0)
        {
            u = true;
        }
        else if (!Finished())
        {
            emptyEdits = true;
        }
    }
    else
    {
        keepV = true;
        if (m_bTuning)
        {
            a = m = false;
            s = true;
        }
        else
        {
            s = false;
            u = e = true;
        }
    }
    m_pAuto->setEnabled(a);
    m_pManual->setEnabled(m);
    if (!keepV)
        m_pAdvanced->setEnabled(v);
    m_pStart->setEnabled(s);
    m_pUpdate->setEnabled(u);
    for (QLineEdit* edit : m_edits)
    {
        edit->setEnabled(e);
        edit->setReadOnly(!e);
    }
    if (emptyEdits && !m_bTuning)
        ClearEdits();
}

void CPIDTune::ShowRecommendedValues()
{
    m_edits[0]->setText(ZelQString(FormatValue(m_image.RecommendedGain())));
    m_edits[1]->setText(ZelQString(FormatValue(m_image.RecommendedIntegralTime())));
    m_edits[2]->setText(ZelQString(FormatValue(m_image.RecommendedDerivativeTime())));
}

void CPIDTune::ShowCurrentValues()
{
    m_edits[0]->setText(ZelQString(FormatValue(m_image.Gain())));
    m_edits[1]->setText(ZelQString(FormatValue(m_image.IntegralTime())));
    m_edits[2]->setText(ZelQString(FormatValue(m_image.DerivativeTime())));
}

void CPIDTune::ClearEdits()
{
    for (QLineEdit* edit : m_edits)
        edit->clear();
}

LONG CPIDTune::WriteTuneByte(int nOffset, BYTE value)
{
    BYTE* data = static_cast<BYTE*>(CoTaskMemAlloc(4));
    if (!data)
        return E_OUTOFMEMORY;
    std::memset(data, 0, 4);
    data[0] = value;
    sCOMMZel_MEM_STRUCT record =
        PdPanelRecord(eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_V, static_cast<LONG>(m_dwTable) + nOffset, 1);
    record.m_nDataLength = 1;
    record.m_pData = data;
    const long status = COM_Write(m_target, &record, 1);
    CoTaskMemFree(data);
    if (status < 0)
        StopOnError(status);
    return status;
}

void CPIDTune::WriteTuneControl(BOOL bStart)
{
    m_tune[3] = static_cast<BYTE>(bStart ? (m_tune[3] | 1) : (m_tune[3] & ~1));
    WriteTuneByte(40, m_tune[3]);
}

void CPIDTune::WriteTuneConfig(BOOL bAutoB, BOOL bAutoA, BOOL bBit3, BOOL bBit2)
{
    BYTE value = static_cast<BYTE>(m_tune[2] & 0xF0);
    value |= bAutoA ? 1 : 0;
    value |= bAutoB ? 2 : 0;
    value |= bBit2 ? 4 : 0;
    value |= bBit3 ? 8 : 0;
    m_tune[2] = value;
    WriteTuneByte(43, value);
}

void CPIDTune::ClearTuneResult()
{
    m_tune[0] = 0;
    if (WriteTuneByte(42, 0) < 0)
        return;
    m_bSuspendStatus = TRUE;
    m_bTuneFailed = FALSE;
}

void CPIDTune::StopOnError(LONG status)
{
    if (m_bTimer)
    {
        KillTimer(kTimer);
        m_bTimer = FALSE;
    }
    m_pThread->Stop();
    SendMessage(WM_PD_PID_ERROR, static_cast<WPARAM>(status), 0);
}

void CPIDTune::OnError(LONG status)
{
    if (status < 0 && !m_bClosing)
        PdOnline().ReportError(16106, status);
    m_bCommFailed = TRUE;
    RefreshStatus();
}

void CPIDTune::OnStartStopTune()
{
    m_bNoTuneStarted = FALSE;
    if (m_bTuning)
    {
        m_pStart->setText(Text(16087));
        WriteTuneControl(FALSE);
        m_pAdvanced->setEnabled(true);
        m_pManual->setEnabled(true);
        m_pAuto->setEnabled(true);
        return;
    }
    m_eUpdate = UpdateNone;
    m_pStart->setText(Text(16105));
    WriteTuneControl(FALSE);
    if (m_bCommFailed)
        return;
    ClearTuneResult();
    if (m_bCommFailed)
        return;
    WriteTuneControl(TRUE);
    m_pAdvanced->setEnabled(false);
    m_pUpdate->setEnabled(false);
    m_pManual->setEnabled(false);
    m_pAuto->setEnabled(false);
    if (m_eMode == Auto)
        ClearEdits();
}

void CPIDTune::OnAutoTune()
{
    for (QLineEdit* edit : m_edits)
        edit->setReadOnly(true);
    if (Finished() && ResultCode() == 0)
    {
        ShowRecommendedValues();
    }
    else
    {
        ClearEdits();
        m_pUpdate->setEnabled(false);
    }
    m_eMode = Auto;
    if (m_nLoop >= 0 && m_nLoop <= 7)
        m_modes[static_cast<size_t>(m_nLoop)] = Auto;
    m_pAuto->setChecked(true);
    UpdateControls(FALSE);
}

void CPIDTune::OnManual()
{
    m_eMode = Manual;
    if (m_nLoop >= 0 && m_nLoop <= 7)
        m_modes[static_cast<size_t>(m_nLoop)] = Manual;
    m_pManual->setChecked(true);
    if (m_nLoop < 0 || m_bCommFailed)
    {
        UpdateControls(FALSE);
        return;
    }
    if (!ReadNow())
        return;
    m_tune[0] = m_image.Byte(42);
    if (Finished() && ResultCode() == 0)
        ShowRecommendedValues();
    else
        ShowCurrentValues();
    m_pAdvanced->setEnabled(false);
    UpdateControls(FALSE);
}

BOOL CPIDTune::IsValidNumberText(int nEdit, const CString& text)
{
    const std::string t = text.GetString();
    if (nEdit == 1 && (t == "+INF" || t == "INF"))
        return TRUE;
    if (t.empty())
        return nEdit != 0;
    // Digits with one point and an exponent, as the panel shows a value ("1.5", "1E+20");
    // "1.2.3" or "1,5" is no value, rather than the 1.2 or 1 at its start. Only the gain may be
    // negative; an infinity or NAN is typed only as "INF" above.
    if (t.find_first_not_of("+-0123456789.E") != std::string::npos)
        return FALSE;
    float value = 0.0f;
    if (!ZelNumbers::ParseFloat(t, value) || !std::isfinite(value))
        return FALSE;
    return nEdit == 0 || (t[0] != '-' && !(value < 0.0f));
}

float CPIDTune::ParseValue(const CString& text)
{
    const std::string t = text.GetString();
    if (t == "+INF" || t == "INF")
        return std::numeric_limits<float>::infinity();
    if (t == "-INF")
        return -std::numeric_limits<float>::infinity();
    return ScanFloat(text);
}

void CPIDTune::OnEditDone(int nEdit)
{
    if (m_nPendingError >= 0 && m_nPendingError != nEdit)
        return;
    QLineEdit* edit = m_edits[static_cast<size_t>(nEdit)];
    if (edit->isReadOnly())
        return;
    const CString text = Upper(edit->text());
    if (!IsValidNumberText(nEdit, text))
    {
        m_nPendingError = nEdit;
        PdOnline().ReportError(16106, PD_PID_BAD_NUMBER);
        edit->setFocus();
        edit->selectAll();
    }
    else
    {
        m_nPendingError = -1;
        const std::string t = text.GetString();
        if (t.find("INF") != std::string::npos)
            edit->setText(ZelQString(text));
        else
            edit->setText(ZelQString(FormatValue(ScanFloat(text))));
    }
    m_pUpdate->setEnabled(true);
    m_bChanged = TRUE;
}

void CPIDTune::OnUpdatePLC()
{
    if (AfxMessageBox(PdOnlineText(16183), MB_YESNO | MB_ICONQUESTION, PdOnlineText(16106)) != IDYES)
        return;
    WriteTuneControl(FALSE);
    if (m_bCommFailed)
        return;
    ClearTuneResult();
    if (m_bCommFailed)
        return;
    WriteTuneByte(40, m_tune[3]);
    if (m_bCommFailed)
        return;
    float values[3];
    if (m_pAuto->isChecked())
    {
        values[0] = m_image.RecommendedGain();
        values[1] = m_image.RecommendedIntegralTime();
        values[2] = m_image.RecommendedDerivativeTime();
    }
    else
    {
        for (size_t i = 0; i < 3; ++i)
            values[i] = ParseValue(Upper(m_edits[i]->text()));
    }
    const int offsets[3] = {12, 20, 24};
    std::array<sCOMMZel_MEM_STRUCT, 3> records{};
    for (size_t i = 0; i < 3; ++i)
    {
        sCOMMZel_MEM_STRUCT& r = records[i];
        r = PdPanelRecord(eCOMMZel_MEM_TYPE_REAL, eCOMMZel_MEM_AREA_V, static_cast<LONG>(m_dwTable) + offsets[i], 1);
        r.m_nDataLength = 4;
        r.m_pData = static_cast<BYTE*>(CoTaskMemAlloc(4));
        if (r.m_pData)
            std::memcpy(r.m_pData, &values[i], 4);
    }
    const long status = COM_Write(m_target, records.data(), 3);
    PdFreeRecordData(records.data(), 3);
    if (status < 0)
    {
        PdOnline().ReportError(16106, status);
        m_eUpdate = UpdateFailed;
    }
    else
    {
        m_eUpdate = UpdateWritten;
    }
    m_bChanged = TRUE;
}

void CPIDTune::OnAdvanced()
{
    if (!ReadNow())
        return;
    CPIDAdvancedDlg dialog(m_image, this);
    dialog.DoModal();
    m_pChart->update();
}

CString CPIDTune::ClampTimeStep(const CString& text)
{
    int value = 0;
    if (std::sscanf(text.GetString(), "%d", &value) != 1 || value <= 0)
        return CString("1");
    if (value > 480)
        return CString("480");
    return text;
}

void CPIDTune::OnSetTime()
{
    int value = 0;
    if (std::sscanf(m_pTimeStep->text().toLatin1().constData(), "%d", &value) != 1)
        return;
    value = std::clamp(value, 1, 480);
    m_nTimeStep = value;
    m_pChart->m_nSecondsPerColumn = value;
    m_pChart->update();
}

void CPIDTune::OnPause()
{
    m_bPaused = !m_bPaused;
    m_pPause->setText(Text(m_bPaused ? 16178 : 16177));
}

void CPIDTune::OnActionButton()
{
    const ActionRole role = m_eAction;
    m_eAction = ActionNone;
    if (role == ActionPlcType)
    {
        CDialogCPUType dialog(this, ePLC_TYPE_ALL);
        if (dialog.DoModal() != IDOK)
            return;
        PdOnline().RefreshTree();
        m_bNotSupported = FALSE;
        ReadDeviceInfo();
        RefreshStatus();
    }
    else if (role == ActionRun)
    {
        CDialogRunMode dialog(this);
        if (dialog.DoModal() != IDOK)
            return;
        m_bStop = FALSE;
        RefreshStatus();
        UpdateControls(FALSE);
    }
}

void CPIDTune::OnPLCRun()
{
    m_bStop = FALSE;
    UpdateControls(FALSE);
}

void CPIDTune::OnPLCStop()
{
    m_bStop = TRUE;
}

void CPIDTune::StopTuneThread()
{
    if (m_pThread)
        m_pThread->Stop();
}

void CPIDTune::OnClose()
{
    m_bClosing = TRUE;
    StopTuneThread();
    if (m_bTimer)
    {
        KillTimer(kTimer);
        m_bTimer = FALSE;
    }
    if (QDialog* dialog = GetDialog())
        dialog->hide();
    if (HWND main = PdOnline().GetMainWindowHandle())
        ZelWindowTable::Post(main, WM_PD_PID_PANEL_CLOSED, 1, 0);
}

void CPIDTune::QuerySaveConfig()
{
    if (!m_bChanged)
        return;
    CString text;
    text.Format("%s\n\n%s", PdOnlineText(16182).GetString(), PdOnlineText(16181).GetString());
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION, PdOnlineText(16106)) == IDYES)
    {
        m_config.SetGain(m_image.Gain());
        m_config.SetIntegralTime(m_image.IntegralTime());
        m_config.SetDerivativeTime(m_image.DerivativeTime());
        EXPIDWizardConfiguration copy(m_config);
        WIZ_StorePIDWizardConfig(copy);
    }
    else
    {
        m_bChanged = FALSE;
    }
}

int CPIDTune::ParseLoopNumber(const CString& text, int nCurrent)
{
    const std::string t = text.GetString();
    const size_t open = t.find('(');
    // The five characters "Loop " after the parenthesis, then the digit.
    if (open == std::string::npos || open + 6 >= t.size())
        return nCurrent;
    const char digit = t[open + 6];
    return digit >= '0' && digit <= '9' ? digit - '0' : nCurrent;
}

CString CPIDTune::FormatValue(float value)
{
    if (std::isinf(value))
        return CString(value > 0 ? "+INF" : "-INF");
    if (std::isnan(value))
        return CString("NAN");
    std::string s = ZelNumbers::Format("%.7G", static_cast<double>(value));
    if (s.find_first_of(".eE") == std::string::npos)
        s += ".0";
    return CString(s.c_str());
}
