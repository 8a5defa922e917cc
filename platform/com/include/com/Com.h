// Everything of the COM-style layer in one include: interfaces and holders,
// BSTR, the COM library calls, the class registry and connection points.
#pragma once

#include "com/Bstr.h"
#include "com/ClassRegistry.h"
#include "com/ComApi.h"
#include "com/ComPtr.h"
#include "com/ConnectionPoint.h"
#include "com/Unknown.h"
#include "com/ZelComObject.h"
