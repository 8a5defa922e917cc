// BlockJournal: held project changes of a decoded block and their replay.
#include "BlockJournal.h"

#include <win/CodePage.h>

#include <cstring>

namespace
{

// Holds project changes as a list of records and later issues them as calls on the project's
// interfaces. The Add and Set methods append to the list and touch no project, so decoding can
// stop at any point without effect. Replay then walks the list in the order it was filled, which
// makes the order of the Add calls the order of the project calls. Bytes of unknown records are
// gathered during the walk and handed over at each flush; a library record joins them when the
// project does not accept it.
std::u16string Wide(const std::string& text)
{
    return ZelToUtf16(text);
}

} // namespace

// Appends a record and returns a reference into the vector. The next call may move the storage, so
// a caller must finish with one record before it asks for another.
BlockJournal::Op& BlockJournal::New(Kind kind)
{
    Op& op = m_Ops.emplace_back();
    op.kind = kind;
    return op;
}

// The library counter restarts with the list: Replay sizes its acceptance table by the counter and
// indexes it with the numbers stored in the records, so the two must stay in step.
void BlockJournal::Clear()
{
    m_Ops.clear();
    m_nLibraries = 0;
}

void BlockJournal::AddBlock(LONG type, LONG number, const sBLOCKZel_TIMESTAMP& created,
                            const sBLOCKZel_TIMESTAMP& modified, LONG language, LONG clientInfo)
{
    Op& op = New(Kind::Block);
    op.a = type;
    op.b = number;
    // The slots a to e mean something different for each kind; Replay must read them back in the
    // arrangement used by the matching Add method.
    op.created = created;
    op.modified = modified;
    op.c = language;
    op.d = clientInfo;
}

void BlockJournal::AddPOU(LONG pouType, LONG pouNumber, const std::string& name, BYTE major, BYTE minor,
                          LONG attributes, const BYTE* pScrambledPassword, BOOL isProtected)
{
    Op& op = New(Kind::Pou);
    op.a = pouType;
    op.b = pouNumber;
    op.text = name;
    op.c = major;
    op.d = minor;
    op.e = attributes;
    // Exactly four bytes are read, so the pointer must not be null. They are kept in the form
    // given; no scrambling happens here or in Replay.
    std::memcpy(op.password, pScrambledPassword, 4);
    // The protection flag travels as the first element of bytes, which is why Replay can read
    // index 0 without checking the size.
    op.bytes.push_back(isProtected ? 1 : 0);
}

void BlockJournal::AddSubParameter(LONG pouNumber, LONG index, const sBLOCKZel_SUBPARAM_INFO& param)
{
    Op& op = New(Kind::SubParameter);
    op.a = pouNumber;
    op.b = index;
    op.param = param;
}

void BlockJournal::AddNetwork(LONG pouType, LONG pouNumber)
{
    Op& op = New(Kind::Network);
    op.a = pouType;
    op.b = pouNumber;
}

void BlockJournal::AddInstructionID(LONG pouType, LONG pouNumber, LONG network, LONG id)
{
    Op& op = New(Kind::InstructionId);
    op.a = pouType;
    op.b = pouNumber;
    op.c = network;
    op.d = id;
}

void BlockJournal::AddOperand(LONG pouType, LONG pouNumber, LONG network, LONG instruction,
                              const sBLOCKZel_OPERAND& operand)
{
    Op& op = New(Kind::Operand);
    op.a = pouType;
    op.b = pouNumber;
    op.c = network;
    op.d = instruction;
    op.e = operand.eOperandType;
    op.address = operand.sAddress;
    op.literalType = operand.sLiteral.eType;
    op.literalSize = operand.sLiteral.eSize;
    // A null pointer or a length of zero or less leaves bytes empty, and Replay turns that into a
    // null value with length 0.
    if (operand.sLiteral.pValue != nullptr && operand.sLiteral.nBytes > 0)
        op.bytes.assign(operand.sLiteral.pValue, operand.sLiteral.pValue + operand.sLiteral.nBytes);
}

void BlockJournal::AddLibrary(const sBLOCKZel_ADDRESS_STRUCT& address, const GUID& guid, LONG major, LONG minor,
                              const ByteVec& record)
{
    // One library gives two records sharing an index: the call itself and a marker for its place
    // in the unknown data. This record is filled completely first, because the second New may
    // invalidate the reference.
    Op& op = New(Kind::Library);
    op.address = address;
    op.guid = guid;
    op.a = major;
    op.b = minor;
    op.c = m_nLibraries;
    op.bytes = record;
    // Where the record stands among the unknown data, should the project refuse it.
    Op& place = New(Kind::UnknownLibrary);
    // The counter moves on only here, after both records have taken the same index: the first
    // library gets 0 twice and leaves the counter at 1.
    place.c = m_nLibraries++;
    place.bytes = record;
}

void BlockJournal::AppendUnknown(const ByteVec& record)
{
    New(Kind::Unknown).bytes = record;
}

void BlockJournal::FlushUnknown()
{
    New(Kind::FlushUnknown);
}

void BlockJournal::SetPOUGuid(LONG pouType, LONG pouNumber, const GUID& guid)
{
    Op& op = New(Kind::PouGuid);
    op.a = pouType;
    op.b = pouNumber;
    op.guid = guid;
}

void BlockJournal::AddOBWizard(const ByteVec& data)
{
    New(Kind::ObWizard).bytes = data;
}

void BlockJournal::AddSystemParameter(LONG id, const ByteVec& data)
{
    Op& op = New(Kind::SystemParameter);
    op.a = id;
    op.bytes = data;
}

void BlockJournal::AddDBBinaryData(const ByteVec& data)
{
    New(Kind::DbBinary).bytes = data;
}

void BlockJournal::AddDBTab(LONG tabId, const std::string& name, const BYTE* pPassword, LONG attributes)
{
    Op& op = New(Kind::DbTab);
    op.a = tabId;
    op.text = name;
    std::memcpy(op.password, pPassword, 4);
    op.b = attributes;
}

void BlockJournal::AddDBLine(LONG tabId, const sBLOCKZel_DBLINE_INFO& line)
{
    Op& op = New(Kind::DbLine);
    op.a = tabId;
    op.line = line;
}

void BlockJournal::AddDBLineItem(LONG tabId, LONG line, const sBLOCKZel_DBITEM_INFO& item)
{
    Op& op = New(Kind::DbLineItem);
    op.a = tabId;
    op.b = line;
    op.c = item.sLiteral.eType;
    op.d = item.sLiteral.eSize;
    // Two flags are packed into one slot: bit 0 for an array item, bit 1 for the end of an array.
    // An item with both set is stored as 3 and unpacked by Replay with the masks 1 and 2.
    op.e = (item.bArrayItem ? 1 : 0) | (item.bEndofArray ? 2 : 0);
    if (item.sLiteral.pValue != nullptr && item.sLiteral.nBytes > 0)
        op.bytes.assign(item.sLiteral.pValue, item.sLiteral.pValue + item.sLiteral.nBytes);
}

void BlockJournal::AddDBWizard(const ByteVec& definition, const ByteVec& instance, const sIWIZZelDATA_INFO& info)
{
    Op& op = New(Kind::DbWizard);
    op.bytes = definition;
    op.bytes2 = instance;
    op.info = info;
}

LONG BlockJournal::Replay(IBlockZelStore* pStore, IWizDataZel* pWizard, LONG number) const
{
    // One entry for each library index, overwritten when the library call is replayed. The marker
    // record follows its library in the list, so the answer is known by the time it is read.
    std::vector<BOOL> accepted(static_cast<std::size_t>(m_nLibraries), TRUE);
    ByteVec unknown;
    for (const Op& op : m_Ops)
    {
        HRESULT hr = S_OK;
        switch (op.kind)
        {
        case Kind::Block:
            // The block's own number comes from the record; the other calls use the number passed
            // to Replay.
            hr = pStore->AddBlock(op.a, op.b, op.created, op.modified, op.c, op.d);
            break;
        case Kind::Pou:
        {
            const std::u16string name = Wide(op.text);
            hr = pStore->AddPOU(number, op.a, op.b, name.c_str(), static_cast<BYTE>(op.c), static_cast<BYTE>(op.d),
                                op.e, op.password, op.bytes[0] != 0 ? TRUE : FALSE);
            break;
        }
        case Kind::SubParameter:
            hr = pStore->AddSubParameter(number, op.a, op.b, op.param);
            break;
        case Kind::Network:
            hr = pStore->AddNetwork(number, op.a, op.b);
            break;
        case Kind::InstructionId:
            hr = pStore->AddInstructionID(number, op.a, op.b, op.c, op.d);
            break;
        case Kind::Operand:
        {
            sBLOCKZel_OPERAND operand;
            operand.eOperandType = static_cast<eBLOCKZel_OPERAND_TYPE>(op.e);
            operand.sAddress = op.address;
            operand.sLiteral.eType = op.literalType;
            operand.sLiteral.eSize = op.literalSize;
            operand.sLiteral.nBytes = static_cast<LONG>(op.bytes.size());
            // The pointer refers to the journal's own bytes and the journal keeps ownership. The
            // cast is needed because Replay is const while the interface structure takes a plain
            // pointer.
            operand.sLiteral.pValue = op.bytes.empty() ? nullptr : const_cast<BYTE*>(op.bytes.data());
            hr = pStore->AddOperand(number, op.a, op.b, op.c, op.d, operand);
            break;
        }
        case Kind::Library:
        {
            BOOL isAccepted = FALSE;
            hr = pStore->AddLibrary(number, op.address, &op.guid, op.a, op.b, &isAccepted);
            // Refusal is not a failure: a successful call with FALSE in isAccepted lets the replay
            // go on, and the marker then saves the record's bytes.
            accepted[static_cast<std::size_t>(op.c)] = isAccepted;
            break;
        }
        case Kind::UnknownLibrary:
            if (!accepted[static_cast<std::size_t>(op.c)])
                PutBytes(unknown, op.bytes);
            break;
        case Kind::Unknown:
            PutBytes(unknown, op.bytes);
            break;
        case Kind::FlushUnknown:
            // With nothing gathered no project call is made. Clearing afterwards starts a new run,
            // so records A and B before one flush arrive together and C before the next arrives
            // alone. Bytes with no flush after them are not delivered.
            if (!unknown.empty())
                hr = pStore->AddUnknownData(number, unknown.data(), static_cast<LONG>(unknown.size()));
            unknown.clear();
            break;
        case Kind::PouGuid:
            hr = pStore->SetPOUGuid(number, op.a, op.b, &op.guid);
            break;
        case Kind::ObWizard:
            // The wizard interface is needed only when a wizard record turns up; a journal without
            // one replays with a null pWizard.
            hr = pWizard == nullptr ? E_NOINTERFACE
                                    : pWizard->AddOBWizard(number, op.bytes.data(), static_cast<LONG>(op.bytes.size()));
            break;
        case Kind::SystemParameter:
            hr = pStore->AddSystemParameter(number, op.a, static_cast<LONG>(op.bytes.size()), op.bytes.data());
            break;
        case Kind::DbBinary:
            hr = pStore->AddDBBinaryData(number, op.bytes.data(), static_cast<LONG>(op.bytes.size()));
            break;
        case Kind::DbTab:
        {
            const std::u16string name = Wide(op.text);
            hr = pStore->AddDBTab(number, op.a, name.c_str(), op.password, op.b);
            break;
        }
        case Kind::DbLine:
            hr = pStore->AddDBLine(number, op.a, &op.line);
            break;
        case Kind::DbLineItem:
        {
            sBLOCKZel_DBITEM_INFO item;
            item.sLiteral.eType = op.c;
            item.sLiteral.eSize = op.d;
            item.sLiteral.nBytes = static_cast<LONG>(op.bytes.size());
            item.sLiteral.pValue = op.bytes.empty() ? nullptr : const_cast<BYTE*>(op.bytes.data());
            item.bArrayItem = (op.e & 1) != 0 ? TRUE : FALSE;
            item.bEndofArray = (op.e & 2) != 0 ? TRUE : FALSE;
            hr = pStore->AddDBLineItem(number, op.a, op.b, &item);
            break;
        }
        case Kind::DbWizard:
            hr = pWizard == nullptr
                     ? E_NOINTERFACE
                     : pWizard->AddDBWizard(number, op.bytes.data(), static_cast<LONG>(op.bytes.size()),
                                            op.bytes2.data(), static_cast<LONG>(op.bytes2.size()), op.info);
            break;
        }
        // One check serves all the kinds, so each case has to leave its result in hr rather than
        // return.
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
