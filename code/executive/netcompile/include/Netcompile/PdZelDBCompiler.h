// PdZelDBCompiler: compiles the pages of the data block into the byte image of V memory,
// with range and overlap checks across all pages.
#pragma once

#include <Netcompile/NetcompileTypes.h>

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/Pd_ID.h>
#include <afx/CArray.h>
#include <afx/CFile.h>
#include <afx/CString.h>

#include <unordered_map>

// Codes of the data block compiler; all are errors the user sees.
inline constexpr STATUSCODE SC_DB_OVERLAP = ZelResult(0xA0000AD2);
inline constexpr STATUSCODE SC_DB_RANGE = ZelResult(0xA0000AD3);
inline constexpr STATUSCODE SC_DB_NOT_PARSED = ZelResult(0xA0000AD4);
inline constexpr STATUSCODE SC_DB_TOO_LARGE = ZelResult(0xA0000AD5);
// An operand that is still a symbol after the switch to values. The code is negative like
// every error code, so that no caller takes it for success.
inline constexpr STATUSCODE SC_DB_SYMBOL = ZelResult(0xA0000ADB);
// A row sets V bytes that an earlier row (of this or another page) already set; its message
// names the earlier row.
inline constexpr STATUSCODE SC_DB_OVERLAP_ROWS = ZelResult(0xA0000ADC);
inline constexpr STATUSCODE SC_DB_BAD_SIZE = ZelResult(0xE0000AF2);
// The information text logged before a compile of exactly 128 pages.
inline constexpr UINT IDS_DB_PAGE_LIMIT = 4759;

// The first definition of a V byte.
struct LINE_INFO
{
    CString m_strPage;
    Pd_ID m_Page;
    LONG m_nLine = 0;
    BYTE m_bReported = 0;
};

class PdZelDBCompiler
{
public:
    PdZelDBCompiler();

    // Compiles every page of the current project's data block and stores the image as its
    // target code; any event leaves it without target code. Returns 0 or a thrown code.
    LONG CompileDB(const Pd_ID& dataBlock, WORD& errorCount, WORD& size, CFile& errorFile);
    LONG CompileDBTab(const Pd_ID& page, WORD& errorCount, WORD& size, CByteArray& image, CFile& errorFile);

private:
    LONG CheckRangeAndOverlap(const ADDRESS_STRUCT& address, const LITERAL_STRUCT& value, int line);
    void LogError(LONG status, int line, int operandIndex);
    void LogOverlapError(LONG status, const LINE_INFO& owner);
    // The row at line (of the current page) overlaps the owner's row.
    void LogOverlappingRow(int line, const LINE_INFO& owner);

    Pd_ID m_Page;
    std::unordered_map<DWORD, LINE_INFO> m_Owners;
    // The earlier row that the last overlapping value met.
    LINE_INFO m_Overlapped;
    DWORD m_nVMemorySize = 0;
    WORD m_nErrorCount = 0;
};
