// The TREE_ functions: straight on the project list and the node tree, without a verb (the
// project node's long name asks the project's path of the service layer).
#include <Execgate/ExecTree.h>

#include "ExecPatterns.h"

#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/codec/COperand.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/project/PdString.h>

namespace
{
constexpr PdNodeType kProjectNode = 1;
constexpr PdNodeType kCrossReferenceFolder = 43;
constexpr PdNodeType kOwnGuidNodeA = 112;
constexpr PdNodeType kOwnGuidNodeB = 113;

PdNode* Node(unsigned long handle)
{
    return g_Projects.GetNode(static_cast<DWORD>(handle));
}

// The block address of a program unit: the main program, a subroutine or an interrupt
// routine by kind, any other unit kind without an area.
ADDRESS_STRUCT BlockAddress(const Pd_ID& id)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    switch (id.type)
    {
    case 1000:
        address.m_eSize = static_cast<OPERAND_SIZE>(8);
        address.m_eArea = static_cast<MEMORY_AREA_MASK>(0x80000);
        break;
    case 1001:
        address.m_eSize = static_cast<OPERAND_SIZE>(4);
        address.m_eArea = static_cast<MEMORY_AREA_MASK>(0x20000);
        break;
    case 1002:
        address.m_eSize = static_cast<OPERAND_SIZE>(2);
        address.m_eArea = static_cast<MEMORY_AREA_MASK>(0x40000);
        break;
    default:
        address.m_eSize = static_cast<OPERAND_SIZE>(64);
        address.m_eArea = static_cast<MEMORY_AREA_MASK>(0);
        break;
    }
    address.m_ulOffset = id.offset;
    return address;
}

CString NameWithBracket(const CString& name, const CString& extra)
{
    CString text;
    text.Format("%s (%s)", name.GetString(), extra.GetString());
    return text;
}
} // namespace

long TREE_GetRoot(unsigned long& root)
{
    root = g_Projects.GetHandle();
    return 0;
}

long TREE_GetInstRoot(unsigned long& root)
{
    root = g_Projects.GetInstHandle();
    return 0;
}

long TREE_GetProjRoot(unsigned long& root)
{
    root = g_Projects.GetPrjHandle();
    return 0;
}

long TREE_GetCnt(unsigned long handle, int& count)
{
    const PdNode* pNode = Node(handle);
    if (!pNode)
        return 0;
    count = pNode->GetNodeCnt();
    // The edge-usage view, the last child of the cross reference, is shown only during edit
    // in RUN mode; without a current project there is no such edit.
    const bool inRunModeEdit = g_pProject && g_pProject->IsInRunModeEdit();
    if (pNode->GetNodeType() == kCrossReferenceFolder && !inRunModeEdit && count > 0)
        --count;
    return 0;
}

long TREE_GetAt(unsigned long handle, int index, unsigned long& child)
{
    const PdNode* pNode = Node(handle);
    if (pNode && index >= 0 && index < pNode->GetNodeCnt())
        child = pNode->GetNodeAt(index);
    return 0;
}

long TREE_GetName(unsigned long handle, CString& name, int shortForm)
{
    const PdNode* pNode = Node(handle);
    if (!pNode)
        return 0;
    // An instruction's leaf is described when it is first asked for, by its name as much as
    // by its type: a view may ask either first.
    if (pNode->IsINST())
        InitCmd(static_cast<DWORD>(handle));
    const CString plain = pNode->GetName();
    const Pd_ID id = pNode->GetID();
    if (shortForm)
    {
        const int bracket = plain.Find('(');
        name = ExecKindOf(id.type) == ExecKind::Wiz && bracket >= 0 ? plain.Left(bracket) : plain;
        return 0;
    }
    if (ExecKindOf(id.type) == ExecKind::Pou)
    {
        name = NameWithBracket(plain, CBuildOperand().BuildAddressString(BlockAddress(id)));
        return 0;
    }
    if (pNode->GetNodeType() == kProjectNode)
    {
        PdString path;
        ExecRetrieve().SRV_PRJ_GetPath(path);
        const CString pathText = path.m_Text;
        name = pathText.IsEmpty() ? plain : NameWithBracket(plain, pathText);
        return 0;
    }
    name = plain;
    return 0;
}

long TREE_GetToolTip(unsigned long handle, CString& tip)
{
    const PdNode* pNode = Node(handle);
    if (!pNode)
        return 0;
    if (pNode->IsINST())
        InitTip(static_cast<DWORD>(handle));
    tip = pNode->GetTip();
    return 0;
}

long TREE_GetType(unsigned long handle, PdNodeType& type)
{
    const PdNode* pNode = Node(handle);
    if (!pNode)
        return 0;
    if (pNode->IsINST())
        InitCmd(static_cast<DWORD>(handle));
    type = pNode->GetNodeType();
    return 0;
}

long TREE_GetGUID(unsigned long handle, GUID& guid)
{
    guid = GUID{};
    const PdNode* pNode = Node(handle);
    if (!pNode || (pNode->GetNodeType() != kOwnGuidNodeA && pNode->GetNodeType() != kOwnGuidNodeB))
        return 0;
    guid = pNode->GetGUID();
    // A library's node is the library's project, which keeps the library's GUID itself.
    if (guid == GUID_NULL)
        if (const auto* pProject = dynamic_cast<const PdProject*>(pNode))
            guid = pProject->GetGuid();
    return 0;
}

long TREE_GetID(unsigned long handle, Pd_ID& id)
{
    const PdNode* pNode = Node(handle);
    if (pNode)
        id = pNode->GetID();
    return 0;
}

long TREE_GetHelpId(unsigned long handle, unsigned long& helpId)
{
    const PdNode* pNode = Node(handle);
    if (pNode)
        helpId = pNode->GetHelp();
    return 0;
}

long TREE_CanAddFav(unsigned long handle, int& possible)
{
    if (Node(handle))
        possible = g_Projects.CanAddFav(static_cast<DWORD>(handle));
    return 0;
}

long TREE_AddFav(unsigned long handle)
{
    if (!Node(handle))
        return 0;
    return g_Projects.AddFav(static_cast<DWORD>(handle)) != 0 ? 0 : E_FAIL;
}

long TREE_DelFav(unsigned long handle)
{
    if (!Node(handle))
        return 0;
    return g_Projects.DelFav(static_cast<DWORD>(handle)) != 0 ? 0 : E_FAIL;
}
