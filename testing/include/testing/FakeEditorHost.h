// A host for the editors' tests: settings in memory, reported errors recorded, project
// objects named by the test, main-frame messages recorded.
#pragma once

#include <EditorFramework/PdEditorHost.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

// Stands in for the main program while editor code runs in a test. The constructor registers the
// object as the editor host, and from then on the editors' calls read the public fields the test
// has set or append to its record lists. Object ids carry a position in the name lists under
// objects, so counting, naming, inserting and renaming all work on the same data.
class FakeEditorHost : public PdEditorHost
{
public:
    FakeEditorHost() { PdSetEditorHost(this); }
    // Clears the registration and does not bring back an earlier host, so only one of these should
    // be alive at a time.
    ~FakeEditorHost() override { PdSetEditorHost(nullptr); }

    struct Report
    {
        UINT textId;
        LONG status;
    };
    std::vector<Report> reports;
    std::map<std::pair<int, std::string>, int> settings;
    int reads = 0;
    int writes = 0;
    int programStatus = 0;
    int chartStatus = 0;
    int programmingMode = 0;
    // Objects by kind: names in order.
    std::map<Pd_IDType, std::vector<CString>> objects;
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> sent;
    std::vector<std::pair<UINT, CString>> panes;
    std::vector<Pd_ID> deleted;
    CWnd* findTarget = nullptr;
    int findKind = -1;

    void ReportError(UINT nTextId, LONG status) override { reports.push_back({nTextId, status}); }
    int IsProgramStatusOn() override { return programStatus; }
    int IsChartStatusOn() override { return chartStatus; }
    int GetProgrammingMode() override { return programmingMode; }
    int HasMainFrame() override { return 1; }
    // Indexing the map adds an empty list for a kind not seen before, so an unknown kind counts 0.
    WORD GetObjectCount(Pd_IDType type) override { return static_cast<WORD>(objects[type].size()); }
    // Kind 3003 gives ids of type 3000, with the position as offset; GetObjectName maps types 3000
    // to 3003 back to list 3003.
    Pd_ID GetObjectId(Pd_IDType type, WORD n) override { return Pd_ID(type == 3003 ? 3000 : type, n, 1, GUID_NULL); }
    WORD GetObjectOffset(const Pd_ID& id, Pd_IDType kind) override { return id.offset; }
    CString GetObjectName(const Pd_ID& id) override
    {
        auto& list = objects[id.type >= 3000 && id.type <= 3003 ? 3003 : id.type];
        // An offset past the end gives an empty name.
        return id.offset < list.size() ? list[id.offset] : CString();
    }
    LONG InsertObject(Pd_IDType type, Pd_ID& id) override
    {
        auto& list = objects[type];
        CString name;
        // Numbered from the size before the insertion: with two objects present, the new one is
        // "Table 3" at offset 2.
        name.Format("Table %d", static_cast<int>(list.size()) + 1);
        list.push_back(name);
        id = GetObjectId(type, static_cast<WORD>(list.size() - 1));
        return 0;
    }
    LONG SetObjectName(const Pd_ID& id, const CString& name) override
    {
        auto& list = objects[3003];
        // An offset outside the list returns an error status and changes no name.
        if (id.offset >= list.size())
            return static_cast<LONG>(0xA0000A28);
        list[id.offset] = name;
        return 0;
    }
    LONG GetObjectNameStatus(const Pd_ID& id, CString& name) override
    {
        name = GetObjectName(id);
        return 0;
    }
    int CanDelete(const Pd_ID&) override { return IsAnyStatusOn() ? 0 : 1; }
    int CanCopy(const Pd_ID&) override { return IsAnyStatusOn() ? 0 : 1; }
    int CanCut(const Pd_ID&) override { return IsAnyStatusOn() ? 0 : 1; }
    // Only records the request; the object stays in its list, so counts and names do not change.
    void DeleteProjectObject(const Pd_ID& id) override { deleted.push_back(id); }
    LRESULT SendToMainFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        sent.emplace_back(nMsg, wParam, lParam);
        return 0;
    }
    // Posted messages are recorded at once in the same list as sent ones, in call order.
    void PostToMainFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) override { sent.emplace_back(nMsg, wParam, lParam); }
    void SetPaneText(UINT nPaneId, const CString& text) override { panes.emplace_back(nPaneId, text); }
    void SetFindTarget(CWnd* pWnd, int nKind) override
    {
        findTarget = pWnd;
        findKind = nKind;
    }
    int ReadInt(int nKey, LPCSTR name, int nDefault) override
    {
        ++reads;
        auto it = settings.find({nKey, name});
        // A missing setting gives the caller's default without storing it, though the read is
        // still counted.
        return it == settings.end() ? nDefault : it->second;
    }
    void WriteInt(int nKey, LPCSTR name, int nValue) override
    {
        ++writes;
        settings[{nKey, name}] = nValue;
    }
};
