// HbStationFiles: a station's folder and project files.
#include <Hostbridge/stations/HbStationFiles.h>

#include <Hostbridge/shelves/CNetShelf.h>
#include <Hostbridge/stations/HbMainProgram.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/tables/NamedTableElement.h>
#include <Hostbridge/tables/TableObject.h>

#include <filesystem>
#include <set>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr LONG kNameTaken = 782;

// The new name of a file of the folder: "<old>.<rest>" becomes "<new>.<rest>".
std::string RenamedFile(const std::string& file, const std::string& oldName, const std::string& newName)
{
    if (file.size() > oldName.size() && file.compare(0, oldName.size(), oldName) == 0 && file[oldName.size()] == '.')
        return newName + file.substr(oldName.size());
    return file;
}

std::vector<std::string> FilesOf(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
    {
        if (entry.is_regular_file(error) && !entry.is_symlink(error))
            files.push_back(entry.path().filename().string());
    }
    return files;
}

bool IsProjectFile(const std::string& file)
{
    return file.size() > 4 && file.compare(file.size() - 4, 4, ".pdp") == 0;
}

} // namespace

HbStationFolder::HbStationFolder(NamedTableElement& station)
{
    HbRecord* record = station.m_pRecord;
    if (record == nullptr || record->m_pShelf == nullptr)
        return;
    m_shelfFolder = record->m_pShelf->Folder();
    m_name = station.GetName();
    m_valid = !m_shelfFolder.empty() && HbIsFolderName(m_name);
}

LONG HbStationFolder::CreateFolder() const
{
    if (!m_valid)
        return -1;
    std::error_code error;
    fs::create_directories(Folder(), error);
    return fs::is_directory(Folder(), error) ? 0 : -1;
}

void HbStationFolder::Remove() const
{
    if (!m_valid)
        return;
    std::error_code error;
    // A folder that is a link leads out of the shelf folder: it is left alone.
    if (fs::is_symlink(Folder(), error) || !fs::is_directory(Folder(), error))
        return;
    for (const std::string& file : FilesOf(Folder()))
        fs::remove(fs::path(Folder()) / file, error);
    fs::remove(Folder(), error);
}

LONG HbStationFolder::CheckRename(const std::string& newName) const
{
    if (!HbIsFolderName(newName))
        return kNameTaken;
    if (newName == m_name)
        return 0;
    std::error_code error;
    if (!fs::exists(Folder(), error))
        return 0;
    if (fs::exists(fs::path(m_shelfFolder) / newName, error))
        return kNameTaken;
    const std::vector<std::string> files = FilesOf(Folder());
    const std::set<std::string> present(files.begin(), files.end());
    std::set<std::string> targets;
    for (const std::string& file : files)
    {
        const std::string renamed = RenamedFile(file, m_name, newName);
        if (renamed == file)
            continue;
        if (present.count(renamed) != 0 || !targets.insert(renamed).second)
            return kNameTaken;
    }
    return 0;
}

LONG HbStationFolder::RenameTo(const std::string& newName)
{
    if (!m_valid || !HbIsFolderName(newName) || newName == m_name)
        return 0;
    if (const LONG clash = CheckRename(newName); clash != 0)
        return clash;
    std::error_code error;
    if (!fs::exists(Folder(), error))
    {
        m_name = newName;
        return 0;
    }
    // All or nothing: a file or the folder that cannot take the new name puts back every file
    // renamed before it.
    std::vector<std::pair<fs::path, fs::path>> done;
    const auto undo = [&done]()
    {
        std::error_code ignored;
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            fs::rename(it->second, it->first, ignored);
    };
    std::vector<fs::path> projects;
    for (const std::string& file : FilesOf(Folder()))
    {
        const std::string renamed = RenamedFile(file, m_name, newName);
        if (renamed == file)
            continue;
        const fs::path from = fs::path(Folder()) / file;
        const fs::path to = fs::path(Folder()) / renamed;
        fs::rename(from, to, error);
        if (error)
        {
            undo();
            return HbReporter::Instance().ReportWithInserts(56, {from.string(), to.string()});
        }
        done.emplace_back(from, to);
        if (IsProjectFile(renamed))
            projects.push_back(to.filename());
    }
    const fs::path newFolder = fs::path(m_shelfFolder) / newName;
    fs::rename(Folder(), newFolder, error);
    if (error)
    {
        undo();
        return HbReporter::Instance().ReportWithInserts(56, {Folder(), newFolder.string()});
    }
    // The projects take their new name once everything moved.
    for (const fs::path& project : projects)
        HbResaveProject((newFolder / project).string());
    m_name = newName;
    return 0;
}

LONG HbStationFolder::CopyTo(const HbStationFolder& destination, bool resave) const
{
    if (!m_valid || !destination.IsValid())
        return -1;
    if (destination.CreateFolder() != 0)
        return HbReporter::Instance().ReportWithInserts(56, {destination.Folder()});
    LONG result = 0;
    std::error_code error;
    for (const std::string& file : FilesOf(Folder()))
    {
        const fs::path from = fs::path(Folder()) / file;
        const fs::path to = fs::path(destination.Folder()) / RenamedFile(file, m_name, destination.Name());
        // A file that is there already is never replaced.
        if (!fs::copy_file(from, to, fs::copy_options::none, error))
        {
            result = HbReporter::Instance().ReportWithInserts(56, {from.string(), to.string()});
            continue;
        }
        if (resave && IsProjectFile(to.string()))
            HbResaveProject(to.string());
    }
    return result;
}
