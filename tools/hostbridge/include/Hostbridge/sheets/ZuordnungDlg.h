// ZuordnungDlg: the Dv/PC assignment ("THAT'S ME") of a Dv/PC station to this computer: the
// computer's logical devices, the station's interfaces (nodes), their automatic pairing, and
// writing and releasing an assignment; and the page " Zuordnung " on which the user pairs
// nodes and devices by hand. This is the page's model, free of any window; the window layer
// shows its three lists, two buttons and check box.
#pragma once

#include <Hostbridge/sheets/CMyPropertySheet.h>
#include <Hostbridge/sheets/HbListModel.h>
#include <Hostbridge/host/HostApi.h>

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

// The data of a row of the list of pairs.
struct NodePair
{
    HSTOBJ node = nullptr;
    LONG deviceIndex = 0;
    LogDevEntry* device = nullptr;
    NodeEntry* nodeEntry = nullptr;
};

class ZuordnungDlg final : public CMyDialogPage
{
public:
    // Controls of the page (template 133).
    static constexpr int kIdAssign = 1079;
    static constexpr int kIdRelease = 1080;
    static constexpr int kIdActive = 1090;
    static constexpr int kIdPanel = 1082;
    static constexpr int kIdNodes = 118;
    static constexpr int kIdDevices = 119;
    static constexpr int kIdPairs = 121;

    ZuordnungDlg(DvStation& station, HSTOBJ handle, void* parent = nullptr);
    ~ZuordnungDlg() override;

    // Page: the columns at set-up, a refresh on activation, the assignment written on close.
    void Initialise() override;
    void OnSetActive() override;
    bool CanClose() override;
    void OnCancel() override { FreePairs(); }

    // ReadLogDevices, ReadNodes, FillLists, UpdateButtons.
    LONG Refresh();
    LONG FillLists();
    int InsertLogDevRow(HbListModel& list, const LogDevEntry& device);
    int InsertNodeRow(HbListModel& list, HSTOBJ node);
    void InsertColumn(HbListModel& list, UINT stringId, int width);
    // Pairs the node of the interface row with the device of the device row.
    void Assign(int nodeRow, int deviceRow);
    void UpdateButtons();
    void FreePairs();
    // The name of the node's subnet, or "--- nicht vernetzt ---".
    std::string SubnetName(HSTOBJ node) const;
    // The enumeration name of the device index; 0, or the reported error value of 1828.
    LONG LogDevNameByIndex(LONG index, std::string& name);

    // Commands: assign (1079), release (1080), online access (1090), the interface-setting
    // panel (1082); a new selection in the list of interfaces; a list that gets the focus.
    void OnAssign();
    void OnRelease();
    void OnActive();
    void OnPanel();
    void OnNodeSelected(int row);
    void OnDeviceOrPairSelected();
    void OnListFocus(int listId);

    HbListModel& NodeList() { return m_nodeList; }
    HbListModel& DeviceList() { return m_deviceList; }
    HbListModel& PairList() { return m_pairList; }
    bool AssignEnabled() const { return m_assignEnabled; }
    bool ReleaseEnabled() const { return m_releaseEnabled; }
    bool ActiveEnabled() const { return m_activeEnabled; }
    bool ActiveChecked() const { return m_activeChecked; }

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
    LogDevEntry* DeviceByIndex(LONG index);
    NodeEntry* NodeByHandle(HSTOBJ node);
    NodePair* PairAt(int row) const;
    bool CanCarry(const NodePair& pair) const;
    void SelectFirst(HbListModel& list);
    // The subnet type that relation 9 allows for the node type, 0 when the host names none.
    LONG SubnetTypeFor(LONG nodeType) const;
    // AutoAssign: nodes for devices without one, and links of the nodes to their subnets.
    void CreateNodes();
    void LinkNodes();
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
    void* m_parent = nullptr;
    // The host's object set that was current when the page was built.
    HSTOBJSET m_hostSet = nullptr;
    bool m_filling = false;
    HbListModel m_nodeList;
    HbListModel m_deviceList;
    HbListModel m_pairList;
    bool m_assignEnabled = false;
    bool m_releaseEnabled = false;
    bool m_activeEnabled = false;
    bool m_activeChecked = false;
};

// Marks the online access as changed for the interface-setting tool.
void HbMarkAccessChanged();
