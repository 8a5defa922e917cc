// PdClrString: text and run editing of a coloured line, its comparison and stored form.
#include "Ifaceset/object/PdClrString.h"

#include "Ifaceset/object/IRecordStream.h"

namespace
{
constexpr int kStatusColumns = 30;
}

PdClrString::PdClrString()
{
    m_astrStatus.SetSize(kStatusColumns);
    m_aForcing.SetSize(kStatusColumns);
}

PdClrString::PdClrString(const PdStrDelin& runs)
{
    Init(runs);
}
PdClrString::PdClrString(const CString& text)
{
    Init(text);
}
PdClrString::PdClrString(const STR_DELIN& run)
{
    Init(PdStrDelin(run));
}
PdClrString::PdClrString(char ch)
{
    Init(CString(ch));
}
PdClrString::PdClrString(const char* text)
{
    Init(CString(text));
}

PdClrString::PdClrString(const PdClrString& other)
{
    *this = other;
}

PdClrString::~PdClrString() = default;

PdClrString& PdClrString::operator=(const CString& text)
{
    Init(text);
    return *this;
}

PdClrString& PdClrString::operator=(char ch)
{
    Init(CString(ch));
    return *this;
}

PdClrString& PdClrString::operator=(const char* text)
{
    Init(CString(text));
    return *this;
}

PdClrString& PdClrString::operator=(const PdStrDelin& runs)
{
    Init(runs);
    return *this;
}

PdClrString& PdClrString::operator=(const STR_DELIN& run)
{
    Init(PdStrDelin(run));
    return *this;
}

PdClrString& PdClrString::operator=(const PdClrString& other)
{
    if (this == &other)
        return *this;
    m_bLineValid = other.m_bLineValid;
    m_bBookMark = other.m_bBookMark;
    m_nStatusKind = other.m_nStatusKind;
    m_strBlock = other.m_strBlock;
    m_delin = other.m_delin;
    m_astrStatus.Copy(other.m_astrStatus);
    m_aForcing.Copy(other.m_aForcing);
    return *this;
}

PdClrString& PdClrString::operator+=(const CString& text)
{
    Add(text);
    return *this;
}

PdClrString& PdClrString::operator+=(char ch)
{
    Add(CString(ch));
    return *this;
}

PdClrString& PdClrString::operator+=(const char* text)
{
    Add(CString(text));
    return *this;
}

PdClrString& PdClrString::operator+=(const PdStrDelin& runs)
{
    Add(runs);
    return *this;
}

PdClrString& PdClrString::operator+=(const STR_DELIN& run)
{
    Add(PdStrDelin(run));
    return *this;
}

PdClrString& PdClrString::operator+=(const PdClrString& other)
{
    if (this == &other)
        return *this;
    if (m_bLineValid)
        m_bLineValid = other.m_bLineValid;
    m_bBookMark = other.m_bBookMark;
    Add(other.m_strBlock);
    Add(other.m_delin);
    return *this;
}

void PdClrString::Init(const CString& text)
{
    m_delin.RemoveAll();
    m_strBlock = text;
    m_delin.Add(STR_DELIN{text.GetLength(), 0, 0});
}

void PdClrString::Init(const PdStrDelin& runs)
{
    m_strBlock.Empty();
    m_delin = runs;
}

void PdClrString::Add(const CString& text)
{
    m_strBlock += text;
}

void PdClrString::Add(const PdStrDelin& runs)
{
    m_delin += runs;
}

void PdClrString::Inject(int nPosition, const CString& text)
{
    m_strBlock.Insert(nPosition, text.GetString());
    m_delin.Init(STR_DELIN{m_strBlock.GetLength(), 0, 0});
}

void PdClrString::SetBlock(const CString& text)
{
    m_strBlock = text;
}

void PdClrString::SetDelin(const PdStrDelin& runs)
{
    m_delin = runs;
}

CString PdClrString::operator>>(int n) const
{
    return m_strBlock.Mid(n);
}

CString PdClrString::operator<<(int n) const
{
    return m_strBlock.Left(n);
}

int PdClrString::IsEmpty() const
{
    return m_strBlock.GetLength() == 0 ? 1 : 0;
}

int PdClrString::GetLength() const
{
    return m_strBlock.GetLength();
}

int PdClrString::GetSize() const
{
    return m_delin.GetSize();
}

void PdClrString::SetSize(int n)
{
    m_delin.SetSize(n, 8, 8);
}

int PdClrString::SetLength(int n)
{
    int nSum = 0;
    int nVisited = 0;
    for (; nVisited < m_delin.GetSize() && nSum < n; ++nVisited)
    {
        STR_DELIN& run = m_delin.ElementAt(nVisited);
        if (nSum + run.nLength >= n)
            run.nLength = n - nSum;
        nSum += run.nLength;
    }
    for (int i = m_delin.GetSize() - 1; i >= nVisited; --i)
        m_delin.RemoveAt(i);
    m_strBlock = m_strBlock.Left(n);
    return m_strBlock.GetLength();
}

void PdClrString::Empty()
{
    m_delin.RemoveAll();
    m_strBlock.Empty();
    m_bLineValid = 1;
}

int PdClrString::Compare(const PdClrString& other) const
{
    if (ZelMbsICmp(m_strBlock, other.m_strBlock) == 0)
        return GetLength();
    CString own = m_strBlock;
    CString theirs = other.m_strBlock;
    own.MakeLower();
    theirs.MakeLower();
    const int m = own.GetLength() < theirs.GetLength() ? own.GetLength() : theirs.GetLength();
    bool bInWord = false;
    int i = 0;
    for (; i < m; ++i)
    {
        const char a = own[i];
        const char b = theirs[i];
        if (a == b)
        {
            if (a == ',')
                bInWord = false;
            else if (a != ' ')
                bInWord = true;
            continue;
        }
        if (a == ',' && b == ' ' && bInWord)
        {
            bInWord = false;
            continue;
        }
        break;
    }
    return i;
}

void PdClrString::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    stream.WriteWordString(m_strBlock);
    m_delin.Store(stream);
}

void PdClrString::Retrieve(IRecordStream& stream)
{
    m_delin.RemoveAll();
    m_strBlock.Empty();
    m_bLineValid = 1;
    stream.ReadByte(); // version, not used
    stream.ReadWordString(m_strBlock);
    m_delin.Retrieve(stream);
}
