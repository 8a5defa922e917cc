// PdEditCommands: the main frame's Edit menu and the project tree's object commands: insert,
// open, delete, cut, copy, paste and rename of the project's objects, their properties, and
// Find, Replace and Go To.
#pragma once

#include <Ifaceset/object/Pd_ID.h>

#include <win/WinTypes.h>

#include <memory>

class CFindReplaceGoto;
class PdFrameHost;

class PdEditCommands
{
public:
    explicit PdEditCommands(PdFrameHost& frame);
    ~PdEditCommands();

    // Binds the commands and frame messages of the area.
    void Bind();

    // The group (folder) type of an object type; 0 for none.
    static Pd_IDType GetGroupType(const Pd_ID& id);
    BOOL InsertObject(Pd_IDType type);
    BOOL OpenObject(const Pd_ID& id);
    void DeleteProjectObject(const Pd_ID& id);
    void CutObject(const Pd_ID& id);
    void CopyObject(const Pd_ID& id);
    void PasteObject();
    // The tree and the editor of the object's kind show what changed.
    void OnObjectChanged(const Pd_ID& id);
    void SyncEditorTabs(Pd_IDType groupType);

    // Find (page 0), Replace (1) and Go To (2): the sheet is made on first use.
    void ShowFindSheet(int nPage);
    CFindReplaceGoto* GetFindSheet() const { return m_pFind.get(); }
    // A visible Find sheet reads its target again.
    void RefreshFindDialog();

private:
    void BindMessages();

    PdFrameHost& m_frame;
    std::unique_ptr<CFindReplaceGoto> m_pFind;
};
