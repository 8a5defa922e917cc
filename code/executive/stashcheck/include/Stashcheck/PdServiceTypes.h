// The types the verb tables name: the model's records and the managers the verbs forward to.
// Every area adds the headers of its own types here.
#pragma once

#include <Datawarden/PdCellDataManager.h>
#include <Datawarden/PdChtDataMgr.h>
#include <Datawarden/PdDbDataMgr.h>
#include <Datawarden/PdFbdDataMgr.h>
#include <Datawarden/PdLadderMgr.h>
#include <Datawarden/PdPouDataMgr.h>
#include <Datawarden/PdPrjDataMgr.h>
#include <Datawarden/PdSymDataMgr.h>
#include <Datawarden/PdVarDataMgr.h>
#include <Datawarden/PdXrefDataMgr.h>
#include <Ifaceset/CBuildOperand.h>
#include <Ifaceset/EXSymbolsVector.h>
#include <Objkeep/ObjkeepTypes.h>
#include <Stashcheck/PdSymVerbTypes.h>
#include <Sysbase/PdComServers.h>
#include <Sysbase/PdProjectList.h>
#include <afx/CString.h>
#include <afx/CArray.h>
#include <win/WinTypes.h>

// The mnemonics in which the editors show and accept instructions and memory areas; the
// signature server's own enumeration has the same two values.
enum MNEMONIC_SET : int
{
    MNEMONIC_TESSALY = 0,
    MNEMONIC_INTERNATIONAL = 1,
};
