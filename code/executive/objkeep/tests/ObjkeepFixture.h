// The fixture of the object-manager tests: a current project opened through the project
// object manager, and the stored stream of the whole project model to compare.
#pragma once

#include <Ifaceset/CCompMemFile.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdUndoMgr.h>
#include <Sysbase/PdGlbTableMap.h>
#include <Sysbase/PdPouMap.h>
#include <Sysbase/PdProjectList.h>
#include <Sysbase/PdStatusChartMap.h>

#include <gtest/gtest.h>

#include <vector>

namespace objkeeptest
{

// Stores of the maps whose managers' tests add them (units, data pages).
using StoreFn = void (*)(const PdProject&, CCompMemFile&);
inline std::vector<StoreFn>& ExtraStores()
{
    static std::vector<StoreFn> s_Stores;
    return s_Stores;
}

// The stored form of every map of the project (units, symbol tables, charts, data pages),
// in one stream: what the project file holds of the model that the managers edit.
inline std::vector<BYTE> StoredProject(const PdProject& project)
{
    CCompMemFile file;
    if (auto* pSyms = static_cast<PdGlbTableMap*>(
            project.GetSymTableMapObject()
                ? project.GetSymTableMapObject()->QueryBase(g_pdGlbTableMapID)
                : nullptr))
        pSyms->Store(file);
    if (auto* pCharts = static_cast<PdStatusChartMap*>(
            project.GetStatusChartMapObject()
                ? project.GetStatusChartMapObject()->QueryBase(g_pdStatChartMapID)
                : nullptr))
        pCharts->Store(file);
    if (auto* pUnits = static_cast<PdPouMap*>(
            project.GetPouMapObject() ? project.GetPouMapObject()->QueryBase(g_pdPouMapID)
                                      : nullptr))
        pUnits->Store(file);
    for (auto* pStore : ExtraStores())
        pStore(project, file);
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

class ObjkeepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_Prj.Add(m_nHandle), 0);
        ASSERT_EQ(m_Prj.SetCurrentProject(m_nHandle), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(m_Prj.Remove(m_nHandle), 0);
        EXPECT_EQ(g_pProject, nullptr);
    }
    std::vector<BYTE> Stored() const { return StoredProject(*g_pProject); }

    PdPrjObjMgr m_Prj;
    WORD m_nHandle = 0;
};

} // namespace objkeeptest
