// The table grids' editing cell controls.
#include <EditorFramework/PdGridCellControls.h>

#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdEditorIds.h>
#include <ui/windows/CWinApp.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

// Draws the small status icons of the table cells and provides two of the text editors the grids
// open in them. The style's user flags run through IconsOf, whose numbers DrawOver hands to
// PdDrawStatusIcon one by one; an unknown number or a missing painter draws nothing. The
// completing edit shares a switch with its key filter: a key press first allows or stops
// completion, then the text change queues Complete, which loads the names on first use and drops
// them when the editor closes.
void PdDrawStatusIcon(CDC* pDC, int x, int y, UINT nIconId)
{
    QPainter* p = pDC ? pDC->GetPainter() : nullptr;
    if (!p)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    const QRectF box(x + 1, y + 1, 13, 13);
    switch (nIconId)
    {
    case 362: // error: a red disc with a cross
        p->setPen(QPen(QColor(128, 0, 0), 1));
        p->setBrush(QColor(220, 30, 30));
        p->drawEllipse(box);
        p->setPen(QPen(Qt::white, 2));
        p->drawLine(QPointF(x + 5, y + 5), QPointF(x + 10, y + 10));
        p->drawLine(QPointF(x + 10, y + 5), QPointF(x + 5, y + 10));
        break;
    case 363:
    { // warning: a yellow triangle with a mark
        QPolygonF t;
        t << QPointF(x + 7.5, y + 1) << QPointF(x + 14, y + 14) << QPointF(x + 1, y + 14);
        p->setPen(QPen(QColor(120, 90, 0), 1));
        p->setBrush(QColor(250, 210, 40));
        p->drawPolygon(t);
        p->setPen(QPen(Qt::black, 2));
        p->drawLine(QPointF(x + 7.5, y + 5), QPointF(x + 7.5, y + 9.5));
        p->drawPoint(QPointF(x + 7.5, y + 12));
        break;
    }
    case 360: // note: a blue disc with an i
        p->setPen(QPen(QColor(0, 40, 120), 1));
        p->setBrush(QColor(60, 110, 210));
        p->drawEllipse(box);
        p->setPen(QPen(Qt::white, 2));
        p->drawLine(QPointF(x + 7.5, y + 6.5), QPointF(x + 7.5, y + 11));
        p->drawPoint(QPointF(x + 7.5, y + 4));
        break;
    case 565: // overlapping address: two overlapping squares
        p->setPen(QPen(QColor(150, 0, 0), 1));
        p->setBrush(QColor(255, 200, 200));
        p->drawRect(QRectF(x + 1.5, y + 1.5, 8, 8));
        p->setBrush(QColor(255, 150, 150));
        p->drawRect(QRectF(x + 5.5, y + 5.5, 8, 8));
        break;
    case 566: // unused symbol: a hollow ring with a slash
        p->setPen(QPen(QColor(140, 110, 0), 1.5));
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(box.adjusted(1, 1, -1, -1));
        p->drawLine(QPointF(x + 3, y + 12), QPointF(x + 12, y + 3));
        break;
    default:
        break;
    }
    p->restore();
}

// --- PdIconEditControl

std::vector<UINT> PdIconEditControl::IconsOf(DWORD userFlags)
{
    // The order of the tests is the painting order, not that of the bits: flags 14 give 362, 363,
    // 360, and as DrawOver paints them in one place, 360 ends on top.
    std::vector<UINT> icons;
    if (userFlags & 2)
        icons.push_back(362);
    if (userFlags & 8)
        icons.push_back(363);
    if (userFlags & 4)
        icons.push_back(360);
    if (userFlags & 16)
        icons.push_back(565);
    if (userFlags & 32)
        icons.push_back(566);
    return icons;
}

// Undoes the text offset to find the cell's edge: with textRect.left at 120 and an offset of 18
// the icons start at 120 - 18 - 2 + 3 = 103. Without user flags nothing is drawn.
void PdIconEditControl::DrawOver(CDC* pDC, const CRect& textRect, int nRow, int nCol, const CZelGridStyle& style)
{
    // The icons sit 3 pixels inside the cell's top left corner, each over the last.
    const int left = textRect.left - GetTextOffset() - 2 + 3;
    const int top = textRect.top - 1 + 3;
    for (UINT icon : IconsOf(style.userFlags.value_or(0)))
        PdDrawStatusIcon(pDC, left, top, icon);
}

QWidget* PdIconEditControl::CreateEditor(QWidget* pParent, int nRow, int nCol, const CZelGridStyle& style)
{
    auto* edit = new QLineEdit(pParent);
    // The same offset that DrawOver reckons with keeps the typed text clear of the icons.
    edit->setTextMargins(GetTextOffset(), 0, 0, 0);
    return edit;
}

// --- PdAutoCompletetionEditControl

namespace
{

// Keys in the completing edit: Delete and Backspace switch completion off until another key.
class PdCompletionKeyFilter final : public QObject
{
public:
    // As a child of the edit the filter goes away with it; the control is only borrowed and must
    // outlive the edit.
    PdCompletionKeyFilter(PdAutoCompletetionEditControl* pControl, QObject* parent)
        : QObject(parent), m_pControl(pControl)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
        {
            auto* e = static_cast<QKeyEvent*>(event);
            // Without this, a deleted completion would come straight back with the next text
            // change. Keys that carry no text, such as the arrows, leave the switch as it was.
            if (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace)
                m_pControl->m_bCompleteEnabled = 0;
            else if (!e->text().isEmpty())
                m_pControl->m_bCompleteEnabled = 1;
        }
        // The key is only watched; returning true would keep it from the edit.
        return false;
    }

private:
    PdAutoCompletetionEditControl* m_pControl;
};

} // namespace

PdAutoCompletetionEditControl::PdAutoCompletetionEditControl() = default;
PdAutoCompletetionEditControl::~PdAutoCompletetionEditControl() = default;

// textEdited reports only the user's own changes, so the setText in Complete does not queue
// another completion.
QWidget* PdAutoCompletetionEditControl::CreateEditor(QWidget* pParent, int nRow, int nCol, const CZelGridStyle& style)
{
    auto* edit = new QLineEdit(pParent);
    edit->installEventFilter(new PdCompletionKeyFilter(this, edit));
    // Each change completes once the typing's own handling is over (the posted 0x804F).
    // One completion is queued at a time: typing faster than it runs completes once.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [this, edit]
                     {
                         if (m_bPending)
                             return;
                         m_bPending = TRUE;
                         QTimer::singleShot(0, edit,
                                            [this, edit]
                                            {
                                                m_bPending = FALSE;
                                                ZelGuard([&] { Complete(edit); });
                                            });
                     });
    return edit;
}

void PdAutoCompletetionEditControl::OnEditorClosed()
{
    // The names last for one editing session, so the next one sees symbols added or renamed in
    // between.
    m_Names.RemoveAll();
    m_nNames = 0;
    m_bNamesLoaded = FALSE;
}

void PdAutoCompletetionEditControl::Complete(QLineEdit* pEdit)
{
    if (m_bCompleting || !pEdit)
        return;
    m_bCompleting = 1;
    if (!m_bNamesLoaded)
    {
        m_Names.RemoveAll();
        // After a failure m_bNamesLoaded stays FALSE, and the next completion asks the host again.
        if (const LONG status = PdGetEditorHost().GetNamesFromType(0xFFFFFFFF, m_Names); status != 0)
            PdGetEditorHost().ReportError(IDS_PD_SYMBOL_OPS, status);
        else
            m_bNamesLoaded = TRUE;
        m_nNames = m_Names.GetSize();
        m_bCompleteEnabled = 1;
    }
    const CString text = ZelCString(pEdit->text());
    const int n = text.GetLength();
    if (n > 0 && m_bCompleteEnabled)
    {
        // The first name in list order whose start matches wins, whatever the case.
        for (int i = 0; i < m_Names.GetSize(); ++i)
        {
            const CString& name = m_Names.ElementAt(i).strName;
            if (name.GetLength() < n || name.Left(n).CompareNoCase(text) != 0)
                continue;
            // The caret is read before setText moves it to the end. With mo typed and Motor found,
            // the caret is 2 and the last 3 letters are selected, so the next key typed overwrites
            // them.
            const int caret = pEdit->cursorPosition();
            pEdit->setText(ZelQString(name));
            pEdit->setSelection(caret, pEdit->text().size() - caret);
            // setText clears the modified mark, which has to be set again for the edit to count as
            // changed.
            pEdit->setModified(true);
            break;
        }
    }
    m_bCompleting = 0;
}
