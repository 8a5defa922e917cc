// Seeds of the document clipboard formats: what copying a network run (with and without the
// unit comment), a subroutine, an interrupt routine, a status chart, a symbol table and a
// data page of a new project puts on the clipboard, each behind its selector byte.
#include "DocClipboardCommon.h"

#include <Datawarden/documents/PdChtDataMgr.h>
#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Objkeep/PdPrjObjMgr.h>

#include <fuzz/SeedWriter.h>

#include <string>

namespace
{

docfuzz::MemoryClipboard s_Clipboard;

void Add(zelfuzz::SeedWriter& seeds, const std::string& name, int selector)
{
    const auto& bytes = s_Clipboard.m_Formats[docfuzz::Formats[selector]];
    seeds.Add(name, std::string(1, static_cast<char>(selector)) + std::string(bytes.begin(), bytes.end()));
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    PdSetClipboard(&s_Clipboard);
    WORD handle = 0;
    if (ZelCatchStatus([&]() { return g_PrjDataMgr.InitNewPdProject(handle); }) != 0)
        return 1;
    const Pd_ID main(PD_IDTYPE_OB, 0, 1, GUID_NULL);
    g_PouDataMgr.SetTitle(main, 1, PdString("Start motor"));
    if (g_PouDataMgr.Copy(main, 1, 2) == 0)
        Add(seeds, "networks", 0);
    if (g_PouDataMgr.Copy(main, 0xFFFF, 1) == 0)
        Add(seeds, "comment-and-network", 0);
    if (g_PouDataMgr.Copy(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL)) == 0)
        Add(seeds, "subroutine", 1);
    if (g_PouDataMgr.Copy(Pd_ID(PD_IDTYPE_INT, 0, 1, GUID_NULL)) == 0)
        Add(seeds, "interrupt", 2);
    Pd_ID id;
    if (g_ChtDataMgr.GetId(4002, 0, id) == 0 && g_ChtDataMgr.Copy(id) == 0)
        Add(seeds, "chart", 3);
    if (g_SymDataMgr.GetId(3000, 0, id) == 0 && g_SymDataMgr.Copy(id) == 0)
        Add(seeds, "symbols", 4);
    if (g_DBDataMgr.GetId(5001, 0, id) == 0 && g_DBDataMgr.Copy(id) == 0)
        Add(seeds, "page", 5);
    PdSetClipboard(nullptr);
    // Projects still open at exit would outlive the texts they name their folders with.
    PdPrjObjMgr projects;
    projects.Remove(handle);
    return 0;
}
