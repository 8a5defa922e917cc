// Seeds of the stored secrets: a password and a PIN sealed with a key of the seed program's
// own (the target's key differs, so they are refused there, as another user's are), values of
// the earlier form, and secrets for the target to seal itself.
#include <Linkeight/CSecretStore.h>

#include <fuzz/SeedWriter.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    std::string folder = (std::filesystem::temp_directory_path() / "secret-store-seeds-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    ::setenv("ZEL_SECRET_KEY", (folder + "/user.key").c_str(), 1);
    std::string sealed;
    if (secretstore::Protect("modem password", &sealed) == S_OK)
        seeds.Add("sealed_password", std::string(1, '\0') + sealed);
    if (secretstore::Protect("1234", &sealed) == S_OK)
        seeds.Add("sealed_pin", std::string(1, '\0') + sealed);
    // The earlier form: each byte rotated right by one bit.
    std::string earlier = "secret";
    for (char& c : earlier)
    {
        const auto b = static_cast<unsigned char>(c);
        c = static_cast<char>(static_cast<unsigned char>((b >> 1) | (b << 7)));
    }
    seeds.Add("earlier_form", std::string(1, '\0') + earlier);
    seeds.Add("prefix_and_text", std::string(1, '\1') + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    seeds.Add("sealed_altered", std::string(1, '\2') + "sim pin 0000" + std::string("\x07\x00\x40", 3));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return seeds.Finish();
}
