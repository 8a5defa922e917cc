// PdCommentList: the owning list of the comments of the lines of a network or data block.
#pragma once

#include <Sysbase/project/PdComment.h>
#include <Sysbase/project/PdTextList.h>

extern const GUID g_pdCommentListID;

class PdCommentList : public PdTextList<PdComment>
{
public:
    explicit PdCommentList(PdObject* pContainer = nullptr);
    PdCommentList(const PdCommentList& other);
    ~PdCommentList() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdCommentList& operator=(const PdCommentList& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();

    // The texts from the index on, joined with 0x10 0x13 between slots.
    PdString GetAllComments(int nFirst) const;
    // Splits a joined text and appends the pieces as line comments; the number appended.
    int AddComments(const PdString& joined);

    void Store(CCompMemFile& file) const;
    // A stream too short for its records throws the corrupt-file code.
    void Retrieve(CCompMemFile& file);
};
