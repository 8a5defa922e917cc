// The exported functions of the event log: composing each kind of event and reading the
// pending events back.
#include "Eventkeep/Eventkeep.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include <Ifaceset/object/EXString.h>

#include "CEventLog.h"
#include "Eventkeep/CEventFrame.h"

namespace
{

// Frame texts of the messages.
constexpr int kTextDownloadLadFbd = 10609; // name, network
constexpr int kTextDownloadStl = 10610;    // name, network, line
constexpr int kTextCell = 11079;           // network, row, column, code low
constexpr int kTextNetwork = 11080;        // network, code low
constexpr int kTextItem = 11085;           // item
constexpr int kTextUnknownSymbol = 11084;  // unit, symbol
constexpr int kTextSdbWarning = 11087;     // code low, code text
constexpr int kTextSdbError = 11088;       // code low, code text
constexpr int kTextStl = 11090;            // network, line, code low
constexpr int kTextDataBlock = 11093;      // name, line, code low
constexpr int kTextDownload = 11094;       // number, inner text
constexpr int kTextRmeLadFbd = 11095;      // name, network, row, column, code low
constexpr int kTextRmeStl = 11096;         // name, network, line, code low

CString Text(int id)
{
    return EXString(id);
}
// The text of a status code is the text whose id is the whole code.
CString CodeText(LONG code)
{
    return EXString(static_cast<int>(code));
}
unsigned CodeLow(LONG code)
{
    return static_cast<unsigned>(code) & 0xFFFFu;
}

// The item text and a blank, or nothing for item -1.
CString ItemText(int item)
{
    if (item == -1)
        return CString();
    return CEventFrame::Fill(Text(kTextItem), {item + 1}) + " ";
}

std::unique_ptr<CLogEvent> NewEvent(DWORD pathType, LONG code)
{
    auto event = std::make_unique<CLogEvent>();
    event->m_path.pathType = pathType;
    event->m_path.status = code;
    return event;
}

// Runs a send; an event that cannot be made leaves the log as it was.
template <class F> ULONG Send(F&& compose)
{
    try
    {
        std::unique_ptr<CLogEvent> event = compose();
        if (event)
            CEventLog::Instance().Add(std::move(event));
    }
    catch (const std::bad_alloc&)
    {
    }
    return 0;
}

// The unit and the symbol that no table holds, behind the code's text; nothing without a symbol.
CString UnknownSymbolText(const CString* pUnit, const CString* pSymbol)
{
    if (pUnit == nullptr || pSymbol == nullptr)
        return CString();
    return " " + CEventFrame::Fill(Text(kTextUnknownSymbol), {*pUnit, *pSymbol});
}

ULONG SendLadFbd(DWORD pathType, LONG code, const Pd_ID& pou, WORD network, BYTE row, BYTE column, int item,
                 const CString* pUnit = nullptr, const CString* pSymbol = nullptr)
{
    return Send(
        [&]
        {
            auto event = NewEvent(pathType, code);
            EVENT_LADFBD_PATH& path = event->m_path.ladFbd;
            path.pouId = pou;
            path.network = network;
            path.row = row;
            path.column = column;
            CString location;
            if (row == EVENT_NO_POSITION && column == EVENT_NO_POSITION)
            {
                path.depth = EVENT_DEPTH_NETWORK;
                location = CEventFrame::Fill(Text(kTextNetwork), {network + 1, CodeLow(code)});
            }
            else
            {
                path.depth = EVENT_DEPTH_CELL;
                location = CEventFrame::Fill(Text(kTextCell), {network + 1, row + 1, column + 1, CodeLow(code)}) +
                           ItemText(item);
            }
            event->m_strText = location + CodeText(code) + UnknownSymbolText(pUnit, pSymbol);
            return event;
        });
}

ULONG SendLadFbdDownload(DWORD pathType, LONG code, WORD number, const Pd_ID& pou, LPCSTR name, WORD network)
{
    if (name == nullptr)
        return 0;
    return Send(
        [&]
        {
            auto event = NewEvent(pathType, code);
            EVENT_LADFBD_PATH& path = event->m_path.ladFbd;
            path.pouId = pou;
            path.network = network;
            path.depth = EVENT_DEPTH_NETWORK;
            CString inner = CEventFrame::Fill(Text(kTextDownloadLadFbd), {name, network + 1}) + ": " + CodeText(code);
            event->m_strText = CEventFrame::Fill(Text(kTextDownload), {number, inner});
            return event;
        });
}

ULONG SendLadFbdRme(DWORD pathType, LONG code, const Pd_ID& pou, LPCSTR name, WORD network, BYTE row, BYTE column,
                    WORD value)
{
    if (name == nullptr)
        return 0;
    return Send(
        [&]
        {
            auto event = NewEvent(pathType, code);
            EVENT_LADFBD_PATH& path = event->m_path.ladFbd;
            path.pouId = pou;
            path.network = network;
            path.row = row;
            path.column = column;
            path.depth = EVENT_DEPTH_CELL;
            event->m_strText =
                CEventFrame::Fill(Text(kTextRmeLadFbd), {name, network + 1, row + 1, column + 1, CodeLow(code)}) +
                CEventFrame::Fill(CodeText(code), {value});
            return event;
        });
}

} // namespace

ULONG LOG_SendLADEvent(LONG code, Pd_ID pou, WORD network, BYTE row, BYTE column, int item)
{
    return SendLadFbd(EVENT_PATH_LAD, code, pou, network, row, column, item);
}

ULONG LOG_SendFBDEvent(LONG code, Pd_ID pou, WORD network, BYTE row, BYTE column, int item)
{
    return SendLadFbd(EVENT_PATH_FBD, code, pou, network, row, column, item);
}

namespace
{
ULONG SendStl(LONG code, const Pd_ID& pou, WORD network, DWORD line, int item, const CString* pUnit,
              const CString* pSymbol)
{
    return Send(
        [&]
        {
            auto event = NewEvent(EVENT_PATH_STL, code);
            event->m_path.stl.pouId = pou;
            event->m_path.stl.network = network;
            event->m_path.stl.line = line;
            event->m_strText = CEventFrame::Fill(Text(kTextStl), {network + 1, line + 1, CodeLow(code)}) +
                               ItemText(item) + CodeText(code) + UnknownSymbolText(pUnit, pSymbol);
            return event;
        });
}
} // namespace

ULONG LOG_SendSTLEvent(LONG code, Pd_ID pou, WORD network, DWORD line, int item)
{
    return SendStl(code, pou, network, line, item, nullptr, nullptr);
}

ULONG LOG_SendLADSymbolEvent(LONG code, Pd_ID pou, WORD network, BYTE row, BYTE column, int item, const CString& unit,
                             const CString& symbol)
{
    return SendLadFbd(EVENT_PATH_LAD, code, pou, network, row, column, item, &unit, &symbol);
}

ULONG LOG_SendFBDSymbolEvent(LONG code, Pd_ID pou, WORD network, BYTE row, BYTE column, int item, const CString& unit,
                             const CString& symbol)
{
    return SendLadFbd(EVENT_PATH_FBD, code, pou, network, row, column, item, &unit, &symbol);
}

ULONG LOG_SendSTLSymbolEvent(LONG code, Pd_ID pou, WORD network, DWORD line, int item, const CString& unit,
                             const CString& symbol)
{
    return SendStl(code, pou, network, line, item, &unit, &symbol);
}

ULONG LOG_SendDBEvent(LONG code, Pd_ID dataBlock, const CString& name, DWORD line, int item)
{
    return Send(
        [&]
        {
            auto event = NewEvent(EVENT_PATH_DATA_BLOCK, code);
            event->m_path.db.dbId = dataBlock;
            event->m_path.db.line = line;
            event->m_strText = CEventFrame::Fill(Text(kTextDataBlock), {name, line + 1, CodeLow(code)}) +
                               ItemText(item) + CodeText(code);
            return event;
        });
}

ULONG LOG_SendDBOverlapEvent(LONG code, Pd_ID dataBlock, const CString& name, DWORD line, const CString& otherName,
                             DWORD otherLine)
{
    return Send(
        [&]
        {
            auto event = NewEvent(EVENT_PATH_DATA_BLOCK, code);
            event->m_path.db.dbId = dataBlock;
            event->m_path.db.line = line;
            event->m_strText = CEventFrame::Fill(Text(kTextDataBlock), {name, line + 1, CodeLow(code)}) +
                               CEventFrame::Fill(CodeText(code), {otherLine + 1, otherName});
            return event;
        });
}

ULONG LOG_SendLADDownloadEvent(LONG code, WORD number, Pd_ID pou, LPCSTR name, WORD network)
{
    return SendLadFbdDownload(EVENT_PATH_LAD, code, number, pou, name, network);
}

ULONG LOG_SendFBDDownloadEvent(LONG code, WORD number, Pd_ID pou, LPCSTR name, WORD network)
{
    return SendLadFbdDownload(EVENT_PATH_FBD, code, number, pou, name, network);
}

ULONG LOG_SendSTLDownloadEvent(LONG code, WORD number, Pd_ID pou, LPCSTR name, WORD network, DWORD line)
{
    if (name == nullptr)
        return 0;
    return Send(
        [&]
        {
            auto event = NewEvent(EVENT_PATH_STL, code);
            event->m_path.stl.pouId = pou;
            event->m_path.stl.network = network;
            event->m_path.stl.line = line;
            CString inner =
                CEventFrame::Fill(Text(kTextDownloadStl), {name, network + 1, line + 1}) + ": " + CodeText(code);
            event->m_strText = CEventFrame::Fill(Text(kTextDownload), {number, inner});
            return event;
        });
}

ULONG LOG_SendLADRMEEvent(LONG code, Pd_ID pou, LPCSTR name, WORD network, BYTE row, BYTE column, WORD value)
{
    return SendLadFbdRme(EVENT_PATH_LAD, code, pou, name, network, row, column, value);
}

ULONG LOG_SendFBDRMEEvent(LONG code, Pd_ID pou, LPCSTR name, WORD network, BYTE row, BYTE column, WORD value)
{
    return SendLadFbdRme(EVENT_PATH_FBD, code, pou, name, network, row, column, value);
}

ULONG LOG_SendSTLRMEEvent(LONG code, Pd_ID pou, LPCSTR name, WORD network, DWORD line, WORD value)
{
    if (name == nullptr)
        return 0;
    return Send(
        [&]
        {
            auto event = NewEvent(EVENT_PATH_STL, code);
            event->m_path.stl.pouId = pou;
            event->m_path.stl.network = network;
            event->m_path.stl.line = line;
            event->m_strText = CEventFrame::Fill(Text(kTextRmeStl), {name, network + 1, line + 1, CodeLow(code)}) +
                               CEventFrame::Fill(CodeText(code), {value});
            return event;
        });
}

ULONG LOG_SendSDBEvent(LOG_EVENT_CLASS eventClass, LONG code, WORD value)
{
    return Send(
        [&]
        {
            auto event = NewEvent(EVENT_PATH_NONE, code);
            event->m_eClass = eventClass;
            if (eventClass == LOG_EVENT_CLASS_ERROR || eventClass == LOG_EVENT_CLASS_WARNING)
            {
                const int frame = eventClass == LOG_EVENT_CLASS_ERROR ? kTextSdbError : kTextSdbWarning;
                CString codeText = CEventFrame::Fill(CodeText(code), {value});
                event->m_strText = CEventFrame::Fill(Text(frame), {CodeLow(code), codeText});
            }
            return event;
        });
}

ULONG LOG_SendInfo(LPCSTR text)
{
    if (text == nullptr)
        return 0;
    return Send(
        [&]
        {
            auto event = NewEvent(EVENT_PATH_NONE, 0);
            event->m_strText = text;
            return event;
        });
}

ULONG LOG_GetNumEvents(int* count)
{
    if (count != nullptr)
        *count = CEventLog::Instance().GetCount();
    return 0;
}

ULONG LOG_GetEventAt(int index, LPSTR text, EVENT_PATH_UNION* path)
{
    const CLogEvent* event = CEventLog::Instance().GetAt(index);
    if (event == nullptr)
        return 0;
    if (text != nullptr)
    {
        const size_t count =
            std::min<size_t>(static_cast<size_t>(event->m_strText.GetLength()), EVENT_TEXT_BUFFER_SIZE - 1);
        std::memcpy(text, event->m_strText.GetString(), count);
        text[count] = '\0';
    }
    if (path != nullptr)
        *path = event->m_path;
    return 0;
}

ULONG LOG_ClearEvents()
{
    CEventLog::Instance().Clear();
    return 0;
}

ULONG LOG_TruncateEvents(int count)
{
    CEventLog::Instance().Truncate(count);
    return 0;
}

ULONG LOG_DumpEvents()
{
    return 0;
}
