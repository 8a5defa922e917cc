// A transport driver's side of the cable driver's link-layer device, for the device tests:
// the link-layer device controls with their blocks, on one channel at a time.
#pragma once

#include <kernel/IoManager.h>
#include <kernel/LowMemoryArena.h>
#include <l2shell/L2Apb.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace pt_cable_user
{
using Bytes = std::vector<BYTE>;

inline constexpr ULONG kIoctlOpen = 0x88012080;
inline constexpr ULONG kIoctlClose = 0x88012084;
inline constexpr ULONG kIoctlAllocApb = 0x88012090;
inline constexpr ULONG kIoctlFreeApb = 0x88012094;
inline constexpr ULONG kIoctlRequest = 0x88012098;

// One user of the link-layer device, as a transport driver talks to it.
class CableUser
{
public:
    explicit CableUser(FILE_OBJECT* file) : m_file(file) {}
    ULONG Call(ULONG code, std::vector<BYTE>& block)
    {
        ULONG returned = 0;
        const NTSTATUS status = KhDeviceIoControl(m_file, code, block.data(), static_cast<ULONG>(block.size()),
                                                  block.data(), static_cast<ULONG>(block.size()), &returned);
        return NT_SUCCESS(status) ? 0 : static_cast<ULONG>(status);
    }
    ULONG Open(const std::u16string& name)
    {
        auto* text = static_cast<char16_t*>(LowMemoryArena::Allocate((name.size() + 1) * sizeof(char16_t)));
        std::copy(name.begin(), name.end(), text);
        text[name.size()] = 0;
        std::vector<BYTE> block(8, 0);
        l2::Put32(block.data(), 0, LowMemoryArena::Address32(text));
        Call(kIoctlOpen, block);
        LowMemoryArena::Free(text);
        const ULONG result = l2::Get32(block.data(), 4);
        if (IsHandle(result))
            m_handle = result;
        return result;
    }
    // The result of an open is a channel handle: 0x300000 and the channel's number.
    static bool IsHandle(ULONG result) { return (result & 0xFFFF0000) == 0x00300000; }
    // Requests go on the channel of this handle (the last one opened).
    void UseHandle(ULONG handle) { m_handle = handle; }
    ULONG Handle() const { return m_handle; }
    ULONG Close() { return Close(m_handle); }
    ULONG Close(ULONG handle)
    {
        std::vector<BYTE> block(8, 0);
        l2::Put16(block.data(), 0, static_cast<USHORT>(handle));
        Call(kIoctlClose, block);
        return l2::Get32(block.data(), 4);
    }
    BYTE* AllocApb()
    {
        auto* word = static_cast<BYTE*>(LowMemoryArena::Allocate(4));
        std::vector<BYTE> block(12, 0);
        l2::Put16(block.data(), 0, static_cast<USHORT>(m_handle));
        l2::Put32(block.data(), 4, LowMemoryArena::Address32(word));
        Call(kIoctlAllocApb, block);
        BYTE* apb = l2::Get32(block.data(), 8) == 0
                        ? static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(word, 0), l2::APB_SIZE))
                        : nullptr;
        LowMemoryArena::Free(word);
        return apb;
    }
    ULONG FreeApb(BYTE* apb)
    {
        std::vector<BYTE> block(12, 0);
        l2::Put16(block.data(), 0, static_cast<USHORT>(m_handle));
        l2::Put32(block.data(), 4, LowMemoryArena::Address32(apb));
        Call(kIoctlFreeApb, block);
        return l2::Get32(block.data(), 8);
    }
    // An FDL request for `service` into a result buffer of `room` bytes; the result bytes.
    Bytes Fdl(BYTE* apb, BYTE service, BYTE room)
    {
        std::fill(apb, apb + l2::APB_SIZE, 0);
        auto* result = static_cast<BYTE*>(LowMemoryArena::Allocate(room == 0 ? 1 : room));
        apb[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
        apb[l2::APB_FDL_SVC] = service;
        apb[l2::APB_FDL_LEN] = room;
        l2::Put32(apb, l2::APB_FDL_BUF, LowMemoryArena::Address32(result));
        std::vector<BYTE> block(16, 0);
        l2::Put32(block.data(), 0, m_handle);
        l2::Put32(block.data(), 4, LowMemoryArena::Address32(apb));
        Call(kIoctlRequest, block);
        Bytes bytes(result, result + room);
        LowMemoryArena::Free(result);
        return bytes;
    }

    // A request block sent without waiting on this user's channel, in the layout that
    // `layout` selects; `control` must outlive the request.
    NTSTATUS SendAsync(ULONG layout, BYTE* apb, std::vector<BYTE>& control, KhOverlapped* overlapped)
    {
        control.assign(16, 0);
        l2::Put32(control.data(), 0, layout | m_handle);
        l2::Put32(control.data(), 4, LowMemoryArena::Address32(apb));
        ULONG returned = 0;
        return KhDeviceIoControl(m_file, kIoctlRequest, control.data(), 16, control.data(), 16, &returned, overlapped);
    }

    // A data buffer of `size` bytes: the result and the buffer's address.
    std::pair<ULONG, ULONG> AllocBuffer(ULONG size)
    {
        auto* word = static_cast<BYTE*>(LowMemoryArena::Allocate(4));
        std::vector<BYTE> block(16, 0);
        l2::Put16(block.data(), 0, static_cast<USHORT>(m_handle));
        l2::Put32(block.data(), 4, LowMemoryArena::Address32(word));
        l2::Put32(block.data(), 8, size);
        Call(0x88012088, block);
        const ULONG address = l2::Get32(word, 0);
        LowMemoryArena::Free(word);
        return {l2::Get32(block.data(), 12), address};
    }
    ULONG FreeBuffer(ULONG address)
    {
        std::vector<BYTE> block(12, 0);
        l2::Put16(block.data(), 0, static_cast<USHORT>(m_handle));
        l2::Put32(block.data(), 4, address);
        Call(0x8801208C, block);
        return l2::Get32(block.data(), 8);
    }

    // A request block sent on this user's channel in the layout that `layout` selects; the
    // result word.
    ULONG Send(ULONG layout, BYTE* apb)
    {
        std::vector<BYTE> block(16, 0);
        l2::Put32(block.data(), 0, layout | m_handle);
        l2::Put32(block.data(), 4, LowMemoryArena::Address32(apb));
        Call(kIoctlRequest, block);
        return l2::Get32(block.data(), 12);
    }

private:
    FILE_OBJECT* m_file;
    ULONG m_handle = 0;
};

} // namespace pt_cable_user
