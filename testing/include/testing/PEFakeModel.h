// A program unit held in memory for the program editor's tests: networks with titles,
// comments and statement-list lines, bookmarks, a clipboard of networks and a program-status
// log; a test can make any call fail.
#pragma once

#include <ProgramEditor/model/IPEModel.h>

#include <Datawarden/documents/PdPouDataMgr.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Takes the place of the editor's model while it lives: the constructor registers it with
// PESetModel and the destructor hands back what that returned, so nested fakes must end in reverse
// order. Calls work on public members that a test fills before and reads after, for one unit
// whatever id is passed. Check logs a call's name and answers the status set with Fail, or 0. The
// getters fill their outputs before that check, so a failing one still delivers data; edits of
// networks, titles and comments check first and change no network when they fail.
class PEFakeModel final : public IPEModel
{
public:
    struct Network
    {
        CString title;
        CString comment;
        std::vector<CString> lines;
    };

    explicit PEFakeModel(int nNetworks = 0)
    {
        for (int i = 0; i < nNetworks; ++i)
            m_networks.push_back(MakeNetwork(i));
        m_pPrevious = PESetModel(this);
    }
    ~PEFakeModel() override { PESetModel(m_pPrevious); }

    // The content follows from the index alone, so a test can work out what to expect. Index 3
    // gives "Title 4", a comment (3 % 3 is 0) and five lines: LD, three A lines (3 % 4) and the
    // assignment. Index 5 gives "Title 6", no comment and three lines.
    static Network MakeNetwork(int i)
    {
        Network n;
        n.title.Format("Title %d", i + 1);
        if (i % 3 == 0)
            n.comment.Format("Comment of network %d\r\nsecond line", i + 1);
        n.lines.push_back("LD     I0.0");
        for (int l = 0; l < i % 4; ++l)
            n.lines.push_back("A      I0.1");
        n.lines.push_back("=      Q0.0");
        return n;
    }

    // A call named here fails with the status.
    void Fail(const std::string& call, LONG status) { m_failures[call] = status; }
    // The name is logged before the failure is looked up, so failed calls are counted too. A
    // status set with Fail stays in force until the test changes it; setting 0 makes the call
    // succeed again.
    LONG Check(const char* call)
    {
        m_calls.emplace_back(call);
        const auto it = m_failures.find(call);
        return it == m_failures.end() ? 0 : it->second;
    }
    int CountCalls(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : m_calls)
            n += c == call ? 1 : 0;
        return n;
    }
    // Guards the indexing by network: out of range, the getters answer empty values and the
    // setters change nothing, with status 0 unless a failure is set.
    bool InRange(WORD network) const { return network < m_networks.size(); }

    LONG GetNetCnt(const Pd_ID&, WORD& count) override
    {
        count = static_cast<WORD>(m_networks.size());
        return Check("GetNetCnt");
    }
    LONG GetLastNet(const Pd_ID&, WORD& network) override
    {
        network = static_cast<WORD>(m_networks.empty() ? 0 : m_networks.size() - 1);
        return Check("GetLastNet");
    }
    LONG IsValidNet(const Pd_ID&, WORD network, int& valid) override
    {
        valid = m_invalid.count(network) ? 0 : 1;
        return Check("IsValidNet");
    }
    LONG InsNet(const Pd_ID&, WORD at, WORD count) override
    {
        if (const LONG rc = Check("InsNet"))
            return rc;
        // A position past the end is clamped and appends: with three networks, at 10 becomes 3.
        // The new networks have no title, comment or lines.
        m_networks.insert(m_networks.begin() + std::min<size_t>(at, m_networks.size()), count, Network{});
        return 0;
    }
    LONG DelNet(const Pd_ID&, int start, WORD count) override
    {
        if (const LONG rc = Check("DelNet"))
            return rc;
        // A negative start takes the unit's comment along and goes on from network 0 with the full
        // count: start -1 and count 2 empty the comment and remove networks 0 and 1.
        if (start < 0)
        {
            m_pouComment.Empty();
            start = 0;
        }
        // Both ends are clamped, so a count that is too large removes the rest: with five
        // networks, start 3 and count 10 erase networks 3 and 4.
        const size_t first = std::min<size_t>(static_cast<size_t>(start), m_networks.size());
        const size_t last = std::min<size_t>(first + count, m_networks.size());
        m_networks.erase(m_networks.begin() + first, m_networks.begin() + last);
        return 0;
    }
    LONG CutNet(const Pd_ID& pou, int start, WORD count) override
    {
        // The copy has to come first because the delete takes the networks away. If the delete
        // fails, the clipboard already holds them. A cut is logged, and made to fail, under the
        // names CopyNet and DelNet.
        if (const LONG rc = CopyNet(pou, start, count))
            return rc;
        return DelNet(pou, start, count);
    }
    LONG CopyNet(const Pd_ID&, int start, WORD count) override
    {
        if (const LONG rc = Check("CopyNet"))
            return rc;
        const size_t first = static_cast<size_t>(std::max(start, 0));
        m_clipboard.assign(m_networks.begin() + first, m_networks.begin() + std::min(first + count, m_networks.size()));
        return 0;
    }
    LONG IsPasteAvailable(int& available, LONG& clipType) override
    {
        available = m_clipboard.empty() ? 0 : 1;
        clipType = available ? 2 : 0;
        return Check("IsPasteAvailable");
    }
    LONG PasteNet(const Pd_ID&, WORD at, WORD replaced) override
    {
        if (const LONG rc = Check("PasteNet"))
            return rc;
        // The replaced networks go first and the clipboard takes their place: five networks, at 1,
        // replaced 2 and three on the clipboard leave six. The clipboard is kept, so it can be
        // pasted again.
        const size_t first = std::min<size_t>(at, m_networks.size());
        m_networks.erase(m_networks.begin() + first,
                         m_networks.begin() + std::min(first + replaced, m_networks.size()));
        m_networks.insert(m_networks.begin() + first, m_clipboard.begin(), m_clipboard.end());
        return 0;
    }
    LONG CreateChart(const Pd_ID&, WORD, WORD, Pd_ID& chart) override
    {
        chart = Pd_ID(4000, 3, 1, GUID_NULL);
        return Check("CreateChart");
    }

    LONG GetComment(const Pd_ID&, CString& text) override
    {
        text = m_pouComment;
        return Check("GetComment");
    }
    LONG SetComment(const Pd_ID&, const CString& text) override
    {
        if (const LONG rc = Check("SetComment"))
            return rc;
        m_pouComment = text;
        return 0;
    }
    LONG GetNetTitle(const Pd_ID&, WORD network, CString& text) override
    {
        text = InRange(network) ? m_networks[network].title : CString();
        return Check("GetNetTitle");
    }
    LONG SetNetTitle(const Pd_ID&, WORD network, const CString& text) override
    {
        if (const LONG rc = Check("SetNetTitle"))
            return rc;
        if (InRange(network))
            m_networks[network].title = text;
        return 0;
    }
    LONG GetNetComment(const Pd_ID&, WORD network, CString& text) override
    {
        text = InRange(network) ? m_networks[network].comment : CString();
        return Check("GetNetComment");
    }
    LONG SetNetComment(const Pd_ID&, WORD network, const CString& text) override
    {
        if (const LONG rc = Check("SetNetComment"))
            return rc;
        if (InRange(network))
            m_networks[network].comment = text;
        return 0;
    }
    LONG GetCodeLines(const Pd_ID&, WORD network, std::vector<CString>& lines) override
    {
        lines = InRange(network) ? m_networks[network].lines : std::vector<CString>();
        return Check("GetCodeLines");
    }

    LONG OpenPou(const Pd_ID&) override { return Check("OpenPou"); }
    LONG CloseCurrentNetwork() override { return Check("CloseCurrentNetwork"); }
    LONG IsUndoAvailable(const Pd_ID&, int& available) override
    {
        available = 0;
        return Check("IsUndoAvailable");
    }
    LONG Undo(EDT_PATH&, EDT_UNDO_EVENT&) override { return Check("Undo"); }

    LONG StatusOn(void* window, const Pd_ID&, STAT_RECTANGLE& region, int retry, int confirmed, SYSTEMTIME&,
                  SYSTEMTIME&) override
    {
        // Noted before a result is chosen, so refused attempts are recorded too and a test can
        // compare retry and confirmed from one attempt to the next.
        m_statusOnArgs.emplace_back(retry, confirmed);
        m_statusWindow = window;
        m_statusRegion = region;
        // Answers queued by the test are used up one per call, ahead of Check. With 5 and 0
        // queued, the first call returns 5 without being logged or switching the status on; the
        // second takes the 0 and goes on to Check.
        if (!m_statusAnswers.empty())
        {
            const LONG rc = m_statusAnswers.front();
            m_statusAnswers.erase(m_statusAnswers.begin());
            if (rc != 0)
                return rc;
        }
        if (const LONG rc = Check("StatusOn"))
            return rc;
        m_bStatusOn = true;
        return 0;
    }
    LONG StatusOff() override
    {
        m_bStatusOn = false;
        return Check("StatusOff");
    }
    LONG SetStatusRegion(void*, const Pd_ID&, STAT_RECTANGLE& region) override
    {
        m_statusRegion = region;
        return Check("SetStatusRegion");
    }
    LONG ColorStatus() override { return Check("ColorStatus"); }
    LONG SetViewReady(int ready) override
    {
        m_nViewReady += ready;
        return Check("SetViewReady");
    }
    LONG GetOpMode(WORD& mode) override
    {
        mode = m_nOpMode;
        return Check("GetOpMode");
    }
    LONG Authorize(const CString& password) override
    {
        m_authorized = password;
        return Check("Authorize");
    }

    LONG GetBookmark(const Pd_ID&, WORD network, WORD line, int& set) override
    {
        set = m_bookmarks.count({network, line}) ? 1 : 0;
        return Check("GetBookmark");
    }
    LONG SetBookmark(const Pd_ID&, WORD network, WORD line, int set) override
    {
        if (const LONG rc = Check("SetBookmark"))
            return rc;
        if (set)
            m_bookmarks.insert({network, line});
        else
            m_bookmarks.erase({network, line});
        return 0;
    }
    LONG FindNextBookmark(Pd_ID& pou, WORD& network, WORD& line, int& found) override
    {
        found = 0;
        // A mark in another unit wins over the local ones and rewrites pou, so the caller has to
        // follow the returned id. It is answered again at each call until the test resets it.
        if (m_bookmarkElsewhere.type != 0)
        {
            pou = m_bookmarkElsewhere;
            network = 3, line = 0, found = 1;
            return Check("FindNextBookmark");
        }
        // The set is ordered by network, then line, so the first entry past the current network is
        // the nearest one. Marks in the current network are passed over: with (1, 4), (3, 2) and
        // (3, 7), a search from network 1 gives (3, 2).
        for (const auto& mark : m_bookmarks)
        {
            if (mark.first > network)
            {
                network = mark.first, line = mark.second, found = 1;
                break;
            }
        }
        return Check("FindNextBookmark");
    }
    LONG FindPrevBookmark(Pd_ID&, WORD& network, WORD& line, int& found) override
    {
        found = 0;
        // Walking backwards meets the highest marked line of the nearest earlier network first:
        // from network 4, the marks (3, 2) and (3, 7) give (3, 7).
        for (auto it = m_bookmarks.rbegin(); it != m_bookmarks.rend(); ++it)
        {
            if (it->first < network)
            {
                network = it->first, line = it->second, found = 1;
                break;
            }
        }
        return Check("FindPrevBookmark");
    }
    LONG DeleteAllBookmarks(const Pd_ID&) override
    {
        m_bookmarks.clear();
        return Check("DeleteAllBookmarks");
    }
    LONG SetFindOptions(Pd_IDType, const FIND_REPLACE_OPTIONS& options, const EDT_PATH& start) override
    {
        m_findText = options.findText;
        m_findFrom = start;
        return Check("SetFindOptions");
    }
    LONG Find(Pd_IDType, EDT_PATH& location) override
    {
        if (const LONG rc = Check("Find"))
            return rc;
        if (m_foreignMatch.id.type != 0)
        {
            location = m_foreignMatch;
            m_foreignMatch = EDT_PATH();
            return 0;
        }
        // Titles only: the next network after the location whose title holds the text.
        for (size_t i = static_cast<size_t>(location.network) + 1; i < m_networks.size(); ++i)
        {
            // Find answers an offset or -1, so a match at column 0 counts as well. Searching for
            // "3" from network 0 reaches "Title 3" at index 2 and gives column 6 and position 1,
            // the length of the text.
            if (m_networks[i].title.Find(m_findText) >= 0)
            {
                location.network = static_cast<WORD>(i);
                location.region = 2;
                location.column = m_networks[i].title.Find(m_findText);
                location.row = 0;
                location.position = m_findText.GetLength();
                return 0;
            }
        }
        return static_cast<LONG>(0xA0000A2C);
    }
    // Moves to the next match as Find does and leaves the title's text alone; the call is logged,
    // and made to fail, under the name Find.
    LONG Replace(Pd_IDType kind, EDT_PATH& location) override { return Find(kind, location); }
    LONG GetVarTblHeight(const Pd_ID& pou, int& height) override
    {
        const auto found = m_varTableHeights.find(pou.offset);
        // Heights are kept by the unit's offset; a unit without an entry answers 100.
        height = found != m_varTableHeights.end() ? found->second : 100;
        return Check("GetVarTblHeight");
    }
    LONG SetVarTblHeight(const Pd_ID& pou, int height) override
    {
        if (const LONG rc = Check("SetVarTblHeight"))
            return rc;
        m_varTableHeights[pou.offset] = height;
        return 0;
    }
    LONG GetProperties(const Pd_ID&, OBJECT_PROPERTIES& properties) override
    {
        properties = OBJECT_PROPERTIES{};
        std::snprintf(properties.m_szName, sizeof properties.m_szName, "%s", "MAIN");
        std::snprintf(properties.m_szAuthor, sizeof properties.m_szAuthor, "%s", "A. Engineer");
        std::snprintf(properties.m_szComment, sizeof properties.m_szComment, "%s", m_propertiesComment.c_str());
        return Check("GetProperties");
    }
    LONG ReplaceAll(Pd_IDType, WORD& count) override
    {
        count = 0;
        return Check("ReplaceAll");
    }

    std::vector<Network> m_networks;
    CString m_pouComment = "The comment of the unit";
    std::set<WORD> m_invalid;
    std::vector<Network> m_clipboard;
    std::set<std::pair<WORD, WORD>> m_bookmarks;
    std::vector<std::string> m_calls;
    std::map<std::string, LONG> m_failures;
    std::vector<std::pair<int, int>> m_statusOnArgs;
    std::vector<LONG> m_statusAnswers;
    void* m_statusWindow = nullptr;
    STAT_RECTANGLE m_statusRegion;
    bool m_bStatusOn = false;
    int m_nViewReady = 0;
    WORD m_nOpMode = 1;
    CString m_authorized;
    CString m_findText;
    EDT_PATH m_findFrom;
    // A match and a bookmark in another POU, answered once and always.
    EDT_PATH m_foreignMatch;
    Pd_ID m_bookmarkElsewhere{0, 0, 1, GUID_NULL};
    // The local variable table's height per POU offset, and the properties' comment.
    std::map<WORD, int> m_varTableHeights;
    std::string m_propertiesComment = "Fills the tank and starts the pump.";

private:
    // Not owned: the destructor passes it back to PESetModel and does not delete it.
    IPEModel* m_pPrevious = nullptr;
};
