// A write batch of this process for the life of a scope (ZelRegistryBeginWriteBatch and
// ZelRegistryEndWriteBatch around it): the settings written inside go to each hive file in
// one save when the scope ends.
#pragma once

#include "registry/Registry.h"

class ZelRegistryWriteBatch final
{
public:
    ZelRegistryWriteBatch() { ZelRegistryBeginWriteBatch(); }
    ~ZelRegistryWriteBatch() { ZelRegistryEndWriteBatch(); }
    ZelRegistryWriteBatch(const ZelRegistryWriteBatch&) = delete;
    ZelRegistryWriteBatch& operator=(const ZelRegistryWriteBatch&) = delete;
};
