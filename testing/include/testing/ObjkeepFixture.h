// The fixture of the object-manager tests: a current project opened through the project
// object manager, the stored project stream to compare, and the symbols, operands and
// wizard configurations that several tests build.
#pragma once

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/codec/COperand.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdUndoMgr.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/project/PdProjectList.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>

#include <gtest/gtest.h>

#include <vector>

namespace objkeeptest
{

// The stored stream of the project body (what the project file holds, compressed): every
// map the managers edit, with the project's own settings.
inline std::vector<BYTE> StoredProject(const PdProject& project)
{
    CCompMemFile file;
    project.Store(file);
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

inline PdGlobal Symbol(const char* name, const char* comment)
{
    PdGlobal symbol;
    PdString text;
    text = name;
    symbol.SetName(text);
    text = comment;
    symbol.SetComment(text);
    return symbol;
}

inline COperand Address(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = area;
    address.m_eSize = size;
    address.m_ulOffset = offset;
    COperand operand;
    operand.SetAddress(address);
    return operand;
}

inline PdWizardConfiguration Wizard(WIZARD_CONFIG_TYPE type, LONG uniqueId, const char* name)
{
    PdWizardConfiguration config(type);
    config.SetUniqueIdentifier(uniqueId);
    config.SetConfigurationName(name);
    return config;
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
