// The framework subset in one include: strings, object base, exceptions,
// arrays, lists, maps, files, diagnostics and extension-module support.
#pragma once

#include "afx/AfxDebug.h"
#include "afx/AfxModule.h"
#include "afx/AfxPosition.h"
#include "afx/CArray.h"
#include "afx/CDumpContext.h"
#include "afx/CException.h"
#include "afx/CFile.h"
#include "afx/CList.h"
#include "afx/CMap.h"
#include "afx/CObject.h"
#include "afx/CString.h"
