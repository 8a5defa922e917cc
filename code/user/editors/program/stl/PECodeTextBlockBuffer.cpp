// The text buffer over the executive's text functions.
#include <ProgramEditor/stl/PECodeTextBlockBuffer.h>

#include <ProgramEditor/model/PEShell.h>

#include <Execgate/ExecPou.h>
#include <Execgate/ExecTxt.h>

PECodeTextBlockBuffer::PECodeTextBlockBuffer() = default;
PECodeTextBlockBuffer::~PECodeTextBlockBuffer() = default;

void PECodeTextBlockBuffer::Report(LONG status)
{
    if (status == PE_NO_SUCH_TEXT || status == PE_NOTHING_TO_FORMAT)
        return;
    ReportError(status);
}

void PECodeTextBlockBuffer::ReportRead(LONG status)
{
    if (status != PE_NO_SUCH_LINE)
        Report(status);
}

const PdClrString* PECodeTextBlockBuffer::Cached(int nLine) const
{
    if (cacheStale || nLine < cacheFirst || nLine > cacheLast)
        return nullptr;
    const int index = nLine - cacheFirst;
    if (index >= lineCache.GetSize())
        return nullptr;
    return lineCache[index];
}

BOOL PECodeTextBlockBuffer::InsertText(int nLine, int nColumn, const CString& text, int* pEndLine, int* pEndColumn)
{
    if (!HasObject())
        return FALSE;
    int endLine = nLine;
    int endColumn = nColumn;
    const long status =
        TXT_InsBlock(m_pouId, static_cast<unsigned short>(m_nNetwork), nLine, nColumn, endLine, endColumn, text);
    if (status < 0)
        Report(status);
    else
    {
        if (pEndLine)
            *pEndLine = endLine;
        if (pEndColumn)
            *pEndColumn = endColumn;
    }
    modified = TRUE;
    cacheStale = TRUE;
    pastePending = FALSE;
    return status >= 0;
}

BOOL PECodeTextBlockBuffer::DeleteText(int nLine1, int nColumn1, int nLine2, int nColumn2)
{
    if (!HasObject())
        return FALSE;
    const long status =
        TXT_DelBlock(m_pouId, static_cast<unsigned short>(m_nNetwork), nLine1, nColumn1, nLine2, nColumn2);
    if (status < 0)
        Report(status);
    cacheFirst = cacheLast = -1;
    modified = TRUE;
    cacheStale = TRUE;
    return status >= 0;
}

int PECodeTextBlockBuffer::GetLineCount()
{
    if (!HasObject())
        return 1;
    int count = 1;
    const long status = TXT_GetLineCount(m_pouId, static_cast<unsigned short>(m_nNetwork), count);
    if (status < 0)
    {
        // A network without lines (one that STL does not show) reads as one empty line.
        ReportRead(status);
        return 1;
    }
    return count;
}

int PECodeTextBlockBuffer::GetLineLength(int nLine)
{
    if (!HasObject())
        return 0;
    if (const PdClrString* line = Cached(nLine))
        return line->GetLength();
    int length = 0;
    const long status = TXT_GetLineLength(m_pouId, static_cast<unsigned short>(m_nNetwork), nLine, length);
    if (status < 0)
    {
        ReportRead(status);
        return 0;
    }
    return length;
}

CString PECodeTextBlockBuffer::GetText(int nLine, int nColumn1, int nLine2, int nColumn2)
{
    if (!HasObject())
        return CString();
    if (nColumn1 == 0 && nColumn2 == -1 && nLine2 <= nLine)
        if (const PdClrString* line = Cached(nLine))
            return line->m_strBlock;
    const long status =
        TXT_GetBlock(m_pouId, static_cast<unsigned short>(m_nNetwork), nLine, nColumn1, nLine2, nColumn2, scratchLine);
    if (status < 0)
    {
        ReportRead(status);
        return CString();
    }
    return scratchLine.m_strBlock;
}

BOOL PECodeTextBlockBuffer::LoadLines(int nFirst, int nLast)
{
    if (!HasObject())
        return FALSE;
    cacheFirst = cacheLast = -1;
    const long status = TXT_GetLines(m_pouId, static_cast<unsigned short>(m_nNetwork), nFirst, nLast, lineCache);
    if (status < 0)
    {
        ReportRead(status);
        return FALSE;
    }
    cacheFirst = nFirst;
    cacheLast = nLast;
    cacheStale = FALSE;
    return TRUE;
}

void PECodeTextBlockBuffer::FormatLine(int nLine)
{
    if (!HasObject())
        return;
    // The line the caret left may be gone (an undo took the typing of a whole line back):
    // there is nothing left to format.
    int count = 0;
    if (TXT_GetLineCount(m_pouId, static_cast<unsigned short>(m_nNetwork), count) >= 0 && nLine >= count)
    {
        modified = FALSE;
        cacheStale = TRUE;
        return;
    }
    const long status = TXT_FormatLine(m_pouId, static_cast<unsigned short>(m_nNetwork), nLine);
    // A network without lines reads as one empty line, which the model does not hold: there
    // is nothing to format either (a typed header moved the network's lines away).
    if (status < 0 && status != PE_NO_SUCH_LINE)
        Report(status);
    modified = FALSE;
    cacheStale = TRUE;
}

BOOL PECodeTextBlockBuffer::IsValidNetwork()
{
    if (!PEIsProgramUnit(m_pouId))
        return TRUE;
    int valid = 0;
    const long status = POU_IsValidNet(m_pouId, static_cast<unsigned short>(m_nNetwork), valid);
    if (status < 0)
    {
        Report(status);
        return FALSE;
    }
    return valid != 0;
}

const PdStrDelin& PECodeTextBlockBuffer::GetLineRuns(int nLine) const
{
    const PdClrString* line = Cached(nLine);
    return line ? line->m_delin : scratchLine.m_delin;
}

BOOL PECodeTextBlockBuffer::IsLineValid(int nLine) const
{
    const PdClrString* line = Cached(nLine);
    return (line ? line->IsLineValid() : scratchLine.IsLineValid()) != 0;
}

BOOL PECodeTextBlockBuffer::HasLineBookmark(int nLine) const
{
    const PdClrString* line = Cached(nLine);
    return (line ? line->IsBookMark() : scratchLine.IsBookMark()) != 0;
}
