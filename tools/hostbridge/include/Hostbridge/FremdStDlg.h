// FremdStDlg: the interfaces page (" Schnittstellen ") of a station as a model without
// windows: the rows of the station's nodes, the names and numbers of new nodes, and the
// generation of a node's local database with the message that tells its outcome.
#pragma once

#include "Hostbridge/CMyPropertySheet.h"
#include "Hostbridge/HostApi.h"

#include <string>
#include <vector>

class NamedTableElement;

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

    FremdStDlg(NamedTableElement& station, HSTOBJ stationHandle, std::string objectPath, LONG verbFlags);

    // Reads the station's nodes into the rows; 0, or -1 when the host cannot give them.
    LONG Refresh();
    const std::vector<Row>& Rows() const { return m_rows; }
    BYTE HighestPtpNumber() const { return m_highestPtp; }
    // Whether the page offers the generation (Dv/PC stations only).
    bool OffersDatabase() const;
    // Generates the database of the row's node; the form follows the path (".TXT" text, else
    // records). 0, or the message number that was logged (1854 to 1857).
    LONG GenerateDatabase(size_t row, const std::string& path);
    // "%s(%d)" with the smallest number from 1 that no name in use carries.
    static std::string NewNodeName(const std::string& typeName, const std::vector<std::string>& names);

private:
    NamedTableElement& m_station;
    HSTOBJ m_handle;
    std::string m_path;
    LONG m_flags;
    std::vector<Row> m_rows;
    BYTE m_highestPtp = 0;
};
