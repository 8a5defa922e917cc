// Fuzz target for the document clipboard formats: the first byte chooses the format (network
// run, subroutine, interrupt routine, status chart, symbol table, data page), the rest is put
// on the clipboard and pasted into a new project by the managers, as a paste from another
// instance would be. A paste may fail, but only with a status code, and reads stay inside
// the data.
#include "DocClipboardCommon.h"

#include <Datawarden/documents/PdChtDataMgr.h>
#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Objkeep/PdPrjObjMgr.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static docfuzz::MemoryClipboard clipboard;
    static docfuzz::CleanCompiler compiler;
    PdSetClipboard(&clipboard);
    PdSetNetCompiler(&compiler);
    const char* format = docfuzz::Formats[data[0] % docfuzz::FormatCount];
    clipboard.SetData(format, std::vector<BYTE>(data + 1, data + size));

    WORD handle = 0;
    if (ZelCatchStatus([&]() { return g_PrjDataMgr.InitNewPdProject(handle); }) != 0)
        return 0;
    Pd_ID id;
    switch (data[0] % docfuzz::FormatCount)
    {
    case 0:
        g_PouDataMgr.Paste(Pd_ID(PD_IDTYPE_OB, 0, 1, GUID_NULL), 1, 1);
        break;
    case 1:
    case 2:
        g_PouDataMgr.Paste(id);
        break;
    case 3:
        g_ChtDataMgr.Paste(id);
        break;
    case 4:
        g_SymDataMgr.Paste(id);
        break;
    default:
        g_DBDataMgr.Paste(id);
        break;
    }
    PdPrjObjMgr projects;
    projects.Remove(handle);
    return 0;
}
