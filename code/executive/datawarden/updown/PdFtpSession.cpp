// The Internet module's file-server client over libcurl.
#include <Datawarden/updown/PdFtpSession.h>

#include <curl/curl.h>

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <type_traits>

namespace
{
WORD s_nFtpPort = 21;

// The calls of libcurl this client makes. The library is loaded with the first session, not
// with the program: it brings eighteen libraries of its own that every start would load and
// relocate for a module few projects have.
struct CurlCalls
{
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    void (*easyReset)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    char* (*easyEscape)(CURL*, const char*, int) = nullptr;
    void (*free)(void*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd*, unsigned int, int, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    // Every call was found and the library set up: a session may be made.
    bool ready = false;
};

const CurlCalls& Curl()
{
    static const CurlCalls calls = []
    {
        CurlCalls found;
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return found;
        const auto bind = [library](auto& call, const char* name)
        {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
            return call != nullptr;
        };
        const bool all = bind(found.globalInit, "curl_global_init") && bind(found.easyInit, "curl_easy_init") &&
                         bind(found.easyCleanup, "curl_easy_cleanup") && bind(found.easyReset, "curl_easy_reset") &&
                         bind(found.easySetopt, "curl_easy_setopt") && bind(found.easyPerform, "curl_easy_perform") &&
                         bind(found.easyGetinfo, "curl_easy_getinfo") && bind(found.easyEscape, "curl_easy_escape") &&
                         bind(found.free, "curl_free") && bind(found.slistAppend, "curl_slist_append") &&
                         bind(found.slistFreeAll, "curl_slist_free_all") && bind(found.multiInit, "curl_multi_init") &&
                         bind(found.multiCleanup, "curl_multi_cleanup") &&
                         bind(found.multiAddHandle, "curl_multi_add_handle") &&
                         bind(found.multiRemoveHandle, "curl_multi_remove_handle") &&
                         bind(found.multiPerform, "curl_multi_perform") && bind(found.multiPoll, "curl_multi_poll") &&
                         bind(found.multiInfoRead, "curl_multi_info_read");
        // Once for the process, before the first handle (the library asks for it so).
        found.ready = all && found.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return found;
    }();
    return calls;
}

size_t AppendToString(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// A listing taken up to the longest the module has; past it the transfer is ended.
struct BoundedText
{
    std::string text;
    bool over = false;
};

size_t AppendToListing(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<BoundedText*>(target);
    const size_t n = size * count;
    if (sink->text.size() + n > static_cast<size_t>(PdFtpSession::kMaxListingBytes))
    {
        sink->over = true;
        return 0;
    }
    sink->text.append(data, n);
    return n;
}

// A stream read into memory up to a limit; past it the transfer is ended (the callback
// takes nothing) and the stream refused.
struct BoundedSink
{
    std::vector<BYTE> bytes;
    size_t limit = 0;
    bool over = false;
};

size_t AppendToBytes(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<BoundedSink*>(target);
    const size_t n = size * count;
    if (n > sink->limit - sink->bytes.size())
    {
        sink->over = true;
        return 0;
    }
    sink->bytes.insert(sink->bytes.end(), data, data + n);
    return n;
}

size_t DiscardBytes(char*, size_t size, size_t count, void*)
{
    return size * count;
}

struct UploadSource
{
    const BYTE* p;
    size_t left;
};

size_t ReadFromSource(char* buffer, size_t size, size_t count, void* source)
{
    auto* s = static_cast<UploadSource*>(source);
    const size_t n = std::min(size * count, s->left);
    std::memcpy(buffer, s->p, n);
    s->p += n;
    s->left -= n;
    return n;
}

FtpResult FromCode(CURLcode code)
{
    switch (code)
    {
    case CURLE_OK:
        return FtpResult::Ok;
    case CURLE_OPERATION_TIMEDOUT:
        return FtpResult::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_PORT_FAILED:
        return FtpResult::ConnectFailed;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return FtpResult::NotFound;
    case CURLE_FILESIZE_EXCEEDED:
        return FtpResult::BadSize;
    case CURLE_ABORTED_BY_CALLBACK:
        return FtpResult::Cancelled;
    default:
        return FtpResult::TransferFailed;
    }
}
} // namespace

void UDM_SetFtpPort(WORD nPort)
{
    s_nFtpPort = nPort;
}

WORD UDM_GetFtpPort()
{
    return s_nFtpPort;
}

PdFtpSession::PdFtpSession() = default;

PdFtpSession::~PdFtpSession()
{
    Close();
    // Wipe the login from memory as the session goes.
    std::fill(m_password.begin(), m_password.end(), '\0');
}

// A file name as a path element of the URL: every character that means something there
// (a '%' escape, '?', '#', '/') stands for itself.
std::string PdFtpSession::UrlName(void* curl, const std::string& name)
{
    char* escaped = Curl().easyEscape(static_cast<CURL*>(curl), name.c_str(), static_cast<int>(name.size()));
    if (escaped == nullptr)
        return std::string();
    std::string text(escaped);
    Curl().free(escaped);
    return text;
}

std::string PdFtpSession::BaseUrl() const
{
    std::string url = "ftp://" + m_host + ":" + std::to_string(m_nPort) + "/";
    if (!m_directory.empty())
        url += m_directory + "/";
    return url;
}

void PdFtpSession::Reset()
{
    CURL* curl = static_cast<CURL*>(m_pCurl);
    Curl().easyReset(curl);
    Curl().easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().easySetopt(curl, CURLOPT_VERBOSE, 0L);
    Curl().easySetopt(curl, CURLOPT_USERNAME, m_user.c_str());
    Curl().easySetopt(curl, CURLOPT_PASSWORD, m_password.c_str());
    Curl().easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_nTimeoutMs));
    // Active mode, as the module expects: the client opens the data port.
    Curl().easySetopt(curl, CURLOPT_FTPPORT, "-");
    Curl().easySetopt(curl, CURLOPT_FTP_USE_EPRT, 0L);
    Curl().easySetopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(m_nTimeoutMs));
    Curl().easySetopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((m_nTimeoutMs + 999) / 1000));
    // A transfer that moves nothing for the time-out ends.
    Curl().easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easySetopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>((m_nTimeoutMs + 999) / 1000));
    Curl().easySetopt(curl, CURLOPT_TRANSFERTEXT, 0L);
}

DWORD PdFtpSession::DeadlineMs(LONGLONG bytes, DWORD floorMs)
{
    const LONGLONG counted = std::clamp<LONGLONG>(bytes, 0, kMaxFileBytes);
    return floorMs + static_cast<DWORD>(counted * 1000 / kSlowestBytesPerSecond);
}

FtpResult PdFtpSession::Perform(LONGLONG total, LONGLONG deadlineBytes)
{
    CURL* curl = static_cast<CURL*>(m_pCurl);
    auto* multi = static_cast<CURLM*>(m_pMulti);
    const DWORD deadlineMs = DeadlineMs(deadlineBytes, m_nDeadlineFloorMs);
    // The library's own limit too, a little later than ours: whichever sees it first ends the
    // transfer as timed out.
    Curl().easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(deadlineMs) + 1000L);
    if (Curl().multiAddHandle(multi, curl) != CURLM_OK)
        return FtpResult::TransferFailed;
    const auto begun = std::chrono::steady_clock::now();
    const auto deadline = begun + std::chrono::milliseconds(deadlineMs);
    // A call that is over in a moment (most commands) does not ask.
    const auto quiet = begun + std::chrono::milliseconds(kQuietMs);
    FtpResult result = FtpResult::TransferFailed;
    for (;;)
    {
        int running = 0;
        if (Curl().multiPerform(multi, &running) != CURLM_OK)
            break;
        int left = 0;
        bool finished = false;
        while (CURLMsg* message = Curl().multiInfoRead(multi, &left))
        {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
            {
                result = FromCode(message->data.result);
                finished = true;
            }
        }
        if (finished)
            break;
        if (m_progress && std::chrono::steady_clock::now() >= quiet)
        {
            curl_off_t down = 0;
            curl_off_t up = 0;
            Curl().easyGetinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &down);
            Curl().easyGetinfo(curl, CURLINFO_SIZE_UPLOAD_T, &up);
            if (!m_progress(static_cast<LONGLONG>(std::max(down, up)), std::max<LONGLONG>(total, 0)))
            {
                result = FtpResult::Cancelled;
                break;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            result = FtpResult::TimedOut;
            break;
        }
        Curl().multiPoll(multi, nullptr, 0, 50, nullptr);
    }
    Curl().multiRemoveHandle(multi, curl);
    // A transfer ended halfway leaves the control connection in the middle of a reply: the next
    // call logs in again.
    if (result == FtpResult::Cancelled || result == FtpResult::TimedOut)
        Close();
    return result;
}

FtpResult PdFtpSession::Connect(const CString& host, WORD nPort, const CString& user, const CString& password,
                                const char* pszDirectory)
{
    Close();
    m_host = static_cast<const char*>(host);
    m_nPort = nPort;
    m_user = static_cast<const char*>(user);
    m_password.assign(static_cast<const char*>(password));
    m_directory = pszDirectory != nullptr ? pszDirectory : "";
    if (m_host.empty())
        return FtpResult::ConnectFailed;
    if (!Curl().ready)
        return FtpResult::ConnectFailed;
    m_pCurl = Curl().easyInit();
    m_pMulti = Curl().multiInit();
    if (m_pCurl == nullptr || m_pMulti == nullptr)
    {
        Close();
        return FtpResult::ConnectFailed;
    }
    // Log in and enter the directory: the listing fails when either fails.
    std::vector<std::string> names;
    FtpResult result = List(names);
    if (result != FtpResult::Ok)
    {
        Close();
        const bool told =
            result == FtpResult::TimedOut || result == FtpResult::Cancelled || result == FtpResult::BadListing;
        return told ? result : FtpResult::ConnectFailed;
    }
    return result;
}

void PdFtpSession::Close()
{
    if (m_pCurl != nullptr)
    {
        Curl().easyCleanup(static_cast<CURL*>(m_pCurl));
        m_pCurl = nullptr;
    }
    // The control connection lives in the multi handle's cache: it goes with it.
    if (m_pMulti != nullptr)
    {
        Curl().multiCleanup(static_cast<CURLM*>(m_pMulti));
        m_pMulti = nullptr;
    }
}

FtpResult PdFtpSession::List(std::vector<std::string>& names)
{
    if (m_pCurl == nullptr)
        return FtpResult::ConnectFailed;
    Reset();
    CURL* curl = static_cast<CURL*>(m_pCurl);
    BoundedText listing;
    const std::string url = BaseUrl();
    Curl().easySetopt(curl, CURLOPT_URL, url.c_str());
    Curl().easySetopt(curl, CURLOPT_DIRLISTONLY, 1L);
    Curl().easySetopt(curl, CURLOPT_WRITEFUNCTION, AppendToListing);
    Curl().easySetopt(curl, CURLOPT_WRITEDATA, &listing);
    const FtpResult result = Perform(0, kMaxListingBytes);
    names.clear();
    if (listing.over)
        return FtpResult::BadListing;
    if (result != FtpResult::Ok)
        return result;
    // A name the module cannot hold is no name of its files: the whole listing is refused, so
    // that no shortened or other name is read, written or removed in its place.
    if (HasOverlongName(listing.text))
        return FtpResult::BadListing;
    names = NamesOfListing(listing.text);
    return result;
}

bool PdFtpSession::HasOverlongName(const std::string& listing)
{
    size_t start = 0;
    while (start < listing.size())
    {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        size_t length = end - start;
        if (length > 0 && listing[end - 1] == '\r')
            --length;
        if (length > kMaxNameBytes)
            return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::string> PdFtpSession::NamesOfListing(const std::string& listing)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < listing.size())
    {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        std::string name = listing.substr(start, end - start);
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        if (IsPlainName(name))
            names.push_back(name);
        start = end + 1;
    }
    return names;
}

bool PdFtpSession::IsPlainName(const std::string& name)
{
    // The names go into commands and paths of the same server: one that leaves the directory
    // or carries a line end of its own would make them do something else.
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c)
                        {
                            const auto u = static_cast<unsigned char>(c);
                            return u < 0x20 || u == 0x7F || c == '/' || c == '\\';
                        });
}

FtpResult PdFtpSession::Size(const std::string& name, LONGLONG* pnSize)
{
    *pnSize = 0;
    if (m_pCurl == nullptr)
        return FtpResult::ConnectFailed;
    Reset();
    CURL* curl = static_cast<CURL*>(m_pCurl);
    const std::string url = BaseUrl() + UrlName(curl, name);
    Curl().easySetopt(curl, CURLOPT_URL, url.c_str());
    Curl().easySetopt(curl, CURLOPT_NOBODY, 1L);
    Curl().easySetopt(curl, CURLOPT_WRITEFUNCTION, DiscardBytes);
    // The server's own answer is read: libcurl takes "-5" for 5.
    std::string replies;
    Curl().easySetopt(curl, CURLOPT_HEADERFUNCTION, AppendToString);
    Curl().easySetopt(curl, CURLOPT_HEADERDATA, &replies);
    const FtpResult result = Perform(0, 0);
    if (result != FtpResult::Ok)
        return result;
    LONGLONG length = -1;
    if (!SizeOfReplies(replies, &length))
    {
        curl_off_t known = -1;
        Curl().easyGetinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &known);
        if (known < 0)
            return FtpResult::NotFound;
        length = static_cast<LONGLONG>(known);
    }
    if (length < 0 || length > kMaxFileBytes)
        return FtpResult::BadSize;
    *pnSize = length;
    return result;
}

bool PdFtpSession::SizeOfReplies(const std::string& replies, LONGLONG* size)
{
    // The last size answer ("213 <size>") among the server's replies, one a line.
    size_t at = std::string::npos;
    for (size_t start = 0; start < replies.size();)
    {
        size_t end = replies.find('\n', start);
        if (end == std::string::npos)
            end = replies.size();
        if (replies.compare(start, 4, "213 ") == 0)
            at = start;
        start = end + 1;
    }
    if (at == std::string::npos)
        return false;
    size_t first = at + 4;
    while (first < replies.size() && replies[first] == ' ')
        ++first;
    size_t last = first;
    while (last < replies.size() && replies[last] != '\r' && replies[last] != '\n')
        ++last;
    while (last > first && replies[last - 1] == ' ')
        --last;
    // Anything but plain decimal digits (a sign, a fraction, a number past 64 bits) is no size.
    LONGLONG value = -1;
    const auto parsed = std::from_chars(replies.data() + first, replies.data() + last, value);
    const bool digits = last > first && replies[first] >= '0' && replies[first] <= '9';
    *size = digits && parsed.ec == std::errc() && parsed.ptr == replies.data() + last ? value : -1;
    return true;
}

FtpResult PdFtpSession::Read(const std::string& name, CByteArray& data, LONGLONG expectedSize)
{
    if (m_pCurl == nullptr)
        return FtpResult::ConnectFailed;
    if (expectedSize > kMaxFileBytes || expectedSize < -1)
        return FtpResult::BadSize;
    Reset();
    CURL* curl = static_cast<CURL*>(m_pCurl);
    const std::string url = BaseUrl() + UrlName(curl, name);
    BoundedSink sink;
    sink.limit = static_cast<size_t>((expectedSize < 0 ? kMaxFileBytes : expectedSize) + kReadMargin);
    Curl().easySetopt(curl, CURLOPT_URL, url.c_str());
    Curl().easySetopt(curl, CURLOPT_WRITEFUNCTION, AppendToBytes);
    Curl().easySetopt(curl, CURLOPT_WRITEDATA, &sink);
    // A size that the server announces beyond the limit ends the transfer before it starts.
    Curl().easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit));
    const LONGLONG size = expectedSize < 0 ? kMaxFileBytes : expectedSize;
    const FtpResult result = Perform(expectedSize < 0 ? 0 : expectedSize, size);
    if (sink.over)
        return FtpResult::BadSize;
    if (result != FtpResult::Ok)
        return result;
    data.SetSize(static_cast<INT_PTR>(sink.bytes.size()));
    if (!sink.bytes.empty())
        std::memcpy(data.GetData(), sink.bytes.data(), sink.bytes.size());
    return result;
}

FtpResult PdFtpSession::Write(const std::string& name, const CByteArray& data)
{
    if (m_pCurl == nullptr)
        return FtpResult::ConnectFailed;
    Reset();
    CURL* curl = static_cast<CURL*>(m_pCurl);
    const std::string url = BaseUrl() + UrlName(curl, name);
    UploadSource source{data.GetData(), static_cast<size_t>(data.GetSize())};
    Curl().easySetopt(curl, CURLOPT_URL, url.c_str());
    Curl().easySetopt(curl, CURLOPT_UPLOAD, 1L);
    Curl().easySetopt(curl, CURLOPT_READFUNCTION, ReadFromSource);
    Curl().easySetopt(curl, CURLOPT_READDATA, &source);
    Curl().easySetopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.GetSize()));
    return Perform(data.GetSize(), data.GetSize());
}

FtpResult PdFtpSession::Remove(const std::string& name)
{
    if (m_pCurl == nullptr)
        return FtpResult::ConnectFailed;
    Reset();
    CURL* curl = static_cast<CURL*>(m_pCurl);
    const std::string url = BaseUrl();
    if (!IsPlainName(name))
        return FtpResult::NotFound;
    const std::string command = "DELE " + name;
    curl_slist* commands = Curl().slistAppend(nullptr, command.c_str());
    Curl().easySetopt(curl, CURLOPT_URL, url.c_str());
    Curl().easySetopt(curl, CURLOPT_NOBODY, 1L);
    Curl().easySetopt(curl, CURLOPT_QUOTE, commands);
    const FtpResult result = Perform(0, 0);
    if (m_pCurl != nullptr)
        Curl().easySetopt(curl, CURLOPT_QUOTE, nullptr);
    Curl().slistFreeAll(commands);
    return result;
}
