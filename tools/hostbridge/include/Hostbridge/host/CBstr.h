// CBstr: the host's wide string as the module holds it. It owns its string, or, once attached
// to a host string given by address, works on that string: what is assigned afterwards is
// what the caller's string receives.
#pragma once

#include <com/Bstr.h>
#include <win/WinTypes.h>

#include <string>
#include <string_view>

class CBstr final
{
public:
    CBstr() = default;
    CBstr(const char* text);
    CBstr(const CBstr& other);
    ~CBstr();

    // Works on the host string at the address from now on (the second argument is 0).
    void Attach(BSTR* address, int reserved = 0);

    CBstr& operator=(const CBstr& other);
    CBstr& operator=(const char* text);
    bool operator==(const CBstr& other) const;
    bool operator==(const char* text) const;
    OLECHAR operator[](UINT index) const;
    UINT GetLength() const { return SysStringLen(Get()); }
    CBstr operator+(const char* text) const;
    CBstr& operator+=(const char* text);

    // The wide string, its address, and the text in the current code page.
    operator BSTR() const { return Get(); }
    BSTR* operator&() { return m_pTarget != nullptr ? m_pTarget : &m_str; }
    std::string Text() const;
    explicit operator std::string() const { return Text(); }

private:
    BSTR Get() const { return m_pTarget != nullptr ? *m_pTarget : m_str; }
    void Set(BSTR value);

    BSTR m_str = nullptr;
    BSTR* m_pTarget = nullptr;
};
