// Shared set-up of the block builder's tests: the signature server from a copy of the shipped
// signatures in which the unit labels have the shape the block layout needs (subroutine label
// 802 and interrupt label 750 as format G opcodes 0xD6 and 0xCD with the unit number), a
// caller's signature server, and a builder object.
#pragma once

#include "CBlockZel.h"
#include "FakeBlockProject.h"

#include <com/ComPtr.h>

#include <string>
#include <vector>

// Registers the signature server over the patched signature file (once per process).
void SetUpBlockSignatures();

// A signature server of the caller, loaded with the signatures.
CComPtr<ISigZelServer> CallerSigServer();

// A new builder object with one reference.
CComPtr<CBlockZel> NewBlockZel();

// A new fake project with one reference.
CComPtr<FakeBlockProject> NewProject();

// Hands a task-memory block to a vector and frees it.
std::vector<BYTE> TakeBlock(BYTE* pBlock, LONG nLength);
