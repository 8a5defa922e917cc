// Extension-library support: the module record, its start and end, and the
// process-wide chain of extension libraries that CDynLinkLibrary objects join.
#pragma once

#include "afx/CObject.h"

#include <vector>

struct AFX_EXTENSION_MODULE
{
    BOOL bInitialized = FALSE;
    HINSTANCE hModule = nullptr;
    HINSTANCE hResource = nullptr;
};

// Records the library's module handle. Returns FALSE, and changes nothing,
// for a null handle: a library always knows its own handle (the address of a
// symbol of its own, or its dlopen handle), so null means a failed start.
// Initialising a record twice succeeds and keeps the first handle.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE hModule);
// Ends the module: the record is no longer initialised. With bAll, every
// CDynLinkLibrary of the module still in the chain leaves it (they are not
// deleted: their owners delete them).
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// One extension library in the process-wide chain, which the framework
// searches for run-time classes and resources. Construction joins the chain,
// destruction leaves it. Thread-safe.
class CDynLinkLibrary : public CObject
{
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    // bSystem marks a library of the framework itself rather than of the
    // application.
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
    ~CDynLinkLibrary() override;
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

    HINSTANCE m_hModule;
    HINSTANCE m_hResource;
    BOOL m_bSystem;
};

// The libraries in the chain, most recently joined first.
std::vector<CDynLinkLibrary*> AfxGetDynLinkLibraries();
