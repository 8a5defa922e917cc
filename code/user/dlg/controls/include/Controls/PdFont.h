// PdFont: the process-wide table of named fonts (61 entries, each a font description with
// a font made on demand), loaded with defaults and the user's stored choices on first use and
// edited through an edit copy. Stored sizes are in points.
#pragma once

#include <ui/drawing/CGdiObject.h>

inline constexpr int PD_FONT_COUNT = 61;

class PdFont
{
public:
    PdFont();
    explicit PdFont(int nIndex);
    virtual ~PdFont() = default;

    CFont* m_pFont = nullptr; // not owned: the table keeps it

    static CFont* GetFont(int nIndex);
    static CFont* GetSampleFont(int nIndex);
    static int GetHeight(int nIndex);
    static int GetTextHeight(CFont* pFont);
    static void SetEditLogFont(int nIndex, LOGFONT lf);
    static LOGFONT GetEditLogFont(int nIndex);
    static void SetLogFont(int nIndex, LOGFONT lf);
    static LOGFONT GetLogFont(int nIndex);
    static void SetDefaultLogFont(int nIndex, LOGFONT lf);
    static LOGFONT GetDefaultLogFont(int nIndex);
    static int IsItalic(int nIndex);
    static int IsEditItalic(int nIndex);
    static void BeginEdit();
    static void ResetEditToDefaults();
    static void ApplyEditCopy();
    static void DeleteAllFonts();
    static int CreateEntryFont(int nIndex);
    static void MeasureHeight(int nIndex);
    static int IsValid(int nIndex);
    static void SetValid(int nIndex, int bValid);
    static void SetDefaults();
    static void CopyDefaultsToCurrent();
    static void ReadFromRegistry();
    static void WriteToRegistry();
    static void ReadEntry(LPCSTR key, int nIndex);
    static void WriteEntry(LPCSTR key, int nIndex);
    static void DeleteFont(int nIndex);
    static void DeleteSampleFont(int nIndex);

    // The registry key of font entry i (1 to 60) below the current user's root.
    static CString EntryKey(int nIndex);
    static void Unload();

private:
    static void EnsureInit();
};
