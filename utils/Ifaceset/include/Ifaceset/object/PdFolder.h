// PdFolder: a node with an ordered list of children, owning the leaves and folders it creates.
#pragma once

#include "Ifaceset/object/PdLeaf.h"
#include "Ifaceset/object/PdNode.h"

#include <Templates/CDataBlockPool.h>
#include <Templates/CVector.h>

extern const GUID g_pdFolderID;

// Children are kept by handle. A child is either only listed (AddNode: the folder does not own
// it) or owned: created by the folder as a plain leaf or folder in one of its two pools.
// Copying a folder copies its plain leaves and folders deeply, with new handles.
class PdFolder : public PdNode
{
public:
    explicit PdFolder(PdObject* pContainer = nullptr);
    PdFolder(const PdFolder& other);
    ~PdFolder() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdFolder& operator=(const PdFolder& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    int GetNodeCnt() const override;
    // The entry at the index; 0 outside the list.
    DWORD GetNodeAt(int nIndex) const override;

    // Orders the children by name (case-insensitive first, then case-sensitive); entries
    // whose node no longer exists are dropped.
    virtual void Sort();
    // Lists a node that lives elsewhere; returns this folder's handle.
    virtual DWORD AddNode(DWORD nHandle);
    // Removes the first entry of the handle, destroying the node when this folder owns it.
    virtual int DelNode(DWORD nHandle);
    // A new owned leaf (folder), appended to the children; its handle or 0.
    virtual DWORD NewLeafNode();
    virtual DWORD NewFolderNode();
    virtual int GetNodeIdx(DWORD nHandle) const;
    virtual DWORD GetNextNode(DWORD nHandle) const;
    virtual DWORD GetPrevNode(DWORD nHandle) const;
    using PdNode::GetNextNode;
    using PdNode::GetNodeIdx;
    using PdNode::GetPrevNode;

    // A new folder with no container, as a PdObject; the caller owns it.
    static PdObject* Factory();

protected:
    // Inserts a copy of the node (0 when none could be made) at the index.
    virtual int InsertNodeAt(int nIndex, DWORD nHandle);
    virtual int ReplaceNodeAt(int nIndex, DWORD nHandle);
    virtual int RemoveNodeAt(int nIndex);
    // An unlisted owned node of the class (plain leaf or folder only); its handle or 0.
    virtual DWORD NewNode(const GUID& clsid);
    virtual DWORD MakeNodeCopy(DWORD nHandle);
    virtual void FreeNodeCopy(DWORD nHandle);
    // Puts the children into the order given, for the sorts of derived folders. The order
    // must hold exactly the present children (the same handles, each as often); otherwise
    // nothing changes and 0 is returned, else 1. Ownership does not change.
    int ReorderNodes(const CVector<DWORD, DWORD&>& order);

private:
    CVector<DWORD, DWORD&> m_aChildren;
    CDataBlockPool<PdLeaf> m_LeafPool;
    CDataBlockPool<PdFolder> m_FolderPool;
};
