// TDPanelCanvasMaker: turns a drawing context of the user interface into a panel canvas. The
// program installs its maker at start-up, so that the libraries below the user interface can
// draw a keypad panel on the contexts handed to them without knowing the toolkit.
#pragma once

#include <win/WinTypes.h>

#include <memory>

class CDC;
class ITDPanelCanvas;

class ITDPanelCanvasMaker
{
public:
    virtual ~ITDPanelCanvasMaker() = default;

    // A canvas over the context (null when the context cannot be drawn on) and, in rect, the
    // area of the context to draw the panel into. The canvas lives no longer than the context.
    virtual std::unique_ptr<ITDPanelCanvas> MakeCanvas(CDC* pDC, RECT& rect) = 0;
};

// The installed maker (not owned; null to remove it), and the one installed now.
void TDSetPanelCanvasMaker(ITDPanelCanvasMaker* pMaker);
ITDPanelCanvasMaker* TDGetPanelCanvasMaker();
