// Every wizard kind's description reader keeps its contract on damaged input: it takes the
// bytes, throws that they run short, or refuses them with the cursor where it stood. And the
// kinds whose subroutines the wizard verbs name take those names by slot.
#include <Ifaceset/wizard/EXNETWizardConfiguration.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/wizard/EX_ASiWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>
#include <Ifaceset/wizard/PdTextDisplayConfiguration.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardKind.h>

#include <Ifaceset/object/StatusCode.h>
#include <afx/CArray.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct KindCase
{
    const char* name;
    std::function<std::unique_ptr<PdWizardConfiguration>()> make;
};

template <class T> std::unique_ptr<PdWizardConfiguration> Make()
{
    return std::make_unique<T>();
}

// A record with two named fields: its record part is longer than the common part.
template <class T> std::unique_ptr<PdWizardConfiguration> MakeRecord()
{
    auto config = std::make_unique<T>();
    config->EX_MemCartridgeRecord::Initialize();
    (*config)[0].SetName("Level");
    (*config)[0].SetDataType(DATATYPE_INT);
    (*config)[1].SetName("Flow");
    (*config)[1].SetDataType(DATATYPE_REAL);
    return config;
}

// A text display of the second format with two messages, one with text.
std::unique_ptr<PdWizardConfiguration> MakeDisplay()
{
    EX_TDQ3WizardConfiguration display;
    display.SetHardwareVersion(2);
    display.ValidateAndSetNumMessagePerSet(2);
    display.GetMessageRefAt(0).ValidateAndSetSymbolicName("Alm0");
    display.GetMessageRefAt(0).SetTextAtCharOffset(0, "H");
    auto config = std::make_unique<PdTextDisplayConfiguration>();
    PdWriteTextDisplayKind(display, *config);
    return config;
}

std::vector<KindCase> Kinds()
{
    return {
        {"PID", Make<EXPIDWizardConfiguration>},
        {"NET", Make<EXNETWizardConfiguration>},
        {"EMQ2", Make<EX_EMQ2WizardConfiguration>},
        {"EMQ4", Make<EX_EMQ4WizardConfiguration>},
        {"EMQ6", Make<EX_EMQ6WizardConfiguration>},
        {"Internet", Make<EX_InternetWizardConfiguration>},
        {"ASi", Make<EX_ASiWizardConfiguration>},
        {"PTO", Make<EX_PTOWizardConfiguration>},
        {"Recipe", MakeRecord<EX_RecipeWizardConfiguration>},
        {"DataLog", MakeRecord<EX_DataLogWizardConfiguration>},
        {"TextDisplay", MakeDisplay},
    };
}

// Reads the bytes into a fresh object of the kind: "taken", "short" (thrown) or "refused";
// a refusal that moved the cursor is reported as such.
std::string ReadInto(const KindCase& kind, const std::vector<BYTE>& bytes)
{
    auto target = kind.make();
    EX_DescriptionReader cursor(bytes.data(), bytes.data() + bytes.size());
    try
    {
        if (target->InitFromDescriptionParam(cursor) != 0)
            return "taken";
    }
    catch (const CStatusException&)
    {
        return "short";
    }
    return cursor.GetPosition() == bytes.data() ? "refused" : "refused with the cursor moved";
}

} // namespace

// Every truncation and every single damaged byte of each kind's own parameter.
TEST(WizardKindReader, DamagedParametersLeaveTheCursorWhereItStood)
{
    for (const KindCase& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        auto source = kind.make();
        CByteArray param;
        source->GetDescriptionParam(param);
        const std::vector<BYTE> whole(param.GetData(), param.GetData() + param.GetSize());
        ASSERT_FALSE(whole.empty());
        ASSERT_EQ(ReadInto(kind, whole), "taken");
        for (size_t length = 0; length < whole.size(); ++length)
        {
            const std::vector<BYTE> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_NE(ReadInto(kind, cut), "refused with the cursor moved") << "cut at " << length;
        }
        for (size_t at = 0; at < whole.size(); ++at)
        {
            for (const BYTE value : {BYTE{0x01}, BYTE{0x7F}, BYTE{0xFF}})
            {
                std::vector<BYTE> damaged = whole;
                damaged[at] = value;
                EXPECT_NE(ReadInto(kind, damaged), "refused with the cursor moved")
                    << "byte " << at << " set to " << static_cast<int>(value);
            }
        }
    }
}

// The subroutine names the verbs suggest go into the kind's own fields, current and of a move;
// a slot the kind does not have is refused.
TEST(WizardKindReader, KindsTakeTheirSubroutineNamesBySlot)
{
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<PdWizardConfiguration>()> make;
        int slots;
        bool moves;
    } rows[] = {
        {"EMQ6", Make<EX_EMQ6WizardConfiguration>, 11, true},
        {"PTO", Make<EX_PTOWizardConfiguration>, 5, true},
        {"ASi", Make<EX_ASiWizardConfiguration>, 3, true},
        {"Recipe", Make<EX_RecipeWizardConfiguration>, 2, false},
        {"DataLog", Make<EX_DataLogWizardConfiguration>, 1, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto config = row.make();
        PdWizardKind* pKind = PdWizardKindOf(*config);
        ASSERT_NE(pKind, nullptr);
        for (int slot = 0; slot < row.slots; ++slot)
        {
            const CString name("SBR_" + std::to_string(slot));
            EXPECT_TRUE(pKind->SetPOUName(WIZ_NAMES_CURRENT, slot, name));
            EXPECT_EQ(pKind->GetPOUName(WIZ_NAMES_CURRENT, slot), name);
            const CString moved("NEW_" + std::to_string(slot));
            EXPECT_EQ(pKind->SetPOUName(WIZ_NAMES_NEW, slot, moved), row.moves);
            EXPECT_EQ(pKind->GetPOUName(WIZ_NAMES_CURRENT, slot), name);
        }
        EXPECT_FALSE(pKind->SetPOUName(WIZ_NAMES_CURRENT, row.slots, "EXTRA"));
        EXPECT_FALSE(pKind->SetPOUName(WIZ_NAMES_CURRENT, -1, "EXTRA"));
        // The names survive the copy the verbs store.
        std::unique_ptr<PdObject> copy(config->Clone());
        auto* pCopy = PdWizardKindOf(*static_cast<PdWizardConfiguration*>(copy.get()));
        ASSERT_NE(pCopy, nullptr);
        EXPECT_EQ(pCopy->GetPOUName(WIZ_NAMES_CURRENT, row.slots - 1), CString("SBR_" + std::to_string(row.slots - 1)));
    }
}
