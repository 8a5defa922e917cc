// The executive's frame: the status filter with its trace line, the text handed to callers'
// buffers, the wait cursor, and the adapters over the real service objects.
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>
#include <Execgate/ExecXref.h>

#include "ExecTestFakes.h"

#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using exectest::Fakes;

// Collects the debug output while it lives.
class TraceCapture
{
public:
    TraceCapture()
    {
        // The hook that was in place is kept so the destructor can put it back. The lambda
        // captures this, so the object must stay at one address for as long as it is hooked in.
        m_previous = ZelSetDebugOutputHook([this](const char* text) { m_lines.emplace_back(text); });
    }
    ~TraceCapture() { ZelSetDebugOutputHook(m_previous); }

    // One entry per call of the hook, in call order; the tests count entries to tell how many
    // traces were written.
    std::vector<std::string> m_lines;

private:
    ZelDebugOutputHook m_previous;
};

TEST(ExecFilter, ReturnsEveryCodeButInternalErrorsWithoutTrace)
{
    // The limit lies between 0xDFFFFFFF, the last code here, and 0xE0000000, the first code of the
    // next test: a code is internal only when its top three bits are all set. 0x60000001 and
    // 0xC0000005 each have just two of them, so they come back as ordinary values.
    const long returned[] = {0,
                             1,
                             ZelResult(0xA0000AD4),
                             ZelResult(0xA0080011),
                             ZelResult(0xC0000005),
                             ZelResult(0x20000001),
                             ZelResult(0x60000001),
                             ZelResult(0x80004005),
                             ZelResult(0xDFFFFFFF)};
    TraceCapture trace;
    for (const long code : returned)
        EXPECT_EQ(FilterStatus(code), code) << std::hex << code;
    // One capture spans all the codes, so a single trace from any of them fails here.
    EXPECT_TRUE(trace.m_lines.empty());
}

TEST(ExecFilter, ThrowsInternalErrorsAfterOneTraceLineOfLine20)
{
    const long thrown[] = {ZelResult(0xE0000000), ZelResult(0xE0000AF0), ZelResult(0xF0000001), ZelResult(0xFFFFFFFF)};
    for (const long code : thrown)
    {
        // A fresh capture for each code makes the count of one below apply to that code alone.
        TraceCapture trace;
        try
        {
            FilterStatus(code);
            ADD_FAILURE() << "not thrown: " << std::hex << code;
        }
        catch (const CStatusException& e)
        {
            EXPECT_EQ(e.GetStatusCode(), code);
        }
        ASSERT_EQ(trace.m_lines.size(), 1u);
        // The trace gives the code as a decimal number, in the form std::to_string writes, not in
        // hex.
        EXPECT_NE(trace.m_lines[0].find("STATUSCODE " + std::to_string(code)), std::string::npos);
        // The line number and path are literal parts of the expected text, so a trace that reports
        // another line fails here.
        EXPECT_NE(trace.m_lines[0].find("on LINE:20 in FILE:code/executive/source/globaldefs"), std::string::npos);
    }
}

TEST(ExecText, ErrorTextIsCutToTheCallersBufferAndTerminated)
{
    struct Case
    {
        const char* text;
        size_t size;
        const char* expected;
        long status;
    };
    // The size counts the terminating zero. "abc" needs 4 bytes and just fits in 4; "abcd" needs
    // 5, so three characters and the zero are kept, and the verb's 0 turns into
    // EXEC_BUFFER_TOO_SMALL.
    const Case cases[] = {
        {"", 4, "", 0},
        {"abc", 4, "abc", 0},
        {"abcd", 4, "abc", EXEC_BUFFER_TOO_SMALL},
        {"a much longer message", 2, "a", EXEC_BUFFER_TOO_SMALL},
    };
    for (const Case& c : cases)
    {
        Fakes fakes;
        fakes.retrieve.m_text = c.text;
        fakes.log.Answer("SRV_COM_GetNonFatalError", 0);
        // The array must stay larger than the largest size in the table, because buffer[c.size] is
        // read below as a guard byte.
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(COM_GetNonFatalError(1, 2, buffer, c.size, 0), c.status) << c.text;
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[c.size], 'x') << "written past the buffer";
    }
}

TEST(ExecText, ErrorTextIsCopiedAlsoWhenTheVerbFails)
{
    Fakes fakes;
    fakes.retrieve.m_text = "E12";
    // 0xA0080004 lies below the internal errors, so it is returned instead of thrown, and the text
    // still replaces "old".
    fakes.log.Answer("SRV_COM_GetNonFatalError", ZelResult(0xA0080004));
    char buffer[16] = "old";
    EXPECT_EQ(COM_GetNonFatalError(1, 2, buffer, sizeof buffer, 0), ZelResult(0xA0080004));
    EXPECT_STREQ(buffer, "E12");
    EXPECT_THROW(COM_GetNonFatalError(1, 2, nullptr, 16, 0), CStatusException);
}

TEST(ExecText, EntryPointIsAlwaysTerminatedAndEmptyOnFailure)
{
    Fakes fakes;
    fakes.retrieve.m_text = "12345678";
    fakes.log.Answer("SRV_PRJ_GetCommEntryPoint", 0);
    // The call is told of 8 bytes, and the ninth is the guard. The text has 8 characters and would
    // need 9 bytes with its zero, so it loses its last one.
    char buffer[9];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(PRJ_GetCommEntryPoint(buffer, 8), EXEC_BUFFER_TOO_SMALL);
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_EQ(buffer[8], 'x');

    fakes.log.Answer("SRV_PRJ_GetCommEntryPoint", ZelResult(0xA0000777));
    EXPECT_EQ(PRJ_GetCommEntryPoint(buffer, 8), ZelResult(0xA0000777));
    // The buffer still holds "1234567" from the first call. Comparing all 8 bytes shows that a
    // failure clears the whole buffer, not just its first character.
    EXPECT_EQ(std::string(buffer, 8), std::string(8, '\0'));
}

TEST(ExecText, UsageRowsComeBackAsStringsSizedByTheRow)
{
    // A verb that fills the whole room it may use: the entries of the row and the zero.
    class UsageRetrieve final : public ExecFakeRetrieve
    {
    public:
        using ExecFakeRetrieve::ExecFakeRetrieve;
        long SRV_XREF_GetByteUsageRow(WORD row, char* address, char* usage, WORD columns) override
        {
            std::strcpy(address, "VB10");
            // With columns at 10 this writes nine x at 0 to 8 and the zero at 9. The subtraction
            // needs columns to be at least 1.
            std::memset(usage, 'x', columns - 1u);
            usage[columns - 1] = '\0';
            return m_log.Noted("SRV_XREF_GetByteUsageRow");
        }
    };
    ExecFakeLog log;
    UsageRetrieve retrieve(log);
    // Declared after the log and the retrieve object, so it is destroyed before them and never
    // outlives what it points to.
    const ExecVerbsOverride use(nullptr, &retrieve);
    CString label = "old";
    CString usage = "old";
    log.Answer("SRV_XREF_GetByteUsageRow", 0);
    ASSERT_EQ(XREF_GetByteUsageRow(0, label, usage, 10), 0);
    EXPECT_EQ(label, "VB10");
    EXPECT_EQ(usage, "xxxxxxxxx");
    // A failing row leaves the caller's strings as they were.
    label = "old";
    usage = "old";
    log.Answer("SRV_XREF_GetByteUsageRow", ZelResult(0xA0000123));
    EXPECT_EQ(XREF_GetByteUsageRow(0, label, usage, 10), ZelResult(0xA0000123));
    EXPECT_EQ(label, "old");
    EXPECT_EQ(usage, "old");
}

TEST(ExecText, ModuleInformationFillsBothBuffersAlsoOnFailure)
{
    class ModuleRetrieve final : public ExecFakeRetrieve
    {
    public:
        using ExecFakeRetrieve::ExecFakeRetrieve;
        long SRV_COM_GetModuleInformation(eCOMMZel_MODULE_TYPES, DWORD, DWORD, CString& first, CString& second) override
        {
            // Both texts are set before the status is answered, so they are there for a failing
            // status too.
            first = "IB2";
            second = "QB2 QB3";
            return m_log.Noted("SRV_COM_GetModuleInformation");
        }
    };
    ExecFakeLog log;
    ModuleRetrieve retrieve(log);
    const ExecVerbsOverride use(nullptr, &retrieve);
    char first[8];
    char second[4];
    log.Answer("SRV_COM_GetModuleInformation", ZelResult(0xA0080007));
    // "QB2 QB3" does not fit in the 4 bytes of second, yet the verb's own failure is what comes
    // back. Only when the verb answers 0, as in the next call, does the cut show as
    // EXEC_BUFFER_TOO_SMALL.
    EXPECT_EQ(COM_GetModuleInformation(eCOMMZel_MODULE_TYPES{}, 0, 0, first, sizeof first, second, sizeof second),
              ZelResult(0xA0080007));
    EXPECT_STREQ(first, "IB2");
    EXPECT_STREQ(second, "QB2");
    log.Answer("SRV_COM_GetModuleInformation", 0);
    EXPECT_EQ(COM_GetModuleInformation(eCOMMZel_MODULE_TYPES{}, 0, 0, first, sizeof first, second, sizeof second),
              EXEC_BUFFER_TOO_SMALL);
    EXPECT_THROW(COM_GetModuleInformation(eCOMMZel_MODULE_TYPES{}, 0, 0, nullptr, 8, second, sizeof second),
                 CStatusException);
}

TEST(ExecProjectQueries, WizardListIsNullWithoutAProject)
{
    // The project pointer is global to the process, so a test that leaves a project open makes
    // this one stop here.
    ASSERT_EQ(g_pProject, nullptr);
    int marker = 0;
    // Just a non-null value that is not dereferenced; the null found afterwards must have been
    // written by the call.
    PdObject* list = reinterpret_cast<PdObject*>(&marker);
    EXPECT_EQ(WIZ_GetWizardContainer(list), 0);
    EXPECT_EQ(list, nullptr);
}

TEST(ExecShellCursor, ModemDisconnectRestoresTheCursorOnEveryPath)
{
    int noted = 0;
    // One status for each way out: success, a failure that is returned, and 0xE0000AF0, which the
    // filter throws.
    for (const long status : {0L, long(ZelResult(0xA0080011)), long(ZelResult(0xE0000AF0))})
    {
        Fakes fakes;
        fakes.shell.m_cursor = &noted;
        fakes.log.Answer("SRV_COM_ModemDisconnect", status);
        try
        {
            EXPECT_EQ(COM_ModemDisconnect(nullptr), status);
        }
        catch (const CStatusException& e)
        {
            EXPECT_EQ(e.GetStatusCode(), status);
        }
        // Checked after the catch, so the same two conditions cover the returned and the thrown
        // statuses.
        EXPECT_EQ(fakes.shell.m_sets, 1);
        EXPECT_EQ(fakes.shell.m_cursor, &noted);
    }
}

TEST(ExecAdapters, RealRowsReachTheServiceObjects)
{
    // No fake in place: the row of the system table answers from g_Retrieve itself.
    unsigned short count = 0;
    EXPECT_EQ(SYS_GetNumFormatTypes(&count), 0);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(SYS_GetNumFormatTypes(nullptr), EXEC_NULL_ARGUMENT);
}

TEST(ExecAdapters, ConnectionServerOfTheModelIsRealRowAndNullWithoutServer)
{
    // No fake and no connection server in this process: the real row answers E_NOINTERFACE
    // and hands out nothing; a missing out-pointer is refused before the row is reached.
    ICommZel* server = reinterpret_cast<ICommZel*>(&server);
    // The pointer starts out holding its own address, so finding it null afterwards shows that the
    // call cleared it.
    EXPECT_EQ(COM_GetConnectionServer(&server), E_NOINTERFACE);
    EXPECT_EQ(server, nullptr);
    EXPECT_EQ(COM_GetConnectionServer(nullptr), EXEC_NULL_RECORD);
}

TEST(ExecAdapters, VerbsTheServiceLayerLacksAnswerNotServed)
{
    // The answer the adapter gives for a pending row, by the row's result type.
    EXPECT_EQ(ExecVerbAnswer<long>(EXEC_VERB_NOT_SERVED), EXEC_VERB_NOT_SERVED);
    EXPECT_EQ(ExecVerbAnswer<int>(EXEC_VERB_NOT_SERVED), EXEC_VERB_NOT_SERVED);
    // A CString result has no room for a status, so the answer is an empty string.
    EXPECT_TRUE(ExecVerbAnswer<CString>(EXEC_VERB_NOT_SERVED).IsEmpty());
    ExecVerbAnswer<void>(EXEC_VERB_NOT_SERVED);
    // Not an internal error: the caller sees it as a status.
    EXPECT_EQ(FilterStatus(EXEC_VERB_NOT_SERVED), EXEC_VERB_NOT_SERVED);
}

TEST(ExecProjectQueries, AnswerNotAllowedWithoutAProject)
{
    ASSERT_EQ(g_pProject, nullptr);
    Pd_ID id;
    id.type = 5000;
    using Query = long (*)(const Pd_ID&, int&);
    // The six queries share one signature, so one table of function pointers runs them all through
    // the same check.
    for (const Query query :
         {&TAB_CanDelete, &TAB_CanCut, &TAB_CanCopy, &TAB_CanRename, &TAB_CanShowProperties, &TAB_CanExport})
    {
        // Starting from 1 shows that the query writes the 0 itself. A missing project is not an
        // error here: the status is 0 and the answer is simply no.
        int allowed = 1;
        EXPECT_EQ(query(id, allowed), 0);
        EXPECT_EQ(allowed, 0);
    }
}
} // namespace
