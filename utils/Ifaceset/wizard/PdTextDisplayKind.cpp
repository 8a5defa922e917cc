// PdTextDisplayKind: the text display part of a text display configuration's kind data.
#include "Ifaceset/wizard/PdTextDisplayKind.h"

#include "Ifaceset/wizard/PdTextDisplayConfiguration.h"
#include "Ifaceset/wizard/PdWizardConfiguration.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/object/StatusCode.h>

// False covers another type, empty kind data and data that does not read. In the last case display
// may be partly filled, so a caller that goes on with it has to empty it first, as DisplayOf does.
bool PdReadTextDisplayKind(const PdWizardConfiguration& config, EX_TDQ3WizardConfiguration& display)
{
    const CByteArray& kind = config.GetKindData();
    if (config.GetConfigType() != WIZ_KIND_TEXT_DISPLAY || kind.GetSize() == 0)
        return false;
    // The kind data is the display's own stored stream. Writing leaves the position at the end, so
    // the file is rewound before the display reads it.
    CCompMemFile file;
    file.Write(kind.GetData(), static_cast<UINT>(kind.GetSize()));
    file.SeekToBegin();
    try
    {
        if (!display.Retrieve(file))
            return false;
    }
    catch (const CStatusException&)
    {
        // Damaged kind data counts as no display at all, so callers have one failure to handle
        // instead of two.
        return false;
    }
    display.ValidateAnSetStartingAddressOffset(static_cast<int>(config.GetStartingAddressOffset()));
    // The names of a move travel beside the display part.
    if (const auto* pOwn =
            static_cast<const PdTextDisplayConfiguration*>(config.QueryBase(g_pdTextDisplayConfigurationID)))
        display.SetNewSubroutineNames(pOwn->GetNewAlarmSubroutineName(), pOwn->GetNewControlSubroutineName());
    return true;
}

// The counterpart of PdReadTextDisplayKind: it replaces the whole kind data with the display's
// stored form. Displays are temporary objects, so a change to one is lost unless it is written
// back here.
void PdWriteTextDisplayKind(const EX_TDQ3WizardConfiguration& display, PdWizardConfiguration& config)
{
    CCompMemFile file;
    display.Store(file);
    const UINT length = static_cast<UINT>(file.GetLength());
    CByteArray kind;
    kind.SetSize(static_cast<int>(length));
    file.SeekToBegin();
    if (length > 0)
        file.Read(kind.GetData(), length);
    config.SetKindData(kind);
}
