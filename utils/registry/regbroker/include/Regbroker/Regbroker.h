// The exported functions of Regbroker: the product's declared settings trees.
#pragma once

#include <Regbroker/CRDCLg_oRegCUser.h>
#include <Regbroker/CRDCLg_oRegLMach.h>

// The trees are built when the library loads (current user first) and written back when
// it unloads; the library owns them. Null before load and after unload.
CRDCLg_oRegCUser* GetCurrentUserRegistryObject();
CRDCLg_oRegLMach* GetLocalMachineRegistryObject();
