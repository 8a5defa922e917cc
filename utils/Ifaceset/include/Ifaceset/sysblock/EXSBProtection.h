// EXSBProtection: the system-block page of the controller's access protection: restriction
// class and scrambled password (parameter 15).
#pragma once

#include <Ifaceset/sysblock/EXSBBase.h>

extern const GUID g_pdEXSBProtectionID;

// The password is held, stored and sent only scrambled; the scramble key and the default
// password are settings (EXSBSettings). The password never goes into a dump or a trace.
class EXSBProtection final : public EXSBBase
{
    EXSB_DECLARE_PAGE(EXSBProtection)

public:
    static constexpr int PASSWORD_CHARS = 8;
    static constexpr int PASSWORD_FIELD = 9;
    static constexpr int PARAM_SIZE = 10;

    int operator==(const EXSBProtection& other) const;
    int Compare(const EXSBProtection& other, int nIndex) const;
    void Empty() override;

    eDEVICEZel_SDBPARAMS GetBlockId(int nIndex) const override;
    void SetPLCDefault() override;
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file, int nOlder) override;
    LONG SetBlockData(int nIndex, int nLength, unsigned char* pBytes) override;
    LONG GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes) override;
    void GetDumpText(CString& text, int nIndex) const override;

    int GetRestrictionClass() const { return m_nRestrictionClass; }
    void SetRestrictionClass(int nClass) { m_nRestrictionClass = nClass; }
    int IsLevel4PasswordSupported() const { return m_bLevel4; }

    // Upper-cased and padded with blanks to eight characters; only the first eight
    // characters of a longer text are kept.
    void SetPassword(const CString& text, int bScramble);
    void SetPassword(const unsigned char (&field)[PASSWORD_FIELD], int bScramble);
    CString GetPassword(int bUnscramble) const;
    // Writes the nine bytes of the field; nothing when out is null or nSize is below nine.
    void GetPassword(unsigned char* pOut, int nSize, int bUnscramble) const;
    // Compares the plain passwords: 0 equal; at the first differing byte -1 when the other
    // page's byte is the smaller, 1 when it is the larger.
    int ComparePassword(const EXSBProtection& other) const;
    CString GetRestrictionClassString() const;

    // The scrambler over the first eight bytes, with the key of the settings.
    static void EnCrypt(unsigned char* pField, WORD nKey);
    static void DeCrypt(unsigned char* pField, WORD nKey);

protected:
    int GetFeatures() override;

private:
    int m_nRestrictionClass = 1;
    unsigned char m_aPassword[PASSWORD_FIELD] = {};
    int m_bLevel4 = 0;
};
