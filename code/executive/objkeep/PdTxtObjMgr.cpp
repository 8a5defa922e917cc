// PdTxtObjMgr: lines of statement-list networks, changed through snapshots for undo.
#include <Objkeep/PdTxtObjMgr.h>

#include "PdSlotHelper.h"

#include <Ifaceset/COperand.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Sysbase/PdBaseOperand.h>
#include <Sysbase/PdLineNetwork.h>
#include <Sysbase/PdProjectList.h>

#include <memory>
#include <new>

namespace
{

// {915BAE51-D9F4-11D5-9CC6-00065B86EC20}
constexpr GUID TxtObjMgrId = {
    0x915BAE51, 0xD9F4, 0x11D5, {0x9C, 0xC6, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

void Changed(const Pd_ID& id)
{
    PdPouObjMgr::Pou(id).SetTimeModified(nullptr);
    g_pProject->SetDirty(TRUE);
}

// The three part lists share these steps; their index types differ.
template <class List, class T> T* PartAt(const List& list, int line)
{
    T* pPart = nullptr;
    if (line < 0 || line >= list.GetSize() || !list.GetAt(static_cast<WORD>(line), pPart))
        return nullptr;
    return pPart;
}

// Missing entries before a list's end; nothing for a list that ends before the line.
template <class List> void InsertParts(List& list, int line, int count)
{
    if (line > list.GetSize())
        return;
    for (int i = 0; i < count; ++i)
    {
        if (!list.InsertAt(static_cast<WORD>(line), nullptr))
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
    }
}

template <class List> void RemoveParts(List& list, int line, int count)
{
    for (int i = 0; i < count && line < list.GetSize(); ++i)
    {
        if (!list.RemoveAt(static_cast<WORD>(line)))
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
    }
}

// Appends copies of the entries from the line on (missing ones stay missing).
template <class List, class T> void CopyParts(const List& from, List& to, int line)
{
    for (int i = line; i < from.GetSize(); ++i)
    {
        const T* pPart = PartAt<List, T>(from, i);
        if (!to.InsertAt(static_cast<WORD>(to.GetSize()), pPart))
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
    }
}

void CheckLine(const PdLineNetwork& net, int line)
{
    if (line >= net.GetNetLineCnt())
        THROW_STATUS(SC_OBJ_NO_ELEMENT);
}

} // namespace

PdTxtObjMgr::PdTxtObjMgr(int bRegister) : PdUndoMgr(bRegister)
{
    Register();
}

PdTxtObjMgr::PdTxtObjMgr(const PdTxtObjMgr& other) : PdUndoMgr(other) {}

PdTxtObjMgr& PdTxtObjMgr::operator=(const PdTxtObjMgr& other)
{
    PdUndoMgr::operator=(other);
    return *this;
}

const GUID& PdTxtObjMgr::GetObjectManagerId() const
{
    return TxtObjMgrId;
}

PdUndoMgr* PdTxtObjMgr::New() const
{
    return new (std::nothrow) PdTxtObjMgr(FALSE);
}

PdLineNetwork& PdTxtObjMgr::LineNetwork(const Pd_ID& id, WORD network)
{
    PdNetwork& net = PdPouObjMgr::Network(id, network);
    auto* pLines = static_cast<PdLineNetwork*>(net.QueryBase(g_pdLineNetworkID));
    if (pLines == nullptr)
        THROW_STATUS(SC_OBJ_NO_ELEMENT);
    return *pLines;
}

LONG PdTxtObjMgr::GetNetwork(const Pd_ID& id, WORD network, PdLineNetwork*& pNetwork) const
{
    pNetwork = nullptr;
    const LONG status = ZelCatchStatus(
        [&]()
        {
            PdNetwork& net = PdPouObjMgr::Network(id, network);
            pNetwork = static_cast<PdLineNetwork*>(net.QueryBase(g_pdLineNetworkID));
        });
    if (status != 0)
        return status;
    return pNetwork != nullptr && pNetwork->GetLanguage() == GetLanguage() ? 0 : SC_OBJ_NOT_STL;
}

LONG PdTxtObjMgr::GetLineCnt(const Pd_ID& id, WORD network, int& count) const
{
    return ZelCatchStatus([&]() { count = LineNetwork(id, network).GetNetLineCnt(); });
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line, PdString& text) const
{
    const PdString* pText = nullptr;
    const LONG status = GetLine(id, network, line, pText);
    if (status == 0)
        text = pText != nullptr ? *pText : PdString();
    return status;
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line, PdLineElement& element) const
{
    const PdLineElement* pElement = nullptr;
    const LONG status = GetLine(id, network, line, pElement);
    if (status == 0)
        element = pElement != nullptr ? *pElement : PdLineElement();
    return status;
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line, PdComment& comment) const
{
    const PdComment* pComment = nullptr;
    const LONG status = GetLine(id, network, line, pComment);
    if (status == 0)
        comment = pComment != nullptr ? *pComment : PdComment();
    return status;
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line, const PdString*& pText) const
{
    pText = nullptr;
    return ZelCatchStatus(
        [&]()
        {
            const PdLineNetwork& net = LineNetwork(id, network);
            CheckLine(net, line);
            pText = PartAt<PdStringList, PdString>(net.GetCodeLines(), line);
        });
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line,
                          const PdLineElement*& pElement) const
{
    pElement = nullptr;
    return ZelCatchStatus(
        [&]()
        {
            const PdLineNetwork& net = LineNetwork(id, network);
            CheckLine(net, line);
            pElement = PartAt<PdLineElementList, PdLineElement>(net.GetElements(), line);
        });
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line,
                          const PdComment*& pComment) const
{
    pComment = nullptr;
    return ZelCatchStatus(
        [&]()
        {
            const PdLineNetwork& net = LineNetwork(id, network);
            CheckLine(net, line);
            pComment = PartAt<PdCommentList, PdComment>(net.GetCodeComments(), line);
        });
}

LONG PdTxtObjMgr::StoreLine(const Pd_ID& id, WORD network, WORD line, const PdString& text, int)
{
    return Edit(
        [&]()
        {
            PdLineNetwork& net = LineNetwork(id, network);
            TouchPou(id);
            PdSlotHelper::Store(net.GetCodeLines(), line, &text);
            Changed(id);
        });
}

LONG PdTxtObjMgr::StoreLine(const Pd_ID& id, WORD network, WORD line,
                            const PdLineElement& element, int)
{
    return Edit(
        [&]()
        {
            PdLineNetwork& net = LineNetwork(id, network);
            TouchPou(id);
            PdSlotHelper::Store(net.GetElements(), line, &element);
            Changed(id);
        });
}

LONG PdTxtObjMgr::StoreLine(const Pd_ID& id, WORD network, WORD line, const PdComment& comment)
{
    return Edit(
        [&]()
        {
            PdLineNetwork& net = LineNetwork(id, network);
            TouchPou(id);
            PdSlotHelper::Store(net.GetCodeComments(), line, &comment);
            Changed(id);
        });
}

LONG PdTxtObjMgr::StoreOperand(const Pd_ID& id, WORD network, WORD line, WORD index,
                               const COperand& operand, int bRecord)
{
    std::unique_ptr<CBaseOperand> pModel(PdBaseOperand::CreateOperand(operand));
    return StoreOperand(id, network, line, index, pModel.get(), bRecord);
}

LONG PdTxtObjMgr::StoreOperand(const Pd_ID& id, WORD network, WORD line, WORD index,
                               const CBaseOperand* pOperand, int)
{
    return Edit(
        [&]()
        {
            PdLineNetwork& net = LineNetwork(id, network);
            PdLineElement* pElement = PartAt<PdLineElementList, PdLineElement>(net.GetElements(), line);
            if (pElement == nullptr)
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            TouchPou(id);
            PdSlotHelper::Store(pElement->GetOperands(), index, pOperand);
            Changed(id);
        });
}

LONG PdTxtObjMgr::InsertLine(const Pd_ID& id, WORD network, WORD line, int count, int)
{
    return Edit(
        [&]()
        {
            PdLineNetwork& net = LineNetwork(id, network);
            if (line > net.GetNetLineCnt() || count < 0)
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            TouchPou(id);
            InsertParts(net.GetElements(), line, count);
            InsertParts(net.GetCodeLines(), line, count);
            InsertParts(net.GetCodeComments(), line, count);
            Changed(id);
        });
}

LONG PdTxtObjMgr::InsertElementLine(const Pd_ID& id, WORD network, WORD line, int bRecord)
{
    return InsertLine(id, network, line, 1, bRecord);
}

LONG PdTxtObjMgr::DeleteLine(const Pd_ID& id, WORD network, WORD line, int count)
{
    return Edit(
        [&]()
        {
            PdLineNetwork& net = LineNetwork(id, network);
            CheckLine(net, line);
            TouchPou(id);
            RemoveParts(net.GetElements(), line, count);
            RemoveParts(net.GetCodeLines(), line, count);
            RemoveParts(net.GetCodeComments(), line, count);
            Changed(id);
        });
}

LONG PdTxtObjMgr::DivNetwork(const Pd_ID& id, WORD network, WORD line)
{
    return Edit(
        [&]()
        {
            PdLineNetwork& net = LineNetwork(id, network);
            if (line > net.GetNetLineCnt())
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            PdPou& pou = PdPouObjMgr::Pou(id);
            TouchPou(id);
            if (!pou.InsertNetwork(static_cast<WORD>(network + 1), GetLanguage(), 1))
                THROW_STATUS(SC_OBJ_NO_NETWORK);
            // Inserting may move the networks: look both up again.
            PdLineNetwork& first = LineNetwork(id, network);
            PdLineNetwork& second = LineNetwork(id, static_cast<WORD>(network + 1));
            CopyParts<PdLineElementList, PdLineElement>(first.GetElements(), second.GetElements(), line);
            CopyParts<PdStringList, PdString>(first.GetCodeLines(), second.GetCodeLines(), line);
            CopyParts<PdCommentList, PdComment>(first.GetCodeComments(), second.GetCodeComments(), line);
            const int lines = first.GetNetLineCnt();
            RemoveParts(first.GetElements(), line, lines);
            RemoveParts(first.GetCodeLines(), line, lines);
            RemoveParts(first.GetCodeComments(), line, lines);
            // Neither half matches the compiled code any more.
            first.RemoveCompInsts();
            Changed(id);
        });
}
