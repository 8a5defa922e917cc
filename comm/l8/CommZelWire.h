// The argument kinds of ICommZel across processes. Each kind is one or more parameters of a
// method and knows both sides: `Caller` (the proxy's: checks the caller's arguments, writes
// them into the request, reads its part of the reply and hands it out) and `Host` (the
// stub's: reads the request, passes the server its arguments, writes the reply and frees
// what the server handed out). CommZelMethods.h lists every method by its kinds.
#pragma once

#include <LinkeightInterfaces/CommZelRemote.h>

#include <win/TaskMem.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace commzel_wire
{

inline constexpr size_t kItemHead = offsetof(sCOMMZel_MEM_STRUCT, m_pData);
// No read or write carries more items.
inline constexpr DWORD kMostItems = 4096;

// The reply did not carry what the call answers: the host is not one this proxy can talk to.
inline HRESULT Lost(HRESULT hr)
{
    return FAILED(hr) ? hr : RPC_E_DISCONNECTED;
}

// What the stub knows of the caller while it reads a request.
struct HostContext
{
    LONG peerPid;
    // The call is refused (an argument names another process, or an interface is missing):
    // the server is not called, and the outputs go back as they were made.
    HRESULT refusal = S_OK;
};

// The defaults of a kind's two sides: nothing to check, write or read.
struct CallerPart
{
    HRESULT Check() const { return S_OK; }
    void Begin() {}
    void Request(ZelWireWriter&) const {}
    // S_OK goes on; anything else is what the call returns.
    HRESULT Parse(ZelWireReader&, HRESULT) { return S_OK; }
    HRESULT Commit(HRESULT) { return S_OK; }
};
struct HostPart
{
    bool Read(ZelWireReader&, HostContext&) { return true; }
    void Reply(ZelWireWriter&, HRESULT) {}
};
// A host side that frees or wipes what it holds: never copied.
struct OwningHostPart : HostPart
{
    OwningHostPart() = default;
    OwningHostPart(const OwningHostPart&) = delete;
    OwningHostPart& operator=(const OwningHostPart&) = delete;
};

inline WCHAR* TaskText(const std::u16string& text)
{
    auto* out = static_cast<WCHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (out == nullptr)
        return nullptr;
    std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
    out[text.size()] = 0;
    return out;
}

template <class T> T* TaskCopy(const std::vector<BYTE>& bytes)
{
    auto* out = static_cast<T*>(CoTaskMemAlloc(bytes.empty() ? 1 : bytes.size()));
    if (out != nullptr && !bytes.empty())
        std::memcpy(static_cast<void*>(out), bytes.data(), bytes.size());
    return out;
}

// The destination of a request. The host puts the caller's own process id into it; one that
// names another process is refused.
struct Dest
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(const sCOMMZel_NETWORK_INFO& d) : m_d(&d) {}
        void Request(ZelWireWriter& w) const { w.Bytes(m_d, sizeof *m_d); }
        const sCOMMZel_NETWORK_INFO* m_d;
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext& c)
        {
            if (!in.Fixed(&d, sizeof d))
                return false;
            if (d.m_lProcessID != 0 && d.m_lProcessID != c.peerPid)
                c.refusal = E_ACCESSDENIED;
            d.m_lProcessID = c.peerPid;
            return true;
        }
        auto Pass() { return std::tuple<sCOMMZel_NETWORK_INFO>(d); }
        sCOMMZel_NETWORK_INFO d{};
    };
};

// A number passed by value (32 bits on the wire).
template <class T> struct In
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(T v) : m_v(v) {}
        void Request(ZelWireWriter& w) const { w.Long(static_cast<LONG>(m_v)); }
        T m_v;
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext&)
        {
            v = static_cast<T>(in.Long());
            return true;
        }
        auto Pass() { return std::tuple<T>(v); }
        T v{};
    };
};

// A process id, which must be the caller's own.
struct Pid
{
    static constexpr size_t kArity = 1;
    using Caller = In<LONG>::Caller;
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext& c)
        {
            pid = in.Long();
            if (in.Ok() && pid != c.peerPid)
                c.refusal = E_ACCESSDENIED;
            return true;
        }
        auto Pass() { return std::tuple<LONG>(pid); }
        LONG pid = 0;
    };
};

// A zero the request carries where the method has no argument (the window of a modem
// dialog that has none).
struct Zero
{
    static constexpr size_t kArity = 0;
    struct Caller : CallerPart
    {
        void Request(ZelWireWriter& w) const { w.Long(0); }
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext&)
        {
            in.Long();
            return true;
        }
        auto Pass() { return std::tuple<>(); }
    };
};

// A window handle or thread id: 64 bits on the wire.
struct Value64
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(LONG_PTR v) : m_v(v) {}
        void Request(ZelWireWriter& w) const
        {
            const auto wide = static_cast<std::uint64_t>(m_v);
            w.Dword(static_cast<DWORD>(wide & 0xFFFFFFFFu));
            w.Dword(static_cast<DWORD>(wide >> 32));
        }
        LONG_PTR m_v;
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext&)
        {
            const DWORD low = in.Dword(), high = in.Dword();
            v = static_cast<LONG_PTR>((static_cast<std::uint64_t>(high) << 32) | low);
            return true;
        }
        auto Pass() { return std::tuple<LONG_PTR>(v); }
        LONG_PTR v = 0;
    };
};

// When a number or record that comes back reaches the caller.
enum class Take
{
    kAlways,    // whatever was read (zero when the reply is short)
    kOnSuccess, // only when the call succeeded
    kIfRead,    // when the reply holds it, also on a failure
    kStrict,    // when the reply holds it; a reply without it fails the call
};

// A number that comes back through a pointer. `Optional`: a null pointer is no error, the
// number is not handed out.
template <class T, Take When, bool Optional = false> struct Out
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(T* p) : m_p(p) {}
        HRESULT Check() const { return !Optional && m_p == nullptr ? E_POINTER : S_OK; }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            m_v = static_cast<T>(r.Long());
            m_read = r.Ok();
            return When == Take::kStrict && !m_read ? Lost(hr) : S_OK;
        }
        HRESULT Commit(HRESULT hr)
        {
            const bool take = When == Take::kAlways || (When == Take::kOnSuccess && SUCCEEDED(hr)) ||
                              (When == Take::kIfRead && m_read) || When == Take::kStrict;
            if (take && m_p != nullptr)
                *m_p = m_v;
            return S_OK;
        }
        T* m_p;
        T m_v{};
        bool m_read = false;
    };
    struct Host : HostPart
    {
        auto Pass() { return std::tuple<T*>(&v); }
        void Reply(ZelWireWriter& out, HRESULT) { out.Long(static_cast<LONG>(v)); }
        T v{};
    };
};

// A number the caller passes in through a pointer and gets back changed.
struct InOutLong
{
    static constexpr size_t kArity = 1;
    struct Caller : Out<LONG, Take::kStrict>::Caller
    {
        using Out<LONG, Take::kStrict>::Caller::Caller;
        void Request(ZelWireWriter& w) const { w.Long(*m_p); }
    };
    struct Host : Out<LONG, Take::kStrict>::Host
    {
        bool Read(ZelWireReader& in, HostContext&)
        {
            v = in.Long();
            return true;
        }
    };
};

// A fixed-size record that comes back into the caller's. kStrict also empties the caller's
// record before the call.
template <class T, Take When> struct Record
{
    static_assert(When != Take::kAlways);
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(T* p) : m_p(p) {}
        HRESULT Check() const { return m_p == nullptr ? E_POINTER : S_OK; }
        void Begin()
        {
            if (When == Take::kStrict)
                *m_p = T{};
        }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            if (When == Take::kOnSuccess && FAILED(hr))
                return S_OK;
            m_read = r.Fixed(&m_v, sizeof m_v);
            return When != Take::kIfRead && !m_read ? Lost(hr) : S_OK;
        }
        HRESULT Commit(HRESULT)
        {
            if (m_read)
                *m_p = m_v;
            return S_OK;
        }
        T* m_p;
        T m_v{};
        bool m_read = false;
    };
    struct Host : HostPart
    {
        auto Pass() { return std::tuple<T*>(&v); }
        void Reply(ZelWireWriter& out, HRESULT) { out.Bytes(&v, sizeof v); }
        T v{};
    };
};

// A fixed-size record the caller passes in: by pointer, or (ByValue) by value.
template <class T, bool ByValue = false> struct RecordIn
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(const T* p) : m_p(p) {}
        explicit Caller(const T& v) requires ByValue : m_p(&v) {}
        HRESULT Check() const { return m_p == nullptr ? E_POINTER : S_OK; }
        void Request(ZelWireWriter& w) const { w.Bytes(m_p, sizeof *m_p); }
        const T* m_p;
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext&) { return in.Fixed(&v, sizeof v); }
        auto Pass()
        {
            if constexpr (ByValue)
                return std::tuple<T>(v);
            else
                return std::tuple<T*>(&v);
        }
        T v{};
    };
};

// The access point's record: goes in, and comes back as the server adjusted it (a device
// type it serves another way). Its names end within the record on the host.
struct AccessPoint
{
    static constexpr size_t kArity = 1;
    struct Caller : Record<sCOMMZel_AP_DATA, Take::kIfRead>::Caller
    {
        using Record<sCOMMZel_AP_DATA, Take::kIfRead>::Caller::Caller;
        void Request(ZelWireWriter& w) const { w.Bytes(m_p, sizeof *m_p); }
    };
    struct Host : Record<sCOMMZel_AP_DATA, Take::kIfRead>::Host
    {
        bool Read(ZelWireReader& in, HostContext&)
        {
            if (!in.Fixed(&v, sizeof v))
                return false;
            v.m_szName[sizeof v.m_szName - 1] = '\0';
            v.m_szDeviceName[sizeof v.m_szDeviceName - 1] = '\0';
            return true;
        }
    };
};

// An address record and its element count (the count first on the wire).
struct AddressAndCount
{
    static constexpr size_t kArity = 2;
    struct Caller : CallerPart
    {
        Caller(const sCOMMZel_ADDRESS_STRUCT* p, int n) : m_p(p), m_n(n) {}
        HRESULT Check() const { return m_p == nullptr ? E_POINTER : S_OK; }
        void Request(ZelWireWriter& w) const
        {
            w.Long(m_n);
            w.Bytes(m_p, sizeof *m_p);
        }
        const sCOMMZel_ADDRESS_STRUCT* m_p;
        int m_n;
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext&)
        {
            n = in.Long();
            return in.Fixed(&address, sizeof address);
        }
        auto Pass() { return std::tuple<sCOMMZel_ADDRESS_STRUCT*, int>(&address, n); }
        sCOMMZel_ADDRESS_STRUCT address{};
        int n = 0;
    };
};

// A byte block the caller passes in, and its length. The server always gets a place to
// read from, also for an empty block.
template <HRESULT Negative = E_POINTER> struct InBytes
{
    static constexpr size_t kArity = 2;
    struct Caller : CallerPart
    {
        Caller(const BYTE* p, int n) : m_p(p), m_n(n) {}
        HRESULT Check() const { return m_p == nullptr ? E_POINTER : m_n < 0 ? Negative : S_OK; }
        void Request(ZelWireWriter& w) const { w.Bytes(m_p, static_cast<size_t>(m_n)); }
        const BYTE* m_p;
        int m_n;
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext&) { return in.Bytes(&bytes); }
        auto Pass()
        {
            return std::tuple<BYTE*, int>(bytes.empty() ? &none : bytes.data(), static_cast<int>(bytes.size()));
        }
        std::vector<BYTE> bytes;
        BYTE none = 0;
    };
};

// A password of at most 8 characters; the host wipes its copies after the call.
struct Secret
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(const char* p) : m_p(p) {}
        HRESULT Check() const { return m_p == nullptr ? E_POINTER : S_OK; }
        void Request(ZelWireWriter& w) const { w.Bytes(m_p, strnlen(m_p, 8)); }
        const char* m_p;
    };
    struct Host : OwningHostPart
    {
        ~Host()
        {
            std::memset(password, 0, sizeof password);
            std::fill(secret.begin(), secret.end(), BYTE(0));
        }
        bool Read(ZelWireReader& in, HostContext&)
        {
            if (!in.Bytes(&secret) || secret.size() > 8)
                return false;
            if (!secret.empty())
                std::memcpy(password, secret.data(), secret.size());
            return true;
        }
        auto Pass() { return std::tuple<const char*>(password); }
        std::vector<BYTE> secret;
        char password[9] = {};
    };
};

// A text the caller passes in; unless `Required`, a null text goes as an empty one.
template <bool Required> struct TextIn
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(const WCHAR* p) : m_p(p) {}
        HRESULT Check() const { return Required && m_p == nullptr ? E_POINTER : S_OK; }
        void Request(ZelWireWriter& w) const { w.Text16(m_p != nullptr ? m_p : u""); }
        const WCHAR* m_p;
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext&) { return in.Text16(&text); }
        auto Pass() { return std::tuple<const WCHAR*>(text.c_str()); }
        std::u16string text;
    };
};

// A text handed out in task memory. `Clear`: the caller's pointer is emptied first.
template <bool Clear> struct TextOut
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(WCHAR** pp) : m_pp(pp) {}
        HRESULT Check() const { return m_pp == nullptr ? E_POINTER : S_OK; }
        void Begin()
        {
            if (Clear)
                *m_pp = nullptr;
        }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            if (FAILED(hr))
                return hr;
            return r.Text16(&m_text) ? S_OK : RPC_E_DISCONNECTED;
        }
        HRESULT Commit(HRESULT)
        {
            *m_pp = TaskText(m_text);
            return *m_pp == nullptr ? E_OUTOFMEMORY : S_OK;
        }
        WCHAR** m_pp;
        std::u16string m_text;
    };
    struct Host : OwningHostPart
    {
        ~Host() { CoTaskMemFree(p); }
        auto Pass() { return std::tuple<WCHAR**>(&p); }
        void Reply(ZelWireWriter& out, HRESULT) { out.Text16(p != nullptr ? p : u""); }
        WCHAR* p = nullptr;
    };
};

// A byte block handed out in task memory, and its length. `NullIn`: the caller's pointer
// must be null, as the protocol server wants it.
template <bool NullIn = false> struct TaskBytes
{
    static constexpr size_t kArity = 2;
    struct Caller : CallerPart
    {
        Caller(BYTE** pp, int* pn) : m_pp(pp), m_pn(pn) {}
        HRESULT Check() const
        {
            return m_pp == nullptr || m_pn == nullptr || (NullIn && *m_pp != nullptr) ? E_POINTER : S_OK;
        }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            if (FAILED(hr))
                return hr;
            return r.Bytes(&m_bytes) ? S_OK : RPC_E_DISCONNECTED;
        }
        HRESULT Commit(HRESULT)
        {
            *m_pp = TaskCopy<BYTE>(m_bytes);
            if (*m_pp == nullptr)
                return eCOMMZel_ERROR_OUT_MEMORY;
            *m_pn = static_cast<int>(m_bytes.size());
            return S_OK;
        }
        BYTE** m_pp;
        int* m_pn;
        std::vector<BYTE> m_bytes;
    };
    struct Host : OwningHostPart
    {
        ~Host() { CoTaskMemFree(p); }
        auto Pass() { return std::tuple<BYTE**, int*>(&p, &n); }
        void Reply(ZelWireWriter& out, HRESULT hr)
        {
            out.Bytes(p, SUCCEEDED(hr) && p != nullptr && n > 0 ? static_cast<size_t>(n) : 0);
        }
        BYTE* p = nullptr;
        int n = 0;
    };
};

// An array of records handed out in task memory (null for none), and its count; a count
// and the records on the wire. `NullIn`: the caller's pointer must be null.
template <class T, bool NullIn = false> struct Array
{
    static constexpr size_t kArity = 2;
    struct Caller : CallerPart
    {
        Caller(T** pp, int* pn) : m_pp(pp), m_pn(pn) {}
        HRESULT Check() const
        {
            return m_pp == nullptr || m_pn == nullptr || (NullIn && *m_pp != nullptr) ? E_POINTER : S_OK;
        }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            m_count = r.Long();
            if (!r.Bytes(&m_bytes) || m_count < 0 || m_bytes.size() != sizeof(T) * static_cast<size_t>(m_count))
                return Lost(hr);
            return S_OK;
        }
        HRESULT Commit(HRESULT)
        {
            *m_pp = nullptr;
            *m_pn = static_cast<int>(m_count);
            if (m_count == 0)
                return S_OK;
            *m_pp = TaskCopy<T>(m_bytes);
            return *m_pp == nullptr ? E_OUTOFMEMORY : S_OK;
        }
        T** m_pp;
        int* m_pn;
        LONG m_count = 0;
        std::vector<BYTE> m_bytes;
    };
    struct Host : OwningHostPart
    {
        ~Host() { CoTaskMemFree(p); }
        auto Pass() { return std::tuple<T**, int*>(&p, &n); }
        void Reply(ZelWireWriter& out, HRESULT)
        {
            const int count = p == nullptr || n < 0 ? 0 : n;
            out.Long(count);
            out.Bytes(p, sizeof(T) * static_cast<size_t>(count));
        }
        T* p = nullptr;
        int n = 0;
    };
};

// Records handed out in task memory and their count, the records alone on the wire. An
// empty list leaves the caller's outputs as they were.
template <class T> struct Records
{
    static constexpr size_t kArity = 2;
    struct Caller : CallerPart
    {
        Caller(T** pp, int* pn) : m_pp(pp), m_pn(pn) {}
        HRESULT Check() const { return m_pp == nullptr || m_pn == nullptr ? E_POINTER : S_OK; }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            if (FAILED(hr))
                return hr;
            return r.Bytes(&m_bytes) && m_bytes.size() % sizeof(T) == 0 ? S_OK : RPC_E_DISCONNECTED;
        }
        HRESULT Commit(HRESULT)
        {
            if (m_bytes.empty())
                return S_OK;
            *m_pp = TaskCopy<T>(m_bytes);
            if (*m_pp == nullptr)
                return E_OUTOFMEMORY;
            *m_pn = static_cast<int>(m_bytes.size() / sizeof(T));
            return S_OK;
        }
        T** m_pp;
        int* m_pn;
        std::vector<BYTE> m_bytes;
    };
    struct Host : Array<T>::Host
    {
        void Reply(ZelWireWriter& out, HRESULT hr)
        {
            const bool any = SUCCEEDED(hr) && this->p != nullptr;
            out.Bytes(this->p, any ? static_cast<size_t>(std::max(this->n, 0)) * sizeof(T) : 0);
        }
    };
};

// One record handed out in task memory. `EvenOnFailure`: also on a failure that brought a
// record back. `Whole`: the host always sends a whole record, empty when there is none.
template <class T, bool EvenOnFailure = false, bool Whole = false> struct TaskRecord
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(T** pp) : m_pp(pp) {}
        HRESULT Check() const { return m_pp == nullptr ? E_POINTER : S_OK; }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            if (FAILED(hr) && !EvenOnFailure)
                return hr;
            return r.Fixed(&m_v, sizeof m_v) ? S_OK : Lost(hr);
        }
        HRESULT Commit(HRESULT)
        {
            auto* record = static_cast<T*>(CoTaskMemAlloc(sizeof(T)));
            if (record == nullptr)
                return E_OUTOFMEMORY;
            *record = m_v;
            *m_pp = record;
            return S_OK;
        }
        T** m_pp;
        T m_v{};
    };
    struct Host : OwningHostPart
    {
        ~Host() { CoTaskMemFree(p); }
        auto Pass() { return std::tuple<T**>(&p); }
        void Reply(ZelWireWriter& out, HRESULT hr)
        {
            if constexpr (Whole)
            {
                T copy{};
                if (SUCCEEDED(hr) && p != nullptr)
                    copy = *p;
                out.Bytes(&copy, sizeof copy);
            }
            else
                out.Bytes(p, p != nullptr ? sizeof(T) : 0);
        }
        T* p = nullptr;
    };
};

// The fixed part of a memory item the caller passes in (its data pointer stays behind).
struct ItemHeadIn
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(const sCOMMZel_MEM_STRUCT* p) : m_p(p) {}
        HRESULT Check() const { return m_p == nullptr ? E_POINTER : S_OK; }
        void Request(ZelWireWriter& w) const { w.Bytes(m_p, kItemHead); }
        const sCOMMZel_MEM_STRUCT* m_p;
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext&)
        {
            if (!in.Fixed(&item, kItemHead))
                return false;
            item.m_pData = nullptr;
            return true;
        }
        auto Pass() { return std::tuple<sCOMMZel_MEM_STRUCT*>(&item); }
        sCOMMZel_MEM_STRUCT item{};
    };
};

// The fixed part of a memory item that comes back; its data pointer stays the caller's.
struct ItemHeadOut
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(sCOMMZel_MEM_STRUCT* p) : m_p(p) {}
        HRESULT Check() const { return m_p == nullptr ? E_POINTER : S_OK; }
        HRESULT Parse(ZelWireReader& r, HRESULT)
        {
            m_v = *m_p;
            m_read = r.Fixed(&m_v, kItemHead);
            return S_OK;
        }
        HRESULT Commit(HRESULT)
        {
            if (m_read)
            {
                m_v.m_pData = m_p->m_pData;
                *m_p = m_v;
            }
            return S_OK;
        }
        sCOMMZel_MEM_STRUCT* m_p;
        sCOMMZel_MEM_STRUCT m_v{};
        bool m_read = false;
    };
    struct Host : HostPart
    {
        auto Pass() { return std::tuple<sCOMMZel_MEM_STRUCT*>(&item); }
        void Reply(ZelWireWriter& out, HRESULT) { out.Bytes(&item, kItemHead); }
        sCOMMZel_MEM_STRUCT item{};
    };
};

// The items of a request: their fixed parts and, with `withData`, their bytes.
inline void WriteItems(ZelWireWriter& w, const sCOMMZel_MEM_STRUCT* items, int count, bool withData)
{
    w.Dword(static_cast<DWORD>(count));
    for (int i = 0; i < count; ++i)
    {
        w.Bytes(&items[i], kItemHead);
        if (withData)
            w.Bytes(items[i].m_pData,
                    items[i].m_pData != nullptr && items[i].m_nDataLength > 0 ? size_t(items[i].m_nDataLength) : 0);
    }
}

// The items as the host sent them back: codes and types always, the data of a read in new
// task memory.
inline HRESULT ReadBackItems(ZelWireReader& r, sCOMMZel_MEM_STRUCT* items, int count, bool withData, HRESULT hr)
{
    const DWORD returned = r.Dword();
    if (!r.Ok() || returned != static_cast<DWORD>(count))
        return hr;
    for (int i = 0; i < count; ++i)
    {
        sCOMMZel_MEM_STRUCT head{};
        if (!r.Fixed(&head, kItemHead))
            return Lost(hr);
        BYTE* data = items[i].m_pData;
        std::memcpy(&items[i], &head, kItemHead);
        items[i].m_pData = data;
        if (withData)
        {
            std::vector<BYTE> bytes;
            if (!r.Bytes(&bytes))
                return Lost(hr);
            items[i].m_pData = nullptr;
            if (!bytes.empty())
            {
                items[i].m_pData = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size()));
                if (items[i].m_pData != nullptr)
                    std::memcpy(items[i].m_pData, bytes.data(), bytes.size());
            }
            items[i].m_nDataLength = static_cast<LONG>(bytes.size());
        }
    }
    return hr;
}

// The items of a request as the host reads them; the data of each lives in `buffers`.
struct HostItems
{
    bool Read(ZelWireReader& in, bool withData)
    {
        const DWORD count = in.Dword();
        if (!in.Ok() || count > kMostItems)
            return false;
        items.assign(count, sCOMMZel_MEM_STRUCT{});
        buffers.assign(count, {});
        for (DWORD i = 0; i < count; ++i)
        {
            if (!in.Fixed(&items[i], kItemHead))
                return false;
            items[i].m_pData = nullptr;
            if (withData)
            {
                if (!in.Bytes(&buffers[i]))
                    return false;
                items[i].m_nDataLength = static_cast<LONG>(buffers[i].size());
                items[i].m_pData = buffers[i].empty() ? nullptr : buffers[i].data();
            }
        }
        return true;
    }
    sCOMMZel_MEM_STRUCT* Array() { return items.empty() ? &none : items.data(); }
    int Count() const { return static_cast<int>(items.size()); }
    // The fixed part of each item and, for a read, the data the server handed out (freed).
    void Reply(ZelWireWriter& out, bool withData, bool clampLength)
    {
        out.Dword(static_cast<DWORD>(items.size()));
        for (sCOMMZel_MEM_STRUCT& item : items)
        {
            out.Bytes(&item, kItemHead);
            if (!withData)
                continue;
            const LONG length = clampLength ? std::max<LONG>(item.m_nDataLength, 0) : item.m_nDataLength;
            out.Bytes(item.m_pData, item.m_pData != nullptr ? static_cast<size_t>(length) : 0);
            CoTaskMemFree(item.m_pData);
            item.m_pData = nullptr;
        }
    }

    std::vector<sCOMMZel_MEM_STRUCT> items;
    std::vector<std::vector<BYTE>> buffers;
    sCOMMZel_MEM_STRUCT none{};
};

// The memory items of a read or write, and their count: a write sends their data, a read
// gets the data back in task memory.
template <bool Write> struct Items
{
    static constexpr size_t kArity = 2;
    struct Caller : CallerPart
    {
        Caller(sCOMMZel_MEM_STRUCT* items, int count) : m_items(items), m_count(count) {}
        HRESULT Check() const { return m_items == nullptr ? E_POINTER : m_count < 0 ? E_INVALIDARG : S_OK; }
        void Request(ZelWireWriter& w) const { WriteItems(w, m_items, m_count, Write); }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            const HRESULT got = ReadBackItems(r, m_items, m_count, !Write, hr);
            return got == hr ? S_OK : got;
        }
        sCOMMZel_MEM_STRUCT* m_items;
        int m_count;
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext&) { return items.Read(in, Write); }
        auto Pass() { return std::tuple<sCOMMZel_MEM_STRUCT*, int>(items.Array(), items.Count()); }
        void Reply(ZelWireWriter& out, HRESULT) { items.Reply(out, !Write, false); }
        HostItems items;
    };
};

// A read in one telegram: the items, their count, and back the elements and bytes read
// (before the items on the wire).
struct TransmitRead
{
    static constexpr size_t kArity = 4;
    struct Caller : CallerPart
    {
        Caller(sCOMMZel_MEM_STRUCT* items, int count, int* pnElements, int* pnBytes)
            : m_items(items), m_count(count), m_pnElements(pnElements), m_pnBytes(pnBytes)
        {
        }
        HRESULT Check() const
        {
            if (m_items == nullptr || m_pnElements == nullptr || m_pnBytes == nullptr)
                return E_POINTER;
            return m_count < 0 ? E_INVALIDARG : S_OK;
        }
        void Request(ZelWireWriter& w) const { WriteItems(w, m_items, m_count, false); }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            const LONG elements = r.Long(), bytes = r.Long();
            if (!r.Ok())
                return Lost(hr);
            *m_pnElements = static_cast<int>(elements);
            *m_pnBytes = static_cast<int>(bytes);
            const HRESULT got = ReadBackItems(r, m_items, m_count, true, hr);
            return got == hr ? S_OK : got;
        }
        sCOMMZel_MEM_STRUCT* m_items;
        int m_count;
        int* m_pnElements;
        int* m_pnBytes;
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext&) { return items.Read(in, false); }
        auto Pass()
        {
            return std::tuple<sCOMMZel_MEM_STRUCT*, int, int*, int*>(items.Array(), items.Count(), &elements, &bytes);
        }
        void Reply(ZelWireWriter& out, HRESULT)
        {
            out.Long(elements);
            out.Long(bytes);
            items.Reply(out, true, true);
        }
        HostItems items;
        int elements = 0;
        int bytes = 0;
    };
};

// The output table: the table in task memory, its elements, the freeze flag and its size
// (the flag and size before the table on the wire).
struct OutputTable
{
    static constexpr size_t kArity = 4;
    struct Caller : CallerPart
    {
        Caller(BYTE** ppTable, int* pnElements, BYTE* pbyFreeze, int* pnSize)
            : m_ppTable(ppTable), m_pnElements(pnElements), m_pbyFreeze(pbyFreeze), m_pnSize(pnSize)
        {
        }
        HRESULT Check() const
        {
            return m_ppTable == nullptr || m_pnElements == nullptr || m_pbyFreeze == nullptr || m_pnSize == nullptr
                       ? E_POINTER
                       : S_OK;
        }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            if (FAILED(hr))
                return hr;
            m_freeze = r.Long(), m_size = r.Long();
            return r.Bytes(&m_table) && r.Ok() ? S_OK : RPC_E_DISCONNECTED;
        }
        HRESULT Commit(HRESULT)
        {
            *m_ppTable = TaskCopy<BYTE>(m_table);
            if (*m_ppTable == nullptr)
                return E_OUTOFMEMORY;
            *m_pnElements = static_cast<int>(m_table.size());
            *m_pbyFreeze = static_cast<BYTE>(m_freeze);
            *m_pnSize = m_size;
            return S_OK;
        }
        BYTE** m_ppTable;
        int* m_pnElements;
        BYTE* m_pbyFreeze;
        int* m_pnSize;
        LONG m_freeze = 0;
        LONG m_size = 0;
        std::vector<BYTE> m_table;
    };
    struct Host : OwningHostPart
    {
        ~Host() { CoTaskMemFree(table); }
        auto Pass() { return std::tuple<BYTE**, int*, BYTE*, int*>(&table, &elements, &freeze, &size); }
        void Reply(ZelWireWriter& out, HRESULT hr)
        {
            out.Long(freeze);
            out.Long(size);
            out.Bytes(table, SUCCEEDED(hr) && table != nullptr ? static_cast<size_t>(std::max(elements, 0)) : 0);
        }
        BYTE* table = nullptr;
        int elements = 0;
        BYTE freeze = 0;
        int size = 0;
    };
};

// The device's record and its modules' records, each handed out in task memory.
struct DeviceInformation
{
    static constexpr size_t kArity = 3;
    struct Caller : CallerPart
    {
        Caller(sCOMMZel_DEVICE_INFORMATION** ppDevice, sCOMMZel_DEVICE_MODULE_INFORMATION** ppModules, int* pnModules)
            : m_ppDevice(ppDevice), m_ppModules(ppModules), m_pnModules(pnModules)
        {
        }
        HRESULT Check() const
        {
            return m_ppDevice == nullptr || m_ppModules == nullptr || m_pnModules == nullptr ? E_POINTER : S_OK;
        }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            if (FAILED(hr))
                return hr;
            if (!r.Bytes(&m_device) || !r.Bytes(&m_modules) || m_device.size() != sizeof(sCOMMZel_DEVICE_INFORMATION) ||
                m_modules.empty() || m_modules.size() % sizeof(sCOMMZel_DEVICE_MODULE_INFORMATION) != 0)
                return RPC_E_DISCONNECTED;
            return S_OK;
        }
        HRESULT Commit(HRESULT)
        {
            auto* device = TaskCopy<sCOMMZel_DEVICE_INFORMATION>(m_device);
            auto* modules = TaskCopy<sCOMMZel_DEVICE_MODULE_INFORMATION>(m_modules);
            if (device == nullptr || modules == nullptr)
            {
                CoTaskMemFree(device);
                CoTaskMemFree(modules);
                return E_OUTOFMEMORY;
            }
            *m_ppDevice = device;
            *m_ppModules = modules;
            *m_pnModules = static_cast<int>(m_modules.size() / sizeof(sCOMMZel_DEVICE_MODULE_INFORMATION));
            return S_OK;
        }
        sCOMMZel_DEVICE_INFORMATION** m_ppDevice;
        sCOMMZel_DEVICE_MODULE_INFORMATION** m_ppModules;
        int* m_pnModules;
        std::vector<BYTE> m_device, m_modules;
    };
    struct Host : OwningHostPart
    {
        ~Host()
        {
            CoTaskMemFree(device);
            CoTaskMemFree(modules);
        }
        auto Pass()
        {
            return std::tuple<sCOMMZel_DEVICE_INFORMATION**, sCOMMZel_DEVICE_MODULE_INFORMATION**, int*>(
                &device, &modules, &count);
        }
        void Reply(ZelWireWriter& out, HRESULT hr)
        {
            const bool ok = SUCCEEDED(hr) && device != nullptr && modules != nullptr;
            out.Bytes(device, ok ? sizeof *device : 0);
            out.Bytes(modules, ok ? static_cast<size_t>(std::max(count, 0)) * sizeof *modules : 0);
        }
        sCOMMZel_DEVICE_INFORMATION* device = nullptr;
        sCOMMZel_DEVICE_MODULE_INFORMATION* modules = nullptr;
        int count = 0;
    };
};

// The force tables: the inputs' and outputs' tables (one record each, the counts are the
// points in them) and the forced memory items with buffers of their own, all handed out in
// task memory.
struct ForceInfo
{
    static constexpr size_t kArity = 6;
    using Locations = sCOMMZel_FORCE_LOCATIONS;
    struct Caller : CallerPart
    {
        Caller(Locations** ppIn, int* pnIn, Locations** ppOut, int* pnOut, sCOMMZel_MEM_STRUCT** ppMemory,
               int* pnMemory)
            : m_ppIn(ppIn), m_pnIn(pnIn), m_ppOut(ppOut), m_pnOut(pnOut), m_ppMemory(ppMemory), m_pnMemory(pnMemory)
        {
        }
        HRESULT Check() const
        {
            return m_ppIn == nullptr || m_pnIn == nullptr || m_ppOut == nullptr || m_pnOut == nullptr ||
                           m_ppMemory == nullptr || m_pnMemory == nullptr
                       ? E_POINTER
                       : S_OK;
        }
        void Begin()
        {
            *m_ppIn = nullptr, *m_ppOut = nullptr, *m_ppMemory = nullptr;
            *m_pnIn = 0, *m_pnOut = 0, *m_pnMemory = 0;
        }
        HRESULT Parse(ZelWireReader& r, HRESULT hr)
        {
            m_nIn = r.Long();
            const bool haveIn = r.Bytes(&m_inputs);
            m_nOut = r.Long();
            const bool haveOut = r.Bytes(&m_outputs);
            m_nMemory = r.Dword();
            if (!haveIn || !haveOut || !r.Ok() || m_inputs.size() % sizeof(Locations) != 0 ||
                m_outputs.size() % sizeof(Locations) != 0 || m_nMemory > kMostItems)
                return Lost(hr);
            m_items.assign(m_nMemory, sCOMMZel_MEM_STRUCT{});
            m_data.assign(m_nMemory, {});
            for (DWORD i = 0; i < m_nMemory; ++i)
                if (!r.Fixed(&m_items[i], kItemHead) || !r.Bytes(&m_data[i]))
                    return Lost(hr);
            return S_OK;
        }
        HRESULT Commit(HRESULT)
        {
            bool ok = Copy(m_inputs, m_ppIn) && Copy(m_outputs, m_ppOut);
            if (ok && m_nMemory > 0)
            {
                *m_ppMemory =
                    static_cast<sCOMMZel_MEM_STRUCT*>(CoTaskMemAlloc(sizeof(sCOMMZel_MEM_STRUCT) * m_nMemory));
                ok = *m_ppMemory != nullptr;
                for (DWORD i = 0; ok && i < m_nMemory; ++i)
                {
                    (*m_ppMemory)[i] = m_items[i];
                    (*m_ppMemory)[i].m_pData = nullptr;
                    ok = Copy(m_data[i], &(*m_ppMemory)[i].m_pData);
                }
            }
            if (!ok)
                return E_OUTOFMEMORY;
            *m_pnIn = static_cast<int>(m_nIn);
            *m_pnOut = static_cast<int>(m_nOut);
            *m_pnMemory = static_cast<int>(m_nMemory);
            return S_OK;
        }
        template <class T> static bool Copy(const std::vector<BYTE>& bytes, T** out)
        {
            if (bytes.empty())
                return true;
            *out = TaskCopy<T>(bytes);
            return *out != nullptr;
        }
        Locations** m_ppIn;
        int* m_pnIn;
        Locations** m_ppOut;
        int* m_pnOut;
        sCOMMZel_MEM_STRUCT** m_ppMemory;
        int* m_pnMemory;
        LONG m_nIn = 0, m_nOut = 0;
        DWORD m_nMemory = 0;
        std::vector<BYTE> m_inputs, m_outputs;
        std::vector<sCOMMZel_MEM_STRUCT> m_items;
        std::vector<std::vector<BYTE>> m_data;
    };
    struct Host : OwningHostPart
    {
        ~Host()
        {
            for (int i = 0; memory != nullptr && i < nMemory; ++i)
                CoTaskMemFree(memory[i].m_pData);
            CoTaskMemFree(inputs);
            CoTaskMemFree(outputs);
            CoTaskMemFree(memory);
        }
        auto Pass()
        {
            return std::tuple<Locations**, int*, Locations**, int*, sCOMMZel_MEM_STRUCT**, int*>(
                &inputs, &nIn, &outputs, &nOut, &memory, &nMemory);
        }
        void Reply(ZelWireWriter& out, HRESULT)
        {
            out.Long(nIn);
            out.Bytes(inputs, inputs != nullptr ? sizeof *inputs : 0);
            out.Long(nOut);
            out.Bytes(outputs, outputs != nullptr ? sizeof *outputs : 0);
            const DWORD items = memory != nullptr && nMemory > 0 ? static_cast<DWORD>(nMemory) : 0;
            out.Dword(items);
            for (DWORD i = 0; i < items; ++i)
            {
                out.Bytes(&memory[i], kItemHead);
                out.Bytes(memory[i].m_pData, memory[i].m_pData != nullptr
                                                 ? static_cast<size_t>(std::max<LONG>(memory[i].m_nDataLength, 0))
                                                 : 0);
            }
        }
        Locations* inputs = nullptr;
        Locations* outputs = nullptr;
        sCOMMZel_MEM_STRUCT* memory = nullptr;
        int nIn = 0, nOut = 0, nMemory = 0;
    };
};

// The line ranges of a status definition: a count and the records.
struct StatusDefs
{
    static constexpr size_t kArity = 2;
    struct Caller : CallerPart
    {
        Caller(const sCOMMZel_ES_DEF* defs, int count) : m_defs(defs), m_count(count) {}
        HRESULT Check() const
        {
            if (m_count < 0)
                return E_INVALIDARG;
            return m_defs == nullptr && m_count > 0 ? E_POINTER : S_OK;
        }
        void Request(ZelWireWriter& w) const
        {
            w.Long(m_count);
            w.Bytes(m_defs, sizeof(sCOMMZel_ES_DEF) * static_cast<size_t>(m_count));
        }
        const sCOMMZel_ES_DEF* m_defs;
        int m_count;
    };
    struct Host : HostPart
    {
        bool Read(ZelWireReader& in, HostContext&)
        {
            const LONG count = in.Long();
            std::vector<BYTE> bytes;
            if (!in.Ok() || count < 0 || !in.Bytes(&bytes) ||
                bytes.size() != sizeof(sCOMMZel_ES_DEF) * static_cast<size_t>(count))
                return false;
            defs.resize(static_cast<size_t>(count));
            if (count > 0)
                std::memcpy(defs.data(), bytes.data(), bytes.size());
            return true;
        }
        auto Pass()
        {
            return std::tuple<sCOMMZel_ES_DEF*, int>(defs.empty() ? &none : defs.data(), static_cast<int>(defs.size()));
        }
        std::vector<sCOMMZel_ES_DEF> defs;
        sCOMMZel_ES_DEF none{};
    };
};

// The destination the IP address browser chose. A browser already open leaves it as it
// was: none comes back.
struct ChosenDest
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(sCOMMZel_NETWORK_INFO* p) : m_p(p) {}
        HRESULT Check() const { return m_p == nullptr ? E_POINTER : S_OK; }
        HRESULT Parse(ZelWireReader& r, HRESULT hr) { return r.Bytes(&m_bytes) ? S_OK : Lost(hr); }
        HRESULT Commit(HRESULT)
        {
            if (m_bytes.size() == sizeof *m_p)
                std::memcpy(m_p, m_bytes.data(), sizeof *m_p);
            return S_OK;
        }
        sCOMMZel_NETWORK_INFO* m_p;
        std::vector<BYTE> m_bytes;
    };
    struct Host : HostPart
    {
        Host() { std::memset(&chosen, 0xFF, sizeof chosen); }
        auto Pass() { return std::tuple<sCOMMZel_NETWORK_INFO*>(&chosen); }
        void Reply(ZelWireWriter& out, HRESULT)
        {
            sCOMMZel_NETWORK_INFO untouched;
            std::memset(&untouched, 0xFF, sizeof untouched);
            const bool written = std::memcmp(&chosen, &untouched, sizeof chosen) != 0;
            out.Bytes(&chosen, written ? sizeof chosen : 0);
        }
        sCOMMZel_NETWORK_INFO chosen;
    };
};

// The server's abort handle means nothing in another process: it stays in the host, and
// the proxy hands the caller one of its own.
struct HostHandle
{
    static constexpr size_t kArity = 1;
    struct Caller : CallerPart
    {
        explicit Caller(LONG_PTR*) {}
    };
    struct Host : HostPart
    {
        auto Pass() { return std::tuple<LONG_PTR*>(&handle); }
        LONG_PTR handle = 0;
    };
};

// The programming of a remote modem or intelligent cable: the two flags, the PIN, the
// configuration (which may be absent) and the suffix, for the caller's own process. On the
// wire: the flags, the process id, whether a configuration comes, then the three blocks.
struct RemoteProgramming
{
    static constexpr size_t kArity = 9;
    struct Caller : CallerPart
    {
        Caller(LONG brightcord, LONG tenBit, int nPin, const BYTE* pin, int nConfig, const BYTE* config, int nSuffix,
               const BYTE* suffix, LONG pid)
            : m_brightcord(brightcord), m_tenBit(tenBit), m_nPin(nPin), m_pin(pin), m_nConfig(nConfig),
              m_config(config), m_nSuffix(nSuffix), m_suffix(suffix), m_pid(pid)
        {
        }
        HRESULT Check() const
        {
            if (m_nPin < 0 || m_nConfig < 0 || m_nSuffix < 0 || (m_nPin > 0 && m_pin == nullptr) ||
                (m_nSuffix > 0 && m_suffix == nullptr) || (m_nConfig > 0 && m_config == nullptr))
                return E_POINTER;
            return S_OK;
        }
        void Request(ZelWireWriter& w) const
        {
            w.Long(m_brightcord), w.Long(m_tenBit), w.Long(m_pid), w.Long(m_config != nullptr ? 1 : 0);
            w.Bytes(m_pin, static_cast<size_t>(m_nPin));
            w.Bytes(m_config, static_cast<size_t>(m_nConfig));
            w.Bytes(m_suffix, static_cast<size_t>(m_nSuffix));
        }
        LONG m_brightcord, m_tenBit;
        int m_nPin;
        const BYTE* m_pin;
        int m_nConfig;
        const BYTE* m_config;
        int m_nSuffix;
        const BYTE* m_suffix;
        LONG m_pid;
    };
    struct Host : OwningHostPart
    {
        ~Host() { std::fill(pin.begin(), pin.end(), BYTE(0)); }
        bool Read(ZelWireReader& in, HostContext& c)
        {
            brightcord = in.Long(), tenBit = in.Long(), pid = in.Long();
            hasConfig = in.Long() != 0;
            if (!in.Bytes(&pin) || !in.Bytes(&config) || !in.Bytes(&suffix) || !in.Ok())
                return false;
            if (pid != c.peerPid)
                c.refusal = E_ACCESSDENIED;
            return true;
        }
        auto Pass()
        {
            BYTE* configData = !hasConfig ? nullptr : config.empty() ? &none : config.data();
            return std::tuple<LONG, LONG, int, BYTE*, int, BYTE*, int, BYTE*, LONG>(
                brightcord, tenBit, static_cast<int>(pin.size()), pin.empty() ? nullptr : pin.data(),
                static_cast<int>(config.size()), configData, static_cast<int>(suffix.size()),
                suffix.empty() ? nullptr : suffix.data(), pid);
        }
        LONG brightcord = 0, tenBit = 0, pid = 0;
        bool hasConfig = false;
        std::vector<BYTE> pin, config, suffix;
        BYTE none = 0;
    };
};

// Checks the caller's arguments of every kind: a missing pointer first, then the first
// other error.
template <class... Callers> HRESULT CheckAll(const std::tuple<Callers...>& callers)
{
    HRESULT first = S_OK;
    bool pointer = false;
    std::apply(
        [&](const auto&... c)
        {
            (
                [&]
                {
                    const HRESULT hr = c.Check();
                    pointer = pointer || hr == E_POINTER;
                    if (FAILED(hr) && SUCCEEDED(first))
                        first = hr;
                }(),
                ...);
        },
        callers);
    return pointer ? E_POINTER : first;
}

// The callers' parts of the kinds K..., each made from its own run of the method's
// parameters.
template <class... K> struct Kinds
{
    static constexpr std::array<size_t, sizeof...(K) + 1> Offsets()
    {
        std::array<size_t, sizeof...(K) + 1> at{};
        const size_t arity[] = {K::kArity..., 0};
        for (size_t i = 0; i < sizeof...(K); ++i)
            at[i + 1] = at[i] + arity[i];
        return at;
    }

    template <class One, size_t At, class Params, size_t... I>
    static typename One::Caller MakeOne(Params& params, std::index_sequence<I...>)
    {
        return typename One::Caller(std::get<At + I>(params)...);
    }

    template <class Params, size_t... N> static auto Make(Params& params, std::index_sequence<N...>)
    {
        constexpr auto at = Offsets();
        static_assert(at[sizeof...(K)] == std::tuple_size_v<Params>, "the kinds take every parameter once");
        return std::tuple<typename K::Caller...>(MakeOne<K, at[N]>(params, std::make_index_sequence<K::kArity>{})...);
    }

    template <class... P> static auto Callers(P&... params)
    {
        auto all = std::forward_as_tuple(params...);
        return Make(all, std::index_sequence_for<K...>{});
    }
};

} // namespace commzel_wire
