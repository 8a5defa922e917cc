// The wait cursor over QGuiApplication's override cursor.
#include <ui/drawing/ZelWaitCursor.h>

#include <QCursor>
#include <QGuiApplication>

// Pushes Qt's wait cursor for the object's lifetime; Restore can end it early, and m_bShown stops
// the destructor from popping another override cursor.
CWaitCursor::CWaitCursor()
{
    if (QGuiApplication::instance())
    {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_bShown = true;
    }
}

CWaitCursor::~CWaitCursor()
{
    Restore();
}

void CWaitCursor::Restore()
{
    if (!m_bShown)
        return;
    m_bShown = false;
    QGuiApplication::restoreOverrideCursor();
}
