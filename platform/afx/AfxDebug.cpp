// The framework's debug helpers: trace lines and assertion reports.
#include "afx/AfxDebug.h"

#include "afx/CString.h"
#include "win/DebugOutput.h"

#include <cstdio>

// Both helpers build their text in a CString, so no fixed buffer limits a message. Traces go to
// the debug output; assertion reports go to stderr, and control then returns to the caller.
void AfxTrace(LPCSTR lpszFormat, ...)
{
    CString text;
    va_list args;
    va_start(args, lpszFormat);
    text.FormatV(lpszFormat, args);
    va_end(args);
    OutputDebugStringA(text);
}

void AfxAssertFailedLine(LPCSTR lpszFileName, int nLine, LPCSTR lpszExpression)
{
    CString text;
    text.Format("%s(%d): ASSERT failed: %s\n", lpszFileName != nullptr ? lpszFileName : "?", nLine,
                lpszExpression != nullptr ? lpszExpression : "");
    std::fputs(text, stderr);
}
