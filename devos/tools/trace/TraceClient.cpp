// The user-mode trace client: one state per process, shared objects per user.
//
// Built twice: as the current client, and with TRC_EARLIER_BUILD as the earlier one that the
// applet, the watchdog, the co-installers and the setup parser carry, which has no change
// counter and re-reads its settings only when its consult interval elapses.
//
// The named mutex, the change counter and the shared trace buffer of the system are, on
// this platform, a lock file, a 4-byte mapped file and a mapped ring-buffer file in the
// user's private trace folder; every process of the user that traces meets there.
#include <trace/TraceClient.h>

#include <registry/Registry.h>
#include <win/DebugOutput.h>
#include <win/OwnFile.h>
#include <win/Numbers.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr size_t kMaxPatterns = 100;
constexpr size_t kPatternBuffer = 256;
constexpr DWORD kSharedHeader = 68;
constexpr DWORD kSharedDataStart = 64;

using TraceOpenFn = int (*)(const char*, const char*, const char*, int, const char*, void**);
using TraceWriteFn = int (*)(void*, int, int, int, const BYTE*, int);
using TraceCommandFn = int (*)(int, const char16_t*);
using TraceCloseFn = int (*)(void*);

struct TrcState
{
    // The process's view of the trace settings; the defaults before the first initialisation.
    ULONG levelMask = 0xFFFFFFFFu;
    ULONG moduleLevel = 0;
    int format = TRC_FORMAT_LONG;
    int consult = 0;
    int output = TRC_OUT_FILE;
    std::vector<std::string> filters[4]; // TraceId, Module, FctName, String
    std::string fileBase;                // empty: the private folder's "QnFILE"
    LONG fileLimit = 2097152;
    int fileNumber = 1;
    DWORD smSize = 2000000;
    std::string moduleValue;
    std::string traceId = "QNTRACE";

    // Shared objects.
    int lockFd = -1;
    std::recursive_mutex processLock;
    int lockDepth = 0;
    DWORD privateCounter = 1;
    volatile DWORD* counter = &privateCounter;
    int counterFd = -1;
    DWORD generation = 0;
    bool initialised = false; // the earlier build's flag in place of the generation
    double startTime = 0;

    BYTE* smView = nullptr;
    size_t smViewSize = 0;

    // Trace engine.
    bool engineEnabled = true;
    bool engineReportPending = true;
    void* engineLibrary = nullptr;
    void* engineHandle = nullptr;
    TraceOpenFn engineOpen = nullptr;
    TraceWriteFn engineWrite = nullptr;
    TraceCommandFn engineCommand = nullptr;
    TraceCloseFn engineClose = nullptr;
    std::string engineFolder;

    char formatBuffer[1024] = {};
};

TrcState& State()
{
    static TrcState state;
    return state;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

double NowSeconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool MakePrivateFolder(const std::string& path)
{
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos)
    {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (!partial.empty())
            ::mkdir(partial.c_str(), 0700);
    }
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 0077) != 0)
        ::chmod(path.c_str(), 0700);
    return true;
}

// A settings value counts only as a non-empty text of at most 99 characters.
bool ReadSetting(HKEY key, const char* name, std::string* text)
{
    char data[100];
    DWORD type = 0;
    DWORD size = sizeof(data);
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ || size == 0 || size > sizeof(data))
        return false;
    data[size - 1] = 0;
    if (data[0] == 0)
        return false;
    *text = data;
    return true;
}

// Splits at every blank; the list ends at the first empty pattern.
std::vector<std::string> PatternList(const std::string& value)
{
    std::vector<std::string> patterns;
    size_t start = 0;
    const std::string text = value.substr(0, kPatternBuffer - 1);
    while (patterns.size() < kMaxPatterns)
    {
        const size_t blank = text.find(' ', start);
        const std::string word = text.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        if (word.empty())
            break;
        patterns.push_back(word);
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return patterns;
}

ULONG ParseLevel(const std::string& text)
{
    return static_cast<ULONG>(std::strtoul(text.c_str(), nullptr, 0));
}

// The lock file of the machine-wide trace mutex.
void CreateTraceMutex()
{
    TrcState& s = State();
    if (s.lockFd >= 0)
        return;
    const std::string folder = trc_private_folder();
    if (folder.empty())
    {
        OutputDebugStringA("ERROR: Can't create QnTRC_MUTEX, GetLastError()=2 \n");
        return;
    }
    s.lockFd = ZelOpenOwnFile((folder + "/QnTRACE_MUTEX").c_str(), O_RDWR | O_CREAT, 0600);
    if (s.lockFd < 0)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "ERROR: Can't create QnTRC_MUTEX, GetLastError()=%d \n", errno);
        OutputDebugStringA(text);
    }
}

[[maybe_unused]] void MapCounter()
{
    TrcState& s = State();
    if (s.counterFd >= 0)
        return;
    const std::string folder = trc_private_folder();
    const int fd = folder.empty() ? -1 : ZelOpenOwnFile((folder + "/QnTRACE_SECTION").c_str(), O_RDWR | O_CREAT, 0600);
    void* view = MAP_FAILED;
    if (fd >= 0 && ::ftruncate(fd, std::max<off_t>(4, ::lseek(fd, 0, SEEK_END))) == 0)
        view = ::mmap(nullptr, 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "ERROR: Can't create QnTRC_SECTION, GetLastError()=%d \n", errno);
        OutputDebugStringA(text);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    s.counterFd = fd;
    s.counter = static_cast<volatile DWORD*>(view);
}

void OpenSharedBuffer()
{
    TrcState& s = State();
    if (s.smView != nullptr)
        return;
    const std::string folder = trc_private_folder();
    if (folder.empty())
        return;
    const std::string path = folder + "/QnSDD_Trace";
    bool created = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        created = true;
    else
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    DWORD size = s.smSize;
    if (created)
    {
        if (::ftruncate(fd, static_cast<off_t>(size) + kSharedHeader) != 0)
        {
            ::close(fd);
            return;
        }
    }
    else
    {
        BYTE header[kSharedHeader] = {};
        if (::pread(fd, header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header)))
        {
            ::close(fd);
            return;
        }
        std::memcpy(&size, header + 4, 4);
        struct stat info;
        if (::fstat(fd, &info) != 0 || static_cast<off_t>(size) + kSharedHeader > info.st_size)
        {
            ::close(fd);
            return;
        }
    }
    const size_t viewSize = static_cast<size_t>(size) + kSharedHeader;
    void* view = ::mmap(nullptr, viewSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (view == MAP_FAILED)
        return;
    auto* bytes = static_cast<BYTE*>(view);
    auto word = [bytes](size_t offset) { return reinterpret_cast<volatile DWORD*>(bytes + offset); };
    if (created)
    {
        std::memset(bytes, 0, kSharedHeader);
        *word(4) = size;
        *word(12) = 1;
        *word(16) = 1;
        *word(20) = 1;
    }
    else
    {
        if (*word(20) != 1)
        {
            ::munmap(view, viewSize);
            return;
        }
        __atomic_add_fetch(word(16), 1u, __ATOMIC_SEQ_CST);
    }
    s.smView = bytes;
    s.smViewSize = viewSize;
}

void CloseSharedBuffer()
{
    TrcState& s = State();
    if (s.smView == nullptr)
        return;
    __atomic_sub_fetch(reinterpret_cast<volatile DWORD*>(s.smView + 16), 1u, __ATOMIC_SEQ_CST);
    ::munmap(s.smView, s.smViewSize);
    s.smView = nullptr;
    s.smViewSize = 0;
}

void WriteSharedBuffer(const char* data, size_t n)
{
    TrcState& s = State();
    if (s.smView == nullptr)
        return;
    auto word = [&s](size_t offset) { return reinterpret_cast<volatile DWORD*>(s.smView + offset); };
    if (*word(12) == 0)
        return;
    // The size word is shared with every other process of the user: one that rewrites it must
    // not make this one write past its own mapping. The ring is never larger than what was
    // mapped here.
    const size_t mapped = s.smViewSize > kSharedHeader ? s.smViewSize - kSharedHeader : 0;
    const DWORD size = static_cast<DWORD>(std::min<size_t>(*word(4), mapped));
    if (size == 0)
        return;
    // A line longer than the whole data area keeps its last `size` bytes.
    if (n > size)
    {
        data += n - size;
        n = size;
    }
    DWORD pos = *word(0);
    if (pos >= size)
        pos = 0;
    BYTE* area = s.smView + kSharedDataStart;
    const size_t room = size - pos;
    const size_t first = std::min(n, room);
    std::memcpy(area + pos, data, first);
    std::memcpy(area, data + first, n - first);
    DWORD next = pos + static_cast<DWORD>(n);
    if (next > size)
    {
        next -= size;
        if (*word(8) != 0xFFFFFFFFu)
            *word(8) = *word(8) + 1;
    }
    *word(0) = next;
}

std::string FileName(int number)
{
    return trc_file_base_name() + std::to_string(number) + ".TRC";
}

void ChooseFileNumber()
{
    TrcState& s = State();
    struct stat one, two;
    const bool haveOne = ::stat(FileName(1).c_str(), &one) == 0;
    const bool haveTwo = ::stat(FileName(2).c_str(), &two) == 0;
    if (haveOne && haveTwo)
    {
        const auto time = [](const struct stat& st) { return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec; };
        s.fileNumber = time(one) < time(two) ? 2 : 1;
    }
    else
        s.fileNumber = haveTwo ? 2 : 1;
}

void DisableEngine(DWORD eventId, const std::string& text)
{
    State().engineEnabled = false;
    trc_report_event(1, eventId, 1, text.c_str(), nullptr, nullptr);
}

void BindEngine()
{
    TrcState& s = State();
    if (!s.engineEnabled)
        return;
    if (s.engineLibrary != nullptr)
        ::dlclose(s.engineLibrary);
    // By absolute path only, never by the library search order.
    const std::string path = trc_program_files_folder() + "/Halvren/Automation/Traceforge/bin/Traceforge.so";
    s.engineLibrary = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (s.engineLibrary == nullptr)
    {
        DisableEngine(TRC_EVENT_NO_ENGINE, path);
        return;
    }
    const char* names[] = {"TraceOpenA", "TraceWrite", "TraceCommand", "TraceClose"};
    void* found[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        found[i] = ::dlsym(s.engineLibrary, names[i]);
        if (found[i] == nullptr)
            DisableEngine(TRC_EVENT_NO_ENGINE_FUNCTION, names[i]);
    }
    s.engineOpen = reinterpret_cast<TraceOpenFn>(found[0]);
    s.engineWrite = reinterpret_cast<TraceWriteFn>(found[1]);
    s.engineCommand = reinterpret_cast<TraceCommandFn>(found[2]);
    s.engineClose = reinterpret_cast<TraceCloseFn>(found[3]);
}

std::string EngineFolder()
{
    std::string folder;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\HALVREN\\HSTSW\\Global", 0, KEY_READ, &key) == ERROR_SUCCESS)
    {
        char data[512] = {};
        DWORD size = sizeof(data) - 1;
        DWORD type = 0;
        if (RegQueryValueExA(key, "SharedPath", nullptr, &type, reinterpret_cast<BYTE*>(data), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            folder = data;
        RegCloseKey(key);
    }
    else
        folder = trc_program_files_folder() + "/Halvren";
    folder += "/qndos/meta/trace/Settings/";
    return folder.substr(0, 511);
}

void SendLine(const char* line);

void EngineLine(const char* line)
{
    TrcState& s = State();
    if (!s.engineEnabled || s.engineOpen == nullptr || s.engineWrite == nullptr)
        return;
    if (s.engineHandle == nullptr)
    {
        void* handle = nullptr;
        if (s.engineOpen("Qnsdd_TraceMetaInfo.xml", "Qnsdd_TraceSettings.xml", s.engineFolder.c_str(), 0, "1.0.0.0",
                         &handle) != 0)
        {
            if (s.engineReportPending)
            {
                s.engineReportPending = false;
                trc_report_event(1, TRC_EVENT_ENGINE_REJECTED, 2, "TraceOpenA", line, nullptr);
            }
            return;
        }
        s.engineHandle = handle;
    }
    const size_t length = std::min<size_t>(std::strlen(line), 0xFFFF);
    std::vector<BYTE> record(length + 4);
    record[0] = 0x00;
    record[1] = 0x47;
    record[2] = static_cast<BYTE>(length & 0xFF);
    record[3] = static_cast<BYTE>(length >> 8);
    std::memcpy(record.data() + 4, line, length);
    if (s.engineWrite(s.engineHandle, 0, 0, 1, record.data(), static_cast<int>(record.size())) != 0 &&
        s.engineReportPending)
    {
        s.engineReportPending = false;
        trc_report_event(1, TRC_EVENT_ENGINE_REJECTED, 2, "TraceWrite", line, nullptr);
    }
}

// Opens the current file for appending; rotates when it is over the limit.
FILE* OpenTraceFile()
{
    TrcState& s = State();
    const auto open = [](int number, long* size) -> FILE*
    {
        FILE* file = ZelFopenOwnFile(FileName(number).c_str(), "a");
        if (file == nullptr)
            return nullptr;
        std::fseek(file, 0, SEEK_END);
        *size = std::ftell(file);
        if (*size < 0)
        {
            std::fclose(file);
            return nullptr;
        }
        return file;
    };
    long size = 0;
    FILE* file = open(s.fileNumber, &size);
    if (file == nullptr || size <= s.fileLimit)
        return file;
    std::fclose(file);
    s.fileNumber = 3 - s.fileNumber;
    file = open(s.fileNumber, &size);
    if (file == nullptr || size <= s.fileLimit)
        return file;
    std::fclose(file);
    s.fileNumber = 3 - s.fileNumber;
    std::remove(FileName(s.fileNumber).c_str());
    return open(s.fileNumber, &size);
}

void WriteFileLine(FILE* file, const char* line)
{
    TrcState& s = State();
    std::fprintf(file, "%s\n", line);
    std::fflush(file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    if (size <= s.fileLimit)
        return;
    s.fileNumber = 3 - s.fileNumber;
    FILE* other = ZelFopenOwnFile(FileName(s.fileNumber).c_str(), "a");
    if (other == nullptr)
        return;
    std::fseek(other, 0, SEEK_END);
    const long otherSize = std::ftell(other);
    std::fclose(other);
    if (otherSize > s.fileLimit)
        std::remove(FileName(s.fileNumber).c_str());
}

void SendLine(const char* line)
{
    TrcState& s = State();
    switch (s.output)
    {
    case TRC_OUT_FILE:
        if (FILE* file = OpenTraceFile())
            WriteFileLine(file, line);
        break;
    case TRC_OUT_SM:
    {
        std::string text = std::string(line) + "\r\n";
        WriteSharedBuffer(text.data(), text.size());
        break;
    }
    case TRC_OUT_DBG:
        OutputDebugStringA((std::string(line) + "\n").c_str());
        break;
    case TRC_OUT_TRACEFORGE:
        EngineLine(line);
        break;
    default: // the legacy device, the serial ports and the pipe write nothing here
        break;
    }
}

void ErrorLine(const char* message)
{
    char line[368];
    std::snprintf(line, sizeof(line), "E %s", message);
    SendLine(line);
}

void OpenOutput()
{
    TrcState& s = State();
    switch (s.output)
    {
    case TRC_OUT_VXD:
        ErrorLine("Unable to open VxD, device does not support DeviceIOCTL");
        break;
    case TRC_OUT_PIPE:
        ErrorLine("Fehler im VERRICK-Tracesystem, bitte wenden Sie sich an den Hersteller !");
        break;
    case TRC_OUT_FILE:
        trc_lock();
        ChooseFileNumber();
        trc_unlock();
        break;
    case TRC_OUT_SM:
        trc_lock();
        OpenSharedBuffer();
        trc_unlock();
        break;
    case TRC_OUT_TRACEFORGE:
        s.engineFolder = EngineFolder();
        BindEngine();
        break;
    default:
        break;
    }
}

bool MatchFrom(const char* p, const char* s, bool whole)
{
    while (*p != 0)
    {
        if (*p == '*')
        {
            ++p;
            if (*p == 0)
                return true;
            if (*p == '*' || *p == '?')
            {
                for (const char* at = s;; ++at)
                {
                    if (MatchFrom(p, at, whole))
                        return true;
                    if (*at == 0)
                        return false;
                }
            }
            // A plain character after the star is searched for in the subject.
            for (const char* at = std::strchr(s, *p); at != nullptr; at = std::strchr(at + 1, *p))
            {
                if (MatchFrom(p + 1, at + 1, whole))
                    return true;
            }
            return false;
        }
        if (*p == '?')
        {
            if (*s == 0)
                return false;
            ++p, ++s;
            continue;
        }
        if (*p == '\\' && p[1] != 0)
            ++p;
        if (*s != *p)
            return false;
        ++p, ++s;
    }
    return !whole || *s == 0;
}

bool ListPasses(const std::vector<std::string>& patterns, const char* subject, bool whole)
{
    if (patterns.empty())
        return true;
    const std::string lower = Lower(std::string(subject == nullptr ? "" : subject).substr(0, 256));
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern)
                       { return MatchFrom(Lower(pattern).c_str(), lower.c_str(), whole); });
}

const char* LevelTag(ULONG level)
{
    switch (level)
    {
    case 0:
        return "##";
    case 0x01:
        return "PA";
    case 0x02:
        return "PX";
    case 0x04:
        return "PE";
    case 0x08:
        return "FA";
    case 0x10:
        return "FR";
    case 0x20:
        return "FW";
    case 0x40:
        return "FM";
    case 0x80:
        return "FE";
    case 0x01000000:
        return "L7";
    case 0x10000000:
        return "AI";
    case 0x20000000:
        return "L2";
    case 0x40000000:
        return "L4";
    case 0xFFFFFFFFu:
        return "--";
    default:
        return "??";
    }
}

std::string ComposeLine(ULONG level, const char* module, LONG code, LONG subcode, const char* function,
                        const char* sourceFile, int lineNumber, const char* message)
{
    TrcState& s = State();
    char letter[2] = {};
    char id[9], mod[4], tag[3], codeText[13], subText[13] = "      ";
    std::snprintf(letter, sizeof(letter), "%.*s", 1,
                  s.format == TRC_FORMAT_SHORT  ? "S"
                  : s.format == TRC_FORMAT_TIME ? "T"
                                                : "L");
    std::snprintf(id, sizeof(id), "%*.*s", 8, 8, s.traceId.c_str());
    std::snprintf(mod, sizeof(mod), "%*.*s", 3, 3, module == nullptr ? "" : module);
    std::snprintf(tag, sizeof(tag), "%*.*s", 2, 2, LevelTag(level));
    if ((level & (TRC_FE | TRC_PE)) != 0)
    {
        if (code == 0 || code == 1 || code == -1)
        {
            std::snprintf(codeText, sizeof(codeText), "%2d", static_cast<int>(code));
            std::snprintf(subText, sizeof(subText), "  %04x", static_cast<unsigned>(subcode) & 0xFFFFu);
        }
        else
        {
            std::snprintf(codeText, sizeof(codeText), "%08x", static_cast<unsigned>(code));
            subText[0] = 0;
        }
    }
    else
        std::snprintf(codeText, sizeof(codeText), "  ");

    char fn[35], msg[258];
    std::snprintf(fn, sizeof(fn), "%.*s", 34, function == nullptr ? "" : function);
    std::snprintf(msg, sizeof(msg), "%.*s", 257, message == nullptr ? "" : message);

    // The longest line is 351 characters; the buffer is larger only to keep the compiler's
    // length check quiet.
    char line[640];
    switch (s.format)
    {
    case TRC_FORMAT_SHORT:
        std::snprintf(line, sizeof(line), "%s %s %s %s %s%s %s %s", letter, id, tag, mod, codeText, subText, fn, msg);
        break;
    case TRC_FORMAT_TIME:
    {
        char seconds[40];
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        ZelNumbers::FormatInto(seconds, sizeof(seconds), "%027.6f", now);
        std::snprintf(line, sizeof(line), "%s %s %s %s %s%s %s %s %s", letter, id, tag, mod, codeText, subText,
                      seconds + 15, fn, msg);
        break;
    }
    case TRC_FORMAT_TEXT:
        std::snprintf(line, sizeof(line), "%s %s ", fn, msg);
        break;
    default:
    {
        char time[20] = "00:00:00,000";
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::time_t t = system_clock::to_time_t(now);
        std::tm local;
        if (localtime_r(&t, &local) != nullptr)
        {
            const size_t used = std::strftime(time, 10, "%H:%M:%S", &local);
            const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
            std::snprintf(time + used, sizeof(time) - used, ",%03d", ms);
        }
        const char* base = sourceFile == nullptr ? "" : sourceFile;
        for (const char* c = base; *c != 0; ++c)
        {
            if (*c == '\\' || *c == '/')
                base = c + 1;
        }
        char file[13], number[12];
        std::snprintf(file, sizeof(file), "%.*s", 12, base);
        std::snprintf(number, sizeof(number), "%05d", (lineNumber % 100000 + 100000) % 100000);
        std::snprintf(line, sizeof(line), "%s %s %s %s %s%s %s %s,%s %s %s", letter, id, tag, mod, codeText, subText,
                      time, file, number, fn, msg);
        break;
    }
    }
    line[367] = 0;
    return line;
}
} // namespace

void trc_set_trace_id(const char* traceId)
{
    State().traceId = std::string(traceId == nullptr ? "" : traceId).substr(0, 8);
}

std::string trc_private_folder()
{
    std::string folder;
    if (const char* dir = std::getenv("ZEL_TRACE_DIR"); dir != nullptr && *dir != 0)
        folder = dir;
    else if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state != 0)
        folder = std::string(state) + "/zelkor/trace";
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0)
        folder = std::string(home) + "/.local/state/zelkor/trace";
    else
        return {};
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return MakePrivateFolder(folder) ? folder : std::string();
}

std::string trc_program_files_folder()
{
    if (const char* dir = std::getenv("ZEL_PROGRAM_FILES"); dir != nullptr && *dir == '/')
        return dir;
    return "/opt/zelkor";
}

void trc_init(LPSECURITY_ATTRIBUTES)
{
    TrcState& s = State();
    CreateTraceMutex();
#ifndef TRC_EARLIER_BUILD
    MapCounter();
#endif

    s.levelMask = 0;
    s.format = TRC_FORMAT_LONG;
    s.consult = 0;
    s.output = TRC_OUT_FILE;
    for (auto& list : s.filters)
        list.clear();

    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, KEY_READ, &key) == ERROR_SUCCESS)
    {
        std::string text;
        if (ReadSetting(key, "Consult", &text))
            s.consult = std::atoi(text.c_str());
        if (ReadSetting(key, "FctName", &text))
            s.filters[2] = PatternList(text);
        if (ReadSetting(key, "Format", &text))
        {
            const std::string upper = Upper(text);
            s.format = upper == "SHORT"  ? TRC_FORMAT_SHORT
                       : upper == "TIME" ? TRC_FORMAT_TIME
                       : upper == "TEXT" ? TRC_FORMAT_TEXT
                                         : TRC_FORMAT_LONG;
        }
        if (ReadSetting(key, "Level", &text))
        {
            s.levelMask = ParseLevel(text);
            if (!s.moduleValue.empty() && ReadSetting(key, s.moduleValue.c_str(), &text))
                s.moduleLevel = ParseLevel(text);
        }
        if (ReadSetting(key, "Module", &text))
            s.filters[1] = PatternList(text);
        if (ReadSetting(key, "String", &text))
            s.filters[3] = PatternList(text);
        if (ReadSetting(key, "TraceId", &text))
            s.filters[0] = PatternList(text);
        if (ReadSetting(key, "Output", &text))
        {
            static const std::pair<const char*, int> kOutputs[] = {
                {"VXD", TRC_OUT_VXD},   {"COM1", TRC_OUT_COM1},
                {"COM2", TRC_OUT_COM2}, {"PIPE", TRC_OUT_PIPE},
                {"SM", TRC_OUT_SM},     {"FILE", TRC_OUT_FILE},
                {"DBG", TRC_OUT_DBG},   {"TRACEFORGE", TRC_OUT_TRACEFORGE}};
            const std::string upper = Upper(text);
            for (const auto& [name, value] : kOutputs)
            {
                if (upper == name)
                    s.output = value;
            }
        }
        if (s.output == TRC_OUT_SM && ReadSetting(key, "sm_size", &text) && std::atol(text.c_str()) > 0)
            s.smSize = static_cast<DWORD>(std::atol(text.c_str()));
        if (s.output == TRC_OUT_FILE)
        {
            if (ReadSetting(key, "Byte/File", &text) && std::atol(text.c_str()) > 0)
                s.fileLimit = static_cast<LONG>(std::atol(text.c_str()));
            std::string path, name;
            ReadSetting(key, "Path", &path);
            ReadSetting(key, "FileName", &name);
            if (!path.empty() || !name.empty())
            {
                // An empty folder is the private trace folder, never a shared temporary one.
                std::string folder = path.empty() ? trc_private_folder() : path;
                if (folder.empty() || folder.back() != '/')
                    folder += '/';
                name = name.substr(0, name.find('.'));
                s.fileBase = (folder + (name.empty() ? "QnFile" : name)).substr(0, 199);
            }
        }
        RegCloseKey(key);
    }
    OpenOutput();
#ifdef TRC_EARLIER_BUILD
    s.initialised = true;
#else
    s.generation = *s.counter;
#endif
    if (s.consult != 0)
        s.startTime = NowSeconds();
}

void trc_init_module(LPSECURITY_ATTRIBUTES attributes, const char* valueName)
{
    State().moduleValue = valueName == nullptr ? "" : valueName;
    trc_init(attributes);
}

int trc_lock()
{
    TrcState& s = State();
    if (s.lockFd < 0)
        CreateTraceMutex();
    s.processLock.lock();
    if (s.lockDepth++ == 0 && s.lockFd >= 0)
    {
        while (::flock(s.lockFd, LOCK_EX) != 0 && errno == EINTR)
        {
        }
    }
    return 1;
}

void trc_unlock()
{
    TrcState& s = State();
    if (s.lockDepth == 0)
        return;
    if (--s.lockDepth == 0 && s.lockFd >= 0)
        ::flock(s.lockFd, LOCK_UN);
    s.processLock.unlock();
}

const char* trc_format(const char* format, ...)
{
    TrcState& s = State();
    va_list args;
    va_start(args, format);
    std::vsnprintf(s.formatBuffer, sizeof(s.formatBuffer), format, args);
    va_end(args);
    return s.formatBuffer;
}

bool trc_should_trace(ULONG level)
{
    const TrcState& s = State();
#ifdef TRC_EARLIER_BUILD
    return (s.levelMask & level) != 0;
#else
    return (s.levelMask & level) != 0 || *s.counter != s.generation;
#endif
}

void trc_write(const char* function, ULONG level, const char* module, LONG code, LONG subcode, const char* sourceFile,
               int line, const char* message)
{
    const int savedErrno = errno;
    TrcState& s = State();
    trc_lock();
    bool pass = true;
#ifdef TRC_EARLIER_BUILD
    if (s.consult != 0 && s.startTime != 0 && NowSeconds() - s.startTime >= s.consult)
        s.initialised = false;
    if (!s.initialised)
#else
    if (s.consult != 0 && s.startTime != 0 && NowSeconds() - s.startTime >= s.consult)
        s.generation = 0;
    if (s.generation != *s.counter)
#endif
    {
        trc_init(nullptr);
        pass = (s.levelMask & level) != 0;
    }
    if (pass)
    {
        pass = ListPasses(s.filters[0], s.traceId.c_str(), true) && ListPasses(s.filters[1], module, true) &&
               ListPasses(s.filters[2], function, true) && ListPasses(s.filters[3], message, false);
    }
    if (pass)
        SendLine(ComposeLine(level, module, code, subcode, function, sourceFile, line, message).c_str());
    trc_unlock();
    errno = savedErrno;
}

void trc_hex_dump(const char* function, ULONG level, const char* module, LONG code, LONG subcode,
                  const char* sourceFile, int line, const BYTE* data, int length, int bytesPerLine)
{
    if (data == nullptr || length <= 0 || bytesPerLine <= 0)
        return;
    const int n = std::min(bytesPerLine, 32);
    for (int start = 0; start < length; start += n)
    {
        char text[258];
        std::memset(text, ' ', 257);
        text[257] = 0;
        char head[16];
        std::snprintf(head, sizeof(head), "0x%4.4x  ", static_cast<unsigned>(start) & 0xFFFFu);
        std::memcpy(text, head, 8);
        const int count = std::min(n, length - start);
        for (int i = 0; i < count; ++i)
        {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%2.2x ", data[start + i]);
            std::memcpy(text + 8 + 3 * i, hex, 3);
            const BYTE b = data[start + i];
            text[9 + 3 * n + i] = (b >= 0x20 && b <= 0x7F) ? static_cast<char>(b) : '.';
        }
        text[9 + 3 * n + count] = 0;
        trc_write(function, level, module, code, subcode, sourceFile, line, trc_format("%s", text));
    }
}

void trc_settings_changed()
{
    TrcState& s = State();
#ifndef TRC_EARLIER_BUILD
    MapCounter();
    __atomic_add_fetch(s.counter, 1u, __ATOMIC_SEQ_CST);
#endif
    trc_init(nullptr);
    if (s.output == TRC_OUT_TRACEFORGE && s.engineEnabled && s.engineCommand != nullptr)
        s.engineCommand(2, u"Qnsdd_TraceWriterFile");
}

void trc_close()
{
    TrcState& s = State();
    if (s.output == TRC_OUT_SM)
        CloseSharedBuffer();
    if (s.lockFd >= 0 && s.lockDepth == 0)
    {
        ::close(s.lockFd);
        s.lockFd = -1;
    }
    if (s.output == TRC_OUT_TRACEFORGE && s.engineHandle != nullptr && s.engineClose != nullptr)
        s.engineClose(s.engineHandle);
    s.engineHandle = nullptr;
    if (s.counterFd >= 0)
    {
        ::munmap(const_cast<DWORD*>(s.counter), 4);
        ::close(s.counterFd);
        s.counterFd = -1;
    }
    s.counter = &s.privateCounter;
    s.initialised = false;
}

void trc_report_event(WORD, DWORD eventId, WORD textCount, const char* text1, const char* text2, const char* text3)
{
    // The event log of this platform is the debug output, with the source name in front.
    std::string entry;
    char head[48];
    std::snprintf(head, sizeof(head), "Qnotrc event 0x%08X:", eventId);
    entry = head;
    const char* texts[] = {text1, text2, text3};
    for (int i = 0; i < std::min<int>(textCount, 3); ++i)
    {
        if (texts[i] == nullptr)
            continue;
        entry += ' ';
        entry.append(texts[i], std::min<size_t>(std::strlen(texts[i]), 255));
    }
    OutputDebugStringA((entry + "\n").c_str());
}

ULONG trc_level_mask()
{
    return State().levelMask;
}
ULONG trc_module_level()
{
    return State().moduleLevel;
}
int trc_current_format()
{
    return State().format;
}
int trc_current_output()
{
    return State().output;
}
int trc_current_file_number()
{
    return State().fileNumber;
}

std::string trc_file_base_name()
{
    const TrcState& s = State();
    if (!s.fileBase.empty())
        return s.fileBase;
    const std::string folder = trc_private_folder();
    return folder.empty() ? std::string() : folder + "/QnFILE";
}
