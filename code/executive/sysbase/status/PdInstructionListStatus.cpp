// PdInstructionListStatus: program status of a network's instructions: record offsets, the
// execution-status block read from the controller, and EOS status by address.
#include "Sysbase/code/PdInstructionList.h"

#include <algorithm>
#include <vector>

// Walks a range of the network's instructions and passes status work on to each one, skipping
// empty positions. For block status, the mapping pass makes the instructions assign record offsets
// to their operands and adds up the record sizes; the cursor overload of StoreStatusData later
// reads records by those offsets, so mapping has to come first. For status by address, the
// instructions put their requests into trees and afterwards pick their values from the answered
// trees. Ranges are clamped to the list.
LONG PdInstructionList::MapStatusDataOffsets(int first, int& last, LONG limit)
{
    if (GetSize() == 0 || last >= GetSize())
        return 0;
    LONG total = 0;
    for (int i = first < 0 ? 0 : first; i <= last; ++i)
    {
        PdInstruction* pEntry = InstructionAt(i);
        if (pEntry == nullptr)
            continue;
        const LONG size = pEntry->MapStatusDataToOperandValues();
        // The sum has to stay below the limit, so merely reaching it also stops the walk. With
        // limit 10 and sizes 4, 5 and 3, the third would give 12: last becomes the second index
        // and 9 is returned. If the very first instruction does not fit, last ends up one before
        // it and the result is 0.
        if (limit != -1 && total + size >= limit)
        {
            last = i - 1;
            break;
        }
        total += size;
    }
    return total;
}

LONG PdInstructionList::MapStatusDataOffsets()
{
    int last = GetSize() - 1;
    return MapStatusDataOffsets(0, last, -1);
}

DWORD PdInstructionList::StoreStatusData(const PdForcedTree& forced, PdStatusCursor& cursor, int onlyStack, int first,
                                         int count)
{
    if (GetSize() == 0)
        return 0;
    if (first < 0)
        first = 0;
    const int end = count <= 0 ? GetSize() : std::min(GetSize(), first + count);
    // Empty positions have no record in the block, so the records are matched to this packed list
    // and not to list indexes.
    std::vector<PdInstruction*> instructions;
    for (int i = first; i < end; ++i)
    {
        if (PdInstruction* pEntry = InstructionAt(i))
            instructions.push_back(pEntry);
    }
    if (instructions.empty())
        return 0;
    // Every record must lie inside the block before any of them is taken.
    std::vector<PdStatusBlock::Record> records;
    if (!PdStatusBlock::SplitRecords(cursor.m_pBlock, cursor.m_nLength, cursor.m_nPosition,
                                     static_cast<int>(instructions.size()), records))
        THROW_STATUS(SC_STATUS_BLOCK_MALFORMED);
    for (std::size_t i = 0; i < instructions.size(); ++i)
        instructions[i]->StoreStatusData(forced, cursor.m_pBlock + records[i].m_nStart, records[i].m_nLength,
                                         onlyStack);
    // Record starts count from the beginning of the block, not from the cursor. Entering at
    // position 10 with a last record at 24 of length 6 consumes 20 bytes and leaves the cursor at
    // 30, ready for the next call.
    const DWORD consumed = records.back().m_nStart + records.back().m_nLength - cursor.m_nPosition;
    cursor.m_nPosition += consumed;
    return consumed;
}

void PdInstructionList::CleanStatus(int first, int count)
{
    if (first < 0)
        first = 0;
    const int end = count <= 0 ? GetSize() : std::min(GetSize(), first + count);
    for (int i = first; i < end; ++i)
    {
        if (PdInstruction* pEntry = InstructionAt(i))
            pEntry->CleanStatus();
    }
}

void PdInstructionList::GetStatusRequests(PdEosTree& requests, PdEosTree& stringRequests, WORD first, WORD last)
{
    if (GetSize() == 0)
        return;
    // 0xFFFF stands for the end of the list; another value past the end is cut back to the last
    // index.
    const int to = last == 0xFFFF ? GetSize() - 1 : std::min<int>(last, GetSize() - 1);
    for (int i = first; i <= to; ++i)
    {
        if (PdInstruction* pEntry = InstructionAt(i))
            pEntry->GetStatusRequests(requests, stringRequests);
    }
}

void PdInstructionList::StoreStatusData(const PdForcedTree& forced, const PdEosTree& data, const PdEosTree& stringData,
                                        WORD first, WORD last)
{
    if (GetSize() == 0)
        return;
    const int to = last == 0xFFFF ? GetSize() - 1 : std::min<int>(last, GetSize() - 1);
    for (int i = first; i <= to; ++i)
    {
        if (PdInstruction* pEntry = InstructionAt(i))
            pEntry->StoreStatusData(forced, data, stringData);
    }
}

void PdInstructionList::GetUnrecordedRequests(PdEosTree& requests)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (PdInstruction* pEntry = InstructionAt(i))
            pEntry->GetUnrecordedRequests(requests);
    }
}

void PdInstructionList::StoreUnrecordedStatus(const PdForcedTree& forced, const PdEosTree& data, int first, int count)
{
    // With no answers the instructions are not visited, so they keep the status they have.
    if (data.GetCount() == 0)
        return;
    if (first < 0)
        first = 0;
    const int end = count <= 0 ? GetSize() : std::min(GetSize(), first + count);
    for (int i = first; i < end; ++i)
    {
        if (PdInstruction* pEntry = InstructionAt(i))
            pEntry->StoreUnrecordedStatus(forced, data);
    }
}
