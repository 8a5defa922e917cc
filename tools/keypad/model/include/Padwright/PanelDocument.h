// PanelDocument: the keypad document without its windows: what a keypad file holds, the
// family, the undo and redo history, the selection and the view switches, the editing
// operations, the keypad file itself and the panel exports.
#pragma once

#include "Padwright/KeypadButtons.h"
#include "Padwright/KeypadGrid.h"
#include "Padwright/KeypadPictures.h"
#include "Padwright/Selection.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Padwright
{

inline constexpr char kKeypadVersion[] = "R01.00";
inline constexpr std::size_t kKeypadHeaderSize = 11;
inline constexpr ColourRef kWhite = 0xFFFFFF;
inline constexpr std::int32_t kPixelsPerMetre96Dpi = 3779;

enum class KeypadLoadResult
{
    Loaded,
    NewerVersion,    // message 591
    UnknownFormat,   // message 540
    Damaged,         // the file ends early or holds what no keypad holds
    KeyHeldTwice,    // two buttons hold the same key
    NumberHeldTwice, // two buttons have the same number
};

struct UndoSnapshot
{
    ColourRef background = kWhite;
    PicturePtr pPanelImage;
    PicturePtr pDisplayCopy;
    CPictureList pictures;
    CButtonList buttons;
};

class CPanelDoc
{
public:
    CPanelDoc() = default;
    CPanelDoc(const CPanelDoc&) = delete;
    CPanelDoc& operator=(const CPanelDoc&) = delete;

    // Empties the document: selection, both stacks, panel image, buttons and pictures.
    void ClearAll();
    // A new empty keypad of the family; the document grid follows it.
    void NewDocument(int nFamily);
    int GetFamily() const { return m_nFamily; }
    bool IsFreeFamily() const { return m_nFamily == kFamilyQ5; }
    // More keys than the family's display holds, or a key numbered past them.
    bool HoldsMoreKeysThanItsModel() const;

    // The keypad file. Writing drops, outside TD Q5c, the buttons that have no cells.
    std::vector<std::uint8_t> WriteKeypad();
    // Reads a whole keypad file; on any failure the document, its family and the grid stay
    // exactly as they were.
    KeypadLoadResult ReadKeypad(const std::vector<std::uint8_t>& data);

    // The framework's names: a new keypad of the family; the whole file as bytes (storing
    // writes them, loading reads them); and opening a file by path.
    void OnNewDocument(int nFamily) { NewDocument(nFamily); }
    KeypadLoadResult Serialize(bool bStoring, std::vector<std::uint8_t>& data);
    // KeypadLoadResult::Damaged also when the file cannot be read.
    KeypadLoadResult OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);

    // The clipboard: the selected pictures in the own format, and a single selected picture
    // also as a bitmap; paste takes the own format, or else a bitmap, at the paste point.
    void Copy(KeypadClipboard& clipboard) const;
    void Cut(KeypadClipboard& clipboard);
    void Paste(const KeypadClipboard& clipboard, bool bSelectPasted);

    // Undo history. A snapshot taken before an edit that may not happen is pushed only once
    // it did: pushing empties the redo history.
    void PushUndo();
    void PushUndo(UndoSnapshot snapshot);
    UndoSnapshot Snapshot() const;
    void MarkEdited();
    bool CanUndo() const { return !m_Undo.empty(); }
    bool CanRedo() const { return !m_Redo.empty(); }
    void Undo();
    void Redo();
    // Forgets the newest undo snapshot without restoring it (an edit that did not happen).
    void DiscardLastUndo();

    // Buttons.
    void AssignCells(std::int32_t nId, const KeyCellList& cells);
    void EraseCells(const KeyCellList& cells);
    // Selection commands.
    void SelectAll();
    void DeleteSelection();
    void BringToFront();
    void SendToBack();
    // Copies the selected pictures in the own clipboard format (empty when none is selected).
    std::vector<std::uint8_t> CopySelection() const;
    // Pastes pictures of the own format at the paste point; always one undo step and modified.
    void PastePictures(const std::vector<std::uint8_t>& data, bool bSelectPasted);
    void PastePicture(const PicturePtr& pPicture);

    // The panel image and its display copy.
    void SetPanelImage(const PicturePtr& pImage);
    void DropPanelImage();
    // Whether an image of the size (in millimetres) fits the family's panel within 0.15.
    bool PanelImageFits(float fWidthMm, float fHeightMm) const;
    // The panel image with the display window whitened, mirrored when reverse is on.
    KeypadImage MakePanelExport() const;
    // The button template: the grid, the buttons with a function and the display window at
    // the family's image size.
    KeypadImage MakeButtonTemplate() const;

    // Properties of a button; true when something changed (then modified).
    bool ApplyProperties(std::int32_t nId, std::int32_t nFunction, std::int32_t nSetBit, const std::string& name);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    ColourRef background = kWhite;
    PicturePtr pPanelImage;
    PicturePtr pDisplayCopy;
    CPictureList pictures;
    CButtonList buttons;
    ButtonLabelList labels;
    Selection::ItemSet selection;
    bool bReversePanelImage = true;
    bool bGridLines = true;
    bool bButtonsHidden = false;
    bool bPicturesHidden = false;
    bool bPanelImageHidden = false;
    bool bDisplayHidden = false;
    std::int32_t nCurrentButton = 0;
    Point pastePoint;

private:
    void Restore(const UndoSnapshot& snapshot);

    int m_nFamily = kFamilyQ3;
    bool m_bModified = false;
    std::deque<UndoSnapshot> m_Undo; // newest first
    std::deque<UndoSnapshot> m_Redo;
};

} // namespace Padwright
