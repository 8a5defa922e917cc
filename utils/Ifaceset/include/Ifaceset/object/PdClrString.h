// PdClrString: one coloured text line: its text, its runs and its program-status columns.
#pragma once

#include "Ifaceset/object/PdStrDelin.h"

#include <afx/CArray.h>
#include <afx/CString.h>

class IRecordStream;

// Forcing state of a status column; the producer and the editor give the values meaning.
enum STLSTATUS_FORCING : LONG
{
};

class PdClrString
{
public:
    PdClrString();
    explicit PdClrString(const PdStrDelin& runs);
    PdClrString(const CString& text);
    explicit PdClrString(const STR_DELIN& run);
    explicit PdClrString(char ch);
    PdClrString(const char* text);
    PdClrString(const PdClrString& other);
    virtual ~PdClrString();

    // Text assignments replace the text and give one plain run over it; run assignments
    // replace the runs and empty the text.
    PdClrString& operator=(const CString& text);
    PdClrString& operator=(char ch);
    PdClrString& operator=(const char* text);
    PdClrString& operator=(const PdStrDelin& runs);
    PdClrString& operator=(const STR_DELIN& run);
    PdClrString& operator=(const PdClrString& other);

    // Text appends touch the text only; run appends the runs only.
    PdClrString& operator+=(const CString& text);
    PdClrString& operator+=(char ch);
    PdClrString& operator+=(const char* text);
    PdClrString& operator+=(const PdStrDelin& runs);
    PdClrString& operator+=(const STR_DELIN& run);
    PdClrString& operator+=(const PdClrString& other);

    // Inserts text at the position and replaces all runs by one plain run over the text.
    void Inject(int nPosition, const CString& text);
    void SetBlock(const CString& text);
    void SetDelin(const PdStrDelin& runs);

    operator CString() const { return m_strBlock; }
    operator PdStrDelin() const { return m_delin; }

    // Requires nIndex < GetSize().
    const STR_DELIN& operator[](int nIndex) const { return m_delin.ElementAt(nIndex); }
    STR_DELIN& operator[](int nIndex) { return m_delin.ElementAt(nIndex); }

    // The text without its first n characters, and its first n characters.
    CString operator>>(int n) const;
    CString operator<<(int n) const;

    int IsEmpty() const;
    int GetLength() const;
    int GetSize() const;
    // Resizes the runs to n in one block; added runs are zero.
    void SetSize(int n);
    // Cuts the line and its runs to n characters; returns the new text length.
    int SetLength(int n);
    // Empties text and runs and makes the line valid again; the bookmark stays.
    void Empty();

    int IsLineValid() const { return m_bLineValid; }
    void SetLineValid(int bValid) { m_bLineValid = bValid; }
    DWORD IsBookMark() const { return m_bBookMark; }
    void SetBookMark(DWORD bBookMark) { m_bBookMark = bBookMark; }

    // The number of leading characters the lines share, ignoring case; a comma after a word
    // matches a space.
    int Compare(const PdClrString& other) const;

    // Version byte 0, the text as a word string, the runs.
    void Store(IRecordStream& stream) const;
    void Retrieve(IRecordStream& stream);

    CString m_strBlock;
    PdStrDelin m_delin;
    LONG m_bLineValid = 1;
    DWORD m_bBookMark = 0;
    CStringArray m_astrStatus;
    CArray<STLSTATUS_FORCING, STLSTATUS_FORCING> m_aForcing;
    LONG m_nStatusKind = 0;

protected:
    void Init(const CString& text);
    void Init(const PdStrDelin& runs);
    void Add(const CString& text);
    void Add(const PdStrDelin& runs);
};
