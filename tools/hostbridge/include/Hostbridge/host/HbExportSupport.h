// HbExportSupport: what the exported functions share: handle resolution, shelves of the
// current object set, host strings and the result conventions.
#pragma once

#include <Hostbridge/host/HostApi.h>

#include <string>

class CNetShelf;
class NamedTableElement;

// The element of a handle, checked for the current object set and the access (1 write,
// 2 and 3 read); 0 or the failure's result.
LONG HbResolveHandle(HSTOBJ handle, int access, NamedTableElement** element);
// The handle when it is one of a living record of the module, else null: nothing behind a
// handle is read before this holds.
HSTOBJ HbLiveHandle(HSTOBJ handle);
// The shelf of a container in the current object set, opened when missing.
CNetShelf* HbShelfOf(LONG envType, LONG envId, LONG& result);
void HbSetHostString(BSTR* out, const std::string& text);
// Convention A: positive codes are reported.
LONG HbConventionA(LONG result);
// Convention of the add-link export: address conflicts (codes with bit 0x400) are reported in
// error mode 2, with the address byte of the link and, for some, the source's name as inserts;
// code 775 with both in the current mode; anything else as convention A.
LONG HbConventionD(LONG result, HSTOBJ source, HSTOBJ target);
// 1 while a station may create its project folder; 0 while copy or move duplicate it.
int& HbDuplicateFlag();
