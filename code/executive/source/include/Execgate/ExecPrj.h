// The PRJ_ functions: the project as a whole (create, open, save, close, the current
// project, programming language and editor, the communication entry point).
#pragma once

#include <Execgate/ExecVerbs.h>

#include <cstddef>

long PRJ_New(const char* path, const char* second, unsigned short* project, const CString& deviceType,
             const CString& deviceVersion);
long PRJ_Open(const CString& path, const CString& password, const CString& third, unsigned short* project);
long PRJ_Save();
long PRJ_SaveAs(const char* path);
long PRJ_Close(unsigned short project);
long PRJ_GetCurrentProject(unsigned short* project);
long PRJ_IsOpen(int* open);
long PRJ_IsAuthorized(int* authorized);
long PRJ_GetLanguage(LANGUAGE& language);
long PRJ_SetLanguage(LANGUAGE language);
long PRJ_SetEditor(PROGRAMMING_EDITOR editor);
// The communication entry point into a buffer of size bytes, always terminated: a text that
// does not fit is cut and EXEC_BUFFER_TOO_SMALL returned.
long PRJ_GetCommEntryPoint(char* buffer, int size);
long PRJ_SetCommEntryPoint(const char* entryPoint);
