// PdColor: the process-wide table of named colours (nine groups of thirty slots and ten fixed
// colours), loaded with defaults and the user's stored choices on first use, edited as a
// whole by the options sheet through an edit copy.
#pragma once

#include <ui/windows/UiTypes.h>

// The marker for "the system colour that belongs to this place".
inline constexpr COLORREF PD_SYSTEM_COLOR = 0xFEFFFF;
inline constexpr int PD_COLOR_COUNT = 281;

class PdColor
{
public:
    // Makes sure the table is loaded; m_color stays unset.
    PdColor();
    // Makes sure the table is loaded and resolves entry nIndex (1 to 280).
    explicit PdColor(int nIndex);
    virtual ~PdColor() = default;

    COLORREF m_color = 0;

    static COLORREF GetColor(int nIndex);
    static COLORREF GetEditColor(int nIndex);
    // Entry nIndex as text painted on entry nBackIndex: a fixed colour of the defaults that
    // hardly stands out from a dark background (a dark desktop palette) gives way to a light
    // variant of itself; a colour the user chose, and every colour on a light background, stay.
    static COLORREF GetColorOn(int nIndex, int nBackIndex);
    // The light variant of fore that reads on the dark colour back, or fore where it reads.
    static COLORREF ReadableOn(COLORREF fore, COLORREF back);
    // The same two under the names the options' previews use.
    static COLORREF GetColorValue(int nIndex) { return GetColor(nIndex); }
    static COLORREF GetEditColorValue(int nIndex) { return GetEditColor(nIndex); }
    static void BeginEdit();
    static void ResetEditToDefaults();
    static void ApplyEditCopy();
    static void DefineEntry(int nIndex, COLORREF value, int nSysColor);
    static void SetDefaults();
    static void ReadFromRegistry();
    static void WriteToRegistry();
    static void ReadGroup(LPCSTR key, int nFirst);
    static void WriteGroup(LPCSTR key, int nFirst);

    // The options sheet writes these directly by index.
    static COLORREF s_edit[PD_COLOR_COUNT];
    static int s_sysIndex[PD_COLOR_COUNT];
    static COLORREF s_defaults[PD_COLOR_COUNT];
    static COLORREF s_current[PD_COLOR_COUNT];
    static int s_loaded;

    // The registry key of colour group g (0 to 8) below the current user's root.
    static CString GroupKey(int nGroup);
    // How many times the registry was read (tests tell a second load from the first).
    static int s_nRegistryReads;
    // Forgets the table, so that the next use loads it again (tests).
    static void Unload();

private:
    static void EnsureLoaded();
    static COLORREF Resolve(const COLORREF* table, int nIndex);
};
