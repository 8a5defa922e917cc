// IPdXRefExec: the executive calls of the cross reference window (the reference list, the
// byte, bit and edge usage maps, their currency and their find), so that its views run
// against a fake as well as against the executive. PdXRefExecGate calls the executive.
#pragma once

#include <Execgate/ExecXref.h>
#include <ExecgateInterfaces/XrefPaths.h>

#include <afx/CString.h>
#include <win/WinTypes.h>

// The three usage maps.
enum class PdUsageKind
{
    Byte,
    Bit,
    Edge,
};

class IPdXRefExec
{
public:
    virtual ~IPdXRefExec() = default;
    virtual LONG IsXrefCurrent(int& current) = 0;
    virtual LONG OffsetsAreCurrent(int& current) = 0;
    virtual LONG GetNumberReferences(WORD& count) = 0;
    virtual LONG GetReference(WORD row, VIEW_XR_REFERENCE& reference) = 0;
    virtual LONG GetJumpPathForReference(WORD row, XR_PATH_UNION& path) = 0;
    virtual LONG GetNumberUsageRows(PdUsageKind kind, WORD& count, WORD width) = 0;
    virtual LONG GetUsageRow(PdUsageKind kind, WORD row, CString& address, CString& usage, WORD width) = 0;
    virtual LONG SetFindOptions(FIND_REPLACE_OPTIONS& options, XREF_FIND_LOCATION& location) = 0;
    // The list's find (kind empty) or a usage map's.
    virtual LONG FindList(XREF_FIND_LOCATION& location) = 0;
    virtual LONG FindUsage(PdUsageKind kind, XREF_FIND_LOCATION& location) = 0;
};

class PdXRefExecGate final : public IPdXRefExec
{
public:
    LONG IsXrefCurrent(int& current) override { return XREF_IsXrefCurrent(current); }
    LONG OffsetsAreCurrent(int& current) override { return XREF_OffsetsAreCurrent(current); }
    LONG GetNumberReferences(WORD& count) override;
    LONG GetReference(WORD row, VIEW_XR_REFERENCE& reference) override { return XREF_GetReference(row, reference); }
    LONG GetJumpPathForReference(WORD row, XR_PATH_UNION& path) override
    {
        return XREF_GetJumpPathForReference(row, path);
    }
    LONG GetNumberUsageRows(PdUsageKind kind, WORD& count, WORD width) override;
    LONG GetUsageRow(PdUsageKind kind, WORD row, CString& address, CString& usage, WORD width) override;
    LONG SetFindOptions(FIND_REPLACE_OPTIONS& options, XREF_FIND_LOCATION& location) override
    {
        return XREF_SetFindOptions(options, location);
    }
    LONG FindList(XREF_FIND_LOCATION& location) override { return XREF_XREF_Find(location); }
    LONG FindUsage(PdUsageKind kind, XREF_FIND_LOCATION& location) override;
};

IPdXRefExec& PdGetXRefExec();
void PdSetXRefExec(IPdXRefExec* pExec);
