// BlockDump: the block builder's plain-text diagnosis of the blocks it parses and composes.
// Switched on by the local-machine value "Dump" of "...\Common\Debug\Block"; the file is the
// value "File", else BlockDump.txt in the user's data folder. It only watches: switching it on
// changes no block. It never writes a password: unit, tab and controller passwords are shown
// as "**".
#pragma once

#include "BlockBytes.h"

#include <cstdio>
#include <string>

class CInstructionList;

inline constexpr const char* kBlockDumpKeyPath = "Software\\Halvren\\Brunnel\\Common\\Debug\\Block";

class BlockDump
{
public:
    // Reads the switch and opens the file (a file that cannot be created leaves it off).
    BlockDump();
    ~BlockDump();
    BlockDump(const BlockDump&) = delete;
    BlockDump& operator=(const BlockDump&) = delete;

    bool IsOn() const { return m_pFile != nullptr; }
    const std::string& Path() const { return m_strPath; }
    // The dump file when no "File" value is set: under $XDG_DATA_HOME, else ~/.local/share.
    static std::string DefaultPath();

    void Text(const std::string& text);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Rows of 16 bytes with the ASCII column; nothing for no bytes. Bytes whose flag in
    // masked is set are shown as "**".
    void Hex(const char* prefix, const BYTE* pData, std::size_t nSize, const std::vector<bool>* pMasked = nullptr);
    // The sections of an image; passwords inside them are masked.
    void Block(LONG blockType, LONG number, LONG version, const ByteVec& header, const ByteVec& area1,
               const ByteVec& area3);
    void PouHeader(LONG pouType, LONG index, LONG number, const std::string& name, bool isProtected, LONG blockVersion,
                   const GUID& guid);
    void SubParameters(const ByteVec& interfaceBytes);
    void Network(LONG pouType, LONG number, LONG network, CInstructionList& list, const ByteVec& code);
    void Entries(const std::vector<DWORD>& entries);
    void SystemParameter(LONG index, LONG id, const ByteVec& data);
    // Data block tabs (a banner before the first) and line items; tab passwords are not shown.
    void DbTab(int index, int count, LONG id, const std::string& name, LONG attributes);
    void DbLineItem(LONG tab, LONG line, LONG item, BYTE mark, bool arrayItem, bool last,
                    const sBLOCKZel_ADDRESS_STRUCT& address, LONG literalType, LONG literalSize, DWORD value,
                    const std::string& text);
    // A recipe or data log data block (or the container): its size and areas.
    void WizardDataBlock(LONG number, std::size_t size, const ByteVec& area1, const ByteVec& area3);
    // Program block wizard data: its header (wizard type, names) and bytes.
    void ObWizard(LONG index, const ByteVec& data);
    // The container's contents; a container that does not read writes "Corrupt GPB!!!".
    void Container(const ByteVec& area1, const ByteVec& area3);
    void Flush();

    // Which bytes of area 1 of a program block are unit passwords (behind protection records
    // that stand at a unit's start), of a system block the password parameter's data.
    static std::vector<bool> ProgramPasswords(const ByteVec& area1);
    static std::vector<bool> SystemPasswords(const ByteVec& area1);

private:
    std::FILE* m_pFile = nullptr;
    std::string m_strPath;
};
