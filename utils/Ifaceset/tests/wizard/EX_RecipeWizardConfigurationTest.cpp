// Tests of the recipe configuration: a new configuration, its sizes and component texts, the
// next free recipe number, and its round trips through the project stream and the
// description parameter together with the record's instance data.
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A recipe with fields BYTE, WORD and REAL and the given number of data sets.
void FillRecipe(EX_RecipeWizardConfiguration& recipe, int nSets)
{
    // The qualified call runs this base's Initialize and no override. Only the first three fields
    // are filled afterwards; a new recipe has four, so the last one stays empty.
    recipe.EX_MemCartridgeRecord::Initialize();
    const eMemCartridgeFieldDataType types[] = {eMCF_BYTE, eMCF_WORD, eMCF_REAL};
    const char* names[] = {"Sugar", "Flour", "Heat"};
    for (int i = 0; i < 3; ++i)
    {
        recipe[i].SetName(names[i]);
        recipe[i].SetDataType(types[i]);
    }
    for (int k = 0; k < nSets; ++k)
    {
        // k serves both as the loop count and as the index of the set just added, which holds only
        // while the recipe starts without data sets, as it does in these tests.
        recipe.AddDefaultDataSet(recipe.GetIdentifier(), -1);
        EX_RecipeDataSet set;
        recipe.GetDataSetAt(k, set);
        // Each value differs from set to set, so swapped or repeated sets show up. For k = 2 the
        // set holds 12, 0x1002 and the bits 0x3F800002; the nonzero high byte of the WORD would
        // also reveal a value cut to one byte.
        set.m_Values[0].GetLiteral().m_Data.m_ulValue = static_cast<DWORD>(10 + k);
        set.m_Values[1].GetLiteral().m_Data.m_ulValue = static_cast<DWORD>(0x1000 + k);
        set.m_Values[2].GetLiteral().m_Data.m_ulValue = 0x3F800000u + static_cast<DWORD>(k);
        recipe.SaveDataSetAt(k, set);
    }
}

// Takes the field first and the set second. It returns the raw 32 bits, so a REAL is compared by
// its bit pattern and not with floating-point tolerance.
DWORD Value(const EX_RecipeWizardConfiguration& recipe, int field, int set)
{
    return recipe[field].GetValues().at(static_cast<size_t>(set)).GetLiteral().m_Data.m_ulValue;
}

// The two counts are asserted because the loops index both recipes by a's counts. A failed
// assertion leaves only this helper, and the calling test goes on. The configuration name is not
// compared here.
void ExpectSameRecipe(const EX_RecipeWizardConfiguration& a, const EX_RecipeWizardConfiguration& b, const char* what)
{
    EXPECT_EQ(a.GetIdentifier(), b.GetIdentifier()) << what;
    EXPECT_EQ(std::string(a.GetReadSubroutineName()), std::string(b.GetReadSubroutineName())) << what;
    EXPECT_EQ(std::string(a.GetWriteSubroutineName()), std::string(b.GetWriteSubroutineName())) << what;
    ASSERT_EQ(a.GetNumberFields(), b.GetNumberFields()) << what;
    ASSERT_EQ(a.GetNumberDataSets(), b.GetNumberDataSets()) << what;
    for (int i = 0; i < a.GetNumberFields(); ++i)
    {
        EXPECT_EQ(std::string(a[i].GetName()), std::string(b[i].GetName())) << what;
        EXPECT_EQ(a[i].GetDataType(), b[i].GetDataType()) << what;
        for (int k = 0; k < a.GetNumberDataSets(); ++k)
            EXPECT_EQ(Value(a, i, k), Value(b, i, k)) << what << " field " << i << " set " << k;
    }
    for (int k = 0; k < a.GetNumberDataSets(); ++k)
        EXPECT_EQ(std::string(a.GetDataSetNameAt(k)), std::string(b.GetDataSetNameAt(k))) << what;
}

} // namespace

TEST(EX_RecipeWizardConfiguration, NewConfigurationSizesAndComponents)
{
    EX_RecipeWizardConfiguration recipe;
    EXPECT_EQ(recipe.GetConfigType(), 130);
    EXPECT_EQ(recipe.GetNumberFields(), 4);
    EXPECT_EQ(recipe.GetNumberDataSets(), 0);
    EXPECT_EQ(recipe.CalculateConfigSize(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(recipe[i].IsEmpty());

    FillRecipe(recipe, 3);
    // One data set takes 1 + 2 + 4 = 7 bytes for BYTE, WORD and REAL; the empty fourth field adds
    // nothing, and the number of sets does not multiply the result.
    EXPECT_EQ(recipe.CalculateConfigSize(), 7);
    // The encoded form of a set is two bytes longer than its 7 bytes of values. Three sets give
    // the 27 bytes that the round trip below expects as instance data.
    EXPECT_EQ(recipe.GetEncodedDataSetSize(), 9);
    CStringArray texts;
    recipe.GetProjectComponentsStrings(texts);
    ASSERT_EQ(texts.GetSize(), 5);
    EXPECT_EQ(recipe.GetEncodedDataSetSize() * recipe.GetNumberDataSets(), 27);
}

TEST(EX_RecipeWizardConfiguration, NextAvailableIdentifierInTheList)
{
    PdWizardConfigList list;
    for (int id : {0, 2})
    {
        EX_RecipeWizardConfiguration r;
        r.SetIdentifier(id);
        list.StoreConfig(&r, 0);
    }
    // The probe is tied to the list but not stored in it, so the number it picks does not count as
    // taken.
    EX_RecipeWizardConfiguration probe(&list);
    probe.InitializeIndexToNextAvailable();
    // With 0 and 2 taken, the lowest gap is chosen, not the number after the highest.
    EXPECT_EQ(probe.GetIdentifier(), 1);
    for (int id : {1, 3})
    {
        EX_RecipeWizardConfiguration r;
        r.SetIdentifier(id);
        list.StoreConfig(&r, 0);
    }
    // The search starts afresh from the list and ignores the 1 the probe already holds: 0 to 3 are
    // now taken, which leaves 4.
    probe.InitializeIndexToNextAvailable();
    EXPECT_EQ(probe.GetIdentifier(), 4);
}

TEST(EX_RecipeWizardConfiguration, RoundTrips)
{
    EX_RecipeWizardConfiguration recipe;
    // The identifier comes before FillRecipe, which passes it on for every data set it adds. The
    // names are set before it too, so the checks below also require Initialize to leave them
    // alone.
    recipe.SetIdentifier(2);
    recipe.SetConfigurationName("Bakery");
    recipe.SetReadSubroutineName("RCP2_READ");
    recipe.SetWriteSubroutineName("RCP2_WRITE");
    FillRecipe(recipe, 3);

    // Project stream.
    {
        CCompMemFile file;
        recipe.Store(file);
        file.SeekToBegin();
        // The list reads the reserved byte and the type before the configuration.
        EXPECT_EQ(file.ReadByte(), 0);
        // Retrieve starts after these two values, so both must be consumed here first; otherwise
        // it would begin three bytes too early.
        EXPECT_EQ(file.ReadWord(), 130);
        EX_RecipeWizardConfiguration back;
        ASSERT_EQ(back.Retrieve(file), 1);
        ExpectSameRecipe(recipe, back, "stream");
        // Checked separately because ExpectSameRecipe leaves the configuration name out.
        CString name;
        back.GetConfigurationName(name);
        EXPECT_EQ(std::string(name), "Bakery");
    }
    // Description parameter with the instance data.
    {
        std::vector<BYTE> param(static_cast<size_t>(recipe.GetDescriptionParamSize()));
        BYTE* p = param.data();
        recipe.CreateDescriptionParam(p);
        // The writer must leave the caller's pointer at the start of the buffer.
        EXPECT_EQ(p, param.data());
        int nInstance = 0;
        recipe.GetInstanceDataParamSize(&nInstance);
        EXPECT_EQ(nInstance, 27);
        std::vector<BYTE> instance(static_cast<size_t>(nInstance));
        unsigned char* q = instance.data();
        recipe.CreateInstanceDataParam(q);

        EX_RecipeWizardConfiguration back;
        EX_DescriptionReader reader(param.data(), param.data() + param.size());
        ASSERT_EQ(back.InitFromDescriptionParam(reader), 1);
        // Nothing may be left over: the reader has to consume exactly the number of bytes that
        // GetDescriptionParamSize announced.
        EXPECT_EQ(reader.GetRemaining(), 0u);
        EXPECT_EQ(back.GetVersion().m_byMajor, 0);
        EXPECT_EQ(back.GetVersion().m_byMinor, 0);
        // The number of sets already comes from the description, so set 2 exists here, but it
        // reads 0 although the source holds 0x1002.
        EXPECT_EQ(Value(back, 1, 2), 0u); // values come with the instance data
        // Reset to the start before each decoding, so that the result does not depend on where an
        // earlier call left q.
        q = instance.data();
        ASSERT_EQ(back.InitFromInstanceDataParam(q, nInstance), 1);
        ExpectSameRecipe(recipe, back, "parameter");

        // A corrupted second recipe is detected; the first and third still decode.
        EX_RecipeWizardConfiguration again;
        EX_DescriptionReader r2(param.data(), param.data() + param.size());
        ASSERT_EQ(again.InitFromDescriptionParam(r2), 1);
        // Sets are 9 bytes long, so index 10 is the second byte of the second set, which spans
        // bytes 9 to 17. Flipping a bit is certain to change the byte, whatever it held.
        instance[9 + 1] ^= 0x40;
        q = instance.data();
        // A result of 0 does not mean that nothing was stored: the intact sets are filled in, and
        // the damaged one keeps its 0. The fresh object matters, since old values in a reused one
        // could hide this.
        EXPECT_EQ(again.InitFromInstanceDataParam(q, nInstance), 0);
        EXPECT_EQ(Value(again, 1, 0), 0x1000u);
        EXPECT_EQ(Value(again, 1, 1), 0u);
        EXPECT_EQ(Value(again, 1, 2), 0x1002u);

        // Every cut of the parameter is refused or throws; none reads past the end.
        for (size_t cut = 0; cut < param.size(); ++cut)
        {
            // The copy is exactly as long as the cut, so the reader's end is also the end of the
            // vector. The full length is left out of the loop because it is accepted above.
            std::vector<BYTE> part(param.begin(), param.begin() + static_cast<long>(cut));
            EX_RecipeWizardConfiguration target;
            EX_DescriptionReader r(part.data(), part.data() + part.size());
            try
            {
                EXPECT_EQ(target.InitFromDescriptionParam(r), 0) << cut;
            }
            catch (...)
            {
            }
        }
    }
    // Save and reopen through the configuration list.
    {
        PdWizardConfigList list;
        list.StoreConfig(&recipe, 0);
        CCompMemFile file;
        list.Store(file);
        file.SeekToBegin();
        PdWizardConfigList reopened;
        reopened.Retrieve(file);
        ASSERT_EQ(reopened.GetSize(), 1);
        // The entry is fetched by its type ID before the cast, and the pointer is checked before
        // it is dereferenced.
        auto* pBack =
            static_cast<EX_RecipeWizardConfiguration*>(reopened.GetAt(0)->QueryBase(g_exRecipeWizardConfigurationID));
        ASSERT_NE(pBack, nullptr);
        ExpectSameRecipe(recipe, *pBack, "list");
    }
}
