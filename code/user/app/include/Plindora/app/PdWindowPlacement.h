// Stored placement of the main window (kind 0) and the five editor windows (kinds 1-5), the
// stacking order of the editor windows, and the recent-file list, all in the product's
// current-user settings.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <QRect>

#include <array>
#include <vector>

class CRegDeclKey;

inline constexpr LONG PD_BAD_WINDOW_KIND = static_cast<LONG>(0xA0000049);

struct PdWindowPlacement
{
    LONG visible = 0;
    LONG minimized = 0;
    LONG maximized = 0;
    LONG x = 50;
    LONG y = 50;
    LONG width = -1;
    LONG height = -1;
};

// The key of a window kind, null outside 0-5; the program editor's key is named "OB".
CRegDeclKey* PdGetWindowPlacementKey(int nKind);
// 0, or PD_BAD_WINDOW_KIND for a kind outside 0-5. A position outside -2049..2048 becomes 0;
// the main window never stored takes X and Y 100 and the desktop less 200 each way.
LONG PdReadWindowPlacement(int nKind, PdWindowPlacement& placement);
LONG PdWriteWindowPlacement(int nKind, const PdWindowPlacement& placement);
// A window's rectangle moved, and cut where it is larger, to lie wholly inside the area; an
// empty or invalid rectangle takes the whole area.
QRect PdFitIntoArea(const QRect& window, const QRect& area);
// The rectangle of a window when its area changes from before to now: a window that filled
// the area before fills it now, any other takes the place it was given (wanted) as far as it
// fits, so that a passing shrink of the area loses nothing.
QRect PdFollowArea(const QRect& window, const QRect& wanted, const QRect& before, const QRect& now);
LONG PdSaveEditorWindowOrder(const std::array<BYTE, 5>& order);
// The stored order; duplicates give the default 5, 4, 3, 2, 1.
std::array<BYTE, 5> PdLoadEditorWindowOrder();

// The recent-file list: four entries, the newest first, kept as the user chose them (no
// change of letter case).
class PdRecentFileList
{
public:
    static constexpr int kSize = 4;
    void Load();
    void Save() const;
    // Puts the path at the top (removing an equal entry further down).
    void Add(const CString& path);
    void Remove(int nIndex);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    CString GetAt(int nIndex) const;

private:
    std::vector<CString> m_entries;
};
