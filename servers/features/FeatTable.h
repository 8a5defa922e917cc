// The loaded feature records with their look-up by type and version, where the
// feature file lives, and writing back the records that controllers added.
#pragma once

#include "FeatRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace featzel
{

class FeatTable final
{
public:
    static constexpr const char* kFileName = "Features.dvp";

    FeatTable() = default;
    explicit FeatTable(std::vector<FeatRecord> records) : m_records(std::move(records)) {}

    // Loads and checks a feature file; throws FeatFileError.
    static FeatTable Load(const std::string& path);
    // The folder of the library that holds this code (dladdr), with a trailing '/'.
    static std::string ServerFolder();
    // $ZEL_FEATURES_DIR (with a trailing '/') when set, else the server's folder, else (an
    // installation, with the file not beside the server) share/zelkor/ of the installation.
    static std::string DefaultFolder();
    static std::string DefaultPath() { return DefaultFolder() + kFileName; }

    // The look-up keys of the texts that callers pass: the type without a
    // trailing " REL ..." and blanks, the version without its point
    // ("02.01" -> "0201"). False for text that cannot name a record.
    static bool NormaliseType(std::u16string_view text, std::string* type);
    static bool NormaliseVersion(std::u16string_view text, std::string* version);
    // "0201" -> "02.01", the form of the type-and-version list.
    static std::string DottedVersion(const std::string& version);

    const std::vector<FeatRecord>& All() const { return m_records; }
    // The index of the record of that type and version (normalised), or -1.
    int IndexOf(const std::string& type, const std::string& version) const;
    // Adds a record and gives its index; a record of a known type and version
    // is not replaced and the known one's index is given.
    int Add(FeatRecord record);
    bool HasAdditions() const { return !m_added.empty(); }

    // Writes the added records into the feature file at `path`: the file as it
    // is now on disk, followed by each added record it does not hold yet.
    // Written whole to a temporary file and renamed, under a lock of the
    // folder, keeping the file's permissions (a read-only file stays
    // read-only). Throws std::runtime_error (FeatFileError for a file that no
    // longer parses); the additions are forgotten only after success.
    void SaveAdditions(const std::string& path);

private:
    std::vector<FeatRecord> m_records;
    std::vector<std::size_t> m_added;
};

} // namespace featzel
