// PdProject file: saving and opening project files (header, scrambled password field and
// compressed body), with a save that replaces the old file only when the new one is complete.
#include "Sysbase/project/PdProject.h"

#include "Sysbase/project/PdProjectFileHeader.h"
#include "Sysbase/project/PdProjectList.h"
#include "Ifaceset/wizard/PdWizardConfigList.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <string>

namespace
{

// A status code for a framework exception of opening, the exception deleted.
STATUSCODE OpenErrorCode(CFileException* e)
{
    const STATUSCODE code = PdFileErrorCode(e->m_cause, false);
    e->Delete();
    return code;
}

// The project's name from the file name: the text between the last separator and the last
// full stop ("a.b.pdp" gives "a.b"), in the code page the project keeps its texts in; the
// folder, in the file system's bytes, without its final separator. False when the base name
// cannot be the project's name. The base name itself, in the file system's bytes, goes to
// fileName.
bool SplitProjectPath(const CString& path, CString& name, CString& folder, CString& fileName)
{
    const std::string text(path.GetString(), static_cast<size_t>(path.GetLength()));
    const size_t slash = text.find_last_of("/\\");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = text.find_last_of('.');
    const size_t end = dot == std::string::npos || dot < start ? text.size() : dot;
    folder = slash == std::string::npos ? CString() : CString(text.c_str(), static_cast<int>(slash));
    fileName = CString(text.c_str() + start, static_cast<int>(end - start));
    return PdProjectNameFromFileName(fileName, name);
}

} // namespace

PdString PdProject::SelectFileVersion() const
{
    PdString version;
    const PdWizardConfigList* pWizards = GetWizardListPointer();
    if (pWizards != nullptr && pWizards->Is406WizardUsed())
        version = "R04.06";
    else if (pWizards != nullptr && pWizards->Is404WizardUsed())
        version = "R04.05";
    else if (const_cast<EXSBData&>(m_SystemBlockData).GetProtection().GetRestrictionClass() == 4)
        version = "R04.03";
    else if (pWizards != nullptr && pWizards->Is402WizardUsed())
        version = "R04.02";
    else
        version = "R04.00";
    return version;
}

long PdProject::SavePrj(const CString& path)
{
    return ZelCatchStatus(
        [&]() -> LONG
        {
            PdProjectFileHeader header;
            header.m_nEditor = GetEditor();
            header.m_nProjectType = GetProjectType();
            header.m_Guid = m_Guid;
            header.SetPassword(m_Password, PdGetProjectPasswordKey());
            header.SetVersion(SelectFileVersion().m_Text);
            CCompMemFile file;
            header.Write(file);
            Store(file);
            if (file.CompressFrom(PdProjectFileHeader::Size) == 0)
                THROW_STATUS(SC_PRJ_FILE_ERROR);
            const auto nSize = static_cast<size_t>(file.GetLength());
            CByteArray bytes;
            bytes.SetSize(static_cast<INT_PTR>(nSize));
            file.SeekToBegin();
            file.ReadBytes(bytes.GetData(), static_cast<UINT>(nSize));
            PdReplaceFileWith(path, bytes.GetData(), nSize);
            SetDirty(FALSE);
            return 0;
        });
}

long PdProject::OpenPrj(const CString& path, const CString& password, const CString& commEntryPoint)
{
    bool bReadingBody = false;
    LONG rc = ZelCatchStatus(
        [&]() -> LONG
        {
            PdCheckProjectFileKind(path);
            // A save that was killed half way through rewriting the file is finished first.
            PdFinishInterruptedSave(path);
            CString name;
            CString folder;
            CString fileName;
            // The project takes its file's name: a name it cannot hold is refused before
            // anything is read.
            if (!SplitProjectPath(path, name, folder, fileName))
                return SC_PRJ_NAME_NOT_IN_CODE_PAGE;
            CFile file;
            CFileException error;
            if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone, &error))
                return PdReadFailureStatus(static_cast<int>(error.m_lOsError), PdFileErrorCode(error.m_cause, false));
            CCompMemFile body;
            PdProjectFileHeader header;
            const WORD nKey = PdGetProjectPasswordKey();
            try
            {
                header.Read(file, false);
                if (GetList() != nullptr)
                {
                    const PROGRAMMING_MODE mode = GetList()->GetMode();
                    // An editor that no program writes is damage, not a fault of the program.
                    if (!PdIsKnownEditor(header.m_nEditor))
                        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
                    const PROGRAMMING_MODE fileMode = PdEditorMode(static_cast<PROGRAMMING_EDITOR>(header.m_nEditor));
                    if (fileMode == 0 && mode != 0)
                        THROW_STATUS(SC_PRJ_NEEDS_NATIVE_MODE);
                    if (fileMode == 1 && mode != 1)
                        THROW_STATUS(SC_PRJ_NEEDS_IEC_MODE);
                }
                if (header.HasPassword() && !header.CheckPassword(password, nKey))
                    THROW_STATUS(SC_PRJ_WRONG_PASSWORD);
                body.LoadFromFile(&file);
            }
            catch (CFileException* e)
            {
                return OpenErrorCode(e);
            }
            // A body length larger than the real one reads well; the body keeps its real size.
            if (body.UncompressFrom(0, static_cast<LONG>(header.m_nBodyLength)) == 0)
                THROW_STATUS(SC_PRJ_FILE_CORRUPT);
            body.SeekToBegin();
            CByteArray plain;
            if (header.HasPassword())
                header.GetPassword(plain, nKey);
            SetCommEntryPoint(commEntryPoint);
            bReadingBody = true;
            Retrieve(body);
            SetProtectionLevel(plain.GetSize() > 0 ? 0x800 : PD_PROT_DEFAULT, plain);
            SetName(EXString(name));
            SetPath(folder);
            SetFileName(fileName);
            return 0;
        });
    if (rc == 0)
    {
        // Temporary files of saves of this project that never finished.
        PdRemoveStaleSaveFiles(path);
        return 0;
    }
    if (bReadingBody)
    {
        // Nothing half-read stays behind.
        Empty();
        CByteArray none;
        SetProtectionLevel(PD_PROT_DEFAULT, none);
    }
    return PdDamagedFileStatus(rc);
}
