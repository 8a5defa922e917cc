// FIND_REPLACE_OPTIONS: what the find engine looks for, where and how; passed by value from
// the find dialog through the executive to the engine. CStringEx: a string that caches two
// conversions of its text.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CString.h>
#include <win/CodePage.h>
#include <win/TaskMem.h>
#include <win/WinTypes.h>

#include <algorithm>
#include <memory>
#include <string>

struct FIND_REPLACE_OPTIONS
{
    CString findText;
    CString replaceText;
    LONG findLength = 0;
    // 0 up, 1 down, 2 all (down, wrapping without a question).
    LONG direction = 2;
    LONG matchCase = 0;
    LONG wholeWord = 0;
    LONG spanTabs = 1;
    LONG findInPouComment = 1;
    LONG findInNetTitle = 1;
    LONG findInNetComment = 1;
    LONG findInProgramCode = 1;
    LONG range = 0;
    WORD rangeBegin = 0;
    WORD rangeEnd = 0;
    WORD startPos = 0;
    Pd_ID scopeId{1000, 0, 1, GUID_NULL};
    WORD spare16 = 0;
    LONG startsInTitle = 1;
    BYTE spareChar1 = 0;
    BYTE spareChar2 = 0;
    LONG spareInt1 = 0;
    LONG spareInt2 = 0;
    LONG needsFind = 0;
    LONG isLad = 0;
    LONG isFbd = 0;
    LONG isStl = 0;
    LONG backward = 0;

    // Back to the values a new search starts from; the language flags stay.
    void Reset()
    {
        const LONG lad = isLad, fbd = isFbd, stl = isStl;
        *this = FIND_REPLACE_OPTIONS();
        isLad = lad;
        isFbd = fbd;
        isStl = stl;
    }
};

// A string with two conversions of its text made on demand and kept: the system string and
// a wide-character copy. Copies take the text only.
class CStringEx : public CString
{
public:
    CStringEx() = default;
    CStringEx(const CString& text) : CString(text) {}
    CStringEx(const CStringEx& other) : CString(other) {}
    CStringEx& operator=(const CStringEx& other)
    {
        CString::operator=(other);
        FreeConversions();
        return *this;
    }
    CStringEx& operator=(const CString& text)
    {
        CString::operator=(text);
        FreeConversions();
        return *this;
    }
    virtual ~CStringEx() { FreeConversions(); }

    // The text as a system string (kept until the text changes through this class).
    const std::string& GetSysString()
    {
        if (!m_pSys)
            m_pSys = std::make_unique<std::string>(Str());
        return *m_pSys;
    }
    // The text widened byte by byte.
    const std::u16string& GetWide()
    {
        if (!m_pWide)
        {
            m_pWide = std::make_unique<std::u16string>();
            for (unsigned char ch : Str())
                m_pWide->push_back(static_cast<char16_t>(ch));
        }
        return *m_pWide;
    }
    bool HasConversions() const { return m_pSys != nullptr || m_pWide != nullptr; }
    // A new task-memory copy of the text converted from the ANSI code page, terminated; the
    // caller owns it (whoever keeps it frees it with CoTaskMemFree). Null when no memory.
    char16_t* ToTaskMemWide() const
    {
        const std::u16string wide = ZelToUtf16(Str(), CP_ACP);
        auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((wide.size() + 1) * sizeof(char16_t)));
        if (copy == nullptr)
            return nullptr;
        std::copy(wide.begin(), wide.end(), copy);
        copy[wide.size()] = u'\0';
        return copy;
    }

private:
    void FreeConversions()
    {
        m_pSys.reset();
        m_pWide.reset();
    }
    std::unique_ptr<std::string> m_pSys;
    std::unique_ptr<std::u16string> m_pWide;
};
