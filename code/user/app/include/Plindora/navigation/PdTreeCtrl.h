// PdTreeCtrl: the project and instruction tree. Every item stands for one node of the model's
// tree (the TREE_ calls); the items hold only the node handle, and their texts, pictures and
// tips are asked from the model when the view draws them. The control also renames objects in
// place, deletes them, carries the clipboard commands to the frame, drags instructions and
// subroutine calls out, and takes instructions dropped on the favourites folder.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CString.h>
#include <ui/windows/CWnd.h>

#include <QByteArray>
#include <QtCore/qnamespace.h>

#include <functional>
#include <map>

class CMainFrame;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;
class PdTreeWidget;

// The drag record of an instruction or call in the ladder and block languages (12 bytes,
// little-endian): node, first word, second word.
struct PdTreeDragData
{
    DWORD node = 0;
    DWORD first = 0;
    DWORD second = 0;
    QByteArray ToBytes() const;
    static BOOL FromBytes(const QByteArray& bytes, PdTreeDragData& out);
};

// The clipboard format name of the drag record.
inline constexpr const char* PD_INST_FORMAT = "application/x-zel-INST_CLIPBOARD_FORMAT";
// The format that names the process and control a drag came from; drops without it, or from
// another process or control, are refused.
inline constexpr const char* PD_TREE_SOURCE_FORMAT = "application/x-plindora-tree-source";

class PdTreeCtrl final : public CWnd
{
public:
    explicit PdTreeCtrl(CMainFrame* pFrame);
    ~PdTreeCtrl() override;

    QTreeWidget* GetTreeWidget() const;

    // Model mirroring.
    void Refresh();
    void Rebuild();
    void RelabelChildren();
    void RefreshInstructions() { Refresh(); }

    // Accessors; each failing model call is reported and answers its default.
    unsigned long GetItemNode(const QTreeWidgetItem* pItem) const;
    unsigned long GetSelectedNode() const;
    Pd_ID GetNodeId(unsigned long node) const;
    Pd_ID GetSelectedId() const;
    CString GetNodeName(unsigned long node, BOOL bPlain) const;
    int GetNodeType(unsigned long node) const;
    int GetNodeChildCount(unsigned long node) const;
    QTreeWidgetItem* FindItem(unsigned long node) const;
    // The item of a node, selected and made current; FALSE when the tree does not show it.
    BOOL SelectNode(unsigned long node);
    int GetSelectedHelpId() const;
    // The commands of the context menu of a node type, 0 for a separator.
    static std::vector<UINT> GetMenuCommands(int nType);

    // Activation: a double click or Return sets bDefault.
    void ActivateNode(unsigned long node, BOOL bDefault);
    // Starts the wizard of a configuration node (refused while status monitoring or
    // edit-in-RUN is on); a page node (7013) opens its parent's configuration on that page.
    void OpenWizard(unsigned long node);
    // New Configurations of a wizard folder: runs the wizard of the selected type.
    void NewConfiguration();
    void OpenSelected();
    // Compile of the tree's menu: the program units, the data block or the system block,
    // by the selected id's kind.
    void CompileSelected();
    void InsertIntoEditor(unsigned long node);

    // Editing.
    BOOL CanRename() const;
    void EditSelectedLabel();
    BOOL IsEditingLabel() const;
    BOOL CanDelete() const;
    void DeleteSelected();
    BOOL CanCut() const;
    BOOL CanCopy() const;
    BOOL CanPaste() const;
    void Cut();
    void Copy();
    void Paste();
    // The tree's own Options (the page of the selected node), Import (of the selected kind),
    // Export (of the selected object) and Print Preview (of the selected kind's editor).
    void ShowOptions();
    void ImportSelected();
    void ExportSelected();
    void PrintPreviewSelected();
    // The Options page for a node of this type and id: 1 with flag 1 for the project node,
    // else by the id's kind; 8 for anything else.
    static int OptionsPageOf(int nNodeType, const Pd_ID& id, int& nFlag);
    void SetFavoriteCandidate();
    BOOL CanAddCandidate() const;
    void AddCandidateToFavorites();
    // A new label arrived from the in-place editor.
    void OnLabelEdited(QTreeWidgetItem* pItem, const CString& text);

    // Drag and drop. The data of a drag of the node (null for a node that is not dragged);
    // it records the node as the favourite candidate.
    QMimeData* MakeDragData(unsigned long node);
    void EndDrag();
    BOOL IsDragging() const { return m_bDragging; }
    // Carries a drag's data from the tree view until it is dropped and answers the action the
    // target took: the desktop's drag loop, unless a runner is installed (tests deliver the
    // drag events themselves). Answers the runner installed before.
    using DragRunner = std::function<Qt::DropAction(QWidget* pSource, QMimeData* pData)>;
    static DragRunner SetDragRunner(DragRunner runner);
    // Whether a drag over the item may drop there (the favourites folder only, from this
    // control only, the candidate checked again through the model).
    BOOL CanDropOn(const QMimeData* pData, QTreeWidgetItem* pItem) const;
    BOOL DropOn(const QMimeData* pData, QTreeWidgetItem* pItem);

    // Test dumps (only with the machine's "TestingClipboard" on).
    void CopyTreeText();
    void CopyInstructionTips();

    // Options of the tree.
    static int ReadOption(const char* name, int nDefault);
    static void WriteOption(const char* name, int nValue);

private:
    friend class PdTreeItem;
    friend class PdTreeWidget;
    void Forget(unsigned long node, const QTreeWidgetItem* pItem);
    QTreeWidgetItem* InsertNodeItem(QTreeWidgetItem* pParent, unsigned long node, int nIndex);
    void InsertSubtree(QTreeWidgetItem* pItem);
    void SyncChildren(QTreeWidgetItem* pItem, BOOL bRelabel);
    void ExpandRoots();
    void OnItemExpanding(QTreeWidgetItem* pItem);
    void OnItemDoubleClicked(QTreeWidgetItem* pItem);
    void OnItemClicked(QTreeWidgetItem* pItem);
    BOOL IsBelowType(const QTreeWidgetItem* pItem, int nType) const;
    BOOL IsCandidateStillValid() const;
    void Report(LONG status) const;

    CMainFrame* m_pFrame;
    PdTreeWidget* m_pTree = nullptr;
    std::map<unsigned long, QTreeWidgetItem*> m_items;
    // The favourite candidate and the drag in progress.
    unsigned long m_nCandidate = 0;
    DWORD m_nCandidateFirst = 0;
    DWORD m_nCandidateSecond = 0;
    BOOL m_bDragging = FALSE;
    BOOL m_bBuilding = FALSE;
};

// The object kind of an id type: nonzero for the ranges the frame opens.
BOOL PdIsObjectKind(Pd_IDType type);
// Ids that can be inserted into a program: subroutines, library subroutines, instructions.
BOOL PdIsInsertableType(Pd_IDType type);
