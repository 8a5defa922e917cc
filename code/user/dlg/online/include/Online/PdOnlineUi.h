// Small helpers the online dialogs share: widgets that carry a control id, texts by id into
// a dialog's controls, and the options the dialogs keep in the user's settings.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

class CWnd;
class QWidget;
class QLabel;
class QPushButton;
class QCheckBox;

// A widget of the kind with the control id, a child of `parent`.
QLabel* PdOnlineLabel(QWidget* parent, int nID);
QPushButton* PdOnlineButton(QWidget* parent, int nID);
QCheckBox* PdOnlineCheck(QWidget* parent, int nID);

// Sets the text of the control `nID` of the window (label, button, group or line edit).
void PdSetItemText(CWnd& wnd, int nID, const CString& text);
CString PdGetItemText(CWnd& wnd, int nID);
// The text of a text id into the control.
void PdSetItemTextId(CWnd& wnd, int nID, LONG nTextId);
void PdShowItem(CWnd& wnd, int nID, BOOL bShow);
void PdEnableItem(CWnd& wnd, int nID, BOOL bEnable);
BOOL PdIsItemEnabled(CWnd& wnd, int nID);
BOOL PdIsItemShown(CWnd& wnd, int nID);
void PdSetCaption(CWnd& wnd, LONG nTextId);

// An integer option of the online dialogs in the user's settings.
int PdReadOnlineOption(const char* name, int nDefault);
void PdWriteOnlineOption(const char* name, int nValue);

// A text of the code page, as a C string, formatted with one integer or one string.
CString PdFormatInt(const CString& format, int nValue);
CString PdFormatText(const CString& format, const CString& value);
