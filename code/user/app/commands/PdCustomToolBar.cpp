// The customisable toolbars: shipped and stored button lists, and the buttons' drag and drop
// while the Customize sheet is open.
#include <Plindora/commands/PdCustomToolBar.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>

#include <registry/Registry.h>
#include <ui/windows/UiTypes.h>

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

// Store, LoadStored and ResetButtons share this key under HKEY_CURRENT_USER, with one value for
// each bar. All three must name the same key, or a reset would leave the old list in force at the
// next start.
constexpr const char* kButtonsKey = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\WindowInfo\\FrameWnd";

BOOL g_bToolBarConfigMode = FALSE;

// Non-owning pointers: the constructor adds a bar and the destructor takes it out. The list is
// built at the first call, so it is ready however early a bar is made.
std::vector<PdCustomToolBar*>& CustomToolBars()
{
    static std::vector<PdCustomToolBar*> bars;
    return bars;
}

// Returns the first registered bar with the id, so two live bars must not share one.
PdCustomToolBar* CustomToolBarById(UINT nBarId)
{
    for (PdCustomToolBar* bar : CustomToolBars())
        if (bar->GetBarId() == nBarId)
            return bar;
    return nullptr;
}

std::string ButtonsValueName(UINT nBarId)
{
    return "Buttons" + std::to_string(nBarId);
}

// Returns 0 for a separator, for no action and for an action without an id, so 0 in a button list
// stands for a separator. The "zelCmd" property wins over the action's data.
UINT CommandOf(const QAction* action)
{
    if (!action || action->isSeparator())
        return 0;
    const QVariant id = action->property("zelCmd");
    return id.isValid() ? id.toUInt() : action->data().toUInt();
}

// A dragged button as its data carries it.
struct DraggedButton
{
    // Indexes and bar ids mean something only inside one process, so DropButton compares this with
    // its own process id.
    long pid = 0;
    UINT nID = 0;
    // 0 when the button comes from no customisable bar; the drop is then a copy.
    UINT nSourceBarId = 0;
    int nIndex = -1;
};

// Reads the four fields in the order MakeButtonMime writes them: "4711 1200 3 2" is process 4711,
// command 1200, bar 3, index 2. The button may be half filled when this returns false, so use it
// only after true.
bool ReadDraggedButton(const QMimeData* data, DraggedButton& button)
{
    if (!data || !data->hasFormat(QLatin1String(PdCustomToolBar::kMimeType)))
        return false;
    const QList<QByteArray> parts = data->data(QLatin1String(PdCustomToolBar::kMimeType)).split(' ');
    // An exact count: a doubled space gives an empty fifth part and the data is refused.
    if (parts.size() != 4)
        return false;
    bool ok[4] = {};
    button.pid = parts[0].toLong(&ok[0]);
    button.nID = parts[1].toUInt(&ok[1]);
    button.nSourceBarId = parts[2].toUInt(&ok[2]);
    button.nIndex = parts[3].toInt(&ok[3]);
    // Id 0 would insert a separator, so it is refused here; an index of -1 passes.
    return ok[0] && ok[1] && ok[2] && ok[3] && button.nID != 0;
}

// Drags buttons of a bar that is not customisable (the Customize sheet's groups).
class PdButtonDragSource final : public QObject
{
public:
    // A child of the bar, so it goes when the bar goes. MakeDragSource finds it by this object
    // name.
    explicit PdButtonDragSource(QToolBar* bar) : QObject(bar)
    {
        setObjectName(QStringLiteral("buttonDragSource"));
        bar->installEventFilter(this);
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded)
            if (auto* button = qobject_cast<QToolButton*>(static_cast<QChildEvent*>(event)->child()))
                button->installEventFilter(this);
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button || !PdCustomToolBar::IsConfigMode())
            return false;
        if (event->type() == QEvent::MouseButtonPress)
        {
            m_pressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
            // The press still reaches the button; only the move that starts a drag is swallowed.
            return false;
        }
        if (event->type() != QEvent::MouseMove)
            return false;
        auto* move = static_cast<QMouseEvent*>(event);
        if (!(move->buttons() & Qt::LeftButton) ||
            (move->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        const UINT id = CommandOf(button->defaultAction());
        if (id == 0)
            return false;
        // The parent is what a drop sees as its source; being non-null, it marks the drag as one
        // of this application. The drag takes ownership of the mime data.
        auto* drag = new QDrag(button);
        // Bar 0 and index -1 tell the receiving bar to insert a copy and remove nothing, which
        // fits the copy-only action below.
        drag->setMimeData(PdCustomToolBar::MakeButtonMime(id, 0, -1));
        drag->setPixmap(button->grab());
        drag->exec(Qt::CopyAction);
        return true;
    }

private:
    QPoint m_pressAt;
};

} // namespace

PdCustomToolBar::PdCustomToolBar(QToolBar* pBar, UINT nBarId, ActionFactory factory)
    : QObject(pBar), m_pBar(pBar), m_nBarId(nBarId), m_factory(std::move(factory))
{
    // Taken before a stored list replaces the buttons, because ResetButtons returns to it. The bar
    // must therefore hold its shipped buttons before this object is made.
    m_defaults = GetButtons();
    setObjectName(QStringLiteral("customToolBar"));
    CustomToolBars().push_back(this);
    m_pBar->setAcceptDrops(true);
    m_pBar->installEventFilter(this);
    std::vector<UINT> stored;
    // A stored but empty list also counts as loaded, so a bar the user emptied stays empty.
    if (LoadStored(stored))
        Rebuild(stored);
    // Needed when nothing was stored and Rebuild did not run; after a Rebuild it changes nothing.
    WatchButtons();
}

PdCustomToolBar::~PdCustomToolBar()
{
    // Without this, CustomToolBarById would follow a pointer to a destroyed bar.
    auto& bars = CustomToolBars();
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

PdCustomToolBar* PdCustomToolBar::Of(const QToolBar* pBar)
{
    // The class has no meta-object of its own: found by its name, which only it carries.
    QObject* found =
        pBar ? pBar->findChild<QObject*>(QStringLiteral("customToolBar"), Qt::FindDirectChildrenOnly) : nullptr;
    // The cast is unchecked, so no other direct child of a toolbar may take this name. A null bar
    // or one without the object gives nullptr.
    return static_cast<PdCustomToolBar*>(found);
}

// Gives one entry for each action, hidden ones and separators included, so a position here equals
// the index in the bar's action list. IndexAt, DropButton and the drag code rely on that.
std::vector<UINT> PdCustomToolBar::GetButtons() const
{
    std::vector<UINT> buttons;
    for (const QAction* action : m_pBar->actions())
        buttons.push_back(CommandOf(action));
    return buttons;
}

// The order matters: Store reads the list back from the bar, so an id for which the factory made
// no action is not saved.
void PdCustomToolBar::SetButtons(const std::vector<UINT>& buttons)
{
    Rebuild(buttons);
    Store();
}

void PdCustomToolBar::InsertButton(int nIndex, UINT nID)
{
    std::vector<UINT> buttons = GetButtons();
    // With three buttons, index 9 becomes 3 and appends, and -1 becomes 0. A command already on
    // the bar may be inserted again.
    nIndex = std::clamp(nIndex, 0, static_cast<int>(buttons.size()));
    buttons.insert(buttons.begin() + nIndex, nID);
    SetButtons(buttons);
}

void PdCustomToolBar::RemoveButton(int nIndex)
{
    std::vector<UINT> buttons = GetButtons();
    if (nIndex < 0 || nIndex >= static_cast<int>(buttons.size()))
        return;
    buttons.erase(buttons.begin() + nIndex);
    SetButtons(buttons);
}

void PdCustomToolBar::ResetButtons()
{
    Rebuild(m_defaults);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kButtonsKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    // The value is deleted rather than overwritten with the defaults, so the next start finds no
    // list and keeps the shipped buttons.
    RegDeleteValueA(key, ButtonsValueName(m_nBarId).c_str());
    RegCloseKey(key);
}

// Replaces what the bar shows without saving it; SetButtons adds the saving.
void PdCustomToolBar::Rebuild(const std::vector<UINT>& buttons)
{
    for (QAction* action : m_pBar->actions())
    {
        m_pBar->removeAction(action);
        // Separators and actions parented to the bar belong to it and are deleted; shared actions
        // are only taken off. The deletion is deferred because a rebuild can run while an event of
        // the bar or its buttons is still being handled.
        if (action->parent() == m_pBar)
            action->deleteLater();
    }
    for (UINT id : buttons)
    {
        if (id == 0)
        {
            m_pBar->addSeparator();
            continue;
        }
        // Without a factory, or when it returns null, the id is left out and later buttons move up
        // one place.
        if (QAction* action = m_factory ? m_factory(id, m_pBar) : nullptr)
            m_pBar->addAction(action);
    }
    // addAction made new tool buttons; without the filter they would run their commands while the
    // user customises.
    WatchButtons();
}

// Writes the ids separated by commas, with 0 for a separator, such as "1200,0,1201". If the key
// cannot be created, the bar keeps its buttons for this session only.
void PdCustomToolBar::Store() const
{
    std::string text;
    for (UINT id : GetButtons())
    {
        if (!text.empty())
            text += ',';
        text += std::to_string(id);
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kButtonsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, ButtonsValueName(m_nBarId).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

// On FALSE the vector may hold the part read so far, so the caller must not use it. A list that
// does not fit the buffer makes the query fail and counts as not stored.
BOOL PdCustomToolBar::LoadStored(std::vector<UINT>& buttons) const
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kButtonsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    char text[2048] = {};
    // One byte less than the zeroed buffer, so the text ends in a null even when the stored value
    // has none.
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LONG rc =
        RegQueryValueExA(key, ButtonsValueName(m_nBarId).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return FALSE;
    // A damaged list keeps the shipped buttons.
    buttons.clear();
    for (const QByteArray& part : QByteArray(text).split(','))
    {
        // "12,,14" gives 12 and 14, and an empty text gives an empty list with TRUE; "12,x" fails
        // below.
        if (part.isEmpty())
            continue;
        bool ok = false;
        const UINT id = part.trimmed().toUInt(&ok);
        if (!ok)
            return FALSE;
        buttons.push_back(id);
    }
    return TRUE;
}

void PdCustomToolBar::SetConfigMode(BOOL bOn)
{
    g_bToolBarConfigMode = bOn ? TRUE : FALSE;
}

BOOL PdCustomToolBar::IsConfigMode()
{
    return g_bToolBarConfigMode;
}

void PdCustomToolBar::MakeDragSource(QToolBar* pBar)
{
    // A second source on the same bar would start a second drag for the same mouse move.
    if (pBar && !pBar->findChild<QObject*>(QStringLiteral("buttonDragSource"), Qt::FindDirectChildrenOnly))
        new PdButtonDragSource(pBar);
}

// The caller owns the result until a drag takes it. The field order must stay that of
// ReadDraggedButton.
QMimeData* PdCustomToolBar::MakeButtonMime(UINT nID, UINT nSourceBarId, int nIndex)
{
    auto* data = new QMimeData;
    data->setData(QLatin1String(kMimeType), QStringLiteral("%1 %2 %3 %4")
                                                .arg(static_cast<qlonglong>(getpid()))
                                                .arg(nID)
                                                .arg(nSourceBarId)
                                                .arg(nIndex)
                                                .toLatin1());
    return data;
}

// With three buttons 20 pixels wide from x 0, a point at 25 lies before the second one's centre
// and gives 1, one at 35 gives 2, and one at 70 gives 3. The index counts hidden actions too, as
// GetButtons does.
int PdCustomToolBar::IndexAt(const QPoint& point) const
{
    // Before the button under the point, or after the last one.
    const QList<QAction*> actions = m_pBar->actions();
    for (int i = 0; i < actions.size(); ++i)
    {
        // A button its bar hides (the instruction bar's of another language) takes no place.
        QWidget* widget = m_pBar->widgetForAction(actions[i]);
        if (!widget || !actions[i]->isVisible())
            continue;
        const QRect r = widget->geometry();
        const bool horizontal = m_pBar->orientation() == Qt::Horizontal;
        if (horizontal ? point.x() < r.center().x() : point.y() < r.center().y())
            return i;
    }
    return static_cast<int>(actions.size());
}

// Every check comes before the first change, so FALSE leaves both bars as they were.
BOOL PdCustomToolBar::DropButton(const QMimeData* pData, const QPoint& point, BOOL bFromThisProcess)
{
    DraggedButton button;
    // A drag of another program (or one that merely looks like ours) never changes a bar.
    if (!bFromThisProcess || !IsConfigMode() || !ReadDraggedButton(pData, button) ||
        button.pid != static_cast<long>(getpid()))
        return FALSE;
    int index = IndexAt(point);
    PdCustomToolBar* source = button.nSourceBarId ? CustomToolBarById(button.nSourceBarId) : nullptr;
    if (source)
    {
        // A move: the button leaves its place first; on its own bar that shifts the places
        // after it.
        const std::vector<UINT> sourceButtons = source->GetButtons();
        // The source bar may have changed since the drag began; the place must still hold the same
        // command, or another button would be removed.
        if (button.nIndex < 0 || button.nIndex >= static_cast<int>(sourceButtons.size()) ||
            sourceButtons[static_cast<size_t>(button.nIndex)] != button.nID)
            return FALSE;
        // On a bar A B C D, dragging A to before C gives index 2; once A is gone C stands at 1, so
        // A goes in at 1 and the result is B A C D.
        if (source == this && index > button.nIndex)
            --index;
        // Removing and inserting each rebuild and save their own bar.
        source->RemoveButton(button.nIndex);
    }
    InsertButton(index, button.nID);
    return TRUE;
}

void PdCustomToolBar::OnButtonDraggedOff(int nIndex)
{
    RemoveButton(nIndex);
}

CString PdCustomToolBar::CutToolTip(const CString& text)
{
    return text.GetLength() > 80 ? text.Left(80) : text;
}

BOOL PdCustomToolBar::OnNeedText(UINT nID, CString& text)
{
    // Cleared first, so a caller that gets FALSE holds an empty text and not an old one.
    text.Empty();
    PdPlindoraApp* app = PdGetApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (!frame)
        return FALSE;
    CString found;
    if (!frame->GetCommandText(nID, 2, found))
        return FALSE;
    text = CutToolTip(found);
    return TRUE;
}

// The caller deletes the menu; the event filter does so as soon as it closes.
QMenu* PdCustomToolBar::BuildConfigMenu()
{
    auto* menu = new QMenu(m_pBar);
    QAction* reset = menu->addAction(ZelQString(PdLoadText(IDS_PD_TOOLBAR_RESET)));
    QObject::connect(reset, &QAction::triggered, this, [this] { ResetButtons(); });
    return menu;
}

void PdCustomToolBar::WatchButtons()
{
    // The search goes through all descendants, so the parent check keeps out buttons that sit
    // inside other widgets on the bar.
    for (QToolButton* button : m_pBar->findChildren<QToolButton*>())
        if (button->parent() == m_pBar)
        {
            button->removeEventFilter(this);
            button->installEventFilter(this);
        }
}

// Handles drops and the menu for the bar, and picking up for its buttons. Returning true hides the
// event from the widget.
bool PdCustomToolBar::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pBar)
    {
        switch (pEvent->type())
        {
        case QEvent::ChildAdded:
            if (auto* button = qobject_cast<QToolButton*>(static_cast<QChildEvent*>(pEvent)->child()))
                button->installEventFilter(this);
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        {
            auto* drag = static_cast<QDragMoveEvent*>(pEvent);
            DraggedButton button;
            // The drag's source is null when it began in another application.
            if (IsConfigMode() && drag->source() && ReadDraggedButton(drag->mimeData(), button))
            {
                // The action must be one the source offers: a bar offers move and copy, the
                // Customize sheet's groups copy only.
                drag->setDropAction(button.nSourceBarId ? Qt::MoveAction : Qt::CopyAction);
                drag->accept();
            }
            else
            {
                drag->ignore();
            }
            return true;
        }
        case QEvent::ContextMenu:
            if (!IsConfigMode())
                return false;
            {
                std::unique_ptr<QMenu> menu(BuildConfigMenu());
                menu->exec(static_cast<QContextMenuEvent*>(pEvent)->globalPos());
            }
            return true;
        case QEvent::Drop:
        {
            auto* drop = static_cast<QDropEvent*>(pEvent);
            // What is accepted here becomes the result of exec at the source bar, which decides
            // there whether the button was dragged off.
            if (DropButton(drop->mimeData(), drop->position().toPoint(), drop->source() != nullptr))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            return false;
        }
    }
    auto* button = qobject_cast<QToolButton*>(pWatched);
    if (!button || !IsConfigMode())
        return false;
    // While customising, a button is picked up instead of running its command.
    switch (pEvent->type())
    {
    case QEvent::MouseButtonPress:
        m_pressAt = static_cast<QMouseEvent*>(pEvent)->position().toPoint();
        m_pPressed = button;
        // The button never sees the press or the release, so its command is not triggered.
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        m_pPressed = nullptr;
        return true;
    case QEvent::MouseMove:
    {
        auto* move = static_cast<QMouseEvent*>(pEvent);
        if (m_pPressed != button || !(move->buttons() & Qt::LeftButton) ||
            (move->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return true;
        // Cleared before exec, which runs its own event loop and takes the mouse release, so the
        // release case here may never run.
        m_pPressed = nullptr;
        const int index = static_cast<int>(m_pBar->actions().indexOf(button->defaultAction()));
        const UINT id = CommandOf(button->defaultAction());
        // A button without an action of this bar, such as Qt's extension button, gives index -1.
        if (index < 0 || id == 0)
            return true;
        // The bar is the parent, not the button: a successful move rebuilds the bar and discards
        // the button while exec is still running.
        auto* drag = new QDrag(m_pBar);
        drag->setMimeData(MakeButtonMime(id, m_nBarId, index));
        drag->setPixmap(button->grab());
        // Dropped where no bar takes it, the button is removed; a bar that took it has
        // already moved it.
        if (drag->exec(Qt::MoveAction | Qt::CopyAction) == Qt::IgnoreAction)
        {
            // Read again after exec, since the bar may have changed meanwhile; only the same
            // command at the same place is removed.
            const std::vector<UINT> buttons = GetButtons();
            if (index < static_cast<int>(buttons.size()) && buttons[static_cast<size_t>(index)] == id)
                OnButtonDraggedOff(index);
        }
        return true;
    }
    default:
        return false;
    }
}
