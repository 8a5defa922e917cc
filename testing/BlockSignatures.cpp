// BlockSignatures: the signature server of the block builder's tests.
#include <testing/BlockSignatures.h>

#include <com/ClassRegistry.h>

HRESULT UseBlockSignatures(const char* signserverLibrary)
{
    static const HRESULT result = ZelRegisterServerLibrary(signserverLibrary);
    return result;
}
