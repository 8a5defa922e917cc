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
    // Until the print dialog fills it, the record holds no choice: the preview shows every
    // object of each component, as it does again after it closes.
    static PdPrintOptions options = []
    {
        PdPrintOptions own;
        own.m_bPrintAll = 1;
        return own;
    }();
    return &options;
}
