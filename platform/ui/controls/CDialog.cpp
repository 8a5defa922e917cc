// Dialogs, data exchange and property sheets.
#include <ui/controls/CDialog.h>

#include <ui/windows/CWinApp.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

// The id lives in a dynamic property on the widget itself, so it goes away with the widget.
// ZelGetCtrlId must read the same property name. A null widget is ignored.
void ZelSetCtrlId(QWidget* pWidget, int nID)
{
    if (pWidget)
        pWidget->setProperty("zelId", nID);
}

int ZelGetCtrlId(const QWidget* pWidget)
{
    // A widget that was never given an id has no such property, and the invalid variant converts
    // to 0. So 0 means "no id", the same as for a null widget.
    return pWidget ? pWidget->property("zelId").toInt() : 0;
}

// --- data exchange

namespace
{

// Looks the control up through the dialog the exchange belongs to. A missing control marks the
// whole exchange as failed, so UpdateData returns FALSE even though the DDX functions just return.
QWidget* ItemOf(CDataExchange* pDX, int nIDC)
{
    QWidget* w = pDX && pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItemWidget(nIDC) : nullptr;
    if (!w && pDX)
        pDX->Fail();
    return w;
}

void SetText(QWidget* w, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        combo->lineEdit()->setText(text);
    else if (w)
        w->setWindowTitle(text);
}

QString GetText(QWidget* w)
{
    // currentText covers both kinds of combo box: the typed text of an editable one and the
    // selected entry of a fixed one.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    return w ? w->windowTitle() : QString();
}

} // namespace

// UpdateData runs many times over a dialog's life and in both directions, so a control that
// already has its widget is left alone. Only the first exchange attaches it.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control)
{
    if (control.GetWidget())
        return;
    if (QWidget* w = ItemOf(pDX, nIDC))
        control.SubclassWindow(w);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    QWidget* w = ItemOf(pDX, nIDC);
    if (!w)
        return;
    // The flag gives the direction: set, the widget's text goes into the variable; clear, the
    // variable goes into the widget.
    if (pDX->m_bSaveAndValidate)
        value = ZelCString(GetText(w));
    else
        SetText(w, ZelQString(value));
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    QWidget* w = ItemOf(pDX, nIDC);
    if (!w)
        return;
    if (!pDX->m_bSaveAndValidate)
    {
        SetText(w, QString::number(value));
        return;
    }
    // Blanks around the number are allowed. A character outside Latin-1 turns into a question
    // mark, which stops the parse below and so is rejected.
    QByteArray text = GetText(w).trimmed().toLatin1();
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would otherwise reject
    // a good number.
    errno = 0;
    long long v = std::strtoll(text.constData(), &end, 10);
    // An empty text needs its own test, because strtoll returns 0 for it with end on the
    // terminator. "12a" stops at the "a" and fails; "3000000000" fits a long long but exceeds
    // INT32_MAX (2147483647) and fails too.
    if (text.isEmpty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    {
        // The text is no whole number: the exchange fails and nothing is stored.
        CString message;
        if (!message.LoadString(61704))
            message = "Enter an integer.";
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        // UpdateData reads this id once the exchange is over and puts the focus back on the field
        // to be corrected.
        pDX->m_nFailedID = nIDC;
        pDX->Fail();
        return;
    }
    value = static_cast<int>(v);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    auto* button = qobject_cast<QAbstractButton*>(ItemOf(pDX, nIDC));
    // A missing control has already failed the exchange in ItemOf. One that exists but is no
    // button is skipped without failing it.
    if (!button)
        return;
    if (pDX->m_bSaveAndValidate)
        value = button->isChecked() ? 1 : 0;
    else
    {
        // Qt ignores setChecked on a button that is not checkable, so this has to come first.
        button->setCheckable(true);
        button->setChecked(value != 0);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    auto* combo = qobject_cast<QComboBox*>(ItemOf(pDX, nIDC));
    if (!combo)
        return;
    // An index of -1 stands for no selection in both directions.
    if (pDX->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index);
}

// Checks only while saving, and both bounds are allowed: with 1 and 10, the value 10 passes and 11
// fails. The value arrives by copy, so a failed check does not restore what the variable held
// before.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString message;
    message.Format("Enter an integer between %d and %d.", minVal, maxVal);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// --- CDialog

namespace
{

// Keeps a shown dialog's frame on its screen's free area. A dialog is placed when it shows, at
// the size it has then; a sheet whose pages grow it afterwards would run past the screen's edge
// with its buttons.
class ScreenKeeper final : public QObject
{
public:
    // The dialog is the parent, so it deletes the keeper; whoever creates one need not hold the
    // pointer.
    explicit ScreenKeeper(QWidget* dialog) : QObject(dialog), m_pDialog(dialog) { dialog->installEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        // A resize before the dialog is visible is ignored, since its position is not settled yet.
        // The Show event then does the check.
        if (object == m_pDialog && (event->type() == QEvent::Show || event->type() == QEvent::Resize) &&
            m_pDialog->isVisible())
            Keep();
        return false;
    }

private:
    void Keep()
    {
        QScreen* screen = m_pDialog->screen();
        if (!screen)
            return;
        // The available geometry leaves out space such as task bars. The frame geometry includes
        // the title bar and borders, which must stay reachable too.
        const QRect area = screen->availableGeometry();
        const QRect frame = m_pDialog->frameGeometry();
        if (!area.isValid() || area.contains(frame))
            return;
        // Moved in from the right and bottom edges, then from the left and top ones: a frame
        // larger than the area keeps its title bar and its left edge on the screen.
        QPoint at = frame.topLeft();
        // QRect::right() is the last column inside, hence the + 1. On an area from 0 to 1919, a
        // frame 800 wide at x 1500 moves to 1920 - 800 = 1120. One 2000 wide would get -80, which
        // max lifts to 0.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
        // For a window, move() takes the position of the frame, so the corner computed from
        // frameGeometry fits as it is.
        if (at != frame.topLeft())
            m_pDialog->move(at);
    }

    QWidget* m_pDialog;
};

// A dialog's Escape key and its close box are its Cancel: they go through the dialog's OnCancel,
// as its Cancel button does, so a Cancel that asks first (a wizard's page) asks for them too.
// A page of a sheet is a dialog inside the sheet: its Escape is the sheet's Cancel, never a
// page of its own hidden and the sheet left open.
class CancelRoutingDialog final : public QDialog
{
public:
    using QDialog::QDialog;

    // QDialog calls this for Escape and for the close box. If OnCancel declines, the dialog is
    // still visible on return and Qt drops the close. EndDialog finishes through done(), not
    // reject(), so the route does not loop.
    void reject() override
    {
        CWnd* wnd = CWnd::FromWidget(this);
        // Pages must be tested before dialogs, because a CPropertyPage is also a CDialog. A page
        // that is a window of its own fails the isWindow test and is treated as a plain dialog.
        if (auto* page = dynamic_cast<CPropertyPage*>(wnd); page && !isWindow())
        {
            if (CPropertySheet* sheet = page->GetSheet())
                ZelGuard([sheet] { sheet->OnCancel(); });
            // Escape in a page that has no sheet does nothing.
            return;
        }
        if (auto* dialog = dynamic_cast<CDialog*>(wnd))
        {
            ZelGuard([dialog] { dialog->OnCancel(); });
            return;
        }
        QDialog::reject();
    }
};

} // namespace

// Only stores the arguments. The window is made later by EnsureCreated, when DoModal or Create is
// called.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParent) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParent) {}

CDialog::~CDialog() = default;

QWidget* CDialog::CreateWidget(QWidget* pParent)
{
    return new CancelRoutingDialog(pParent);
}

QDialog* CDialog::GetDialog() const
{
    return qobject_cast<QDialog*>(GetWidget());
}

// Builds the window once; later calls return at once, so a dialog run again keeps its controls.
// The widget is attached before CreateControls, so code that fills the dialog can already reach it
// through this object.
void CDialog::EnsureCreated()
{
    if (GetWidget())
        return;
    QWidget* parent = m_pParentWnd ? m_pParentWnd->GetWidget() : nullptr;
    QWidget* w = CreateWidget(parent);
    AttachWidget(w, TRUE);
    // Only a window of its own needs to be kept on the screen; an embedded widget is placed by its
    // parent.
    if (w && w->isWindow())
        new ScreenKeeper(w);
    if (auto* dialog = qobject_cast<QDialog*>(w))
        ZelGuard([&] { CreateControls(dialog); });
    // This must follow CreateControls, because it connects only the buttons that exist by now. An
    // OK or Cancel button added later has to be connected by whoever adds it.
    WireStandardButtons();
}

void CDialog::WireStandardButtons()
{
    // Buttons with the ids of OK and Cancel end the dialog through OnOK and OnCancel.
    const auto buttons = GetWidget()->findChildren<QAbstractButton*>();
    // The search covers all descendants, so for a sheet it also reaches buttons inside the pages
    // built by then.
    for (QAbstractButton* b : buttons)
    {
        int id = ZelGetCtrlId(b);
        if (id == IDOK)
            QObject::connect(b, &QAbstractButton::clicked, b, [this] { ZelGuard([this] { OnOK(); }); });
        else if (id == IDCANCEL)
            QObject::connect(b, &QAbstractButton::clicked, b, [this] { ZelGuard([this] { OnCancel(); }); });
    }
    if (auto* dialog = GetDialog())
        QObject::connect(dialog, &QDialog::rejected, dialog, [] {});
}

// Creates the window if needed, runs OnInitDialog and then the modal loop, and returns the code
// given to EndDialog. The initialization runs again on each call, though the window is built only
// once.
INT_PTR CDialog::DoModal()
{
    EnsureCreated();
    m_bInitDone = FALSE;
    BOOL ok = FALSE;
    m_bEndedInInit = false;
    // While this is set, EndDialog also records its code, so a dialog ended inside OnInitDialog
    // returns that code below without being shown.
    m_bInModalInit = true;
    ZelGuard([&] { ok = OnInitDialog(); });
    m_bInModalInit = false;
    m_bInitDone = TRUE;
    // Ended before it was shown (a failed step of its start): the window would otherwise be run
    // as if nothing had happened, since showing it starts it afresh.
    if (m_bEndedInInit)
        return m_nEndedInInit;
    // OnInitDialog returned FALSE or never got to return a value: the dialog is not shown and
    // counts as cancelled.
    if (!ok)
        return IDCANCEL;
    // The window that opens the dialog gets the keyboard back when it closes: without a window
    // manager nothing else gives it back, and its mnemonics and the focused field would be dead
    // until the user clicked it (Alt+N typed "n" into a field instead of pressing Next).
    const QPointer<QWidget> opener = QApplication::activeWindow();
    // Both pointers are taken before the dialog opens and turn null if their widgets are deleted
    // while it runs.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    int result = ZelRunModal(GetWidget());
    if (opener && opener->isVisible() && opener != GetWidget())
    {
        opener->activateWindow();
        // The old focus widget is used only if it still belongs to the opener and can take input;
        // the dialog's work may have hidden or disabled it.
        if (focus && focus->window() == opener && focus->isVisible() && focus->isEnabled())
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    // Undoes the mapping in EndDialog. IDCANCEL goes in as 2, travels as Rejected (0) and comes
    // back as 2; other codes such as ID_WIZFINISH pass through unchanged.
    return result == QDialog::Accepted ? IDOK : result == QDialog::Rejected ? IDCANCEL : result;
}

// The modeless start: it builds and initializes the dialog but runs no loop. A zero template or
// null parent keeps the constructor's value. If the window already exists, a new parent is stored
// but the window is not rebuilt for it.
BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParent)
{
    if (nIDTemplate)
        m_nIDTemplate = nIDTemplate;
    if (pParent)
        m_pParentWnd = pParent;
    EnsureCreated();
    BOOL ok = FALSE;
    ZelGuard([&] { ok = OnInitDialog(); });
    m_bInitDone = TRUE;
    return ok;
}

void CDialog::EndDialog(int nResult)
{
    if (m_bInModalInit)
    {
        m_bEndedInInit = true;
        m_nEndedInInit = nResult;
    }
    // Qt has its own codes for accepted and rejected, so the two standard ids are translated and
    // anything else goes through as given. DoModal reverses this.
    if (QDialog* dialog = GetDialog())
        dialog->done(nResult == IDOK ? QDialog::Accepted : nResult == IDCANCEL ? QDialog::Rejected : nResult);
}

// Fills the controls from the member variables. An override that returns FALSE keeps DoModal from
// showing the dialog.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed exchange or check leaves the dialog open, with the user's input still in the
    // controls.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Runs DoDataExchange in the given direction. Fields are handled one after another, so when a
// later one fails, earlier ones may already have been stored.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    if (dx.m_bFailed && dx.m_nFailedID)
        if (QWidget* w = GetDlgItemWidget(dx.m_nFailedID))
            w->setFocus();
    return !dx.m_bFailed;
}

// --- property sheets

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate)
{
    if (nIDCaption)
        m_strCaption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(const CString& caption, CWnd* pParent) : CDialog(0, pParent), m_strCaption(caption) {}

// Before the sheet has its window a page is only listed, and CreateControls builds it later;
// afterwards its window is made right away. A null page or one already listed is ignored. The
// sheet keeps a plain pointer and does not delete the page, which must outlive its stay here.
void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage || GetPageIndex(pPage) >= 0)
        return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (m_pStack)
        CreatePageWindow(pPage);
}

// Appends the page's window to the stack and its caption to the tabs. Calls must come in list
// order, because one index is used for m_pages, the stack and the tab bar alike.
void CPropertySheet::CreatePageWindow(CPropertyPage* pPage)
{
    QWidget* w = pPage->CreateWidget(m_pStack);
    pPage->AttachWidget(w, FALSE);
    // The page's OnInitDialog is put off until SetActivePage first shows it.
    pPage->m_bInitDone = FALSE;
    if (auto* d = qobject_cast<QDialog*>(w))
    {
        // A QDialog is a top-level window by default. This makes it an ordinary child of the
        // stack, which is also how reject() tells a page inside a sheet.
        d->setWindowFlags(Qt::Widget);
        ZelGuard([&] { pPage->CreateControls(d); });
    }
    m_pStack->addWidget(w);
    if (m_pTabs)
    {
        // Adding the first tab makes it current and would signal a page change; adding a page must
        // not activate it.
        const QSignalBlocker block(m_pTabs);
        m_pTabs->addTab(ZelQString(pPage->m_strCaption));
        if (m_nActive >= 0)
            m_pTabs->setCurrentIndex(m_nActive);
    }
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == pPage)
            return static_cast<int>(i);
    return -1;
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    // A page not in the list gives -1, which the other overload ignores.
    RemovePage(GetPageIndex(pPage));
}

void CPropertySheet::RemovePage(int nIndex)
{
    CPropertyPage* page = GetPage(nIndex);
    if (!page)
        return;
    m_pages.erase(m_pages.begin() + nIndex);
    if (m_pTabs)
    {
        // Removing the current tab makes Qt select a neighbour, and that signal would call
        // SetActivePage in the middle of the removal.
        const QSignalBlocker block(m_pTabs);
        m_pTabs->removeTab(nIndex);
    }
    if (QWidget* w = page->GetWidget())
    {
        if (m_pStack)
            m_pStack->removeWidget(w);
        page->DestroyWindow();
    }
    // With the flag and the sheet pointer reset, the page can be added again and is then
    // initialized afresh.
    page->m_bInitDone = FALSE;
    page->m_pSheet = nullptr;
    // Keeps the active index on the same page: with page 2 active, removing page 0 makes it 1. If
    // the active page itself goes, no page is active until SetActivePage is called.
    if (nIndex == m_nActive)
        m_nActive = -1;
    else if (nIndex < m_nActive)
        --m_nActive;
}

BOOL CPropertySheet::SetTabText(int nIndex, const CString& text)
{
    if (!m_pTabs || nIndex < 0 || nIndex >= m_pTabs->count())
        return FALSE;
    // Changes only the visible tab; the page's stored caption stays as it was.
    m_pTabs->setTabText(nIndex, ZelQString(text));
    return TRUE;
}

// Any index out of range, including the -1 for "no active page", gives null. The callers rely on
// this instead of checking ranges themselves.
CPropertyPage* CPropertySheet::GetPage(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetPageCount() ? m_pages[nIndex] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(m_nActive);
}

void CPropertySheet::CreateControls(QDialog* pDialog)
{
    pDialog->setWindowTitle(ZelQString(m_strCaption));
    m_pLayout = new QVBoxLayout(pDialog);
    if (!m_bWizard)
    {
        m_pTabs = new QTabBar(pDialog);
        ZelSetCtrlId(m_pTabs, ID_SHEET_TABCONTROL);
        m_pLayout->addWidget(m_pTabs);
    }
    m_pStack = new QStackedWidget(pDialog);
    m_pLayout->addWidget(m_pStack);
    // The stack and the tab bar must exist by now, since CreatePageWindow adds to both.
    for (CPropertyPage* page : m_pages)
        CreatePageWindow(page);
    m_pButtonRow = new QHBoxLayout;
    m_pLayout->addLayout(m_pButtonRow);
    m_pButtonRow->addStretch();
    auto add = [&](const char* text, int nID, auto fn)
    {
        auto* b = new QPushButton(QString::fromLatin1(text), pDialog);
        ZelSetCtrlId(b, nID);
        m_pButtonRow->addWidget(b);
        // OK and Cancel are wired by their ids with the dialog's standard buttons.
        if (nID != IDOK && nID != IDCANCEL)
            QObject::connect(b, &QPushButton::clicked, b, [this, fn] { ZelGuard([this, fn] { (this->*fn)(); }); });
        return b;
    };
    if (m_bWizard)
    {
        m_pBack = add("< Back", ID_WIZBACK, &CPropertySheet::PressBack);
        m_pNext = add("Next >", ID_WIZNEXT, &CPropertySheet::PressNext);
        m_pFinish = add("Finish", ID_WIZFINISH, &CPropertySheet::PressFinish);
    }
    else
    {
        m_pOk = add("OK", IDOK, &CPropertySheet::OnOK);
        if (!m_bHideApply)
            m_pApply = add("Apply", ID_SHEET_APPLY, &CPropertySheet::PressApply);
        // Connected only after the pages are in, so building the tabs activates nothing. When the
        // user picks a tab, the bar has already moved by the time SetActivePage runs.
        QObject::connect(m_pTabs, &QTabBar::currentChanged, m_pTabs,
                         [this](int i) { ZelGuard([this, i] { SetActivePage(i); }); });
    }
    add("Cancel", IDCANCEL, &CPropertySheet::OnCancel);
}

BOOL CPropertySheet::OnInitDialog()
{
    // Shows the first page only if none has been activated yet, so a page chosen earlier is kept.
    if (!m_pages.empty() && m_nActive < 0)
        SetActivePage(0);
    return TRUE;
}

// Leaves the current page, initializes the new one on its first visit, shows it and then tells it
// that it is active. Returns FALSE for a bad index or when the current page refuses to be left.
BOOL CPropertySheet::SetActivePage(int nIndex)
{
    CPropertyPage* next = GetPage(nIndex);
    if (!next)
        return FALSE;
    if (nIndex == m_nActive)
        return TRUE;
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
    {
        if (m_pTabs)
        {
            // The page refused, but the tab bar may already show the new tab. It is set back
            // silently, or the signal would start another change.
            const QSignalBlocker block(m_pTabs);
            m_pTabs->setCurrentIndex(m_nActive);
        }
        return FALSE;
    }
    m_nActive = nIndex;
    if (!next->m_bInitDone)
    {
        // Set before the call, so a page that activates itself or is activated again during its
        // initialization is not initialized twice.
        next->m_bInitDone = TRUE;
        next->OnInitDialog();
    }
    if (m_pStack)
        m_pStack->setCurrentIndex(nIndex);
    if (m_pTabs && m_pTabs->currentIndex() != nIndex)
    {
        const QSignalBlocker block(m_pTabs);
        m_pTabs->setCurrentIndex(nIndex);
    }
    // Comes last, so the page is initialized and in front when it is told.
    next->OnSetActive();
    OnActivePageChanged();
    return TRUE;
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    // The flags are kept as well as shown, because PressNext and PressBack test them again before
    // acting.
    m_dwWizButtons = dwFlags;
    if (m_pBack)
        m_pBack->setEnabled(dwFlags & PSWIZB_BACK);
    if (m_pNext)
        m_pNext->setEnabled(dwFlags & PSWIZB_NEXT);
    if (m_pFinish)
        m_pFinish->setEnabled((dwFlags & PSWIZB_FINISH) && !(dwFlags & PSWIZB_DISABLEDFINISH));
}

void CPropertySheet::PressNext()
{
    CPropertyPage* page = GetActivePage();
    if (!page || !(m_dwWizButtons & PSWIZB_NEXT))
        return;
    LRESULT r = page->OnWizardNext();
    if (r == -1)
        return;
    // The page's answer picks the target: -1 stays, 0 goes to the following page, and a positive
    // value is a page index, so 3 jumps to the fourth page. SetActivePage still asks the page's
    // OnKillActive and refuses an index past the end.
    SetActivePage(r > 0 ? static_cast<int>(r) : m_nActive + 1);
}

void CPropertySheet::PressBack()
{
    CPropertyPage* page = GetActivePage();
    if (!page || !(m_dwWizButtons & PSWIZB_BACK))
        return;
    LRESULT r = page->OnWizardBack();
    if (r == -1)
        return;
    m_nActive = -1 == m_nActive ? 0 : m_nActive;
    // The same answers as for Next, with 0 meaning the page before. On page 0 that gives -1, for
    // which GetPage returns null, and nothing happens.
    int target = r > 0 ? static_cast<int>(r) : m_nActive - 1;
    // Going back does not validate the page being left.
    CPropertyPage* prev = GetPage(target);
    if (!prev)
        return;
    m_nActive = target;
    if (m_pStack)
        m_pStack->setCurrentIndex(target);
    prev->OnSetActive();
}

// Asks only the active page, which can refuse. ApplyPages is not run here, so a wizard's pages
// store their data in their own handlers. DoModal then returns ID_WIZFINISH.
void CPropertySheet::PressFinish()
{
    CPropertyPage* page = GetActivePage();
    if (!page || !page->OnWizardFinish())
        return;
    EndDialog(ID_WIZFINISH);
}

void CPropertySheet::PressApply()
{
    CPropertyPage* page = GetActivePage();
    if (page && page->OnKillActive())
        for (CPropertyPage* p : m_pages)
            if (p->m_bInitDone)
                p->OnApply();
}

// The active page is validated first, then the pages are applied in order up to the first refusal.
// Pages applied before that one stay applied.
BOOL CPropertySheet::ApplyPages()
{
    CPropertyPage* page = GetActivePage();
    if (page && !page->OnKillActive())
        return FALSE;
    // A copy: a page's apply may not change the list, but the list must not move under us.
    const std::vector<CPropertyPage*> pages = m_pages;
    // A page never shown was not initialized, so its controls hold nothing to save.
    for (CPropertyPage* p : pages)
        if (p->m_bInitDone && !p->OnApply())
            return FALSE;
    return TRUE;
}

void CPropertySheet::OnOK()
{
    if (ApplyPages())
        EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    // The active page can refuse the cancel, and the sheet then stays open. The Cancel button,
    // Escape and the close box all arrive here.
    CPropertyPage* page = GetActivePage();
    if (page && !page->OnQueryCancel())
        return;
    EndDialog(IDCANCEL);
}
