// Every forwarding row of the system, program-unit, project, cross-reference, online and wizard tables,
// expanded a second time against recording managers: each row calls the manager it names
// once, with the fixed arguments it states, passes the status back unchanged, and copies a
// text that the manager fills into the caller's string only when the call succeeded.
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include <Ifaceset/object/EXInstuctionLibProperties.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace
{

// What one call of a recording manager saw.
struct Call
{
    // Label the recorder was built with; the tests look it up in kAreaManagers and match it
    // against the text of the row's call expression.
    std::string manager;
    // Member name as ZEL_RECORD stringised it, so it is spelled exactly as in the row's call
    // expression.
    std::string method;
    // One entry per argument, in call order, in the text form that Describe gives it.
    std::vector<std::string> args;
};

// State of a single row run. Each test replaces it before it invokes a row, so a calls.size() of 1
// means that this row made exactly one call.
struct Recording
{
    std::vector<Call> calls;
    // Every recorded call returns this value, so a test sets it before invoking the row to play a
    // success or a failure.
    long status = 0;
    // Set by Describe when a manager was handed a writable text; it tells the status test whether
    // there is any text copy to check.
    bool filledText = false;
};

// The one channel between the recorders and the tests. It is not reset automatically: a run that
// starts without a fresh Recording still holds the calls of the previous row.
Recording g_Recording;

// The two markers must differ, because a caller's string is judged copied or untouched by
// comparing it with them.
const char* const kFilled = "from the manager";
const char* const kUnchanged = "unchanged";

// Turns one argument into comparable text, and plays the manager that fills an out text. T is a
// forwarding reference, so it still tells whether the argument was an lvalue and whether it was
// const; taking the argument by value would lose both.
template <typename T> std::string Describe(T&& arg)
{
    using D = std::remove_cvref_t<T>;
    // A writable lvalue PdString is taken as an out parameter. Const and temporary ones go on to
    // the later branches and are not written. The bool test must come before the arithmetic one,
    // since bool is arithmetic too and would otherwise read "1" instead of "true".
    if constexpr (std::is_same_v<D, PdString> && !std::is_const_v<std::remove_reference_t<T>> &&
                  std::is_lvalue_reference_v<T>)
    {
        // The text is written whatever status is being played, so on a failing call the row has a
        // filled text in hand that it must keep from the caller.
        arg = PdString(kFilled);
        g_Recording.filledText = true;
        return "text out";
    }
    else if constexpr (std::is_same_v<D, bool>)
        return arg ? "true" : "false";
    else if constexpr (std::is_enum_v<D> || std::is_arithmetic_v<D>)
        return std::to_string(static_cast<long long>(arg));
    else if constexpr (std::is_pointer_v<D> || std::is_null_pointer_v<D>)
        return arg == nullptr ? "null" : "pointer";
    else
        return "?";
}

// Stands in for one global manager: any member of the listed names records its call.
class RecordingManager
{
public:
    explicit RecordingManager(const char* name) : m_Name(name) {}

// Each listed name becomes a member template that takes any number of arguments of any type, so a
// row compiles whatever signature it forwards to. A member that a row calls must be in this list,
// or the expansion of that row does not compile. std::forward keeps lvalues as lvalues, which
// Describe needs to recognise out texts.
#define ZEL_RECORD(Method)                                                                                             \
    template <typename... A> long Method(A&&... args)                                                                  \
    {                                                                                                                  \
        return Record(#Method, std::forward<A>(args)...);                                                              \
    }
    // clang-format off
    ZEL_RECORD(Insert)
    ZEL_RECORD(InsertAt)
    ZEL_RECORD(Delete)
    ZEL_RECORD(Undo)
    ZEL_RECORD(IsUndoAvailable)
    ZEL_RECORD(FlushUndo)
    ZEL_RECORD(Move)
    ZEL_RECORD(SetProperties)
    ZEL_RECORD(CompilePou)
    ZEL_RECORD(CompilePous)
    ZEL_RECORD(PostCompile)
    ZEL_RECORD(ReverseCompileNetwork)
    ZEL_RECORD(ReverseCompilePou)
    ZEL_RECORD(ReverseCompilePous)
    ZEL_RECORD(PrepPouForEditor)
    ZEL_RECORD(PrepPousForEditor)
    ZEL_RECORD(Authorize)
    ZEL_RECORD(CanCopy)
    ZEL_RECORD(Paste)
    ZEL_RECORD(IsPasteAvailable)
    ZEL_RECORD(GenerateDependencyList)
    ZEL_RECORD(SetTitle)
    ZEL_RECORD(SetComment)
    ZEL_RECORD(CreateChart)
    ZEL_RECORD(SetVarHeight)
    ZEL_RECORD(GetCount)
    ZEL_RECORD(GetId)
    ZEL_RECORD(GetOffset)
    ZEL_RECORD(GetName)
    ZEL_RECORD(GetProperties)
    ZEL_RECORD(GetProtection)
    ZEL_RECORD(GetNumDependencies)
    ZEL_RECORD(GetDependencyAt)
    ZEL_RECORD(GetTitle)
    ZEL_RECORD(GetComment)
    ZEL_RECORD(GetNetCnt)
    ZEL_RECORD(IsValidNet)
    ZEL_RECORD(GetLastNet)
    ZEL_RECORD(GetSITCount)
    ZEL_RECORD(GetVarHeight)
    ZEL_RECORD(FindNextBookmark)
    ZEL_RECORD(FindPrevBookmark)
    ZEL_RECORD(New)
    ZEL_RECORD(StampCompile)
    ZEL_RECORD(NeedsCompile)
    ZEL_RECORD(KeepCompiledState)
    ZEL_RECORD(PutBackCompiledState)
    ZEL_RECORD(SetAccessPoint)
    ZEL_RECORD(GetAccessPoint)
    ZEL_RECORD(GetCommZelHostGUID)
    ZEL_RECORD(InitNewPdProject)
    ZEL_RECORD(SetTimeStampLock)
    ZEL_RECORD(SetDirty)
    ZEL_RECORD(DrawPanel)
    ZEL_RECORD(Close)
    ZEL_RECORD(SetCurrentProject)
    ZEL_RECORD(SetLang)
    ZEL_RECORD(SetEditor)
    ZEL_RECORD(SetAddressMode)
    ZEL_RECORD(SetPrintProperties)
    ZEL_RECORD(SetLadPrintOptions)
    ZEL_RECORD(SetFBDPrintOptions)
    ZEL_RECORD(SetSTLPrintOptions)
    ZEL_RECORD(SetSymPrintOptions)
    ZEL_RECORD(SetChtPrintOptions)
    ZEL_RECORD(SetDBPrintOptions)
    ZEL_RECORD(SetCommRemoteAddress)
    ZEL_RECORD(SetSystemBlockData)
    ZEL_RECORD(SetCommEntryPoint)
    ZEL_RECORD(SetDefaultName)
    ZEL_RECORD(SwitchToSymbols)
    ZEL_RECORD(SwitchToValues)
    ZEL_RECORD(ValidateSystemBlock)
    ZEL_RECORD(SetStatusOperandMode)
    ZEL_RECORD(SetRunModeEdit)
    ZEL_RECORD(SetCompilerProperties)
    ZEL_RECORD(OpenPanelData)
    ZEL_RECORD(ReloadInstructionLibs)
    ZEL_RECORD(LoadInstructionLibs)
    ZEL_RECORD(GetCurrentProject)
    ZEL_RECORD(IsPLCPasswordProtected)
    ZEL_RECORD(IsPLCUploadRestricted)
    ZEL_RECORD(GetMode)
    ZEL_RECORD(GetEditor)
    ZEL_RECORD(GetLang)
    ZEL_RECORD(GetAddressMode)
    ZEL_RECORD(GetStatusOperandMode)
    ZEL_RECORD(GetBaudRate)
    ZEL_RECORD(GetCompilerSwitch)
    ZEL_RECORD(GetPrintProperties)
    ZEL_RECORD(GetLadPrintOptions)
    ZEL_RECORD(GetFBDPrintOptions)
    ZEL_RECORD(GetSTLPrintOptions)
    ZEL_RECORD(GetSymPrintOptions)
    ZEL_RECORD(GetChtPrintOptions)
    ZEL_RECORD(GetDBPrintOptions)
    ZEL_RECORD(GetCommRemoteAddress)
    ZEL_RECORD(GetPrjRemoteAddress)
    ZEL_RECORD(GetSystemBlockData)
    ZEL_RECORD(GetCommEntryPoint)
    ZEL_RECORD(IsDefaultName)
    ZEL_RECORD(IsDirty)
    ZEL_RECORD(InRunModeEdit)
    ZEL_RECORD(ComparePrjToPlcTimeStamps)
    ZEL_RECORD(GetComparedTimes)
    ZEL_RECORD(GetLibInfo)
    ZEL_RECORD(GetCompilerProperties)
    ZEL_RECORD(VerifyLib)
    ZEL_RECORD(GetInstLibraryProperties)
    ZEL_RECORD(GetNumLibsInUse)
    ZEL_RECORD(GetLibInUseAt)
    ZEL_RECORD(VersionCheckLibraryUsage)
    ZEL_RECORD(GetPath)
    ZEL_RECORD(SetTimeStamp)
    ZEL_RECORD(GetJumpPath)
    ZEL_RECORD(Clear)
    ZEL_RECORD(CreateCOMServers)
    ZEL_RECORD(ReleaseCOMServers)
    ZEL_RECORD(SetAccessPointByName)
    ZEL_RECORD(Force)
    ZEL_RECORD(DebugWrite)
    ZEL_RECORD(DataWrite)
    ZEL_RECORD(ProgramRemoteModem)
    ZEL_RECORD(SetDSTStatus)
    ZEL_RECORD(SetDefaultLocale)
    ZEL_RECORD(GetAccessPointData)
    ZEL_RECORD(DataRead)
    ZEL_RECORD(ExecuteScans)
    ZEL_RECORD(GetDeviceIdentities)
    ZEL_RECORD(GetDeviceInformation)
    ZEL_RECORD(GetDPModuleInfo)
    ZEL_RECORD(GetUnknownIntModule)
    ZEL_RECORD(GetL3Info)
    ZEL_RECORD(ClearDeviceIdentitiesCache)
    ZEL_RECORD(IsModemConnected)
    ZEL_RECORD(IsModemConfigured)
    ZEL_RECORD(ModemConnect)
    ZEL_RECORD(ModemDisconnect)
    ZEL_RECORD(SendPoll)
    ZEL_RECORD(ValidateBaudRate)
    ZEL_RECORD(GetMCSize)
    ZEL_RECORD(GetEventLog)
    ZEL_RECORD(GetDSTStatus)
    ZEL_RECORD(Directory1)
    ZEL_RECORD(Directory2)
    ZEL_RECORD(Directory3)
    ZEL_RECORD(ShowIPAddressBrowser)
    ZEL_RECORD(IsEventLogSupported)
    ZEL_RECORD(IsAutoTuneSupported)
    ZEL_RECORD(ExecuteCompare)
    ZEL_RECORD(CheckForIMWizardPositionOverlap)
    ZEL_RECORD(CheckForIMWizardCommandByteOverlap)
    ZEL_RECORD(UpdateWizardComponents)
    ZEL_RECORD(DeleteWizardComponentsAndConfig)
    ZEL_RECORD(DeleteTDQ3WizardComponentsAndConfig)
    ZEL_RECORD(EncodeHSC)
    ZEL_RECORD(StoreTDQ3WizardConfig)
    ZEL_RECORD(StoreModemModuleConfig)
    ZEL_RECORD(StoreEthernetWizardConfig)
    ZEL_RECORD(StoreInternetWizardConfig)
    ZEL_RECORD(StoreRecipeWizardConfig)
    ZEL_RECORD(StoreDataLogWizardConfig)
    ZEL_RECORD(StoreASiWizardConfig)
    ZEL_RECORD(StorePIDWizardConfig)
    ZEL_RECORD(StoreNETWizardConfig)
    ZEL_RECORD(GetNumMotionWizardConfigs)
    ZEL_RECORD(GetNumPTOConfigs)
    ZEL_RECORD(GetNumModemWizardConfigs)
    ZEL_RECORD(GetNumEthernetWizardConfigs)
    ZEL_RECORD(GetNumInternetWizardConfigs)
    ZEL_RECORD(GetNumASiWizardConfigs)
    ZEL_RECORD(GetNumPIDWizardConfigs)
    ZEL_RECORD(GetNumRecipeWizardConfigs)
    ZEL_RECORD(GetNumDataLogWizardConfigs)
    ZEL_RECORD(GetNumNETWizardConfigs)
    ZEL_RECORD(AssignNET_SCRs)
    ZEL_RECORD(FindTDConfigurations)
    // clang-format on
#undef ZEL_RECORD

    // The project data manager hands out its object manager, which records under its own name.
    RecordingManager& Objects();

private:
    template <typename... A> long Record(const char* method, A&&... args)
    {
        // The fold over the comma operator runs left to right, so args[0] is the first argument.
        // Describe also fills out texts here, before the call returns to the row.
        Call call{m_Name, method, {}};
        (call.args.push_back(Describe(std::forward<A>(args))), ...);
        g_Recording.calls.push_back(std::move(call));
        // The call has been stored by now, so a call that plays a failure is recorded as well.
        return g_Recording.status;
    }

    std::string m_Name;
};

// The table rows, expanded as free functions over the recording managers.
namespace rows
{

// The recorders live in the namespace where the tables are expanded, so unqualified manager names
// in a row's call expression find these objects first.
RecordingManager g_PouDataMgr("g_PouDataMgr");
RecordingManager g_PrjDataMgr("g_PrjDataMgr");
RecordingManager g_XrefDataMgr("g_XrefDataMgr");
// The label has no "g_" prefix on purpose: the tests take that as the sign to skip the member name
// check, because SrvFeature records the same member for every row.
RecordingManager g_Features("features");
RecordingManager g_Project("project");
RecordingManager g_DialogMgr("g_DialogMgr");
RecordingManager g_WizDataMgr("g_WizDataMgr");
// The label is the whole access expression, so that label, dot and member give text found in the
// row: "g_PrjDataMgr.Objects()" and "Insert" make "g_PrjDataMgr.Objects().Insert(".
RecordingManager g_PrjObjects("g_PrjDataMgr.Objects()");

// The callable is accepted but not run. One fixed Insert is recorded instead, which keeps the rule
// of one call per row and still passes the played status back.
template <typename F> long SrvFeature(F)
{
    return g_Features.Insert();
}
// Same scheme as SrvFeature: the callable is not run, and a single Insert under the "project"
// label stands for it.
template <typename F> long SrvProject(F)
{
    return g_Project.Insert();
}
RecordingManager g_Projects("g_Projects");

struct Row
{
    // Key into kAreaManagers; it comes from the ZEL_AREA in force when the row was expanded.
    std::string area;
    std::string name;
    // Source text of the forwarding expression. The tests search it for the manager and member,
    // and count its commas to learn how many arguments it passes.
    std::string call;
    // Runs the row with default arguments, appends the final value of each CString argument to the
    // vector and returns the row's status.
    std::function<long(std::vector<CString>&)> invoke;
};

std::vector<Row>& Rows()
{
    // A function-local static is built on first use, so the vector exists by the time the first
    // Registrar adds to it during static initialisation.
    static std::vector<Row> all;
    return all;
}

// Calls the row with default arguments whose strings start out as kUnchanged, and hands
// back the strings as the call left them.
template <typename Ret, typename... P> std::function<long(std::vector<CString>&)> Invoker(Ret (*fn)(P...))
{
    // The parameter types are deduced from the function pointer, so one template serves rows of
    // any signature whose parameter types can be default constructed.
    return [fn](std::vector<CString>& strings)
    {
        // The tuple owns plain values with references and const stripped. Empty braces
        // value-initialise them: numbers are 0, bools false, pointers null. Reference parameters
        // bind to these elements, so what a row writes is still there after the call.
        std::tuple<std::remove_cvref_t<P>...> args{};
        std::apply(
            [](auto&... each)
            {
                // Strings alone get a marker; other types keep their zero value. The cast to void
                // below keeps the lambda from counting as unused when a row has no parameters and
                // the fold is empty.
                auto mark = [](auto& value)
                {
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, CString>)
                        value = kUnchanged;
                };
                (void)mark;
                (mark(each), ...);
            },
            args);
        // Must run between marking and collecting: the tuple is passed as an lvalue, so an out
        // string changes in place and is read back afterwards.
        const long result = static_cast<long>(std::apply(fn, args));
        std::apply(
            [&](auto&... each)
            {
                auto keep = [&](auto& value)
                {
                    // Strings are collected in parameter order, input strings included; those the
                    // row did not write still hold kUnchanged.
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, CString>)
                        strings.push_back(value);
                };
                (void)keep;
                (keep(each), ...);
            },
            args);
        return result;
    };
}

// Exists for the side effect of its constructor: a namespace-scope constant of this type puts its
// row into the table before the tests run.
struct Registrar
{
    Registrar(const char* area, const char* name, const char* call, std::function<long(std::vector<CString>&)> invoke)
    {
        Rows().push_back({area, name, call, std::move(invoke)});
    }
};

// Two levels are needed because ## does not expand its operands. Through ZEL_CAT, __COUNTER__
// becomes a number first, giving g_Row0, g_Row1 and so on; pasted directly, every row would get
// the same name.
#define ZEL_CAT2(a, b) a##b
#define ZEL_CAT(a, b) ZEL_CAT2(a, b)
// Expands to nothing, so rows of this kind define no function, are not registered and do not count
// towards the row totals in the tests.
#define SRV_OWN(Cls, Ret, Name, Params, Args)
// Defines the verb as a function and registers it right after. The static_cast to the exact
// parameter list picks the right function when a verb name is overloaded. #Call keeps the
// expression as written, without expanding macros in it, and the tests rely on that text.
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call)                                                                    \
    Ret Name Params                                                                                                    \
    {                                                                                                                  \
        return Call;                                                                                                   \
    }                                                                                                                  \
    const Registrar ZEL_CAT(g_Row, __COUNTER__){ZEL_AREA, #Name, #Call, Invoker(static_cast<Ret(*) Params>(&Name))};
// SRV_FWD reads ZEL_AREA at the point where each row is expanded, so it has to be defined before
// the table is included and undefined before the next area takes the name.
#define ZEL_AREA "SYS"
#include <Stashcheck/verbs/Sys.h>
#undef ZEL_AREA
#define ZEL_AREA "POU"
#include <Stashcheck/verbs/Pou.h>
#undef ZEL_AREA
#define ZEL_AREA "PRJ"
#include <Stashcheck/verbs/Prj.h>
#undef ZEL_AREA
#define ZEL_AREA "XREF"
#include <Stashcheck/verbs/Xref.h>
#undef ZEL_AREA
#define ZEL_AREA "COM"
#include <Stashcheck/verbs/Com.h>
#undef ZEL_AREA
#define ZEL_AREA "WIZ"
#include <Stashcheck/verbs/Wiz.h>
#undef ZEL_AREA
#undef SRV_FWD
#undef SRV_OWN

} // namespace rows

// Defined after the namespace because g_PrjObjects is not yet declared where the class declares
// this member.
RecordingManager& RecordingManager::Objects()
{
    return rows::g_PrjObjects;
}

// The managers each area forwards to.
const std::map<std::string, std::vector<std::string>> kAreaManagers = {
    {"SYS", {"g_Projects"}},
    {"POU", {"g_PouDataMgr"}},
    {"PRJ", {"g_PrjDataMgr", "g_PrjDataMgr.Objects()", "features", "project", "g_DialogMgr"}},
    {"XREF", {"g_XrefDataMgr"}},
    {"COM", {"g_DialogMgr"}},
    {"WIZ", {"g_PrjDataMgr", "g_WizDataMgr"}},
};

// Rows that check a pointer argument before they forward: called with null they answer the
// null-pointer code and call nothing.
bool ChecksPointerFirst(const std::string& name)
{
    // Invoker passes null for every pointer, so this row takes its early return in these tests,
    // and each test that expects a recorded call has to leave it out.
    return name == "SRV_XREF_GetJumpPath";
}

// Runs the whole table once per status. The sign of the status decides what must happen to texts,
// while the status itself must come back exactly.
TEST(VerbTable, EveryForwardingRowReachesItsManagerOnceAndPassesTheStatusBack)
{
    // Guards the loops below, which would pass without checking anything if the tables expanded to
    // few or no rows.
    ASSERT_GT(rows::Rows().size(), 150u);
    // Counts runs, not rows: a text getter adds one for each of the four statuses, so five getters
    // reach the minimum of 4 * 5 = 20.
    int textRows = 0;
    // 0 and 1 are both successes; 1 shows that a row neither flattens the status to 0 nor copies
    // text on 0 alone. The other two have the top bit set, so as signed 32-bit values they are
    // negative and count as failures: 0xA0000712 is -1610610926.
    for (const long status :
         {0L, 1L, static_cast<long>(ZelResult(0xA0000712)), static_cast<long>(ZelResult(0xE0000AF0))})
    {
        for (const rows::Row& row : rows::Rows())
        {
            SCOPED_TRACE(row.name + " with status " + std::to_string(status));
            g_Recording = Recording();
            g_Recording.status = status;
            std::vector<CString> strings;
            const long result = row.invoke(strings);
            // Checked before the general expectations, since no call is recorded here and the
            // played status does not come back.
            if (ChecksPointerFirst(row.name))
            {
                EXPECT_TRUE(g_Recording.calls.empty());
                EXPECT_EQ(result, SC_SRV_NULL_POINTER);
                continue;
            }
            EXPECT_EQ(result, status);
            // Has to be an ASSERT: with no recorded call, front() on the empty vector would be
            // undefined.
            ASSERT_EQ(g_Recording.calls.size(), 1u);
            const Call& call = g_Recording.calls.front();
            // at() throws for an area without an entry, so a newly added table also needs its
            // managers listed in kAreaManagers.
            const auto& allowed = kAreaManagers.at(row.area);
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), call.manager), allowed.end()) << call.manager;
            // The manager and the member that the row names are the ones that were called.
            if (row.call.find("g_") != std::string::npos && call.manager.rfind("g_", 0) == 0)
            {
                // The opening parenthesis ends the name, so a recorded CompilePou is not accepted
                // for a row whose text says CompilePous.
                EXPECT_NE(row.call.find(call.manager + "." + call.method + "("), std::string::npos)
                    << row.call << " called " << call.manager << "." << call.method;
            }
            // A text the manager filled reaches the caller's string only when the manager
            // did not fail.
            if (!g_Recording.filledText)
                continue;
            ++textRows;
            const bool copied = std::find(strings.begin(), strings.end(), CString(kFilled)) != strings.end();
            // Checks both directions: the text must arrive for 0 and 1, and must not arrive for
            // the negative statuses.
            EXPECT_EQ(copied, status >= 0);
            if (status < 0)
            {
                // Stricter than the check above: a failing row may not clear or otherwise alter
                // any of its strings either.
                for (const CString& text : strings)
                    EXPECT_EQ(text, kUnchanged);
            }
        }
    }
    // The text getters of units and the project's entry point, for each status.
    EXPECT_GE(textRows, 4 * 5);
}

// The member a row calls: the one of the verb's own name (after the area's prefix), or the
// one the verb tables name where the two differ.
std::string ExpectedMember(const std::string& verb)
{
    // Consulted before the prefix rule, so an entry here wins. A verb whose manager member has a
    // different name needs a line here, or the name test fails for it.
    static const std::map<std::string, std::string> kOtherMember = {
        {"SRV_POU_AuthorizePassword", "Authorize"},
        {"SRV_POU_GetProtectionCategory", "GetProtection"},
        {"SRV_POU_GetSITRowCnt", "GetSITCount"},
        {"SRV_POU_SetVarTblHeight", "SetVarHeight"},
        {"SRV_POU_GetVarTblHeight", "GetVarHeight"},
        {"SRV_PRJ_GetProgrammingMode", "GetMode"},
        {"PrjOpenPanelData", "OpenPanelData"},
        {"SRV_PRJ_GetPrjComparedTimeStamps", "GetComparedTimes"},
        {"SRV_WIZ_StoreHSCWizardConfig", "EncodeHSC"},
        {"SRV_WIZ_EncodeTDQ3", "StoreTDQ3WizardConfig"},
        {"SRV_WIZ_GetNumMotionModuleWizardConfigs", "GetNumMotionWizardConfigs"},
        {"SRV_WIZ_GetNumPTOWizardConfigs", "GetNumPTOConfigs"},
        {"SRV_WIZ_GetNumModemModuleWizardConfigs", "GetNumModemWizardConfigs"},
        {"SRV_WIZ_FindTDQ3Configurations", "FindTDConfigurations"},
    };
    const auto other = kOtherMember.find(verb);
    if (other != kOtherMember.end())
        return other->second;
    // Verbs without the common prefix are expected to call a member of exactly their own name.
    if (verb.rfind("SRV_", 0) != 0)
        return verb;
    // The search starts at index 4, past "SRV_", and finds the underscore that ends the area. For
    // SRV_POU_GetName that is index 7, leaving "GetName". Later underscores stay:
    // SRV_WIZ_AssignNET_SCRs gives "AssignNET_SCRs".
    const std::size_t prefix = verb.find('_', 4);
    return prefix == std::string::npos ? verb : verb.substr(prefix + 1);
}

// Derives the member from the verb name rather than from the row's text, so it catches a row that
// consistently names the wrong member of the right manager.
TEST(VerbTable, EveryRowCallsTheMemberOfItsName)
{
    int checked = 0;
    for (const rows::Row& row : rows::Rows())
    {
        // Online rows follow a slightly different naming rule and have their own test below; the
        // pointer-checking row records no call to look at.
        if (row.area == "COM" || ChecksPointerFirst(row.name))
            continue;
        g_Recording = Recording();
        std::vector<CString> strings;
        row.invoke(strings);
        ASSERT_EQ(g_Recording.calls.size(), 1u) << row.name;
        const Call& call = g_Recording.calls.front();
        // The device features and the project stand in with one recorded member.
        if (call.manager.rfind("g_", 0) != 0)
            continue;
        ++checked;
        EXPECT_EQ(call.method, ExpectedMember(row.name)) << row.name << ": " << row.call;
    }
    // Rows that were skipped are not counted, so this fails if the exemptions ever leave too
    // little of the table checked.
    EXPECT_GT(checked, 100);
}

// The rows that pass fixed arguments of their own to the manager.
TEST(VerbTable, FixedArgumentsAreThoseTheRowsState)
{
    struct Expect
    {
        const char* name;
        const char* method;
        // Zero-based position among the arguments the manager received, not among those of the
        // verb.
        std::size_t index;
        // Expected text in the form Describe produces: numbers and enums in decimal, pointers as
        // "null" or "pointer".
        const char* value;
    } const cases[] = {
        {"SRV_POU_Insert", "Insert", 2, "0"}, // a new unit in the project's language
        {"SRV_POU_ReverseCompileNetwork", "ReverseCompileNetwork", 2, "0"},
        {"SRV_POU_ReverseCompilePou", "ReverseCompilePou", 1, "0"},
        {"SRV_POU_ReverseCompilePous", "ReverseCompilePous", 0, "0"},
        {"SRV_POU_IsPasteAvailable", "IsPasteAvailable", 2, "null"},
    };
    for (const Expect& e : cases)
    {
        // Several rows may share a verb name. Those whose call is too short to have this index are
        // passed over, and seen makes sure that at least one was really compared.
        bool seen = false;
        for (const rows::Row& row : rows::Rows())
        {
            if (row.name != e.name)
                continue;
            g_Recording = Recording();
            std::vector<CString> strings;
            row.invoke(strings);
            ASSERT_EQ(g_Recording.calls.size(), 1u) << e.name;
            const Call& call = g_Recording.calls.front();
            EXPECT_EQ(call.method, e.method) << e.name;
            if (call.args.size() <= e.index)
                continue;
            seen = true;
            EXPECT_EQ(call.args[e.index], e.value) << e.name;
        }
        EXPECT_TRUE(seen) << e.name;
    }
    // Networks are inserted and deleted with an undo record.
    for (const rows::Row& row : rows::Rows())
    {
        if (row.name != "SRV_POU_Insert" && row.name != "SRV_POU_Delete")
            continue;
        g_Recording = Recording();
        std::vector<CString> strings;
        row.invoke(strings);
        const Call& call = g_Recording.calls.front();
        // Both verbs may have rows with shorter argument lists; the undo flag is looked for only
        // in calls with four or more arguments.
        if (call.args.size() >= 4)
        {
            // Invoker passes false for every bool parameter, so "true" can only come from a
            // constant written in the row itself.
            EXPECT_EQ(call.args.back(), "true") << row.name;
        }
    }
}

} // namespace

namespace
{

// The online rows hand their arguments to the dialog manager's operation of the same name
// (the plain write is the manager's data write), all of them, in order.
TEST(VerbTable, OnlineRowsReachTheDialogManagerOperationOfTheirName)
{
    int onlineRows = 0;
    for (const rows::Row& row : rows::Rows())
    {
        if (row.area != "COM")
            continue;
        ++onlineRows;
        g_Recording = Recording();
        std::vector<CString> strings;
        row.invoke(strings);
        ASSERT_EQ(g_Recording.calls.size(), 1u) << row.name;
        const Call& call = g_Recording.calls.front();
        EXPECT_EQ(call.manager, "g_DialogMgr") << row.name;
        // "SRV_COM_" is 8 characters long, so SRV_COM_Force leaves "Force".
        const std::string expected = row.name == "SRV_COM_Write" ? "DataWrite" : row.name.substr(8);
        EXPECT_EQ(call.method, expected) << row.name;
        // Every argument of the verb reaches the manager.
        const std::size_t open = row.call.find('(');
        // Counts from the first parenthesis of the call text. One comma means two arguments, as in
        // "g_DialogMgr.Force(a, b)". This holds as long as no single argument contains a comma of
        // its own.
        const std::size_t commas = static_cast<std::size_t>(std::count(row.call.begin() + open, row.call.end(), ','));
        // An empty list has no commas either and would be counted as one argument, so it is told
        // apart by its text.
        const bool none = row.call.substr(open) == "()";
        EXPECT_EQ(call.args.size(), none ? 0u : commas + 1) << row.name;
    }
    // Keeps the test from passing on an empty or much reduced online table.
    EXPECT_GE(onlineRows, 30);
}

} // namespace
