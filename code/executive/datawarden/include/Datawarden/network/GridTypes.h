// GridTypes: the grid records of the network data managers (Execgate/GridRecords.h) beside
// the model's cell (Sysbase/PdCellElement.h).
#pragma once

#include <ExecgateInterfaces/GridRecords.h>
#include <Sysbase/code/PdCellElement.h>
