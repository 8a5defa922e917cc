// The fixture of the document manager tests: new projects made as the program makes them, a
// clipboard that two projects of one process share, and compilers that tests script.
#pragma once

#include <Datawarden/documents/PdChtDataMgr.h>
#include <Datawarden/documents/PdClipboard.h>
#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/network/PdNetCompiler.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Eventkeep/Eventkeep.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/project/PdProjectList.h>

#include "SigServerLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace doctest
{

// Gives each test its own project and puts in-memory fakes in place of the process-wide clipboard
// and network compiler. SetUp registers the fixture's own fakes by address, clears the log and
// makes the first project. TearDown removes the projects recorded in m_Handles and then
// unregisters the fakes, before the members they point to are destroyed. Tests script the fakes
// through their public fields and choose the project to work on with Use.
class SharedClipboard final : public PdClipboard
{
public:
    bool IsFormatAvailable(const char* format) const override { return m_Formats.count(format) != 0; }
    bool GetData(const char* format, std::vector<BYTE>& data) const override
    {
        auto it = m_Formats.find(format);
        if (it == m_Formats.end())
            return false;
        // The output is written only when the format is found; after a false result the caller's
        // buffer keeps what it held.
        data = it->second;
        return true;
    }
    bool SetData(const char* format, const std::vector<BYTE>& data) override { return SetFormats({{format, data}}); }
    bool SetFormats(const PdClipFormats& formats) override
    {
        // Refusing before the clear keeps the earlier contents intact, as a test of a failed copy
        // can check.
        if (m_bRefuse)
            return false;
        // A write replaces the whole clipboard, so SetData with one format also drops the others.
        m_Formats.clear();
        for (const auto& [name, bytes] : formats)
            m_Formats[name] = bytes;
        return true;
    }
    std::map<std::string, std::vector<BYTE>> m_Formats;
    bool m_bRefuse = false;
};

// Compiles every network to 10 bytes with the scripted number of user errors (each logged);
// a conversion gives the network the requested language.
class FakeCompiler final : public PdNetCompiler
{
public:
    LONG Compile(LANGUAGE language, const Pd_ID& unit, WORD network, WORD& errors, WORD& size, int stamp,
                 int last) override
    {
        ++m_nCompiles;
        errors = m_nErrors;
        size = 10;
        for (WORD i = 0; i < m_nErrors; ++i)
            LOG_SendInfo("compile error");
        // The failure status comes after the outputs are filled, so a scripted failure still
        // counts as a compile and gives size 10.
        return m_nFailure;
    }
    LONG ReverseCompile(LANGUAGE language, const Pd_ID& unit, WORD network) override
    {
        ++m_nConversions;
        PdPouObjMgr pou(FALSE);
        return pou.SetLanguage(unit, network, language);
    }
    WORD m_nErrors = 0;
    LONG m_nFailure = 0;
    int m_nCompiles = 0;
    int m_nConversions = 0;
};

class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion leaves SetUp here, but the test framework still runs TearDown, which
        // then finds no handles to remove.
        ASSERT_TRUE(m_Sig.Loaded());
        PdSetClipboard(&m_Clipboard);
        PdSetNetCompiler(&m_Compiler);
        LOG_ClearEvents();
        ASSERT_EQ(NewProject(m_nFirst), 0);
    }
    void TearDown() override
    {
        for (WORD handle : m_Handles)
        {
            // Each project is made current before it is removed.
            m_Prj.SetCurrentProject(handle);
            EXPECT_EQ(m_Prj.Remove(handle), 0);
        }
        PdSetNetCompiler(&PdNetcompileCompilers());
        PdSetClipboard(nullptr);
        LOG_ClearEvents();
    }
    LONG NewProject(WORD& handle)
    {
        const LONG status = ZelCatchStatus([&]() { return g_PrjDataMgr.InitNewPdProject(handle); });
        if (status == 0)
        {
            // The handle is recorded only on success, so TearDown does not try to remove a project
            // that was not made.
            m_Handles.push_back(handle);
            g_pProject->SetSigServer(g_pISigServer);
        }
        return status;
    }
    // A failed assertion returns from this helper only; the test body that called it goes on.
    void Use(WORD handle) { ASSERT_EQ(g_PrjDataMgr.SetCurrentProject(handle), 0); }

    static Pd_ID Main() { return Pd_ID(PD_IDTYPE_OB, 0, 1, GUID_NULL); }
    static Pd_ID Sbr(WORD n = 0) { return Pd_ID(PD_IDTYPE_SBR, n, 1, GUID_NULL); }
    static WORD Networks(const Pd_ID& unit)
    {
        // Starting at 0 gives a defined result if the call fails, since EXPECT_EQ records the
        // failure and continues.
        WORD count = 0;
        EXPECT_EQ(g_PouDataMgr.GetNetCnt(unit, count), 0);
        return count;
    }
    static CString Title(const Pd_ID& unit, WORD network)
    {
        PdString title;
        EXPECT_EQ(g_PouDataMgr.GetTitle(unit, network, title), 0);
        return title.m_Text;
    }
    static CString UnitName(const Pd_ID& unit)
    {
        PdString name;
        EXPECT_EQ(g_PouDataMgr.GetName(unit, name), 0);
        return name.m_Text;
    }
    static int Events()
    {
        int count = 0;
        LOG_GetNumEvents(&count);
        return count;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    zeltest::ScopedSigServer m_Sig;
    SharedClipboard m_Clipboard;
    FakeCompiler m_Compiler;
    PdPrjObjMgr m_Prj;
    WORD m_nFirst = 0;
    std::vector<WORD> m_Handles;
};

} // namespace doctest
