// ITDPanelCanvas: the drawing surface the keypad panel draws on; the program implements it
// with its painter, so that this library stays free of the user-interface toolkit.
#pragma once

#include <win/WinTypes.h>

struct IMG_DESCRIPTOR;

class ITDPanelCanvas
{
public:
    virtual ~ITDPanelCanvas() = default;

    virtual bool IsPrinting() const = 0;
    virtual void FillRect(const RECT& rect, COLORREF colour) = 0;
    // Draws the image area with its top-left corner at (x, y).
    virtual void DrawImage(const IMG_DESCRIPTOR& image, int x, int y) = 0;
    // The same, leaving the surface unchanged where a pixel has the transparent colour.
    virtual void DrawTransparentImage(const IMG_DESCRIPTOR& image, int x, int y, COLORREF transparent) = 0;
    // Draws a rectangle with the surface's current pen, filled with the colour.
    virtual void DrawRectangle(const RECT& rect, COLORREF fill) = 0;
};
