// The two service objects: built when the library loads.
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

PdStore g_Store;
PdRetrieve g_Retrieve;
