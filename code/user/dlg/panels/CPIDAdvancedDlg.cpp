// The advanced PID tuning parameters dialog.
#include <Panels/CPIDAdvancedDlg.h>

#include <Panels/CPIDTune.h>

#include <Online/PdOnlineServices.h>
#include <Online/PdOnlineUi.h>

#include <Execgate/ExecCom.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <win/TaskMem.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace
{
constexpr int kEditIds[4] = {4320, 4322, 4324, 4326};
constexpr int kLabelIds[4] = {4321, 4323, 4325, 4327};
constexpr LONG kLabelTexts[4] = {16128, 16129, 16130, 16131};
constexpr int kResponseIds[4] = {1300, 1307, 1314, 1319};
} // namespace

CPIDAdvancedDlg::CPIDAdvancedDlg(const CPIDLoopImage& image, CPIDTune* pPanel)
    : CDialog(695, pPanel), m_image(image), m_pPanel(pPanel)
{
}

void CPIDAdvancedDlg::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    m_pAutomatic = PdOnlineCheck(pDialog, 4319);
    outer->addWidget(m_pAutomatic);
    QLabel* note = PdOnlineLabel(pDialog, 4369);
    note->setWordWrap(true);
    outer->addWidget(note);
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, 4328);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 4; ++i)
    {
        auto* line = new QLineEdit(group);
        ZelSetCtrlId(line, kEditIds[i]);
        QLabel* label = PdOnlineLabel(group, kLabelIds[i]);
        label->setBuddy(line);
        grid->addWidget(label, i, 0);
        grid->addWidget(line, i, 1);
    }
    outer->addWidget(group);
    auto* response = new QGroupBox(pDialog);
    ZelSetCtrlId(response, 4527);
    auto* responseLayout = new QVBoxLayout(response);
    auto* buttons = new QButtonGroup(pDialog);
    for (int i = 0; i < 4; ++i)
    {
        m_responses[static_cast<size_t>(i)] = new QRadioButton(response);
        ZelSetCtrlId(m_responses[static_cast<size_t>(i)], kResponseIds[i]);
        buttons->addButton(m_responses[static_cast<size_t>(i)]);
        responseLayout->addWidget(m_responses[static_cast<size_t>(i)]);
        QObject::connect(m_responses[static_cast<size_t>(i)], &QRadioButton::clicked, pDialog,
                         [this, i] { ZelGuard([this, i] { OnResponse(i); }); });
    }
    outer->addWidget(response);
    auto* box = new QDialogButtonBox(pDialog);
    ZelSetCtrlId(box->addButton(QString(), QDialogButtonBox::AcceptRole), IDOK);
    ZelSetCtrlId(box->addButton(QString(), QDialogButtonBox::RejectRole), IDCANCEL);
    outer->addWidget(box);
    QObject::connect(m_pAutomatic, &QCheckBox::clicked, pDialog, [this] { ZelGuard([this] { OnAutomatic(); }); });
    OnMessage(WM_PD_NUMERIC_EDIT_DONE,
              [this](WPARAM wParam, LPARAM) -> LRESULT
              {
                  OnEditDone(static_cast<UINT>(wParam));
                  return 0;
              });
    OnMessage(0x400, [](WPARAM, LPARAM) -> LRESULT { return 0x534B0000; });
}

BOOL CPIDAdvancedDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdSetCaption(*this, 16136);
    PdSetItemTextId(*this, 4319, 16138);
    PdSetItemTextId(*this, 4369, 16139);
    PdSetItemTextId(*this, 4328, 16132);
    PdSetItemTextId(*this, 4527, 16157);
    for (int i = 0; i < 4; ++i)
    {
        PdSetItemTextId(*this, kLabelIds[i], kLabelTexts[i]);
        PdSetItemTextId(*this, kResponseIds[i], 16158 + i);
    }
    PdSetItemTextId(*this, IDOK, 16141);
    PdSetItemTextId(*this, IDCANCEL, 16140);

    m_fHysteresis = m_image.Real(48);
    m_fDeviation = m_image.Real(44);
    m_fStep = m_image.Real(52);
    m_fWatchdog = m_image.Real(56);
    const BYTE config = m_image.Byte(43);
    m_bAutoA = (config & 1) != 0;
    m_bAutoB = (config & 2) != 0;
    m_bBit2 = (config & 4) != 0;
    m_bBit3 = (config & 8) != 0;

    const short decimals[4] = {3, 3, 3, 0};
    const double mins[4] = {0.005, m_fHysteresis, 0.0, 1.0};
    const double maxs[4] = {0.1, 0.45, 0.4, 28800.0};
    const float values[4] = {m_fHysteresis, m_fDeviation, m_fStep, m_fWatchdog};
    for (size_t i = 0; i < 4; ++i)
    {
        m_edits[i].SubclassWindow(GetDlgItemWidget(kEditIds[i]));
        m_edits[i].SetFormat(decimals[i], FALSE);
        m_edits[i].m_dMin = mins[i];
        m_edits[i].m_dMax = maxs[i];
        m_edits[i].SetValue(values[i]);
    }
    const int response = (m_bBit2 ? 1 : 0) + (m_bBit3 ? 2 : 0);
    m_responses[static_cast<size_t>(response)]->setChecked(true);
    const bool automatic = m_bAutoA || m_bAutoB;
    m_pAutomatic->setChecked(automatic);
    PdEnableItem(*this, 4320, !automatic);
    PdEnableItem(*this, 4322, !automatic);
    return TRUE;
}

void CPIDAdvancedDlg::OnAutomatic()
{
    const bool on = m_pAutomatic->isChecked();
    m_bAutoA = m_bAutoB = on ? TRUE : FALSE;
    m_pPanel->SetChanged();
    PdEnableItem(*this, 4320, !on);
    PdEnableItem(*this, 4322, !on);
}

void CPIDAdvancedDlg::OnResponse(int nResponse)
{
    m_bBit2 = (nResponse & 1) ? TRUE : FALSE;
    m_bBit3 = (nResponse & 2) ? TRUE : FALSE;
    m_pPanel->SetChanged();
}

void CPIDAdvancedDlg::OnEditDone(UINT nID)
{
    if (nID != 4320)
        return;
    m_edits[0].ReadValue();
    m_edits[1].m_dMin = m_edits[0].m_dValue;
    m_edits[1].m_dMax = 0.45;
}

BYTE CPIDAdvancedDlg::ConfigurationByte() const
{
    BYTE value = static_cast<BYTE>(m_image.Byte(43) & 0xF0);
    value |= m_bAutoA ? 1 : 0;
    value |= m_bAutoB ? 2 : 0;
    value |= m_bBit2 ? 4 : 0;
    value |= m_bBit3 ? 8 : 0;
    return value;
}

void CPIDAdvancedDlg::OnOK()
{
    float* fields[4] = {&m_fHysteresis, &m_fDeviation, &m_fStep, &m_fWatchdog};
    for (size_t i = 0; i < 4; ++i)
    {
        m_edits[i].ReadValue();
        const float value = static_cast<float>(m_edits[i].m_dValue);
        if (value != *fields[i])
        {
            *fields[i] = value;
            m_pPanel->SetChanged();
        }
    }
    // The deviation never below the hysteresis.
    if (m_fDeviation < m_fHysteresis)
        m_fDeviation = m_fHysteresis;

    EXPIDWizardConfiguration& config = m_pPanel->ConfigCopy();
    config.SetAutoTuneHysteresis(m_fHysteresis);
    config.SetAutoTuneDeviation(m_fDeviation);
    config.SetAutoTuneOptions(ConfigurationByte());
    config.SetInitialOutputStep(m_fStep);
    config.SetWatchdogTime(m_fWatchdog);

    // Deviation, hysteresis, initial output step and watchdog time, in table order.
    const float values[4] = {m_fDeviation, m_fHysteresis, m_fStep, m_fWatchdog};
    std::array<sCOMMZel_MEM_STRUCT, 4> records{};
    for (size_t i = 0; i < 4; ++i)
    {
        sCOMMZel_MEM_STRUCT& r = records[i];
        r = PdPanelRecord(eCOMMZel_MEM_TYPE_REAL, eCOMMZel_MEM_AREA_V,
                          static_cast<LONG>(m_pPanel->TableOffset()) + 44 + static_cast<LONG>(i) * 4, 1);
        r.m_nDataLength = 4;
        r.m_pData = static_cast<BYTE*>(CoTaskMemAlloc(4));
        if (r.m_pData)
            std::memcpy(r.m_pData, &values[i], 4);
    }
    PdNetworkInfo target = m_pPanel->Target();
    const long status = COM_Write(target, records.data(), 4);
    PdFreeRecordData(records.data(), 4);
    if (status < 0)
        PdOnline().ReportError(16136, status);
    m_pPanel->WriteTuneConfig(m_bAutoB, m_bAutoA, m_bBit3, m_bBit2);
    EndDialog(IDOK);
}
