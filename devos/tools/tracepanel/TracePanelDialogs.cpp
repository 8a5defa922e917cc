// The trace control panel's small dialogs.
#include <tracepanel/TracePanelDialogs.h>

#include <ui/windows/CWinApp.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the panel's small modal dialogs in code: a radio-button dialog that yields one text, a
// check-box dialog that yields a row of 0/1 values, and a plain version box. The two general
// dialogs take a caption, a group title and a table of controls, and their subclasses supply the
// table. CreateControls makes the widgets and gives them ids; OnInitDialog later finds them by
// those ids to show the starting state, so the widgets must exist by then. Clicks change only the
// dialog's own members, which the caller reads after DoModal.
CChoiceDlg::CChoiceDlg(UINT nIDTemplate, const char* caption, const char* group, std::vector<Choice> choices,
                       std::string current, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_caption(caption), m_group(group), m_choices(std::move(choices)),
      m_result(std::move(current))
{
}

// Qt makes radio buttons with the same parent exclude each other, so placing them all in box is
// enough for a one-of-many choice. There is no Cancel button; without a click m_result keeps the
// starting text.
void CChoiceDlg::CreateControls(QDialog* pDialog)
{
    pDialog->setWindowTitle(QString::fromLatin1(m_caption));
    auto* layout = new QVBoxLayout(pDialog);
    auto* box = new QGroupBox(QString::fromLatin1(m_group), pDialog);
    auto* inner = new QVBoxLayout(box);
    for (const Choice& choice : m_choices)
    {
        auto* radio = new QRadioButton(QString::fromLatin1(choice.caption), box);
        ZelSetCtrlId(radio, choice.id);
        inner->addWidget(radio);
        const std::string text = choice.text;
        // clicked follows a user's click and not setChecked, so marking the starting choice in
        // OnInitDialog does not write m_result.
        QObject::connect(radio, &QRadioButton::clicked, pDialog, [this, text] { m_result = text; });
    }
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    layout->addWidget(buttons);
}

BOOL CChoiceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The match is exact. If m_result equals no choice text, no button is checked and the dialog
    // returns that text unchanged unless the user clicks one.
    for (const Choice& choice : m_choices)
    {
        if (m_result == choice.text)
            qobject_cast<QRadioButton*>(GetDlgItemWidget(choice.id))->setChecked(true);
    }
    return TRUE;
}

// Each entry holds the control id, the caption shown and the text returned: clicking "Long" yields
// "long".
CFormatDlg::CFormatDlg(std::string current, CWnd* pParent)
    : CChoiceDlg(132, "Format", "Format Output Sequence",
                 {{1046, "Long", "long"}, {1047, "Short", "short"}, {1049, "Time", "time"}, {1050, "Text", "text"}},
                 std::move(current), pParent)
{
}

// The third member of an entry is the value that gets stored, so changing it changes the setting
// and not just the label.
COutputKindDlg::COutputKindDlg(std::string current, CWnd* pParent)
    : CChoiceDlg(131, "Output", "Output to",
                 {{1018, "File", "File"}, {1019, "Traceforge", "Traceforge"}, {1020, "Dbg", "Dbg"}, {1021, "SM", "SM"}},
                 std::move(current), pParent)
{
}

// flags and values run in parallel: values[i] is the state of flags[i]. Pass at least as many
// values as flags, because positions in flags index both.
CFlagsDlg::CFlagsDlg(UINT nIDTemplate, const char* caption, const char* group, std::vector<Flag> flags,
                     std::vector<int> values, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_caption(caption), m_group(group), m_flags(std::move(flags)),
      m_values(std::move(values))
{
}

void CFlagsDlg::CreateControls(QDialog* pDialog)
{
    pDialog->setWindowTitle(QString::fromLatin1(m_caption));
    auto* layout = new QVBoxLayout(pDialog);
    auto* box = new QGroupBox(QString::fromLatin1(m_group), pDialog);
    auto* inner = new QVBoxLayout(box);
    for (size_t i = 0; i < m_flags.size(); ++i)
    {
        auto* check = new QCheckBox(QString::fromLatin1(m_flags[i].caption), box);
        ZelSetCtrlId(check, m_flags[i].id);
        if (m_flags[i].name != nullptr)
            check->setObjectName(QString::fromLatin1(m_flags[i].name));
        inner->addWidget(check);
        // The record is given back only when the dialog ends with OK; the owner reads it then.
        QObject::connect(check, &QCheckBox::toggled, pDialog, [this, i](bool on) { m_values[i] = on ? 1 : 0; });
    }
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    ZelSetCtrlId(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), IDCANCEL);
    layout->addWidget(buttons);
}

BOOL CFlagsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // setChecked(true) on an unchecked box emits toggled, so the handler from CreateControls runs
    // here and turns a nonzero start value into 1: a 5 comes back as 1 even if the user touches
    // nothing. For 0 the box does not change and nothing is emitted.
    for (size_t i = 0; i < m_flags.size(); ++i)
        qobject_cast<QCheckBox*>(GetDlgItemWidget(m_flags[i].id))->setChecked(m_values[i] != 0);
    return TRUE;
}

namespace
{
std::vector<int> LevelValues(const TraceLevelFlags& flags)
{
    // The braces make a vector with one element, the value of levelActive; parentheses would take
    // that value as the element count.
    std::vector<int> values{flags.levelActive};
    values.insert(values.end(), flags.flags.begin(), flags.flags.end());
    return values;
}
} // namespace

// The table order must match LevelValues and Flags(): entry 0 is the active switch, entry 1 + i is
// flags[i] with the mask 1 << i. For example "PE" is entry 3, so it is flags[2], and 1 << 2 is
// 0x4.
CTraceLevelDlg::CTraceLevelDlg(const TraceLevelFlags& flags, CWnd* pParent, const char* levelActivName)
    : CFlagsDlg(134, "Trace Level", "Trace Level  (Lower Byte)",
                {{1057, "Level aktiv", levelActivName},
                 {1058, "PA Programm-Anfang (0x1)"},
                 {1059, "PX Programm-Unterbrechung (0x2)"},
                 {1060, "PE Programm-Ende (0x4)"},
                 {1061, "FA Funktions-Anfang (0x8)"},
                 {1062, "FR Funktions-Fehler (0x10)"},
                 {1063, "FW Funktions-Warnung (0x20)"},
                 {1064, "FM Funktions-Meldung (0x40)"},
                 {1065, "FE Funktions-Ende (0x80)"}},
                LevelValues(flags), pParent)
{
}

TraceLevelFlags CTraceLevelDlg::Flags() const
{
    TraceLevelFlags flags;
    flags.levelActive = Values()[0];
    for (int i = 0; i < 8; ++i)
        flags.flags[i] = Values()[1 + i];
    return flags;
}

// The position in this table, not the mask in the caption, selects the flag. The masks have gaps:
// entry 3 is 0x10, not 0x8.
COnlineLevelDlg::COnlineLevelDlg(const OnlineLevelFlags& flags, CWnd* pParent)
    : CFlagsDlg(133, "Special Online Level", "Special Online Level",
                {{1051, "SCP-Requestbloecke als Hexdump ausgeben (0x1)"},
                 {1052, "Meldungen aus Workerthread (0x2)"},
                 {1053, "Traceausgabe, wenn PostMessage aufgerufen wird (0x4)"},
                 {1054, "ProcID statt Applikationsname in jeder Zeile tracen (0x10)"},
                 {1055, "SCP_send/receive Produktivdienste Transport unterdruecken (0x100)"},
                 {1056, "SCP_receive unterdruecken, wenn keine Daten geliefert werden (0x200)"}},
                std::vector<int>(flags.flags.begin(), flags.flags.end()), pParent)
{
}

OnlineLevelFlags COnlineLevelDlg::Flags() const
{
    OnlineLevelFlags flags;
    for (int i = 0; i < 6; ++i)
        flags.flags[i] = Values()[i];
    return flags;
}

// The dialog has no state to show or return. The OK button carries its IDOK id; no click handler
// is connected here.
void CAboutDlg::CreateControls(QDialog* pDialog)
{
    pDialog->setWindowTitle(QStringLiteral("About Tracepanel"));
    auto* layout = new QVBoxLayout(pDialog);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(pDialog);
    icon->setPixmap(pDialog->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    row->addWidget(icon);
    row->addWidget(new QLabel(QStringLiteral("Tracepanel Version 2.1"), pDialog));
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    layout->addWidget(buttons);
}
