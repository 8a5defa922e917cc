// PdZelDBCompiler: data block pages to the V memory image.
#include "Netcompile/PdZelDBCompiler.h"

#include <Eventkeep/Eventkeep.h>
#include <Objkeep/PdDbObjMgr.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>

#include <vector>

namespace
{

constexpr Pd_IDType DB_PAGE_TYPE = 5001;

// Bytes of a value of the size code: bit and byte 1, word 2, double word 4.
int SizeBytes(OPERAND_SIZE size)
{
    switch (size)
    {
    case OPSIZE_BIT:
    case OPSIZE_BYTE:
        return 1;
    case OPSIZE_WORD:
        return 2;
    case OPSIZE_DWORD:
        return 4;
    default:
        return 0;
    }
}

// The bytes a string literal occupies: its characters, and a trailing zero for type 8.
int StringBytes(const LITERAL_STRUCT& literal)
{
    return literal.m_Data.m_strText.GetLength() + (literal.m_eType == LITERAL_STRING ? 1 : 0);
}

} // namespace

PdZelDBCompiler::PdZelDBCompiler() = default;

void PdZelDBCompiler::LogError(LONG status, int line, int operandIndex)
{
    if (status == 0)
        return;
    PdDbObjMgr db(TRUE);
    PdDataBlock* pBlock = nullptr;
    if (db.GetBlock(m_Page, pBlock) != 0 || pBlock == nullptr)
        return;
    CString name;
    db.GetName(m_Page, name);
    ++m_nErrorCount;
    LOG_SendDBEvent(status, m_Page, name, static_cast<DWORD>(line), operandIndex);
}

void PdZelDBCompiler::LogOverlapError(LONG status, const LINE_INFO& owner)
{
    ++m_nErrorCount;
    LOG_SendDBEvent(status, owner.m_Page, owner.m_strPage, static_cast<DWORD>(owner.m_nLine), -1);
}

void PdZelDBCompiler::LogOverlappingRow(int line, const LINE_INFO& owner)
{
    CString name;
    PdDbObjMgr db(TRUE);
    db.GetName(m_Page, name);
    ++m_nErrorCount;
    LOG_SendDBOverlapEvent(SC_DB_OVERLAP_ROWS, m_Page, name, static_cast<DWORD>(line), owner.m_strPage,
                           static_cast<DWORD>(owner.m_nLine));
}

LONG PdZelDBCompiler::CompileDB(const Pd_ID& dataBlock, WORD& errorCount, WORD& size, CFile& errorFile)
{
    errorCount = 0;
    size = 0;
    m_Owners.clear();
    if (g_pProject == nullptr)
        return ZelResult(0xA00007DE);
    IDeviceZelFeatures2* pFeatures = g_pProject->GetProjectProfile();
    if (pFeatures == nullptr)
        return SC_NC_INTERNAL;
    LONG limit = 0;
    const HRESULT hr = pFeatures->GetMemoryLimits(5, &limit);
    if (FAILED(hr))
        return hr;
    m_nVMemorySize = limit > 0 ? static_cast<DWORD>(limit) : 0;
    CByteArray image;
    image.SetSize(static_cast<int>(m_nVMemorySize));
    for (DWORD i = 0; i < m_nVMemorySize; ++i)
        image[static_cast<int>(i)] = 0;

    PdDbObjMgr db(TRUE);
    WORD pages = 0;
    LONG status = db.GetCount(DB_PAGE_TYPE, pages);
    if (status != 0)
        return status;
    if (pages == 128)
    {
        CString text;
        text.LoadString(IDS_DB_PAGE_LIMIT);
        LOG_SendInfo(text);
    }
    for (WORD index = 0; index < pages; ++index)
    {
        Pd_ID page;
        PdDataBlock* pBlock = nullptr;
        if (db.GetId(DB_PAGE_TYPE, index, page) != 0 || db.GetBlock(page, pBlock) != 0 || pBlock == nullptr)
            continue;
        db.FlushUndo(page);
        WORD pageErrors = 0;
        WORD pageSize = 0;
        status = CompileDBTab(page, pageErrors, pageSize, image, errorFile);
        if (status != 0)
            return status;
        errorCount = static_cast<WORD>(errorCount + pageErrors);
        if (pageSize > size)
            size = pageSize;
    }
    Pd_ID first;
    db.GetId(DB_PAGE_TYPE, 0, first);
    if (errorCount != 0)
    {
        size = 0;
        status = db.DelTargetCode(first);
    }
    else
    {
        image.SetSize(size);
        status = db.SetTargetCode(first, image);
    }
    if (status == 0)
        m_Owners.clear();
    return status;
}

LONG PdZelDBCompiler::CompileDBTab(const Pd_ID& page, WORD& errorCount, WORD& size, CByteArray& image, CFile& errorFile)
{
    m_Page = page;
    size = 0;
    m_nErrorCount = 0;
    errorCount = 0;
    PdDbObjMgr db(TRUE);
    PdXrefObjMgr xref;
    try
    {
        WORD rows = 0;
        LONG status = db.GetNumRows(page, rows);
        if (status != 0)
            THROW_STATUS(status);
        for (WORD row = 0; row < rows; ++row)
        {
            const int line = row;
            PdDBLine dbLine;
            status = db.GetRow(page, row, dbLine);
            if (status != 0)
                THROW_STATUS(status);
            if (dbLine.GetStatus() != 0)
            {
                // An address past the end of V memory says so; any other line that did not
                // parse is reported as such.
                LogError(dbLine.GetStatus() == SC_DB_RANGE ? SC_DB_RANGE : SC_DB_NOT_PARSED, line, -1);
                continue;
            }
            status = db.ValidateLine(dbLine);
            if (status != 0)
            {
                if (status == ZelResult(0xA0000039))
                    status = SC_DB_TOO_LARGE;
                else if (status == ZelResult(0xA0000025))
                    status = SC_DB_RANGE;
                else if (status == ZelResult(0xA0000021))
                    status = SC_DB_SYMBOL;
                if (!errorFile.GetFilePath().IsEmpty())
                {
                    CString message;
                    message.LoadString(static_cast<UINT>(status));
                    CString where;
                    where.Format("Line %d", line);
                    const CString text = message + "(" + where + ")\r\n";
                    errorFile.Write(static_cast<LPCSTR>(text), static_cast<UINT>(text.GetLength()));
                }
                LogError(status, line, -1);
                continue;
            }
            if (dbLine.GetOperandCnt() == 0)
                continue;
            PdOperandList operands(dbLine.GetOperandList());
            operands.StopUseReports();
            operands.SwitchToValue(PdSymbolContext::For(g_pProject), 1);
            const CBaseOperand* pFirst = operands.GetAt(0);
            if (pFirst == nullptr)
                THROW_STATUS(SC_NC_INTERNAL);
            if (pFirst->IsVariable())
            {
                LogError(SC_DB_SYMBOL, line, -1);
                continue;
            }
            const CAddressOperand* pAddress = CAddressOperand::From(pFirst);
            if (pAddress == nullptr)
            {
                LogError(SC_DB_SYMBOL, line, -1);
                continue;
            }
            ADDRESS_STRUCT address = pAddress->GetAddress();
            DWORD position = pAddress->GetByteOffset();
            for (int k = 1; k < operands.GetSize(); ++k)
            {
                const CBaseOperand* pValue = operands.GetAt(static_cast<WORD>(k));
                if (pValue == nullptr)
                    THROW_STATUS(SC_NC_INTERNAL);
                // A value that is still no literal after the switch to values (a name the symbol
                // table does not hold, an address typed where a value belongs) is the user's
                // error of this row, like a first operand that stays a symbol.
                const CLiteralOperand* pLiteral = CLiteralOperand::From(pValue);
                if (pLiteral == nullptr)
                {
                    LogError(SC_DB_SYMBOL, line, k);
                    continue;
                }
                const LITERAL_STRUCT& literal = pLiteral->GetLiteral();
                const bool isString = literal.m_eSize == OPSIZE_STRING;
                if (isString && address.m_eSize != OPSIZE_UNDEFINED && address.m_eSize != OPSIZE_BYTE)
                {
                    if (literal.m_Data.m_strText.GetLength() > SizeBytes(address.m_eSize))
                        LogError(SC_DB_TOO_LARGE, line, k);
                }
                else if (!isString && literal.m_eSize > address.m_eSize)
                    LogError(SC_DB_TOO_LARGE, line, k);
                const OPERAND_SIZE used =
                    address.m_eSize == OPSIZE_UNDEFINED || isString ? literal.m_eSize : address.m_eSize;
                ADDRESS_STRUCT at = address;
                at.m_eSize = used;
                at.m_ulOffset = position;
                status = CheckRangeAndOverlap(at, literal, line);
                if (status == SC_DB_OVERLAP)
                {
                    position +=
                        isString ? static_cast<DWORD>(StringBytes(literal)) : static_cast<DWORD>(SizeBytes(used));
                    LogOverlappingRow(line, m_Overlapped);
                    continue;
                }
                if (status != 0)
                {
                    LogError(status, line, k);
                    continue;
                }
                if (isString)
                {
                    const CString& text = literal.m_Data.m_strText;
                    for (int c = 0; c < text.GetLength(); ++c)
                    {
                        ADDRESS_STRUCT byteAddress = at;
                        byteAddress.m_eSize = OPSIZE_BYTE;
                        byteAddress.m_ulOffset = position;
                        xref.AddDBReference(page, static_cast<DWORD>(line), byteAddress,
                                            static_cast<signed char>(text[c]));
                        image[static_cast<int>(position++)] = static_cast<BYTE>(text[c]);
                    }
                    if (literal.m_eType == LITERAL_STRING)
                        ++position;
                }
                else
                {
                    const DWORD value = literal.m_Data.m_ulValue;
                    xref.AddDBReference(page, static_cast<DWORD>(line), at, static_cast<LONG>(value));
                    const int bytes = SizeBytes(used);
                    if (bytes == 0)
                        THROW_STATUS(SC_DB_BAD_SIZE);
                    for (int b = bytes - 1; b >= 0; --b)
                        image[static_cast<int>(position++)] = static_cast<BYTE>(value >> (8 * b));
                }
                if (position >= size)
                    size = static_cast<WORD>(position);
            }
        }
        errorCount = m_nErrorCount;
        return 0;
    }
    catch (const CStatusException& code)
    {
        m_Owners.clear();
        errorCount = m_nErrorCount;
        size = 0;
        db.DelTargetCode(page);
        return code.GetStatusCode();
    }
}

LONG PdZelDBCompiler::CheckRangeAndOverlap(const ADDRESS_STRUCT& address, const LITERAL_STRUCT& value, int line)
{
    PdDbObjMgr db(TRUE);
    PdDataBlock* pBlock = nullptr;
    const LONG status = db.GetBlock(m_Page, pBlock);
    if (status != 0)
        return status;
    if (m_nVMemorySize == 0)
        return SC_DB_RANGE;
    const DWORD offset = address.m_ulOffset;
    std::vector<DWORD> bytes;
    switch (address.m_eSize)
    {
    case OPSIZE_DWORD:
        bytes = {offset + 2, offset + 3, offset + 1, offset};
        if (offset + 3 >= m_nVMemorySize)
            return SC_DB_RANGE;
        break;
    case OPSIZE_WORD:
        bytes = {offset + 1, offset};
        if (offset + 1 >= m_nVMemorySize)
            return SC_DB_RANGE;
        break;
    case OPSIZE_BIT:
    case OPSIZE_BYTE:
        bytes = {offset};
        if (offset >= m_nVMemorySize)
            return SC_DB_RANGE;
        break;
    case OPSIZE_STRING:
        for (int i = 0; i < StringBytes(value); ++i)
            bytes.push_back(offset + static_cast<DWORD>(i));
        break;
    default:
        THROW_STATUS(SC_DB_BAD_SIZE);
    }
    CString name;
    db.GetName(m_Page, name);
    bool overlap = false;
    const LINE_INFO* pReport = nullptr;
    LINE_INFO report;
    for (DWORD byte : bytes)
    {
        if (byte >= m_nVMemorySize)
            return SC_DB_RANGE;
        auto it = m_Owners.find(byte);
        if (it == m_Owners.end())
        {
            m_Owners.emplace(byte, LINE_INFO{name, m_Page, line, 0});
            continue;
        }
        if (!overlap)
            m_Overlapped = it->second;
        overlap = true;
        if (!it->second.m_bReported)
        {
            it->second.m_bReported = 1;
            report = it->second;
            pReport = &report;
        }
    }
    if (!overlap)
        return 0;
    if (pReport != nullptr)
        LogOverlapError(SC_DB_OVERLAP, *pReport);
    return SC_DB_OVERLAP;
}
