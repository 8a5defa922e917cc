// A model text with its comment kind and start column.
#include "Sysbase/project/PdComment.h"

#include <Ifaceset/object/CCompMemFile.h>

// {C5BFA7CA-EF1B-11D5-9CDA-00065B86EC20}
const GUID g_pdCommentID = {0xC5BFA7CA, 0xEF1B, 0x11D5, {0x9C, 0xDA, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdComment, g_pdCommentID)

PdComment::PdComment(PdObject* pContainer) : PdString(pContainer)
{
    // Once: the class is registered with its first object, and objects of it are made by
    // the thousand while a project is read.
    [[maybe_unused]] static const bool registered = (Register(g_pdCommentID, &PdComment::Factory), true);
}

PdComment::PdComment() = default;

PdComment::PdComment(const PdComment& other)
    : PdString(other), m_nType(other.m_nType), m_nLineOffset(other.m_nLineOffset)
{
}

PdComment::PdComment(const PdString& text)
{
    Init(text);
}
PdComment::PdComment(const CString& text)
{
    Init(PdString(text));
}
PdComment::PdComment(const char* text)
{
    Init(PdString(text));
}
PdComment::PdComment(const unsigned char* text)
{
    Init(PdString(text));
}
PdComment::PdComment(const char16_t* text)
{
    Init(PdString(text));
}
PdComment::~PdComment() = default;

// Sets the kind to a line comment and takes over the text, but leaves m_nLineOffset alone. A new
// object thus keeps the member's default column, and an existing comment that is assigned plain
// text keeps the column it already had.
void PdComment::Init(const PdString& text)
{
    m_nType = PD_COMMENT_LINE;
    m_Text = text.m_Text;
}

// A null source, or one that does not answer to the comment's class id, leaves the object as it
// was and reports nothing.
PdObject& PdComment::operator=(const PdObject* pSource)
{
    if (pSource != nullptr && pSource->QueryBase(g_pdCommentID) != nullptr)
        *this = *static_cast<const PdComment*>(pSource->QueryBase(g_pdCommentID));
    return *this;
}

PdComment& PdComment::operator=(const PdComment& other)
{
    if (this == &other)
        return *this;
    m_Text = other.m_Text;
    m_nType = other.m_nType;
    m_nLineOffset = other.m_nLineOffset;
    return *this;
}

PdComment& PdComment::operator=(const PdString& text)
{
    Init(text);
    return *this;
}
PdComment& PdComment::operator=(const CString& text)
{
    Init(PdString(text));
    return *this;
}
PdComment& PdComment::operator=(char ch)
{
    PdString s;
    s = ch;
    Init(s);
    return *this;
}
PdComment& PdComment::operator=(const unsigned char* text)
{
    Init(PdString(text));
    return *this;
}
PdComment& PdComment::operator=(const char16_t* text)
{
    Init(PdString(text));
    return *this;
}
PdComment& PdComment::operator=(const char* text)
{
    Init(PdString(text));
    return *this;
}

const GUID& PdComment::GetClsId() const
{
    return g_pdCommentID;
}

// The result travels as void* and callers cast it straight back, so the pointer returned must be
// of exactly the class that the id names.
void* PdComment::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdCommentID)
        return const_cast<PdComment*>(this);
    return PdString::QueryBase(clsid);
}

PdObject* PdComment::Factory()
{
    return PdMakeObject<PdComment>();
}

// Assigning the pointer, not the object, selects the class-checked assignment, which brings over
// text, kind and column.
PdObject* PdComment::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

void PdComment::Empty()
{
    PdString::Empty();
}

void PdComment::Store(CCompMemFile& file) const
{
    // Checked before the first byte goes out, so a text that is too long leaves nothing
    // half-written in the file.
    if (m_Text.GetLength() > 0xFFFF)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    // This is the version byte. From version 2 on, the column follows the kind, and Retrieve
    // depends on this exact order.
    file.WriteByte(2);
    file.WriteByte(static_cast<BYTE>(m_nType));
    file.WriteLong(m_nLineOffset);
    PdString::Store(file);
}

void PdComment::Retrieve(CCompMemFile& file)
{
    const BYTE version = file.ReadByte();
    const BYTE type = file.ReadByte();
    // A record older than version 2 has no column, so the object keeps its present one.
    LONG offset = m_nLineOffset;
    if (version >= 2)
        offset = file.ReadLong();
    PdString::Retrieve(file, version == 0 ? 2 : 0);
    // Kind and column are set only after the text has been read, so an exception while reading
    // leaves both unchanged.
    m_nType = static_cast<PdCommentType>(type);
    m_nLineOffset = offset;
}
