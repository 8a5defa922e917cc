// CMainFrame: menus and accelerators, toolbar, palette, status panes, help button and the
// command routing of the keypad editor.
#include "CMainFrame.h"

#include "CPanelApp.h"
#include "CPanelView.h"
#include "PadwrightDialogs.h"
#include "PadwrightSettings.h"
#include "PadwrightTexts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Padwright;

namespace
{

// Ties every way of giving a command to one path. MakeAction keeps one action per command number,
// shared by the menus, the toolbar, the context menus and the shortcuts; triggering it calls
// Dispatch, which refreshes the enabled states, refuses a disabled command, hands the rest to the
// application, the document or the open label editor, and finally updates the views. Check marks
// and enabled states are derived from the document by UpdateCommandUI. The actions must exist
// before the toolbar is filled, and ActivateFrame places, sizes and shows the window once the
// frame is built.
enum Command
{
    // The numbers are also the keys for the menu texts, tool tips and action names, so a changed
    // value looks up another string.
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT = 57606,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_APP_EXIT = 57665,
    // First of a run of kRecentFiles consecutive numbers, one for each recent file; the numbers
    // right after it must stay free.
    ID_FILE_MRU_FILE1 = 57616,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_EDIT_CUT = 57635,
    ID_EDIT_COPY = 57634,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_DELETE = 32793,
    ID_EDIT_SELECT_ALL = 32791,
    ID_PROPERTIES = 32864,
    ID_PROPERTIES_KEY = 32795,
    ID_VIEW_GRID = 32771,
    ID_VIEW_BUTTONS = 32772,
    ID_VIEW_PICTURES = 32803,
    ID_VIEW_PANEL_IMAGE = 32783,
    ID_VIEW_DISPLAY = 32809,
    ID_REVERSE_PANEL = 32867,
    ID_IMPORT_PANEL = 32778,
    ID_EXPORT_PANEL = 32779,
    ID_EXPORT_TEMPLATE = 32863,
    ID_DELETE_PANEL = 32782,
    ID_LOAD_PICTURE = 32792,
    ID_BRING_FRONT = 32801,
    ID_SEND_BACK = 32802,
    ID_DRAW_BUTTON = 32837,
    ID_ERASE_BUTTON = 32839,
    ID_EDIT_TEXT_TOOL = 32774,
    ID_EDIT_IMAGES_TOOL = 32788,
    ID_OPTIONS = 32808,
    ID_HELP_MANUAL = 32841,
    ID_APP_ABOUT = 57664,
    ID_PICTURE_HELP = 32836,
};

} // namespace

CPaletteDlg::CPaletteDlg(QWidget* pParent) : QToolBar(PwText(455), pParent)
{
    setObjectName(QStringLiteral("Palette"));
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    AddTool(kToolDrawButtons, 452, "DrawButtonTool", style()->standardIcon(QStyle::SP_DialogApplyButton));
    AddTool(kToolEraseButtons, 454, "EraseButtonTool", style()->standardIcon(QStyle::SP_DialogDiscardButton));
    AddTool(kToolEditText, 446, "EditTextTool", style()->standardIcon(QStyle::SP_FileDialogContentsView));
    AddTool(kToolEditImages, 449, "EditImagesTool", style()->standardIcon(QStyle::SP_DirOpenIcon));
}

// Adds one tool as a checkable button and records its number, its button and the action that holds
// it. SetTool later needs the button, PrepareForFamily the action.
void CPaletteDlg::AddTool(int nTool, int nText, const char* pszName, const QIcon& icon)
{
    auto* pButton = new QToolButton(this);
    pButton->setObjectName(QString::fromLatin1(pszName));
    pButton->setText(PwText(nText));
    pButton->setToolTip(PwText(nText));
    pButton->setCheckable(true);
    pButton->setIcon(icon);
    // A widget of a tool bar does not follow the bar's style: the text under the icon is
    // asked for here.
    pButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    pButton->setIconSize(QSize(32, 32));
    pButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A tool bar shows and hides its widgets through the actions that hold them.
    QAction* pItem = addWidget(pButton);
    // The palette does not change the tool itself: it reports the click, the frame's SetTool
    // answers, and that calls back into the palette's SetTool to set the marks.
    connect(pButton, &QToolButton::clicked, this,
            [this, nTool]
            {
                // The keyboard goes back to the keypad.
                if (window() != nullptr)
                    window()->setFocus(Qt::OtherFocusReason);
                emit toolChosen(nTool);
            });
    m_Tools.push_back({nTool, pButton, pItem});
}

// Keeps at most one button checked. A click on the tool already in use first unchecks its button,
// and this loop checks it again. setChecked does not emit clicked, so no second round starts.
// kToolNone belongs to no button and so clears them all.
void CPaletteDlg::SetTool(int nTool)
{
    m_nTool = nTool;
    for (const Tool& tool : m_Tools)
        tool.pButton->setChecked(nTool == tool.nTool);
}

// The tools are for the grid families. For the free family they are hidden and disabled, and the
// current tool is dropped so that none stays active without a visible button. For a grid family
// the chosen tool is left as it is.
void CPaletteDlg::PrepareForFamily(bool bGrid)
{
    for (const Tool& tool : m_Tools)
        tool.pItem->setVisible(bGrid);
    setEnabled(bGrid);
    if (!bGrid)
        SetTool(kToolNone);
}

// The scheduler has no timer of its own: it starts and stops m_Timer through the first two
// callbacks and reads the time in milliseconds through the third. That is wall-clock time, so it
// jumps when the system clock is set.
CMainFrame::CMainFrame(CPanelApp& app)
    : m_App(app), m_Scheduler({[this](int nPeriod) { m_Timer.start(nPeriod); }, [this] { m_Timer.stop(); },
                               [] { return static_cast<std::int64_t>(QDateTime::currentMSecsSinceEpoch()); }})
{
    // Closes the loop: each timeout of the timer that the scheduler started goes back to the
    // scheduler.
    connect(&m_Timer, &QTimer::timeout, this, [this] { m_Scheduler.OnTimer(); });
    setObjectName(QStringLiteral("PadwrightFrame"));
    auto* pCentral = new QWidget(this);
    auto* pLayout = new QVBoxLayout(pCentral);
    // No margins or spacing, so the central area is just the panel with the help button below it;
    // FitToPanel takes the window size from these layouts.
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_pView = new CPanelView(app, pCentral);
    pLayout->addWidget(m_pView, 1);
    m_pHelpButton = new CTDHelpButton(PwText(451), 1, pCentral);
    m_pHelpButton->setObjectName(QStringLiteral("HelpButton"));
    m_pHelpButton->setFixedSize(400, 30);
    connect(m_pHelpButton, &QAbstractButton::clicked, &m_App, &CPanelApp::OnHelp);
    pLayout->addWidget(m_pHelpButton, 0, Qt::AlignLeft);
    setCentralWidget(pCentral);

    // Must come before the toolbar is filled: Action() returns null for a command not made yet,
    // and the helper below uses the pointer unchecked.
    BuildMenus();

    auto* pToolBar = addToolBar(QStringLiteral("Standard"));
    pToolBar->setObjectName(QStringLiteral("StandardBar"));
    pToolBar->setMovable(false);
    pToolBar->setIconSize(QSize(16, 16));
    // The tool tips are the strings of the commands.
    const auto tool = [&](int nCommand, QStyle::StandardPixmap icon)
    {
        QAction* pAction = Action(nCommand);
        // The action is shared, so the icon and tool tip set here belong to the same command in
        // the menus as well.
        pAction->setIcon(style()->standardIcon(icon));
        pAction->setToolTip(PwText(nCommand));
        pToolBar->addAction(pAction);
    };
    tool(ID_FILE_NEW, QStyle::SP_FileIcon);
    tool(ID_FILE_OPEN, QStyle::SP_DialogOpenButton);
    tool(ID_FILE_SAVE, QStyle::SP_DialogSaveButton);
    pToolBar->addSeparator();
    tool(ID_EDIT_UNDO, QStyle::SP_ArrowBack);
    pToolBar->addSeparator();
    tool(ID_VIEW_GRID, QStyle::SP_FileDialogDetailedView);

    m_pPalette = new CPaletteDlg(this);
    // The menu commands for the tools call SetTool too, so palette and menu end in the same place.
    connect(m_pPalette, &CPaletteDlg::toolChosen, this, &CMainFrame::SetTool);
    addToolBar(Qt::LeftToolBarArea, m_pPalette);

    m_pPane0 = new QLabel(this);
    m_pPane1 = new QLabel(this);
    m_pPane1->setObjectName(QStringLiteral("CellPane"));
    // Reserves room for a pair of two-digit numbers with some space around it, so the pane keeps
    // its width while the mouse moves over the cells. It is a minimum; a longer text can still
    // widen the pane.
    m_pPane1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("    (99, 99)    ")));
    // Takes all the spare width. A normal widget like this one is covered while a temporary
    // message such as a menu's status tip shows; the permanent cell pane is not.
    statusBar()->addWidget(m_pPane0, 1);
    statusBar()->addPermanentWidget(m_pPane1);
    connect(m_pView, &CPanelView::hoverCellChanged, this, [this](const QString& text) { SetStatusText(1, text); });
}

CMainFrame::~CMainFrame() = default;

// Makes the one action of a command and connects it to Dispatch. Call it once per number: a second
// call would replace the map entry while the first action stayed attached to the window.
QAction* CMainFrame::MakeAction(int nCommand, const QKeySequence& shortcut)
{
    auto* pAction = new QAction(PwMenuText(nCommand), this);
    pAction->setObjectName(QStringLiteral("Command%1").arg(nCommand));
    if (!shortcut.isEmpty())
    {
        pAction->setShortcut(shortcut);
        pAction->setShortcutContext(Qt::WindowShortcut);
    }
    // triggered comes from the user's menu, toolbar or key input, not from setChecked, so
    // UpdateCommandUI can set the marks without running commands.
    connect(pAction, &QAction::triggered, this, [this, nCommand] { Dispatch(nCommand); });
    m_Actions[nCommand] = pAction;
    // Adding the action to the window itself keeps its shortcut working when no menu of the menu
    // bar holds it, as with Redo and the pictures view.
    addAction(pAction);
    return pAction;
}

// Returns null for a number without an action; callers that may meet one must check.
QAction* CMainFrame::Action(int nCommand) const
{
    const auto it = m_Actions.find(nCommand);
    return it == m_Actions.end() ? nullptr : it->second;
}

// Works in three steps: all actions first, then the menu bar, then the context menus. The later
// steps only look up actions, so a new command needs its MakeAction line before it can be placed
// in a menu.
void CMainFrame::BuildMenus()
{
    // Every command, with the accelerators of the program.
    MakeAction(ID_FILE_NEW, QKeySequence(Qt::CTRL | Qt::Key_N));
    MakeAction(ID_FILE_OPEN, QKeySequence(Qt::CTRL | Qt::Key_O));
    MakeAction(ID_FILE_SAVE, QKeySequence(Qt::CTRL | Qt::Key_S));
    MakeAction(ID_FILE_SAVE_AS);
    MakeAction(ID_IMPORT_PANEL);
    MakeAction(ID_EXPORT_TEMPLATE);
    MakeAction(ID_EXPORT_PANEL);
    // Checkable gives the action its mark, but the document's flag decides: UpdateCommandUI writes
    // the mark from it each time.
    MakeAction(ID_REVERSE_PANEL)->setCheckable(true);
    MakeAction(ID_DELETE_PANEL);
    MakeAction(ID_FILE_PRINT, QKeySequence(Qt::CTRL | Qt::Key_P));
    MakeAction(ID_FILE_PRINT_PREVIEW);
    MakeAction(ID_APP_EXIT);
    // Dispatch has cases for the offsets 0 to 3, so a larger kRecentFiles needs more cases there.
    // All entries share the status text of the first.
    for (int i = 0; i < kRecentFiles; ++i)
        MakeAction(ID_FILE_MRU_FILE1 + i)->setStatusTip(PwText(ID_FILE_MRU_FILE1));
    QAction* pUndo = MakeAction(ID_EDIT_UNDO, QKeySequence(Qt::CTRL | Qt::Key_Z));
    // setShortcuts replaces the whole list, so Ctrl+Z has to be named again beside Alt+Backspace.
    pUndo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    MakeAction(ID_EDIT_REDO, QKeySequence(Qt::CTRL | Qt::Key_Y));
    MakeAction(ID_EDIT_CUT, QKeySequence(Qt::CTRL | Qt::Key_X));
    MakeAction(ID_EDIT_COPY, QKeySequence(Qt::CTRL | Qt::Key_Insert));
    MakeAction(ID_EDIT_PASTE, QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    MakeAction(ID_EDIT_DELETE, QKeySequence(Qt::Key_Delete));
    MakeAction(ID_EDIT_SELECT_ALL);
    MakeAction(ID_PROPERTIES, QKeySequence(Qt::CTRL | Qt::Key_R));
    MakeAction(ID_VIEW_GRID, QKeySequence(Qt::CTRL | Qt::Key_G))->setCheckable(true);
    MakeAction(ID_VIEW_BUTTONS, QKeySequence(Qt::CTRL | Qt::Key_B))->setCheckable(true);
    MakeAction(ID_VIEW_PICTURES, QKeySequence(Qt::CTRL | Qt::Key_M))->setCheckable(true);
    MakeAction(ID_VIEW_PANEL_IMAGE, QKeySequence(Qt::CTRL | Qt::Key_K))->setCheckable(true);
    MakeAction(ID_VIEW_DISPLAY, QKeySequence(Qt::CTRL | Qt::Key_L))->setCheckable(true);
    MakeAction(ID_BRING_FRONT, QKeySequence(QStringLiteral(">")));
    MakeAction(ID_SEND_BACK, QKeySequence(QStringLiteral("<")));
    MakeAction(ID_LOAD_PICTURE);
    MakeAction(ID_DRAW_BUTTON);
    MakeAction(ID_ERASE_BUTTON);
    MakeAction(ID_EDIT_TEXT_TOOL);
    MakeAction(ID_EDIT_IMAGES_TOOL);
    MakeAction(ID_OPTIONS)->setStatusTip(PwText(32808));
    MakeAction(ID_HELP_MANUAL);
    MakeAction(ID_APP_ABOUT);
    MakeAction(ID_PICTURE_HELP)->setEnabled(false);

    // The small numbers 1 to 7 are the keys of the menu titles: 1 to 5 for the menu bar, 6 and 7
    // for the import and export submenus, which the panel's context menu uses again.
    QMenu* pFile = menuBar()->addMenu(PwMenuText(1));
    pFile->addAction(Action(ID_FILE_NEW));
    pFile->addAction(Action(ID_FILE_OPEN));
    pFile->addSeparator();
    pFile->addAction(Action(ID_FILE_SAVE));
    pFile->addAction(Action(ID_FILE_SAVE_AS));
    pFile->addSeparator();
    QMenu* pImport = pFile->addMenu(PwMenuText(6));
    pImport->addAction(Action(ID_IMPORT_PANEL));
    QMenu* pExport = pFile->addMenu(PwMenuText(7));
    pExport->addAction(Action(ID_EXPORT_TEMPLATE));
    pExport->addSeparator();
    pExport->addAction(Action(ID_EXPORT_PANEL));
    pExport->addAction(Action(ID_REVERSE_PANEL));
    pFile->addAction(Action(ID_DELETE_PANEL));
    pFile->addSeparator();
    pFile->addAction(Action(ID_FILE_PRINT));
    pFile->addAction(Action(ID_FILE_PRINT_PREVIEW));
    pFile->addSeparator();
    // All the entries are placed once and stay in the menu; UpdateRecentFiles fills, shows and
    // hides them.
    for (int i = 0; i < kRecentFiles; ++i)
        pFile->addAction(Action(ID_FILE_MRU_FILE1 + i));
    pFile->addSeparator();
    pFile->addAction(Action(ID_APP_EXIT));
    QMenu* pEdit = menuBar()->addMenu(PwMenuText(2));
    pEdit->addAction(Action(ID_EDIT_UNDO));
    pEdit->addSeparator();
    pEdit->addAction(Action(ID_EDIT_DELETE));
    pEdit->addAction(Action(ID_EDIT_SELECT_ALL));
    pEdit->addSeparator();
    pEdit->addAction(Action(ID_PROPERTIES));
    QMenu* pView = menuBar()->addMenu(PwMenuText(3));
    pView->addAction(Action(ID_VIEW_GRID));
    pView->addAction(Action(ID_VIEW_BUTTONS));
    pView->addAction(Action(ID_VIEW_PANEL_IMAGE));
    pView->addAction(Action(ID_VIEW_DISPLAY));
    QMenu* pTools = menuBar()->addMenu(PwMenuText(4));
    pTools->addAction(Action(ID_DRAW_BUTTON));
    pTools->addAction(Action(ID_ERASE_BUTTON));
    pTools->addAction(Action(ID_EDIT_TEXT_TOOL));
    pTools->addAction(Action(ID_EDIT_IMAGES_TOOL));
    pTools->addSeparator();
    pTools->addAction(Action(ID_OPTIONS));
    QMenu* pHelp = menuBar()->addMenu(PwMenuText(5));
    pHelp->addAction(Action(ID_HELP_MANUAL));
    pHelp->addAction(Action(ID_APP_ABOUT));
    // States are brought up to date just before a menu opens. The import and export submenus need
    // no connection of their own, since the File menu has to open first.
    for (QMenu* pMenu : {pFile, pEdit, pView, pTools, pHelp})
        connect(pMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);

    auto* pButtonMenu = new QMenu(this);
    pButtonMenu->addAction(Action(ID_EDIT_DELETE));
    pButtonMenu->addAction(Action(ID_PROPERTIES));
    // The keys 153, 155 and 156 are the numbers by which callers ask ContextMenu for a menu; they
    // are separate from the command numbers.
    m_ContextMenus[153] = pButtonMenu;
    auto* pPictureMenu = new QMenu(this);
    pPictureMenu->addAction(Action(ID_EDIT_CUT));
    pPictureMenu->addAction(Action(ID_EDIT_COPY));
    pPictureMenu->addAction(Action(ID_EDIT_PASTE));
    pPictureMenu->addSeparator();
    pPictureMenu->addAction(Action(ID_EDIT_DELETE));
    pPictureMenu->addSeparator();
    pPictureMenu->addAction(Action(ID_BRING_FRONT));
    pPictureMenu->addAction(Action(ID_SEND_BACK));
    pPictureMenu->addSeparator();
    pPictureMenu->addAction(Action(ID_LOAD_PICTURE));
    pPictureMenu->addAction(Action(ID_PICTURE_HELP));
    m_ContextMenus[155] = pPictureMenu;
    auto* pPanelMenu = new QMenu(this);
    QMenu* pPanelImport = pPanelMenu->addMenu(PwMenuText(6));
    pPanelImport->addAction(Action(ID_IMPORT_PANEL));
    QMenu* pPanelExport = pPanelMenu->addMenu(PwMenuText(7));
    pPanelExport->addAction(Action(ID_EXPORT_TEMPLATE));
    pPanelExport->addSeparator();
    pPanelExport->addAction(Action(ID_EXPORT_PANEL));
    pPanelExport->addAction(Action(ID_REVERSE_PANEL));
    pPanelMenu->addAction(Action(ID_DELETE_PANEL));
    m_ContextMenus[156] = pPanelMenu;
    for (auto& [nId, pMenu] : m_ContextMenus)
        connect(pMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
}

// Returns the menu with its states refreshed, or null for an unknown number. The frame keeps the
// menu, so the caller must not delete it.
QMenu* CMainFrame::ContextMenu(int nMenu)
{
    UpdateCommandUI();
    const auto it = m_ContextMenus.find(nMenu);
    return it == m_ContextMenus.end() ? nullptr : it->second;
}

// Derives the states afresh from the document, the selection, the clipboard and the label editor,
// keeping nothing between calls. It runs before a menu shows, at the start of Dispatch and after a
// tool change. While a label is being edited, the edit commands describe the editor's text instead
// of the document's selection.
void CMainFrame::UpdateCommandUI()
{
    CPanelDoc& doc = m_App.Doc();
    const bool bFree = doc.IsFreeFamily();
    const bool bEditing = m_pView->IsEditingLabel();
    const bool bSelection = !doc.selection.IsEmpty();
    const auto enable = [this](int nCommand, bool bEnabled)
    {
        if (QAction* p = Action(nCommand))
            p->setEnabled(bEnabled);
    };
    const auto check = [this](int nCommand, bool bChecked)
    {
        if (QAction* p = Action(nCommand))
            p->setChecked(bChecked);
    };
    enable(ID_EDIT_UNDO, bEditing ? m_pView->LabelEditor()->isUndoAvailable() : doc.CanUndo());
    // Off during label editing because Dispatch sends Redo to the document alone; it would change
    // the document behind the open editor.
    enable(ID_EDIT_REDO, !bEditing && doc.CanRedo());
    const QMimeData* pClip = QApplication::clipboard()->mimeData();
    // Either the program's own format or any image counts as something to paste.
    const bool bClip = pClip != nullptr && (pClip->hasFormat(CPanelApp::ClipboardFormat()) || pClip->hasImage());
    // During label editing Paste is enabled whatever the clipboard holds; otherwise it needs
    // usable content and a grid family.
    enable(ID_EDIT_PASTE, bEditing || (bClip && !bFree));
    // The conditional binds last: while editing, selected text decides alone; otherwise there must
    // be a selection and the family must not be the free one.
    enable(ID_EDIT_DELETE, bEditing ? m_pView->LabelEditor()->hasSelectedText() : bSelection && !bFree);
    enable(ID_EDIT_CUT, bEditing ? m_pView->LabelEditor()->hasSelectedText() : bSelection);
    enable(ID_EDIT_COPY, bEditing ? m_pView->LabelEditor()->hasSelectedText() : bSelection);
    enable(ID_EDIT_SELECT_ALL, !doc.buttons.IsEmpty() && !bFree);
    enable(ID_BRING_FRONT, bSelection);
    enable(ID_SEND_BACK, bSelection);
    // In the free family one or more marked buttons are enough. In the others exactly one object
    // must be selected, and it must be a button: two buttons or a single picture leave the command
    // disabled. The count is tested first, so front() is not reached on an empty selection.
    bool bProperties = false;
    if (bFree)
        for (const auto& p : doc.buttons.Items())
            bProperties = bProperties || p->bMarked;
    else
        bProperties =
            doc.selection.Count() == 1 && dynamic_cast<CButtonList::Item*>(doc.selection.Items().front()) != nullptr;
    enable(ID_PROPERTIES, bProperties);
    enable(ID_VIEW_GRID, !bFree);
    check(ID_VIEW_GRID, doc.bGridLines);
    enable(ID_VIEW_BUTTONS, !bFree);
    // The document stores what is hidden, the menu shows what is visible, so these marks are
    // negated. The grid and the reversed panel image are stored directly.
    check(ID_VIEW_BUTTONS, !doc.bButtonsHidden);
    enable(ID_VIEW_PICTURES, !bFree);
    check(ID_VIEW_PICTURES, !doc.bPicturesHidden);
    check(ID_VIEW_PANEL_IMAGE, !doc.bPanelImageHidden);
    check(ID_VIEW_DISPLAY, !doc.bDisplayHidden);
    check(ID_REVERSE_PANEL, doc.bReversePanelImage);
    enable(ID_EXPORT_PANEL, doc.pPanelImage != nullptr);
    // Stays enabled without an image when the background is not white, since there is still
    // something to delete.
    enable(ID_DELETE_PANEL, doc.pPanelImage != nullptr || doc.background != kWhite);
    enable(ID_LOAD_PICTURE, !doc.bPicturesHidden);
    // A tool is offered only while the things it works on are visible; Dispatch drops the matching
    // tool when they are hidden.
    enable(ID_DRAW_BUTTON, !bFree && !doc.bButtonsHidden);
    enable(ID_ERASE_BUTTON, !bFree && !doc.bButtonsHidden);
    enable(ID_EDIT_TEXT_TOOL, !bFree && !doc.bButtonsHidden);
    enable(ID_EDIT_IMAGES_TOOL, !bFree && !doc.bPicturesHidden);
}

// Runs one command for menus, toolbar and shortcuts alike. A refused command returns early and
// changes nothing; all others, unknown numbers included, end with an update of the views.
void CMainFrame::Dispatch(int nCommand)
{
    CPanelDoc& doc = m_App.Doc();
    // Null means no label is being edited; the edit commands then go to the document or the
    // application.
    QLineEdit* pEditor = m_pView->IsEditingLabel() ? m_pView->LabelEditor() : nullptr;
    // A shortcut arrives without a menu having been opened, so the states may be out of date; they
    // are refreshed before the enabled test. A command without an action passes that test.
    UpdateCommandUI();
    if (QAction* pAction = Action(nCommand); pAction != nullptr && !pAction->isEnabled())
        return;
    switch (nCommand)
    {
    case ID_FILE_NEW:
        m_App.OnFileNew();
        break;
    case ID_FILE_OPEN:
        m_App.OnFileOpen();
        break;
    case ID_FILE_SAVE:
        m_App.OnFileSave();
        break;
    case ID_FILE_SAVE_AS:
        m_App.OnFileSaveAs();
        break;
    case ID_FILE_PRINT:
        m_App.OnPrint();
        break;
    case ID_FILE_PRINT_PREVIEW:
        m_App.OnPrintPreview();
        break;
    case ID_APP_EXIT:
        // Goes through closeEvent, where the user can still keep the window open.
        close();
        break;
    case ID_FILE_MRU_FILE1:
    case ID_FILE_MRU_FILE1 + 1:
    case ID_FILE_MRU_FILE1 + 2:
    case ID_FILE_MRU_FILE1 + 3:
        // Turns the command number into an index from 0: 57618 - 57616 = 2, the third file.
        m_App.OpenRecentFile(nCommand - ID_FILE_MRU_FILE1);
        break;
    case ID_EDIT_UNDO:
        if (pEditor != nullptr)
            pEditor->undo();
        else
            doc.Undo();
        break;
    case ID_EDIT_REDO:
        doc.Redo();
        break;
    case ID_EDIT_CUT:
        if (pEditor != nullptr)
            pEditor->cut();
        else
            m_App.OnCut();
        break;
    case ID_EDIT_COPY:
        if (pEditor != nullptr)
            pEditor->copy();
        else
            m_App.OnCopy();
        break;
    case ID_EDIT_PASTE:
        if (pEditor != nullptr)
            pEditor->paste();
        else
            m_App.OnPaste();
        break;
    case ID_EDIT_DELETE:
        if (pEditor != nullptr)
            pEditor->del();
        else
            doc.DeleteSelection();
        break;
    case ID_EDIT_SELECT_ALL:
        doc.SelectAll();
        break;
    case ID_PROPERTIES:
    case ID_PROPERTIES_KEY:
        m_App.OnProperties();
        break;
    case ID_VIEW_GRID:
        doc.bGridLines = !doc.bGridLines;
        break;
    case ID_VIEW_BUTTONS:
        doc.bButtonsHidden = !doc.bButtonsHidden;
        // The drawing, erasing and text tools work on buttons, so they are given up when the
        // buttons disappear. The image tool stays.
        if (doc.bButtonsHidden &&
            (GetTool() == kToolDrawButtons || GetTool() == kToolEraseButtons || GetTool() == kToolEditText))
            ResetTool();
        break;
    case ID_VIEW_PICTURES:
        doc.bPicturesHidden = !doc.bPicturesHidden;
        // The selection is emptied as the pictures vanish, so that no later command acts on an
        // object the user cannot see. Showing them again leaves the selection alone.
        if (doc.bPicturesHidden)
            doc.selection.Clear();
        if (doc.bPicturesHidden && GetTool() == kToolEditImages)
            ResetTool();
        break;
    case ID_VIEW_PANEL_IMAGE:
        doc.bPanelImageHidden = !doc.bPanelImageHidden;
        break;
    case ID_VIEW_DISPLAY:
        doc.bDisplayHidden = !doc.bDisplayHidden;
        break;
    case ID_REVERSE_PANEL:
        doc.bReversePanelImage = !doc.bReversePanelImage;
        break;
    case ID_IMPORT_PANEL:
        m_App.OnImportPanelImage();
        break;
    case ID_EXPORT_PANEL:
        m_App.OnExportPanelImage();
        break;
    case ID_EXPORT_TEMPLATE:
        m_App.OnExportButtonTemplate();
        break;
    case ID_DELETE_PANEL:
        m_App.OnDeletePanelImage();
        break;
    case ID_LOAD_PICTURE:
        m_App.OnLoadPicture();
        break;
    case ID_BRING_FRONT:
        doc.BringToFront();
        break;
    case ID_SEND_BACK:
        doc.SendToBack();
        break;
    case ID_DRAW_BUTTON:
        SetTool(kToolDrawButtons);
        break;
    case ID_ERASE_BUTTON:
        SetTool(kToolEraseButtons);
        break;
    case ID_EDIT_TEXT_TOOL:
        SetTool(kToolEditText);
        break;
    case ID_EDIT_IMAGES_TOOL:
        // The keyboard focus goes to the frame before the tool changes, as it does after a click
        // in the palette.
        setFocus(Qt::OtherFocusReason);
        SetTool(kToolEditImages);
        break;
    case ID_OPTIONS:
        m_App.OnOptions();
        break;
    case ID_HELP_MANUAL:
        m_App.OnHelp();
        break;
    case ID_APP_ABOUT:
        m_App.OnAbout();
        break;
    default:
        break;
    }
    m_App.UpdateAllViews();
}

// Matches the prepared entries to the current list. With two files and four entries, the first two
// show the files and the other two are hidden.
void CMainFrame::UpdateRecentFiles()
{
    // Without entries the first item stands disabled as the list's place.
    const QStringList& files = m_App.RecentFiles();
    for (int i = 0; i < kRecentFiles; ++i)
    {
        QAction* pAction = Action(ID_FILE_MRU_FILE1 + i);
        if (pAction == nullptr)
            continue;
        if (i < files.size())
        {
            // The number follows "&" and so becomes the entry's access key. The path is inserted
            // last, so a percent sign inside it is not taken for a placeholder.
            pAction->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])));
            pAction->setEnabled(true);
            pAction->setVisible(true);
        }
        else
        {
            pAction->setText(PwMenuText(ID_FILE_MRU_FILE1));
            pAction->setEnabled(false);
            // The placeholder is shown for the first entry alone, and only when the list is empty.
            pAction->setVisible(i == 0 && files.isEmpty());
        }
    }
}

// Palette clicks and menu commands both end here. The selection is cleared before UpdateCommandUI
// because many states depend on it; in the opposite order Cut, Copy and others would stay enabled
// with nothing selected.
void CMainFrame::SetTool(int nTool)
{
    m_pPalette->SetTool(nTool);
    m_App.Doc().selection.Clear();
    UpdateCommandUI();
    m_pView->update();
}

// Pane 0 is the wide one on the left; any other number means the cell pane.
void CMainFrame::SetStatusText(int nPane, const QString& text)
{
    (nPane == 0 ? m_pPane0 : m_pPane1)->setText(text);
}

void CMainFrame::SetTitleText(const QString& text)
{
    setWindowTitle(text + QStringLiteral(" - TD Padwright"));
}

// Changes visibility alone. FitToPanel gives the window a fixed size, so the window does not
// shrink or grow until that is called again.
void CMainFrame::ShowToolsAndHelp(bool bShow)
{
    m_pPalette->setVisible(bShow);
    m_pHelpButton->setVisible(bShow);
}

// Sizes the panel view for the current family and then the window around it. Call it again after a
// change of family, as both sizes are fixed and nothing else here adjusts them.
void CMainFrame::FitToPanel()
{
    const FamilyInfo& family = GetFamilyInfo(m_App.GetFamily());
    m_pView->setFixedSize(family.nDisplayWidth, family.nDisplayHeight);
    // The layouts learn the new panel size at once (their own update would come later, after
    // the size below was taken), and the window takes exactly what they need around the
    // panel, smaller or larger than before.
    for (QWidget* pWidget = m_pView->parentWidget(); pWidget != nullptr && pWidget != this;
         pWidget = pWidget->parentWidget())
        if (QLayout* pLayout = pWidget->layout())
            pLayout->activate();
    if (QLayout* pLayout = layout())
    {
        // Discards the size the layout has cached, so that sizeHint() below is computed with the
        // new panel.
        pLayout->invalidate();
        pLayout->activate();
    }
    // A fixed size also keeps the user from resizing the window, so it fits the panel exactly.
    setFixedSize(sizeHint());
}

// Puts the window at its stored place, or in the middle of the desktop when none is stored, fits
// it to the panel, prepares the palette and shows it.
void CMainFrame::ActivateFrame()
{
    CRDCLg_oRegCUser& user = m_App.UserSettings();
    // Serves as the default for a missing value, so that 0 and negative coordinates, valid on a
    // desktop with several screens, are not mistaken for one.
    constexpr int kUnset = 0x7FFFFFFF;
    const int nLeft = user.ReadInt("WindowStates\\Frame", "NormalPositionLeft", kUnset);
    const int nTop = user.ReadInt("WindowStates\\Frame", "NormalPositionTop", kUnset);
    const int nRight = user.ReadInt("WindowStates\\Frame", "NormalPositionRight", kUnset);
    const int nBottom = user.ReadInt("WindowStates\\Frame", "NormalPositionBottom", kUnset);
    // The stored right and bottom lie one past the edge, while QRect built from two points
    // includes its last pixel. Left 100 and right 900 give the columns 100 to 899, a width of 800;
    // closeEvent adds the 1 back.
    QRect normal(QPoint(nLeft, nTop), QPoint(nRight - 1, nBottom - 1));
    if (nLeft == kUnset && nTop == kUnset && nRight == kUnset && nBottom == kUnset)
    {
        // First start: a 960 × 740 area centred on the desktop, within its edges.
        const QRect desktop = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 960, 700);
        // A desktop smaller than the area limits it. On 1920 × 1040 the full 960 × 740 fits and
        // starts at (1920 - 960) / 2 = 480 and (1040 - 740) / 2 = 150.
        const int w = std::min(960, desktop.width());
        const int h = std::min(740, desktop.height());
        normal = QRect(desktop.left() + (desktop.width() - w) / 2, desktop.top() + (desktop.height() - h) / 2, w, h);
    }
    // Just the corner of the rectangle is used; the width and height served for centring, and
    // FitToPanel decides the real size.
    move(normal.topLeft());
    FitToPanel();
    PreparePalette();
    show();
}

// The palette asks whether the family has a grid, which is the opposite of the document's
// question, hence the negation.
void CMainFrame::PreparePalette()
{
    m_pPalette->PrepareForFamily(!m_App.Doc().IsFreeFamily());
}

// Asks about unsaved changes first. If SaveModified returns false the window stays open and no
// position is written; otherwise the position is stored for the next ActivateFrame.
void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    if (!m_App.SaveModified())
    {
        pEvent->ignore();
        return;
    }
    const QRect r = geometry();
    CRDCLg_oRegCUser& user = m_App.UserSettings();
    // These three values are constants, written with the position; ActivateFrame reads back the
    // four edges alone.
    user.WriteInt("WindowStates\\Frame", "Length", 44);
    user.WriteInt("WindowStates\\Frame", "Flags", 0);
    user.WriteInt("WindowStates\\Frame", "ShowCmd", 1);
    user.WriteInt("WindowStates\\Frame", "NormalPositionLeft", r.left());
    user.WriteInt("WindowStates\\Frame", "NormalPositionTop", r.top());
    // QRect's right and bottom are the last pixels inside, so 1 is added to store the edge just
    // past them, the form that ActivateFrame expects.
    user.WriteInt("WindowStates\\Frame", "NormalPositionRight", r.right() + 1);
    user.WriteInt("WindowStates\\Frame", "NormalPositionBottom", r.bottom() + 1);
    pEvent->accept();
}
