// CPanelData: the keypad layout's reader and writer, and the drawing of a custom keypad panel.
#include "Ifaceset/textdisplay/CPanelData.h"

#include "Ifaceset/image/CPicture.h"
#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/ITDPanelCanvas.h"

#include <cstring>
#include <utility>

namespace
{

// With their terminating zeros the version takes 7 bytes and the tag 4, which together fill the
// 11-byte header exactly.
constexpr char kPanelVersion[] = "R01.00";
constexpr char kPanelTag[] = "TDP";

// The window figures are in units of the panel's own width. The reciprocal turns a pixel width
// into pixels per unit: for model 3 it is 1/79, so the panel is 79 units wide.
struct PanelProportions
{
    double dReciprocalWidth;
    double dWindowLeft;
    double dWindowTop;
    double dWindowWidth;
    double dWindowHeight;
};

PanelProportions ProportionsFor(BYTE nModel)
{
    if (nModel == 3)
        return {0.012658227848101266, 11.5, 7.8, 33.0, 24.0};
    if (nModel == 4)
        return {0.0061162079510703364, 23.2, 17.8, 101.5, 38.0};
    // Every model other than 3 and 4 gets these proportions.
    return {0.007262164124909223, 19.8, 10.7, 81.1, 17.3};
}

// Lets GetBackgroundPicture return a reference even when there is no background.
const IMG_DESCRIPTOR kNoImage{};

} // namespace

// Assignment releases the old background first, so m_pBackground must already be null from its
// initialiser when the body runs.
CPanelData::CPanelData(const CPanelData& other)
{
    *this = other;
}

CPanelData& CPanelData::operator=(const CPanelData& other)
{
    // Self-assignment would otherwise release the very picture that is to be copied.
    if (this == &other)
        return *this;
    m_nBackgroundColour = other.m_nBackgroundColour;
    ReleaseBackground();
    if (other.m_pBackground != nullptr)
    {
        m_pBackground = new CPicture;
        m_pBackground->CopyFrom(*other.m_pBackground);
    }
    m_Pictures = other.m_Pictures;
    m_Buttons = other.m_Buttons;
    return *this;
}

CPanelData::~CPanelData()
{
    ReleaseBackground();
}

void CPanelData::ReleaseBackground()
{
    if (m_pBackground != nullptr)
        m_pBackground->Release();
    // Cleared so that a second call, such as the destructor's after Empty, does not release the
    // picture twice.
    m_pBackground = nullptr;
}

// The background colour is kept; Load sets it separately.
void CPanelData::Empty()
{
    ReleaseBackground();
    m_Buttons.RemoveAll();
    m_Pictures.RemoveAll();
}

void CPanelData::SetBackgroundPicture(IMG_DESCRIPTOR* pImage)
{
    // The old picture goes first, so pImage must not depend on the present background.
    ReleaseBackground();
    m_pBackground = new CPicture;
    m_pBackground->SetImage(pImage);
}

const IMG_DESCRIPTOR& CPanelData::GetBackgroundPicture() const
{
    return m_pBackground != nullptr ? m_pBackground->GetImage() : kNoImage;
}

// Returns false for a later version, with only the header consumed and the panel unchanged. Damage
// throws, and true means the whole layout was replaced.
bool CPanelData::Load(IRecordStream& stream, BYTE /*nModel*/)
{
    char header[11] = {};
    stream.ReadExact(header, sizeof header);
    char version[8] = {};
    // Copies header bytes 4 to 10; the eighth byte stays zero, so the string functions find an end
    // even in damaged data.
    std::memcpy(version, header + 4, 7);
    // Text order equals release order because the digits have fixed places. "R02.00" sorts later
    // and returns false, "X01.00" also sorts later but throws, and anything up to "R01.00" is read
    // on.
    if (std::strcmp(version, kPanelVersion) > 0)
    {
        // Every release writes "R", two digits, a full stop and two digits: only such a text
        // names a later release; other bytes in its place are damage.
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (std::strlen(version) != 6 || version[0] != 'R' || !digit(version[1]) || !digit(version[2]) ||
            version[3] != '.' || !digit(version[4]) || !digit(version[5]))
            THROW_STATUS(SC_PRJ_FILE_CORRUPT);
        return false;
    }

    // Everything is read into a temporary, so a throw halfway leaves this panel as it was.
    CPanelData read;
    read.m_Buttons.Read(stream);
    read.m_Pictures.Read(stream);
    read.m_Pictures.PrepareScaledCopies();
    if (stream.ReadDWord() != 0)
    {
        // Attached to the temporary before reading, so its destructor releases the picture if Read
        // throws.
        read.m_pBackground = new CPicture;
        read.m_pBackground->Read(stream);
    }
    read.m_nBackgroundColour = stream.ReadDWord();

    // Emptying first means the swaps hand the temporary a null background and empty lists, and its
    // destructor has nothing of this panel's to release.
    Empty();
    m_nBackgroundColour = read.m_nBackgroundColour;
    std::swap(m_pBackground, read.m_pBackground);
    m_Pictures.Swap(read.m_Pictures);
    m_Buttons.Swap(read.m_Buttons);
    return true;
}

void CPanelData::Save(IRecordStream& stream) const
{
    char header[11] = {};
    std::memcpy(header, kPanelTag, sizeof kPanelTag);
    std::memcpy(header + 4, kPanelVersion, sizeof kPanelVersion);
    stream.Write(header, sizeof header);
    // The order of buttons, pictures, background flag, background and colour must match Load,
    // since the parts carry no names.
    m_Buttons.Write(stream);
    m_Pictures.Write(stream);
    stream.WriteDWord(m_pBackground != nullptr ? 1 : 0);
    if (m_pBackground != nullptr)
        m_pBackground->Write(stream);
    stream.WriteDWord(m_nBackgroundColour);
}

// Only the width sets the scale; the height of rect plays no part. For model 3 and a rect at 0, 0
// that is 100 wide, s is about 1.266: left 14.56 becomes 14, top 9.87 becomes 9, right 41.77 + 14
// + 2 becomes 57 and bottom 30.38 + 9 + 2 becomes 41.
RECT CPanelData::GetDisplayWindowRect(const RECT& rect, BYTE nModel)
{
    const PanelProportions p = ProportionsFor(nModel);
    const int nWidth = rect.right - rect.left;
    const double s = nWidth * p.dReciprocalWidth;
    RECT window{};
    window.left = rect.left + static_cast<LONG>(s * p.dWindowLeft);
    window.top = rect.top + static_cast<LONG>(s * p.dWindowTop);
    window.right = static_cast<LONG>(s * p.dWindowWidth + window.left + 2.0);
    window.bottom = static_cast<LONG>(s * p.dWindowHeight + window.top + 2.0);
    return window;
}

void CPanelData::DrawBackground(ITDPanelCanvas& canvas, const RECT& rect, BYTE nModel)
{
    canvas.FillRect(rect, RGB(255, 255, 255));
    if (m_pBackground != nullptr)
    {
        // The picture itself becomes the scaled image, so a later drawing starts from it.
        const LONG nWidth = rect.right - rect.left;
        const LONG nHeight = rect.bottom - rect.top;
        const IMG_DESCRIPTOR& image = m_pBackground->GetImage();
        // Drawing again at the same size skips the scaling.
        if (nWidth != IMG_GetWidth(&image) || nHeight != IMG_GetHeight(&image))
            m_pBackground->ScaleToSize(nWidth, nHeight);
        // A printout puts the picture at the rectangle; the screen at the canvas's origin.
        if (canvas.IsPrinting())
            m_pBackground->Draw(canvas, rect.left, rect.top);
        else
            m_pBackground->Draw(canvas, 0, 0);
    }
    // Drawn last so that the background picture does not cover the display window.
    canvas.DrawRectangle(GetDisplayWindowRect(rect, nModel), RGB(128, 230, 128));
}
