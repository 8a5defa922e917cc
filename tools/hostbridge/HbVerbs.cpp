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
#include "Hostbridge/ZuordnungDlg.h"

#include <filesystem>
#include <string>
#include <vector>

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

// The host's answer "yes" to a question entered in its error log.
constexpr LONG kAnswerYes = 6;

LONG Ask(LONG message, const std::vector<std::string>& inserts)
{
    if (HbHost().LogError == nullptr)
        return 0;
    std::vector<const char*> texts;
    for (const std::string& insert : inserts)
        texts.push_back(insert.c_str());
    return HbHost().LogError(kHbOwnCatalogue, message, HbReporter::HelpId(message),
                             HbReporter::Instance().GetErrorMode(), texts.data(), static_cast<LONG>(texts.size()));
}

// The assignment verbs of a Dv/PC station: assign ("THAT´S ME") or release ("THAT WAS ME").
LONG AssignmentVerb(DvStation& station, HSTOBJ handle, const std::string& verb)
{
    if (verb == kThatWasMe)
    {
        // While the station's own dialog runs, the dialog does the release.
        if (station.m_dialogOpen == 0)
        {
            ZuordnungDlg page(station, handle);
            page.ReleaseStation(station, handle);
        }
        return 0;
    }
    if (verb == kThatsMeAsk)
        return 0;
    std::string other;
    if (station.FindOtherAssigned(other) && Ask(802, {other, HbThisComputerName()}) != kAnswerYes)
        return -1;
    std::string stored;
    if (station.IsAssignedElsewhere(stored) && Ask(803, {stored}) != kAnswerYes)
        return -1;
    ZuordnungDlg page(station, handle);
    const LONG result = page.AutoAssign();
    if (result == 0)
    {
        HbReporter::Instance().ReportWithText(808, page.OnlineDevice());
        return 0;
    }
    if (result == 1)
    {
        HbReporter::Instance().Report(1832);
        return 0;
    }
    // Pairing by hand needs the property sheet, which the host shows through EDITATTR.
    return -1;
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
    std::string list = VerbList(handle->objType);
    std::string computer;
    if (auto* station = dynamic_cast<DvStation*>(element); station != nullptr && station->AssignedComputer(computer))
        list += kThatWasMe + ";";
    HbSetHostString(verbs, list);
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
    const bool identityVerb = verb == kThatsMe || verb == kThatWasMe || verb == kThatsMeAsk;
    if (identityVerb && handle != nullptr && handle->objType == kTypeDvStation)
    {
        if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
            return HbConventionA(result);
        auto* station = dynamic_cast<DvStation*>(element);
        if (station == nullptr)
            return HbReporter::Instance().ReportWithText(kUnknownVerb, verb);
        return AssignmentVerb(*station, handle, verb);
    }
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return HbConventionA(result);
    if (verb == "CONSISTENCYCHECK" || verb == "PRINTPROPERTIES" || verb == "PRINT")
        return 0;
    if (auto* station = dynamic_cast<FremdStation*>(element); verb == "EDIT" && station != nullptr)
        return HbConventionA(station->Edit(handle));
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
    // Every object of the type in the shelf, the last first; the first failure met counts.
    std::vector<HbRecord*> records = shelf->Records();
    LONG result = 0;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
    {
        HbRecord* record = *it;
        if (record->m_identity.objType != type || (record->m_flags & kHbRecordDeleted) != 0)
            continue;
        LONG checked = 0;
        if (action == 2)
        {
            checked = HbHost().CheckObject != nullptr ? HbHost().CheckObject(argument, record->Handle()) : -1;
        }
        else
        {
            NamedTableElement* element = nullptr;
            checked = HbResolveHandle(record->Handle(), 3, &element);
            if (checked == 0)
                checked = element->CheckLinks(argument);
        }
        if (checked != 0 && result == 0)
            result = checked;
    }
    return result;
}
