// A wizard window includes the executive's wizard functions beside the recipe configuration:
// both speak of one field data type.
#include <Execgate/ExecWiz.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>

#include <gtest/gtest.h>

#include <type_traits>

static_assert(std::is_same_v<decltype(&WIZ_BuildDataTypeString), long (*)(DATA_TYPE, CString&)>);

TEST(ExecWizDataType, TheVerbsAndTheRecordShareOneFieldType)
{
    EX_RecipeWizardConfiguration recipe;
    recipe.EX_MemCartridgeRecord::Initialize();
    // A field takes a type once it is named.
    recipe[0].SetName("Level");
    const DATA_TYPE type = DATATYPE_INT;
    recipe[0].SetDataType(type);
    EXPECT_EQ(recipe[0].GetDataType(), DATATYPE_INT);
}
