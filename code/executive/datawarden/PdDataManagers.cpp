// The global document managers, built in this order when the library loads and destroyed
// in the reverse order.
#include <Datawarden/PdChtDataMgr.h>
#include <Datawarden/PdDbDataMgr.h>
#include <Datawarden/PdPouDataMgr.h>
#include <Datawarden/PdPrjDataMgr.h>
#include <Datawarden/PdSymDataMgr.h>
#include <Datawarden/PdTxtDataMgr.h>
#include <Datawarden/PdVarDataMgr.h>
#include <Datawarden/PdWizardDataMgr.h>
#include <Datawarden/PdXrefDataMgr.h>

PdChtDataMgr g_ChtDataMgr;
PdDbDataMgr g_DBDataMgr;
PdPouDataMgr g_PouDataMgr;
PdTxtDataMgr g_TxtDataMgr;
PdSymDataMgr g_SymDataMgr;
PdVarDataMgr g_VarDataMgr;
PdWizardDataMgr g_WizDataMgr;
PdXrefDataMgr g_XrefDataMgr;
PdPrjDataMgr g_PrjDataMgr;
