// ITDTreeNodeSink: where a text display configuration puts the project-tree nodes of its
// wizard pages (the wizard-configuration base's page nodes, in the project tree's library).
#pragma once

#include <afx/CString.h>

class ITDTreeNodeSink
{
public:
    virtual ~ITDTreeNodeSink() = default;

    // A leaf named by the text that opens the wizard page; help id 0 leaves the choice of the
    // help topic to the sink (the page id + 0x20000).
    virtual void AddPageNode(const CString& text, int nPage, int nHelpId) = 0;
};
