// The main frame's editor windows area: the editor windows follow the free area when the main
// window is resized, and the frame's title names the project.
#include <Plindora/frame/MainFrm.h>

#include <EditorFramework/PdDocument.h>

#include <Plindora/find/CFindReplaceGoto.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/app/PdWindowPlacement.h>

#include <Eventkeep/Eventkeep.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecXref.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QUrl>

#undef PD_SOURCE_FILE
#define PD_SOURCE_FILE "MainFrm"

namespace
{

// Keeps the editor windows with the free area when the main window is resized: a window that
// filled the area goes on filling it, the others stay inside it.
class EditorAreaFollower final : public QObject
{
public:
    explicit EditorAreaFollower(QMdiArea* area) : QObject(area), m_pArea(area)
    {
        area->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_pArea->viewport())
        {
            const auto* resize = static_cast<QResizeEvent*>(event);
            const QRect before = QRect(QPoint(0, 0), resize->oldSize()).adjusted(2, 2, -2, -2);
            const QRect now = QRect(QPoint(0, 0), resize->size()).adjusted(2, 2, -2, -2);
            if (now.isValid() && resize->oldSize().isValid())
                for (QMdiSubWindow* sub : m_pArea->subWindowList())
                    if (!sub->isMaximized() && !sub->isMinimized())
                        Follow(sub, before, now);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The place a window was given is kept while it is only fitted here: when the area grows
    // again, the window goes back to it. A place given by anyone else becomes the new one.
    static void Follow(QMdiSubWindow* sub, const QRect& before, const QRect& now)
    {
        const QRect current = sub->geometry();
        const QVariant fitted = sub->property("pdFitted");
        const QVariant wanted = sub->property("pdWanted");
        const QRect want =
            fitted.isValid() && fitted.toRect() == current && wanted.isValid() ? wanted.toRect() : current;
        const QRect next = PdFollowArea(current, want, before, now);
        // A window that fills the area wants to go on filling it.
        sub->setProperty("pdWanted", next.size() == now.size() ? next : want);
        sub->setProperty("pdFitted", next);
        if (next != current)
            sub->setGeometry(next);
    }

    QMdiArea* m_pArea;
};

} // namespace

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // The frame always carries the add-to-title style: the title names the project, never
    // an editor's document.
    if (bAddToTitle)
        UpdateTitle();
}

void CMainFrame::FollowEditorWindows()
{
    if (QMdiArea* area = GetMdiArea())
        new EditorAreaFollower(area);
}
