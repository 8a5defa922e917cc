// Every test case of the protocol server gets a registry of its own, so that cases that
// change settings never meet when they run in parallel.
#pragma once

#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <memory>

class RegistryFixture : public ::testing::Test
{
protected:
    zeltest::TempDir m_registryDir;
    zeltest::ScopedEnv m_registryEnv{"ZEL_REGISTRY_DIR", m_registryDir.Path().string()};
};
