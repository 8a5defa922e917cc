// The output window: the event log's lines, their records, and the way to their locations.
#include <Plindora/navigation/PdOutputWindow.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Plindora/frame/MainFrm.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>

#include <Execgate/ExecStatus.h>
#include <Execgate/ExecTab.h>
#include <ui/controls/CMenu.h>
#include <ui/windows/CWinApp.h>
#include <ui/services/ZelClipboard.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QDockWidget>
#include <QFontDatabase>
#include <QListWidget>
#include <QVBoxLayout>

void PdOutputListCtrl::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    if (QListWidget* list = GetList())
    {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        list->setAccessibleName(ZelQString(PdLoadText(4711)));
        // The right button and the menu key open the window's menu. The list's own widget
        // never sees the right button (its viewport takes the clicks), so the menu comes
        // from the list's context menu request, which both ways raise.
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, list,
                         [this, list](const QPoint& at)
                         { ZelGuard([&] { m_pBar->ShowContextMenu(CPoint(list->viewport()->mapToGlobal(at))); }); });
    }
}

void PdOutputListCtrl::OnDblClk()
{
    m_pBar->GoToSelectedLocation();
}

void PdOutputListCtrl::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN || nChar == VK_SPACE)
    {
        m_pBar->GoToSelectedLocation();
        return;
    }
    Default();
}

PdOutputWindow::PdOutputWindow(CMainFrame* pFrame) : m_pFrame(pFrame), m_list(this) {}

PdOutputWindow::~PdOutputWindow() = default;

BOOL PdOutputWindow::CreateBar(QWidget* pParent)
{
    if (!Create(pParent, CRect(), kBarId))
        return FALSE;
    InitList();
    return TRUE;
}

void PdOutputWindow::InitList()
{
    if (m_list.GetWidget())
        return;
    if (!m_list.Create(GetWidget(), CRect(), kListId))
    {
        AfxMessageBox("Failed to Subclass!");
        return;
    }
    auto* layout = new QVBoxLayout(GetWidget());
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(m_list.GetWidget());
    ApplyFont();
}

void PdOutputWindow::ApplyFont()
{
    if (QListWidget* list = m_list.GetList())
        list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

int PdOutputWindow::GetLineCount() const
{
    return m_list.GetCount();
}

CString PdOutputWindow::GetLine(int nIndex) const
{
    return m_list.GetText(nIndex);
}

const EVENT_PATH_UNION* PdOutputWindow::GetRecord(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_records.size()))
        return nullptr;
    return m_records[nIndex].get();
}

void PdOutputWindow::AppendEvents()
{
    int count = 0;
    LOG_GetNumEvents(&count);
    for (int i = 0; i < count; ++i)
    {
        auto record = std::make_unique<EVENT_PATH_UNION>();
        char text[EVENT_TEXT_BUFFER_SIZE] = {};
        if (LOG_GetEventAt(i, text, record.get()) != 0)
            continue;
        const int line = m_list.AddString(CString(text));
        if (line < 0)
            continue;
        m_list.SetItemData(line, reinterpret_cast<DWORD_PTR>(record.get()));
        m_records.push_back(std::move(record));
    }
    if (QListWidget* list = m_list.GetList())
        list->viewport()->update();
}

void PdOutputWindow::ShowLog()
{
    if (m_pDock && m_pDock->isHidden())
        m_pDock->show();
    AppendEvents();
    LOG_ClearEvents();
    if (QListWidget* list = m_list.GetList(); list && list->count() > 0)
        list->scrollToBottom();
}

void PdOutputWindow::Clear()
{
    m_list.ResetContent();
    m_records.clear();
}

void PdOutputWindow::CopyAll()
{
    CString text;
    for (int i = 0; i < GetLineCount(); ++i)
        text += GetLine(i) + "\r\n";
    if (!ZelSetClipboardText(text))
        AfxMessageBox("Cannot open the Clipboard");
}

void PdOutputWindow::ShowContextMenu(const CPoint& screenPoint)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, ID_PD_OUTPUT_COPY_ALL, PdLoadText(4766));
    menu.AppendMenu(MF_STRING, ID_PD_OUTPUT_CLEAR, PdLoadText(4856));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_PD_VIEW_OUTPUT_HIDE, PdLoadText(4855));
    if (const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD, screenPoint.x, screenPoint.y, nullptr))
        m_pFrame->RouteCommand(chosen);
}

void PdOutputWindow::GoToSelectedLocation()
{
    const int line = m_list.GetCurSel();
    const EVENT_PATH_UNION* record = GetRecord(line);
    if (!record)
        return;
    switch (record->pathType)
    {
    case EVENT_PATH_LAD:
    case EVENT_PATH_STL:
    case EVENT_PATH_FBD:
    {
        const Pd_ID unit = record->pathType == EVENT_PATH_STL ? record->stl.pouId : record->ladFbd.pouId;
        DISPLAY_STYLE protection{};
        const long status = TAB_GetDisplayProtection(unit, protection);
        if (PdIsInternalStatus(status))
            throw static_cast<long>(status);
        if (status < 0)
            return;
        if (protection == 0)
        {
            m_pFrame->SendMessage(WM_PD_GOTO_LOCATION, reinterpret_cast<WPARAM>(record), 1);
            return;
        }
        // A unit protected from display opens at its start in the project's language.
        EVENT_PATH_UNION substitute;
        const int language = PdGetLanguage();
        substitute.pathType = language == PD_LANG_STL   ? EVENT_PATH_STL
                              : language == PD_LANG_FBD ? EVENT_PATH_FBD
                                                        : EVENT_PATH_LAD;
        if (substitute.pathType == EVENT_PATH_STL)
            substitute.stl.pouId = unit;
        else
            substitute.ladFbd.pouId = unit;
        m_pFrame->SendMessage(WM_PD_GOTO_LOCATION, reinterpret_cast<WPARAM>(&substitute), 1);
        return;
    }
    case EVENT_PATH_SYMBOL_TABLE:
    case EVENT_PATH_STATUS_CHART:
    case EVENT_PATH_DATA_BLOCK:
        m_pFrame->SendMessage(WM_PD_GOTO_LOCATION, reinterpret_cast<WPARAM>(record), 1);
        return;
    case EVENT_PATH_SYSTEM_BLOCK:
        m_pFrame->RouteCommand(ID_PD_VIEW_SYSTEM_BLOCK);
        return;
    default:
        return;
    }
}
