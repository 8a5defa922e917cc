// Extension-library support: module records and the chain of libraries.
#include "afx/AfxModule.h"

#include <algorithm>
#include <mutex>

// Keeps a process-wide list of extension library objects. The CDynLinkLibrary constructors enter
// the object and the destructor takes it out; the list holds plain pointers and owns none of them.
// AfxInitExtensionModule has to fill the state record before a library is built from it, because
// the constructor copies the handles. Every access to the list holds the chain's mutex.
IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

namespace
{

struct LibraryChain
{
    std::mutex mutex;
    std::vector<CDynLinkLibrary*> libraries; // most recent first
};

// Created on the first call, which the language makes thread-safe, so a library constructed during
// static initialization can already join.
LibraryChain& Chain()
{
    // Never destroyed: libraries may leave the chain while the process ends.
    static LibraryChain* s_chain = new LibraryChain;
    return *s_chain;
}

void Join(CDynLinkLibrary* pLibrary)
{
    LibraryChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    chain.libraries.insert(chain.libraries.begin(), pLibrary);
}

void Leave(CDynLinkLibrary* pLibrary)
{
    LibraryChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    // Erasing a pointer that is not in the list does nothing, so a library may be destroyed after
    // AfxTermExtensionModule has removed it.
    std::erase(chain.libraries, pLibrary);
}

} // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE hModule)
{
    if (hModule == nullptr)
        return FALSE;
    // A repeated call succeeds but keeps the handles of the first one, even if hModule differs.
    if (state.bInitialized)
        return TRUE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll)
{
    if (bAll)
    {
        LibraryChain& chain = Chain();
        std::lock_guard lock(chain.mutex);
        // Removes the entries of this module without deleting the objects.
        std::erase_if(chain.libraries, [&](CDynLinkLibrary* p) { return p->m_hModule == state.hModule; });
    }
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem)
{
    Join(this);
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE)
{
    Join(this);
}

CDynLinkLibrary::~CDynLinkLibrary()
{
    Leave(this);
}

std::vector<CDynLinkLibrary*> AfxGetDynLinkLibraries()
{
    LibraryChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    // A copy made under the lock, so the caller can walk it without holding the mutex. The
    // pointers are good only while the libraries live.
    return chain.libraries;
}
