// The TREE_ functions: the project tree and the instruction tree of the main program walk the
// model's node tree through them. A handle that names no node is answered with 0 and leaves
// the outputs as they were.
#pragma once

#include <Execgate/ExecTypes.h>

#include <Ifaceset/object/PdNode.h>

long TREE_GetRoot(unsigned long& root);
long TREE_GetInstRoot(unsigned long& root);
long TREE_GetProjRoot(unsigned long& root);
long TREE_GetCnt(unsigned long handle, int& count);
long TREE_GetAt(unsigned long handle, int index, unsigned long& child);
long TREE_GetName(unsigned long handle, CString& name, int shortForm);
long TREE_GetToolTip(unsigned long handle, CString& tip);
long TREE_GetType(unsigned long handle, PdNodeType& type);
long TREE_GetGUID(unsigned long handle, GUID& guid);
long TREE_GetID(unsigned long handle, Pd_ID& id);
long TREE_GetHelpId(unsigned long handle, unsigned long& helpId);
long TREE_CanAddFav(unsigned long handle, int& possible);
long TREE_AddFav(unsigned long handle);
long TREE_DelFav(unsigned long handle);
