// The root of a declared registry tree: one registry root key, the registry access that
// every declaration goes through, and the class-wide declaration bookkeeping.
#pragma once

#include <memory>

#include <Regcommon/CRegDeclKey.h>

// A declared tree is a class derived from CRegDeclHive whose members are keys and values
// (nested classes or plain declarations), constructed depth first in declaration order.
// Its constructor sets the root key, binds the declared objects with one BindAsChild step
// per object (RemoveLast on the parent stack when a key's members end) and calls
// FinishDeclaration, which reads the whole tree.
class CRegDeclHive : public CRegDeclKey
{
public:
    CRegDeclHive();
    CRegDeclHive(const CRegDeclHive&) = delete;
    CRegDeclHive& operator=(const CRegDeclHive&) = delete;
    // Destroys the owned children while the hive is still whole, closes the open key and
    // leaves the list of hives.
    ~CRegDeclHive() override;

    BOOL IsHive() const override { return TRUE; }
    CRegDeclHive* GetHive() override { return this; }

    // 1 (the start): changes are written when values are destroyed; 0: every change is
    // written at once.
    void SetWriteCacheOnDelete(int flag) { m_bWriteCacheOnDelete = flag; }
    int GetWriteCacheOnDelete() const { return m_bWriteCacheOnDelete; }
    HKEY GetRootKey() const { return m_hRootKey; }
    // The key opened last by OpenKey, OpenKeyForRead or CreateKey; null after Close.
    HKEY GetOpenKey() const { return m_hOpenKey; }
    void SetRootKey(HKEY root) { m_hRootKey = root; }

    // Open the key at `path` as the hive's open key (one at a time): OpenKey for reading
    // and writing, OpenKeyForRead for reading only, CreateKey for reading and writing,
    // creating it when missing. Each answers nonzero on success.
    BOOL OpenKey(HKEY root, LPCSTR path);
    BOOL OpenKeyForRead(HKEY root, LPCSTR path);
    BOOL CreateKey(HKEY root, LPCSTR path);
    void Close();

    // Reads and writes on the open key.
    BOOL Read(LPCSTR name, CString& out);
    BOOL Read(LPCSTR name, int& out);
    // A null buffer or a size of 0 first takes the value's size and a new buffer of it.
    BOOL Read(LPCSTR name, std::unique_ptr<BYTE[]>& buffer, int& size);
    BOOL Write(LPCSTR name, LPCSTR text);
    BOOL Write(LPCSTR name, int value);
    BOOL Write(LPCSTR name, const BYTE* bytes, int size);

    // Open, read or write, close. Reads open the key for reading only, so a user who may
    // not write a key still reads it; writes create the key when missing.
    BOOL ReadString(LPCSTR path, LPCSTR name, CString& out, LPCSTR defaultText);
    BOOL ReadInt(LPCSTR path, LPCSTR name, int& out, int defaultValue);
    BOOL ReadBinary(LPCSTR path, LPCSTR name, BYTE* buffer, int size);
    BOOL WriteString(LPCSTR path, LPCSTR name, LPCSTR text);
    BOOL WriteInt(LPCSTR path, LPCSTR name, int value);
    BOOL WriteBinary(LPCSTR path, LPCSTR name, const BYTE* bytes, int size);
    // The same reads, answering the registry's own result (ERROR_SUCCESS, or why not),
    // so that a value can tell "not there" from "there but unreadable".
    LONG QueryString(LPCSTR path, LPCSTR name, CString& out, LPCSTR defaultText);
    LONG QueryInt(LPCSTR path, LPCSTR name, int& out, int defaultValue);
    LONG QueryBinary(LPCSTR path, LPCSTR name, BYTE* buffer, int size);

    int GetSubKeyCount(LPCSTR path);
    int GetValueCount(LPCSTR path);

protected:
    // Binding steps of a declaring class's constructor: `count` BindAsChild steps, and
    // the end of the members of the key bound last.
    void BindNext(int count = 1);
    void EndKey();
    // Empties the bookkeeping and reads the whole tree: the last step of the declaring
    // class's constructor.
    void FinishDeclaration();
    // The first step of the declaring class's destructor: the values that write themselves
    // as they go are saved in one write batch, which this hive's own destructor ends.
    void BeginFinalWrites();

public:
    // The hive constructed last: every key and value constructed afterwards takes it.
    static CRegDeclHive* s_pHive;
    // Every hive alive, in order of construction.
    static CRegDeclObjectArray s_aHives;
    // Every key and value constructed since the last hive, in construction order.
    static CRegDeclObjectArray s_aChildren;
    // The keys to which new children are bound while a declared tree is bound.
    static CRegDeclObjectArray s_aParentStack;

    // The longest string value that reads (4095 bytes and the terminating zero).
    static constexpr int kStringBufferSize = 4096;

private:
    BOOL OpenWith(HKEY root, LPCSTR path, bool create, bool writable);
    LONG QueryRaw(LPCSTR path, LPCSTR name, BYTE* buffer, DWORD& size, DWORD* type);

    int m_bWriteCacheOnDelete = 1;
    bool m_bFinalBatch = false;
    HKEY m_hRootKey = nullptr;
    HKEY m_hOpenKey = nullptr;
};
