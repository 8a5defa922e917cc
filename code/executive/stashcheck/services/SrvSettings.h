// The product settings that the verbs read: each read at every use from the declared
// registry trees, with the declared default when the tree is not there.
#pragma once

#include <win/WinTypes.h>

namespace SrvSettings
{
// The user's "ExecutionStatus" (default 1): execution status of the program status.
int ExecutionStatus();
// The programming mode of the machine (1: IEC 61131-3 mode).
int IecMode();
// 1: operands are shown as symbols together with their addresses (default 0).
int SymbolsWithAddresses();
void SetSymbolsWithAddresses(int value);
// Writes the user's mnemonic set; false without the common settings tree.
bool WriteMnemonic(int set);
} // namespace SrvSettings
