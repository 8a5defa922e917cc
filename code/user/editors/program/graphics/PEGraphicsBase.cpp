// PEGraphicsBase: the read-only rule and the error report of the LAD/FBD editors.
#include <ProgramEditor/graphics/PEGraphicsBase.h>

#include <ProgramEditor/model/PENetworkModel.h>

BOOL PEGraphicsBase::s_bPrintInColor = TRUE;

BOOL PEGraphicsBase::IsReadOnly() const
{
    if ((m_pouId.protection & 0xF) == 0)
        return TRUE;
    return PEModel().IsProgramStatusOn();
}

void PEGraphicsBase::ReportError(LONG status)
{
    PEModel().ReportError(PE_TEXT_EDITOR_FAILURE, status);
}
