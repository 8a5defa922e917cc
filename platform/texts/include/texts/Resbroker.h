// The text service: user-interface texts by numeric id and language, instruction help
// ids, the installed application components, and the binding of the signature server.
//
// Texts live in UTF-8 files <data dir>/texts/<language>.tsv (format in data/texts/README.md)
// and are handed out in the process code page (GetACP). The data dir is ZEL_DATA_DIR when
// that is set, else the folder "data" beside this shared library (a build tree), else
// share/zelkor/ of an installation (the library in lib/zelkor/).
#pragma once

#include <string>

#include <win/WinTypes.h>

class CString;

// Fills `out` with the text of `id` in the current language and returns non-zero;
// returns 0 and leaves `out` as it was when the id has no text in that language.
// There is no fallback language: a language without a file has no texts.
BOOL Resbroker_GetString(int id, CString& out);
// The same for callers without the framework's string.
BOOL Resbroker_GetStringA(int id, std::string& out);

// A number that stays the same between two calls only while every text asked for in the
// current language comes out of the same table: it changes with the language, the data
// folder and each reading of the files again (not with the process code page). Lets a
// caller keep texts it made and ask again only after a change.
unsigned long Resbroker_GetTextsStamp();

// The text of `id` in the language `code` (whatever the current language is), in the
// process code page. 0 when the code is not a valid language code, the language has no
// file or the file has no such text; `out` is then left as it was.
BOOL Resbroker_GetStringInLanguage(const char* code, int id, std::string& out);
// Whether the language `code` has a text file.
BOOL Resbroker_HasLanguage(const char* code);

// Sets the current language by its code ("en", "de", "zh", ...). Codes are letters,
// digits, '-' and '_' (at most 15); anything else is refused with 0 and changes nothing,
// since the code becomes part of a file name. The default language is "en".
BOOL Resbroker_SetLanguage(const char* code);
std::string Resbroker_GetLanguage();
// The folder of the shipped data (texts, help, data files), as chosen above.
std::string Resbroker_GetDataDir();

// The help id of an instruction: RESBROKER_INSTRUCTION_HELP_BASE plus the instruction id.
inline constexpr int RESBROKER_INSTRUCTION_HELP_BASE = 0x40000;
int Resbroker_GetInstructionHelpId(int instructionId);

// Keeps the signature server (an ISigZelServer*, not owned, no reference taken) from
// which instruction texts come; null unbinds. Always returns S_OK.
LONG Resbroker_BindSignatureObject(void* signatureServer);
void* Resbroker_GetSignatureObject();

// What the service knows of an application component.
struct RESBROKER_COMPONENT_INFO
{
    char szComponent[64];    // the component's key name as the service knows it
    char szDisplayName[256]; // its display name in the current language and code page
    int nDisplayNameId;      // the text id of the display name
};

// Fills `info` for a known component (key name compared without regard to ASCII case)
// and returns 0. Returns E_FAIL for an unknown component and E_POINTER when `component`
// or `info` is null; `info` is then left as it was. `reserved` is ignored.
LONG Resbroker_GetComponentApplicationResources(const char* component, RESBROKER_COMPONENT_INFO* info, int reserved);

// Reads the texts of the current language again from their file (after the language or
// the mnemonic set changed under the program); texts asked for afterwards come from it.
BOOL Resbroker_LoadStringLib();

// The text id that names a component.
inline constexpr int RESBROKER_COMPONENT_NAME_ID = 1002;
// Fills `buffer` (of `size` bytes, ended by a zero) with a text of the component with that
// number (from 1, in the service's order of components); RESBROKER_COMPONENT_NAME_ID gives
// its display name. Answers 0, E_POINTER for a null buffer or a size below 1, E_FAIL for an
// unknown component or text id; the buffer is then left as it was.
LONG Resbroker_GetComponentApplicationString(int component, int textId, char* buffer, int size);
