// ZuordnungDlg: the Dv/PC assignment's model.
#include "Hostbridge/ZuordnungDlg.h"

#include "Hostbridge/HbRecord.h"
#include "Hostbridge/HbReporter.h"
#include "Hostbridge/HbTrace.h"
#include "Hostbridge/NamedTableElement.h"
#include "Hostbridge/Stations.h"

#include <registry/Registry.h>

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace
{

constexpr LONG kNodeSulvic = 0x145201;
constexpr LONG kNodeProfibus = 0x145202;
constexpr LONG kSetValueFailed = 1829;
constexpr LONG kNoOnlineAccess = 1831;
constexpr const char* kAccessKey = "SOFTWARE\\HALVREN\\VARNE\\LogNames\\QnONLINE";
constexpr const char* kModeKey = "Software\\Halvren\\VERRICK\\2.0\\ObjectManagers\\HBRIDG\\Common";

bool DeviceValue(const std::string& device, const std::string& key, std::string& value)
{
    if (HbHost().LogDeviceGetValue == nullptr)
        return false;
    char text[256] = {};
    DWORD size = sizeof text;
    if (HbHost().LogDeviceGetValue(device.c_str(), key.c_str(), text, &size) != 0)
        return false;
    value = text;
    return true;
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

bool HostByte(HSTOBJ object, LONG id, BYTE& value)
{
    return HbHost().GetByteAttribute != nullptr && HbHost().GetByteAttribute(object, id, &value) >= 0;
}

bool HostLong(HSTOBJ object, LONG id, LONG& value)
{
    return HbHostLongAttribute(object, id, &value) >= 0;
}

std::string Hex8(LONG value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

// The station's nodes: the objects its links of relation 10 lead to.
std::vector<HSTOBJ> StationNodes(DvStation& station)
{
    std::vector<HSTOBJ> nodes;
    if (station.LoadLinkStore() != 0 || HbHost().ObjectArrayCreate == nullptr)
        return nodes;
    HSTARRAY array = HbHost().ObjectArrayCreate();
    if (station.GetLinkedObjects(kRelStationNodes, 0, array) == 0)
    {
        for (LONG i = 0; i < HbHost().ObjectArraySize(array); ++i)
            nodes.push_back(HbHost().ObjectArrayGetAt(array, i));
    }
    HbHost().ObjectArrayDelete(array);
    return nodes;
}

} // namespace

std::string HbThisComputerName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

void HbMarkAccessChanged()
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAccessKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "AccessChanged", 0, REG_SZ, reinterpret_cast<const BYTE*>("YES"), 3);
    RegCloseKey(key);
}

ZuordnungDlg::ZuordnungDlg(DvStation& station, HSTOBJ handle) : m_station(station), m_handle(handle) {}

LONG ZuordnungDlg::CpTypeToNodeType(const std::string& cpType)
{
    if (cpType == "Sulvic")
        return kNodeSulvic;
    if (cpType == "L2")
        return kNodeProfibus;
    if (cpType == "E1")
        return 0x145203;
    if (cpType == "PTP")
        return 0x145204;
    if (cpType == "Sulvic | L2" || cpType == "L2 | Sulvic")
        return kTypeAnyBusDevice;
    TraceLineAt(kHbTraceTrouble, "%s: Object Type unknown: %s\n", kHbModuleName, cpType.c_str());
    return 0;
}

std::string ZuordnungDlg::ProjectKey(const char* what) const
{
    return "PID:" + Hex8(m_handle != nullptr ? m_handle->envId : 0) + ":" + what;
}

void ZuordnungDlg::ReadComputerName()
{
    m_computerName = HbThisComputerName();
    if (m_station.FindByComputerName(m_computerName) == &m_station)
        m_standsForThis = true;
}

LogDevEntry* ZuordnungDlg::FindDevice(const std::string& name)
{
    for (auto& device : m_devices)
    {
        if (device->name == name)
            return device.get();
    }
    return nullptr;
}

LONG ZuordnungDlg::ReadLogDevices()
{
    for (auto& device : m_devices)
        device->present = false;
    if (HbHost().LogDeviceGetEnum == nullptr)
        return 0;
    for (LONG index = 0;; ++index)
    {
        char text[256] = {};
        DWORD size = sizeof text;
        if (HbHost().LogDeviceGetEnum(0, index, text, &size) != 0)
            break;
        const std::string name = text;
        std::string value;
        if (DeviceValue(name, "Ndi\\hidden", value) && !EqualsNoCase(value, "NO"))
            continue;
        const bool usable = !(DeviceValue(name, "Ndi\\FW_Loader", value) && EqualsNoCase(value, "YES"));
        if (LogDevEntry* known = FindDevice(name))
        {
            known->present = true;
            continue;
        }
        auto entry = std::make_unique<LogDevEntry>();
        entry->name = name;
        entry->index = index;
        if (!DeviceValue(name, "LOC_SUBNET_NB", entry->subnetNumber))
            continue;
        DeviceValue(name, ProjectKey("Node"), entry->nodeId);
        if (DeviceValue(name, "CP_TYPE", value))
            entry->type = CpTypeToNodeType(value);
        entry->protocol = DeviceValue(name, "L4_PROTOCOL", value) && value == "TCPIP" ? 2 : 1;
        entry->usable = usable;
        entry->hasActiveValue = DeviceValue(name, "LOG_DEV_ACTIVE", value);
        entry->present = true;
        m_devices.push_back(std::move(entry));
    }
    return 0;
}

LONG ZuordnungDlg::ReadNodes()
{
    for (auto& node : m_nodes)
        node->present = false;
    for (HSTOBJ node : StationNodes(m_station))
    {
        const auto known = std::find_if(m_nodes.begin(), m_nodes.end(),
                                        [node](const auto& entry) { return entry->node == node; });
        if (known != m_nodes.end())
        {
            (*known)->present = true;
            continue;
        }
        auto entry = std::make_unique<NodeEntry>();
        entry->node = node;
        entry->type = node->objType;
        entry->objectId = Hex8(node->objId);
        BYTE ip = 0;
        entry->protocol = HostByte(node, kNodeWithIp, ip) && ip != 0 ? 2 : 1;
        BYTE marker = 0;
        if (HostByte(node, kNodeAssigned, marker))
        {
            HbHostText(node, kNodeSubnetNumber, entry->subnetNumber);
            HbHostText(node, kNodeDeviceName, entry->deviceName);
            LONG active = 0;
            entry->active = HostLong(node, kNodeActive, active) && active == 1;
            std::string nodeId;
            const std::string key = "PID:" + Hex8(node->envId) + ":Node";
            if (FindDevice(entry->deviceName) != nullptr && DeviceValue(entry->deviceName, key, nodeId))
                entry->registered = entry->assigned = true;
        }
        entry->present = true;
        m_nodes.push_back(std::move(entry));
    }
    return 0;
}

bool ZuordnungDlg::NodeHasSubnet(HSTOBJ node) const
{
    std::vector<HSTOBJ> subnets;
    return HbHostLinked(node, kRelNodeSubnet, 0, subnets) && !subnets.empty();
}

LONG ZuordnungDlg::BuildCandidates()
{
    ReadComputerName();
    ReadLogDevices();
    ReadNodes();
    m_gridsBuilt = true;
    m_toCreate.clear();
    m_toLink.clear();
    bool ambiguous = false;
    for (LONG type = 0x145200; type <= 0x145204; ++type)
    {
        for (LONG protocol = 0; protocol <= 2; ++protocol)
        {
            std::vector<LogDevEntry*> devices;
            std::vector<NodeEntry*> nodes;
            for (auto& device : m_devices)
            {
                if (device->present && device->type == type && device->protocol == protocol)
                    devices.push_back(device.get());
            }
            for (auto& node : m_nodes)
            {
                if (node->present && node->type == type && node->protocol == protocol)
                    nodes.push_back(node.get());
            }
            if (devices.size() == 1 && nodes.empty() && (m_nodes.empty() || m_standsForThis))
                m_toCreate.push_back(*devices.front());
            if ((devices.size() > 1 && !nodes.empty()) || (nodes.size() > 1 && !devices.empty()))
                ambiguous = true;
            if (nodes.size() == 1)
                m_toLink.push_back(*nodes.front());
        }
    }
    return ambiguous ? 0 : 1;
}

std::string ZuordnungDlg::UniqueLogDevName(LONG type, LONG protocol) const
{
    std::string name;
    int count = 0;
    for (const auto& device : m_devices)
    {
        if (device->present && device->type == type && device->protocol == protocol)
        {
            name = device->name;
            ++count;
        }
    }
    return count == 1 ? name : std::string();
}

std::string ZuordnungDlg::CurrentOnlineDevice() const
{
    if (HbHost().LogNameGetValue == nullptr)
        return std::string();
    char text[256] = {};
    DWORD size = sizeof text;
    if (HbHost().LogNameGetValue("QnONLINE", "LogDevice", text, &size) != 0)
        return std::string();
    return text;
}

LONG ZuordnungDlg::AutoAssign()
{
    if (!m_gridsBuilt && BuildCandidates() == 0)
    {
        std::string mode;
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kModeKey, 0, KEY_READ, &key) == ERROR_SUCCESS)
        {
            char text[256] = {};
            DWORD type = 0;
            DWORD size = sizeof text - 1;
            if (RegQueryValueExA(key, "That's me Mode", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
                    ERROR_SUCCESS &&
                type == REG_SZ)
                mode = text;
            RegCloseKey(key);
        }
        if (mode.empty() || EqualsNoCase(mode, "atomic"))
            return -1;
    }
    // Nodes for unpaired devices are created by the host's own object manager of nodes; the
    // module pairs the nodes that exist.
    ReadNodes();
    for (auto& node : m_nodes)
    {
        if (!node->present || !NodeHasSubnet(node->node))
            continue;
        const auto sameKind = std::count_if(m_nodes.begin(), m_nodes.end(), [&node](const auto& other) {
            return other->present && other->type == node->type && other->protocol == node->protocol;
        });
        if (sameKind > 1)
            continue;
        const std::string name = UniqueLogDevName(node->type, node->protocol);
        if (!name.empty())
            node->deviceName = name;
        if (node->registered || node->assigned || !name.empty())
            node->assigned = true;
    }
    const bool chosen = ChooseOnlineAccess() == 0;
    const LONG applied = Apply(chosen);
    return chosen ? applied : -1;
}

LONG ZuordnungDlg::ChooseOnlineAccess()
{
    m_onlineDevice = CurrentOnlineDevice();
    const std::string start = m_onlineDevice;
    std::vector<NodeEntry*> candidates;
    NodeEntry* onStart = nullptr;
    bool activeFound = false;
    bool anyAssigned = false;
    for (auto& node : m_nodes)
    {
        if (!node->assigned)
            continue;
        anyAssigned = true;
        const LogDevEntry* device = FindDevice(node->deviceName);
        if (device == nullptr || !device->usable || !NodeHasSubnet(node->node))
            continue;
        candidates.push_back(node.get());
        if (node->deviceName == start)
            onStart = node.get();
        if (node->active)
        {
            m_onlineDevice = node->deviceName;
            activeFound = true;
        }
    }
    if (activeFound)
        return 0;
    if (candidates.empty())
    {
        if (anyAssigned && HbHost().LogError != nullptr)
            HbHost().LogError(kHbOwnCatalogue, 0, 0, 0, nullptr, 0);
        return 1;
    }
    NodeEntry* chosen = candidates.size() == 1 ? candidates.front() : onStart;
    if (chosen == nullptr)
    {
        const std::string insert = m_onlineDevice.empty() ? "<keine>" : m_onlineDevice;
        const char* inserts[] = {insert.c_str()};
        if (HbHost().LogError != nullptr)
            HbHost().LogError(kHbOwnCatalogue, kNoOnlineAccess, kNoOnlineAccess, 0, inserts, 1);
        return 1;
    }
    chosen->active = true;
    m_onlineDevice = chosen->deviceName;
    return 0;
}

LONG ZuordnungDlg::SetDeviceValue(const std::string& device, const std::string& key, const std::string& value)
{
    if (HbHost().LogDeviceSetValue != nullptr &&
        HbHost().LogDeviceSetValue(device.c_str(), key.c_str(), value.c_str()) == 0)
        return 0;
    return HbReporter::Instance().Report(kSetValueFailed);
}

void ZuordnungDlg::NodeVerb(HSTOBJ node, const char* verb, const std::string& device, LONG flags)
{
    if (HbHost().DoVerb != nullptr)
        HbHost().DoVerb(node, verb, 0, 0, 0, device.c_str(), flags);
}

LONG ZuordnungDlg::Apply(bool thisComputer)
{
    if (m_computerName.empty())
        ReadComputerName();
    if (DvStation* other = m_station.FindByComputerName(m_computerName); other != nullptr && other != &m_station)
    {
        HSTOBJ otherHandle = other->m_pRecord != nullptr ? other->m_pRecord->Handle() : nullptr;
        ReleaseStation(*other, otherHandle);
    }
    LONG result = 0;
    for (auto& node : m_nodes)
    {
        const std::string& device = node->deviceName;
        if (node->registered && !node->assigned)
        {
            NodeVerb(node->node, kVerbThatWasMe, device, 0x2000);
            continue;
        }
        if (!node->assigned)
            continue;
        if (node->registered)
            NodeVerb(node->node, kVerbThatWasMe, device, 0x2000);
        NodeVerb(node->node, kVerbThatsMe, device, 0x1000);
        result = SetDeviceValue(device, ProjectKey("Dv"), Hex8(m_station.m_identity[1]));
        const LogDevEntry* entry = FindDevice(device);
        if (entry == nullptr || !entry->hasActiveValue)
        {
            NodeVerb(node->node, kVerbSuspendResume, device, 0x10000);
        }
        else
        {
            SetDeviceValue(device, ProjectKey("Node"), node->objectId);
            std::string subnet;
            HbHostText(node->node, kNodeSubnetNumber, subnet);
            SetDeviceValue(device, "LOC_SUBNET_NB", subnet);
            result = SetDeviceValue(device, "SUBNET_TYP",
                                    node->type == kNodeProfibus ? "dp" : node->type == kNodeSulvic ? "sulvic" : "");
        }
        if (HbHost().SetLongAttribute != nullptr)
            HbHost().SetLongAttribute(node->node, kNodeActive, node->active ? 1 : 0);
        if (entry != nullptr && entry->hasActiveValue && HbHost().SetByteAttribute != nullptr)
            HbHost().SetByteAttribute(node->node, kNodeAssigned, 0);
    }
    if (thisComputer)
        StoreComputerName(m_station);
    else
        ReleaseStation(m_station, m_handle);
    HbMarkAccessChanged();
    return result;
}

void ZuordnungDlg::StoreComputerName(DvStation& station)
{
    std::string current;
    const std::string name = m_computerName.empty() ? HbThisComputerName() : m_computerName;
    if (!station.AssignedComputer(current))
        station.DeclareString(HbStringAttribute::Declare(kAttrComputerName, "ComputerName", true, name));
    else if (current != name)
        station.SetStringAttribute(kAttrComputerName, name, 1);
}

LONG ZuordnungDlg::ReleaseStation(DvStation& station, HSTOBJ handle)
{
    if (!station.RemoveStringAttribute(kAttrComputerName))
    {
        TraceLineAt(kHbTraceTrouble, "%s: Attribute: HST_Dv_COMPUTERNAME_A could not be deleted\n", kHbModuleName);
        return 1;
    }
    for (HSTOBJ node : StationNodes(station))
    {
        BYTE marker = 0;
        std::string device;
        if (!HostByte(node, kNodeAssigned, marker) || !HbHostText(node, kNodeDeviceName, device))
            continue;
        const std::string key = "PID:" + Hex8(handle != nullptr ? handle->envId : 0) + ":Dv";
        SetDeviceValue(device, key, "");
        NodeVerb(node, kVerbThatWasMe, device, 0x2000);
    }
    station.SetEditMode(true);
    HbMarkAccessChanged();
    return 0;
}
