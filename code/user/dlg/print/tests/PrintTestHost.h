// A print host for the tests: the print properties record, the project name, objects and
// regional settings held in memory, and the failures it was asked to report.
#pragma once

#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintProperties.h>

#include <map>
#include <string>
#include <vector>

namespace printtest
{

// Answers the print code's questions from public members that a test fills in before or between
// calls. Print properties pass through the real conversion in both directions, so a test that goes
// through this host also exercises the record layout. What the print code sends back, such as
// error reports and commands, is collected in vectors in order of arrival. Several getters have a
// status member beside their value, so a test can make one query fail while the rest keep
// answering.
class FakePrintHost : public PdPrintHost
{
public:
    FakePrintHost()
    {
        props.margins = {720, 720, 720, 720};
        props.header = "%[PROJECT]  /  %[OBJECT]";
        props.footer = "%[PAGE]";
        regional["Date"] = 1;
        regional["Time"] = 1;
    }

    LONG GetPrintProperties(PRINT_PROPERTIES& record) override
    {
        // A negative status leaves the caller's record untouched; zero or above counts as success,
        // and 0 is returned.
        if (propsStatus < 0)
            return propsStatus;
        props.ToRecord(record);
        return 0;
    }
    LONG SetPrintProperties(const PRINT_PROPERTIES& record) override
    {
        props = PdPrintProperties::FromRecord(record);
        return 0;
    }
    LONG GetProjectName(CString& name) override
    {
        // The name is filled in even when nameStatus reports a failure, so callers have to go by
        // the status and not by the text.
        name = projectName;
        return nameStatus;
    }
    WORD GetObjectCount(WORD nType) override { return static_cast<WORD>(objects[nType].size()); }
    Pd_ID GetObjectId(WORD nType, WORD nIndex) override { return Pd_ID(nType, nIndex, 1, GUID_NULL); }
    CString GetObjectName(const Pd_ID& id) override
    {
        const auto& list = objects[static_cast<WORD>(id.type)];
        // An offset at or past the end of the list gives an empty name. With two names stored,
        // offset 2 is already outside.
        return id.offset < list.size() ? CString(list[id.offset].c_str()) : CString();
    }
    LONG GetSystemBlock(EXSBData& data) override
    {
        data = block;
        return blockStatus;
    }
    LONG GetDeviceName(CString& name) override
    {
        name = "CPU K2";
        return 0;
    }
    LONG GetPrintData(const Pd_ID& id, EXPrintData& data) override;
    void ReportError(UINT nTextId, LONG status) override { reported.push_back({nTextId, status}); }
    // A setting the test never stored reads as 0, because the map lookup adds a zero entry.
    int GetRegionalSetting(const char* pszName) override { return regional[pszName]; }
    int GetMnemonicSetting() override { return 1; }
    LONG IsXrefCurrent(int& current) override
    {
        current = xrefCurrent;
        return 0;
    }
    BOOL InRunModeEdit() override { return FALSE; }
    LONG GetRangeLimits(int, const Pd_ID&, int, int& n, int& to) override
    {
        n = rangeCount;
        to = rangeCount;
        return 0;
    }
    void SendCommand(UINT nID) override { commands.push_back(nID); }
    BOOL GetFindTargetSelection(int& nObjectIndex, int& nFirst, int& nLast) override
    {
        if (selectionObject < 0)
            return FALSE;
        nObjectIndex = selectionObject;
        nFirst = selectionFirst;
        nLast = selectionLast;
        return TRUE;
    }
    int selectionObject = -1;
    int selectionFirst = 0;
    int selectionLast = 0;

    PdPrintProperties props;
    LONG propsStatus = 0;
    CString projectName = "Project1";
    LONG nameStatus = 0;
    std::map<WORD, std::vector<std::string>> objects;
    EXSBData block;
    LONG blockStatus = 0;
    std::map<int, std::vector<std::vector<std::string>>> reports; // configuration: lines of columns
    std::map<std::string, int> regional;
    std::vector<std::pair<UINT, LONG>> reported;
    int xrefCurrent = 1;
    int rangeCount = 10;
    std::vector<UINT> commands;
};

} // namespace printtest

// Installs a host for the life of the scope.
class PdPrintHostScope
{
public:
    explicit PdPrintHostScope(PdPrintHost* pHost) { PdSetPrintHost(pHost); }
    // Leaves no host installed rather than bringing back an earlier one, so these scopes cannot be
    // nested. Declare the host before its scope so that it outlives it.
    ~PdPrintHostScope() { PdSetPrintHost(nullptr); }
};
