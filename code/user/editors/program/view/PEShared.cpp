// The values shared between the program editor's view and parts, and its context menus.
#include <ProgramEditor/view/PEShared.h>

#include <ui/controls/CMenu.h>

#include <initializer_list>

namespace
{

// Start values only: each layout that runs sets the page width, and document hint 17 sets the
// label width. Both are shared by all views.
int g_nPageWidth = 2000;
int g_nNumberLabelWidth = 100;

constexpr UINT kSeparator = 0;

// An id of 0 in the list becomes a separator, so a whole menu can be written as one list.
void PEAppend(CMenu& menu, std::initializer_list<UINT> ids)
{
    for (UINT id : ids)
    {
        if (id == kSeparator)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, id, "***");
    }
}

} // namespace

int PEGetPageWidth()
{
    return g_nPageWidth;
}

// Stored unchecked; Relayout sees to a usable width before it calls this.
void PESetPageWidth(int nWidth)
{
    g_nPageWidth = nWidth;
}

int PEGetNumberLabelWidth()
{
    return g_nNumberLabelWidth;
}

void PESetNumberLabelWidth(int nWidth)
{
    g_nNumberLabelWidth = nWidth;
}

// Builds the menu in code from command ids. An id other than the two known ones returns FALSE
// before the menu is touched. Both kinds share the head of the menu and the Insert and Delete
// submenus; a data block gets shorter lists.
BOOL PELoadContextMenu(CMenu& menu, UINT nResourceId)
{
    if (nResourceId != IDR_PE_CONTEXT_PROGRAM && nResourceId != IDR_PE_CONTEXT_DATABLOCK)
        return FALSE;
    if (!menu.CreatePopupMenu())
        return FALSE;
    const bool program = nResourceId == IDR_PE_CONTEXT_PROGRAM;
    PEAppend(menu, {57643, kSeparator, 57635, 57634, 57637, 57642, kSeparator});
    // The parent menu takes the submenus over; the wrappers only build them.
    CMenu insertMenu;
    CMenu deleteMenu;
    insertMenu.CreatePopupMenu();
    deleteMenu.CreatePopupMenu();
    if (program)
    {
        PEAppend(insertMenu, {33196, 33197, 33207, 33198, 33228, 33229});
        PEAppend(deleteMenu, {33269, 33201, 33202, 33204, 33203, 33200});
    }
    else
    {
        PEAppend(insertMenu, {33196, 33377});
        PEAppend(deleteMenu, {33269, 33201, 33378});
    }
    menu.AppendMenu(MF_POPUP, &insertMenu, "***Insert");
    menu.AppendMenu(MF_POPUP, &deleteMenu, "***Delete");
    PEAppend(menu, {kSeparator, 33117});
    if (program)
    {
        PEAppend(menu, {kSeparator, 40140, 33166, 33167, kSeparator, 33288, 33289, kSeparator, 33224, 40160, 40161,
                        kSeparator, 33361, kSeparator, 33337, kSeparator, 40162, 40163, 40164});
    }
    else
    {
        PEAppend(menu, {kSeparator, 33224, 40160, 40161});
    }
    return TRUE;
}
