// SelectionTracker: the selected pictures and buttons of a keypad and the press, drag and
// release by which the user selects, moves, resizes and rubber-band selects them.
#pragma once

#include "Padwright/KeyPadGridCells.h"
#include "Padwright/KeypadButtons.h"
#include "Padwright/KeypadCanvas.h"
#include "Padwright/KeypadPictures.h"
#include "Padwright/Selection.h"

namespace Padwright
{

// Mouse flags as the view passes them.
inline constexpr unsigned kTrackShift = 1;
inline constexpr unsigned kTrackControl = 2;

class SelectionTracker
{
public:
    enum Mode
    {
        RubberBand = 0,
        Move = 1,
        Resize = 2
    };

    struct Hit
    {
        Selection::Item* pItem = nullptr;
        bool bPicture = false;
        CButtonList::Item* pButton = nullptr;
    };

    // The lists and the selection are the document's.
    SelectionTracker(CPictureList& pictures, CButtonList& buttons, Selection::ItemSet& selection)
        : m_Pictures(pictures), m_Buttons(buttons), m_Selection(selection)
    {
    }

    bool IsSingle() const { return m_Selection.Count() == 1; }
    // Clears, then selects every picture and every button from the top down.
    void SelectAll();
    // Handles on the border edges of the selected buttons' cells, the eight handles of the
    // selected pictures, and the tracking rectangle while tracking.
    void Draw(KeypadCanvas& canvas, const GridCells& cells, const ViewGeometry& view) const;
    Hit HitTest(Point point) const;
    // 0, or the handle 1 to 8 of the item's rectangle whose square holds the point.
    static int HandleAt(const Rect& rect, Point point);
    void MouseDown(unsigned flags, Point point);
    void MouseMove(unsigned flags, Point point);
    // True when a move, resize or band was carried out.
    bool MouseUp(unsigned flags, Point point);
    void CancelTracking()
    {
        m_bTracking = false;
        m_nDelay = 0;
    }

    bool IsTracking() const { return m_bTracking; }
    Mode GetMode() const { return m_eMode; }
    Rect TrackingRect() const { return m_Tracking; }

private:
    static Rect Normalised(const Rect& r);
    Rect ResizedAt(int dx, int dy, bool bKeepRatio) const;

    CPictureList& m_Pictures;
    CButtonList& m_Buttons;
    Selection::ItemSet& m_Selection;
    bool m_bTracking = false;
    Mode m_eMode = RubberBand;
    int m_nHandle = 0;
    Selection::Item* m_pResizeItem = nullptr;
    Rect m_Start;
    Point m_StartPoint;
    Rect m_Tracking;
    int m_nDelay = 0;
};

} // namespace Padwright
