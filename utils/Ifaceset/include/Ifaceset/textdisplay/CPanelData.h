// CPanelData: the custom keypad of a text display: its key and picture lists, background
// picture and colour, the keypad layout it is read from and written to, and the drawing of
// the panel with its display window.
#pragma once

#include "Ifaceset/textdisplay/CButtonList.h"
#include "Ifaceset/image/CPictureList.h"
#include "Ifaceset/image/IMG_DESCRIPTOR.h"

#include <win/WinTypes.h>

class CPicture;
class IRecordStream;
class ITDPanelCanvas;

class CPanelData final
{
public:
    CPanelData() = default;
    CPanelData(const CPanelData& other);
    // Copies the colour, a picture of its own for the background, the picture list (its
    // items share the other's pictures) and the key list.
    CPanelData& operator=(const CPanelData& other);
    ~CPanelData();

    COLORREF GetBackgroundColour() const { return m_nBackgroundColour; }
    void SetBackgroundColour(COLORREF colour) { m_nBackgroundColour = colour; }
    bool HasBackgroundPicture() const { return m_pBackground != nullptr; }
    // Takes the image over as the background picture (the caller's descriptor is zeroed).
    void SetBackgroundPicture(IMG_DESCRIPTOR* pImage);
    // The background picture's image (all zero without one).
    const IMG_DESCRIPTOR& GetBackgroundPicture() const;
    const CPicture* GetBackground() const { return m_pBackground; }
    CButtonList& GetButtonList() { return m_Buttons; }
    const CButtonList& GetButtonList() const { return m_Buttons; }
    CPictureList& GetPictureList() { return m_Pictures; }
    const CPictureList& GetPictureList() const { return m_Pictures; }
    // Releases the background picture and empties both lists.
    void Empty();

    // Reads a keypad: tag (not looked at), version (one newer than "R01.00" gives false; bytes
    // after it that are no version text throw SC_PRJ_FILE_CORRUPT),
    // the key and picture lists, the background picture and the background colour. The
    // display model is not compared with the keypad's family. The panel changes only when
    // the whole keypad reads; bad input throws its status code.
    bool Load(IRecordStream& stream, BYTE nModel);
    // Writes the keypad with the tag "TDP".
    void Save(IRecordStream& stream) const;

    // The display window's rectangle for a drawing rectangle and display model.
    static RECT GetDisplayWindowRect(const RECT& rect, BYTE nModel);
    // White ground, the background picture scaled to the rectangle, the window in green.
    void DrawBackground(ITDPanelCanvas& canvas, const RECT& rect, BYTE nModel);

private:
    void ReleaseBackground();

    COLORREF m_nBackgroundColour = 0;
    CPicture* m_pBackground = nullptr;
    CPictureList m_Pictures;
    CButtonList m_Buttons;
};
