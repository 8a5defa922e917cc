// Arbitrary text as a stored secret of the phone book (the modem module password, the SIM
// PIN): a sealed value that is not whole, not sealed with the user's key or altered is refused;
// an earlier value reads back as the earlier form gave it; and a secret sealed now comes back
// as it was. The key file is one of the target's own.
#include <Linkeight/CSecretStore.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{

std::filesystem::path g_folder;

// The first byte picks the form: 0 any text, 1 the sealed form's prefix and any text, 2 any
// secret sealed with the user's key and one byte of its stored form changed.
constexpr unsigned kForms = 3;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string name = (std::filesystem::temp_directory_path() / "secret-store-fuzz-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr)
    {
        std::perror(name.c_str());
        std::abort();
    }
    g_folder = name;
    // Each process of a fork-mode run makes a key of its own.
    ::setenv("ZEL_SECRET_KEY", (g_folder / "user.key").c_str(), 1);
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(g_folder, error);
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (g_folder.empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    if (size < 1 || size > 4096)
        return 0;
    const unsigned form = data[0] % kForms;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string stored = form == 1 ? "zs1:" + text : text;
    if (form == 2)
    {
        const std::string secret = text.substr(0, text.size() / 2);
        std::string sealed;
        if (secretstore::Protect(secret, &sealed) != S_OK)
            std::abort();
        std::string clear;
        bool legacy = true;
        if (secretstore::Unprotect(sealed, &clear, &legacy) != S_OK || clear != secret || legacy)
            std::abort();
        if (sealed.empty())
            return 0;
        const std::string rest = text.substr(text.size() / 2);
        const std::size_t at =
            rest.size() >= 2
                ? (static_cast<unsigned char>(rest[0]) | static_cast<unsigned char>(rest[1]) << 8) % sealed.size()
                : 0;
        const char change = rest.size() >= 3 ? rest[2] : '\x01';
        stored = sealed;
        stored[at] = static_cast<char>(stored[at] ^ (change == 0 ? 1 : change));
    }
    std::string clear = "before";
    bool legacy = true;
    const HRESULT hr = secretstore::Unprotect(stored, &clear, &legacy);
    if (FAILED(hr) && (!clear.empty() || legacy))
        std::abort(); // a refused value gives nothing
    if (hr != S_OK && hr != E_INVALIDARG && hr != E_ACCESSDENIED)
        std::abort();
    if (SUCCEEDED(hr) && legacy != (!stored.empty() && stored.rfind("zs1:", 0) != 0))
        std::abort();
    if (SUCCEEDED(hr) && legacy && clear.size() != stored.size())
        std::abort();
    secretstore::Wipe(clear);
    if (!clear.empty())
        std::abort();
    return 0;
}
