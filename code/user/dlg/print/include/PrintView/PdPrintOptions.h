// PdPrintOptions: the print options record: the objects chosen for printing by kind, the
// print-everything flag, page counters, a row or line range and a last flag.
#pragma once

#include <Ifaceset/object/Pd_ID.h>

#include <array>
#include <vector>

class PdPrintOptions
{
public:
    // The chosen objects by kind; the second list holds the symbol tables.
    std::array<std::vector<Pd_ID>, 5> m_Ids;
    int m_bPrintAll = 0;
    std::array<int, 5> m_nPageCounters{};
    int m_nFirstRow = -1; // -1: no range
    int m_nLastRow = -1;
    int m_bLast = 0;

    // The flags of the system block and the cross-reference views (in the counters).
    int& SystemBlock() { return m_nPageCounters[0]; }
    int SystemBlock() const { return m_nPageCounters[0]; }
    int& CrossReference() { return m_nPageCounters[1]; }
    int& BitUsage() { return m_nPageCounters[2]; }
    int& ByteUsage() { return m_nPageCounters[3]; }
    int& EdgeUsage() { return m_nPageCounters[4]; }

    // Empties the record with the print-everything flag 0.
    void Clear();
};

// The application's print options (the choices of the last print dialog), process-wide.
PdPrintOptions* PdGetAppPrintOptions();
