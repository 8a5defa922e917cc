// PdCustomToolBar: what makes one of the main frame's toolbars customisable. It sits on the
// toolbar (and goes with it): it knows the bar's default buttons, keeps the bar's button list
// in the user's settings, and while the Customize sheet is open lets the user drag buttons
// onto the bar from the sheet's button groups or from another bar, move them, and drag them
// off the bar to remove them.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <QObject>
#include <QPoint>

#include <functional>
#include <vector>

// The Reset entry of a toolbar's menu while customising.
inline constexpr UINT IDS_PD_TOOLBAR_RESET = 19694;

class QAction;
class QMimeData;
class QToolBar;

class PdCustomToolBar final : public QObject
{
public:
    // The format of a dragged button: "<process id> <command id> <source bar id> <index>".
    static constexpr const char* kMimeType = "application/x-zel-toolbar-button";

    // Makes an action of a command for a bar (icon, tool tip, routing): the main frame's.
    using ActionFactory = std::function<QAction*(UINT nID, QToolBar* pBar)>;

    // Attaches to `pBar`, which owns the object; the bar's buttons now are its shipped ones.
    // A button list stored for the bar replaces them.
    PdCustomToolBar(QToolBar* pBar, UINT nBarId, ActionFactory factory);
    ~PdCustomToolBar() override;

    static PdCustomToolBar* Of(const QToolBar* pBar);
    QToolBar* GetToolBar() const { return m_pBar; }
    UINT GetBarId() const { return m_nBarId; }

    std::vector<UINT> GetButtons() const;
    const std::vector<UINT>& GetDefaultButtons() const { return m_defaults; }
    // Replaces the buttons; the list is stored.
    void SetButtons(const std::vector<UINT>& buttons);
    void InsertButton(int nIndex, UINT nID);
    void RemoveButton(int nIndex);
    // Back to the shipped buttons; the stored list goes.
    void ResetButtons();

    // Customising mode of every customisable bar (the Customize sheet's Commands page): the
    // buttons then drag instead of running their commands.
    static void SetConfigMode(BOOL bOn);
    static BOOL IsConfigMode();
    // Lets the buttons of a bar that is not customisable (the sheet's button groups) be
    // dragged onto customisable bars; they carry their command in the action's data.
    static void MakeDragSource(QToolBar* pBar);

    // The data of a drag of button `nIndex` of a bar (bar id 0 for a sheet's group).
    static QMimeData* MakeButtonMime(UINT nID, UINT nSourceBarId, int nIndex);
    // A drop at a point of the bar: only a button dragged in this process, in customising
    // mode, is taken. Answers whether the bar took it.
    BOOL DropButton(const QMimeData* pData, const QPoint& point, BOOL bFromThisProcess);
    // The end of a drag of one of this bar's buttons that no bar took: the button goes.
    void OnButtonDraggedOff(int nIndex);

    // The tool tip of a command as the frame gives it, cut to 80 characters.
    static CString CutToolTip(const CString& text);
    // A button's tool tip: the main frame's tool tip text of the command (at most 80
    // characters); FALSE when the command has none or the main window is not the frame.
    static BOOL OnNeedText(UINT nID, CString& text);
    // While customising, the bar's context menu offers Reset; the caller owns it.
    class QMenu* BuildConfigMenu();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Rebuild(const std::vector<UINT>& buttons);
    void Store() const;
    BOOL LoadStored(std::vector<UINT>& buttons) const;
    int IndexAt(const QPoint& point) const;
    void WatchButtons();

    QToolBar* m_pBar;
    UINT m_nBarId;
    std::vector<UINT> m_defaults;
    ActionFactory m_factory;
    QPoint m_pressAt;
    QObject* m_pPressed = nullptr;
};
