// The framework subset in one include: strings, object base, exceptions and
// diagnostics.
#pragma once

#include "afx/CDumpContext.h"
#include "afx/CException.h"
#include "afx/CObject.h"
#include "afx/CString.h"
