// The system-block page base: common texts, the Defaults commands' plumbing and the control
// helpers.
#include <Sheets/SBBasePage.h>

#include <Sheets/PdSheetServices.h>

#include <ui/controls/CRangeEdit.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <ui/windows/CWinApp.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace
{
constexpr UINT IDS_SB_NOTE = 8458;
constexpr UINT IDS_SB_DEFAULTS = 8419;
} // namespace

// The caption is resolved now, while the header texts are kept as IDs and looked up at each call.
SBBasePage::SBBasePage(UINT nIDTemplate, int bConfirmCancel, UINT nTitleId, UINT nHeaderTitleId, UINT nHeaderTextId)
    : PdWizardPage(nIDTemplate, bConfirmCancel), m_nHeaderTitleId(nHeaderTitleId), m_nHeaderTextId(nHeaderTextId)
{
    m_strCaption = PdSheetText(nTitleId);
}

SBBasePage::~SBBasePage() = default;

CString SBBasePage::GetHeaderTitle()
{
    return PdSheetText(m_nHeaderTitleId);
}

CString SBBasePage::GetHeaderDescription()
{
    return PdSheetText(m_nHeaderTextId);
}

// BuildControls fills the grid with the page's own controls; the stretch after it pushes the note
// and the Defaults button to the bottom.
void SBBasePage::CreateControls(QDialog* pDialog)
{
    // The map owns the range objects of the edits, so those of an earlier build are dropped before
    // new ones are registered.
    m_ranges.clear();
    auto* outer = new QVBoxLayout(pDialog);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    BuildControls(pDialog, grid);
    outer->addStretch(1);
    auto* bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    auto* note = qobject_cast<QLabel*>(Label(pDialog, ID_SB_NOTE, IDS_SB_NOTE));
    note->setWordWrap(true);
    bottom->addWidget(note, 1);
    bottom->addWidget(Button(pDialog, ID_SB_DEFAULTS, IDS_SB_DEFAULTS));
}

BOOL SBBasePage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    LoadFromBlock();
    // Set last, because filling the controls fires their change signals, and these call
    // SetModifiedIfInitialised: loading the values is not a user's change.
    m_bInitialised = 1;
    return TRUE;
}

BOOL SBBasePage::OnApply()
{
    // The controls' values go into the block before the base class applies the page.
    StoreToBlock();
    return PdWizardPage::OnApply();
}

CString SBBasePage::FormatInt(int nValue)
{
    CString text;
    text.Format("%d", nValue);
    return text;
}

// On failure nValue keeps its old value, so callers must test the result before using it.
BOOL SBBasePage::ParseInt(const CString& text, int& nValue)
{
    CString copy = text;
    LONG value = 0;
    if (PdWizardPage::ParseInteger(copy, value) != 0)
        return FALSE;
    nValue = static_cast<int>(value);
    return TRUE;
}

// Unreadable text and a real 0 give the same result; use ParseInt where the difference matters.
int SBBasePage::ParseIntOrZero(const CString& text)
{
    int value = 0;
    return ParseInt(text, value) ? value : 0;
}

// Text made only of blanks counts as empty. A failed check beeps and puts the focus on the field.
BOOL SBBasePage::CheckNotEmpty(int nEditId)
{
    CString text = GetItemText(nEditId);
    text.Trim();
    if (!text.IsEmpty())
        return TRUE;
    MessageBeep(0);
    if (QWidget* w = GetDlgItemWidget(nEditId))
        w->setFocus();
    return FALSE;
}

// Both limits are part of the range, and unreadable text fails like a number outside it. With
// message ID 0 there is only a beep.
BOOL SBBasePage::CheckIntField(int nEditId, int nMinimum, int nMaximum, UINT nMessageId)
{
    int value = 0;
    if (ParseInt(GetItemText(nEditId), value) && value >= nMinimum && value <= nMaximum)
        return TRUE;
    if (nMessageId)
        ShowMessage(nMessageId);
    else
        MessageBeep(0);
    // Comes after the message, so the focus ends up in the field and the next key typed replaces
    // the wrong text.
    FocusAndSelectAll(nEditId);
    return FALSE;
}

// Build a label directly before its edit or combo box: only the latest label is remembered, and
// Check, Radio, Button and Group forget it.
QWidget* SBBasePage::Label(QWidget* pParent, int nID, UINT nTextId)
{
    // Without a control to focus, a label shows its mnemonic marks as text: they are taken
    // out ("&&" stays one "&"). The edit or combo box built next takes the label as its own:
    // the label then shows its mnemonic, and Alt with the letter focuses that control.
    const QString raw = nTextId ? ZelQString(PdSheetText(nTextId)) : QString();
    QString text = raw;
    // The control character stands in for "&&" while the single marks are removed: "&Read &&
    // write" becomes "Read & write".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QStringLiteral("\x01"), QStringLiteral("&"));
    auto* label = new QLabel(text, pParent);
    ZelSetCtrlId(label, nID);
    // Doubled marks are removed before the test, so "Read && write" has no mnemonic and leaves no
    // label pending.
    const bool hasMnemonic = QString(raw).remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
    m_pPendingLabel = hasMnemonic ? label : nullptr;
    m_strPendingLabelText = raw;
    return label;
}

// The raw text with its marks goes back in, since the label now has a buddy and Qt treats "&" as a
// mnemonic. Clearing the pointer keeps a second control from taking the same label.
void SBBasePage::TakeLabelBuddy(QWidget* pControl)
{
    if (m_pPendingLabel)
    {
        m_pPendingLabel->setText(m_strPendingLabelText);
        m_pPendingLabel->setBuddy(pControl);
    }
    m_pPendingLabel = nullptr;
}

// The up-down buttons beside a range edit.
class SBUpDownButtons final : public QWidget
{
public:
    // The page is held by reference and the edit is reached only through the spin ID, so the page
    // must outlive the buttons and register that ID in m_spins.
    SBUpDownButtons(SBBasePage& page, int nSpinID, QWidget* pParent) : QWidget(pParent)
    {
        ZelSetCtrlId(this, nSpinID);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (const int delta : {+1, -1})
        {
            auto* arrow = new QToolButton(this);
            arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
            // Holding an arrow down repeats the click, and with it the step.
            arrow->setAutoRepeat(true);
            // A click leaves the focus in the edit, so typing can go on after a step.
            arrow->setFocusPolicy(Qt::NoFocus);
            arrow->setFixedSize(16, 11);
            arrow->setAccessibleName(delta > 0 ? QStringLiteral("Up") : QStringLiteral("Down"));
            QObject::connect(arrow, &QToolButton::clicked, this,
                             [&page, nSpinID, delta]
                             { ZelGuard([&page, nSpinID, delta] { page.StepSpin(nSpinID, delta); }); });
            column->addWidget(arrow);
        }
    }
};

// Keeps the up-down buttons enabled with their edit and lets the Up and Down keys step them.
class SBSpinEditFilter final : public QObject
{
public:
    SBSpinEditFilter(SBBasePage& page, int nSpinID, QWidget* pButtons, QObject* pParent)
        : QObject(pParent), m_page(page), m_nSpinID(nSpinID), m_pButtons(pButtons)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit)
            return false;
        // The event is only observed: returning false lets the edit handle its own change of state
        // as well.
        if (event->type() == QEvent::EnabledChange)
        {
            m_pButtons->setEnabled(edit->isEnabled());
            return false;
        }
        // A read-only edit keeps the normal handling of its keys.
        if (event->type() != QEvent::KeyPress || edit->isReadOnly())
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        ZelGuard([this, key] { m_page.StepSpin(m_nSpinID, key == Qt::Key_Up ? +1 : -1); });
        // The key is used up here, so the edit does not act on it too.
        return true;
    }

private:
    SBBasePage& m_page;
    int m_nSpinID;
    QWidget* m_pButtons;
};

// Two ranges are in play: nMinimum to nMaximum go to the range edit for typed numbers, nSpinMin to
// nSpinMax bound the steps. The returned widget is the row around edit and buttons; the edit
// itself is found by nID.
QWidget* SBBasePage::SpinEdit(QWidget* pParent, int nID, int nMinimum, int nMaximum, int nSpinID, int nSpinMin,
                              int nSpinMax)
{
    auto* row = new QWidget(pParent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    QLineEdit* edit = Edit(row, nID, nMinimum, nMaximum);
    auto* buttons = new SBUpDownButtons(*this, nSpinID, row);
    layout->addWidget(edit, 1);
    layout->addWidget(buttons);
    // The edit is the filter's parent, so the filter is deleted with it.
    edit->installEventFilter(new SBSpinEditFilter(*this, nSpinID, buttons, edit));
    m_spins[nSpinID] = {nID, nSpinMin, nSpinMax};
    return row;
}

int SBBasePage::SpinStep(int /*nSpinID*/, int nPosition, int nDelta, int nSpinMin, int nSpinMax)
{
    // The sum is made in 64 bits, so a step from the largest int cannot overflow. Clamping also
    // pulls in a position outside the range: 50 stepped up within 1 to 10 gives 10.
    const long long next = static_cast<long long>(nPosition) + nDelta;
    return static_cast<int>(std::clamp<long long>(next, nSpinMin, nSpinMax));
}

// Shared by the arrow buttons and the Up and Down keys. An unknown spin ID, or an edit that is
// disabled or read-only, is left alone.
void SBBasePage::StepSpin(int nSpinID, int nDelta)
{
    auto it = m_spins.find(nSpinID);
    if (it == m_spins.end())
        return;
    const SpinRange& spin = it->second;
    QLineEdit* edit = EditOf(spin.nEditID);
    if (!edit || !edit->isEnabled() || edit->isReadOnly())
        return;
    // The position is the edit's number; an empty or unreadable text starts at the bottom.
    bool ok = false;
    const int current = edit->text().trimmed().toInt(&ok);
    // An empty edit with a range of 1 to 10 therefore goes to 2 on a step up and to 1 on a step
    // down.
    const int position = ok ? current : spin.nMin;
    const int next = SpinStep(nSpinID, position, nDelta, spin.nMin, spin.nMax);
    CString text;
    text.Format("%d", next);
    // Written through SetItemText so that the range edit takes the new number as its last valid
    // value.
    SetItemText(spin.nEditID, text);
    edit->selectAll();
}

// The range object attached to the edit lives in m_ranges under the same ID, which is how RangeOf
// and SetItemText find it.
QLineEdit* SBBasePage::Edit(QWidget* pParent, int nID, int nMinimum, int nMaximum, int bNegatives)
{
    auto* edit = new QLineEdit(pParent);
    ZelSetCtrlId(edit, nID);
    auto range = std::make_unique<CRangeEdit>();
    range->SubclassWindow(edit);
    range->m_bNegativesAllowed = bNegatives;
    range->SetRange(nMinimum, nMaximum);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { SetModifiedIfInitialised(); });
    m_ranges[nID] = std::move(range);
    TakeLabelBuddy(edit);
    return edit;
}

// Has no range object, so SetItemText writes its text directly.
QLineEdit* SBBasePage::PlainEdit(QWidget* pParent, int nID)
{
    auto* edit = new QLineEdit(pParent);
    ZelSetCtrlId(edit, nID);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { SetModifiedIfInitialised(); });
    TakeLabelBuddy(edit);
    return edit;
}

QComboBox* SBBasePage::Combo(QWidget* pParent, int nID)
{
    auto* combo = new QComboBox(pParent);
    ZelSetCtrlId(combo, nID);
    // Fires for changes made by code as well as by the user, so filling the list also gets here.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] { SetModifiedIfInitialised(); });
    TakeLabelBuddy(combo);
    return combo;
}

QAbstractButton* SBBasePage::Check(QWidget* pParent, int nID, const CString& text)
{
    // A check box carries its own text; a label still pending would otherwise attach itself to a
    // later edit.
    m_pPendingLabel = nullptr;
    auto* box = new QCheckBox(ZelQString(text), pParent);
    ZelSetCtrlId(box, nID);
    // "clicked" comes from the user only, so SetChecked neither marks the page modified nor runs
    // the command.
    QObject::connect(box, &QCheckBox::clicked, box,
                     [this, nID]
                     {
                         ZelGuard(
                             [this, nID]
                             {
                                 SetModifiedIfInitialised();
                                 OnCmdMsg(static_cast<UINT>(nID), nullptr);
                             });
                     });
    return box;
}

// Unlike Check, a click only sends the command; marking the page modified is left to its handler.
QAbstractButton* SBBasePage::Radio(QWidget* pParent, int nID, UINT nTextId)
{
    m_pPendingLabel = nullptr;
    auto* radio = new QRadioButton(ZelQString(PdSheetText(nTextId)), pParent);
    ZelSetCtrlId(radio, nID);
    // Qt would otherwise treat all radio buttons with the same parent as one group. With this off,
    // a click changes only the button itself, and the other marks have to be set through
    // SetChecked.
    radio->setAutoExclusive(false);
    QObject::connect(radio, &QRadioButton::clicked, radio,
                     [this, nID] { ZelGuard([this, nID] { OnCmdMsg(static_cast<UINT>(nID), nullptr); }); });
    return radio;
}

QAbstractButton* SBBasePage::Button(QWidget* pParent, int nID, UINT nTextId)
{
    m_pPendingLabel = nullptr;
    auto* button = new QPushButton(ZelQString(PdSheetText(nTextId)), pParent);
    ZelSetCtrlId(button, nID);
    // Keeps Enter in an edit from pressing this button as the dialog's default.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button,
                     [this, nID] { ZelGuard([this, nID] { OnCmdMsg(static_cast<UINT>(nID), nullptr); }); });
    return button;
}

// Returns a bold label, not a container: hiding or disabling it does not touch the controls below
// it.
QWidget* SBBasePage::Group(QWidget* pParent, int nID, UINT nTextId)
{
    m_pPendingLabel = nullptr;
    // A heading over the controls that follow it in the grid.
    auto* heading = new QLabel(ZelQString(PdSheetText(nTextId)), pParent);
    ZelSetCtrlId(heading, nID);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

// Null when the ID is missing or belongs to another kind of control; ComboOf and ButtonOf work the
// same way.
QLineEdit* SBBasePage::EditOf(int nID) const
{
    return qobject_cast<QLineEdit*>(GetDlgItemWidget(nID));
}

QComboBox* SBBasePage::ComboOf(int nID) const
{
    return qobject_cast<QComboBox*>(GetDlgItemWidget(nID));
}

QAbstractButton* SBBasePage::ButtonOf(int nID) const
{
    return qobject_cast<QAbstractButton*>(GetDlgItemWidget(nID));
}

// The pointer stays owned by m_ranges and is valid until CreateControls clears the map.
CRangeEdit* SBBasePage::RangeOf(int nID) const
{
    auto it = m_ranges.find(nID);
    return it == m_ranges.end() ? nullptr : it->second.get();
}

void SBBasePage::EnableItem(int nID, BOOL bEnable)
{
    if (QWidget* w = GetDlgItemWidget(nID))
        w->setEnabled(bEnable != 0);
}

void SBBasePage::ShowItem(int nID, BOOL bShow)
{
    if (QWidget* w = GetDlgItemWidget(nID))
        w->setVisible(bShow != 0);
}

// The kind of control decides how the text is set; a missing ID or another kind, such as a combo
// box, is ignored.
void SBBasePage::SetItemText(int nID, const CString& text)
{
    QWidget* w = GetDlgItemWidget(nID);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
    {
        // A text set by the page is the last valid value of a range edit.
        if (CRangeEdit* range = RangeOf(nID))
        {
            range->SetWindowText(text);
            return;
        }
        edit->setText(ZelQString(text));
    }
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(ZelQString(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(ZelQString(text));
}

// Reads edits and labels only. Other controls, buttons included, give an empty string, as does a
// missing ID.
CString SBBasePage::GetItemText(int nID) const
{
    QWidget* w = GetDlgItemWidget(nID);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return ZelCString(edit->text());
    if (auto* label = qobject_cast<QLabel*>(w))
        return ZelCString(label->text());
    return CString();
}

int SBBasePage::IsChecked(int nID) const
{
    QAbstractButton* b = ButtonOf(nID);
    return b && b->isChecked() ? 1 : 0;
}

void SBBasePage::SetChecked(int nID, int bChecked)
{
    if (QAbstractButton* b = ButtonOf(nID))
    {
        // Qt ignores setChecked on a button that is not checkable, as a push button is by default.
        b->setCheckable(true);
        b->setChecked(bChecked != 0);
    }
}

// Works for edits only; with another kind of control the focus does not move.
void SBBasePage::FocusAndSelectAll(int nID)
{
    if (QLineEdit* edit = EditOf(nID))
    {
        edit->setFocus();
        edit->selectAll();
    }
}
