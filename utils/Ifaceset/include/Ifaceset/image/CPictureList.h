// CPictureList: the pictures placed on a keypad, each with its rectangle and a copy scaled
// to it, read from and written to the keypad layout.
#pragma once

#include "Ifaceset/textdisplay/Selection.h"

#include <win/WinTypes.h>

class CPicture;
class IRecordStream;

class CPictureList final : public Selection::ItemList
{
public:
    // The most pictures a stored list may announce.
    static constexpr int kMaxItems = 256;
    // The longest side of a placed picture's rectangle (the keypad editor's largest picture).
    static constexpr LONG kMaxSide = 8192;
    // A corner farther from the origin than this lies on no panel.
    static constexpr LONG kMaxCoordinate = 1 << 24;

    class Item final : public Selection::Item
    {
    public:
        // Holds one reference to the picture (taken over from the caller).
        explicit Item(CPicture* pPicture = nullptr);
        ~Item() override;

        CPicture* GetPicture() const { return m_pPicture; }
        CPicture* GetScaledPicture() const { return m_pScaled; }
        // Drops the scaled copy; makes a new one when the rectangle's size differs from the
        // picture's image.
        void PrepareScaledCopy();

        void Write(IRecordStream& stream) const;
        // An inverted rectangle, one with a side above kMaxSide or a corner beyond
        // kMaxCoordinate throws SC_PRJ_FILE_CORRUPT.
        void Read(IRecordStream& stream);

        RECT m_Rect{};

    private:
        CPicture* m_pPicture = nullptr;
        CPicture* m_pScaled = nullptr;
    };

    CPictureList() = default;
    CPictureList(const CPictureList& other) { *this = other; }
    // Empties itself; the new items share the other list's pictures.
    CPictureList& operator=(const CPictureList& other);

    void PrepareScaledCopies();
    void Write(IRecordStream& stream) const;
    // Reads items and appends them (the list is not emptied first).
    void Read(IRecordStream& stream);
};
