// HbVerbs: the verbs of the module's object types: their lists, their dispatch and the start
// of the main program on a station of this system.
#include <Hostbridge/host/HbExportSupport.h>

#include <Hostbridge/shelves/CNetShelf.h>
#include <Hostbridge/stations/HbMainProgram.h>
#include <Hostbridge/shelves/HbObjectSet.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/stations/HbStationFiles.h>
#include <Hostbridge/host/HbStationIcons.h>
#include <Hostbridge/stations/HbTypeTree.h>
#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/tables/NamedTableElement.h>
#include <Hostbridge/stations/Stations.h>
#include <Hostbridge/sheets/ZuordnungDlg.h>

#include <registry/Registry.h>

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <new>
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

constexpr LONG kFlagThatsMe = 0x1000;
constexpr LONG kFlagThatWasMe = 0x2000;
constexpr LONG kFlagThatsMeAsk = 0x4000;
constexpr LONG kFlagNoChanges = 0x800000;
constexpr LONG kCodeReadOnly = 92;
constexpr const char* kVerbKeyBase = "Software\\Halvren\\VERRICK\\2.0\\ObjectManagers\\HBRIDG\\Common";

bool IsEditVerb(const std::string& verb)
{
    return verb == "EDITATTR" || verb == kThatsMe || verb == kThatWasMe || verb == kThatsMeAsk;
}

// The verb on the station: the properties dialog, or the identity operation with the verb's
// flag. 0 done, 1 the dialog reported failure.
LONG VerbRun(StationV0& station, const std::string& verb, const std::string& parameter, void* parent, LONG flags)
{
    LONG answer = 0;
    if (verb == "EDITATTR")
        answer = station.PropertiesDialog(parameter, parent, flags);
    else
    {
        const LONG flag = verb == kThatsMe ? kFlagThatsMe : verb == kThatWasMe ? kFlagThatWasMe : kFlagThatsMeAsk;
        answer = station.AssignmentVerb(verb, parent, flags | flag);
    }
    return answer != 0 ? 1 : 0;
}

// "EDITATTR" in a new object set: a set that the module holds unsynchronised shows the
// properties without changes when the host's type description asks for that; a renamed
// station takes its project files along.
LONG EditAttrRun(StationV0& station, HSTOBJ handle, const std::string& parameter, void* parent, LONG flags,
                 bool unsynchronised)
{
    if (unsynchronised && HbHost().GetTypeAttribute != nullptr)
    {
        BSTR enable = nullptr;
        if (HbHost().GetTypeAttribute(handle->objType, "ENABLE_DIALOG", &enable) >= 0 &&
            std::atol(ZelBytesFromBstr(enable, CP_ACP).c_str()) != 1)
        {
            flags |= kFlagNoChanges;
            const char* inserts[] = {kHbModuleName};
            if (HbHost().LogError != nullptr)
                HbHost().LogError(kHbCommonCatalogue, kCodeReadOnly, HbReporter::HelpId(kCodeReadOnly), 3, inserts, 1);
        }
        SysFreeString(enable);
    }
    HbStationFolder before(station);
    const LONG result = VerbRun(station, "EDITATTR", parameter, parent, flags);
    if (result == 0 && before.IsValid() && HbCreationAllowed())
    {
        const std::string renamed = station.GetName();
        // A folder that cannot follow the new name keeps the station its old name.
        if (renamed != before.Name() && HbStationFolder(before).RenameTo(renamed) != 0)
            station.SetName(before.Name());
    }
    return result;
}

// Whether the registry lets the verb open objects for reading without a message.
bool OpenReadonlySilently(const std::string& verb)
{
    std::string value;
    HKEY key = nullptr;
    const std::string path = std::string(kVerbKeyBase) + "\\" + verb;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char text[256] = {};
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, "OpenReadonly", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS)
        value = text;
    RegCloseKey(key);
    return strcasecmp(value.c_str(), "yes") == 0 || strcasecmp(value.c_str(), "ja") == 0;
}

// The edit sequence of "EDITATTR" and the identity verbs.
LONG EditSequence(HSTOBJ handle, const std::string& verb, const std::string& parameter, LONG flags)
{
    void* parent = nullptr;
    NamedTableElement* element = nullptr;
    if (HbResolveHandle(handle, 1, &element) == 0)
    {
        auto* station = dynamic_cast<StationV0*>(element);
        return station != nullptr ? VerbRun(*station, verb, parameter, parent, flags) : 1;
    }
    // A handle whose record is gone was refused (and reported) above: nothing behind it is read.
    if (HbLiveHandle(handle) == nullptr)
        return -1;
    const HbHostApi& host = HbHost();
    HbObjectSet* moduleSet = HbObjectSet::Current();
    const bool unsynchronised = moduleSet != nullptr && moduleSet->Mode() == HSTMODE_UNSYNC;
    HSTOBJSET hostSet = host.GetCurrentObjectSet != nullptr ? host.GetCurrentObjectSet() : nullptr;
    if (hostSet == nullptr || host.OpenObjectSet == nullptr || host.EnterObjectSet == nullptr)
        return HbReporter::Instance().Report(kHbNoObjectSet);
    LONG result = 0;
    bool readOnly = false;
    HSTOBJSET newSet = host.OpenObjectSet(1);
    HSTOBJ entered = newSet != nullptr ? host.EnterObjectSet(handle) : nullptr;
    if (entered == nullptr)
    {
        const LONG last = host.GetTraceErrorID != nullptr ? host.GetTraceErrorID(0) : 0;
        if (last == 13)
            readOnly = true;
        else
            result = HbReporter::Instance().Report(31);
    }
    else if (const LONG resolved = HbResolveHandle(entered, 1, &element); resolved == 0)
    {
        auto* station = dynamic_cast<StationV0*>(element);
        result = station == nullptr   ? 1
                 : verb == "EDITATTR" ? EditAttrRun(*station, entered, parameter, parent, flags, unsynchronised)
                                      : VerbRun(*station, verb, parameter, parent, flags);
        if (result == 0)
        {
            if (host.GetCurrentObjectSet() != newSet && host.SetCurrentObjectSet != nullptr)
                host.SetCurrentObjectSet(newSet);
            if (host.SaveObjectSet != nullptr)
                host.SaveObjectSet(3);
        }
    }
    else
    {
        HbReporter::Instance().Report(resolved);
        readOnly = true;
        LONG environment = 0;
        HSTOBJ container = HbHostObject(handle->envType, handle->envId);
        const bool quiet =
            container != nullptr && HbHostLongAttribute(container, 0x2005, &environment) >= 0 && (environment & 4) != 0;
        if (!quiet && !OpenReadonlySilently(verb))
        {
            HbReporter::Instance().Report(kCodeReadOnly);
            // The message is shown at once, not when the host next looks.
            if (host.GetActiveTraceBuffer != nullptr && host.GetLastTraceEntry != nullptr &&
                host.FlushDelayedError != nullptr)
            {
                LONG service = 0;
                LONG errorId = 0;
                host.GetLastTraceEntry(host.GetActiveTraceBuffer(), &service, &errorId);
                host.FlushDelayedError();
            }
        }
    }
    if (newSet != nullptr && host.CloseObjectSet != nullptr)
    {
        if (host.GetCurrentObjectSet() != newSet && host.SetCurrentObjectSet != nullptr)
            host.SetCurrentObjectSet(newSet);
        host.CloseObjectSet(newSet);
    }
    if (host.SetCurrentObjectSet == nullptr || host.SetCurrentObjectSet(hostSet) != 0)
        return HbReporter::Instance().Report(32);
    if (HbObjectSet::IsOpen(moduleSet))
        HbObjectSet::SetCurrent(moduleSet);
    if (!readOnly)
        return result;

    // Read only: the dialog runs with the station's changes disabled, which are enabled again
    // afterwards as they were.
    if (HbResolveHandle(handle, 3, &element) != 0)
        return 0;
    auto* station = dynamic_cast<StationV0*>(element);
    if (station == nullptr)
        return 0;
    BYTE enable = 1;
    const bool read = station->GetByteAttribute(kAttrChangeEnable, enable) == 0;
    if (!read)
        enable = 1;
    if (station->InitByteAttribute(kAttrChangeEnable, 0) == 0)
        VerbRun(*station, verb, parameter, parent, flags);
    if (read)
        station->InitByteAttribute(kAttrChangeEnable, enable);
    return 0;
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
    LONG extended = 0;
    if (auto* station = dynamic_cast<StationV0*>(element))
        extended = station->GetVerbs(list);
    HbSetHostString(verbs, extended < 0 ? ";" : list);
    HbSetHostString(second, ";");
    return extended;
}

OM_EXPORT LONG OMDoVerb(HSTOBJ handle, const char* verbText, LONG word3, LONG word4, LONG word5, const char* parameter,
                        LONG flags)
{
    TraceLine("***** - OMDoVerb\n");
    const std::string verb = verbText != nullptr ? verbText : "";
    const std::string text = parameter != nullptr ? parameter : "";
    if (HbObjectSet::Current() == nullptr)
        return HbReporter::Instance().Report(kHbNoObjectSet);
    try
    {
        if (verb == "SUBNETCHECK")
            return 0;
        if (verb == "HELP")
        {
            handle = HbLiveHandle(handle);
            if (auto* node = handle != nullptr && HbIsStationType(handle->objType)
                                 ? dynamic_cast<HbStationTypeNode*>(HbTypeTreeRoot().Find(handle->objType))
                                 : nullptr)
                HbShowHelp(node->HelpContext());
            return 0;
        }
        if (IsEditVerb(verb))
            return EditSequence(handle, verb, text, flags);
        NamedTableElement* element = nullptr;
        const LONG resolved = HbResolveHandle(handle, 3, &element);
        if (verb == "CONSISTENCYCHECK")
            return resolved;
        if (resolved != 0)
            return HbConventionA(resolved);
        auto* station = dynamic_cast<StationV0*>(element);
        if (station == nullptr)
            return HbReporter::Instance().ReportWithText(kUnknownVerb, verb);
        if (verb == "PRINTPROPERTIES" || verb == "PRINT")
            return 0;
        if (auto* own = dynamic_cast<FremdStation*>(station); verb == "EDIT" && own != nullptr)
            return HbConventionA(own->Edit(handle));
        return HbConventionA(station->GenericVerb(verb, word3, word4, word5, parameter, flags));
    }
    catch (const std::bad_alloc&)
    {
        return HbReporter::Instance().Report(1);
    }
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
