// The print options record.
#include <PrintView/PdPrintOptions.h>

void PdPrintOptions::Clear()
{
    for (auto& list : m_Ids)
        list.clear();
    m_bPrintAll = 0;
    m_nPageCounters.fill(0);
    m_nFirstRow = -1;
    m_nLastRow = -1;
    m_bLast = 0;
}

PdPrintOptions* PdGetAppPrintOptions()
{
    static PdPrintOptions options;
    return &options;
}
