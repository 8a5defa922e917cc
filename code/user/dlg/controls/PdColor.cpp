// The named-colour table.
#include <Controls/PdColor.h>

#include "PdSettingsStore.h"

#include <QColor>

#include <algorithm>

// Keeps a table of colours addressed by number, with defaults, current values and a separate edit
// copy. Entries 1 to 270 are nine groups of thirty slots and are stored in the registry; 0 and 271
// to 280 are fixed in code. The first lookup loads the defaults and then lays the stored values
// over them. An edit session fills the edit copy with BeginEdit() or ResetEditToDefaults(), and
// ApplyEditCopy() makes it current and saves it. An entry may hold PD_SYSTEM_COLOR instead of a
// colour, which is resolved when it is read.
COLORREF PdColor::s_edit[PD_COLOR_COUNT] = {};
// The system colour for each entry, used when the entry holds PD_SYSTEM_COLOR. The default,
// current and edit tables share it.
int PdColor::s_sysIndex[PD_COLOR_COUNT] = {};
COLORREF PdColor::s_defaults[PD_COLOR_COUNT] = {};
COLORREF PdColor::s_current[PD_COLOR_COUNT] = {};
int PdColor::s_loaded = 0;
int PdColor::s_nRegistryReads = 0;

namespace
{

// One slot of a group. The name is also the registry value name, so renaming a slot loses the
// colours users have stored under it.
struct SlotDefault
{
    const char* name;
    COLORREF value; // PD_SYSTEM_COLOR: the system colour below
    int sysColor;
};

// The thirty slots of every group, with the defaults of groups 0 to 7.
const SlotDefault kSlots[30] = {
    {"Background", PD_SYSTEM_COLOR, COLOR_WINDOW},
    {"CommentBackground", PD_SYSTEM_COLOR, COLOR_3DLIGHT},
    {"DisabledCellBackground", PD_SYSTEM_COLOR, COLOR_3DLIGHT},
    {"Selection", PD_SYSTEM_COLOR, COLOR_HIGHLIGHT},
    {"DefaultText", PD_SYSTEM_COLOR, COLOR_WINDOWTEXT},
    {"Comments", RGB(0, 128, 0), COLOR_WINDOW},
    {"Instructions", RGB(0, 0, 0), COLOR_WINDOW},
    {"Symbols", PD_SYSTEM_COLOR, COLOR_WINDOWTEXT},
    {"Addresses", PD_SYSTEM_COLOR, COLOR_WINDOWTEXT},
    {"Literals", RGB(128, 128, 0), COLOR_WINDOW},
    {"EditorGraphics", PD_SYSTEM_COLOR, COLOR_WINDOWTEXT},
    {"DataType", PD_SYSTEM_COLOR, COLOR_WINDOWTEXT},
    {"Format", PD_SYSTEM_COLOR, COLOR_WINDOWTEXT},
    {"Unscanned", RGB(192, 192, 192), COLOR_WINDOW},
    {"Flow", RGB(0, 0, 255), COLOR_WINDOW},
    {"NoFlow", RGB(192, 192, 192), COLOR_WINDOW},
    {"AlwaysOn", RGB(0, 128, 0), COLOR_WINDOW},
    {"Error", RGB(255, 0, 0), COLOR_WINDOW},
    {"IllegalSyntax", RGB(192, 0, 0), COLOR_WINDOW},
    {"IllegalUse", RGB(192, 0, 0), COLOR_WINDOW},
    {"Undefined", RGB(0, 128, 0), COLOR_WINDOW},
    {"Initial", RGB(192, 0, 0), COLOR_WINDOW},
    {"SelectionText", PD_SYSTEM_COLOR, COLOR_HIGHLIGHTTEXT},
    {"Bookmark", RGB(0, 255, 255), COLOR_WINDOW},
    {"Block", PD_SYSTEM_COLOR, COLOR_WINDOWTEXT},
    {"Location", PD_SYSTEM_COLOR, COLOR_WINDOWTEXT},
    {"Context", PD_SYSTEM_COLOR, COLOR_WINDOWTEXT},
    {"DisabledCell", PD_SYSTEM_COLOR, COLOR_3DLIGHT},
    {"InstructionTick", RGB(255, 0, 0), COLOR_WINDOW},
    {"Bar Text", PD_SYSTEM_COLOR, COLOR_WINDOWTEXT},
};

bool InRange(int nIndex)
{
    return nIndex >= 0 && nIndex < PD_COLOR_COUNT;
}

} // namespace

PdColor::PdColor()
{
    EnsureLoaded();
}

PdColor::PdColor(int nIndex)
{
    EnsureLoaded();
    m_color = GetColor(nIndex);
}

// The defaults must come first, because ReadGroup() hands them out as fallbacks for missing
// values. Neither step may call back into EnsureLoaded(), since the flag is set last.
void PdColor::EnsureLoaded()
{
    if (s_loaded)
        return;
    SetDefaults();
    ReadFromRegistry();
    s_loaded = 1;
}

// Clears the flag alone. The next lookup rebuilds the current table, so changes not yet written to
// the registry are lost.
void PdColor::Unload()
{
    s_loaded = 0;
}

COLORREF PdColor::Resolve(const COLORREF* table, int nIndex)
{
    // An index outside the table is a caller error; it answers black rather than reading
    // past the table.
    if (!InRange(nIndex))
        return RGB(0, 0, 0);
    COLORREF c = table[nIndex];
    // Looked up on each call, so the entry follows a change of the system colours.
    return c == PD_SYSTEM_COLOR ? GetSysColor(s_sysIndex[nIndex]) : c;
}

COLORREF PdColor::GetColor(int nIndex)
{
    EnsureLoaded();
    return Resolve(s_current, nIndex);
}

// Lightens text for a dark background and leaves it alone when the background is light or the
// contrast is already enough. Dark green RGB(0, 128, 0) has lightness 64. On a background of 30
// the difference is 34, below 100, so it is raised to 180, because 30 + 130 = 160 is clamped up.
COLORREF PdColor::ReadableOn(COLORREF fore, COLORREF back)
{
    const QColor f = ZelQColor(fore);
    const QColor b = ZelQColor(back);
    // A light background is the palette the fixed colours were chosen for.
    constexpr int kDarkBelow = 128;
    constexpr int kReadableStep = 100;
    if (b.lightness() >= kDarkBelow || f.lightness() - b.lightness() >= kReadableStep)
        return fore;
    // The same hue, lighter: well above the background, short of white.
    const int lightness = std::clamp(b.lightness() + kReadableStep + 30, 180, 215);
    // The maximum keeps already light text from being darkened: text of 220 on a background of 125
    // stays at 220, although the clamp gives 215.
    QColor light = QColor::fromHsl(f.hslHue(), f.hslSaturation(), std::max(lightness, f.lightness()));
    return ZelColorRef(light);
}

// Adjusts just the fixed colours that still have their default. System colours and colours the
// user has changed are returned as they are. The range test comes first because it guards the
// table accesses after it.
COLORREF PdColor::GetColorOn(int nIndex, int nBackIndex)
{
    EnsureLoaded();
    const COLORREF fore = GetColor(nIndex);
    if (!InRange(nIndex) || s_current[nIndex] == PD_SYSTEM_COLOR || s_current[nIndex] != s_defaults[nIndex])
        return fore;
    return ReadableOn(fore, GetColor(nBackIndex));
}

COLORREF PdColor::GetEditColor(int nIndex)
{
    EnsureLoaded();
    return Resolve(s_edit, nIndex);
}

// Copies the raw entries, so a slot that follows a system colour still does so after editing.
void PdColor::BeginEdit()
{
    EnsureLoaded();
    std::copy(std::begin(s_current), std::end(s_current), std::begin(s_edit));
}

void PdColor::ResetEditToDefaults()
{
    EnsureLoaded();
    std::copy(std::begin(s_defaults), std::end(s_defaults), std::begin(s_edit));
}

// The edit copy must have been filled before this call, because it replaces the current table
// completely.
void PdColor::ApplyEditCopy()
{
    std::copy(std::begin(s_edit), std::end(s_edit), std::begin(s_current));
    WriteToRegistry();
}

// Sets default and current value together, so an entry without a stored value is complete. Indexes
// outside the table are ignored.
void PdColor::DefineEntry(int nIndex, COLORREF value, int nSysColor)
{
    if (!InRange(nIndex))
        return;
    s_defaults[nIndex] = value;
    s_current[nIndex] = value;
    s_sysIndex[nIndex] = nSysColor;
}

// Slots count from 1, so group 2, slot 5 is entry 30 * 2 + 5 = 65 and takes kSlots[4]. Group 8
// differs in the system colours of its slots 1 and 5, which are entries 241 and 245.
void PdColor::SetDefaults()
{
    for (int g = 0; g <= 8; ++g)
        for (int s = 1; s <= 30; ++s)
        {
            SlotDefault d = kSlots[s - 1];
            if (g == 8 && s == 1)
                d.sysColor = COLOR_BTNSHADOW;
            if (g == 8 && s == 5)
                d.sysColor = COLOR_WINDOW;
            DefineEntry(30 * g + s, d.value, d.sysColor);
        }
    DefineEntry(271, RGB(255, 255, 255), 0);
    DefineEntry(272, RGB(0, 0, 0), 0);
    DefineEntry(273, RGB(255, 0, 0), 0);
    DefineEntry(274, RGB(0, 255, 0), 0);
    DefineEntry(275, RGB(0, 0, 255), 0);
    DefineEntry(276, PD_SYSTEM_COLOR, COLOR_SCROLLBAR);
    DefineEntry(277, RGB(128, 128, 128), 0);
    DefineEntry(278, RGB(0, 0, 0), 0);
    DefineEntry(279, PD_SYSTEM_COLOR, COLOR_BTNFACE);
    DefineEntry(280, RGB(0, 0, 0), 0);
    DefineEntry(0, 0, 0);
}

CString PdColor::GroupKey(int nGroup)
{
    CString key;
    key.Format("%s\\Colors\\Group%d", PdSettingsStore::kAppearanceRoot, nGroup);
    return key;
}

void PdColor::ReadFromRegistry()
{
    ++s_nRegistryReads;
    for (int g = 0; g <= 8; ++g)
        ReadGroup(GroupKey(g), 30 * g + 1);
}

// Covers entries 1 to 270. The single entries from 271 on and entry 0 are not written.
void PdColor::WriteToRegistry()
{
    for (int g = 0; g <= 8; ++g)
        WriteGroup(GroupKey(g), 30 * g + 1);
}

// nFirst is the entry of the group's first slot, 61 for group 2. Here s counts from 0 and indexes
// kSlots directly, unlike in SetDefaults().
void PdColor::ReadGroup(LPCSTR key, int nFirst)
{
    for (int s = 0; s < 30 && InRange(nFirst + s); ++s)
        s_current[nFirst + s] = static_cast<COLORREF>(
            PdSettingsStore::ReadInt(key, kSlots[s].name, static_cast<int>(s_defaults[nFirst + s])));
}

void PdColor::WriteGroup(LPCSTR key, int nFirst)
{
    for (int s = 0; s < 30 && InRange(nFirst + s); ++s)
        PdSettingsStore::WriteInt(key, kSlots[s].name, static_cast<int>(s_current[nFirst + s]),
                                  static_cast<int>(s_defaults[nFirst + s]));
}
