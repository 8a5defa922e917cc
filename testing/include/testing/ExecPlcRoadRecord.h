// The up/down dialog's side of the shared state record for the road test.
#pragma once

namespace roadtest
{
inline constexpr int kStateInit = 1;
inline constexpr int kStateCompile = 5;
void Request(void* pRecord, bool bUpload);
bool AllClear(void* pRecord);
long Error(void* pRecord);
void LeaveOutCartridge(void* pRecord);
// Recipes and data logs ticked, as the dialog offers them when the project has them.
void TakeCartridge(void* pRecord);
} // namespace roadtest
