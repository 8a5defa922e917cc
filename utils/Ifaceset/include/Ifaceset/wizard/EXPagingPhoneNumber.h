// The modem module's phone-book entries, peer data moves and peer transfers, each with the
// one-line text form the modem module's data page holds.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

class CRegDeclKey;
class EXPrintData;
class EXPrintLine;

// One phone-book entry: a paging or text-message contact, a peer controller (protocol 6) or
// a number that may receive security callbacks.
class EXPagingPhoneNumber
{
public:
    EXPagingPhoneNumber() = default;
    virtual ~EXPagingPhoneNumber() = default;
    EXPagingPhoneNumber(const EXPagingPhoneNumber&) = default;
    EXPagingPhoneNumber& operator=(const EXPagingPhoneNumber&) = default;

    // The same number and pager identifier.
    bool operator==(const EXPagingPhoneNumber& other) const
    {
        return m_strPhoneNumber == other.m_strPhoneNumber && m_strPagerID == other.m_strPagerID;
    }
    bool operator!=(const EXPagingPhoneNumber& other) const { return !(*this == other); }

    // The entry of the phone book's key: 1, or 0 for a null key. The password stays out of
    // the phone book (the connection layer keeps its secrets sealed).
    int InitFromRegistry(const CString& keyName, CRegDeclKey* pKey);
    // Writes the entry under its key, or under a new "Listing%d" whose name the entry then
    // keeps, so that a second write updates the same listing. 0 when the key is missing.
    int WriteToRegistry();
    void DeleteFromRegistry();
    // The phone book (the local-machine settings' "PhoneBook" key); a test may set another.
    static CRegDeclKey* GetPhoneBookKey();
    static void SetPhoneBookKey(CRegDeclKey* pKey);

    // number/pager/password/protocol/standard/format; protocol and standard empty when 0.
    CString GenerateDBString() const;
    int InitFromString(const CString& text);
    CString GenerateUniqueIDString() const;
    CString GenerateUniqueIDWithSymbol() const;
    // The number's lines in a report: heading, number (with pager id) and name; the
    // number's password is not printed.
    virtual void Print(EXPrintData& data, int index) const;
    // The symbol of a description: up to the first punctuation, at most 19 characters,
    // trimmed, blanks as "_".
    static CString SymbolNameOf(const CString& description);

    CString m_strSymbolName;
    CString m_strDescription;
    CString m_strPhoneNumber;
    CString m_strPagerID;
    CString m_strPassword;
    LONG m_nProtocol = 1;
    LONG m_nModemStandard = 9;
    LONG m_nCategory = 3;
    CString m_strFormat;
    CString m_strKeyName;
};

// A block of words of V memory moved between this controller and a remote one.
class EXPeerDataMove
{
public:
    EXPeerDataMove() = default;
    virtual ~EXPeerDataMove() = default;
    EXPeerDataMove(const EXPeerDataMove&) = default;
    EXPeerDataMove& operator=(const EXPeerDataMove&) = default;
    bool operator==(const EXPeerDataMove& other) const;

    // The format applied to the word count and the local and remote start addresses.
    void GenerateMessageString(CString& format) const;
    void GetLocalAddressStrings(CString& first, CString& last) const;
    void GetRemoteAddressStrings(CString& first, CString& last) const;
    // "count,local,remote" (R, =, V and W are dropped); 0 clears both flags.
    int InitFromString(CString text);
    // The transfer's table line in a report, with the label given.
    virtual EXPrintLine Print(const CString& label) const;

    LONG m_bFlag1 = 1;
    LONG m_bFlag2 = 1;
    LONG m_nWords = 1;
    LONG m_nSize = 4;
    LONG m_nLocalOffset = 0;
    LONG m_nLocalArea = 16;
    LONG m_nRemoteOffset = 0;
    LONG m_nRemoteArea = 16;
};

// A peer transfer: a read (kind 0), a write (1) or both (2), with its symbolic name.
class EXPeerPagingMessage
{
public:
    EXPeerPagingMessage() = default;
    // The default name of a new transfer.
    EXPeerPagingMessage(int a, int b);
    virtual ~EXPeerPagingMessage() = default;
    EXPeerPagingMessage(const EXPeerPagingMessage&) = default;
    EXPeerPagingMessage& operator=(const EXPeerPagingMessage&) = default;
    bool operator==(const EXPeerPagingMessage& other) const;

    // "R=n,VWa,VWb " and/or "W=n,VWa,VWb ".
    CString GenerateMessageString() const;
    // The transfer's lines in a report: heading and the read and write table lines.
    virtual void Print(EXPrintData& data, int index) const;
    int InitFromString(const CString& text);

    LONG m_nKind = 2;
    EXPeerDataMove m_Read;
    EXPeerDataMove m_Write;
    CString m_strName;
};
