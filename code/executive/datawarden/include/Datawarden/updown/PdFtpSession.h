// PdFtpSession: the file-server client of the Internet module's configuration files, over
// libcurl. The module speaks plain FTP (no encryption); the password is handed to libcurl
// only and never written to any trace.
#pragma once

#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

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

    // Logs in and changes to the directory; the connection stays open for the next calls.
    FtpResult Connect(const CString& host, WORD nPort, const CString& user, const CString& password,
                      const char* pszDirectory);
    void Close();
    BOOL IsConnected() const { return m_pCurl != nullptr; }

    // Names in the current directory: the plain file names of the server's listing.
    FtpResult List(std::vector<std::string>& names);
    // The names of a name listing, one a line; a name with a path separator or a control
    // character, and "." and "..", are left out.
    static std::vector<std::string> NamesOfListing(const std::string& listing);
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
    FtpResult Perform();
    void Reset();

    void* m_pCurl = nullptr;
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
