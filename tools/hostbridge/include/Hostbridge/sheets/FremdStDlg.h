// FremdStDlg: the interfaces page (" Schnittstellen ") of a station as a model without
// windows: the rows of the station's nodes, new nodes of a type the user chooses (NodeTypeDlg),
// a node's own properties, its deletion, and the generation of a node's local database with
// the message that tells its outcome.
#pragma once

#include <Hostbridge/sheets/CMyPropertySheet.h>
#include <Hostbridge/sheets/HbListModel.h>
#include <Hostbridge/host/HostApi.h>

#include <functional>
#include <string>
#include <vector>

class NamedTableElement;

// The type choice of a new node (template 102): the host's node types, and "Ethernet/IP
// Schnittstelle" (item data 131) in projects that offer it.
class NodeTypeDlg final
{
public:
    struct Item
    {
        std::string text;
        LONG type = 0;
    };

    explicit NodeTypeDlg(HSTOBJ stationHandle);
    // Lists every type the host names for the abstract node type 11.
    void Fill();
    const std::vector<Item>& Items() const { return m_items; }
    // OK (or a double click): the chosen item's data, 0 without a selection.
    void Choose(int index)
    {
        m_chosen = index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[index].type : 0;
    }
    LONG ChosenType() const { return m_chosen; }

    static constexpr LONG kEthernetIpItem = 131;

private:
    HSTOBJ m_handle;
    std::vector<Item> m_items;
    LONG m_chosen = 0;
};

// Runs the type choice modally: true with OK.
using HbNodeTypeRunner = std::function<bool(NodeTypeDlg&)>;

class FremdStDlg final : public CMyDialogPage
{
public:
    struct Row
    {
        HSTOBJ node = nullptr;
        std::string name;
        std::string type;
        std::string address;
        std::string subnet;
    };
    // Controls of the page (template 100).
    static constexpr int kIdList = 118;
    static constexpr int kIdNew = 117;
    static constexpr int kIdProperties = 119;
    static constexpr int kIdDelete = 120;
    static constexpr int kIdGenerate = 1088;

    FremdStDlg(NamedTableElement& station, HSTOBJ stationHandle, std::string objectPath, LONG verbFlags);

    // Reads the station's nodes into the rows; 0, or -1 when the host cannot give them.
    LONG Refresh();
    const std::vector<Row>& Rows() const { return m_rows; }
    HbListModel& List() { return m_list; }
    BYTE HighestPtpNumber() const { return m_highestPtp; }
    // Whether the page offers the generation (Dv/PC stations only).
    bool OffersDatabase() const;
    // Generates the database of the row's node; the form follows the path (".TXT" text, else
    // records). 0, or the message number that was logged (1854 to 1857).
    LONG GenerateDatabase(size_t row, const std::string& path);
    // "%s(%d)" with the smallest number from 1 that no name in use carries.
    static std::string NewNodeName(const std::string& typeName, const std::vector<std::string>& names);

    // Page: activation refreshes (a failure closes the sheet), closing accepts.
    void OnSetActive() override;
    bool CanClose() override;
    void InsertColumn(UINT stringId, int width);
    // Commands: a new node (117), its properties (119, double click), deletion (120).
    void OnNew(const HbNodeTypeRunner& runTypeChoice);
    void OnProperties();
    void OnDelete();
    void OnSelect(int row);

    bool NewEnabled() const { return m_newEnabled; }
    bool PropertiesEnabled() const { return m_propertiesEnabled; }
    bool DeleteEnabled() const { return m_deleteEnabled; }
    bool GenerateEnabled() const { return m_generateEnabled; }
    // Whether the page asked the sheet to close (activation failed).
    bool WantsSheetClosed() const { return m_closeSheet; }

private:
    void DisableRowButtons();
    void LogCommonError13();
    std::string NodePath(const std::string& nodeName) const;

    NamedTableElement& m_station;
    HSTOBJ m_handle;
    std::string m_path;
    LONG m_flags;
    HSTOBJSET m_hostSet = nullptr;
    HSTOBJSET m_rememberedSet = nullptr;
    std::vector<Row> m_rows;
    HbListModel m_list;
    BYTE m_highestPtp = 0;
    int m_selected = -1;
    bool m_newEnabled = false;
    bool m_propertiesEnabled = false;
    bool m_deleteEnabled = false;
    bool m_generateEnabled = false;
    bool m_closeSheet = false;
};
