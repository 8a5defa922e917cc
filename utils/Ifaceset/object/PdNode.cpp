// PdNode: node fields, protection and kind tests, parent navigation and the handle registry.
#include "Ifaceset/object/PdNode.h"

#include "Ifaceset/object/PdFolder.h"
#include "Ifaceset/object/PdNodeMap.h"

// {FCACE097-80EB-4BC0-A407-FEEC8A965EE4}
const GUID g_pdNodeID = {0xFCACE097, 0x80EB, 0x4BC0, {0xA4, 0x07, 0xFE, 0xEC, 0x8A, 0x96, 0x5E, 0xE4}};

namespace
{
constexpr DWORD kDefaultHelp = 66550;
}

PdNodeMap& PdNode::Nodes()
{
    static PdNodeMap s_nodes;
    return s_nodes;
}

PdNode::PdNode(PdObject* pContainer) : PdObject(pContainer)
{
    m_nHandle = Nodes().AddNode(this);
    PdNode::Empty();
}

PdNode::PdNode(const PdNode& other) : PdObject(other)
{
    m_nHandle = Nodes().AddNode(this);
    PdNode::Empty();
    PdNode::operator=(other);
}

PdNode::~PdNode()
{
    PdNode::Empty();
    Nodes().RemoveNode(m_nHandle);
}

PdObject& PdNode::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pNode = static_cast<const PdNode*>(pSource->QueryBase(g_pdNodeID)))
        PdNode::operator=(*pNode);
    return *this;
}

PdNode& PdNode::operator=(const PdNode& other)
{
    if (this == &other)
        return *this;
    PdNode::Empty();
    PdObject::operator=(other);
    m_strName = other.m_strName;
    m_strTip = other.m_strTip;
    m_nNodeType = other.m_nNodeType;
    m_ID = other.m_ID;
    m_nHelp = other.m_nHelp;
    return *this;
}

const GUID& PdNode::GetClsId() const
{
    return g_pdNodeID;
}

void* PdNode::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdNodeID)
        return const_cast<PdNode*>(this);
    return PdObject::QueryBase(clsid);
}

void PdNode::Empty()
{
    m_strName.Empty();
    m_strTip.Empty();
    m_nNodeType = 0;
    m_ID = Pd_ID();
    m_nHelp = kDefaultHelp;
}

DWORD PdNode::GetHandle() const
{
    return m_nHandle;
}
void PdNode::SetName(const EXString& name)
{
    m_strName = name;
}
EXString PdNode::GetName() const
{
    return m_strName;
}
void PdNode::SetTip(const EXString& tip)
{
    m_strTip = tip;
}
EXString PdNode::GetTip() const
{
    return m_strTip;
}
void PdNode::SetNodeType(PdNodeType nType)
{
    m_nNodeType = nType;
}
PdNodeType PdNode::GetNodeType() const
{
    return m_nNodeType;
}
void PdNode::SetID(const Pd_ID& id)
{
    m_ID = id;
}
Pd_ID PdNode::GetID() const
{
    return m_ID;
}
Pd_IDType PdNode::GetIDType() const
{
    return m_ID.type;
}
void PdNode::SetIDType(Pd_IDType nType)
{
    m_ID.type = nType;
}
WORD PdNode::GetIDOffset() const
{
    return m_ID.offset;
}
void PdNode::SetIDOffset(WORD nOffset)
{
    m_ID.offset = nOffset;
}
void PdNode::SetGUID(const GUID& guid)
{
    m_ID.guid = guid;
}
GUID PdNode::GetGUID() const
{
    return m_ID.guid;
}

void PdNode::SetProtection(Pd_PROTECTION nProtection)
{
    m_ID.protection = Pd_ID::ChangeProtection(m_ID.protection, nProtection);
}

Pd_PROTECTION PdNode::GetProtection() const
{
    return m_ID.protection;
}
void PdNode::SetHelp(DWORD nHelp)
{
    m_nHelp = nHelp;
}
DWORD PdNode::GetHelp() const
{
    return m_nHelp;
}

DWORD PdNode::IsUnProtected() const
{
    return m_ID.protection & PD_PROT_UNPROTECTED;
}
DWORD PdNode::IsWriteProtected() const
{
    return m_ID.protection & PD_PROT_WRITE;
}
DWORD PdNode::IsReadWriteProtected() const
{
    return m_ID.protection & PD_PROT_READWRITE;
}
DWORD PdNode::IsUserProtected() const
{
    return m_ID.protection & PD_PROT_USER;
}
DWORD PdNode::IsLibProtected() const
{
    return m_ID.protection & PD_PROT_LIB;
}
DWORD PdNode::IsWizProtected() const
{
    return m_ID.protection & PD_PROT_WIZ;
}
DWORD PdNode::IsSysProtected() const
{
    return m_ID.protection & PD_PROT_SYS;
}
int PdNode::IsOB() const
{
    return m_ID.type == PD_IDTYPE_OB ? 1 : 0;
}
int PdNode::IsSBR() const
{
    return m_ID.type == PD_IDTYPE_SBR ? 1 : 0;
}
int PdNode::IsINT() const
{
    return m_ID.type == PD_IDTYPE_INT ? 1 : 0;
}
int PdNode::IsLSBR() const
{
    return Pd_ID::IsLibSubroutineType(m_ID.type) ? 1 : 0;
}
int PdNode::IsCMD() const
{
    return Pd_ID::IsCommandType(m_ID.type) ? 1 : 0;
}
int PdNode::IsINST() const
{
    return m_ID.IsINST();
}
WORD PdNode::GetInstID() const
{
    return m_ID.GetInstID();
}
WORD PdNode::GetSubID() const
{
    return m_ID.GetSubID();
}

PdFolder* PdNode::GetParentFolder() const
{
    const PdObject* pContainer = GetContainer();
    if (pContainer == nullptr)
        return nullptr;
    return static_cast<PdFolder*>(pContainer->QueryContainer(g_pdFolderID));
}

DWORD PdNode::GetParentNode() const
{
    const PdFolder* pParent = GetParentFolder();
    return pParent != nullptr ? pParent->GetHandle() : 0;
}

DWORD PdNode::GetNextNode() const
{
    const PdFolder* pParent = GetParentFolder();
    return pParent != nullptr ? pParent->GetNextNode(m_nHandle) : 0;
}

DWORD PdNode::GetPrevNode() const
{
    const PdFolder* pParent = GetParentFolder();
    return pParent != nullptr ? pParent->GetPrevNode(m_nHandle) : 0;
}

int PdNode::GetNodeIdx() const
{
    const PdFolder* pParent = GetParentFolder();
    return pParent != nullptr ? pParent->GetNodeIdx(m_nHandle) : -1;
}

PdNode* PdNode::GetNode(DWORD nHandle)
{
    return Nodes().FindNode(nHandle);
}

const PdNode* PdNode::GetNode(DWORD nHandle) const
{
    return Nodes().FindNode(nHandle);
}

int PdNode::GetNodeCnt() const
{
    return 0;
}
DWORD PdNode::GetNodeAt(int) const
{
    return 0;
}
int PdNode::IsDelAllowed() const
{
    return 1;
}
int PdNode::IsNewAllowed() const
{
    return 1;
}

int PdNode::IsParentNode(DWORD nHandle) const
{
    if (nHandle == m_nHandle)
        return 1;
    for (DWORD nParent = GetParentNode(); nParent != 0;)
    {
        if (nParent == nHandle)
            return 1;
        const PdNode* pParent = GetNode(nParent);
        if (pParent == nullptr)
            return 0;
        nParent = pParent->GetParentNode();
    }
    return 0;
}

int PdNode::DeleteNode()
{
    PdFolder* pParent = GetParentFolder();
    if (pParent == nullptr)
        return 0;
    // The folder may destroy this node: nothing of it is touched afterwards.
    const DWORD nHandle = m_nHandle;
    return pParent->DelNode(nHandle);
}
