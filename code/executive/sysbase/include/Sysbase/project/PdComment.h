// PdComment: a model text with its comment kind and the column where it starts.
#pragma once

#include <Sysbase/project/PdString.h>

extern const GUID g_pdCommentID;

// Kinds of comment: 1 line, 2 indented line, 3 behind code, 7 created but holding none yet.
enum PdCommentType : LONG
{
    PD_COMMENT_LINE = 1,
    PD_COMMENT_INDENTED = 2,
    PD_COMMENT_CODE = 3,
    PD_COMMENT_NONE = 7
};

class PdComment : public PdString
{
public:
    explicit PdComment(PdObject* pContainer);
    PdComment();
    PdComment(const PdComment& other);
    PdComment(const PdString& text);
    PdComment(const CString& text);
    PdComment(const char* text);
    PdComment(const unsigned char* text);
    PdComment(const char16_t* text);
    ~PdComment() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdComment& operator=(const PdComment& other);
    // Text assignments set the kind to 1 and keep the line offset.
    PdComment& operator=(const PdString& text);
    PdComment& operator=(const CString& text);
    PdComment& operator=(char ch);
    PdComment& operator=(const unsigned char* text);
    PdComment& operator=(const char16_t* text);
    PdComment& operator=(const char* text);

    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    // Empties the text; kind and line offset stay.
    void Empty() override;
    static PdObject* Factory();

    PdCommentType GetType() const { return m_nType; }
    void SetType(PdCommentType nType) { m_nType = nType; }
    LONG GetLineOffset() const { return m_nLineOffset; }
    void SetLineOffset(LONG nOffset) { m_nLineOffset = nOffset; }

    // Version 2, kind byte, 32-bit line offset, the text record.
    void Store(CCompMemFile& file) const;
    // Reads versions 0 to 2; a short stream throws the corrupt-file code.
    void Retrieve(CCompMemFile& file);

protected:
    void Init(const PdString& text);

private:
    PdCommentType m_nType = PD_COMMENT_NONE;
    LONG m_nLineOffset = 0;
};
