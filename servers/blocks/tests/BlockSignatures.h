// BlockSignatures: the signature server for the block builder's tests, fuzz target and
// benchmark: a copy of the shipped signatures in which the unit labels have the shape the
// block layout needs (subroutine label 802 and interrupt label 750 as format G opcodes 0xD6
// and 0xCD carrying the unit number), registered from the server library.
#pragma once

#include <win/WinTypes.h>

#include <string>

// The shipped signature text with the two labels in that shape.
std::string PatchBlockSignatures(const std::string& shipped);

// Writes the patched copy of the file to a folder of its own, points the signature server at
// it (ZEL_SIGNATURE_DIR) and registers the server library. Once per process; the first
// result is returned again.
HRESULT UseBlockSignatures(const char* shippedFile, const char* signserverLibrary);
