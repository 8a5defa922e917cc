// PdString: the text object of the project model, with the line operations of the text services.
#pragma once

#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/PdObject.h>

class CCompMemFile;

extern const GUID g_pdStringID;

// One EXString (multibyte text in the project's code page) as a model object. Lines are
// separated by CR LF.
class PdString : public PdObject
{
public:
    explicit PdString(PdObject* pContainer);
    PdString();
    PdString(const PdString& other);
    PdString(const EXString& text);
    PdString(const CString& text);
    PdString(const char* text);
    PdString(const unsigned char* text);
    PdString(const char16_t* text);
    // The text of a text id.
    explicit PdString(int id);
    // The GUID's text form.
    explicit PdString(const GUID& guid);
    ~PdString() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdString& operator=(const PdString& other);
    PdString& operator=(const EXString& text);
    PdString& operator=(const CString& text);
    PdString& operator=(char ch);
    PdString& operator=(const unsigned char* text);
    PdString& operator=(const char16_t* text);
    PdString& operator=(const char* text);
    PdString& operator=(int id);
    PdString& operator=(const GUID& guid);

    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    // Pads with blanks up to the position, then inserts; returns the new length.
    int Insert(int nPos, char ch);
    int Insert(int nPos, const CString& text);
    // Expands tabs line by line to the tab width; returns the new length.
    int Untabify(int nTabWidth);
    // Length of the common prefix; ch receives the first differing character (see source).
    int FirstDelta(const CString& other, char& ch) const;
    int FirstDelta(const PdString& other, char& ch) const { return FirstDelta(other.m_Text, ch); }
    // Position just behind the last difference, found from the end.
    int LastDelta(const CString& other, char& ch) const;
    int LastDelta(const PdString& other, char& ch) const { return LastDelta(other.m_Text, ch); }
    int Count(char ch, int nStart) const;
    int Count(const CString& text, int nStart) const;
    // Line n with its CR LF (the last line without); 0 or less gives line 0, past the end the
    // last line.
    PdString GetAt(int nLine) const;
    // Blanks before the first CR LF until the first line is nWidth long; the new length.
    int Pad(int nWidth);
    int ReverseFind(char ch, int nStart) const;
    int ReverseFind(const CString& text, int nStart) const;
    // The first nStart characters, then the rest without any occurrence of the text.
    PdString Remove(char ch, int nStart) const;
    PdString Remove(const CString& text, int nStart) const;
    // x: length of the last line from the offset, y: line breaks behind it; -1, -1 past the end.
    void OffsetToXY(int nOffset, int& x, int& y) const;
    // Without the first n characters, and the first n characters.
    PdString operator>>(int n) const;
    PdString operator<<(int n) const;

    // Version 0, 16-bit length, text. A text longer than 65535 bytes is refused.
    void Store(CCompMemFile& file) const;
    // Reads form 0 (version, word length, text), 1 (byte length, text), 2 (word length, text)
    // or 4 (two skipped bytes, word length, text); any other form reads nothing. A stream too
    // short for the record throws the corrupt-file code and leaves the text as it was.
    void Retrieve(CCompMemFile& file, int nForm = 0);

    // The text, read and compared through EXString's operations.
    EXString m_Text;
};
