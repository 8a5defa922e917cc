// The global document managers, built in this order when the library loads and destroyed
// in the reverse order.
#include <Datawarden/documents/PdChtDataMgr.h>
#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Datawarden/documents/PdTxtDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Datawarden/documents/PdXrefDataMgr.h>

PdChtDataMgr g_ChtDataMgr;
PdDbDataMgr g_DBDataMgr;
PdPouDataMgr g_PouDataMgr;
PdTxtDataMgr g_TxtDataMgr;
PdSymDataMgr g_SymDataMgr;
PdVarDataMgr g_VarDataMgr;
PdWizardDataMgr g_WizDataMgr;
PdXrefDataMgr g_XrefDataMgr;
PdPrjDataMgr g_PrjDataMgr;
