// A cross reference in memory behind IPdXRefExec for the cross reference window's tests, and
// a shell that can be in edit-in-RUN mode and records the places it was sent to.
#pragma once

#include <testing/ChartFakes.h>

#include <TableEditors/xref/PdXRefExec.h>

#include <Eventkeep/Eventkeep.h>

namespace xreftest
{
// Stands in for the cross reference model and the shell around its window. A test fills the public
// fields, and the grid data or the views read them back through the IPdXRefExec calls, with rows
// counted from 0 and a row past the end refused. InRunShell answers the edit-in-RUN state and the
// editor's language from its fields and collects the jump targets sent to the main frame.
constexpr LONG kXRefFailed = static_cast<LONG>(0xA0000B01u);

class FakeXRefExec : public IPdXRefExec
{
public:
    int current = 1;
    LONG currentStatus = 0;
    int offsetsCurrent = 1;
    std::vector<VIEW_XR_REFERENCE> references;
    std::vector<std::pair<CString, CString>> usage;
    XR_PATH_UNION path;
    int nCountReads = 0;

    // The value is set even when the status is a failure, so a test can combine the two freely.
    LONG IsXrefCurrent(int& value) override
    {
        value = current;
        return currentStatus;
    }
    LONG OffsetsAreCurrent(int& value) override
    {
        value = offsetsCurrent;
        return 0;
    }
    LONG GetNumberReferences(WORD& count) override
    {
        // One counter serves the list and the usage maps, so a test can tell a fresh read from a
        // kept count.
        ++nCountReads;
        count = static_cast<WORD>(references.size());
        return 0;
    }
    LONG GetReference(WORD row, VIEW_XR_REFERENCE& reference) override
    {
        if (row >= references.size())
            return kXRefFailed;
        reference = references[row];
        return 0;
    }
    // The row is ignored: every reference leads to the one path.
    LONG GetJumpPathForReference(WORD, XR_PATH_UNION& out) override
    {
        out = path;
        return 0;
    }
    // The kind is ignored, so the byte, bit and edge maps all show the same rows.
    LONG GetNumberUsageRows(PdUsageKind, WORD& count, WORD) override
    {
        ++nCountReads;
        count = static_cast<WORD>(usage.size());
        return 0;
    }
    LONG GetUsageRow(PdUsageKind, WORD row, CString& address, CString& text, WORD) override
    {
        if (row >= usage.size())
            return kXRefFailed;
        address = usage[row].first;
        text = usage[row].second;
        return 0;
    }
    LONG SetFindOptions(FIND_REPLACE_OPTIONS&, XREF_FIND_LOCATION&) override { return 0; }
    LONG FindList(XREF_FIND_LOCATION&) override { return 0; }
    LONG FindUsage(PdUsageKind, XREF_FIND_LOCATION&) override { return 0; }
};

class InRunShell : public charttest::FakeShell
{
public:
    int bRunEdit = 0;
    int nLanguage = 2;
    std::vector<EVENT_PATH_UNION> jumps;
    int InRunModeEdit() override { return bRunEdit; }
    int GetLanguage() override { return nLanguage; }
    LRESULT SendMainFrameMessage(UINT nMsg, WPARAM wParam, LPARAM) override
    {
        // The message carries the address of the target in wParam. The target is copied, since the
        // sender's object need not outlive the call; other messages are answered with 0 and not
        // recorded.
        if (nMsg == 0x8045)
            jumps.push_back(*reinterpret_cast<const EVENT_PATH_UNION*>(wParam));
        return 0;
    }
};
} // namespace xreftest
