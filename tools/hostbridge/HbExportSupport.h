// HbExportSupport: what the exported functions share: handle resolution, shelves of the
// current object set, host strings and the result conventions.
#pragma once

#include "Hostbridge/HostApi.h"

#include <string>

class CNetShelf;
class NamedTableElement;

// The element of a handle, checked for the current object set and the access (1 write,
// 2 and 3 read); 0 or the failure's result.
LONG HbResolveHandle(HSTOBJ handle, int access, NamedTableElement** element);
// The shelf of a container in the current object set, opened when missing.
CNetShelf* HbShelfOf(LONG envType, LONG envId, LONG& result);
void HbSetHostString(BSTR* out, const std::string& text);
// Convention A: positive codes are reported.
LONG HbConventionA(LONG result);
// 1 while a station may create its project folder; 0 while copy or move duplicate it.
int& HbDuplicateFlag();
