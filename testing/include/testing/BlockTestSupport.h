// Shared set-up of the block builder's tests: the signature server with the shipped
// signatures, a caller's signature server, and a builder object.
#pragma once

#include "CBlockZel.h"
#include <testing/FakeBlockProject.h>

#include <com/ComPtr.h>

#include <string>
#include <vector>

// Registers the signature server library (once per process).
void SetUpBlockSignatures();

// A signature server of the caller, loaded with the signatures.
CComPtr<ISigZelServer> CallerSigServer();

// A new builder object with one reference.
CComPtr<CBlockZel> NewBlockZel();

// A new fake project with one reference.
CComPtr<FakeBlockProject> NewProject();

// Hands a task-memory block to a vector and frees it.
std::vector<BYTE> TakeBlock(BYTE* pBlock, LONG nLength);
