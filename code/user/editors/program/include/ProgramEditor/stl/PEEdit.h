// PEEdit: the edit model of the statement-list network control. Its text lives in the model
// behind a PECodeTextBlockBuffer; it answers each line's colour runs from the buffer's cache,
// the overtype state from the user's edit mode and the read-only state from the buffer. The
// data block's edit model shares all of it.
#pragma once

#include <ProgramEditor/stl/PECodeTextBlockBuffer.h>

#include <ui/controls/CZelTextView.h>

class PEEdit : public CZelTextModel
{
public:
    PEEdit();
    ~PEEdit() override;

    // The buffer, made on the first request.
    PECodeTextBlockBuffer* GetTextBuffer();
    PECodeTextBlockBuffer* PeekTextBuffer() const;

    // TRUE when the user's edit mode is overtype.
    BOOL IsOvertype() override;
    // Read-only as the buffer's part rules say; read-only without a buffer.
    BOOL IsReadOnly() override;
    // One run per token run of the line: colour class, length and error mark.
    void GetLineRuns(int nLine, std::vector<ZelTextRun>& runs) override;
    // A paint fetches its visible lines in one executive call.
    void PrepareLines(int nFirst, int nLast) override;

protected:
    std::unique_ptr<IZelTextBuffer> CreateBuffer() override;
};
