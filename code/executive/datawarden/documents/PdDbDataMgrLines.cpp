// PdDbDataMgr: the lines of data pages built from addresses and values, bit values packed
// into bytes, the page comment with undo, compiling, the search for an address, properties.
#include <Datawarden/documents/PdDbDataMgr.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Netcompile/Netcompile.h>
#include <Netcompile/PdZelDBCompiler.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <afx/CFile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

void CopyField(char* field, size_t size, const CString& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.GetString(), std::min(static_cast<size_t>(text.GetLength()), size - 1));
}

LITERAL_STRUCT ByteLiteral(LITERAL_TYPE type, BYTE value)
{
    LITERAL_STRUCT literal;
    literal.m_eType = type;
    literal.m_eSize = OPSIZE_BYTE;
    literal.m_Data.m_ulValue = value;
    return literal;
}

} // namespace

LONG PdDbDataMgr::SetLine(const Pd_ID& id, WORD line, const PdString* pText)
{
    return pText == nullptr ? SC_DW_NULL : SetLine(id, line, *pText);
}

LONG PdDbDataMgr::SetLine(const Pd_ID& id, WORD line, const PdDBLine* pData)
{
    return pData == nullptr ? SC_DW_NULL : SetLine(id, line, *pData);
}

LONG PdDbDataMgr::SetLine(const Pd_ID& id, WORD line, const PdComment* pComment)
{
    return pComment == nullptr ? SC_DW_NULL : SetLine(id, line, *pComment);
}

LONG PdDbDataMgr::SetLine(const Pd_ID& id, WORD line, const PdDBLine& data, const PdString& text,
                          const PdComment& comment)
{
    LONG status = m_Db.InsertLine(id, line, 1);
    if (status >= 0)
        status = m_Db.StoreLine(id, line, data);
    if (status >= 0)
        status = m_Db.StoreLine(id, line, text);
    if (status >= 0)
        status = m_Db.StoreLine(id, line, comment);
    return status;
}

namespace
{

// The data-page compiler's row kinds: an address with a size, an address without one.
constexpr PdDataRowType kSizedRow = 1;
constexpr PdDataRowType kUnsizedRow = 2;

// The data line of an address and its values, with its comment; the line's text is empty.
LONG StoreBuilt(PdDbDataMgr& manager, const Pd_ID& id, WORD line, const ADDRESS_STRUCT& address,
                const std::vector<LITERAL_STRUCT>& values, const CString* pComment)
{
    PdDBLine data;
    PdAddressOperand addressOperand(address);
    data.AddOperand(&addressOperand);
    for (const LITERAL_STRUCT& value : values)
    {
        PdLiteralOperand literal(value);
        data.AddOperand(&literal);
    }
    data.SetModify(1);
    // The row's kind as the data-page compiler gives a typed row: an address with its size is
    // loaded with that size, and an upload gives the row back as it was written ("VD100",
    // not "V100").
    const bool sized =
        address.m_eSize == OPSIZE_BYTE || address.m_eSize == OPSIZE_WORD || address.m_eSize == OPSIZE_DWORD;
    data.SetType(sized ? kSizedRow : kUnsizedRow);
    PdComment comment(pComment != nullptr ? *pComment : CString());
    comment.SetType(static_cast<PdCommentType>(2));
    return manager.SetLine(id, line, data, PdString(""), comment);
}

} // namespace

LONG PdDbDataMgr::SetLine(const Pd_ID& id, WORD line, const ADDRESS_STRUCT& address, const CByteArray& bytes,
                          LITERAL_TYPE type, const CString* pComment)
{
    std::vector<LITERAL_STRUCT> values;
    if (type == LITERAL_ASCII)
    {
        LITERAL_STRUCT text;
        text.m_eType = LITERAL_ASCII;
        text.m_eSize = OPSIZE_STRING;
        std::string chars;
        for (int i = 0; i < bytes.GetSize(); ++i)
            chars.push_back(static_cast<char>(bytes[i]));
        text.m_Data.m_strText = CString(chars);
        values.push_back(text);
    }
    else
    {
        for (int i = 0; i < bytes.GetSize(); ++i)
            values.push_back(ByteLiteral(type, bytes[i]));
    }
    return StoreBuilt(*this, id, line, address, values, pComment);
}

LONG PdDbDataMgr::SetLine(const Pd_ID& id, WORD line, const ADDRESS_STRUCT& address, const CString& text,
                          const CString* pComment)
{
    CByteArray bytes;
    for (int i = 0; i < text.GetLength(); ++i)
        bytes.Add(static_cast<BYTE>(text[i]));
    return SetLine(id, line, address, bytes, LITERAL_ASCII, pComment);
}

LONG PdDbDataMgr::SetLine(const Pd_ID& id, WORD line, const ADDRESS_STRUCT& address, const LITERAL_STRUCT& literal,
                          const CString* pComment)
{
    return StoreBuilt(*this, id, line, address, {literal}, pComment);
}

LONG PdDbDataMgr::SetComment(const Pd_ID& id, const CString& comment)
{
    CString old;
    LONG status = m_Db.GetComment(id, old);
    if (status < 0)
        return status;
    const int n = std::min(old.GetLength(), comment.GetLength());
    int position = 0;
    while (position < n && old[position] == comment[position])
        ++position;
    char ch = 0;
    if (position < comment.GetLength())
        ch = comment[position];
    else if (position < old.GetLength())
        ch = old[position];
    EDT_PATH path;
    path.id = id;
    path.element = 1;
    path.position = position;
    const EDT_UNDO_EVENT event = position != 0 && (ch == ' ' || ch == '\t') ? 14 : 13;
    status = m_Db.RecordOn(path, event);
    if (status < 0)
        return status;
    const LONG set = m_Db.SetComment(id, comment);
    const LONG off = m_Db.RecordOff();
    return set < 0 ? set : off;
}

void PdDbDataMgr::SetBit(BYTE& byte, int n)
{
    if (n >= 0 && n <= 7)
        byte = static_cast<BYTE>(byte | (1u << n));
}

LONG PdDbDataMgr::CompleteLine(const Pd_ID& id, WORD line)
{
    const PdDBLine* pStored = nullptr;
    LONG status = m_Db.GetLine(id, line, pStored);
    if (status < 0 || pStored == nullptr)
        return status;
    auto* pLine = const_cast<PdDBLine*>(pStored);
    const CBaseOperand* pAddressOperand = pLine->GetOperand(0);
    if (pAddressOperand == nullptr || pAddressOperand->GetOperandType() != OPERAND_ADDRESS)
        return status;
    const ADDRESS_STRUCT address = static_cast<COperand>(*pAddressOperand).m_Address;
    if (address.m_eSize != OPSIZE_BIT)
        return status;
    std::vector<BYTE> bytes;
    int k = static_cast<int>(address.m_ulOffset % 8);
    bytes.push_back(0);
    const int count = pLine->GetOperandCnt();
    for (int i = 1; i < count; ++i)
    {
        const CBaseOperand* pValue = pLine->GetOperand(static_cast<WORD>(i));
        const COperand value = pValue != nullptr ? static_cast<COperand>(*pValue) : COperand();
        if (value.m_nKind != OPERAND_LITERAL || value.m_Literal.m_eSize != OPSIZE_BIT)
        {
            pLine->SetStatus(SC_DB_NOT_BIT);
            return 0;
        }
        if (k > 7)
        {
            bytes.push_back(0);
            k = 0;
        }
        if (value.m_Literal.m_Data.m_ulValue != 0)
            SetBit(bytes.back(), k);
        ++k;
    }
    if (count <= 1)
        return 0;
    while (pLine->GetOperandCnt() > static_cast<int>(bytes.size()) + 1)
        pLine->RemoveOperand(static_cast<WORD>(pLine->GetOperandCnt() - 1));
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        PdLiteralOperand literal(ByteLiteral(LITERAL_BINARY, bytes[i]));
        if (!pLine->ReplaceOperand(static_cast<WORD>(i + 1), &literal))
            return 0;
    }
    ADDRESS_STRUCT byteAddress = address;
    byteAddress.m_eSize = OPSIZE_BYTE;
    byteAddress.m_ulOffset = address.m_ulOffset / 8;
    PdAddressOperand newAddress(byteAddress);
    pLine->ReplaceOperand(0, &newAddress);
    return 0;
}

LONG PdDbDataMgr::ValidateLine(const Pd_ID& id, WORD line, PdOpFlags& flags) const
{
    PdDBLine data;
    const LONG status = m_Db.GetLine(id, line, data);
    if (status < 0)
        return status;
    return m_Db.ValidateLine(data, flags);
}

LONG PdDbDataMgr::Compile(const Pd_ID& id, WORD& first, WORD& second)
{
    CFile output;
    return Compile(id, first, second, output);
}

LONG PdDbDataMgr::Compile(const Pd_ID& id, WORD& first, WORD& second, CFile& output)
{
    WORD errors = 0;
    WORD size = 0;
    const LONG status = g_DbCompiler.CompileDB(id, errors, size, output);
    second = errors;
    first = size;
    return status;
}

LONG PdDbDataMgr::FindAddressOffset(DWORD offset, CString& name, int& line) const
{
    name.Empty();
    line = -1;
    WORD pages = 0;
    LONG status = m_Db.GetCount(PD_IDTYPE_DB, pages);
    if (status < 0)
        return status;
    for (WORD p = 0; p < pages; ++p)
    {
        Pd_ID id;
        status = m_Db.GetId(PD_IDTYPE_DB, p, id);
        if (status < 0)
            return status;
        int lines = 0;
        status = m_Db.GetLineCnt(id, lines);
        if (status < 0)
            return status;
        for (int i = 0; i < lines; ++i)
        {
            const WORD l = static_cast<WORD>(i);
            const PdDBLine* pData = nullptr;
            if (m_Db.GetLine(id, l, pData) < 0 || pData == nullptr || pData->GetStatus() < 0)
                continue;
            int size = 0;
            ADDRESS_STRUCT address;
            status = m_Db.GetLineSize(id, l, size);
            if (status >= 0)
                status = m_Db.GetAddress(id, l, address);
            if (status < 0)
                return status;
            if (address.m_ulOffset <= offset && offset < address.m_ulOffset + static_cast<DWORD>(std::max(size, 0)))
            {
                status = m_Db.GetName(id, name);
                if (status < 0)
                    return status;
                line = i;
            }
        }
    }
    return 0;
}

LONG PdDbDataMgr::GetProperties(const Pd_ID& id, OBJECT_PROPERTIES& properties) const
{
    CString name;
    CString author;
    CString comment;
    SYSTEMTIME created{};
    SYSTEMTIME modified{};
    LONG status = m_Db.GetName(id, name);
    if (status >= 0)
        status = m_Db.GetAuthor(id, author);
    if (status >= 0)
        status = m_Db.GetComment(id, comment);
    if (status >= 0)
        status = m_Db.GetTimeCreated(id, created);
    if (status >= 0)
        status = m_Db.GetTimeLastModified(id, modified);
    if (status < 0)
        return status;
    CopyField(properties.m_szName, sizeof(properties.m_szName), name);
    CopyField(properties.m_szAuthor, sizeof(properties.m_szAuthor), author);
    CopyField(properties.m_szComment, sizeof(properties.m_szComment), comment);
    properties.m_Created = created;
    properties.m_Modified = modified;
    return status;
}

LONG PdDbDataMgr::SetProperties(const Pd_ID& id, const OBJECT_PROPERTIES& properties)
{
    const CString name(properties.m_szName,
                       static_cast<int>(strnlen(properties.m_szName, sizeof(properties.m_szName))));
    const CString author(properties.m_szAuthor,
                         static_cast<int>(strnlen(properties.m_szAuthor, sizeof(properties.m_szAuthor))));
    LONG status = m_Db.SetName(id, name);
    if (status >= 0)
        status = m_Db.SetAuthor(id, author);
    return status;
}
