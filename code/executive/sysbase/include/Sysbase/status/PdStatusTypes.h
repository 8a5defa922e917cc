// PdStatusTypes: the value types that status chart rows, charts and trend buffers share
// (the executive's chart records).
#pragma once

#include <ExecgateInterfaces/ChartRecords.h>
