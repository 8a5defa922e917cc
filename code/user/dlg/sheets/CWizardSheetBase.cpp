// The step-navigated wizard sheet and its bar of step buttons.
#include <Sheets/CWizardSheetBase.h>

#include <QDialog>

#include <algorithm>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

// --- CWizardMultiButton

CWizardMultiButton::CWizardMultiButton()
{
    m_font.CreatePointFont(85, "MS Sans Serif");
}

// A button is one index across four parallel lists, so a call appends to all four. Leaving one out
// would shift captions, icons and visibility of later buttons against each other.
void CWizardMultiButton::AddButton(const CString& caption, UINT nIconId, UINT nSecondId, BOOL bVisible)
{
    m_captions.push_back(caption);
    m_icons.push_back(nIconId);
    m_seconds.push_back(nSecondId);
    m_visible.push_back(bVisible);
    Invalidate();
}

CString CWizardMultiButton::GetCaption(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetButtonCount() ? m_captions[nIndex] : CString();
}

UINT CWizardMultiButton::GetIconId(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetButtonCount() ? m_icons[nIndex] : 0;
}

BOOL CWizardMultiButton::IsButtonVisible(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetButtonCount() ? m_visible[nIndex] : FALSE;
}

void CWizardMultiButton::SetButtonVisible(int nIndex, BOOL bVisible)
{
    if (nIndex < 0 || nIndex >= GetButtonCount())
        return;
    m_visible[nIndex] = bVisible;
    Invalidate();
}

// Maps a click height to a button index, or -1 when there are no buttons or the height is not yet
// positive, which also keeps the division and the clamp valid. A click below the last button
// counts as the last: with three buttons of height 80, y = 500 gives 6, clamped to 2.
int CWizardMultiButton::HitTest(int y) const
{
    if (GetButtonCount() == 0 || m_nHeight <= 0)
        return -1;
    return std::clamp(y / m_nHeight, 0, GetButtonCount() - 1);
}

// Buttons are stacked from a 3 pixel margin, with the slot computed from the index alone, so
// hiding a button leaves a gap instead of moving the later ones. With a height of 80, button 2
// spans 163 to 243.
CRect CWizardMultiButton::GetButtonRect(int nIndex) const
{
    return CRect(3, 3 + nIndex * m_nHeight, 3 + m_nWidth, 3 + (nIndex + 1) * m_nHeight);
}

// Centres a 32 by 32 icon across the button, 10 pixels below its top. A 90 pixel wide button
// leaves (90 - 32) / 2 = 29 pixels on the left, so the icon starts at x = 32.
CRect CWizardMultiButton::GetIconRect(int nIndex) const
{
    const CRect button = GetButtonRect(nIndex);
    const int left = button.left + (button.Width() - 32) / 2;
    return CRect(left, button.top + 10, left + 32, button.top + 42);
}

CRect CWizardMultiButton::GetTextRect(int nIndex) const
{
    const CRect button = GetButtonRect(nIndex);
    return CRect(button.left, button.top + button.Height() / 2, button.right, button.bottom);
}

void CWizardMultiButton::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, RGB(128, 128, 128));
    pDC->Draw3dRect(client, RGB(255, 255, 255), RGB(255, 255, 255));
    // Dark upper left and light lower right edges make the current button look pressed in. An
    // index outside the list simply draws no frame.
    if (m_nCurrent >= 0 && m_nCurrent < GetButtonCount())
        pDC->Draw3dRect(GetButtonRect(m_nCurrent), RGB(0, 0, 0), RGB(255, 255, 255));
    CFont* old = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    for (int i = 0; i < GetButtonCount(); ++i)
    {
        if (!m_visible[i])
            continue;
        CRect text = GetTextRect(i);
        // DT_CALCRECT resizes the rectangle it is given instead of drawing, so the measuring works
        // on a copy.
        CRect measure = text;
        pDC->DrawText(m_captions[i], &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        const int spare = text.Height() - measure.Height();
        // Centres a short caption vertically: a 40 pixel area with 26 pixels of text has 14 to
        // spare, so 7 come off the top and bottom. A caption that is too tall starts at the top of
        // its area.
        if (spare > 0)
            text.DeflateRect(0, spare / 2);
        CBitmap icon;
        // If the bitmap fails to load, the button is still drawn with its caption.
        if (icon.LoadBitmap(m_icons[i]))
            pDC->DrawPixmap(GetIconRect(i).left, GetIconRect(i).top, icon.GetPixmap());
        pDC->DrawText(m_captions[i], &text, DT_CENTER | DT_WORDBREAK);
    }
    // The previous font goes back before returning, so the device context does not keep a pointer
    // to this control's font.
    pDC->SelectObject(old);
}

// Moves the highlight and repaints at once, then tells the owner. The message is posted, so the
// page switch in OnStepSelected runs after this click has been handled. Clicks on hidden buttons
// are ignored, and clicking the current step again posts nothing.
void CWizardMultiButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
    const int hit = HitTest(point.y);
    if (hit < 0 || !IsButtonVisible(hit))
        return;
    const int previous = m_nCurrent;
    m_nCurrent = hit;
    Invalidate();
    UpdateWindow();
    if (hit != previous)
        if (CWnd* parent = GetOwner())
            parent->PostMessage(WM_PD_STEP_SELECTED, static_cast<WPARAM>(hit));
}

// --- the header band

class CWizardSheetBase::HeaderBand final : public CWnd
{
public:
    // The sheet owns the band through m_pHeader, so the reference stays valid for the band's whole
    // life.
    explicit HeaderBand(CWizardSheetBase& sheet) : m_sheet(sheet) {}
    void OnDraw(CDC* pDC) override { m_sheet.PaintHeader(pDC); }

private:
    CWizardSheetBase& m_sheet;
};

// --- CWizardSheetBase

CWizardSheetBase::CWizardSheetBase(const CString& caption, CWnd* pParent)
    : Pd_IMWizardSheet(caption, pParent), m_pHeader(std::make_unique<HeaderBand>(*this))
{
    SetWizardMode();
    OnMessage(WM_PD_STEP_SELECTED, [this](WPARAM wParam, LPARAM) { return OnStepSelected(wParam); });
}

// Defined here because the unique_ptr needs the complete HeaderBand type to delete it, and that
// type is defined in this source file.
CWizardSheetBase::~CWizardSheetBase() = default;

// Rebuilds the layout the base class made: header band on top, then a row with the step bar and
// the page stack. Without a layout or stack neither control is created, which is why RepaintSheet
// tests their widgets.
void CWizardSheetBase::CreateControls(QDialog* pDialog)
{
    Pd_IMWizardSheet::CreateControls(pDialog);
    QVBoxLayout* layout = GetSheetLayout();
    QStackedWidget* stack = GetPageStack();
    if (!layout || !stack)
        return;
    layout->setContentsMargins(0, 0, 0, 0);
    // The stack must leave the outer layout before it joins the body row, since a widget can
    // belong to one layout at a time.
    layout->removeWidget(stack);
    m_pHeader->Create(pDialog, CRect(0, 0, 1, HEADER_HEIGHT), 0);
    m_pHeader->GetWidget()->setFixedHeight(HEADER_HEIGHT);
    layout->insertWidget(0, m_pHeader->GetWidget());
    auto* body = new QHBoxLayout;
    m_stepBar.Create(pDialog, CRect(0, HEADER_HEIGHT, STEP_BAR_WIDTH, HEADER_HEIGHT + 300), ID_WIZARD_STEP_BAR);
    // The bar posts its step messages to its owner, so without this line clicks would not reach
    // OnStepSelected.
    m_stepBar.SetOwner(this);
    m_stepBar.GetWidget()->setFixedWidth(STEP_BAR_WIDTH);
    body->addWidget(m_stepBar.GetWidget());
    body->addWidget(stack, 1);
    layout->insertLayout(1, body, 1);
    // The outer margins were set to zero so that header and bar touch the sheet's edges; the
    // button row gets its own spacing back here.
    if (QHBoxLayout* row = GetButtonRow())
        row->setContentsMargins(9, 0, 9, 9);
}

BOOL CWizardSheetBase::OnInitDialog()
{
    Pd_IMWizardSheet::OnInitDialog();
    CreateFonts();
    if (QWidget* w = GetWidget())
        w->resize(w->sizeHint() + QSize(STEP_BAR_WIDTH, HEADER_HEIGHT));
    CreateFooterButton(10);
    return TRUE;
}

// Titles and descriptions must stay the same length, because SetHeaderText checks the title count
// alone before writing to both.
void CWizardSheetBase::AddStepHeader(const CString& title, const CString& description)
{
    m_stepTitles.push_back(title);
    m_stepDescriptions.push_back(description);
}

void CWizardSheetBase::AddStepButton(const CString& caption, UINT nIconId, UINT nSecondId, BOOL bVisible)
{
    m_stepBar.AddButton(caption, nIconId, nSecondId, bVisible);
}

void CWizardSheetBase::SetStepPage(int nIndex, CPropertyPage* pPage)
{
    if (nIndex >= 0 && nIndex < static_cast<int>(m_stepPages.size()))
        m_stepPages[nIndex] = pPage;
}

CPropertyPage* CWizardSheetBase::GetStepPage(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_stepPages.size()) ? m_stepPages[nIndex] : nullptr;
}

void CWizardSheetBase::ShowStep(int nIndex, BOOL bVisible)
{
    m_stepBar.SetButtonVisible(nIndex, bVisible);
    m_stepBar.Invalidate();
}

// An index that matches no button, such as -1, hides the whole bar. The current step is left as it
// is.
void CWizardSheetBase::ShowOnlyStep(int nIndex)
{
    for (int i = 0; i < m_stepBar.GetButtonCount(); ++i)
        m_stepBar.SetButtonVisible(i, i == nIndex);
}

void CWizardSheetBase::ShowAllSteps()
{
    for (int i = 0; i < m_stepBar.GetButtonCount(); ++i)
        m_stepBar.SetButtonVisible(i, TRUE);
}

// Stores the text without repainting; it appears when the header is next drawn.
void CWizardSheetBase::SetStepDescription(int nIndex, const CString& text)
{
    if (nIndex >= 0 && nIndex < static_cast<int>(m_stepDescriptions.size()))
        m_stepDescriptions[nIndex] = text;
}

void CWizardSheetBase::SelectStep(int nIndex)
{
    m_stepBar.SetCurrent(nIndex);
    RepaintSheet();
}

// Overwrites the texts of the current step, or the default texts when no step with a header is
// current. Select the intended step first, or another step's header is changed.
void CWizardSheetBase::SetHeaderText(const CString& title, const CString& description)
{
    const int step = m_stepBar.GetCurrent();
    if (step >= 0 && step < static_cast<int>(m_stepTitles.size()))
    {
        m_stepTitles[step] = title;
        m_stepDescriptions[step] = description;
    }
    else
    {
        m_strDefaultTitle = title;
        m_strDefaultDescription = description;
    }
    RepaintSheet();
}

void CWizardSheetBase::SetHeaderTextIds(UINT nTitleId, UINT nDescriptionId)
{
    CString title;
    CString description;
    title.LoadString(nTitleId);
    description.LoadString(nDescriptionId);
    SetHeaderText(title, description);
}

CString CWizardSheetBase::GetCurrentHeaderTitle() const
{
    const int step = m_stepBar.GetCurrent();
    return step >= 0 && step < static_cast<int>(m_stepTitles.size()) ? m_stepTitles[step] : m_strDefaultTitle;
}

CString CWizardSheetBase::GetCurrentHeaderDescription() const
{
    const int step = m_stepBar.GetCurrent();
    return step >= 0 && step < static_cast<int>(m_stepDescriptions.size()) ? m_stepDescriptions[step]
                                                                           : m_strDefaultDescription;
}

void CWizardSheetBase::PaintHeader(CDC* pDC)
{
    DrawHeader(pDC, HEADER_HEIGHT, GetCurrentHeaderTitle(), GetCurrentHeaderDescription(), m_nHeaderBitmap);
}

// By now the bar has already moved its current index, so the repaint picks up the new step's
// header. A step without a page keeps the active page and just refreshes the sheet.
LRESULT CWizardSheetBase::OnStepSelected(WPARAM wParam)
{
    const int step = static_cast<int>(wParam);
    if (step == -1)
        return 1;
    if (CPropertyPage* page = GetStepPage(step))
        SetActivePage(page);
    RepaintSheet();
    return 1;
}

void CWizardSheetBase::RepaintSheet()
{
    if (m_pHeader->GetWidget())
    {
        m_pHeader->Invalidate();
        m_pHeader->UpdateWindow();
    }
    if (m_stepBar.GetWidget())
        m_stepBar.Invalidate();
}
