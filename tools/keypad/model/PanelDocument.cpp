// PanelDocument: keypad file reading and writing, undo history and the editing operations.
#include "Padwright/PanelDocument.h"

#include "Padwright/KeyPadGridCells.h"
#include "Padwright/KeypadStream.h"

#include <win/NamedFile.h>
#include <win/OwnFile.h>

#include <cerrno>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace Padwright
{

namespace
{

// The version text up to its first NUL.
std::string VersionText(const std::uint8_t* pVersion)
{
    // At most seven bytes are looked at, so a field without a NUL cannot lead the scan further on.
    return std::string(reinterpret_cast<const char*>(pVersion), strnlen(reinterpret_cast<const char*>(pVersion), 7));
}

// A version text as every release writes it: "R", two digits, a full stop, two digits. Only
// such a text names a later release; other bytes that sort after ours are damage.
bool IsVersionText(const std::string& version)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return version.size() == 6 && version[0] == 'R' && digit(version[1]) && digit(version[2]) && version[3] == '.' &&
           digit(version[4]) && digit(version[5]);
}

} // namespace

// Empties the contents and both histories. The selection goes first, because it points at the
// items destroyed below. The family and the modified flag stay as they are, and callers set them.
void CPanelDoc::ClearAll()
{
    selection.Clear();
    m_Undo.clear();
    m_Redo.clear();
    pPanelImage.reset();
    pDisplayCopy.reset();
    buttons.Clear();
    pictures.Clear();
    labels.Clear();
    background = kWhite;
    nCurrentButton = 0;
}

void CPanelDoc::NewDocument(int nFamily)
{
    ClearAll();
    // The grid setting lives outside the document, so it is brought into step whenever the family
    // changes.
    m_nFamily = NormaliseFamily(nFamily);
    SetGridFamily(m_nFamily);
    m_bModified = false;
}

// Builds the whole file in memory: header, buttons, pictures, optional panel image, background and
// a closing zero. ReadKeypad expects the same order.
std::vector<std::uint8_t> CPanelDoc::WriteKeypad()
{
    KeypadWriter out;
    std::uint8_t header[kKeypadHeaderSize] = {};
    // Three letters of the tag; the fourth byte stays zero from the initialiser and ends the text
    // for ReadKeypad.
    std::memcpy(header, GetFamilyInfo(m_nFamily).pszTag, 3);
    std::memcpy(header + 4, kKeypadVersion, sizeof kKeypadVersion);
    out.WriteBytes(header, sizeof header);
    if (!IsFreeFamily())
    {
        // Buttons without cells are not stored. They leave the selection before the list, as the
        // selection holds plain pointers to them. Saving therefore changes the open document too.
        for (const auto& p : buttons.Items())
            if (p->data.cells.IsEmpty())
                selection.Remove(p.get());
        buttons.RemoveEmpty();
    }
    buttons.Write(out);
    pictures.Write(out);
    out.WriteInt32(pPanelImage ? 1 : 0);
    if (pPanelImage)
        pPanelImage->Write(out);
    out.WriteInt32(static_cast<std::int32_t>(background));
    out.WriteInt32(0);
    return out.Data();
}

// Reads into local objects and touches the document only when all of it has been accepted. On any
// other result the open document stays as it was.
KeypadLoadResult CPanelDoc::ReadKeypad(const std::vector<std::uint8_t>& data)
{
    if (data.size() < kKeypadHeaderSize)
        return KeypadLoadResult::Damaged;
    const std::string version = VersionText(data.data() + 4);
    // The versions are compared as text, which agrees with their age because each number has a
    // fixed two digits: "R02.10" sorts after "R02.09".
    if (version.compare(kKeypadVersion) > 0)
        return IsVersionText(version) ? KeypadLoadResult::NewerVersion : KeypadLoadResult::Damaged;
    const std::string tag(reinterpret_cast<const char*>(data.data()),
                          strnlen(reinterpret_cast<const char*>(data.data()), 4));
    const int nFamily = FamilyOfTag(tag);
    if (nFamily < 0)
        return KeypadLoadResult::UnknownFormat;

    // The cells are checked against the file's grid; the old grid comes back on failure.
    const int nOldGrid = GetGridFamily();
    SetGridFamily(nFamily);
    CButtonList readButtons;
    CPictureList readPictures;
    PicturePtr pReadPanel;
    ColourRef readBackground = kWhite;
    try
    {
        KeypadReader in(data.data() + kKeypadHeaderSize, data.size() - kKeypadHeaderSize);
        readButtons.Read(in);
        readPictures.Read(in);
        if (in.ReadInt32() != 0)
        {
            pReadPanel = std::make_shared<CPicture>();
            pReadPanel->Read(in);
            // A panel picture stored without an image counts as no panel at all.
            if (!pReadPanel->HasImage())
                pReadPanel.reset();
        }
        // Just the three colour bytes are kept; the top byte of the stored value is dropped.
        readBackground = static_cast<ColourRef>(in.ReadInt32()) & 0xFFFFFFu;
        // The closing field is not used, but it must be there: a file cut off before it throws and
        // counts as damaged.
        in.ReadInt32();
    }
    catch (const KeypadDataError& error)
    {
        // Reading had switched the grid to the file's family, while the document still open
        // belongs to the old one.
        SetGridFamily(nOldGrid);
        return error.GetWhy() == KeypadDataError::Why::KeyHeldTwice      ? KeypadLoadResult::KeyHeldTwice
               : error.GetWhy() == KeypadDataError::Why::NumberHeldTwice ? KeypadLoadResult::NumberHeldTwice
                                                                         : KeypadLoadResult::Damaged;
    }

    ClearAll();
    // Must come before SetPanelImage, which takes the size of the display copy from this family.
    m_nFamily = nFamily;
    m_bModified = false;
    buttons = std::move(readButtons);
    pictures = std::move(readPictures);
    // The file holds just the originals and their rectangles, so the scaled copies are made here.
    pictures.RebuildScaled();
    if (pReadPanel)
    {
        SetPanelImage(pReadPanel);
        bPanelImageHidden = false;
    }
    background = readBackground;
    return KeypadLoadResult::Loaded;
}

// One entry point for both directions. Storing fills data and always reports Loaded; loading
// leaves data as it is.
KeypadLoadResult CPanelDoc::Serialize(bool bStoring, std::vector<std::uint8_t>& data)
{
    if (bStoring)
    {
        data = WriteKeypad();
        return KeypadLoadResult::Loaded;
    }
    return ReadKeypad(data);
}

KeypadLoadResult CPanelDoc::OnOpenDocument(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pFile(ZelFopenNamedFile(path.c_str()), &std::fclose);
    if (!pFile)
        return KeypadLoadResult::Damaged;
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pFile.get())) > 0;)
        data.insert(data.end(), buffer, buffer + n);
    // fread ends the loop alike for the end of the file and for an error, so the error is asked
    // for separately; otherwise a half-read file would go on to be parsed.
    if (std::ferror(pFile.get()))
        return KeypadLoadResult::Damaged;
    return Serialize(false, data);
}

// The modified flag is cleared only after the rename has succeeded, so a failed save still counts
// as unsaved work.
bool CPanelDoc::OnSaveDocument(const std::string& path)
{
    std::vector<std::uint8_t> data;
    Serialize(true, data);
    // A link, a FIFO or another user's file at the name is left as it is (errno says which).
    if (const int refused = ZelCheckOwnFileOrAbsent(path.c_str()); refused != 0)
    {
        errno = refused;
        return false;
    }
    // Written beside the file first, under a new name (nothing planted there is opened), so
    // that a failed write leaves the old file whole; then renamed over it.
    std::string temporary;
    const int fd = ZelCreateOwnTempFile(path + ".saving-", 0666, temporary); // less the umask
    if (fd < 0)
        return false;
    bool written = true;
    // write may take fewer bytes than offered, so the loop goes on from what was done. A call
    // interrupted by a signal is simply repeated.
    for (std::size_t done = 0; written && done < data.size();)
    {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            done += static_cast<std::size_t>(n);
    }
    // The order matters: close runs in every case, so the descriptor is released, and the rename
    // is reached only if both the writing and the close succeeded.
    if (::close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        // Kept aside because remove may itself change errno, and the caller needs the reason for
        // the first failure.
        const int error = errno;
        std::remove(temporary.c_str());
        errno = error;
        return false;
    }
    m_bModified = false;
    return true;
}

// Offers the selected pictures as records. A single selected picture is offered as an ordinary
// bitmap too, for receivers that do not know the records.
void CPanelDoc::Copy(KeypadClipboard& clipboard) const
{
    clipboard.SetPictures(CopySelection());
    if (selection.Count() == 1)
        if (const auto* pItem = dynamic_cast<const CPictureList::Item*>(selection.Items().front()))
            pItem->ToClipboard(clipboard);
}

void CPanelDoc::Cut(KeypadClipboard& clipboard)
{
    Copy(clipboard);
    // Runs after Copy, since deleting also clears the selection that Copy reads.
    DeleteSelection();
}

// The document's own records are preferred, as they keep size and stacking for several pictures. A
// plain bitmap is taken only when there are none.
void CPanelDoc::Paste(const KeypadClipboard& clipboard, bool bSelectPasted)
{
    if (clipboard.HasPictures())
    {
        PastePictures(clipboard.Pictures(), bSelectPasted);
        return;
    }
    MarkEdited();
    auto pPicture = std::make_shared<CPicture>();
    if ((clipboard.HasDib() || clipboard.HasBitmap()) && pPicture->FromClipboard(clipboard))
        PastePicture(pPicture);
}

// Copies the lists of items but shares the picture objects behind them, so a step in the history
// does not duplicate the bitmaps. The selection and the labels are not part of it.
UndoSnapshot CPanelDoc::Snapshot() const
{
    UndoSnapshot s;
    s.background = background;
    s.pPanelImage = pPanelImage;
    s.pDisplayCopy = pDisplayCopy;
    s.pictures.CopyFrom(pictures);
    s.buttons.CopyFrom(buttons);
    return s;
}

void CPanelDoc::Restore(const UndoSnapshot& s)
{
    background = s.background;
    pPanelImage = s.pPanelImage;
    pDisplayCopy = s.pDisplayCopy;
    pictures.CopyFrom(s.pictures);
    buttons.CopyFrom(s.buttons);
    // Copied lists come without scaled copies, so they are made anew.
    pictures.RebuildScaled();
}

void CPanelDoc::PushUndo()
{
    PushUndo(Snapshot());
}

// For callers that took their snapshot before the change began. A new edit empties the redo list,
// whose states no longer follow from the present one.
void CPanelDoc::PushUndo(UndoSnapshot snapshot)
{
    m_Redo.clear();
    m_Undo.push_front(std::move(snapshot));
}

// Has to be called before the change, as it records the state as it is now.
void CPanelDoc::MarkEdited()
{
    PushUndo();
    m_bModified = true;
}

void CPanelDoc::DiscardLastUndo()
{
    if (!m_Undo.empty())
        m_Undo.pop_front();
}

// The front of each history is its newest step. The present state moves to the redo list before it
// is overwritten.
void CPanelDoc::Undo()
{
    if (m_Undo.empty())
        return;
    // Restoring replaces all buttons and pictures by new objects, so pointers in the selection
    // would be left dangling.
    selection.Clear();
    m_Redo.push_front(Snapshot());
    Restore(m_Undo.front());
    m_Undo.pop_front();
}

void CPanelDoc::Redo()
{
    if (m_Redo.empty())
        return;
    selection.Clear();
    // Pushed directly and not through PushUndo, which would empty the redo list still being
    // walked.
    m_Undo.push_front(Snapshot());
    Restore(m_Redo.front());
    m_Redo.pop_front();
}

// Checks the numbers as well as the count: a single button numbered 0, or one above the family's
// maximum, is enough for true.
bool CPanelDoc::HoldsMoreKeysThanItsModel() const
{
    const std::size_t nMax = static_cast<std::size_t>(MaxKeysOfFamily(m_nFamily));
    if (buttons.Count() > nMax)
        return true;
    for (const auto& p : buttons.Items())
        if (p->data.id < 1 || p->data.id > static_cast<std::int32_t>(nMax))
            return true;
    return false;
}

// The cells are first taken from whichever buttons hold them, so that none ends up with two
// owners. The button is created if its number is new. No undo step is recorded here.
void CPanelDoc::AssignCells(std::int32_t nId, const KeyCellList& cells)
{
    buttons.RemoveCellsEverywhere(cells);
    ButtonData& data = buttons.GetOrCreate(nId, cells.BoundingRect());
    data.AddCells(cells);
    // The button may have held other cells before, so its rectangle is taken from its whole set
    // and not just from the cells added.
    if (CButtonList::Item* pItem = buttons.Find(nId))
        pItem->rect = data.cells.BoundingRect();
}

void CPanelDoc::EraseCells(const KeyCellList& cells)
{
    buttons.RemoveCellsEverywhere(cells);
    // A button that has lost its last cell has no bounds to take, so it keeps its old rectangle
    // and stays in the list until RemoveEmpty runs.
    for (const auto& p : buttons.Items())
        if (!p->data.cells.IsEmpty())
            p->rect = p->data.cells.BoundingRect();
}

// Empty buttons are dropped first, so that nothing without cells is selected.
void CPanelDoc::SelectAll()
{
    for (const auto& p : buttons.Items())
        if (p->data.cells.IsEmpty())
            selection.Remove(p.get());
    buttons.RemoveEmpty();
    for (const auto& p : pictures.Items())
        selection.Add(p.get());
    for (const auto& p : buttons.Items())
        selection.Add(p.get());
}

void CPanelDoc::DeleteSelection()
{
    PushUndo();
    m_bModified = true;
    pictures.RemoveSelected(selection);
    buttons.RemoveSelected(selection);
    // Last, because both removals above look their items up in the selection.
    selection.Clear();
}

void CPanelDoc::BringToFront()
{
    MarkEdited();
    pictures.BringToFront(selection);
}

void CPanelDoc::SendToBack()
{
    MarkEdited();
    pictures.SendToBack(selection);
}

std::vector<std::uint8_t> CPanelDoc::CopySelection() const
{
    return pictures.CopyToClipboard(selection);
}

void CPanelDoc::PastePictures(const std::vector<std::uint8_t>& data, bool bSelectPasted)
{
    MarkEdited();
    CPictureList pasted;
    if (!pasted.ReadFromClipboard(data))
        return;
    for (const auto& p : pasted.Items())
    {
        const Rect r = p->rect;
        // Every picture goes to the same paste point and keeps its own size; the distances between
        // them are not kept.
        p->Place({pastePoint.x, pastePoint.y, pastePoint.x + r.Width(), pastePoint.y + r.Height()});
    }
    // The count before appending marks where the new items begin. The selection has to point at
    // these and not at the local list, which ends with this call.
    const std::size_t nFirst = pictures.Count();
    pictures.AppendCopies(pasted);
    pictures.RebuildScaled();
    if (!bSelectPasted)
        return;
    selection.Clear();
    for (std::size_t i = nFirst; i < pictures.Count(); ++i)
        selection.Add(&pictures.At(i));
}

// Records no undo step of its own; Paste has done that before calling.
void CPanelDoc::PastePicture(const PicturePtr& pPicture)
{
    CPictureList::Item& item = pictures.AddPicture(pPicture, pastePoint);
    selection.Clear();
    selection.Add(&item);
}

// Keeps the original for saving and export, plus a copy resized to the family's display size.
// Without an image, or if resizing fails, there is no display copy.
void CPanelDoc::SetPanelImage(const PicturePtr& pImage)
{
    pPanelImage = pImage;
    pDisplayCopy.reset();
    if (!pImage || !pImage->HasImage())
        return;
    const FamilyInfo& f = GetFamilyInfo(m_nFamily);
    auto pCopy = std::make_shared<CPicture>(*pImage);
    if (pCopy->Resize(f.nDisplayWidth, f.nDisplayHeight))
        pDisplayCopy = std::move(pCopy);
}

void CPanelDoc::DropPanelImage()
{
    pPanelImage.reset();
    pDisplayCopy.reset();
}

// Allows 0.15 mm either way on each side, with a trace more for float rounding: a panel 100 mm
// wide accepts 99.85 to 100.15.
bool CPanelDoc::PanelImageFits(float fWidthMm, float fHeightMm) const
{
    const FamilyInfo& f = GetFamilyInfo(m_nFamily);
    return std::fabs(fWidthMm - static_cast<float>(f.dPanelWidthMm)) <= 0.15f + 1e-4f &&
           std::fabs(fHeightMm - static_cast<float>(f.dPanelHeightMm)) <= 0.15f + 1e-4f;
}

// Works on a copy, so the panel image in the document is not altered. Without a panel image the
// result is empty.
KeypadImage CPanelDoc::MakePanelExport() const
{
    if (!pPanelImage || !pPanelImage->HasImage())
        return KeypadImage();
    KeypadImage image = pPanelImage->Image();
    const FamilyInfo& f = GetFamilyInfo(m_nFamily);
    // Pixels per millimetre, taken from the image itself and separately for each axis. At 1000
    // pixels for 200 mm it is 5, and a display starting at 10.5 mm begins at pixel 52, the
    // fraction being cut off.
    const double dPerMmX = image.Width() / f.dPanelWidthMm;
    const double dPerMmY = image.Height() / f.dPanelHeightMm;
    const int nLeft = static_cast<int>(f.dDisplayLeftMm * dPerMmX);
    const int nTop = static_cast<int>(f.dDisplayTopMm * dPerMmY);
    const int nRight = nLeft + static_cast<int>(f.dDisplayWidthMm * dPerMmX);
    const int nBottom = nTop + static_cast<int>(f.dDisplayHeightMm * dPerMmY);
    // The white rectangle needs a colour, so a table image becomes a 24-bit one first.
    image = image.To24Bit();
    image.FillRect(nLeft, nTop, nRight, nBottom, kWhite);
    // Mirrored after the white window is drawn, so that the window moves to the other side with
    // the rest of the picture.
    if (bReversePanelImage)
        image.Reverse();
    return image;
}

KeypadImage CPanelDoc::MakeButtonTemplate() const
{
    const FamilyInfo& f = GetFamilyInfo(m_nFamily);
    const ViewGeometry view = ComputeViewGeometry(m_nFamily);
    const float fx = ImageScaleX(m_nFamily);
    const float fy = ImageScaleY(m_nFamily);
    // Scales the corners and not the sizes, so that neighbouring cells still share an edge after
    // rounding. With a factor of 1.5 an edge at 33 lands on 49 for the cells on both sides of it.
    const auto scale = [fx, fy](const Rect& r)
    {
        return Rect{static_cast<int>(static_cast<float>(r.left) * fx), static_cast<int>(static_cast<float>(r.top) * fy),
                    static_cast<int>(static_cast<float>(r.right) * fx),
                    static_cast<int>(static_cast<float>(r.bottom) * fy)};
    };
    CPicture picture(KeypadImage(f.nImageWidth, f.nImageHeight, 24));
    if (!IsFreeFamily())
    {
        // The borders of the buttons' cells, as the view keeps them.
        GridCells cells{};
        // RecomputeCells also needs a label list; this one is thrown away, so the document's own
        // labels are left alone.
        ButtonLabelList scratch;
        FillCellsFromButtons(cells, buttons);
        RecomputeCells(cells, scratch);
        for (int row = 0; row < view.nRows; ++row)
            for (int column = 0; column < view.nColumns; ++column)
            {
                const Rect cell{view.nOriginX + 1 + column * view.nCellWidth,
                                view.nOriginY + 1 + row * view.nCellHeight,
                                view.nOriginX + 1 + (column + 1) * view.nCellWidth,
                                view.nOriginY + 1 + (row + 1) * view.nCellHeight};
                const Rect s = scale(cell);
                cells[static_cast<std::size_t>(row * view.nColumns + column)].DrawIntoPicture(picture, s.left, s.top,
                                                                                              s.right, s.bottom);
            }
    }
    KeypadImage& image = picture.Image();
    // Runs from the last button to the first, so where rectangles overlap the earlier button is
    // painted later and ends up on top.
    for (auto it = buttons.Items().rbegin(); it != buttons.Items().rend(); ++it)
    {
        const CButtonList::Item& item = **it;
        if (item.data.function == kFunctionNone || item.data.function == kFunctionNoFunction)
            continue;
        const Rect s = scale(item.rect);
        image.FillRect(s.left, s.top, s.right, s.bottom, kWhite);
        image.FrameRect(s.left, s.top, s.right, s.bottom, 0);
    }
    // The display window comes last and covers any cell border or button reaching into it.
    const Rect w = scale(view.displayWindow);
    image.FillRect(w.left, w.top, w.right, w.bottom, kWhite);
    image.FrameRect(w.left, w.top, w.right, w.bottom, 0);
    image.SetResolution(kPixelsPerMetre96Dpi, kPixelsPerMetre96Dpi);
    return picture.Image();
}

// Returns true only if something was changed. An unknown number or unchanged values return early,
// before an undo step is recorded.
bool CPanelDoc::ApplyProperties(std::int32_t nId, std::int32_t nFunction, std::int32_t nSetBit, const std::string& name)
{
    CButtonList::Item* pItem = buttons.Find(nId);
    if (pItem == nullptr)
        return false;
    // "No function" is a choice in the dialogue values but is stored as kFunctionNone.
    const std::int32_t nStored = nFunction == kFunctionNoFunction ? kFunctionNone : nFunction;
    // The reverse for a free family: a stored kFunctionNone is compared as kFunctionNoFunction, so
    // choosing that again does not count as a change.
    const std::int32_t nShown =
        IsFreeFamily() && pItem->data.function == kFunctionNone ? kFunctionNoFunction : pItem->data.function;
    const bool bFunctionChanged = nFunction != nShown;
    const bool bNameChanged = name != labels.GetText(nId) && name != pItem->data.name;
    if (!bFunctionChanged && !bNameChanged)
        return false;
    // Taken before the first field is written, so that Undo brings back the old function and name.
    PushUndo();
    pItem = buttons.Find(nId);
    if (bFunctionChanged)
    {
        pItem->data.function = nStored;
        if (nStored == kFunctionSetBit)
            pItem->data.setBitOption = nSetBit;
    }
    if (bNameChanged)
    {
        pItem->data.name = name;
        labels.SetText(nId, name);
    }
    m_bModified = true;
    return true;
}

} // namespace Padwright
