// CPanelData: the custom keypad of a text display: background picture and colour, and the
// drawing of the panel with its display window.
#pragma once

#include "Ifaceset/IMG_DESCRIPTOR.h"

#include <win/WinTypes.h>

class ITDPanelCanvas;

class CPanelData final
{
public:
    CPanelData() = default;
    CPanelData(const CPanelData& other);
    CPanelData& operator=(const CPanelData& other);
    ~CPanelData();

    COLORREF GetBackgroundColour() const { return m_nBackgroundColour; }
    void SetBackgroundColour(COLORREF colour) { m_nBackgroundColour = colour; }
    bool HasBackgroundPicture() const { return m_Background.pHeader != nullptr; }
    // Takes the image over (the panel frees it); the caller's descriptor is zeroed.
    void SetBackgroundPicture(IMG_DESCRIPTOR* pImage);
    const IMG_DESCRIPTOR& GetBackgroundPicture() const { return m_Background; }

    // The display window's rectangle for a drawing rectangle and display model.
    static RECT GetDisplayWindowRect(const RECT& rect, BYTE nModel);
    // White ground, the background picture scaled to the rectangle, the window in green.
    void DrawBackground(ITDPanelCanvas& canvas, const RECT& rect, BYTE nModel);

private:
    COLORREF m_nBackgroundColour = 0;
    IMG_DESCRIPTOR m_Background{};
};
