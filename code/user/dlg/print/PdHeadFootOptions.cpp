// The header and footer dialog and the annotation fields' focus keys.
#include <PrintView/PdHeadFootOptions.h>

#include "PdPrintItemText.h"

#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintProperties.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

// The annotation fields in focus order, and the print property field each one edits.
constexpr std::array<int, 9> kFieldIds = {1001, 1002, 1173, 1003, 1035, 1036, 1005, 1004, 1006};

// Each command id is paired with its placeholder, which serves both as the caption of the toolbar
// button and as the text that OnToolbarCommand inserts. A command id that is not in this table
// inserts nothing.
constexpr std::pair<UINT, const char*> kInserts[] = {
    {33235, "%[PROJECT]"}, {33332, "%[OBJECT]"}, {33237, "%[DATE]"}, {33238, "%[TIME]"}, {33239, "%[PAGE]"}};
// String resource for the tooltip of each toolbar command: the five inserts above and the three
// alignment buttons, 33240 to 33242.
constexpr std::pair<UINT, UINT> kTooltips[] = {{33235, 10799}, {33332, 10807}, {33237, 10801}, {33238, 10802},
                                               {33239, 10803}, {33240, 10804}, {33241, 10805}, {33242, 10806}};

CString HeadFootText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// Position of a control id in the focus order, or -1 for a control that is not an annotation
// field.
int FieldIndex(int nID)
{
    for (size_t i = 0; i < kFieldIds.size(); ++i)
        if (kFieldIds[i] == nID)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// The line edit is the parent, so Qt deletes this filter together with it and nobody else has to
// keep or free the pointer.
PdEditBox::PdEditBox(QLineEdit* pEdit, CDialog* pDialog) : QObject(pEdit), m_pEdit(pEdit), m_pDialog(pDialog)
{
    pEdit->installEventFilter(this);
}

// Follows the table, not the numbers: after 1002 comes 1173. The modulo wraps the end round, so
// 1006 at index 8 gives (8 + 1) % 9 = 0, which is 1001. An unknown id gives 0, which eventFilter
// takes as "no target".
int PdEditBox::NextField(int nID)
{
    const int i = FieldIndex(nID);
    return i < 0 ? 0 : kFieldIds[static_cast<size_t>((i + 1) % 9)];
}

// Adding 8 is one step back modulo 9 without a negative operand: 1001 at index 0 gives index 8,
// which is 1006.
int PdEditBox::PreviousField(int nID)
{
    const int i = FieldIndex(nID);
    return i < 0 ? 0 : kFieldIds[static_cast<size_t>((i + 8) % 9)];
}

// Returning true swallows the event, false lets the line edit handle it. Only key presses of the
// watched edit are looked at, and the id is read at that moment, so it need not be set before the
// filter is installed.
bool PdEditBox::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched != m_pEdit || pEvent->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(pEvent)->key();
    const int id = ZelGetCtrlId(m_pEdit);
    int target = 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)
        target = NextField(id);
    else if (key == Qt::Key_Up)
        target = PreviousField(id);
    // Either the key does not move the focus or the edit is not an annotation field; normal typing
    // goes through here.
    if (target == 0)
        return false;
    if (QWidget* next = m_pDialog->GetDlgItemWidget(target))
        next->setFocus();
    return true; // Enter is not passed on (it would close the dialog)
}

PdHeadFootOptions::PdHeadFootOptions(CWnd* pParent) : CDialog(308, pParent) {}

// Builds the widgets that OnInitDialog fills and OnOK reads. The control ids matter: captions, the
// footer label and the next annotation field are all looked up by id.
void PdHeadFootOptions::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    m_pToolBar = new QToolBar(pDialog);
    ZelSetCtrlId(m_pToolBar, 187);
    for (const auto& [id, text] : kInserts)
    {
        QAction* a = m_pToolBar->addAction(QString::fromLatin1(text));
        a->setData(static_cast<int>(id));
        if (id == 33239)
            m_pToolBar->addSeparator();
    }
    const char* alignNames[3] = {"\u2190", "\u2194", "\u2192"};
    for (int i = 0; i < 3; ++i)
    {
        // Action i carries command 33240 + i and stands for the alignment value i + 1;
        // UpdateAlignButtons and OnToolbarCommand both depend on this order.
        QAction* a = m_pToolBar->addAction(QString::fromUtf8(alignNames[i]));
        a->setData(static_cast<int>(33240 + i));
        a->setCheckable(true);
        m_alignActions[static_cast<size_t>(i)] = a;
    }
    // The separator is among these actions too. It carries no data, so its id reads as 0 and
    // matches no tooltip.
    for (QAction* a : m_pToolBar->actions())
    {
        for (const auto& [id, tip] : kTooltips)
            if (a->data().toUInt() == id)
                a->setToolTip(ZelQString(HeadFootText(tip)));
        // The toolbar never takes the focus from the text it edits.
        QObject::connect(a, &QAction::triggered, pDialog, [this, a] { OnToolbarCommand(a->data().toUInt()); });
    }
    // This has to come after the last addAction, because the toolbar makes a button for each
    // action as it is added. If a button took the focus on a click, the placeholder would have no
    // target and the header and footer flags would already be cleared.
    for (QWidget* w : m_pToolBar->findChildren<QWidget*>())
        w->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_pToolBar);

    auto* grid = new QGridLayout;
    auto* headerLabel = new QLabel(pDialog);
    ZelSetCtrlId(headerLabel, 1025);
    m_pHeader = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pHeader, 1408);
    auto* footerLabel = new QLabel(pDialog);
    ZelSetCtrlId(footerLabel, 1026);
    m_pFooter = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pFooter, 1413);
    grid->addWidget(headerLabel, 0, 0);
    grid->addWidget(m_pHeader, 0, 1);
    grid->addWidget(footerLabel, 1, 0);
    grid->addWidget(m_pFooter, 1, 1);
    layout->addLayout(grid);

    m_pAnnotation = new QCheckBox(pDialog);
    ZelSetCtrlId(m_pAnnotation, 1010);
    layout->addWidget(m_pAnnotation);
    QObject::connect(m_pAnnotation, &QCheckBox::toggled, pDialog, [this] { ApplyAnnotationChoice(); });

    // The box: four rows on the left, the first right row split in two, three rows below it.
    m_pBoxFrame = new QFrame(pDialog);
    m_pBoxFrame->setFrameShape(QFrame::Box);
    ZelSetCtrlId(m_pBoxFrame, 1175);
    auto* box = new QGridLayout(m_pBoxFrame);
    box->setSpacing(2);
    for (size_t i = 0; i < kFieldIds.size(); ++i)
    {
        auto* edit = new QLineEdit(m_pBoxFrame);
        ZelSetCtrlId(edit, kFieldIds[i]);
        m_fields[i] = edit;
        new PdEditBox(edit, this);
    }
    // The first four fields fill the left half, one per row, each spanning two of the four
    // columns.
    for (int k = 0; k < 4; ++k)
        box->addWidget(m_fields[static_cast<size_t>(k)], k, 0, 1, 2);
    box->addWidget(m_fields[4], 0, 2);
    box->addWidget(m_fields[5], 0, 3);
    // Fields 6 to 8 go into rows 1 to 3 of the right half; k = 1 places m_fields[6], control 1005,
    // in row 1.
    for (int k = 1; k < 4; ++k)
        box->addWidget(m_fields[static_cast<size_t>(5 + k)], k, 2, 1, 2);
    // Two halves of equal width, the right one's first row in two equal cells.
    for (int c = 0; c < 4; ++c)
        box->setColumnStretch(c, 1);
    layout->addWidget(m_pBoxFrame);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(pDialog);
    ZelSetCtrlId(ok, IDOK);
    auto* cancel = new QPushButton(pDialog);
    ZelSetCtrlId(cancel, IDCANCEL);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The application object outlives the dialog, so pDialog is given as context: the connection
    // ends with it and the lambda cannot run on a dead dialog. Moving from header to footer calls
    // both handlers, the first clearing its flag and the second setting its own. Focus changes
    // between other widgets touch neither flag.
    QObject::connect(qApp, &QApplication::focusChanged, pDialog,
                     [this](QWidget* old, QWidget* now)
                     {
                         if (old == m_pHeader || now == m_pHeader)
                             OnHeaderFocus(now == m_pHeader);
                         if (old == m_pFooter || now == m_pFooter)
                             OnFooterFocus(now == m_pFooter);
                     });
    pDialog->resize(560, 300);
}

BOOL PdHeadFootOptions::OnInitDialog()
{
    CDialog::OnInitDialog();
    const std::pair<int, UINT> texts[] = {{1010, 10796}, {1026, 10797}, {1025, 10798}, {IDOK, 4730}, {IDCANCEL, 4731}};
    for (const auto& [nID, nText] : texts)
        PdSetPrintItemText(*this, nID, HeadFootText(nText));
    SetWindowText(HeadFootText(10795));
    // The limits are set before the texts are loaded, so QLineEdit also cuts a stored text that is
    // too long.
    m_pHeader->setMaxLength(255);
    m_pFooter->setMaxLength(255);
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setMaxLength(PdPrintProperties::FieldSize(static_cast<int>(i)) - 1);

    PdPrintHost& host = PdGetPrintHost();
    PRINT_PROPERTIES record{};
    // After a failed read the error is reported and the dialog still opens, with the texts empty
    // and the alignments as the members hold them.
    if (const LONG status = host.GetPrintProperties(record); status < 0)
    {
        host.ReportError(4694, status);
    }
    else
    {
        const PdPrintProperties p = PdPrintProperties::FromRecord(record);
        m_pHeader->setText(ZelQString(p.header));
        m_pFooter->setText(ZelQString(p.footer));
        m_nHeaderAlign = p.headerAlign;
        m_nFooterAlign = p.footerAlign;
        for (size_t i = 0; i < m_fields.size(); ++i)
            m_fields[i]->setText(ZelQString(p.fields[i]));
        // Only the value 1 ticks the box; any other stored value counts as off.
        m_pAnnotation->setChecked(p.annotation == 1);
    }
    // Called directly because toggled is emitted only on a change: when the box stays unticked, no
    // signal comes and the frame would remain visible beside the footer.
    ApplyAnnotationChoice();
    UpdateAlignButtons();
    m_pHeader->setFocus();
    return TRUE;
}

// The annotation box and the footer line take each other's place. Hiding does not clear them, so
// switching back and forth loses no text and OnOK saves both.
void PdHeadFootOptions::ApplyAnnotationChoice()
{
    const bool box = m_pAnnotation->isChecked();
    m_pBoxFrame->setVisible(box);
    m_pFooter->setVisible(!box);
    if (QWidget* label = GetDlgItemWidget(1026))
        label->setVisible(!box);
}

// Shows the alignment of the line that has the focus. With the focus in neither line, the three
// buttons are disabled and unchecked; a stored alignment outside 1 to 3 checks none of them.
void PdHeadFootOptions::UpdateAlignButtons()
{
    const bool enabled = m_bHeaderFocus || m_bFooterFocus;
    const WORD align = m_bHeaderFocus ? m_nHeaderAlign : m_nFooterAlign;
    for (int i = 0; i < 3; ++i)
    {
        QAction* a = m_alignActions[static_cast<size_t>(i)];
        a->setEnabled(enabled);
        a->setChecked(enabled && align == i + 1);
    }
}

void PdHeadFootOptions::OnHeaderFocus(bool bIn)
{
    m_bHeaderFocus = bIn;
    UpdateAlignButtons();
}

void PdHeadFootOptions::OnFooterFocus(bool bIn)
{
    m_bFooterFocus = bIn;
    UpdateAlignButtons();
}

void PdHeadFootOptions::OnToolbarCommand(UINT nID)
{
    if (nID >= 33240 && nID <= 33242)
    {
        // Commands 33240, 33241 and 33242 become the alignments 1, 2 and 3.
        const WORD align = static_cast<WORD>(nID - 33239);
        if (m_bHeaderFocus)
            m_nHeaderAlign = align;
        else if (m_bFooterFocus)
            m_nFooterAlign = align;
        // A click has already flipped the check mark of its button. Setting all three from the
        // stored value checks the button again when the current alignment was clicked, and clears
        // the previous one otherwise.
        UpdateAlignButtons();
        return;
    }
    // A placeholder goes into the text field that has the focus, and nowhere else.
    QLineEdit* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The focus may lie in no line edit or in another window; then nothing is inserted. Header,
    // footer and annotation fields all qualify, and the text replaces a selection or goes in at
    // the cursor.
    if (!edit || edit->window() != GetWidget())
        return;
    for (const auto& [id, text] : kInserts)
        if (id == nID)
            edit->insert(QString::fromLatin1(text));
}

// Reads the record afresh and overwrites only what this dialog edits, so the other properties,
// such as margins and printer settings, go back as they were read.
void PdHeadFootOptions::OnOK()
{
    PdPrintHost& host = PdGetPrintHost();
    PRINT_PROPERTIES record{};
    if (const LONG status = host.GetPrintProperties(record); status < 0)
    {
        host.ReportError(4694, status);
        // Leaving without CDialog::OnOK keeps the dialog open with the user's input, both here and
        // after a failed write.
        return;
    }
    PdPrintProperties p = PdPrintProperties::FromRecord(record);
    p.header = ZelCString(m_pHeader->text());
    p.footer = ZelCString(m_pFooter->text());
    for (size_t i = 0; i < m_fields.size(); ++i)
        p.fields[i] = ZelCString(m_fields[i]->text());
    p.annotation = m_pAnnotation->isChecked() ? 1 : 0;
    p.headerAlign = m_nHeaderAlign;
    p.footerAlign = m_nFooterAlign;
    p.ToRecord(record);
    if (const LONG status = host.SetPrintProperties(record); status < 0)
    {
        host.ReportError(4694, status);
        return;
    }
    CDialog::OnOK();
}
