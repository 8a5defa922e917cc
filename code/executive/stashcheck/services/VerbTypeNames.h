// The data-type names that the type lists of the symbol and chart verbs offer, by the
// programming mode: four groups without IEC mode, one entry per type in IEC mode.
#pragma once

#include <Ifaceset/CBuildOperand.h>
#include <afx/CArray.h>

// Appends the name and mask of every group that shares a bit with the filter; never clears
// the arrays; returns 0.
long VerbDataTypeNames(DATA_TYPE_MASK filter, CStringArray& names, CUIntArray& masks);
