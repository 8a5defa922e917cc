// PdLineElement: copying, call handling and the stored versions of a textual line.
#include "Sysbase/code/PdLineElement.h"

#include "Sysbase/code/PdAddressOperand.h"

#include "Sysbase/symbols/PdGlbTableMap.h"
#include "Sysbase/code/PdPou.h"
#include "Sysbase/code/PdProgramHost.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <utility>

// {418FAE7C-2935-4875-BEF9-32EBE2CFF04D}
const GUID g_pdLineElementID = {0x418FAE7C, 0x2935, 0x4875, {0xBE, 0xF9, 0x32, 0xEB, 0xE2, 0xCF, 0xF0, 0x4D}};

PD_REGISTER_FACTORY(PdLineElement, g_pdLineElementID)

namespace
{
constexpr BYTE LINE_VERSION = 4;

bool NamesUnit(WORD id)
{
    return id == 755 || id == 756 || id == 1001;
}
} // namespace

const PdINST_EXE_STATUS_DATA PdLineElement::s_NoExeStatus{};

PdLineElement::PdLineElement(PdObject* pContainer) : PdElement(pContainer) {}

PdLineElement::PdLineElement(const PdLineElement& other) : PdElement(nullptr)
{
    *this = other;
}

PdLineElement::~PdLineElement() = default;

PdLineElement& PdLineElement::operator=(const PdLineElement& other)
{
    if (this == &other)
        return *this;
    Empty();
    PdElement::operator=(other);
    m_nLine = other.m_nLine;
    m_nStatus = other.m_nStatus;
    m_nScanned = other.m_nScanned;
    if (other.m_pExeStatus)
        MutableExeStatus() = *other.m_pExeStatus;
    else
        m_pExeStatus.reset();
    m_nLineOffset = other.m_nLineOffset;
    return *this;
}

PdObject& PdLineElement::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdLineElement*>(pSource->QueryBase(g_pdLineElementID)))
        *this = *pOther;
    return *this;
}

PdLineElement& PdLineElement::operator=(const PdINST_EXE_STATUS_DATA& status)
{
    MutableExeStatus() = status;
    return *this;
}

const GUID& PdLineElement::GetClsId() const
{
    return g_pdLineElementID;
}

void* PdLineElement::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdLineElementID)
        return const_cast<PdLineElement*>(this);
    return PdElement::QueryBase(clsid);
}

PdObject* PdLineElement::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdLineElement::Factory()
{
    return PdMakeObject<PdLineElement>();
}

void PdLineElement::Empty()
{
    PdElement::Empty();
    m_nStatus = 0;
    m_nLine = 0;
    m_nLineOffset = 0;
    m_pExeStatus.reset();
}

int PdLineElement::GetSubId() const
{
    // A call names its subroutine by a symbol, whose unit address gives the number, or by
    // that address itself (an imported line, one built back from code the symbol table did
    // not name).
    if (GetInstId() != CInstruction::ID_CALL)
        return -1;
    const CBaseOperand* pFirst = GetOperand(0);
    if (const auto* pAddress = dynamic_cast<const PdAddressOperand*>(pFirst))
    {
        const Pd_ID unit = PdUnitIdFromAddress(pAddress->GetAddress());
        return unit.type == PD_IDTYPE_SBR ? unit.offset : -1;
    }
    const auto* pVariable = dynamic_cast<const PdVariableOperand*>(pFirst);
    if (pVariable == nullptr)
        return -1;
    const PdSymbolContext context = PdSymbolContext::For(this);
    if (context.m_pGlobals == nullptr || QueryContainer(g_pdPouID) == nullptr)
        return -1;
    PdGlobal symbol;
    if (!context.m_pGlobals->GetAt(pVariable->GetName(), symbol, context.m_TableGuid))
        return -1;
    return PdUnitIdFromAddress(symbol.GetAddress()).offset;
}

void PdLineElement::SetSubId(WORD subId)
{
    if (GetInstId() != CInstruction::ID_CALL)
        return;
    const PdSymbolContext context = PdSymbolContext::For(this);
    if (context.m_pGlobals == nullptr)
        return;
    const Pd_ID id(PD_IDTYPE_SBR, subId, PD_PROT_DEFAULT, GUID_NULL);
    PdGlobal symbol;
    if (!context.m_pGlobals->GetAt(PdUnitAddress(id), symbol, context.m_TableGuid, 1))
        return;
    PdVariableOperand call;
    call.SetName(symbol.GetName());
    call.SetScope(PD_SCOPE_GLOBAL);
    call.SetAddressingMode(ADDR_DIRECT);
    call.SetInitial(0);
    if (GetOperandCnt() > 0)
        m_Operands.ReplaceAt(0, &call);
    else
        m_Operands.InsertAt(0, &call);
}

int PdLineElement::ReplaceOperand(WORD index, const CBaseOperand* pOperand)
{
    const int result = BaseReplaceOperand(index, pOperand);
    if (result == 0)
        return 0;
    FixOperands();
    return result;
}

void PdLineElement::FixOperands()
{
    const WORD id = GetInstId();
    if (NamesUnit(id))
        FixLitPouOps();
    if ((id >= 687 && id <= 692) || (id >= 915 && id <= 920) || id == CInstruction::ID_CALL)
        FixStrOps();
    FixAccumlators();
}

void PdLineElement::ExchangeContent(PdLineElement& other)
{
    if (this == &other)
        return;
    std::swap(m_nInstId, other.m_nInstId);
    m_Operands.ExchangeUnreported(other.m_Operands);
    std::swap(m_nLine, other.m_nLine);
    std::swap(m_nStatus, other.m_nStatus);
    std::swap(m_nScanned, other.m_nScanned);
    std::swap(m_pExeStatus, other.m_pExeStatus);
    std::swap(m_nLineOffset, other.m_nLineOffset);
}

void PdLineElement::RenameCall(const CString& oldName, const CString& newName)
{
    if (NamesUnit(GetInstId()))
        m_Operands.RenameCall(PdString(oldName), PdString(newName));
}

void PdLineElement::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    if (NamesUnit(GetInstId()))
        m_Operands.RenumberCall(oldId, newId);
}

void PdLineElement::ExitStatus()
{
    m_nScanned = 0;
    m_pExeStatus.reset();
    m_Operands.ExitStatus();
}

void PdLineElement::Store(CCompMemFile& file) const
{
    if (m_nStatus < -32768 || m_nStatus > 32767)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    file.WriteByte(LINE_VERSION);
    StoreElement(file);
    file.WriteShort(static_cast<SHORT>(m_nStatus));
    file.WriteWord(GetInstId());
    file.WriteLong(m_nLineOffset);
    StoreOperands(file, 0);
}

void PdLineElement::Retrieve(CCompMemFile& file)
{
    Empty();
    const BYTE version = file.ReadByte();
    switch (version)
    {
    case 0:
    case 1:
        SetInstId(file.ReadWord());
        file.ReadByte();
        m_nStatus = file.ReadShort();
        if (version == 1)
            m_Operands.Retrieve(file);
        break;
    case 2:
    {
        m_nStatus = file.ReadShort();
        file.ReadByte();
        const int count = file.ReadWord();
        file.RequireBytes(3);
        file.Seek(3, CFile::current);
        SetInstId(file.ReadWord());
        m_Operands.Retrieve(file);
        // The skipped tail assumes one entry at least; a count of 0 skips only the 4 bytes.
        const ULONGLONG skip = (count > 0 ? static_cast<ULONGLONG>(count - 1) * 9 : 0) + 4;
        file.RequireBytes(skip);
        file.Seek(static_cast<LONG>(skip), CFile::current);
        break;
    }
    case 3:
    case 4:
        if (version == 4)
            RetrieveElement(file);
        m_nStatus = file.ReadShort();
        SetInstId(file.ReadWord());
        m_nLineOffset = file.ReadLong();
        m_Operands.Retrieve(file);
        break;
    default:
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    }
    AddEdgeBitOperand(0);
}
