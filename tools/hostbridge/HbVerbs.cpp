// HbVerbs: the verbs of the module's object types: their lists, their dispatch and the start
// of the main program on a station of this system.
#include "HbExportSupport.h"

#include "Hostbridge/CNetShelf.h"
#include "Hostbridge/HbMainProgram.h"
#include "Hostbridge/HbObjectSet.h"
#include "Hostbridge/HbRecord.h"
#include "Hostbridge/HbReporter.h"
#include "Hostbridge/HbStationFiles.h"
#include "Hostbridge/HbTrace.h"
#include "Hostbridge/NamedTableElement.h"
#include "Hostbridge/Stations.h"

#include <filesystem>
#include <string>

#define OM_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// "THAT´S ME" is written with the acute accent of the Western code page.
const std::string kThatsMe = "THAT\xB4S ME";
const std::string kThatsMeAsk = "THAT\xB4S ME?";
const std::string kThatWasMe = "THAT WAS ME";
constexpr LONG kUnknownVerb = 23;

std::string VerbList(LONG type)
{
    std::string verbs = "EDITATTR;EDIT;HELP;CONSISTENCYCHECK;";
    if (type == kTypeDvStation)
        verbs += kThatsMe + ";";
    return verbs;
}

// EDIT on a station of this system: the main program opens the station's project.
LONG EditStation(NamedTableElement& station)
{
    if (HbMainProgramRunning())
    {
        HbShowMessage("Verrick-Plindora", "Verrick-Plindora darf nur einmal aktiviert sein.");
        return 0;
    }
    HbStationFolder folder(station);
    if (!folder.IsValid() || station.m_pRecord == nullptr)
        return 0;
    std::error_code error;
    std::string project = folder.BasePath() + ".pdp";
    if (!std::filesystem::exists(project, error))
    {
        project = folder.BasePath() + ".prj";
        if (!std::filesystem::exists(project, error))
            return 0;
    }
    return HbStartMainProgram(station.m_pRecord->m_identity, project);
}

} // namespace

OM_EXPORT LONG OMGetVerbs(HSTOBJ handle, BSTR* verbs, BSTR* second)
{
    TraceLine("***** - OMGetVerbs\n");
    NamedTableElement* element = nullptr;
    const LONG result = HbResolveHandle(handle, 3, &element);
    if (result < 0)
    {
        HbSetHostString(verbs, ";");
        HbSetHostString(second, ";");
        return result;
    }
    if (result != 0)
        return result;
    HbSetHostString(verbs, VerbList(handle->objType));
    HbSetHostString(second, ";");
    return 0;
}

OM_EXPORT LONG OMDoVerb(HSTOBJ handle, const char* verbText, LONG word3, LONG word4, LONG word5,
                        const char* parameter, LONG flags)
{
    TraceLine("***** - OMDoVerb\n");
    const std::string verb = verbText != nullptr ? verbText : "";
    if (HbObjectSet::Current() == nullptr)
        return HbReporter::Instance().Report(kHbNoObjectSet);
    if (verb == "SUBNETCHECK" || verb == "HELP")
        return 0;
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return HbConventionA(result);
    if (verb == "CONSISTENCYCHECK" || verb == "PRINTPROPERTIES" || verb == "PRINT")
        return 0;
    if (verb == "EDIT" && handle->objType == kTypeFremdStation)
        return HbConventionA(EditStation(*element));
    if (verb == "EDIT")
    {
        // The other stations edit their attributes through the host's own verb.
        if (HbHost().DoVerb == nullptr)
            return -1;
        return HbConventionA(HbHost().DoVerb(handle, "EDITATTR", word3, word4, word5, parameter, flags));
    }
    // The property sheets and the identity verbs are not served by this module's build.
    return HbReporter::Instance().ReportWithText(kUnknownVerb, verb);
}

OM_EXPORT LONG OMDoTypeVerb(LONG type, LONG action, LONG envType, LONG envId, LONG argument, LONG, LONG)
{
    TraceLine("***** - OMDoTypeVerb\n");
    if (type == kTypeAllOfModule)
        return 0;
    HbObjectSet* set = HbObjectSet::Current();
    if (!HbIsStationType(type) || set == nullptr || set->Mode() == 2)
        return -1;
    LONG opened = 0;
    CNetShelf* shelf = HbShelfOf(envType, envId, opened);
    if (shelf == nullptr)
        return -1;
    if (action == 43962 || action == 43963)
        return 0;
    if (action != 1 && action != 2)
        return -1;
    return 0;
}
