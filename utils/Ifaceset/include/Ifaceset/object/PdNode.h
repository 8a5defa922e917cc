// PdNode: an object of the project tree: name, tip, kind, identity, help id and a handle.
#pragma once

#include "Ifaceset/object/EXString.h"
#include "Ifaceset/object/PdObject.h"
#include "Ifaceset/object/Pd_ID.h"

class PdFolder;
class PdNodeMap;

extern const GUID g_pdNodeID;

// A kind code that the derived classes set (icon and commands of the project tree).
using PdNodeType = LONG;

// Every node gets a process-wide handle when it is built, under which GetNode finds it until
// it is destroyed; folders keep their children by handle. Abstract: Clone stays pure.
class PdNode : public PdObject
{
public:
    explicit PdNode(PdObject* pContainer = nullptr);
    // A new handle and no container, then the typed assignment.
    PdNode(const PdNode& other);
    ~PdNode() override;

    PdObject& operator=(const PdObject* pSource) override;
    // Name, tip, node type, id and help; never the handle or the container.
    PdNode& operator=(const PdNode& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    void Empty() override;

    virtual DWORD GetHandle() const;
    virtual void SetName(const EXString& name);
    virtual EXString GetName() const;
    virtual void SetTip(const EXString& tip);
    virtual EXString GetTip() const;
    virtual void SetNodeType(PdNodeType nType);
    virtual PdNodeType GetNodeType() const;
    virtual void SetID(const Pd_ID& id);
    virtual Pd_ID GetID() const;
    virtual Pd_IDType GetIDType() const;
    virtual void SetIDType(Pd_IDType nType);
    virtual WORD GetIDOffset() const;
    virtual void SetIDOffset(WORD nOffset);
    virtual void SetGUID(const GUID& guid);
    virtual GUID GetGUID() const;
    // 0x111, 0x222, 0x444 and 0x888 keep the degree and change only the origin.
    virtual void SetProtection(Pd_PROTECTION nProtection);
    virtual Pd_PROTECTION GetProtection() const;
    virtual void SetHelp(DWORD nHelp);
    virtual DWORD GetHelp() const;

    // Protection tests: the masked bits, so nonzero means true.
    virtual DWORD IsUnProtected() const;
    virtual DWORD IsWriteProtected() const;
    virtual DWORD IsReadWriteProtected() const;
    virtual DWORD IsUserProtected() const;
    virtual DWORD IsLibProtected() const;
    virtual DWORD IsWizProtected() const;
    virtual DWORD IsSysProtected() const;
    virtual int IsOB() const;
    virtual int IsSBR() const;
    virtual int IsINT() const;
    virtual int IsLSBR() const;
    virtual int IsCMD() const;
    virtual int IsINST() const;
    virtual WORD GetInstID() const;
    virtual WORD GetSubID() const;

    // The handle of the nearest enclosing folder, found through the container links; 0 when
    // none encloses the node.
    virtual DWORD GetParentNode() const;
    // This node's neighbours and index among its parent folder's children; 0, 0 and -1
    // without a parent folder.
    virtual DWORD GetNextNode() const;
    virtual DWORD GetPrevNode() const;
    virtual int GetNodeIdx() const;
    // Any live node of the process by handle, or null.
    virtual PdNode* GetNode(DWORD nHandle);
    virtual const PdNode* GetNode(DWORD nHandle) const;
    virtual int GetNodeCnt() const;
    virtual DWORD GetNodeAt(int nIndex) const;
    virtual int IsDelAllowed() const;
    virtual int IsNewAllowed() const;
    // 1 for the node's own handle and the handles of all enclosing folders.
    virtual int IsParentNode(DWORD nHandle) const;
    // Removes the node from its parent folder (destroying it when the folder owns it).
    virtual int DeleteNode();

protected:
    // The node registry shared by the whole process.
    static PdNodeMap& Nodes();
    PdFolder* GetParentFolder() const;

private:
    DWORD m_nHandle = 0;
    EXString m_strName;
    EXString m_strTip;
    PdNodeType m_nNodeType = 0;
    Pd_ID m_ID;
    DWORD m_nHelp = 0;
};
