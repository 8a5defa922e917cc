// Page setup: the dialog, its spin controls and the page setup procedure.
#include <PrintView/PdPageSetupDialog.h>

#include "PdPrintItemText.h"

#include <PrintView/PdHeadFootOptions.h>
#include <PrintView/PdPrintGeometry.h>
#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintOptionsSheet.h>
#include <PrintView/PdPrintProperties.h>

#include <win/Numbers.h>

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// Lets the user choose paper, orientation and margins, and carries the result into the caller's
// page setup, the application's printer settings and the host's print properties. PdRunPageSetup
// drives it: it converts the margins from 1440ths of an inch to dialog units, fills the dialog's
// members before DoModal and reads them back after OK. Inside the dialog, OnInitDialog turns the
// members into control contents and OnOK turns them back. Each margin passes through a spin
// control that formats and parses the text of its line edit, so it must be attached and given its
// range first.
CString SetupText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// The papers offered, by paper code.
constexpr std::pair<short, const char*> kPapers[] = {{1, "Letter"}, {5, "Legal"}, {9, "A4"},
                                                     {8, "A3"},     {11, "A5"},   {13, "B5 (JIS)"}};

// The margin buttons and their buddies: top, bottom, left, right.
constexpr int kSpinIds[4] = {2609, 2610, 2611, 2612};
// Entry i of the three tables belongs to the same margin: index 0 is the top one, with edit 1156
// and m_margins[1]. They have to be reordered together.
constexpr int kBuddyIds[4] = {1156, 1158, 1155, 1157};
// The order of m_margins (left, top, right, bottom) for each spin.
constexpr int kMarginOfSpin[4] = {1, 3, 0, 2};

} // namespace

// Made on the first call and handed out by reference, so what PdRunPageSetup writes into it lasts
// until the process ends.
std::array<BYTE, 148>& PdGetAppPrinterSettings()
{
    static std::array<BYTE, 148> settings = PdMakeDevMode(1, 1);
    return settings;
}

// Halves go away from zero: 15 gives 20 and -15 gives -20, while 14 gives 10. The sign is taken
// off first because integer division cuts towards zero.
int PdRoundToTen(int nValue)
{
    const int sign = nValue < 0 ? -1 : 1;
    return sign * ((std::abs(nValue) + 5) / 10 * 10);
}

void PdPrintSpinCtrl::Attach(QLineEdit* pBuddy, BOOL bMetric)
{
    m_pBuddy = pBuddy;
    m_bMetric = bMetric;
}

// The result is always within the range. Without a buddy, or with a text that does not begin with
// a number, the value is 0 before the clamp, so "abc" gives 20 in the metric range of 20 to 50.
float PdPrintSpinCtrl::GetValue() const
{
    std::string text = m_pBuddy ? m_pBuddy->text().toStdString() : std::string();
    std::replace(text.begin(), text.end(), ',', '.');
    // The number at the start of the text (the unit follows it), read in the "C" locale: a
    // comma was made a point above, whatever the user's locale.
    char* end = nullptr;
    float value = ZelNumbers::ReadFloat(text.c_str(), &end);
    // A NaN would pass through std::clamp unchanged, so it has to be caught here; an infinity
    // becomes 0 as well and ends at the range limit nearest to it.
    if (end == text.c_str() || !std::isfinite(value))
        value = 0;
    return std::clamp(value, m_fMin, m_fMax);
}

// The text is the only place the value is kept, so its precision is what GetValue returns later:
// 25.4 becomes "25mm" in metric and 1.0 becomes 1.00 with an inch sign otherwise.
void PdPrintSpinCtrl::SetValue(float fValue)
{
    if (!m_pBuddy)
        return;
    const float value = std::clamp(fValue, m_fMin, m_fMax);
    char buffer[32] = {};
    if (m_bMetric)
    {
        ZelNumbers::FormatInto(buffer, sizeof buffer, "%1.0f%s", static_cast<double>(value), "mm");
        std::replace(buffer, buffer + sizeof buffer, '.', ',');
    }
    else
    {
        ZelNumbers::FormatInto(buffer, sizeof buffer, "%1.2f%s", static_cast<double>(value), "\"");
    }
    m_pBuddy->setText(QString::fromLatin1(buffer));
}

PdPageSetupDialog::PdPageSetupDialog(CWnd* pParent) : CDialog(1546, pParent) {}

void PdPageSetupDialog::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    auto* paperGroup = new QGroupBox(pDialog);
    ZelSetCtrlId(paperGroup, 1073);
    auto* paperLayout = new QHBoxLayout(paperGroup);
    auto* sizeLabel = new QLabel(paperGroup);
    ZelSetCtrlId(sizeLabel, 1089);
    m_pPaper = new QComboBox(paperGroup);
    ZelSetCtrlId(m_pPaper, 1137);
    for (const auto& [code, name] : kPapers)
        m_pPaper->addItem(QString::fromLatin1(name), static_cast<int>(code));
    paperLayout->addWidget(sizeLabel);
    paperLayout->addWidget(m_pPaper, 1);
    layout->addWidget(paperGroup);

    auto* orientation = new QGroupBox(pDialog);
    ZelSetCtrlId(orientation, 1072);
    auto* orientationLayout = new QHBoxLayout(orientation);
    m_pPortrait = new QRadioButton(orientation);
    ZelSetCtrlId(m_pPortrait, 1056);
    m_pLandscape = new QRadioButton(orientation);
    ZelSetCtrlId(m_pLandscape, 1057);
    orientationLayout->addWidget(m_pPortrait);
    orientationLayout->addWidget(m_pLandscape);
    layout->addWidget(orientation);

    auto* margins = new QGroupBox(pDialog);
    ZelSetCtrlId(margins, 1075);
    auto* grid = new QGridLayout(margins);
    // Same order as the spin tables: top, bottom, left, right.
    constexpr int kLabelIds[4] = {1104, 1105, 1102, 1103};
    for (int i = 0; i < 4; ++i)
    {
        auto* label = new QLabel(margins);
        ZelSetCtrlId(label, kLabelIds[i]);
        auto* edit = new QLineEdit(margins);
        ZelSetCtrlId(edit, kBuddyIds[i]);
        auto* up = new QToolButton(margins);
        up->setArrowType(Qt::UpArrow);
        ZelSetCtrlId(up, kSpinIds[i]);
        auto* down = new QToolButton(margins);
        down->setArrowType(Qt::DownArrow);
        // Two margins share a row, four columns each: top and bottom start at columns 0 and 4 of
        // row 0, left and right at the same columns of row 1.
        const int row = i / 2;
        const int column = (i % 2) * 4;
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(up, row, column + 2);
        grid->addWidget(down, row, column + 3);
        // The lambdas keep a pointer into m_spins, which is a member of this dialog object; the
        // connections end with pDialog. The up arrow sends -1 and the down arrow 1.
        PdPrintSpinCtrl* spin = &m_spins[static_cast<size_t>(i)];
        QObject::connect(up, &QToolButton::clicked, pDialog, [spin] { spin->OnDeltaPos(-1); });
        QObject::connect(down, &QToolButton::clicked, pDialog, [spin] { spin->OnDeltaPos(1); });
        QObject::connect(edit, &QLineEdit::editingFinished, pDialog, [spin] { spin->Normalize(); });
    }
    layout->addWidget(margins);

    auto* buttons = new QHBoxLayout;
    auto* headFoot = new QPushButton(pDialog);
    ZelSetCtrlId(headFoot, 1187);
    auto* ok = new QPushButton(pDialog);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(pDialog);
    ZelSetCtrlId(cancel, IDCANCEL);
    buttons->addWidget(headFoot);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The header and footer dialog saves its choices itself on its own OK, so cancelling the page
    // setup afterwards does not take them back.
    QObject::connect(headFoot, &QPushButton::clicked, pDialog,
                     []
                     {
                         PdHeadFootOptions dialog;
                         dialog.DoModal();
                     });
}

BOOL PdPageSetupDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(SetupText(10775));
    const std::pair<int, UINT> texts[] = {{1075, 10764}, {1104, 10765},    {1105, 10766}, {1102, 10767}, {1103, 10768},
                                          {1072, 10769}, {1056, 10770},    {1057, 10771}, {1073, 10772}, {1089, 10773},
                                          {IDOK, 4730},  {IDCANCEL, 4731}, {1187, 10742}};
    for (const auto& [nID, nText] : texts)
        PdSetPrintItemText(*this, nID, SetupText(nText));
    // A paper code that is not in the list selects the first entry, Letter, and OnOK then stores
    // that entry's code.
    const int paper = m_pPaper->findData(static_cast<int>(m_nPaperCode));
    m_pPaper->setCurrentIndex(paper >= 0 ? paper : 0);
    (m_nOrientation == 2 ? m_pLandscape : m_pPortrait)->setChecked(true);
    const float unit = m_bMetric ? 100.0f : 1000.0f; // dialog units per millimetre or inch
    for (int i = 0; i < 4; ++i)
    {
        PdPrintSpinCtrl& spin = m_spins[static_cast<size_t>(i)];
        spin.Attach(qobject_cast<QLineEdit*>(GetDlgItemWidget(kBuddyIds[i])), m_bMetric);
        // The range has to be in place before SetValue, which clamps to it: 20 to 50 mm, or 0.75
        // to 2 inches.
        if (m_bMetric)
            spin.SetRange(20.0f, 50.0f);
        else
            spin.SetRange(0.75f, 2.0f);
        // A metric top margin of 2000 is held in m_margins[1] and reaches spin 0 as 2000 / 100 =
        // 20, shown as "20mm".
        spin.SetValue(static_cast<float>(m_margins[static_cast<size_t>(kMarginOfSpin[i])]) / unit);
    }
    return TRUE;
}

void PdPageSetupDialog::OnOK()
{
    // Must be the same scale as in OnInitDialog, or the margins would change on every OK. Rounding
    // with lround keeps a small float error from costing a unit.
    const float unit = m_bMetric ? 100.0f : 1000.0f;
    for (int i = 0; i < 4; ++i)
        m_margins[static_cast<size_t>(kMarginOfSpin[i])] =
            static_cast<int>(std::lround(m_spins[static_cast<size_t>(i)].GetValue() * unit));
    m_nPaperCode = static_cast<short>(m_pPaper->currentData().toInt());
    m_nOrientation = m_pLandscape->isChecked() ? 2 : 1;
    CDialog::OnOK();
}

// Returns TRUE after OK. On cancel it returns FALSE before anything is written to setup, the
// printer settings or the record.
BOOL PdRunPageSetup(PdPageSetup& setup, CWnd* pParent)
{
    PdPrintHost& host = PdGetPrintHost();
    const BOOL metric = host.GetRegionalSetting("System") == 1 ? TRUE : FALSE;
    // One inch is 1440 units in the page setup and 2540 hundredths of a millimetre or 1000
    // thousandths of an inch in the dialog.
    const LONG factor = metric ? 2540 : 1000;
    // Comes to 2000 in metric (1134 * 2540 / 1440 is just over 2000) and 750 in inches, the same
    // 20 mm and 0.75 inch at which the spin ranges begin.
    const int minimum = PdRoundToTen(static_cast<int>(PdMulDiv(metric ? 1134 : 1080, factor, 1440)));
    PdPageSetupDialog dialog(pParent);
    dialog.m_bMetric = metric;
    const LONG margins[4] = {setup.leftMargin, setup.topMargin, setup.rightMargin, setup.bottomMargin};
    for (int i = 0; i < 4; ++i)
        dialog.m_margins[static_cast<size_t>(i)] =
            std::max(minimum, PdRoundToTen(static_cast<int>(PdMulDiv(margins[i], factor, 1440))));
    std::array<BYTE, 148>& printer = PdGetAppPrinterSettings();
    dialog.m_nPaperCode = PdDevModeFields::Get(printer.data(), PdDevModeFields::kPaperSizeAt);
    dialog.m_nOrientation = PdDevModeFields::Get(printer.data(), PdDevModeFields::kOrientationAt);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    LONG back[4];
    // The reverse conversion, held to 2880, which is two inches: a margin of 2000 gives exactly
    // that, and 50 mm gives about 2835.
    for (int i = 0; i < 4; ++i)
        back[i] = std::min<LONG>(2880, PdMulDiv(PdRoundToTen(dialog.m_margins[static_cast<size_t>(i)]), 1440, factor));
    setup.leftMargin = back[0];
    setup.topMargin = back[1];
    setup.rightMargin = back[2];
    setup.bottomMargin = back[3];
    PdDevModeFields::Set(printer.data(), PdDevModeFields::kPaperSizeAt, dialog.m_nPaperCode);
    PdDevModeFields::Set(printer.data(), PdDevModeFields::kOrientationAt, dialog.m_nOrientation);
    // Has to follow the two Set calls, since the paper size is worked out from the code and
    // orientation they have just stored.
    PdPaperSizeFromDevMode(printer.data(), setup.paperWidth, setup.paperHeight);

    PRINT_PROPERTIES record{};
    // The record is read only now, after the dialog has closed, so header and footer changes saved
    // from within it are kept. If the read fails, the record is left alone and the result is still
    // TRUE, with setup and the printer settings already updated.
    if (host.GetPrintProperties(record) >= 0)
    {
        PdPrintProperties properties = PdPrintProperties::FromRecord(record);
        std::copy(printer.begin(), printer.end(), properties.devMode.begin());
        properties.margins = {setup.leftMargin, setup.topMargin, setup.rightMargin, setup.bottomMargin};
        properties.paperWidth = setup.paperWidth;
        properties.paperHeight = setup.paperHeight;
        properties.ToRecord(record);
        host.SetPrintProperties(record);
    }
    return TRUE;
}
