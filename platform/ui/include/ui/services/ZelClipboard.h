// The desktop clipboard: plain text and named formats (a registered format name carries
// bytes under the MIME type "application/x-zel-<name>").
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <functional>
#include <string>

class QWidget;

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

// Whether the clipboard holds text a paste can take: false for an empty clipboard and for one
// that holds only other formats (a network, cells, another program's data).
bool ZelClipboardHasText();
// What a refused paste tells the user; the default beeps. The program shows its message.
void ZelSetPasteRefusal(std::function<void()> refusal);
void ZelRefusePaste();
// Pastes the clipboard's text into a text field (QPlainTextEdit, QTextEdit, QLineEdit);
// FALSE, and the refusal, when the clipboard holds no text. The toolkit's text controls must not
// be handed a clipboard without text: one without any format at all ends the process.
BOOL ZelPasteIntoTextControl(QWidget* pEdit);
// Installs the paste guard on the application (once): the paste key in any text field of the
// application is refused, with the refusal, when the clipboard holds no text.
void ZelInstallPasteGuard();
