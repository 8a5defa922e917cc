// CLangString: a text of the connection server's dialogs by its number, from the language
// chosen for the dialogs. The dialogs' own numbers live in the text table at
// COMMZEL_TEXT_BASE plus the number; a status code (top bit set) is its own id, so that an
// HRESULT serves as a text number. A language without a text of the number gives
// "Translation Required!".
#pragma once

#include <afx/CString.h>
#include <ui/windows/UiTypes.h>
#include <win/WinTypes.h>

#include <string>

class CWnd;

inline constexpr int COMMZEL_TEXT_BASE = 0x4C380000;

// The language of the dialogs: a language code of the text table ("en"); empty is none.
using HLANGLIB = std::string;

// The language last chosen by the connection dialog or by the settings sheet's caller; the
// pages of the settings sheet and the wizard take their texts from it.
extern HLANGLIB g_hLangLib;

// The language of a locale (1033 English, 1031 German, ...) when its texts exist, else
// English when it exists, else none.
HLANGLIB CommZelLanguageOfLocale(LONG lLocaleID);
// The text table's id of a dialog text number.
int CommZelTextId(UINT nID);

class CLangString : public CString
{
public:
    CLangString() = default;
    CLangString(const HLANGLIB& hLib, UINT nID);
    // The text with every "%d" and "%s" replaced, in order, by the arguments given as text.
    static CString Format(const HLANGLIB& hLib, UINT nID, const CString& arg);
};

// A control's text by control id (label, button, group box title or edit field).
void CommZelSetItemString(CWnd& dialog, int nCtrlID, const CString& text);
CString CommZelGetItemString(CWnd& dialog, int nCtrlID);
// Sets a control's text (by control id) or a window's caption from a text number.
void CommZelSetItemText(CWnd& dialog, int nCtrlID, const HLANGLIB& hLib, UINT nID);
void CommZelSetCaption(CWnd& window, const HLANGLIB& hLib, UINT nID);
// An information box with a text (nType adds buttons and icon; MB_ICONINFORMATION by default).
int CommZelMessage(const CString& text, UINT nType = MB_OK | MB_ICONINFORMATION, const CString& caption = CString());

// The host's texts (the exit item and question), from the language of the user's setting
// "CurrentLangId" under HKEY_CURRENT_USER\Software\Halvren\Brunnel\Common\Languages; empty
// when the setting, the language or the text is missing.
std::string LoadLanguageString(UINT nID);
