// Sealed secrets with a per-user key.
#include <Linkeight/CSecretStore.h>

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace secretstore
{

namespace
{

// Turns secrets into printable text and back, using authenticated encryption under a key kept in a
// file. Protect writes this prefix followed by base64 of nonce, authentication tag and ciphertext;
// Unprotect uses the prefix to tell such values from the older bit-rotated form. Both get the key
// through LoadKey, which creates the file on first use, so losing that file makes the sealed
// values unreadable.
constexpr const char* kPrefix = "zs1:";

bool ReadAll(int fd, unsigned char* out, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file before size bytes is a failure too, so a short key is never accepted.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The user's key: read from the key file, which must belong to the user and be closed to
// everybody else; made (0600, exclusively) when missing.
bool LoadKey(unsigned char key[crypto_secretbox_KEYBYTES])
{
    if (sodium_init() < 0)
        return false;
    const std::string path = KeyFilePath();
    // A symbolic link is refused, and O_NONBLOCK keeps a FIFO at this path from hanging the open;
    // the check for a regular file below then rejects it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT)
    {
        // Only the last directory is created, and the result is ignored because it may already
        // exist; a real failure shows in the open that follows.
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            ::mkdir(path.substr(0, slash).c_str(), 0700);
        crypto_secretbox_keygen(key);
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
        {
            const bool written = ::write(fd, key, crypto_secretbox_KEYBYTES) == crypto_secretbox_KEYBYTES;
            ::fsync(fd);
            ::close(fd);
            // A partly written key is removed, otherwise the size check would refuse it on every
            // later call.
            if (written)
                return true;
            ::unlink(path.c_str());
            return false;
        }
        if (errno != EEXIST)
            return false;
        // Another process made it first: read that one.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    // The checks use the open descriptor rather than the path, so they apply to the very file that
    // is read. Mode 0640 fails, as 0640 & 077 leaves 040.
    const bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
                      (info.st_mode & 077) == 0 && info.st_size == crypto_secretbox_KEYBYTES;
    const bool read = ours && ReadAll(fd, key, crypto_secretbox_KEYBYTES);
    ::close(fd);
    return read;
}

// Rotates each byte left by one bit, the top bit returning at the bottom: 0xB0 becomes 0x61, 'a'.
// No key is involved, and any input yields a result.
std::string Legacy(const std::string& stored)
{
    std::string clear = stored;
    for (char& c : clear)
    {
        const auto b = static_cast<unsigned char>(c);
        c = static_cast<char>(static_cast<unsigned char>((b << 1) | (b >> 7)));
    }
    return clear;
}

} // namespace

std::string KeyFilePath()
{
    // The first variable that is set and not empty wins; an empty one counts as unset.
    if (const char* explicitPath = std::getenv("ZEL_SECRET_KEY"); explicitPath != nullptr && *explicitPath != 0)
        return explicitPath;
    if (const char* dir = std::getenv("ZEL_REGISTRY_DIR"); dir != nullptr && *dir != 0)
        return std::string(dir) + "/user.key";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/zelkor/user.key";
}

HRESULT Protect(const std::string& clear, std::string* stored)
{
    if (stored == nullptr)
        return E_POINTER;
    stored->clear();
    // An empty secret stays an empty string and needs no key; Unprotect mirrors this.
    if (clear.empty())
        return S_OK;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!LoadKey(key))
        return E_ACCESSDENIED;
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size());
    // The fresh random nonce goes in front, where Unprotect finds it; sealing the same secret
    // twice therefore gives different texts.
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), sealed.data(), key);
    sodium_memzero(key, sizeof key);
    // The encoded length includes the terminating NUL, which the resize below drops. A 5-byte
    // secret makes 24 + 16 + 5 = 45 bytes, so 61 are reserved and 60 characters remain.
    std::string text(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    *stored = kPrefix + text;
    return S_OK;
}

HRESULT Unprotect(const std::string& stored, std::string* clear, bool* wasLegacy)
{
    if (clear == nullptr || wasLegacy == nullptr)
        return E_POINTER;
    clear->clear();
    *wasLegacy = false;
    if (stored.empty())
        return S_OK;
    if (stored.rfind(kPrefix, 0) != 0)
    {
        *clear = Legacy(stored);
        *wasLegacy = true;
        return S_OK;
    }
    const std::string text = stored.substr(std::strlen(kPrefix));
    // The prefix alone is a damaged value (and leaves nothing to decode into).
    if (text.empty())
        return E_INVALIDARG;
    // Base64 never decodes to more bytes than it has characters, so the text's size is enough
    // room.
    std::vector<unsigned char> sealed(text.size());
    size_t length = 0;
    // The minimum length keeps the subtraction that sizes the output from wrapping below zero; 40
    // bytes exactly is an empty secret.
    if (sodium_init() < 0 ||
        sodium_base642bin(sealed.data(), sealed.size(), text.c_str(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return E_INVALIDARG;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!LoadKey(key))
        return E_ACCESSDENIED;
    std::string out(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const int opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                                  sealed.data() + crypto_secretbox_NONCEBYTES,
                                                  length - crypto_secretbox_NONCEBYTES, sealed.data(), key);
    sodium_memzero(key, sizeof key);
    // The tag did not match; the caller's string is still empty, as it is filled only after this
    // check.
    if (opened != 0)
        return E_ACCESSDENIED; // another user's key, or the value was altered
    *clear = std::move(out);
    return S_OK;
}

void Wipe(std::string& secret)
{
    // Clearing a string leaves its bytes in the buffer, so they are zeroed first while the size is
    // still known.
    if (!secret.empty())
        sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace secretstore
