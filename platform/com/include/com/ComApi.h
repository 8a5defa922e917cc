// The COM library calls: apartments, object creation through the class
// registry, ProgIDs, GUID text and the task allocator.
#pragma once

#include "com/Unknown.h"
#include "win/TaskMem.h"

#include <string>
#include <string_view>

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using LPCLSID = CLSID*;
using LPIID = IID*;

// Class contexts. Only in-process servers are created for now; a class that is
// registered only as a local server fails with REGDB_E_CLASSNOTREG.
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
inline constexpr DWORD CLSCTX_ALL =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

inline constexpr HRESULT RPC_E_CHANGED_MODE = ZelResult(0x80010106);
// A local server program could not be started or did not answer.
inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = ZelResult(0x80080005);
// The connection to a local server broke during a call.
inline constexpr HRESULT RPC_E_DISCONNECTED = ZelResult(0x80010108);
// A local server took longer than the call's deadline to answer.
inline constexpr HRESULT RPC_E_TIMEOUT = ZelResult(0x8001011F);

// Apartments. An apartment is a thread: these keep a per-thread count and the
// threading model chosen first. In-process objects are called directly on the
// caller's thread, so no message pump is needed. CoInitialize gives S_OK the
// first time on a thread, S_FALSE when already initialised, and
// RPC_E_CHANGED_MODE when asked for the other model; every successful call is
// matched by one CoUninitialize.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();
// Whether the calling thread has initialised COM (for tests and assertions).
bool ZelIsComInitialized();

// Creates an object of a registered class. The class registry's
// InprocServer32 entry names the library, which is loaded once and asked for
// the class factory. Results: REGDB_E_CLASSNOTREG when the class (or an
// in-process entry for it) is not registered, CO_E_DLLNOTFOUND when its library
// cannot be loaded, CO_E_ERRORINDLL when the library lacks DllGetClassObject,
// CLASS_E_NOAGGREGATION for an outer object, or the factory's own failure.
// Creation does not require CoInitialize.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* pvReserved, REFIID riid, void** ppv);
// Asks every loaded server library whether it can be unloaded and unloads
// those that answer S_OK.
void CoFreeUnusedLibraries();

// ProgID <-> CLSID through the class registry. A ProgID with a CurVer entry is
// followed to its current version first. CO_E_CLASSSTRING for an unknown
// ProgID; REGDB_E_CLASSNOTREG for a CLSID without a ProgID.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
HRESULT ZelClsidFromProgId(const char* progId, CLSID* clsid);
// *progId is task memory, freed by the caller with CoTaskMemFree.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
HRESULT ZelProgIdFromClsid(REFCLSID clsid, std::string* progId);

// GUID text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
// StringFromGUID2 returns the characters written including the terminating
// zero, or 0 when the buffer (39 characters needed) is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);
// *text is task memory, freed by the caller with CoTaskMemFree.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
// Accept the braced form in either case; CO_E_CLASSSTRING (CLSID) or
// E_INVALIDARG (IID) otherwise.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
std::string ZelGuidToString(const GUID& guid);
bool ZelGuidFromString(std::string_view text, GUID* guid);
// A new random (version 4) GUID.
HRESULT CoCreateGuid(GUID* guid);
