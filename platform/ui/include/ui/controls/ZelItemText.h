// The text a dialog control shows, whatever kind of control it is (label, button, group box,
// line edit); controls of other kinds are left alone and read as empty.
#pragma once

#include <ui/windows/UiTypes.h>

class CWnd;

void ZelSetItemText(CWnd& dialog, int nCtrlID, const CString& text);
CString ZelGetItemText(CWnd& dialog, int nCtrlID);
