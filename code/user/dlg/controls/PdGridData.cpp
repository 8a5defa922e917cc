// The grids' cell data base.
#include <Controls/PdGridData.h>

PdGridData::PdGridData() = default;

PdGridData::~PdGridData() = default;
