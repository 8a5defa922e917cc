// ObjkeepTypes: the object managers' records and status codes (Execgate/EditRecords.h) beside
// the model's cross-reference entry (Sysbase/PdReference.h).
#pragma once

#include <ExecgateInterfaces/EditRecords.h>
#include <Sysbase/data/PdReference.h>
