// HbStationFiles: the folder of a station inside its shelf folder, named after the station,
// and the project files in it. A name that is not a plain folder name gives no folder, so
// nothing outside the shelf folder is ever created, renamed, copied or deleted.
#pragma once

#include <win/WinTypes.h>

#include <string>

class NamedTableElement;

class HbStationFolder final
{
public:
    explicit HbStationFolder(NamedTableElement& station);

    bool IsValid() const { return m_valid; }
    const std::string& Name() const { return m_name; }
    // Shelf folder + "/" + name.
    std::string Folder() const { return m_shelfFolder + "/" + m_name; }
    // Folder + "/" + name: the project is this with ".pdp".
    std::string BasePath() const { return Folder() + "/" + m_name; }

    LONG CreateFolder() const;
    // Deletes the files of the folder (not its sub-folders) and the folder when it is empty.
    void Remove() const;
    // 0 when the folder and its name's files can take the new name without replacing anything,
    // else 782.
    LONG CheckRename(const std::string& newName) const;
    // Files "<old>.<ext>" become "<new>.<ext>", project files are re-saved and the folder takes
    // the new name.
    LONG RenameTo(const std::string& newName);
    // Copies the files into the destination station's folder: files of the old name take the
    // destination's name, the others keep theirs; no file replaces another.
    LONG CopyTo(const HbStationFolder& destination, bool resave) const;

private:
    std::string m_shelfFolder;
    std::string m_name;
    bool m_valid = false;
};
