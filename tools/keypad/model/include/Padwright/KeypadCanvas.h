// KeypadCanvas: what the keypad's model objects draw on; the program implements it over its
// drawing platform (screen, printer or image).
#pragma once

#include "Padwright/KeypadGrid.h"
#include "Padwright/KeypadImage.h"

#include <string>

namespace Padwright
{

class CPicture;

class KeypadCanvas
{
public:
    virtual ~KeypadCanvas() = default;
    // The picture at (x, y); its transparent colour leaves the canvas as it was.
    virtual void DrawPicture(const CPicture& picture, int x, int y) = 0;
    virtual void FillRect(const Rect& rect, ColourRef colour) = 0;
    // One-pixel line from the first point to the second, both included.
    virtual void DrawLine(int x0, int y0, int x1, int y1, ColourRef colour) = 0;
    // Black text, transparent background, at the rectangle's top left.
    virtual void DrawText(const Rect& rect, const std::string& text) = 0;
    // A selection handle: an 8 × 8 square centred on the point, white outline, black fill.
    virtual void DrawHandle(int x, int y) = 0;
    // The rectangle of a tracking gesture: dotted black, two units wide, on white.
    virtual void DrawTrackingRect(const Rect& rect) = 0;
};

} // namespace Padwright
