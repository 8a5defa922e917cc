// The protocol machine's area as the host sees it, shared by the machine's sources: the chip's
// 16-bit registers, the list lock handshake with the chip, and the doubly linked lists of card
// memory (each element and each head holds the offsets of the next and the previous element).
#pragma once

#include <l2shell/L2Device.h>

namespace l2
{
inline volatile USHORT* Reg16(L2Device* device, ULONG offset)
{
    return reinterpret_cast<volatile USHORT*>(device->control + offset);
}

inline void Write16(L2Device* device, ULONG offset, USHORT value)
{
    WRITE_REGISTER_USHORT(Reg16(device, offset), value);
}
inline USHORT Read16(L2Device* device, ULONG offset)
{
    return READ_REGISTER_USHORT(Reg16(device, offset));
}

inline void LockLists(L2Device* device)
{
    Write16(device, 10, 2);
    // The chip answers at once; the bound keeps a dead chip from hanging the host.
    for (int spin = 0; spin < 100000 && (Read16(device, 8) & 0x800) != 0; ++spin)
    {
    }
}

inline void UnlockLists(L2Device* device)
{
    Write16(device, 12, 2);
}

inline USHORT Link(const L2Device* device, ULONG offset)
{
    return Get16(device->memory, offset);
}
inline void SetLink(L2Device* device, ULONG offset, USHORT value)
{
    Put16(device->memory, offset, value);
}

inline void Append(L2Device* device, ULONG head, ULONG element)
{
    const USHORT last = Link(device, head + 2);
    SetLink(device, element, static_cast<USHORT>(head));
    SetLink(device, element + 2, last);
    SetLink(device, last == head ? head : last, static_cast<USHORT>(element));
    SetLink(device, head + 2, static_cast<USHORT>(element));
}

// Links an element in right behind another element of a list (or behind the head).
inline void InsertAfter(L2Device* device, ULONG head, ULONG after, ULONG element)
{
    const USHORT next = Link(device, after);
    SetLink(device, element, next);
    SetLink(device, element + 2, static_cast<USHORT>(after));
    SetLink(device, after, static_cast<USHORT>(element));
    SetLink(device, next == head ? head + 2 : next + 2, static_cast<USHORT>(element));
}

inline void Unlink(L2Device* device, ULONG head, ULONG element)
{
    const USHORT next = Link(device, element);
    const USHORT previous = Link(device, element + 2);
    SetLink(device, previous == head ? head : previous, next);
    SetLink(device, next == head ? head + 2 : next + 2, previous);
}

inline bool InList(const L2Device* device, ULONG head, ULONG element)
{
    ULONG at = Link(device, head);
    for (int guard = 0; at != head && guard < 4096; ++guard)
    {
        if (at == element)
            return true;
        at = Link(device, at);
    }
    return false;
}
} // namespace l2
