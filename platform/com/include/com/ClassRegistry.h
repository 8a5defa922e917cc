// The class registry in the classes hive of the registry store, and the
// registration of server libraries.
//
// Entries written for a class (all under HKEY_CLASSES_ROOT):
//   <ProgID>                          = description
//   <ProgID>\CLSID                    = "{...}"
//   <VersionIndependentProgID>        = description
//   <VersionIndependentProgID>\CLSID  = "{...}"
//   <VersionIndependentProgID>\CurVer = <ProgID>
//   CLSID\{...}                       = description
//   CLSID\{...}\ProgID                = <ProgID>
//   CLSID\{...}\VersionIndependentProgID = <VersionIndependentProgID>
//   CLSID\{...}\InprocServer32        = absolute library path, ThreadingModel
//   CLSID\{...}\LocalServer32         = absolute program path (local servers)
#pragma once

#include "com/ComApi.h"

#include <string>

// What a server registers for one of its classes. Null texts are not written.
struct ZelClassRegistration
{
    CLSID clsid;
    const char* progId;                   // "Zelkor.PdPrjFileServer.1"
    const char* versionIndependentProgId; // "Zelkor.PdPrjFileServer"
    const char* description;              // "Zelkor Pd Project Server"
    const char* threadingModel;           // "Apartment", "Both", "Free" or null
};

// Writes the entries of a class served in-process by the library at
// `libraryPath` (made absolute). REGDB_E_WRITEREGDB when the store refuses.
HRESULT ZelRegisterInprocServer(const ZelClassRegistration& entry, const char* libraryPath);
// Writes the entries of a class served by a program (out of process).
HRESULT ZelRegisterLocalServer(const ZelClassRegistration& entry, const char* programPath);
// Removes the class's CLSID key and those of its ProgIDs that still name this
// class. Entries that are already missing are no error.
HRESULT ZelUnregisterClass(const ZelClassRegistration& entry);

// The registered in-process library or local server program of a class;
// REGDB_E_CLASSNOTREG when there is none.
HRESULT ZelGetInprocServerPath(REFCLSID clsid, std::string* path);
HRESULT ZelGetLocalServerPath(REFCLSID clsid, std::string* path);

// Self-registration: loads the server library at `path` and calls its exported
// DllRegisterServer (or DllUnregisterServer), then lets the library go again.
// Returns the export's result; CO_E_DLLNOTFOUND when the library cannot be
// loaded, CO_E_ERRORINDLL when it lacks the export, E_UNEXPECTED when the
// export throws.
HRESULT ZelRegisterServerLibrary(const char* path);
HRESULT ZelUnregisterServerLibrary(const char* path);
