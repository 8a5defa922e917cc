// The desktop clipboard: plain text and named formats (a registered format name carries
// bytes under the MIME type "application/x-zel-<name>").
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <string>

// Puts text (model text, converted to Unicode) on the clipboard; FALSE without a clipboard.
BOOL ZelSetClipboardText(const CString& text);
CString ZelGetClipboardText();
// Whether the clipboard's text fits the project's code page (an empty clipboard does).
bool ZelClipboardTextFitsCodePage();
// Registers a named format and answers its id (the same id for the same name, from 0xC000).
UINT ZelRegisterClipboardFormat(const char* name);
BOOL ZelSetClipboardData(UINT nFormat, const std::string& bytes);
BOOL ZelGetClipboardData(UINT nFormat, std::string& bytes);
BOOL ZelIsClipboardFormatAvailable(UINT nFormat);
// The MIME type that carries a registered format ("application/x-zel-<name>"); empty for an
// id that was never registered. Drag and drop carries the same types.
std::string ZelClipboardMimeType(UINT nFormat);
