// The editors' context menus.
#include <EditorFramework/PdEditorMenus.h>

#include <EditorFramework/PdEditorHost.h>

std::vector<UINT> PdEditorMenuCommands(UINT nMenuId)
{
    switch (nMenuId) {
    case 248:  // symbol table strip: whole tables
        return {33354, 33355, 33356, 0, 33268, 3493, 33267, 0, 33275};
    case 850:  // tab rename edit
        return {57643, 0, 57635, 57634, 57637, 33186, 0, 57642};
    case 3631:  // symbol table grid
        return {57643, 0, 57635, 57634, 57637, 0, 33196, 33201, 33269, 0, 33161, 33162, 0, 33275, 0, 3494, 3495};
    default:
        return {};
    }
}

BOOL PdLoadEditorMenu(UINT nMenuId, CMenu& menu)
{
    const std::vector<UINT> commands = PdEditorMenuCommands(nMenuId);
    if (commands.empty())
        return FALSE;
    menu.CreatePopupMenu();
    for (UINT id : commands) {
        if (id == 0)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, id, PdGetEditorHost().GetCommandText(id));
    }
    return TRUE;
}
