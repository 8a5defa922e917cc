// ZuordnungDlg: the Dv/PC assignment ("THAT'S ME") of a Dv/PC station to this computer: the
// computer's logical devices, the station's interfaces (nodes), their automatic pairing, and
// writing and releasing an assignment. This is the page's model, free of any window; the
// property page shows and edits it.
#pragma once

#include "Hostbridge/HostApi.h"

#include <memory>
#include <string>
#include <vector>

class DvStation;

inline constexpr LONG kAttrComputerName = 101;
inline constexpr LONG kNodeSubnetNumber = 45067;
inline constexpr LONG kNodeDeviceName = 45068;
inline constexpr LONG kNodeAssigned = 45069;
inline constexpr LONG kNodeActive = 45075;
inline constexpr LONG kNodeWithIp = 4063;
inline constexpr LONG kRelStationNodes = 10;
inline constexpr LONG kRelNodeSubnet = 9;
inline constexpr LONG kTypeAnyBusDevice = 0x145205;
// The verbs of the assignment family ("THAT´S ME" carries the acute accent of the Western code page).
inline constexpr const char* kVerbThatsMe = "THAT\xB4S ME";
inline constexpr const char* kVerbThatWasMe = "THAT WAS ME";
inline constexpr const char* kVerbSuspendResume = "THAT\xB4S ME SUSPEND/RESUME";

// This computer's name, as the assignment records it.
std::string HbThisComputerName();

struct LogDevEntry
{
    std::string name;
    LONG index = 0;
    std::string subnetNumber;
    std::string nodeId;
    LONG type = 0;
    LONG protocol = 1;
    bool present = false;
    bool assigned = false;
    bool usable = true;
    bool hasActiveValue = false;
};

struct NodeEntry
{
    HSTOBJ node = nullptr;
    std::string subnetNumber;
    std::string objectId;
    std::string deviceName;
    bool present = false;
    bool assigned = false;
    bool registered = false;
    LONG type = 0;
    LONG protocol = 1;
    bool active = false;
    bool created = false;
};

class ZuordnungDlg final
{
public:
    ZuordnungDlg(DvStation& station, HSTOBJ handle);

    static LONG CpTypeToNodeType(const std::string& cpType);

    void ReadComputerName();
    LONG ReadLogDevices();
    LONG ReadNodes();
    // 1, or 0 when some type and protocol has several candidates on one side.
    LONG BuildCandidates();
    // 0 done, -1 not decidable, else the error value of Apply.
    LONG AutoAssign();
    // 0 chosen, 1 none.
    LONG ChooseOnlineAccess();
    LONG Apply(bool thisComputer);
    // "THAT WAS ME" for a station: 0 released, 1 it had no assignment.
    LONG ReleaseStation(DvStation& station, HSTOBJ handle);
    void StoreComputerName(DvStation& station);
    std::string UniqueLogDevName(LONG type, LONG protocol) const;
    std::string CurrentOnlineDevice() const;

    std::vector<std::unique_ptr<LogDevEntry>>& Devices() { return m_devices; }
    std::vector<std::unique_ptr<NodeEntry>>& Nodes() { return m_nodes; }
    const std::string& ComputerName() const { return m_computerName; }
    const std::string& OnlineDevice() const { return m_onlineDevice; }

private:
    LogDevEntry* FindDevice(const std::string& name);
    bool NodeHasSubnet(HSTOBJ node) const;
    std::string ProjectKey(const char* what) const;
    LONG SetDeviceValue(const std::string& device, const std::string& key, const std::string& value);
    void NodeVerb(HSTOBJ node, const char* verb, const std::string& device, LONG flags);

    DvStation& m_station;
    HSTOBJ m_handle;
    std::string m_computerName;
    bool m_standsForThis = false;
    bool m_gridsBuilt = false;
    std::vector<std::unique_ptr<LogDevEntry>> m_devices;
    std::vector<std::unique_ptr<NodeEntry>> m_nodes;
    std::vector<LogDevEntry> m_toCreate;
    std::vector<NodeEntry> m_toLink;
    std::string m_onlineDevice;
};

// Marks the online access as changed for the interface-setting tool.
void HbMarkAccessChanged();
