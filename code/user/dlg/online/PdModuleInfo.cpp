// The DP status dialog and the intelligent modules' information dialogs.
#include <Online/CDialogInformation.h>

#include <Online/PdOnlineUi.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace
{

CString ModFixed(const char* text, size_t size)
{
    return CString(std::string(text, strnlen(text, size)).c_str());
}

CString ModCount(int n)
{
    return n == 0 ? CString() : PdFormatInt("%d", n);
}

} // namespace

// --- DP status

CDialogDPStatus::CDialogDPStatus(const PdNetworkInfo& target, CWnd* pParent) : CDialog(318, pParent), m_target(target)
{
    m_target.StampProcessId();
}

void CDialogDPStatus::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    const std::pair<int, int> rows[] = {{1721, 1735}, {1727, 1737}, {1729, 1739}, {1731, 1741},
                                        {1733, 1743}, {1713, 1723}, {1717, 1725}};
    int r = 0;
    for (auto [label, value] : rows)
    {
        grid->addWidget(PdOnlineLabel(pDialog, label), r, 0);
        grid->addWidget(PdOnlineLabel(pDialog, value), r, 1);
        ++r;
    }
    grid->addWidget(PdOnlineLabel(pDialog, 1707), r++, 0, 1, 2);
    grid->addWidget(PdOnlineLabel(pDialog, 1709), r++, 0, 1, 2);
    QPushButton* close = PdOnlineButton(pDialog, IDOK);
    close->setDefault(true);
    grid->addWidget(close, r, 1);
}

BOOL CDialogDPStatus::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    PdSetCaption(*this, 10615);
    const std::pair<int, LONG> texts[] = {{1721, 10616}, {1727, 10617}, {1729, 10618}, {1731, 10619}, {1733, 10620},
                                          {1707, 10621}, {1709, 10622}, {1713, 10623}, {1717, 10624}, {IDOK, 4772}};
    for (auto [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    // A failed read ends the dialog right after the report.
    return ReadStatus();
}

BOOL CDialogDPStatus::ReadStatus()
{
    sCOMMZel_L3_INFO info{};
    const LONG status = PdOnline().GetL3Info(m_target, info);
    if (status < 0)
    {
        PdOnline().ReportError(10585, status);
        return FALSE;
    }
    const LONG texts[] = {10625, 10626, 10627, 10628};
    PdSetItemText(*this, 1735,
                  info.nProtocolStatus >= 0 && info.nProtocolStatus <= 3 ? PdOnlineText(texts[info.nProtocolStatus])
                                                                         : CString());
    PdSetItemText(*this, 1737, PdFormatInt("%d", info.nMasterAddress));
    PdSetItemText(*this, 1739, PdFormatInt("VB%d", info.nOutputAddress));
    PdSetItemText(*this, 1741, PdFormatInt("%d", info.nOutputBytes));
    PdSetItemText(*this, 1743, PdFormatInt("%d", info.nInputBytes));
    PdSetItemText(*this, 1723, PdFormatInt("%d", info.nPort0Address));
    PdSetItemText(*this, 1725, PdFormatInt("%d", info.nPort1Address));
    return TRUE;
}

// --- the module dialogs

PdModuleInfoBase::PdModuleInfoBase(UINT nTemplate, LONG nCaption, const PdNetworkInfo& target, int nOffset,
                                   CWnd* pParent)
    : CDialog(nTemplate, pParent), m_target(target), m_nOffset(nOffset), m_nCaption(nCaption)
{
    m_target.StampProcessId();
}

void PdModuleInfoBase::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    m_pFields = new QWidget(pDialog);
    auto* grid = new QGridLayout(m_pFields);
    outer->addWidget(m_pFields);
    m_nRow = 0;
    const std::pair<int, int> common[] = {{2510, 2520}, {2511, 2521}, {2509, 2522}, {2512, 2523}};
    for (auto [label, value] : common)
    {
        grid->addWidget(PdOnlineLabel(m_pFields, label), m_nRow, 0);
        grid->addWidget(PdOnlineLabel(m_pFields, value), m_nRow, 1);
        ++m_nRow;
    }
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    outer->addWidget(buttons);
}

void PdModuleInfoBase::AddField(int nLabel, LONG nLabelText, int nField)
{
    auto* grid = static_cast<QGridLayout*>(m_pFields->layout());
    QLabel* label = PdOnlineLabel(m_pFields, nLabel);
    if (nLabelText != 0)
        label->setText(ZelQString(PdOnlineText(nLabelText)));
    grid->addWidget(label, m_nRow, 0);
    grid->addWidget(PdOnlineLabel(m_pFields, nField), m_nRow, 1);
    ++m_nRow;
}

BOOL PdModuleInfoBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    PdSetCaption(*this, m_nCaption);
    const std::pair<int, LONG> texts[] = {{2509, 12307}, {2510, 12308}, {2511, 12309}, {2512, 12310}, {IDOK, 4772}};
    for (auto [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    Read();
    return TRUE;
}

void PdModuleInfoBase::ShowHeader(const sCOMMZel_INTELLIGENT_MODULE_HEADER& header, const CString& errorText)
{
    PdSetItemText(*this, 2520, ModFixed(header.aszModuleType, sizeof(header.aszModuleType)));
    PdSetItemText(*this, 2521, ModFixed(header.aszModuleFirmware, sizeof(header.aszModuleFirmware)));
    PdSetItemText(*this, 2522, PdFormatInt("%d", header.nErrorStatus));
    PdSetItemText(*this, 2523, errorText);
}

CString PdModuleInfoBase::PointerText(int nPointer, const CString& text)
{
    if (nPointer == 0)
        return CString();
    const DWORD p = static_cast<DWORD>(nPointer);
    if (p < 0x08000000u || p > 0x08FFFFFFu)
        return PdOnlineText(12325);
    CString doubled;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        doubled += text[i];
        if (text[i] == '&')
            doubled += '&';
    }
    return doubled;
}

PdDPModuleInfo::PdDPModuleInfo(const PdNetworkInfo& target, int nOffset, CWnd* pParent)
    : PdModuleInfoBase(278, 12306, target, nOffset, pParent)
{
}

void PdDPModuleInfo::Read()
{
    const std::pair<int, LONG> labels[] = {{2513, 12314}, {2514, 12315}, {2515, 12316}, {2516, 12317},
                                           {2517, 12318}, {2518, 12319}, {2519, 12320}};
    const int fields[] = {2524, 2525, 2526, 2527, 2528, 2529, 2530};
    for (int i = 0; i < 7; ++i)
        AddField(labels[i].first, labels[i].second, fields[i]);
    sCOMMZel_DP_MODULE_INFO info{};
    if (const LONG status = PdOnline().GetDPModuleInfo(m_target, m_nOffset, info); status < 0)
    {
        PdOnline().ReportError(10585, status);
        return;
    }
    const int e = info.header.nErrorStatus;
    ShowHeader(info.header, PdOnlineText(e == 0 ? 4126 : e == 1 ? 4130 : 12704));
    PdSetItemText(*this, 2524, PdFormatInt("%d", info.nSlaveAddress));
    PdSetItemText(*this, 2525, PdFormatInt("%d", info.nMasterAddress));
    PdSetItemText(*this, 2526, PdFormatInt("VB%d", info.nOutputAddress));
    PdSetItemText(*this, 2527, PdFormatInt("%d", info.nOutputBytes));
    PdSetItemText(*this, 2528, PdFormatInt("%d", info.nInputBytes));
    const int p = info.nProtocolStatus;
    PdSetItemTextId(*this, 2529, p == 1 ? 12322 : p == 2 ? 12323 : p == 3 ? 12324 : 12321);
}

PdEMQ2ModuleInfo::PdEMQ2ModuleInfo(const PdNetworkInfo& target, int nOffset, CWnd* pParent)
    : PdModuleInfoBase(567, 13880, target, nOffset, pParent)
{
}

void PdEMQ2ModuleInfo::Read()
{
    AddField(3496, 13900, 2524);
    AddField(3497, 13901, 2525);
    for (int field : {2526, 2527, 2528, 2529})
        AddField(0, 0, field);
    AddField(2516, 13902, 2533);
    AddField(3499, 13882, 0);
    AddField(3500, 13883, 3503);
    AddField(3501, 13884, 3504);
    AddField(3502, 13885, 3505);
    sCOMMZel_MODEM_MODULE_INFO info{};
    CString pointer;
    if (const LONG status = PdOnline().GetModemModuleInfo(m_target, m_nOffset, info, pointer); status < 0)
    {
        PdOnline().ReportError(13880, status);
        return;
    }
    ShowHeader(info.header, PdModemErrorText(info.header.nErrorStatus));
    const struct
    {
        int bit;
        int field;
        LONG set;
        LONG clear;
    } bits[] = {{7, 2524, 13905, 13906}, {6, 2525, 13903, 13904}, {5, 2526, 13908, 13907},
                {4, 2527, 13910, 13909}, {3, 2528, 13911, 13912}, {2, 2529, 13913, 13914}};
    for (const auto& b : bits)
        PdSetItemTextId(*this, b.field, info.nModemStatus & (1 << b.bit) ? b.set : b.clear);
    PdSetItemText(*this, 2533, PdFormatInt("%d", info.nCountryCode));
    PdSetItemText(*this, 3503, ModCount(info.nInputBytes));
    PdSetItemText(*this, 3504, ModCount(info.nCommandByte));
    PdSetItemText(*this, 3505, PointerText(info.nConfigPointer, pointer));
}

PdEMQ6ModuleInfo::PdEMQ6ModuleInfo(const PdNetworkInfo& target, int nOffset, CWnd* pParent)
    : PdModuleInfoBase(569, 13881, target, nOffset, pParent)
{
}

void PdEMQ6ModuleInfo::Read()
{
    AddField(3498, 13920, 0);
    AddField(2516, 13921, 2524);
    AddField(3499, 13882, 0);
    AddField(3500, 13883, 3503);
    AddField(3501, 13884, 3504);
    AddField(3502, 13885, 3505);
    sCOMMZel_MOTION_MODULE_INFO info{};
    CString pointer;
    if (const LONG status = PdOnline().GetMotionModuleInfo(m_target, m_nOffset, info, pointer); status < 0)
    {
        PdOnline().ReportError(13881, status);
        return;
    }
    const int e = info.header.nErrorStatus;
    ShowHeader(info.header, PdOnlineText(e == 0 ? 4126 : e == 1 ? 4130 : (e >= 2 && e <= 24) ? 13922 + e : 12704));
    PdSetItemTextId(*this, 2524, info.nModuleStatus & 1 ? 13922 : 13923);
    PdSetItemText(*this, 3503, ModCount(info.nInputBytes));
    PdSetItemText(*this, 3504, ModCount(info.nCommandByte));
    PdSetItemText(*this, 3505, PointerText(info.nConfigPointer, pointer));
}

PdModuleInfo::PdModuleInfo(const PdNetworkInfo& target, int nOffset, CWnd* pParent)
    : PdModuleInfoBase(280, 12305, target, nOffset, pParent)
{
}

void PdModuleInfo::Read()
{
    sCOMMZel_INTELLIGENT_MODULE_HEADER header{};
    if (const LONG status = PdOnline().GetUnknownIntModule(m_target, m_nOffset, header); status < 0)
    {
        PdOnline().ReportError(10585, status);
        return;
    }
    const int e = header.nErrorStatus;
    ShowHeader(header, PdOnlineText(e == 0 ? 4126 : (e == 1 || e == 32896) ? 4130 : 12704));
}
