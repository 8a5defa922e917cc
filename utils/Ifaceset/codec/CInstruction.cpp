// One controller instruction: operands, copies, encoded size, stored form and diagnostic text.
#include "Ifaceset/codec/CInstruction.h"

#include <Signserver/SigZelInterfaces.h>

#include <afx/CDumpContext.h>
#include <afx/CFile.h>
#include <win/CodePage.h>

#include <string>

// Holds one instruction as an ID with an optional list of operands, and turns it into code bytes,
// a stored record or diagnostic text. Without a list the operand calls return 0, and the record
// still has the same layout. Encoding goes through GenerateOpCodes and decoding through
// GenerateInstruction, each with an edge table given by the caller. The encoded size is found by
// assembling once and is kept until Empty or Retrieve clears it. Both Dump forms ask the server
// for the mnemonic and let each operand write itself.
CInstruction::CInstruction(CComPtr<ISigZelServer>& server, bool withOperandList) : m_rServer(server)
{
    if (withOperandList)
        m_pOperands = new COperandList();
}

void CInstruction::SScratchDeleter::operator()(SScratch* pScratch) const
{
    delete pScratch;
}

CInstruction::CInstruction(const CInstruction& other) : m_rServer(other.m_rServer)
{
    // Made before the assignment, which copies operands only if both sides have a list. The copy
    // therefore has one even if the source has none.
    m_pOperands = new COperandList();
    try
    {
        *this = other;
    }
    catch (...)
    {
        // No destructor runs for an object whose constructor throws, so the list has to be freed
        // here.
        delete m_pOperands;
        throw;
    }
}

CInstruction& CInstruction::operator=(const CInstruction& other)
{
    // Needed because Empty below would wipe the operands before they could be copied.
    if (this == &other)
        return *this;
    Empty();
    m_wID = other.m_wID;
    if (m_pOperands != nullptr && other.m_pOperands != nullptr)
        *m_pOperands = *other.m_pOperands;
    return *this;
}

CBaseOperand* CInstruction::NewOperand(OPERAND_TYPE type)
{
    // Only literals and addresses can be made here; callers get null for any other type.
    if (type != OPERAND_LITERAL && type != OPERAND_ADDRESS)
        return nullptr;
    if (m_pScratch == nullptr)
        m_pScratch.reset(new SScratch());
    // The operand comes from the scratch store, which Empty deletes, so its pointer must not be
    // used after Empty or an assignment to this instruction.
    if (type == OPERAND_LITERAL)
        return m_pScratch->literals.Construct();
    return m_pScratch->addresses.Construct();
}

int CInstruction::GetNumOperands() const
{
    return m_pOperands != nullptr ? m_pOperands->GetSize() : 0;
}

int CInstruction::GetOperandAt(WORD index, const CBaseOperand*& pOperand) const
{
    // Going through a pointer to const selects the list's const GetAt.
    const COperandList* pList = m_pOperands;
    return pList != nullptr ? pList->GetAt(index, pOperand) : 0;
}

int CInstruction::GetOperandAt(WORD index, CBaseOperand*& pOperand)
{
    return m_pOperands != nullptr ? m_pOperands->GetAt(index, pOperand) : 0;
}

int CInstruction::AddOperand(const CBaseOperand* pOperand)
{
    return m_pOperands != nullptr ? m_pOperands->Add(pOperand) : 0;
}

int CInstruction::InsertOperandAt(WORD index, const CBaseOperand* pOperand)
{
    return m_pOperands != nullptr ? m_pOperands->InsertAt(index, pOperand) : 0;
}

int CInstruction::ReplaceOperandAt(WORD index, const CBaseOperand* pOperand)
{
    return m_pOperands != nullptr ? m_pOperands->ReplaceAt(index, pOperand) : 0;
}

int CInstruction::RemoveOperandAt(WORD index)
{
    return m_pOperands != nullptr ? m_pOperands->RemoveAt(index) : 0;
}

void CInstruction::RemoveOperands()
{
    if (m_pOperands != nullptr)
        m_pOperands->Empty();
}

LONG CInstruction::Assemble(CByteArray& bytes, CEdgeTable& edges)
{
    // The encoder reads the instruction and works on its own adjusted copy of the operand
    // list, so the instruction itself needs no copy.
    return GenerateOpCodes(bytes, edges);
}

LONG CInstruction::DisAssemble(CByteArray& bytes, CEdgeTable& edges)
{
    int position = 0;
    const LONG status = DisAssembleAt(bytes.GetData(), bytes.GetSize(), position, edges);
    // Decoded bytes are taken off the front only on success: if 4 of 10 were used, 6 remain for
    // the next call.
    if (status == 0 && position > 0)
        bytes.RemoveAt(0, position);
    return status;
}

LONG CInstruction::DisAssembleAt(const BYTE* pBytes, int size, int& position, CEdgeTable& edges)
{
    SDecodeInput in{pBytes, size, position};
    // No buffer, or no byte left at the position, fails before any decoding starts.
    if (pBytes == nullptr || !in.Has(position, 1))
        return E_FAIL;
    const LONG status = GenerateInstruction(in, edges);
    // Written back only on success, so a caller can go on from the position after each good
    // instruction.
    if (status == 0)
        position = in.nPos;
    return status;
}

int CInstruction::GetBinarySize()
{
    // 0 means not yet known. A failed assembly leaves it at 0, and the next call tries again.
    if (m_nBinarySize == 0)
    {
        CByteArray bytes;
        // A table of its own, so that measuring does not move the cursor of a caller's table.
        CEdgeTable edges;
        if (Assemble(bytes, edges) == 0)
            m_nBinarySize = bytes.GetSize();
    }
    return m_nBinarySize;
}

void CInstruction::Empty()
{
    m_nBinarySize = 0;
    RemoveOperands();
    m_pScratch.reset();
}

void CInstruction::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    stream.WriteWord(m_wID);
    if (m_pOperands != nullptr)
        m_pOperands->Store(stream);
    else
        COperandList().Store(stream);
}

void CInstruction::Retrieve(IRecordStream& stream)
{
    stream.ReadByte();
    m_wID = stream.ReadWord();
    // The size belonged to the old contents.
    m_nBinarySize = 0;
    // Without a list the operands are still read, into a temporary one, so that the stream ends up
    // behind this record.
    if (m_pOperands != nullptr)
        m_pOperands->Retrieve(stream);
    else
        COperandList().Retrieve(stream);
}

int CInstruction::GetSubID() const
{
    if (m_wID != ID_CALL || m_pOperands == nullptr)
        return 0;
    const CBaseOperand* pOperand = m_pOperands->GetAt(0);
    return pOperand != nullptr ? pOperand->GetAsSubId() : 0;
}

int CInstruction::GetSubID(int remove)
{
    // Read first, because the operand that supplies the id is then replaced by null.
    const int subId = GetSubID();
    if (remove != 0 && m_wID == ID_CALL && m_pOperands != nullptr && m_pOperands->GetAt(0) != nullptr)
        m_pOperands->ReplaceAt(0, nullptr);
    return subId;
}

void CInstruction::SetOperands(const COperandList& operands)
{
    if (m_pOperands != nullptr)
        *m_pOperands = operands;
}

CInstruction* CInstruction::New() const
{
    return new CInstruction(m_rServer, true);
}

void CInstruction::Delete(CInstruction* pInstruction) const
{
    delete pInstruction;
}

namespace
{

// The instruction's mnemonic from the server, as single-byte text; false when the server
// has none.
bool GetMnemonic(ISigZelServer* pServer, WORD id, CString& mnemonic)
{
    if (pServer == nullptr)
        return false;
    BSTR name = nullptr;
    const int subId = id == CInstruction::ID_CALL ? -1 : 0;
    if (FAILED(pServer->GetSignatureName(id, subId, &name)))
        return false;
    std::string text;
    // Characters from 0x100 up do not fit a single byte and become "?"; a null name gives an empty
    // text.
    for (const OLECHAR* p = name; p != nullptr && *p != 0; ++p)
        text += *p < 0x100 ? static_cast<char>(*p) : '?';
    // A BSTR handed out by a COM call belongs to the caller, who has to free it.
    SysFreeString(name);
    mnemonic = CString(text);
    return true;
}

} // namespace

void CInstruction::Dump(CDumpContext& dc) const
{
    CString mnemonic;
    if (!GetMnemonic(m_rServer.p, m_wID, mnemonic))
        return;
    dc << mnemonic;
    const int count = GetNumOperands();
    if (count > 0)
    {
        // Operands start at column 8: a mnemonic of 2 letters gets 6 blanks, one of 8 or more gets
        // none.
        for (int pad = mnemonic.GetLength(); pad < 8; ++pad)
            dc << " ";
        for (int i = 0; i < count; ++i)
        {
            if (i > 0)
                dc << ", ";
            // A null entry writes nothing, but its comma stays, so the later operands keep their
            // places.
            if (const CBaseOperand* pOperand = m_pOperands->GetAt(static_cast<WORD>(i)))
                pOperand->Dump(dc);
        }
    }
    dc.Flush();
}

void CInstruction::Dump(CFile& file) const
{
    CString mnemonic;
    if (!GetMnemonic(m_rServer.p, m_wID, mnemonic))
        return;
    file.Write(mnemonic.GetString(), static_cast<UINT>(mnemonic.GetLength()));
    const int count = GetNumOperands();
    if (count == 0)
        return;
    // The file form separates with one tab where the context form pads with blanks.
    file.Write("\t", 1);
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            file.Write(", ", 2);
        if (const CBaseOperand* pOperand = m_pOperands->GetAt(static_cast<WORD>(i)))
            pOperand->Dump(file);
    }
}
