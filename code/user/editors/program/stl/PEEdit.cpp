// The statement-list edit model over the text buffer.
#include <ProgramEditor/stl/PEEdit.h>

#include <ProgramEditor/model/PEShell.h>

namespace
{

constexpr int kEdtIllegalSyntaxClass = 7;
constexpr int kEdtSyntaxMark = 1;

} // namespace

PEEdit::PEEdit() = default;
PEEdit::~PEEdit() = default;

std::unique_ptr<IZelTextBuffer> PEEdit::CreateBuffer()
{
    return std::make_unique<PECodeTextBlockBuffer>();
}

// The cast gives null when there is no buffer or it is of another class, so callers must test the
// result.
PECodeTextBlockBuffer* PEEdit::GetTextBuffer()
{
    return dynamic_cast<PECodeTextBlockBuffer*>(GetBuffer());
}

PECodeTextBlockBuffer* PEEdit::PeekTextBuffer() const
{
    return dynamic_cast<PECodeTextBlockBuffer*>(PeekBuffer());
}

BOOL PEEdit::IsOvertype()
{
    // The typing mode is read from the shell at each call and not kept here, so a change there
    // takes effect at once.
    return PEGetShell().GetEditMode() == 1;
}

BOOL PEEdit::IsReadOnly()
{
    PECodeTextBlockBuffer* buffer = PeekTextBuffer();
    // Without a buffer there is nothing to write to, so the text counts as read-only.
    return buffer ? buffer->IsReadOnly() : TRUE;
}

void PEEdit::GetLineRuns(int nLine, std::vector<ZelTextRun>& runs)
{
    // Cleared before the buffer test, so a caller that reuses its vector never sees the runs of an
    // earlier line.
    runs.clear();
    PECodeTextBlockBuffer* buffer = PeekTextBuffer();
    if (!buffer)
        return;
    const PdStrDelin& delin = buffer->GetLineRuns(nLine);
    const int count = delin.GetSize();
    runs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const STR_DELIN& run = delin.ElementAt(i);
        // A run of class 7 with mark 0 leaves with mark 1; one that already has a mark keeps it,
        // and other classes pass unchanged.
        ZelTextRun out{static_cast<int>(run.nLength), static_cast<int>(run.nColor), static_cast<int>(run.nAttribute)};
        // The model colours a token it cannot read in the syntax-error class without a mark;
        // it is underlined like a marked one.
        if (out.nColorClass == kEdtIllegalSyntaxClass && out.nErrorMark == 0)
            out.nErrorMark = kEdtSyntaxMark;
        runs.push_back(out);
    }
}

void PEEdit::PrepareLines(int nFirst, int nLast)
{
    if (PECodeTextBlockBuffer* buffer = GetTextBuffer())
        buffer->LoadLines(nFirst, nLast);
}
