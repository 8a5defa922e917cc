// PdStore: the requests of the user interface that change the project. One member per verb;
// the verbs are listed in the tables of Stashcheck/verbs (one row each) and declared here
// from them.
#pragma once

#include <Stashcheck/DBLineParser.h>
#include <Stashcheck/PdServiceTypes.h>
#include <Stashcheck/StlParser.h>

class CFile;

class PdStore
{
public:
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call) SRV_DECLARE_IN_##Cls(Ret, Name, Params)
#define SRV_OWN(Cls, Ret, Name, Params, Args) SRV_DECLARE_IN_##Cls(Ret, Name, Params)
#define SRV_DECLARE_IN_Store(Ret, Name, Params) Ret Name Params;
#define SRV_DECLARE_IN_Retrieve(Ret, Name, Params)
#include <Stashcheck/verbs/AllVerbs.h>
#undef SRV_DECLARE_IN_Retrieve
#undef SRV_DECLARE_IN_Store
#undef SRV_OWN
#undef SRV_FWD

    // The data-block text export sets this around rendering the data block's lines: a
    // symbolic operand is then written with its symbol's value.
    void SetExportFlag(bool on)
    {
        m_bExport = on;
    }

    // Read by the data-block text model: the clipboard text is tab-separated while set.
    bool m_bTabText = false;
    bool m_bExport = false;
    // Set by the tests that hold a replaced line against the editor's steps: TxtRepLine then
    // always takes those steps instead of storing the parsed lines in one step.
    bool m_bRepLineByEdits = false;

protected:
    // The steps of the project import (PrjImport with a path): the program import and the
    // data-block import from an open file into the project, their error lines into the
    // error file; the range checks, the units' headers, locals and networks, and the data
    // block's pages.
    long PrjImport(CFile& importFile, CFile& errorFile, WORD& errors);
    long PrjImportDB(CFile& importFile, CFile& errorFile, WORD& errors);
    long PrjImportRangeCheck(const PdBlks& blocks);
    long PrjImportPouHeaders(const PdBlks& blocks);
    long PrjImportPouHeader(const Pd_ID& id, const PdBlk& block);
    long PrjImportPouLocals(const Pd_ID& id, const PdBlk& block);
    long PrjImportPouBlocks(const PdBlks& blocks);
    long PrjImportPouBlock(const Pd_ID& id, const PdBlk& block);
    long PrjImportDBRangeCheck(const PdDBBlks& pages);
    long PrjImportDBContent(const PdDBBlks& pages);
};

extern PdStore g_Store;
