// The framework's debug helpers TRACE, ASSERT and VERIFY.
//
// TRACE writes a printf-style line to the debug sink (OutputDebugStringA) in
// debug builds. ASSERT, in debug builds, writes "file(line): ASSERT failed:
// expression" to stderr and continues: a stand-in must not end the
// program where the framework would only have shown a dialog. VERIFY always
// evaluates its expression and reports like ASSERT. Assertion reports go to
// stderr itself, so that no debug-sink setting can hide them. Release builds (NDEBUG)
// compile TRACE and ASSERT to nothing.
#pragma once

#include "win/WinTypes.h"

void AfxTrace(LPCSTR lpszFormat, ...) __attribute__((format(printf, 1, 2)));
void AfxAssertFailedLine(LPCSTR lpszFileName, int nLine, LPCSTR lpszExpression);

#ifdef NDEBUG
#define TRACE(...) ((void)0)
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#else
#define TRACE(...) AfxTrace(__VA_ARGS__)
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailedLine(__FILE__, __LINE__, #f))
#define VERIFY(f) ASSERT(f)
#endif
