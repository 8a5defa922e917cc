// DBEdit: the edit model of a data block page. Its text lives in the project model behind the
// statement-list editor's text buffer; read-only, overtype and colour runs are the statement
// list model's.
#pragma once

#include <ProgramEditor/stl/PEEdit.h>

class DBEdit final : public PEEdit
{
public:
    DBEdit() { SetTabSize(7); }
};
