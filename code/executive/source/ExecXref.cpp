// The XREF_ functions: forwards to the cross-reference verbs; the usage rows come back as
// string objects read from buffers sized for the row asked.
#include <Execgate/ExecXref.h>

#include "ExecPatterns.h"

#include <vector>

namespace
{
// The longest label of a usage row: the operand text of the row's first address.
constexpr size_t kLabelRoom = 256;

// Reads one usage row through the verb into buffers of the row's own size (the verb writes at
// most one character per entry and its zero into the usage buffer), and hands the texts out
// only when the verb succeeded.
template <class Verb>
long UsageRow(unsigned short row, CString& label, CString& usage, unsigned short entriesPerRow, Verb verb)
{
    std::vector<char> labelText(kLabelRoom, '\0');
    std::vector<char> usageText(static_cast<size_t>(entriesPerRow) + 1, '\0');
    const long status = verb(row, labelText.data(), usageText.data(), entriesPerRow);
    if (status == 0)
    {
        labelText.back() = '\0';
        usageText.back() = '\0';
        label = labelText.data();
        usage = usageText.data();
    }
    return FilterStatus(status);
}
} // namespace

long XREF_IsXrefCurrent(int& current)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_IsXrefCurrent(&current));
}

long XREF_OffsetsAreCurrent(int& current)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_OffsetsAreCurrent(&current));
}

long XREF_SetTimeStamp()
{
    return FilterStatus(ExecStore().SRV_XREF_SetTimeStamp());
}

long XREF_GetTimeStamp(SYSTEMTIME& time)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_GetTimeStamp(&time));
}

long XREF_GetNumberReferences(unsigned short& count)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_GetNumberReferences(&count));
}

long XREF_GetReference(unsigned short index, VIEW_XR_REFERENCE& reference)
{
    reference = VIEW_XR_REFERENCE{};
    return FilterStatus(ExecRetrieve().SRV_XREF_GetReference(index, reference));
}

long XREF_GetJumpPathForReference(unsigned short index, XR_PATH_UNION& path)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_GetJumpPath(index, &path));
}

long XREF_GetNumberByteUsageRows(unsigned short& count, unsigned short entriesPerRow)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_GetByteUsageRows(entriesPerRow, &count));
}

long XREF_GetNumberBitUsageRows(unsigned short& count, unsigned short entriesPerRow)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_GetBitUsageRows(entriesPerRow, &count));
}

long XREF_GetNumberEdgeRows(unsigned short& count, unsigned short entriesPerRow)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_GetNumberEdgeRows(entriesPerRow, &count));
}

long XREF_GetByteUsageRow(unsigned short row, CString& label, CString& usage, unsigned short entriesPerRow)
{
    return UsageRow(row, label, usage, entriesPerRow,
                    [](WORD r, char* a, char* u, WORD c)
                    { return ExecRetrieve().SRV_XREF_GetByteUsageRow(r, a, u, c); });
}

long XREF_GetBitUsageRow(unsigned short row, CString& label, CString& usage, unsigned short entriesPerRow)
{
    return UsageRow(row, label, usage, entriesPerRow,
                    [](WORD r, char* a, char* u, WORD c)
                    { return ExecRetrieve().SRV_XREF_GetBitUsageRow(r, a, u, c); });
}

long XREF_GetEdgeUsageRow(unsigned short row, CString& label, CString& usage, unsigned short entriesPerRow)
{
    return UsageRow(row, label, usage, entriesPerRow,
                    [](WORD r, char* a, char* u, WORD c) { return ExecRetrieve().SRV_XREF_GetEdgeRow(r, a, u, c); });
}

long XREF_SetCurrentPou(const Pd_ID& unit)
{
    return FilterStatus(ExecStore().SRV_XREF_SetCurrentPou(unit));
}

long XREF_Clear()
{
    return FilterStatus(ExecRetrieve().SRV_XREF_Clear());
}

long XREF_SetFindOptions(FIND_REPLACE_OPTIONS& options, XREF_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_SetFindOptions(options, location));
}

long XREF_XREF_Find(XREF_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_XREF_Find(location, 1));
}

long XREF_BYTE_Find(XREF_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_BYTE_Find(location, 1));
}

long XREF_BIT_Find(XREF_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_BIT_Find(location, 1));
}

long XREF_Edge_Find(XREF_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_XREF_Edge_Find(location, 1));
}
