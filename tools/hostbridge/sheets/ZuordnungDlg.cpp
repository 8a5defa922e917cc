// ZuordnungDlg: the Dv/PC assignment's model.
#include <Hostbridge/sheets/ZuordnungDlg.h>

#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/host/HbStartup.h>
#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/tables/NamedTableElement.h>
#include <Hostbridge/stations/Stations.h>

#include <registry/Registry.h>

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr UINT kAssignmentTemplate = 133;
constexpr LONG kNodeSulvic = 0x145201;
constexpr LONG kNodeEthernet = 0x145203;
constexpr LONG kNodeOwnerKind = 2129;
constexpr LONG kNodeEthernetAddress = 4002;
constexpr LONG kNodeAddressUnique = 45070;
constexpr LONG kEnumFailed = 1828;
constexpr LONG kOwnParameterSoftware = 809;
// Tries of the next Ethernet address before the search gives up.
constexpr int kEthernetTries = 4096;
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
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAccessKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "AccessChanged", 0, REG_SZ, reinterpret_cast<const BYTE*>("YES"), 3);
    RegCloseKey(key);
}

ZuordnungDlg::ZuordnungDlg(DvStation& station, HSTOBJ handle, void* parent)
    : CMyDialogPage(kAssignmentTemplate, 0), m_station(station), m_handle(handle), m_parent(parent)
{
    if (HbHost().GetCurrentObjectSet != nullptr)
        m_hostSet = HbHost().GetCurrentObjectSet();
}

ZuordnungDlg::~ZuordnungDlg()
{
    FreePairs();
}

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
        const auto known =
            std::find_if(m_nodes.begin(), m_nodes.end(), [node](const auto& entry) { return entry->node == node; });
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
    CreateNodes();
    LinkNodes();
    ReadNodes();
    for (auto& node : m_nodes)
    {
        if (!node->present || !NodeHasSubnet(node->node))
            continue;
        const auto sameKind =
            std::count_if(m_nodes.begin(), m_nodes.end(),
                          [&node](const auto& other)
                          { return other->present && other->type == node->type && other->protocol == node->protocol; });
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
                                    node->type == kNodeProfibus ? "dp"
                                    : node->type == kNodeSulvic ? "sulvic"
                                                                : "");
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

// ---- Automatic assignment: new nodes and their subnets ----

LONG ZuordnungDlg::SubnetTypeFor(LONG nodeType) const
{
    const HbHostApi& host = HbHost();
    if (host.GetRelIDs == nullptr || host.RelIDArrayCreate == nullptr)
        return 0;
    // The subnet types of the host lie in the range below the node types.
    for (LONG type = 0x145101; type <= 0x14510F; ++type)
    {
        HSTARRAY relations = host.RelIDArrayCreate();
        bool allowed = false;
        if (host.GetRelIDs(nodeType, relations, 1, type) >= 0)
        {
            for (LONG i = 0; i < host.RelIDArraySize(relations); ++i)
                allowed = allowed || host.RelIDArrayGetAt(relations, i) == kRelNodeSubnet;
        }
        host.RelIDArrayDelete(relations);
        if (allowed)
            return type;
    }
    return 0;
}

void ZuordnungDlg::CreateNodes()
{
    const HbHostApi& host = HbHost();
    for (const LogDevEntry& device : m_toCreate)
    {
        HSTOBJ node =
            host.CreateObject != nullptr && m_handle != nullptr ? host.CreateObject(device.type, m_handle) : nullptr;
        if (node == nullptr)
            continue;
        if (device.type == kNodeProfibus && host.SetLongAttribute != nullptr)
            host.SetLongAttribute(node, kNodeOwnerKind, 1);
        if (device.protocol == 2 && host.SetByteAttribute != nullptr)
            host.SetByteAttribute(node, kNodeWithIp, 1);
        NodeEntry entry;
        entry.node = node;
        entry.type = device.type;
        entry.protocol = device.protocol;
        entry.objectId = Hex8(node->objId);
        entry.created = true;
        m_toLink.push_back(entry);
    }
    m_toCreate.clear();
}

void ZuordnungDlg::LinkNodes()
{
    const HbHostApi& host = HbHost();
    HSTOBJ project = m_handle != nullptr ? HbHostObject(m_handle->envType, m_handle->envId) : nullptr;
    for (const NodeEntry& entry : m_toLink)
    {
        const LONG subnetType = SubnetTypeFor(entry.type);
        if (subnetType == 0 || host.GetObjectArray == nullptr || host.ObjectArrayCreate == nullptr)
            continue;
        HSTARRAY array = host.ObjectArrayCreate();
        std::vector<HSTOBJ> subnets;
        if (host.GetObjectArray(subnetType, project, nullptr, 0, array) >= 0)
        {
            for (LONG i = 0; i < host.ObjectArraySize(array); ++i)
            {
                HSTOBJ subnet = host.ObjectArrayGetAt(array, i);
                BYTE ip = 0;
                const bool withIp = HostByte(subnet, kNodeWithIp, ip) && ip != 0;
                if (withIp == (entry.protocol == 2))
                    subnets.push_back(subnet);
            }
        }
        host.ObjectArrayDelete(array);
        if (subnets.size() != 1)
            continue;
        HSTOBJ subnet = subnets.front();
        if (entry.created && (entry.type == kNodeSulvic || entry.type == kNodeProfibus))
        {
            // The station address: the device's, else the subnet's, else the node's own.
            const LONG attribute = entry.type == kNodeSulvic ? 2202 : 2102;
            BYTE address = 0;
            std::string text;
            std::string device;
            for (const auto& candidate : m_devices)
            {
                if (candidate->type == entry.type && candidate->protocol == entry.protocol)
                {
                    device = candidate->name;
                    break;
                }
            }
            if (!device.empty() && DeviceValue(device, "TS_ADR", text))
                address = static_cast<BYTE>(std::strtol(text.c_str(), nullptr, 10));
            else if (!HostByte(subnet, attribute, address) && !HostByte(entry.node, attribute, address))
                address = 0;
            if (host.SetByteAttribute != nullptr)
                host.SetByteAttribute(entry.node, attribute, address);
        }
        const LONG previous = host.SetErrMode != nullptr ? host.SetErrMode(0, 1, 0) : 0;
        if (host.AddLink != nullptr)
            host.AddLink(entry.node, kRelNodeSubnet, subnet);
        if (host.SetErrMode != nullptr)
            host.SetErrMode(0, 1, previous);
        if (entry.created && entry.type == kNodeEthernet)
        {
            std::string address;
            if (!HbHostText(subnet, kNodeEthernetAddress, address) || host.SetStringAttribute == nullptr)
                continue;
            auto write = [&](const std::string& text)
            {
                BSTR value = ZelBstrFromBytes(text, CP_ACP);
                host.SetStringAttribute(entry.node, kNodeEthernetAddress, value);
                SysFreeString(value);
            };
            write(address);
            BYTE unique = 0;
            for (int tries = 0;
                 tries < kEthernetTries && HostByte(entry.node, kNodeAddressUnique, unique) && unique == 0; ++tries)
            {
                if (address.size() < 12)
                    break;
                const unsigned long next = (std::strtoul(address.substr(6, 6).c_str(), nullptr, 16) + 1) & 0xFFFFFF;
                char digits[8];
                std::snprintf(digits, sizeof digits, "%06lX", next);
                address = address.substr(0, 6) + digits;
                write(address);
            }
        }
    }
    m_toLink.clear();
}

// ---- The page ----

void ZuordnungDlg::Initialise()
{
    ReadComputerName();
    if (m_nodeList.Columns().empty())
    {
        InsertColumn(m_nodeList, 120, 130);
        InsertColumn(m_nodeList, 121, 100);
        InsertColumn(m_nodeList, 282, 100);
        InsertColumn(m_deviceList, 122, 200);
        InsertColumn(m_pairList, 124, 105);
        InsertColumn(m_pairList, 125, 105);
        InsertColumn(m_pairList, 282, 70);
        InsertColumn(m_pairList, 127, 150);
    }
    UpdateButtons();
    CMyDialogPage::Initialise();
}

void ZuordnungDlg::OnSetActive()
{
    if (m_hostSet != nullptr && HbHost().SetCurrentObjectSet != nullptr)
        HbHost().SetCurrentObjectSet(m_hostSet);
    Refresh();
}

bool ZuordnungDlg::CanClose()
{
    Refresh();
    bool active = false;
    for (int row = 0; row < m_pairList.Count(); ++row)
    {
        const NodePair* pair = PairAt(row);
        active = active || (pair != nullptr && pair->nodeEntry != nullptr && pair->nodeEntry->active);
    }
    Apply(active);
    SetFurtherWord(1);
    FreePairs();
    return true;
}

void ZuordnungDlg::InsertColumn(HbListModel& list, UINT stringId, int width)
{
    list.InsertColumn(HbModuleString(stringId), width);
}

LONG ZuordnungDlg::Refresh()
{
    ReadLogDevices();
    ReadNodes();
    FillLists();
    UpdateButtons();
    return 0;
}

LogDevEntry* ZuordnungDlg::DeviceByIndex(LONG index)
{
    for (auto& device : m_devices)
    {
        if (device->index == index)
            return device.get();
    }
    return nullptr;
}

NodeEntry* ZuordnungDlg::NodeByHandle(HSTOBJ node)
{
    for (auto& entry : m_nodes)
    {
        if (entry->node == node)
            return entry.get();
    }
    return nullptr;
}

NodePair* ZuordnungDlg::PairAt(int row) const
{
    return reinterpret_cast<NodePair*>(m_pairList.Data(row));
}

bool ZuordnungDlg::CanCarry(const NodePair& pair) const
{
    return pair.device != nullptr && pair.device->usable && NodeHasSubnet(pair.node);
}

void ZuordnungDlg::SelectFirst(HbListModel& list)
{
    if (list.Count() > 0)
        list.Select(0);
}

std::string ZuordnungDlg::SubnetName(HSTOBJ node) const
{
    std::vector<HSTOBJ> subnets;
    std::string name;
    if (!HbHostLinked(node, kRelNodeSubnet, 0, subnets) || subnets.empty() || !HbHostName(subnets.front(), name))
        return HbModuleString(288);
    return name;
}

LONG ZuordnungDlg::LogDevNameByIndex(LONG index, std::string& name)
{
    char text[256] = {};
    DWORD size = sizeof text;
    if (HbHost().LogDeviceGetEnum == nullptr || HbHost().LogDeviceGetEnum(0, index, text, &size) != 0)
        return HbReporter::Instance().Report(kEnumFailed);
    name = text;
    return 0;
}

int ZuordnungDlg::InsertLogDevRow(HbListModel& list, const LogDevEntry& device)
{
    return list.Append(device.name, device.index);
}

int ZuordnungDlg::InsertNodeRow(HbListModel& list, HSTOBJ node)
{
    std::string name;
    if (node == nullptr || !HbHostName(node, name))
        return -1;
    const int row = list.Append(name, reinterpret_cast<std::intptr_t>(node));
    std::string typeName;
    if (const LONG subnetType = SubnetTypeFor(node->objType); subnetType != 0 && HbHost().GetTypeName != nullptr)
    {
        BSTR text = nullptr;
        if (HbHost().GetTypeName(subnetType, &text) >= 0)
            typeName = ZelBytesFromBstr(text, CP_ACP);
        SysFreeString(text);
    }
    list.SetText(row, 1, typeName);
    list.SetText(row, 2, SubnetName(node));
    return row;
}

void ZuordnungDlg::FreePairs()
{
    for (int row = 0; row < m_pairList.Count(); ++row)
    {
        delete PairAt(row);
        m_pairList.SetData(row, 0);
    }
}

LONG ZuordnungDlg::FillLists()
{
    m_filling = true;
    FreePairs();
    m_pairList.Clear();
    m_deviceList.Clear();
    for (const auto& device : m_devices)
    {
        if (device->present)
        {
            device->assigned = false;
            InsertLogDevRow(m_deviceList, *device);
        }
    }
    m_nodeList.Clear();
    for (const auto& entry : m_nodes)
    {
        if (!entry->present)
            continue;
        const int row = InsertNodeRow(m_nodeList, entry->node);
        if (row < 0 || !entry->assigned)
            continue;
        if (!NodeHasSubnet(entry->node))
        {
            // Without its subnet the node stays unpaired on the page, but keeps its assignment.
            entry->active = false;
            continue;
        }
        const LogDevEntry* device = FindDevice(entry->deviceName);
        const int deviceRow = device != nullptr ? m_deviceList.FindData(device->index) : -1;
        if (deviceRow >= 0)
            Assign(row, deviceRow);
    }
    // Selecting the first interface selects a device of its type, as the list tells the page.
    if (m_nodeList.Count() > 0 && m_nodeList.Selected() < 0)
        OnNodeSelected(0);
    m_filling = false;
    return 0;
}

void ZuordnungDlg::Assign(int nodeRow, int deviceRow)
{
    HSTOBJ node = reinterpret_cast<HSTOBJ>(m_nodeList.Data(nodeRow));
    NodeEntry* entry = NodeByHandle(node);
    LogDevEntry* device = DeviceByIndex(static_cast<LONG>(m_deviceList.Data(deviceRow)));
    std::string nodeName;
    if (node == nullptr || entry == nullptr || device == nullptr || !HbHostName(node, nodeName))
        return;
    entry->assigned = true;
    if (entry->deviceName.empty())
        LogDevNameByIndex(device->index, entry->deviceName);
    device->assigned = true;

    auto* pair = new NodePair{node, device->index, device, entry};
    const int row = m_pairList.Append(nodeName, reinterpret_cast<std::intptr_t>(pair));
    m_pairList.SetText(row, 1, entry->deviceName);
    m_pairList.SetText(row, 2, SubnetName(node));

    // The first pair whose node is active keeps the online access; before it every pair that
    // can carry it is a candidate.
    std::vector<int> candidates;
    for (int other = 0; other < m_pairList.Count(); ++other)
    {
        const NodePair* scanned = PairAt(other);
        if (scanned == nullptr)
            continue;
        if (scanned->nodeEntry->active)
        {
            m_pairList.SetText(other, 3, HbModuleString(128));
            candidates.assign(1, other);
            break;
        }
        if (CanCarry(*scanned))
            candidates.push_back(other);
    }
    if (!m_filling)
    {
        if (candidates.size() == 1)
        {
            NodePair* chosen = PairAt(candidates.front());
            m_pairList.SetText(candidates.front(), 3, HbModuleString(128));
            chosen->nodeEntry->active = true;
            if (chosen != pair)
                entry->active = false;
        }
        else
        {
            char online[256] = {};
            DWORD size = sizeof online;
            if (HbHost().LogNameGetLogDevice != nullptr)
                HbHost().LogNameGetLogDevice("QnONLINE", online, &size);
            if (entry->deviceName != online)
            {
                m_pairList.SetText(row, 3, "");
                entry->active = false;
            }
            else if (CanCarry(*pair))
            {
                for (int other = 0; other < m_pairList.Count(); ++other)
                {
                    m_pairList.SetText(other, 3, "");
                    PairAt(other)->nodeEntry->active = false;
                }
                m_pairList.SetText(row, 3, HbModuleString(128));
                entry->active = true;
            }
        }
    }
    m_nodeList.Delete(nodeRow);
    m_deviceList.Delete(deviceRow);
    SelectFirst(m_deviceList);
    if (m_nodeList.Count() > 0)
        OnNodeSelected(0);
    UpdateButtons();
}

void ZuordnungDlg::OnAssign()
{
    const int nodeRow = m_nodeList.Selected();
    const int deviceRow = m_deviceList.Selected();
    if (nodeRow < 0 || deviceRow < 0)
    {
        UpdateButtons();
        return;
    }
    m_nodeList.Select(-1);
    m_deviceList.Select(-1);
    HSTOBJ node = reinterpret_cast<HSTOBJ>(m_nodeList.Data(nodeRow));
    const LogDevEntry* device = DeviceByIndex(static_cast<LONG>(m_deviceList.Data(deviceRow)));
    if (node != nullptr && (node->objType == kNodeEthernet || (device != nullptr && device->hasActiveValue)))
    {
        std::string typeName;
        BSTR text = nullptr;
        if (HbHost().GetTypeName != nullptr && HbHost().GetTypeName(node->objType, &text) >= 0)
            typeName = ZelBytesFromBstr(text, CP_ACP);
        SysFreeString(text);
        HbReporter::Instance().ReportWithText(kOwnParameterSoftware, typeName);
    }
    Assign(nodeRow, deviceRow);
}

void ZuordnungDlg::OnRelease()
{
    const int row = m_pairList.Selected();
    NodePair* pair = PairAt(row);
    if (pair == nullptr)
    {
        UpdateButtons();
        return;
    }
    const int nodeRow = InsertNodeRow(m_nodeList, pair->node);
    pair->nodeEntry->assigned = false;
    pair->nodeEntry->active = false;
    m_nodeList.Select(nodeRow);
    const int deviceRow = InsertLogDevRow(m_deviceList, *pair->device);
    pair->device->assigned = false;
    m_deviceList.Select(deviceRow);
    delete pair;
    m_pairList.SetData(row, 0);
    m_pairList.Delete(row);
    // The online access moves to the first remaining pair that can carry it.
    bool anyActive = false;
    for (int other = 0; other < m_pairList.Count(); ++other)
        anyActive = anyActive || PairAt(other)->nodeEntry->active;
    if (!anyActive)
    {
        for (int other = 0; other < m_pairList.Count(); ++other)
        {
            if (CanCarry(*PairAt(other)))
            {
                m_pairList.SetText(other, 3, HbModuleString(128));
                PairAt(other)->nodeEntry->active = true;
                break;
            }
        }
    }
    UpdateButtons();
}

void ZuordnungDlg::OnActive()
{
    const int selected = m_pairList.Selected();
    NodePair* pair = PairAt(selected);
    if (pair == nullptr)
        return;
    for (int other = 0; other < m_pairList.Count(); ++other)
    {
        if (other == selected)
            continue;
        m_pairList.SetText(other, 3, "");
        PairAt(other)->nodeEntry->active = false;
    }
    const bool nowActive = m_pairList.Text(selected, 3) != HbModuleString(128);
    m_pairList.SetText(selected, 3, nowActive ? HbModuleString(128) : "");
    pair->nodeEntry->active = nowActive;
    m_activeChecked = nowActive;
}

void ZuordnungDlg::OnPanel()
{
    if (HbHost().RunDvPCPanal != nullptr)
        HbHost().RunDvPCPanal("QnONLINE", 0, 1);
    Refresh();
}

void ZuordnungDlg::OnNodeSelected(int row)
{
    m_nodeList.Select(row);
    HSTOBJ node = reinterpret_cast<HSTOBJ>(m_nodeList.Data(m_nodeList.Selected()));
    if (node != nullptr)
    {
        const LogDevEntry* current = DeviceByIndex(static_cast<LONG>(m_deviceList.Data(m_deviceList.Selected())));
        if (m_deviceList.Selected() < 0 || current == nullptr || current->type != node->objType)
        {
            m_deviceList.Select(-1);
            for (int other = 0; other < m_deviceList.Count(); ++other)
            {
                const LogDevEntry* device = DeviceByIndex(static_cast<LONG>(m_deviceList.Data(other)));
                if (device != nullptr && device->type == node->objType)
                {
                    m_deviceList.Select(other);
                    break;
                }
            }
        }
    }
    UpdateButtons();
}

void ZuordnungDlg::OnDeviceOrPairSelected()
{
    UpdateButtons();
}

void ZuordnungDlg::OnListFocus(int listId)
{
    HbListModel& list = listId == kIdNodes ? m_nodeList : listId == kIdDevices ? m_deviceList : m_pairList;
    if (list.Selected() < 0)
        SelectFirst(list);
    UpdateButtons();
}

void ZuordnungDlg::UpdateButtons()
{
    m_assignEnabled = m_releaseEnabled = m_activeEnabled = m_activeChecked = false;
    if (!IsEditable())
        return;
    HSTOBJ node = reinterpret_cast<HSTOBJ>(m_nodeList.Data(m_nodeList.Selected()));
    const LogDevEntry* device = m_deviceList.Selected() >= 0
                                    ? DeviceByIndex(static_cast<LONG>(m_deviceList.Data(m_deviceList.Selected())))
                                    : nullptr;
    if (node != nullptr && device != nullptr)
    {
        const bool fits =
            device->type == node->objType ||
            (device->type == kTypeAnyBusDevice && (node->objType == kNodeSulvic || node->objType == kNodeProfibus));
        m_assignEnabled = fits && NodeHasSubnet(node);
    }
    if (const NodePair* pair = PairAt(m_pairList.Selected()))
    {
        m_releaseEnabled = true;
        m_activeEnabled = CanCarry(*pair);
        m_activeChecked = pair->nodeEntry->active;
    }
}
