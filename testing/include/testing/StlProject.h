// A new project in the real executive for the statement-list editor's tests: a subroutine
// with one network, the program language STL, and a host window that records the messages
// its part controls send.
#pragma once

#include <testing/PEFakeShell.h>
#include "SigServerLoader.h"

#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <testing/TempDir.h>
#include <ui/windows/CWnd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stltest
{

// A host view stand-in: answers every part message with 0 (or what the test sets) and
// records it.
class RecordingHost final : public CWnd
{
public:
    RecordingHost()
    {
        Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 640, 480), 0xE900);
        for (UINT msg = 0x8000; msg < 0x8040; ++msg)
            OnMessage(msg,
                      [this, msg](WPARAM w, LPARAM l)
                      {
                          messages.push_back({msg, w, l});
                          const auto it = answers.find(msg);
                          return it == answers.end() ? LRESULT(0) : it->second;
                      });
    }
    struct Message
    {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    int Count(UINT msg) const
    {
        int n = 0;
        for (const Message& m : messages)
            n += m.msg == msg ? 1 : 0;
        return n;
    }
    const Message* Last(UINT msg) const
    {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->msg == msg)
                return &*it;
        return nullptr;
    }
    std::vector<Message> messages;
    std::map<UINT, LRESULT> answers;
};

class StlProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sig.Loaded());
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        g_pProject->SetSigServer(g_pISigServer);
        ASSERT_EQ(PRJ_SetLanguage(PD_LANG_STL), 0);
        ASSERT_EQ(TAB_Insert(1001, m_unit), 0);
        m_shell.m_nLanguage = 6;
        m_shell.m_nEditor = 1;
    }
    void TearDown() override
    {
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
    }
    // The network's lines as the model holds them, blanks squeezed and trimmed.
    std::vector<std::string> Words(unsigned short network = 0) const
    {
        std::vector<std::string> lines;
        int count = 0;
        EXPECT_EQ(TXT_GetLineCount(m_unit, network, count), 0);
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            EXPECT_EQ(TXT_GetLines(m_unit, network, i, line), 0);
            std::string words;
            const CString text = line;
            for (const char c : text.Str())
            {
                const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
                if (blank && (words.empty() || words.back() == ' '))
                    continue;
                words += blank ? ' ' : c;
            }
            while (!words.empty() && words.back() == ' ')
                words.pop_back();
            lines.push_back(words);
        }
        return lines;
    }

    // Every test keeps its settings (column widths, status columns) in a registry of its own,
    // so that tests running side by side do not see each other's.
    zeltest::ScopedRegistry m_registry;
    zeltest::ScopedSigServer m_sig;
    PEFakeShell m_shell;
    Pd_ID m_unit;
};

} // namespace stltest
