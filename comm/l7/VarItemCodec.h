// The wire forms of one memory item: element sizes, the 10-byte any pointer, the 12-byte
// variable address record, data items with their access results, and the value bytes that
// write and force jobs carry.
#pragma once

#include <LinksevenInterfaces/CommZelTypes.h>

#include <vector>

inline constexpr int kAnyPointerSize = 10;
inline constexpr int kVarSpecSize = 12;

int ElementSize(LONG memType);
bool IsElementArea(DWORD area);
HRESULT CheckAreaType(const sCOMMZel_MEM_STRUCT& item);
// Writes nothing when the type does not fit the area.
HRESULT EncodeAnyPointer(const sCOMMZel_MEM_STRUCT& item, BYTE* out);
HRESULT EncodeVarSpec(const sCOMMZel_MEM_STRUCT& item, BYTE* out);
// The item an any pointer describes (the inverse of EncodeAnyPointer).
void DecodeAnyPointerBytes(const BYTE* bytes, sCOMMZel_MEM_STRUCT* item);
// The first result byte that is not 0xFF gives its status and *pIndex; all 0xFF: 0.
HRESULT AccessResultsToStatus(const BYTE* results, int count, int* pIndex);
HRESULT ItemAccessStatus(BYTE result);
// Data bytes that follow a data item header of this transport size and length field.
int ResponseDataBytes(BYTE transportSize, WORD length);
// Appends the item's value bytes in the controller's order; returns the length counted for
// the data item (bytes, before the ×8 of the non-bit types). Reads no more than
// m_nDataLength bytes of m_pData: missing bytes are sent as 0.
int AppendValue(const sCOMMZel_MEM_STRUCT& item, LONG elements, LONG firstElement, std::vector<BYTE>& out);
