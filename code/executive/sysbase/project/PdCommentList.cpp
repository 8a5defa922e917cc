// The owning list of the comments of the lines of a network or data block.
#include "Sysbase/project/PdCommentList.h"

#include <algorithm>

// {9FFFB80B-EF36-11D5-9CDA-00065B86EC20}
const GUID g_pdCommentListID = {0x9FFFB80B, 0xEF36, 0x11D5, {0x9C, 0xDA, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdCommentList, g_pdCommentListID)

PdCommentList::PdCommentList(PdObject* pContainer) : PdTextList<PdComment>(pContainer, 64, 16, 64)
{
    // Once: the class is registered with its first object, and objects of it are made by
    // the thousand while a project is read.
    [[maybe_unused]] static const bool registered = (Register(g_pdCommentListID, &PdCommentList::Factory), true);
}

PdCommentList::PdCommentList(const PdCommentList& other) : PdTextList<PdComment>(nullptr)
{
    AssignFrom(other);
}

PdCommentList::~PdCommentList() = default;

// Does nothing for a null source or one that is not a comment list; otherwise it shares AssignFrom
// with the copy constructor and the typed assignment.
PdObject& PdCommentList::operator=(const PdObject* pSource)
{
    if (pSource != nullptr && pSource->QueryBase(g_pdCommentListID) != nullptr)
        AssignFrom(*static_cast<const PdCommentList*>(pSource->QueryBase(g_pdCommentListID)));
    return *this;
}

PdCommentList& PdCommentList::operator=(const PdCommentList& other)
{
    AssignFrom(other);
    return *this;
}

const GUID& PdCommentList::GetClsId() const
{
    return g_pdCommentListID;
}

// Answers to two ids only, its own and that of the base object; any other id gives null.
void* PdCommentList::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdCommentListID)
        return const_cast<PdCommentList*>(this);
    return clsid == g_pdObjID ? static_cast<PdObject*>(const_cast<PdCommentList*>(this)) : nullptr;
}

PdObject* PdCommentList::Factory()
{
    return PdMakeObject<PdCommentList>();
}

PdObject* PdCommentList::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

void PdCommentList::Store(CCompMemFile& file) const
{
    StoreSlots(file, 0);
}

void PdCommentList::Retrieve(CCompMemFile& file)
{
    RetrieveSlots(file, [&file](PdComment& element, BYTE) { element.Retrieve(file); });
}

// Joins the texts from nFirst on, with a negative nFirst counting as 0. An nFirst past the end
// gives an empty text.
PdString PdCommentList::GetAllComments(int nFirst) const
{
    CString joined;
    for (int i = std::max(nFirst, 0); i < GetSize(); ++i)
    {
        // The separator is the two characters 0x10 and 0x13. It is also written for a slot without
        // a comment, so each slot keeps its place: "A", no comment, "B" gives A, two separators,
        // B.
        if (i > std::max(nFirst, 0))
            joined += "\x10\x13";
        PdComment* pComment = nullptr;
        if (GetAt(i, pComment) && pComment != nullptr)
            joined += pComment->m_Text;
    }
    return PdString(joined);
}

// Takes apart what GetAllComments joined and returns how many pieces Add accepted.
int PdCommentList::AddComments(const PdString& joined)
{
    const CString& text = joined.m_Text;
    int added = 0;
    int start = 0;
    for (int p = text.Find('\x10', start); p >= 0; p = text.Find('\x10', start))
    {
        const PdComment piece(text.Mid(start, p - start));
        if (Add(&piece) != 0)
            ++added;
        // Only 0x10 is searched for, and the character after it is skipped unseen as the second
        // half of the separator. With "AB", separator, "C", p is 2 and the next piece starts at 4.
        start = p + 2;
    }
    // The last piece has no separator behind it. A text that is empty or ends in a separator adds
    // nothing here.
    if (start < text.GetLength())
    {
        const PdComment piece(text.Mid(start));
        if (Add(&piece) != 0)
            ++added;
    }
    return added;
}
