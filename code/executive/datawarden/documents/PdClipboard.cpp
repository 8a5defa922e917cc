// PdClipboard: the installed clipboard of the network managers.
#include <Datawarden/documents/PdClipboard.h>

namespace
{
PdClipboard* s_pClipboard = nullptr;
}

void PdSetClipboard(PdClipboard* pClipboard)
{
    s_pClipboard = pClipboard;
}

PdClipboard* PdGetClipboard()
{
    return s_pClipboard;
}
