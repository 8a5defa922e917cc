// The port list: the device folder and the kernel's tty class read as they are, and the
// serial device map in the registry for the numbers of the devices that are not ttyS.
#include "serial/PortList.h"

#include <registry/Registry.h>

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

namespace serial
{
namespace
{

constexpr char kDeviceMap[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr int kHighestNumber = 254; // 255 stands for the USB cable

// "ttyS12" with prefix "ttyS" gives 12; -1 when the name is not the prefix and digits.
int Numbered(const std::string& name, const std::string& prefix)
{
    // At most four digits may follow the prefix, which keeps atoi far inside the range of int:
    // "ttyS1234" passes, "ttyS12345" gives -1.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(digits.c_str());
}

// A folder that is missing or can't be opened gives an empty list, the same as an empty one. The
// result is sorted because readdir promises no order.
std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str()))
    {
        while (const dirent* entry = ::readdir(d))
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A ttyS device node stands for every possible UART; the kernel's type 0 says there is none.
bool HasUart(const DeviceTree& tree, const std::string& name)
{
    std::ifstream type(tree.ttyClassDir + "/" + name + "/type");
    if (!type)
        return true; // no kernel tree to ask: the node counts
    int value = 0;
    // Text that doesn't parse as a number also counts as a UART. The parse has to be tested first,
    // since a failed one leaves 0 in value, which would read as "none".
    return !(type >> value) || value != 0;
}

// The map: device path -> number.
std::map<std::string, int> ReadMap()
{
    // Every call reads the registry again, so a number written by AssignPortNumber shows up in the
    // next call. Without the key the map is empty.
    std::map<std::string, int> map;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDeviceMap, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return map;
    for (DWORD index = 0;; ++index)
    {
        char name[1024];
        // RegEnumValueA overwrites both sizes with the lengths it found, so they are set anew for
        // each value.
        DWORD nameChars = sizeof name;
        BYTE data[64];
        // One byte is held back for the terminator added below: registry text need not end in a
        // zero, and dataBytes can be 63 at most, the last index of data.
        DWORD dataBytes = sizeof data - 1;
        DWORD type = 0;
        const LONG result = RegEnumValueA(key, index, name, &nameChars, nullptr, &type, data, &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        data[dataBytes] = 0;
        const int number = Numbered(reinterpret_cast<const char*>(data), "COM");
        // Numbered gives -1 for text that isn't "COM" and digits, so such values drop out here
        // together with COM0 and COM255.
        if (number >= 1 && number <= kHighestNumber)
            map[std::string(name, nameChars)] = number;
    }
    RegCloseKey(key);
    return map;
}

} // namespace

DeviceTree DeviceTree::System()
{
    const char* root = std::getenv("ZEL_DEVICE_ROOT");
    // Without the variable the base is empty, which gives plain /dev and /sys/class/tty; with
    // "/tmp/t" it gives /tmp/t/dev and /tmp/t/sys/class/tty.
    const std::string base = root != nullptr ? root : "";
    return {base + "/dev", base + "/sys/class/tty"};
}

std::vector<PortEntry> ListPorts(const DeviceTree& tree, const std::vector<int>& keep)
{
    std::vector<PortEntry> ttyS;
    std::vector<PortEntry> adapters;
    const std::map<std::string, int> map = ReadMap();
    // The stable names of the adapters, by the kernel name they point to.
    std::map<std::string, std::string> byId;
    const std::string byIdDir = tree.devDir + "/serial/by-id";
    for (const std::string& name : Names(byIdDir))
    {
        char target[1024];
        // readlink writes no terminator, so a byte is kept free for the one set below.
        const ssize_t length = ::readlink((byIdDir + "/" + name).c_str(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        target[length] = 0;
        // A link such as ../../ttyUSB0 is filed under "ttyUSB0". emplace keeps the first entry, so
        // of several links to one device the alphabetically first wins.
        byId.emplace(BaseName(target), byIdDir + "/" + name);
    }
    for (const std::string& name : Names(tree.devDir))
    {
        // The bound keeps k + 1 within 254: ttyS253 is port 254, and ttyS254 is not listed.
        if (const int k = Numbered(name, "ttyS"); k >= 0 && k < kHighestNumber)
        {
            if (HasUart(tree, name))
                ttyS.push_back({k + 1, tree.devDir + "/" + name, name, true});
            continue;
        }
        if (Numbered(name, "ttyUSB") < 0 && Numbered(name, "ttyACM") < 0)
            continue;
        // An adapter starts with number 0 and keeps it unless the map knows it; listing never
        // assigns a number.
        PortEntry entry{0, tree.devDir + "/" + name, name, true};
        if (auto it = byId.find(name); it != byId.end())
            entry.path = it->second;
        // The map may hold the device under its by-id name or its plain device path. The by-id
        // name is tried first, and the first number found stays.
        for (const std::string& known : {entry.path, tree.devDir + "/" + name})
            if (auto it = map.find(known); it != map.end() && entry.number == 0)
                entry.number = it->second;
        adapters.push_back(entry);
    }
    // Names come in text order, where ttyS10 precedes ttyS2, hence the sort by number.
    std::sort(ttyS.begin(), ttyS.end(), [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });
    // ttyUSB2 before ttyUSB10.
    std::sort(adapters.begin(), adapters.end(),
              [](const PortEntry& a, const PortEntry& b)
              {
                  // Both prefixes, ttyUSB and ttyACM, are six characters long, so the digits start
                  // at index 6 in either.
                  const std::string ka = a.kernel.substr(0, 6);
                  const std::string kb = b.kernel.substr(0, 6);
                  if (ka != kb)
                      return ka > kb; // ttyUSB before ttyACM
                  return std::atoi(a.kernel.c_str() + 6) < std::atoi(b.kernel.c_str() + 6);
              });
    std::vector<PortEntry> list = ttyS;
    list.insert(list.end(), adapters.begin(), adapters.end());
    for (int number : keep)
    {
        if (number < 1 || number > kHighestNumber)
            continue;
        // The search covers entries this loop has added, so a number given twice in `keep` is
        // listed once.
        if (std::any_of(list.begin(), list.end(), [number](const PortEntry& e) { return e.number == number; }))
            continue;
        // A missing device is shown under the path the map has for it, else under the ttyS name
        // its number implies: 3 becomes ttyS2.
        std::string path = MappedPortPath(number);
        if (path.empty())
            path = tree.devDir + "/ttyS" + std::to_string(number - 1);
        list.push_back({number, path, "", false});
    }
    return list;
}

// Tries the fixed ttyS rule, then the number already in the map, and only then picks and stores a
// new one. Repeated calls with the same path therefore give the same number.
int AssignPortNumber(const std::string& path, const DeviceTree& tree)
{
    if (path.empty())
        return 0;
    const std::string name = BaseName(path);
    // The whole path is compared, not just the name, so a file called ttyS0 in some other folder
    // doesn't get number 1.
    if (const int k = Numbered(name, "ttyS");
        k >= 0 && k < kHighestNumber && (path == tree.devDir + "/" + name || path == "/dev/" + name))
        return k + 1;
    const std::map<std::string, int> map = ReadMap();
    if (auto it = map.find(path); it != map.end())
        return it->second;
    // Numbers in the map count as used even while their device is unplugged, so that it finds its
    // number free of others when it returns. With ttyS0 to ttyS3 present and COM5 in the map, the
    // next number is 6.
    std::set<int> used;
    for (const auto& [device, number] : map)
        used.insert(number);
    for (const PortEntry& entry : ListPorts(tree))
        if (entry.number != 0)
            used.insert(entry.number);
    int number = 1;
    while (number <= kHighestNumber && used.count(number) != 0)
        ++number;
    if (number > kHighestNumber)
        return 0;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDeviceMap, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 0;
    const std::string text = "COM" + std::to_string(number);
    // The size of a REG_SZ value includes its terminator, hence the + 1: "COM6" is stored as 5
    // bytes. If the write fails the result is 0, as a number that isn't stored would not be kept.
    const bool written = RegSetValueExA(key, path.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                        static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written ? number : 0;
}

std::string MappedPortPath(int number)
{
    // The map is ordered by path, so if two devices carry the same number, the one whose path
    // sorts first is returned.
    for (const auto& [device, mapped] : ReadMap())
        if (mapped == number)
            return device;
    return {};
}

std::string PortLabel(const PortEntry& entry, const std::string& missingText)
{
    std::string device = entry.path;
    // The kernel name is put in front only where the path doesn't already end in it, as with a
    // by-id name. For /dev/ttyS2 it would say the same thing twice.
    if (!entry.kernel.empty() && BaseName(entry.path) != entry.kernel)
        device = entry.kernel + ": " + entry.path;
    std::string label = entry.number != 0 ? "COM " + std::to_string(entry.number) + " (" + device + ")" : device;
    if (!entry.present && !missingText.empty())
        label += " " + missingText;
    return label;
}

OpenFailure FailureOf(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return OpenFailure::Missing;
    case EACCES:
    case EPERM:
        return OpenFailure::NoPermission;
    // OpenPort reports a lock held by another opener as EBUSY; the raw EWOULDBLOCK is mapped to
    // the same answer.
    case EBUSY:
    case EWOULDBLOCK:
        return OpenFailure::Busy;
    default:
        return OpenFailure::Other;
    }
}

std::string DeviceGroup(const std::string& path)
{
    struct stat info
    {
    };
    // stat follows links, so a by-id name gives the group of the device itself, not of the link.
    if (::stat(path.c_str(), &info) != 0)
        return {};
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(4096);
    // getgrgid_r also returns 0 when the group has no entry, and only `found` shows that. gr_name
    // points into buffer, so it is copied into the returned string before buffer goes away.
    if (::getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->gr_name;
    // A group without a name is reported by its number, as text, which keeps the empty string for
    // a failed stat.
    return std::to_string(info.st_gid);
}

bool DeviceGroupCanReadWrite(const std::string& path)
{
    struct stat info
    {
    };
    // Both bits are needed: mode 0660 gives true, 0640 false. A path that can't be read gives
    // false too.
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IRGRP) != 0 && (info.st_mode & S_IWGRP) != 0;
}

// Works as DeviceGroup does, with the user database: the name, else the user id as text, else
// empty when stat fails.
std::string DeviceOwner(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return {};
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(4096);
    if (::getpwuid_r(info.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return std::to_string(info.st_uid);
}

} // namespace serial
