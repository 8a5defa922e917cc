// The WIZ_ functions over the fakes: every function reaches its one verb and hands its status
// through the filter; a store works on a copy of the caller's own class that is destroyed on
// every path; a successful read records the memory requirement (a PID loop is turned into one
// that auto-tunes), a failed one changes nothing.
#include <Execgate/ExecWiz.h>

#include "ExecVerbsFake.h"
#include <Ifaceset/wizard/PdWizardKind.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

// The two failing statuses stand for the two sides of the filter: kUserError comes back as the
// return value, while kInternal leaves the call as a thrown CStatusException.
constexpr long kUserError = ZelResult(0xA0000123);
constexpr long kInternal = ZelResult(0xE0001234);

// A configuration of some kind that counts its living copies.
class CountedKind final : public PdWizardConfiguration, public PdWizardKind
{
public:
    // The kind handed to the base is the PID loop's, whichever WIZ_ function the object is later
    // passed to; the fakes don't look at it.
    CountedKind() : PdWizardConfiguration(WIZ_KIND_PID) { ++s_living; }
    // Written by hand because a generated copy constructor would not count the copy, and its
    // destructor would then pull s_living below the true number of living objects.
    CountedKind(const CountedKind& other)
        : PdWizardConfiguration(other), PdWizardKind(other), m_bAutoTune(other.m_bAutoTune)
    {
        ++s_living;
    }
    ~CountedKind() override { --s_living; }
    // The copy has the dynamic class of the object, not just its base part, and belongs to the
    // caller. WizStore checks the class and the tests check that the copy is deleted.
    PdObject* Clone() const override { return new CountedKind(*this); }
    // A fixed size that the read test expects to find again as the saved memory requirement.
    int CalculateConfigSize() const override { return 123; }
    // Answers FALSE until ConvertLoopToAutoTune has run, so a fresh object looks like a loop that
    // still has to be converted.
    BOOL IsLoopAutoTunable() const override { return m_bAutoTune; }
    // Does no more than set the flag, which lets a test see whether a read asked for the
    // conversion.
    void ConvertLoopToAutoTune() override { m_bAutoTune = TRUE; }

    BOOL m_bAutoTune = FALSE;
    // The count takes in the global g_config too, so tests compare against the value they find at
    // their start and not against zero.
    static int s_living;
};
int CountedKind::s_living = 0;

// The store verbs change the configuration they get and note its class.
class WizStore final : public ExecFakeStore
{
public:
    using ExecFakeStore::ExecFakeStore;
    // Renames what it is given, so a store that passed on the caller's own object would show up as
    // a changed name after the call.
    long SRV_WIZ_StoreMotionModuleConfig(PdWizardConfiguration& config) override
    {
        config.SetConfigurationName("changed by the store");
        // On a reference to a polymorphic class typeid gives the dynamic type, so a copy cut down
        // to PdWizardConfiguration would be noticed. The name is kept as a string because the
        // object may be gone when the test looks.
        m_class = typeid(config).name();
        // Has to be taken during the call: once the WIZ_ function returns or throws, its copy is
        // destroyed and the count has dropped again.
        m_living = CountedKind::s_living;
        // Noted both records the verb in m_calls and gives back the status set for it with Answer.
        return m_log.Noted("SRV_WIZ_StoreMotionModuleConfig");
    }
    std::string m_class;
    int m_living = 0;
};

// The read verbs name the configuration they fill.
class WizRetrieve final : public ExecFakeRetrieve
{
public:
    using ExecFakeRetrieve::ExecFakeRetrieve;
    // The name is written before the status is known, so even a read answered with an error leaves
    // its trace in the configuration; the key in the name shows that the argument came through.
    long SRV_WIZ_GetPIDWizardConfigAt(int key, PdWizardConfiguration& config) override
    {
        config.SetConfigurationName("read " + std::to_string(key));
        return m_log.Noted("SRV_WIZ_GetPIDWizardConfigAt");
    }
    long SRV_WIZ_GetUIForModemModuleConfigAt(int index, int& key, CString& text) override
    {
        // The offset makes the key differ from the index, so a test can tell an output that was
        // filled from an argument that was merely passed back: index 3 gives key 13.
        key = index + 10;
        return m_log.Noted("SRV_WIZ_GetUIForModemModuleConfigAt");
    }
};

// The order of the members matters. The log comes first because both fakes refer to it, and the
// override comes last, so it is built when the fakes exist and is destroyed before them.
struct WizFakes
{
    ExecFakeLog log;
    WizStore store{log};
    WizRetrieve retrieve{log};
    ExecVerbsOverride use{&store, &retrieve};
};

// What a call left: its result or the status it threw.
struct Outcome
{
    // After RunCall exactly one of the two holds a value, which keeps a returned error apart from
    // the same status thrown.
    std::optional<long> returned;
    std::optional<long> thrown;
};

// Catches only CStatusException; an exception of another type passes through to the test framework
// and fails the test.
Outcome RunCall(const std::function<long()>& call)
{
    Outcome outcome;
    try
    {
        outcome.returned = call();
    }
    catch (const CStatusException& code)
    {
        outcome.thrown = code.GetStatusCode();
    }
    return outcome;
}

// These globals serve as arguments for the whole table of cases. Their contents carry over from
// one call to the next, so the sweep looks at statuses and verbs only, never at what they hold.
CountedKind g_config;
CString g_text;
int g_int = 0;
EXTDQ3ConfigReference g_reference;
EXTDQ3ConfigReferenceArray g_references;

// The verb text is used twice, as the key for Answer and as the expected entry in the log, so it
// must match the name the fake notes letter for letter.
struct WizCase
{
    const char* verb;
    std::function<long()> call;
};

// Every WIZ_ function of a kind, a text display or a PID loop, with the verb it reaches.
std::vector<WizCase> Cases()
{
    // The lambdas capture this pointer by value and it points at a global, so they stay valid
    // after the function has returned.
    PdWizardConfiguration* p = &g_config;
    return {
        {"SRV_WIZ_DeleteTDQ3WizardComponentsAndConfig",
         [] { return WIZ_DeleteTDQ3WizardComponentsAndConfig(g_reference); }},
        {"SRV_WIZ_ValidatePIDConfigs", [] { return WIZ_ValidatePIDConfigs(); }},
        {"SRV_WIZ_ReadOnlineEMQ6Configuration", [] { return WIZ_ReadOnlineEMQ6Configuration(8, g_config); }},
        {"SRV_WIZ_AssignNET_SCRs", [] { return WIZ_AssignNET_SCRs(g_config); }},
        {"SRV_WIZ_StoreHSCWizardConfig", [] { return WIZ_StoreHSCWizardConfig(g_config); }},
        {"SRV_WIZ_GetHSCWizardConfig", [p] { return WIZ_GetHSCWizardConfig(p); }},
        {"SRV_WIZ_EncodeTDQ3", [] { return WIZ_EncodeTDQ3(g_config); }},
        {"SRV_WIZ_FindTDQ3Configurations", [] { return WIZ_FindTDQ3Configurations(g_references); }},
        {"SRV_WIZ_ReadTDQ3Configuration", [] { return WIZ_ReadTDQ3Configuration(g_reference, g_config); }},
        {"SRV_WIZ_SuggestTDQ3ComponentNames", [] { return WIZ_SuggestTDQ3ComponentNames(g_config); }},
        {"SRV_WIZ_GetNumMotionModuleWizardConfigs", [] { return WIZ_GetCountMotionModuleConfigs(&g_int); }},
        {"SRV_WIZ_GetUIForMotionModuleConfigAt", [] { return WIZ_GetUIForMotionModuleConfigAt(0, &g_int, g_text); }},
        {"SRV_WIZ_GetMotionModuleWizardConfigAt", [p] { return WIZ_GetMotionModuleConfigAt(p, 1); }},
        {"SRV_WIZ_SuggestEMQ6ComponentNames", [p] { return WIZ_SuggestEMQ6ComponentNames(p); }},
        {"SRV_WIZ_StoreMotionModuleConfig", [] { return WIZ_StoreMotionWizardConfig(g_config); }},
        {"SRV_WIZ_GetPTOWizardConfigAt", [p] { return WIZ_GetMotionPTOConfigAt(p, ePULSE_GENERATOR_1); }},
        {"SRV_WIZ_SuggestPTOComponentNames", [p] { return WIZ_SuggestPTOComponentNames(p); }},
        {"SRV_WIZ_StoreMotionPTOConfig", [] { return WIZ_StorePTOWizardConfig(g_config); }},
        {"SRV_WIZ_GetNumModemModuleWizardConfigs", [] { return WIZ_GetCountModemModuleConfigs(&g_int); }},
        {"SRV_WIZ_GetUIForModemModuleConfigAt", [] { return WIZ_GetUIForModemModuleConfigAt(0, g_int, g_text); }},
        {"SRV_WIZ_GetModemModuleWizardConfigAt", [p] { return WIZ_GetModemModuleConfigAt(p, 1); }},
        {"SRV_WIZ_SuggestEMQ2ComponentNames", [p] { return WIZ_SuggestEMQ2ComponentNames(p); }},
        {"SRV_WIZ_StoreModemModuleConfig", [] { return WIZ_StoreModemWizardConfig(g_config); }},
        {"SRV_WIZ_GetNumPIDWizardConfigs", [] { return WIZ_GetCountPIDWizardConfigs(&g_int); }},
        {"SRV_WIZ_GetUIForPIDWizardConfigAt", [] { return WIZ_GetUIForPIDWizardConfigAt(0, &g_int, g_text); }},
        {"SRV_WIZ_GetPIDWizardConfigAt", [p] { return WIZ_GetPIDWizardConfigAt(p, 1); }},
        {"SRV_WIZ_StorePIDWizardConfig", [] { return WIZ_StorePIDWizardConfig(g_config); }},
        {"SRV_WIZ_GetNumAutoTunePIDWizardConfigs", [] { return WIZ_GetCountAutoTunePIDWizardConfigs(g_int); }},
        {"SRV_WIZ_GetUIForAutoTunePIDWizardConfigAt",
         [] { return WIZ_GetUIForAutoTunePIDWizardConfigAt(0, g_int, g_text); }},
        {"SRV_WIZ_GetNumEthernetWizardConfigs", [] { return WIZ_GetCountEthernetWizardConfigs(&g_int); }},
        {"SRV_WIZ_GetUIForEthernetWizardConfigAt",
         [] { return WIZ_GetUIForEthernetWizardConfigAt(0, &g_int, g_text); }},
        {"SRV_WIZ_GetEthernetWizardConfigAt", [p] { return WIZ_GetEthernetWizardConfigAt(p, 1); }},
        {"SRV_WIZ_SuggestEthernetComponentNames", [p] { return WIZ_SuggestEthernetComponentNames(p); }},
        {"SRV_WIZ_StoreEthernetWizardConfig", [] { return WIZ_StoreEthernetWizardConfig(g_config); }},
        {"SRV_WIZ_GetNumASiWizardConfigs", [] { return WIZ_GetCountASiWizardConfigs(&g_int); }},
        {"SRV_WIZ_GetUIForASiWizardConfigAt", [] { return WIZ_GetUIForASiWizardConfigAt(0, &g_int, g_text); }},
        {"SRV_WIZ_GetASiWizardConfigAt", [p] { return WIZ_GetASiWizardConfigAt(p, 1); }},
        {"SRV_WIZ_SuggestASiComponentNames", [p] { return WIZ_SuggestASiComponentNames(p); }},
        {"SRV_WIZ_StoreASiWizardConfig", [] { return WIZ_StoreASiWizardConfig(g_config); }},
        {"SRV_WIZ_GetNETWizardConfig", [p] { return WIZ_GetNETWizardConfig(p); }},
        {"SRV_WIZ_StoreNETWizardConfig", [] { return WIZ_StoreNETWizardConfig(g_config); }},
        {"SRV_WIZ_GetNumInternetWizardConfigs", [] { return WIZ_GetCountInternetWizardConfigs(&g_int); }},
        {"SRV_WIZ_GetUIForInternetWizardConfigAt",
         [] { return WIZ_GetUIForInternetWizardConfigAt(0, &g_int, g_text); }},
        {"SRV_WIZ_GetInternetWizardConfigAt", [p] { return WIZ_GetInternetWizardConfigAt(p, 1); }},
        {"SRV_WIZ_SuggestInternetComponentNames", [p] { return WIZ_SuggestInternetComponentNames(p); }},
        {"SRV_WIZ_StoreInternetWizardConfig", [] { return WIZ_StoreInternetWizardConfig(g_config); }},
        {"SRV_WIZ_GetNumRecipeWizardConfigs", [] { return WIZ_GetCountRecipeWizardConfigs(&g_int); }},
        {"SRV_WIZ_GetUIForRecipeWizardConfigAt", [] { return WIZ_GetUIForRecipeWizardConfigAt(0, &g_int, g_text); }},
        {"SRV_WIZ_GetRecipeWizardConfigAt", [p] { return WIZ_GetRecipeWizardConfigAt(p, 1); }},
        {"SRV_WIZ_SuggestRecipeComponentNames", [p] { return WIZ_SuggestRecipeComponentNames(p); }},
        {"SRV_WIZ_StoreRecipeWizardConfig", [] { return WIZ_StoreRecipeWizardConfig(g_config); }},
        {"SRV_WIZ_GetNumDataLogWizardConfigs", [] { return WIZ_GetCountDataLogWizardConfigs(&g_int); }},
        {"SRV_WIZ_GetUIForDataLogWizardConfigAt", [] { return WIZ_GetUIForDataLogWizardConfigAt(0, &g_int, g_text); }},
        {"SRV_WIZ_GetDataLogWizardConfigAt", [p] { return WIZ_GetDataLogWizardConfigAt(p, 1); }},
        {"SRV_WIZ_SuggestDataLogComponentNames", [p] { return WIZ_SuggestDataLogComponentNames(p); }},
        {"SRV_WIZ_StoreDataLogWizardConfig", [] { return WIZ_StoreDataLogWizardConfig(g_config); }},
    };
}

// A new WIZ_ function with one verb behind it needs only a new row in Cases to be covered here.
TEST(ExecWizard, EveryFunctionReachesItsVerbAndFiltersItsStatus)
{
    for (const WizCase& c : Cases())
    {
        // Adds the verb to each failure message, since all cases share the same expectations.
        SCOPED_TRACE(c.verb);
        for (const long status : {0L, kUserError, kInternal})
        {
            // Fresh fakes for each round start with an empty log, so the check at the end sees the
            // calls of this round alone.
            WizFakes fakes;
            fakes.log.Answer(c.verb, status);
            const Outcome outcome = RunCall(c.call);
            if (status == kInternal)
            {
                EXPECT_FALSE(outcome.returned.has_value());
                EXPECT_EQ(outcome.thrown, kInternal);
            }
            else
            {
                // Comparing an optional with a plain value fails when the optional is empty, so
                // this also proves that the call returned.
                EXPECT_EQ(outcome.returned, status);
                EXPECT_FALSE(outcome.thrown.has_value());
            }
            // One entry and no more: the verb is reached once, also when its status ends up as an
            // exception.
            EXPECT_EQ(fakes.log.m_calls, std::vector<std::string>{c.verb});
        }
    }
}

TEST(ExecWizard, StoreWorksOnACopyOfTheCallersClassDestroyedOnEveryPath)
{
    // Taken before the local object is made. With n objects living here, the store must see n + 2
    // and the test must find n + 1 after each call.
    const int living = CountedKind::s_living;
    CountedKind config;
    config.SetConfigurationName("mine");
    for (const long status : {0L, kInternal})
    {
        WizFakes fakes;
        fakes.log.Answer("SRV_WIZ_StoreMotionModuleConfig", status);
        // The outcome is dropped on purpose, as the status is not the point here; RunCall is
        // needed so that the thrown kInternal does not end the test.
        RunCall([&] { return WIZ_StoreMotionWizardConfig(config); });
        EXPECT_EQ(fakes.store.m_class, std::string(typeid(CountedKind).name()));
        EXPECT_EQ(fakes.store.m_living, living + 2); // the caller's object and the copy
        // With kInternal this shows that the copy is freed while the exception unwinds, not just
        // on the normal return.
        EXPECT_EQ(CountedKind::s_living, living + 1);
        CString name;
        config.GetConfigurationName(name);
        // The fake renamed the object it got, so the old name proves that the caller's object was
        // not the one handed over.
        EXPECT_EQ(name, CString("mine"));
    }
}

TEST(ExecWizard, ASuccessfulReadRecordsTheMemoryRequirementAndAPidLoopAutoTunes)
{
    struct Case
    {
        long status;
        LONG saved;
        // On success 123 comes from CalculateConfigSize and the flag from ConvertLoopToAutoTune;
        // after the user error both must still have their starting values.
        BOOL autoTune;
    } const cases[] = {{0, 123, TRUE}, {kUserError, 0, FALSE}};
    for (const Case& c : cases)
    {
        WizFakes fakes;
        fakes.log.Answer("SRV_WIZ_GetPIDWizardConfigAt", c.status);
        CountedKind config;
        EXPECT_EQ(WIZ_GetPIDWizardConfigAt(&config, 4), c.status);
        CString name;
        config.GetConfigurationName(name);
        // Expected for both statuses: the verb fills the caller's own object, so what it wrote
        // stays even when the read fails.
        EXPECT_EQ(name, CString("read 4"));
        EXPECT_EQ(config.GetSavedMemoryRequirement(), c.saved);
        EXPECT_EQ(config.m_bAutoTune, c.autoTune);

        // Other reads record the memory but leave the loop table alone.
        fakes.log.Answer("SRV_WIZ_GetNETWizardConfig", c.status);
        CountedKind net;
        EXPECT_EQ(WIZ_GetNETWizardConfig(&net), c.status);
        EXPECT_EQ(net.GetSavedMemoryRequirement(), c.saved);
        EXPECT_FALSE(net.m_bAutoTune);
    }
}

TEST(ExecWizard, PulseOutputListAnswersAreFixedAndNullOutputsAreRefused)
{
    WizFakes fakes;
    // Starts at a value other than the answer, so the 0 below proves that the output was written.
    int count = 5;
    EXPECT_EQ(WIZ_GetCountMotionPTOConfigs(&count), 0);
    EXPECT_EQ(count, 0);
    ePULSE_GENERATOR generator = ePULSE_GENERATOR_0;
    CString text = "kept";
    EXPECT_EQ(WIZ_GetUIForMotionPTOConfigAt(0, &generator, text), 0);
    EXPECT_EQ(generator, ePULSE_GENERATOR_1);
    // The text is left as the caller had it; only the generator is filled in.
    EXPECT_EQ(text, CString("kept"));

    int key = 0;
    // No answer was set for this verb, so the status is the fake's default, and it comes back as a
    // return value. The key is filled all the same.
    EXPECT_EQ(WIZ_GetUIForModemModuleConfigAt(3, key, text), EXEC_NOT_FAKED);
    EXPECT_EQ(key, 13);

    // A null output is reported by throwing, not by a returned status, so the optional for the
    // thrown status is the one to check.
    EXPECT_EQ(RunCall([] { return WIZ_GetCountRecipeWizardConfigs(nullptr); }).thrown, EXEC_NULL_ARGUMENT);
    EXPECT_EQ(RunCall([] { return WIZ_GetPIDWizardConfigAt(nullptr, 1); }).thrown, EXEC_NULL_ARGUMENT);
    EXPECT_EQ(RunCall([] { return WIZ_GetUIForASiWizardConfigAt(0, nullptr, g_text); }).thrown, EXEC_NULL_ARGUMENT);
    // The modem call is the only one in the log: the pulse output answers and the null checks are
    // settled before a verb is reached.
    EXPECT_EQ(fakes.log.m_calls, std::vector<std::string>{"SRV_WIZ_GetUIForModemModuleConfigAt"});
}

} // namespace
