// PdPanelCanvas: the keypad panel canvas over a drawing context of the window model, and the
// maker that the program installs so that the libraries below it can draw panels.
#pragma once

#include <Ifaceset/textdisplay/ITDPanelCanvas.h>
#include <Ifaceset/textdisplay/TDPanelCanvasMaker.h>

class CDC;

class PdPanelCanvas final : public ITDPanelCanvas
{
public:
    // Draws with the context's painter; the context must have one.
    explicit PdPanelCanvas(CDC& dc);

    bool IsPrinting() const override;
    void FillRect(const RECT& rect, COLORREF colour) override;
    void DrawImage(const IMG_DESCRIPTOR& image, int x, int y) override;
    void DrawTransparentImage(const IMG_DESCRIPTOR& image, int x, int y, COLORREF transparent) override;
    void DrawRectangle(const RECT& rect, COLORREF fill) override;

private:
    CDC& m_DC;
};

class PdPanelCanvasMaker final : public ITDPanelCanvasMaker
{
public:
    // A canvas for a context with a painter, drawing into the whole of the painter's device.
    std::unique_ptr<ITDPanelCanvas> MakeCanvas(CDC* pDC, RECT& rect) override;
};

// Installs the program's maker (once; it lives as long as the program).
void PdInstallPanelCanvasMaker();
