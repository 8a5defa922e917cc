// The exported functions of Regcommon: the two common settings trees and the language
// functions over the machine's table of installed languages.
#pragma once

#include <afx/CString.h>

#include <Regcommon/CRDCLg_oRegCmnCUser.h>
#include <Regcommon/CRDCLg_oRegCmnLMach.h>

class CDWordArray;

// The common trees, built when the library loads (user tree first) and written back when
// it unloads; null before the library is attached and after it is detached. The library
// owns them.
CRDCLg_oRegCmnCUser* GetCmnCUser();
CRDCLg_oRegCmnLMach* GetCmnLMach();

// The functions below walk Language1 .. Language<NumLanguages> of the machine tree, with
// NumLanguages as cached when the tree was built.

// Appends the LangId (1033 when the key has none) of every installed language; returns 1.
int REG_GetInstalledLanguages(CDWordArray* languages);
// The FileExtension of the first language with that LangId; "B" when there is none.
CString REG_LangIDToLangChar(DWORD langId);
// The number (from 1) of the first language with that LangId; 2 when there is none.
int REG_LangIDToIndex(DWORD langId);
// The LangId of the first language whose FileExtension is exactly the text; 1033 when none.
DWORD REG_LangCharToLangID(CString langChar);
// The Description of Language<index + 1>; empty when it has none.
CString REG_GetLangString(int index);
// The LangId of Language<number>; 1033 when that key has none.
DWORD REG_GetLangId(int number);
