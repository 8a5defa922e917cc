// PECodeTextBlockBuffer: the text buffer of the statement-list network control and of a data
// block page. It holds no text: every line, length and change goes to the executive's text
// functions for one network of one POU (or one data block page); it keeps only the coloured
// lines of the last paint and whether the current line changed since it was last formatted.
#pragma once

#include <ProgramEditor/parts/PEBase.h>

#include <Ifaceset/object/PdClrString.h>
#include <Ifaceset/object/PdClrStringList.h>
#include <ui/controls/CZelTextView.h>

// "Nothing there" and "nothing to format": the model's answers that are never shown.
inline constexpr LONG PE_NO_SUCH_TEXT = static_cast<LONG>(0xA00007D2);
inline constexpr LONG PE_NOTHING_TO_FORMAT = static_cast<LONG>(0xA00007D3);
// A line beyond the model's lines: an empty network holds none, yet shows one empty line.
inline constexpr LONG PE_NO_SUCH_LINE = static_cast<LONG>(0xA00007D4);

class PECodeTextBlockBuffer final : public IZelTextBuffer, public PEBase
{
public:
    PECodeTextBlockBuffer();
    ~PECodeTextBlockBuffer() override;

    // The buffer interface of the text view. Insert and delete answer FALSE when the model
    // refused the change (the failure is reported); the view then shows the model's text.
    BOOL InsertText(int nLine, int nColumn, const CString& text, int* pEndLine, int* pEndColumn) override;
    BOOL DeleteText(int nLine1, int nColumn1, int nLine2, int nColumn2) override;
    // 1 when the model cannot tell.
    int GetLineCount() override;
    // 0 when the model cannot tell.
    int GetLineLength(int nLine) override;
    int GetLineLength2(int nLine) { return GetLineLength(nLine); }
    char GetLineEndChar() const { return '\n'; }
    char GetLineEndChar2() const { return '\r'; }
    CString GetText(int nLine, int nColumn1, int nLine2, int nColumn2) override;

    // Fetches the coloured lines first..last in one call (the start of every paint).
    BOOL LoadLines(int nFirst, int nLast);
    // Has the model complete, format and colour the line; clears `modified`.
    void FormatLine(int nLine);
    // Whether the network is held in the project's current program language (always for a
    // data block page).
    BOOL IsValidNetwork();
    const PdStrDelin& GetLineRuns(int nLine) const;
    BOOL IsLineValid(int nLine) const;
    BOOL HasLineBookmark(int nLine) const;
    void InvalidateCache() { cacheFirst = cacheLast = -1; }

    BOOL IsModified() const { return modified; }
    void SetModified(BOOL bModified) { modified = bModified; }
    BOOL IsPastePending() const { return pastePending; }
    void SetPastePending(BOOL bPending) { pastePending = bPending; }
    int GetCacheFirst() const { return cacheFirst; }
    int GetCacheLast() const { return cacheLast; }
    BOOL IsCacheStale() const { return cacheStale; }

private:
    // Without an object (id type 0) nothing is asked of the model: it would take such a call
    // for an internal error.
    BOOL HasObject() const { return m_pouId.type != 0; }
    // The cached line, null when the cache cannot answer for it.
    const PdClrString* Cached(int nLine) const;
    void Report(LONG status);
    // Reads report every failure but that of a line the model does not hold.
    void ReportRead(LONG status);

    PdClrStringList lineCache;
    int cacheFirst = -1;
    int cacheLast = -1;
    BOOL cacheStale = TRUE;
    PdClrString scratchLine;
    BOOL modified = FALSE;
    BOOL pastePending = FALSE;
};
