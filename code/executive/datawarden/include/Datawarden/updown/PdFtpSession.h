// PdFtpSession: the file-server client of the Internet module's configuration files, over
// libcurl. The module speaks plain FTP (no encryption); the password is handed to libcurl
// only and never written to any trace.
#pragma once

#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <functional>
#include <string>
#include <vector>

// Results of the session's calls.
enum class FtpResult
{
    Ok,
    TimedOut,
    ConnectFailed,
    NotFound,
    TransferFailed,
    // The server gave a size that no file of the module has (negative, or more than the
    // module holds), or sent more than the size it gave.
    BadSize,
    // The listing names a file longer than the module holds (kMaxNameBytes), or is longer
    // than any listing of the module (kMaxListingBytes): nothing of it is taken.
    BadListing,
    // The progress function asked to stop.
    Cancelled,
};

class PdFtpSession
{
public:
    PdFtpSession();
    ~PdFtpSession();
    PdFtpSession(const PdFtpSession&) = delete;
    PdFtpSession& operator=(const PdFtpSession&) = delete;

    // Time-out of connecting and of every transfer, in milliseconds.
    void SetTimeout(DWORD ms) { m_nTimeoutMs = ms; }

    // Every call (the login and its listing, a size, a read, a write, a removal) ends by a
    // deadline of its own, however slowly the server keeps it going: the floor, and one second
    // for every kSlowestBytesPerSecond of what it moves (the size the server gave or the
    // data written; a read of unknown size counts the module's largest file, a listing its
    // longest). So a file of 1000 bytes has 10.2 s, one of the module's largest 266 s.
    static constexpr DWORD kDeadlineFloorMs = 10000;
    static constexpr LONGLONG kSlowestBytesPerSecond = 4096;
    static DWORD DeadlineMs(LONGLONG bytes, DWORD floorMs = kDeadlineFloorMs);
    // Tests shorten the floor.
    void SetDeadlineFloor(DWORD ms) { m_nDeadlineFloorMs = ms; }

    // Called about every 50 ms while a call runs, once it has run for kQuietMs, with the bytes
    // moved so far and the size (0 when not known), on the caller's thread: it may let the
    // user's window take its events. Answering false ends the call at once with Cancelled (and
    // the connection).
    using Progress = std::function<bool(LONGLONG done, LONGLONG total)>;
    static constexpr DWORD kQuietMs = 200;
    void SetProgress(Progress progress) { m_progress = std::move(progress); }

    // Logs in and changes to the directory; the connection stays open for the next calls.
    FtpResult Connect(const CString& host, WORD nPort, const CString& user, const CString& password,
                      const char* pszDirectory);
    void Close();
    BOOL IsConnected() const { return m_pCurl != nullptr; }

    // Names in the current directory: the plain file names of the server's listing.
    // BadListing (and no names) when a name is longer than the module holds.
    FtpResult List(std::vector<std::string>& names);
    // The longest file name the module's directory holds, and the longest listing of it.
    static constexpr size_t kMaxNameBytes = 255;
    static constexpr LONGLONG kMaxListingBytes = 64 * 1024;
    // The names of a name listing, one a line; a name with a path separator or a control
    // character, and "." and "..", are left out.
    static std::vector<std::string> NamesOfListing(const std::string& listing);
    // Whether a name of the listing is longer than the module holds.
    static bool HasOverlongName(const std::string& listing);
    static bool IsPlainName(const std::string& name);
    // The largest configuration file the module holds; no file of its configuration comes near.
    static constexpr LONGLONG kMaxFileBytes = 1024 * 1024;
    // What a stream may run past the size the server gave before it is refused.
    static constexpr LONGLONG kReadMargin = 4096;
    // The file's size as the server gives it: BadSize when it is negative or more than the
    // module holds.
    FtpResult Size(const std::string& name, LONGLONG* pnSize);
    // The size in the last size answer ("213 <size>") of the server's replies: false when there
    // is none; -1 when it is not a plain decimal count that fits 64 bits.
    static bool SizeOfReplies(const std::string& replies, LONGLONG* size);
    // Reads the file; the stream is taken up to `expectedSize` (the size the server gave; -1:
    // not known, the module's largest file) plus the margin, and refused (BadSize) past it.
    FtpResult Read(const std::string& name, CByteArray& data, LONGLONG expectedSize = -1);
    FtpResult Write(const std::string& name, const CByteArray& data);
    FtpResult Remove(const std::string& name);

private:
    static std::string UrlName(void* curl, const std::string& name);
    std::string BaseUrl() const;
    // Runs the prepared transfer of `total` bytes (0: none or not known) by the deadline of
    // `deadlineBytes`, telling the progress function as it goes.
    FtpResult Perform(LONGLONG total, LONGLONG deadlineBytes);
    void Reset();

    void* m_pCurl = nullptr;
    // The transfers run in this, so that the wait between two looks at them is short and the
    // control connection stays for the next call.
    void* m_pMulti = nullptr;
    Progress m_progress;
    DWORD m_nDeadlineFloorMs = kDeadlineFloorMs;
    std::string m_host;
    WORD m_nPort = 21;
    std::string m_user;
    std::string m_password;
    std::string m_directory;
    DWORD m_nTimeoutMs = 1000;
};

// The port of the module's file server: 21; tests point it at their own server.
void UDM_SetFtpPort(WORD nPort);
WORD UDM_GetFtpPort();
