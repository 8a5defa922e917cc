// PEGraphicsProperties: the geometry table of the LAD/FBD networks.
#include <ProgramEditor/graphics/PEGraphicsProperties.h>

#include <ProgramEditor/model/PEEditorSettings.h>
#include <ProgramEditor/graphics/PEGraphicsBase.h>
#include <ProgramEditor/model/PENetworkModel.h>

#include <Controls/PdFont.h>

#include <algorithm>

// Keeps one shared set of grid measurements for LAD and FBD networks in static members, so a
// change made through one instance shows in the others. Selecting a metric kind sets the insets
// and the two column widths. CalcCellLayout then derives cell size and visible columns from these,
// the status mode and the client rectangle. SetClientRect runs that calculation, while the other
// setters only store their value, so set them first. YLine, TextTop and WireHeight turn the
// derived text height into vertical offsets.
int PEGraphicsProperties::s_nMetricKind = 0;
int PEGraphicsProperties::s_nEditorWidth = 0;
int PEGraphicsProperties::s_nStatusWidth = 0;
BOOL PEGraphicsProperties::s_bStatusMode = FALSE;
CRect PEGraphicsProperties::s_clientRect;
int PEGraphicsProperties::s_nLeftInset = 0;
int PEGraphicsProperties::s_nRightInset = 0;
int PEGraphicsProperties::s_nCellWidth = 1;
int PEGraphicsProperties::s_nTextHeight = 0;
int PEGraphicsProperties::s_nLineHeight = 0;
int PEGraphicsProperties::s_nCellHeight = 0;
int PEGraphicsProperties::s_nVisibleColumns = 0;
int PEGraphicsProperties::s_nFixedFontHeight = 0;
int PEGraphicsProperties::s_nPreviewCellWidth = 100;
int PEGraphicsProperties::s_nPreviewEditor = 0;

namespace
{
constexpr int kNetworkFont = 11;
constexpr int kDefaultCellWidth = 100;
} // namespace

PEGraphicsProperties::PEGraphicsProperties() : m_bPreviewMode(TRUE)
{
    switch (s_nPreviewEditor)
    {
    case 0:
    case 3:
        SelectMetricSet(PE_KIND_LAD);
        break;
    case 2:
    case 4:
        SelectMetricSet(PE_KIND_FBD);
        break;
    case 1:
    case 7:
        SelectMetricSet(8);
        break;
    default:
        // Other editor numbers leave the shared metrics as they were last set.
        break;
    }
}

PEGraphicsProperties::PEGraphicsProperties(int kind)
{
    SelectMetricSet(kind);
}

const char* PEGraphicsProperties::KeyOf(int kind)
{
    if (kind == PE_KIND_LAD)
        return PEEditorSettings::kLadKey;
    if (kind == PE_KIND_FBD)
        return PEEditorSettings::kFbdKey;
    return nullptr;
}

void PEGraphicsProperties::SelectMetricSet(int kind)
{
    // Stored before the kind is checked: an unsupported kind becomes current too, with insets and
    // widths left from the previous one. KeyOf then yields null, so nothing is saved and loading
    // gives the default.
    s_nMetricKind = kind;
    if (kind == PE_KIND_LAD)
        s_nLeftInset = s_nRightInset = 4;
    else if (kind == PE_KIND_FBD)
        s_nLeftInset = s_nRightInset = 10;
    else
        return;
    if (m_bPreviewMode)
    {
        // The preview takes its width unclamped and reads no settings.
        s_nEditorWidth = s_nStatusWidth = s_nPreviewCellWidth;
        return;
    }
    SetEditorWidth(PEEditorSettings::ReadInt(KeyOf(kind), "WIDTH", kDefaultCellWidth));
    SetStatusWidth(PEEditorSettings::ReadInt(KeyOf(kind), "StatWidth", kDefaultCellWidth));
}

void PEGraphicsProperties::SetEditorWidth(int width)
{
    // A stored 250 becomes 200 and a stored 10 becomes 60.
    s_nEditorWidth = std::clamp(width, 60, 200);
}

void PEGraphicsProperties::SetStatusWidth(int width)
{
    s_nStatusWidth = std::clamp(width, 60, 200);
}

void PEGraphicsProperties::SetStatusMode(BOOL statusMode)
{
    s_bStatusMode = statusMode;
}

void PEGraphicsProperties::SetClientRect(const CRect& rect)
{
    s_clientRect = rect;
    CalcCellLayout();
}

void PEGraphicsProperties::SetFixedFontHeight(int height)
{
    s_nFixedFontHeight = height;
}

void PEGraphicsProperties::SetPreviewCellWidth(int width)
{
    s_nPreviewCellWidth = width;
}

void PEGraphicsProperties::SetPreviewEditor(int editor)
{
    s_nPreviewEditor = editor;
}

int PEGraphicsProperties::NetworkTextHeight()
{
    // A positive fixed height overrides the font; zero or less falls back to it.
    if (s_nFixedFontHeight > 0)
        return s_nFixedFontHeight;
    return PdFont::GetHeight(kNetworkFont);
}

void PEGraphicsProperties::CalcCellLayout()
{
    int width = s_bStatusMode ? s_nStatusWidth : s_nEditorWidth;
    // The widths start at zero until a metric kind is selected, and the column count below divides
    // by this value.
    if (width == 0)
        width = 1;
    s_nCellWidth = width;
    const int t = NetworkTextHeight() - 1;
    s_nTextHeight = t;
    s_nLineHeight = 6 + t;
    // A LAD cell is three text lines high, other kinds have one. With a font height of 13, t is
    // 12, a line is 18 and a LAD cell 54.
    s_nCellHeight = s_nMetricKind == PE_KIND_LAD ? 18 + 3 * t : 6 + t;
    // The extra column covers a partly visible one: 450 pixels at width 100 give 5.
    s_nVisibleColumns = s_clientRect.Width() / width + 1;
}

// Offsets of the lines within a cell, counted from 1. With t = 12 they are 0, 1, 15, 18, 19, 33,
// 36, 37, 51 and 54, so indexes 4, 7 and 10 fall on multiples of the line height.
int PEGraphicsProperties::YLine(int index)
{
    const int t = s_nTextHeight;
    switch (index)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 3 + t;
    case 4:
        return 6 + t;
    case 5:
        return 7 + t;
    case 6:
        return 9 + 2 * t;
    case 7:
        return 12 + 2 * t;
    case 8:
        return 13 + 2 * t;
    case 9:
        return 15 + 3 * t;
    case 10:
        return 18 + 3 * t;
    default:
        return 0;
    }
}

int PEGraphicsProperties::TextTop(int band)
{
    const int t = s_nTextHeight;
    switch (band)
    {
    case 1:
        return 9 + t;
    case 2:
        return 15 + 2 * t;
    default:
        return 3;
    }
}

// The text top of the band plus half the text height: 9, 27 and 45 for t = 12.
int PEGraphicsProperties::WireHeight(int band)
{
    const int t = s_nTextHeight;
    switch (band)
    {
    case 1:
        return 9 + t + t / 2;
    case 2:
        return 15 + 2 * t + t / 2;
    default:
        return 3 + t / 2;
    }
}

void PEGraphicsProperties::SaveCellWidth(int width) const
{
    const char* key = KeyOf(s_nMetricKind);
    if (key == nullptr)
        return;
    // The entry follows the model's program status, not s_bStatusMode. The shared widths stay
    // unchanged, and the value is clamped only when SelectMetricSet reads it back.
    PEEditorSettings::WriteInt(key, PEModel().IsProgramStatusOn() ? "StatWidth" : "WIDTH", width);
}

int PEGraphicsProperties::LoadCellWidth() const
{
    const char* key = KeyOf(s_nMetricKind);
    if (key == nullptr)
        return kDefaultCellWidth;
    return PEEditorSettings::ReadInt(key, PEModel().IsProgramStatusOn() ? "StatWidth" : "WIDTH", kDefaultCellWidth);
}
