// Registers the statement-list parts with the program editor's view: the STL network
// control, the STL status columns and the symbol information table.
#include <ProgramEditor/stl/PEStlParts.h>

#include <ProgramEditor/stl/PECodeTextCtrl.h>
#include <ProgramEditor/parts/PESITCtrl.h>
#include <ProgramEditor/status/PESTLStatusCtrl.h>
#include <ProgramEditor/view/PdEditorView.h>

void PERegisterStlParts()
{
    PERegisterPartFactory(PE_PART_STL, [] { return std::unique_ptr<PEBaseCtrl>(std::make_unique<PESTLCtrl>()); });
    PERegisterPartFactory(PE_PART_STL_STATUS,
                          [] { return std::unique_ptr<PEBaseCtrl>(std::make_unique<PESTLStatusCtrl>()); });
    PERegisterPartFactory(PE_PART_SIT, [] { return std::unique_ptr<PEBaseCtrl>(std::make_unique<PESITCtrl>()); });
}
