// The named-font table.
#include <Controls/PdFont.h>

#include "PdSettingsStore.h"

#include <QFontMetrics>

#include <cstring>
#include <memory>

namespace
{

// All state behind the static PdFont methods. A description moves from defaults to current, and
// from current to edit and back during an edit session. The CFont objects are built from current
// on demand, while samples come from edit.
struct FontTable
{
    LOGFONT defaults[PD_FONT_COUNT];
    LOGFONT edit[PD_FONT_COUNT];
    LOGFONT current[PD_FONT_COUNT];
    // The table owns the fonts. Callers borrow the pointers, which end when an entry is rebuilt or
    // deleted.
    std::unique_ptr<CFont> fonts[PD_FONT_COUNT];
    std::unique_ptr<CFont> samples[PD_FONT_COUNT];
    // Zero means the font no longer matches current and has to be rebuilt. The old CFont may still
    // exist at that point.
    int valid[PD_FONT_COUNT] = {};
    int heights[PD_FONT_COUNT] = {};
    int needsInit = 1;
};

// Created on the first call, so it can also be used while other static objects are being
// constructed.
FontTable& Table()
{
    static FontTable table;
    return table;
}

bool InRange(int nIndex)
{
    return nIndex >= 0 && nIndex < PD_FONT_COUNT;
}

LOGFONT BaseLogFont()
{
    LOGFONT lf;
    // Table heights are whole points. They are multiplied by ten when a font is created, because
    // CreatePointFontIndirect() expects tenths of a point.
    lf.lfHeight = 8;
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = 400;
    lf.lfCharSet = 1;
    lf.lfOutPrecision = 2;
    lf.lfClipPrecision = 1;
    lf.lfQuality = 0;
    lf.lfPitchAndFamily = 0;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    return lf;
}

// Clearing the field first leaves a zero in the last byte, since strncpy() does not terminate a
// name that fills its limit.
void SetFace(LOGFONT& lf, const char* face)
{
    std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
}

} // namespace

PdFont::PdFont()
{
    EnsureInit();
}

PdFont::PdFont(int nIndex)
{
    EnsureInit();
    m_pFont = GetFont(nIndex);
}

// SetDefaults() clears needsInit itself. It must run first, because ReadEntry() uses the defaults
// for values that are not stored.
void PdFont::EnsureInit()
{
    if (!Table().needsInit)
        return;
    SetDefaults();
    ReadFromRegistry();
}

// Pointers handed out earlier become invalid here. The next access loads the table again from
// defaults and registry.
void PdFont::Unload()
{
    DeleteAllFonts();
    Table().needsInit = 1;
}

// Builds the font on first use or after its description changed. If creation fails, the entry
// stays invalid, so the next call tries again. Null is returned for an index outside the table.
CFont* PdFont::GetFont(int nIndex)
{
    EnsureInit();
    if (!InRange(nIndex))
        return nullptr;
    FontTable& t = Table();
    if (!t.valid[nIndex] || !t.fonts[nIndex])
        CreateEntryFont(nIndex);
    return t.fonts[nIndex].get();
}

// Builds a new font from the edit copy on each call, so a dialog sees its latest changes. The
// previous sample for the same index is destroyed, and its pointer must no longer be in use.
CFont* PdFont::GetSampleFont(int nIndex)
{
    EnsureInit();
    if (!InRange(nIndex))
        return nullptr;
    DeleteSampleFont(nIndex);
    auto font = std::make_unique<CFont>();
    LOGFONT lf = Table().edit[nIndex];
    lf.lfHeight *= 10;
    font->CreatePointFontIndirect(&lf);
    Table().samples[nIndex] = std::move(font);
    return Table().samples[nIndex].get();
}

int PdFont::GetHeight(int nIndex)
{
    EnsureInit();
    if (!InRange(nIndex))
        return 0;
    // Creating the font also measures it, so GetFont() is called for its side effect on heights.
    if (!Table().valid[nIndex])
        GetFont(nIndex);
    return Table().heights[nIndex];
}

int PdFont::GetTextHeight(CFont* pFont)
{
    if (!pFont)
        return 0;
    return QFontMetrics(pFont->GetQFont()).height();
}

void PdFont::SetEditLogFont(int nIndex, LOGFONT lf)
{
    if (InRange(nIndex))
        Table().edit[nIndex] = lf;
}

LOGFONT PdFont::GetEditLogFont(int nIndex)
{
    return InRange(nIndex) ? Table().edit[nIndex] : LOGFONT();
}

// Just marks the entry; the old font lives until GetFont() or GetHeight() rebuilds it. There is no
// EnsureInit() call because SetDefaults() comes through here while needsInit is still set, and the
// two would call each other without end.
void PdFont::SetLogFont(int nIndex, LOGFONT lf)
{
    if (!InRange(nIndex))
        return;
    Table().current[nIndex] = lf;
    Table().valid[nIndex] = 0;
}

LOGFONT PdFont::GetLogFont(int nIndex)
{
    EnsureInit();
    return InRange(nIndex) ? Table().current[nIndex] : LOGFONT();
}

void PdFont::SetDefaultLogFont(int nIndex, LOGFONT lf)
{
    if (InRange(nIndex))
        Table().defaults[nIndex] = lf;
}

LOGFONT PdFont::GetDefaultLogFont(int nIndex)
{
    return InRange(nIndex) ? Table().defaults[nIndex] : LOGFONT();
}

int PdFont::IsItalic(int nIndex)
{
    return InRange(nIndex) ? Table().current[nIndex].lfItalic : 0;
}
int PdFont::IsEditItalic(int nIndex)
{
    return InRange(nIndex) ? Table().edit[nIndex].lfItalic : 0;
}

// Discards whatever an earlier edit session left in the edit copy.
void PdFont::BeginEdit()
{
    EnsureInit();
    std::copy(std::begin(Table().current), std::end(Table().current), std::begin(Table().edit));
}

void PdFont::ResetEditToDefaults()
{
    EnsureInit();
    std::copy(std::begin(Table().defaults), std::end(Table().defaults), std::begin(Table().edit));
}

// Goes through SetLogFont() so that each font is marked for rebuilding. The edit copy must have
// been filled first.
void PdFont::ApplyEditCopy()
{
    for (int i = 0; i < PD_FONT_COUNT; ++i)
        SetLogFont(i, Table().edit[i]);
    WriteToRegistry();
}

void PdFont::DeleteFont(int nIndex)
{
    if (!InRange(nIndex) || !Table().fonts[nIndex])
        return;
    Table().fonts[nIndex].reset();
    Table().valid[nIndex] = 0;
}

void PdFont::DeleteSampleFont(int nIndex)
{
    if (InRange(nIndex))
        Table().samples[nIndex].reset();
}

void PdFont::DeleteAllFonts()
{
    for (int i = 0; i < PD_FONT_COUNT; ++i)
    {
        DeleteFont(i);
        DeleteSampleFont(i);
    }
}

// Replaces the entry's font with one made from current and returns whether that worked.
int PdFont::CreateEntryFont(int nIndex)
{
    if (!InRange(nIndex))
        return 0;
    DeleteFont(nIndex);
    auto font = std::make_unique<CFont>();
    // A copy, so the factor of ten does not end up in the table and grow with each rebuild.
    LOGFONT lf = Table().current[nIndex];
    lf.lfHeight *= 10;
    int ok = font->CreatePointFontIndirect(&lf);
    // The font must be in the table before MeasureHeight() runs, which reads it from there.
    Table().fonts[nIndex] = std::move(font);
    Table().valid[nIndex] = ok;
    if (ok)
        MeasureHeight(nIndex);
    return ok;
}

void PdFont::MeasureHeight(int nIndex)
{
    if (InRange(nIndex))
        Table().heights[nIndex] = GetTextHeight(Table().fonts[nIndex].get());
}

int PdFont::IsValid(int nIndex)
{
    return InRange(nIndex) ? Table().valid[nIndex] : 0;
}

void PdFont::SetValid(int nIndex, int bValid)
{
    if (InRange(nIndex))
        Table().valid[nIndex] = bValid;
}

// Gives each entry the same base font and then changes selected ones. The order counts: the copy
// to current has to follow the changes.
void PdFont::SetDefaults()
{
    for (int i = 0; i < PD_FONT_COUNT; ++i)
        SetDefaultLogFont(i, BaseLogFont());
    FontTable& t = Table();
    SetFace(t.defaults[0], "Arial");
    // These entries use Courier at 10 points instead of the base font at 8.
    for (int i : {12, 13, 14, 43, 44})
    {
        SetFace(t.defaults[i], "Courier");
        t.defaults[i].lfHeight = 10;
    }
    // 700 is bold. Entries 57 and 58 are underlined as well.
    for (int i : {2, 7, 15, 20, 26, 32, 45, 57, 58})
        t.defaults[i].lfWeight = 700;
    t.defaults[57].lfUnderline = 1;
    t.defaults[58].lfUnderline = 1;
    CopyDefaultsToCurrent();
    t.needsInit = 0;
}

void PdFont::CopyDefaultsToCurrent()
{
    for (int i = 0; i < PD_FONT_COUNT; ++i)
        SetLogFont(i, Table().defaults[i]);
}

CString PdFont::EntryKey(int nIndex)
{
    CString key;
    key.Format("%s\\Fonts\\Font%d", PdSettingsStore::kAppearanceRoot, nIndex);
    return key;
}

// Starts at 1, so entry 0 is neither read nor written and keeps its default after each load.
void PdFont::ReadFromRegistry()
{
    for (int i = 1; i < PD_FONT_COUNT; ++i)
        ReadEntry(EntryKey(i), i);
}

void PdFont::WriteToRegistry()
{
    for (int i = 1; i < PD_FONT_COUNT; ++i)
        WriteEntry(EntryKey(i), i);
}

// Fills current directly, with the matching default for each value that is not stored.
void PdFont::ReadEntry(LPCSTR key, int nIndex)
{
    if (!InRange(nIndex))
        return;
    const LOGFONT& d = Table().defaults[nIndex];
    LOGFONT& lf = Table().current[nIndex];
    using PdSettingsStore::ReadInt;
    lf.lfHeight = ReadInt(key, "Height", d.lfHeight);
    lf.lfWeight = ReadInt(key, "Weight", d.lfWeight);
    lf.lfWidth = ReadInt(key, "Width", d.lfWidth);
    lf.lfEscapement = ReadInt(key, "Escapement", d.lfEscapement);
    lf.lfOrientation = ReadInt(key, "Orientation", d.lfOrientation);
    // The byte fields keep their low byte.
    lf.lfItalic = static_cast<BYTE>(ReadInt(key, "Italic", d.lfItalic));
    lf.lfUnderline = static_cast<BYTE>(ReadInt(key, "Underline", d.lfUnderline));
    lf.lfStrikeOut = static_cast<BYTE>(ReadInt(key, "StrikeOut", d.lfStrikeOut));
    lf.lfCharSet = static_cast<BYTE>(ReadInt(key, "CharSet", d.lfCharSet));
    lf.lfOutPrecision = static_cast<BYTE>(ReadInt(key, "OutPrecision", d.lfOutPrecision));
    lf.lfClipPrecision = static_cast<BYTE>(ReadInt(key, "ClipPrecision", d.lfClipPrecision));
    lf.lfQuality = static_cast<BYTE>(ReadInt(key, "Quality", d.lfQuality));
    lf.lfPitchAndFamily = static_cast<BYTE>(ReadInt(key, "PitchAndFamily", d.lfPitchAndFamily));
    // A stored face longer than the field is cut to 31 characters and stays terminated.
    SetFace(lf, PdSettingsStore::ReadString(key, "FaceName", d.lfFaceName).GetString());
    // The description was changed without SetLogFont(), so the entry has to be marked for
    // rebuilding here.
    Table().valid[nIndex] = 0;
}

// Must use the same value names as ReadEntry(), or a setting would not be found again. Each value
// is passed together with its default.
void PdFont::WriteEntry(LPCSTR key, int nIndex)
{
    if (!InRange(nIndex))
        return;
    const LOGFONT& lf = Table().current[nIndex];
    const LOGFONT& d = Table().defaults[nIndex];
    auto write = [key](LPCSTR name, int value, int def) { PdSettingsStore::WriteInt(key, name, value, def); };
    write("Height", lf.lfHeight, d.lfHeight);
    write("Weight", lf.lfWeight, d.lfWeight);
    write("Width", lf.lfWidth, d.lfWidth);
    write("Escapement", lf.lfEscapement, d.lfEscapement);
    write("Orientation", lf.lfOrientation, d.lfOrientation);
    write("Italic", lf.lfItalic, d.lfItalic);
    write("Underline", lf.lfUnderline, d.lfUnderline);
    write("StrikeOut", lf.lfStrikeOut, d.lfStrikeOut);
    write("CharSet", lf.lfCharSet, d.lfCharSet);
    write("OutPrecision", lf.lfOutPrecision, d.lfOutPrecision);
    write("ClipPrecision", lf.lfClipPrecision, d.lfClipPrecision);
    write("Quality", lf.lfQuality, d.lfQuality);
    write("PitchAndFamily", lf.lfPitchAndFamily, d.lfPitchAndFamily);
    PdSettingsStore::WriteString(key, "FaceName", CString(lf.lfFaceName), d.lfFaceName);
}
