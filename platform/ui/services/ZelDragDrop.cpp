// Drag and drop over QDrag and the widgets' drag events; formats travel as the clipboard's
// MIME types.
#include <ui/services/ZelDragDrop.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/CWnd.h>
#include <ui/services/ZelClipboard.h>

#include <QAbstractScrollArea>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace
{

// Carries drags between Qt's drag events and the program's own data source, data object and drop
// target classes, translating formats, effects and key states on the way. A source collects its
// data in one QMimeData and gives it away when the drag starts. On the receiving side Register
// puts a CZelDropFilter on the widget; the filter wraps each event's data, asks the target's
// virtual methods for an effect and answers Qt with one action. Register must come before any drag
// is seen, and Revoke, which the destructor also calls, undoes it.
QString DragMimeTypeOf(UINT nFormat)
{
    if (nFormat == CF_TEXT)
        return QStringLiteral("text/plain");
    return QString::fromStdString(ZelClipboardMimeType(nFormat));
}

// Translates bit by bit; bits other than copy, move and link fall away, so the result can be
// empty, which DoDragDrop takes as nothing to offer.
Qt::DropActions DropActionsOf(DROPEFFECT effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

DROPEFFECT DropEffectOf(Qt::DropAction action)
{
    switch (action)
    {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}

DROPEFFECT EffectsOf(Qt::DropActions actions)
{
    DROPEFFECT effects = DROPEFFECT_NONE;
    // Goes through DropEffectOf for each single action, so the mapping is kept in one place; a
    // copy and move offer gives DROPEFFECT_COPY | DROPEFFECT_MOVE.
    for (Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
        if (actions & action)
            effects |= DropEffectOf(action);
    return effects;
}

DWORD DragKeyStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    DWORD state = 0;
    if (mods & Qt::ControlModifier)
        state |= MK_CONTROL;
    if (mods & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    return state;
}

// The one effect of those the target allows that the drag offers: the target's first
// choice when offered, else copy, move, link in that order.
Qt::DropAction ChooseDropAction(DROPEFFECT wanted, Qt::DropActions offered)
{
    const Qt::DropAction order[] = {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction};
    // Only a wanted value that is exactly one effect can match in this pass. A target that answers
    // copy and move to a drag offering move and link falls to the second pass: copy is not
    // offered, move is, so move is returned. No common effect ends in IgnoreAction, which the
    // filter turns into a refusal.
    for (Qt::DropAction action : order)
        if ((wanted & DropEffectOf(action)) && (offered & action) && wanted == DropEffectOf(action))
            return action;
    for (Qt::DropAction action : order)
        if ((wanted & DropEffectOf(action)) && (offered & action))
            return action;
    return Qt::IgnoreAction;
}

} // namespace

BOOL COleDataObject::IsDataAvailable(UINT nFormat) const
{
    const QString mime = DragMimeTypeOf(nFormat);
    return m_pData && !mime.isEmpty() && m_pData->hasFormat(mime) ? TRUE : FALSE;
}

BOOL COleDataObject::GetData(UINT nFormat, std::string& bytes) const
{
    // This test also covers a null m_pData and a format without a MIME type, so the lines below
    // may use the pointer. On FALSE the caller's bytes are left as they were.
    if (!IsDataAvailable(nFormat))
        return FALSE;
    if (nFormat == CF_TEXT)
    {
        // Text is converted from Qt's Unicode string to the program's CString; other formats are
        // handed over byte for byte.
        bytes = ZelCString(m_pData->text()).GetString();
        return TRUE;
    }
    const QByteArray data = m_pData->data(DragMimeTypeOf(nFormat));
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return TRUE;
}

CString COleDataObject::GetText() const
{
    return m_pData && m_pData->hasText() ? ZelCString(m_pData->text()) : CString();
}

COleDataSource::COleDataSource() : m_pData(std::make_unique<QMimeData>()) {}
COleDataSource::~COleDataSource() = default;

void COleDataSource::CacheData(UINT nFormat, const std::string& bytes)
{
    const QString mime = DragMimeTypeOf(nFormat);
    // An unregistered format has no MIME type and is left out without a word to the caller.
    if (mime.isEmpty())
        return;
    if (!m_pData)
        m_pData = std::make_unique<QMimeData>();
    if (nFormat == CF_TEXT)
    {
        // The bytes are read as a zero-terminated string here, while other formats keep their full
        // length, zero bytes included. Caching a format again replaces its earlier data; different
        // formats stand side by side in the same object.
        m_pData->setText(ZelQString(CString(bytes.c_str())));
        return;
    }
    m_pData->setData(mime, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void COleDataSource::CacheText(const CString& text)
{
    CacheData(CF_TEXT, text.GetString());
}

void COleDataSource::Empty()
{
    m_pData = std::make_unique<QMimeData>();
}

QMimeData* COleDataSource::Detach()
{
    // The caller becomes the owner of the returned object. A fresh empty one takes its place, so
    // the source can be filled again at once.
    QMimeData* data = m_pData.release();
    m_pData = std::make_unique<QMimeData>();
    return data;
}

DROPEFFECT COleDataSource::DoDragDrop(QWidget* pSource, DROPEFFECT dwEffects)
{
    if (!pSource || !m_pData || m_pData->formats().isEmpty() || DropActionsOf(dwEffects) == Qt::IgnoreAction)
        return DROPEFFECT_NONE;
    auto* drag = new QDrag(pSource);
    // QDrag takes ownership of the data, which is why it is detached first. The source is empty
    // from here on, whether or not the drop succeeds, and must be filled again before another
    // drag.
    drag->setMimeData(Detach());
    // exec() returns only when the drag has ended. Its result is the action the receiver settled
    // on, so a caller that offered move learns here whether to remove the original.
    return DropEffectOf(drag->exec(DropActionsOf(dwEffects)));
}

// Watches the target widget's drag events and hands them to the drop target.
class CZelDropFilter final : public QObject
{
public:
    explicit CZelDropFilter(COleDropTarget* pTarget) : m_pTarget(pTarget) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_pTarget->m_pTarget)
            return false;
        switch (event->type())
        {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* e = static_cast<QDragMoveEvent*>(event);
            COleDataObject data(e->mimeData());
            data.SetFromThisProcess(e->source() != nullptr);
            const CPoint point(e->position().toPoint());
            const DWORD keys = DragKeyStateOf(e->modifiers(), e->buttons());
            // Starts as a refusal, so a callback that ends without giving an effect leaves the
            // drag refused.
            DROPEFFECT wanted = DROPEFFECT_NONE;
            ZelGuard(
                [&]
                {
                    if (event->type() == QEvent::DragMove)
                    {
                        // A target that scrolls keeps the drag alive over every point it passes.
                        const DROPEFFECT scrolled = m_pTarget->OnDragScroll(m_pTarget->m_pWnd, keys, point);
                        (void)scrolled;
                    }
                    wanted = event->type() == QEvent::DragEnter
                                 ? m_pTarget->OnDragEnter(m_pTarget->m_pWnd, &data, keys, point)
                                 : m_pTarget->OnDragOver(m_pTarget->m_pWnd, &data, keys, point);
                });
            const Qt::DropAction action = ChooseDropAction(wanted, e->possibleActions());
            if (action == Qt::IgnoreAction)
            {
                // Returning true after ignore() keeps the refusal as the final answer; the
                // widget's own drag handling does not run.
                e->ignore();
                return true;
            }
            // The chosen action may differ from the one Qt proposes, so it is set by hand;
            // acceptProposedAction() would put the proposed one back.
            e->setDropAction(action);
            e->accept();
            return true;
        }
        case QEvent::DragLeave:
            ZelGuard([&] { m_pTarget->OnDragLeave(m_pTarget->m_pWnd); });
            return true;
        case QEvent::Drop:
        {
            auto* e = static_cast<QDropEvent*>(event);
            COleDataObject data(e->mimeData());
            data.SetFromThisProcess(e->source() != nullptr);
            const CPoint point(e->position().toPoint());
            const DWORD keys = DragKeyStateOf(e->modifiers(), e->buttons());
            // The effect is asked once more at the drop point, as the target sees it now.
            DROPEFFECT wanted = DROPEFFECT_NONE;
            ZelGuard([&] { wanted = m_pTarget->OnDragOver(m_pTarget->m_pWnd, &data, keys, point); });
            const Qt::DropAction action = ChooseDropAction(wanted, e->possibleActions());
            BOOL taken = FALSE;
            if (action != Qt::IgnoreAction)
                ZelGuard(
                    [&]
                    {
                        // The target gets the one effect chosen and, beside it, all the effects
                        // the source offers.
                        const DROPEFFECT ex = m_pTarget->OnDropEx(m_pTarget->m_pWnd, &data, DropEffectOf(action),
                                                                  EffectsOf(e->possibleActions()), point);
                        // -1 is the base class's answer and means OnDropEx did not handle the
                        // drop, so OnDrop is asked. Any other value is final: DROPEFFECT_NONE
                        // refuses the drop and OnDrop is not called.
                        if (ex != static_cast<DROPEFFECT>(-1))
                        {
                            taken = ex != DROPEFFECT_NONE;
                            return;
                        }
                        taken = m_pTarget->OnDrop(m_pTarget->m_pWnd, &data, DropEffectOf(action), point);
                    });
            if (!taken)
            {
                e->ignore();
                return true;
            }
            // This action travels back to the source as the result of its exec().
            e->setDropAction(action);
            e->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    COleDropTarget* m_pTarget;
};

COleDropTarget::COleDropTarget() = default;

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    return static_cast<DROPEFFECT>(-1);
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

COleDropTarget::~COleDropTarget()
{
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    // One target serves one window at a time: a second Register fails until Revoke has cleared
    // m_pWnd. The window must already have its widget.
    if (!pWnd || !pWnd->GetWidget() || m_pWnd)
        return FALSE;
    QWidget* widget = pWnd->GetWidget();
    // A scrolling window receives its drags on the viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        widget = area->viewport();
    m_pWnd = pWnd;
    m_pTarget = widget;
    m_pFilter = std::make_unique<CZelDropFilter>(this);
    widget->setAcceptDrops(true);
    widget->installEventFilter(m_pFilter.get());
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (!m_pWnd)
        return;
    if (m_pTarget)
    {
        // The filter is taken off the widget before it is destroyed. It holds a plain pointer back
        // to this target, so it must not live longer than the target does.
        m_pTarget->removeEventFilter(m_pFilter.get());
        m_pTarget->setAcceptDrops(false);
    }
    m_pFilter.reset();
    m_pTarget = nullptr;
    m_pWnd = nullptr;
}

// Forwards to the virtual OnDragOver, so a derived target that overrides only OnDragOver also
// answers the enter event.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

// The base class refuses everything; a derived target has to override this to receive a drop at
// all, since the filter asks it again before OnDropEx or OnDrop.
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}
