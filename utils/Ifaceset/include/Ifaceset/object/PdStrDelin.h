// STR_DELIN and PdStrDelin: the coloured runs of a text line.
#pragma once

#include <Templates/CVector.h>
#include <win/WinTypes.h>

class IRecordStream;

// One run: how many characters of the line it covers and how they are shown.
struct STR_DELIN
{
    LONG nLength;
    LONG nColor;
    LONG nAttribute;
};

// The runs of a line, in order from the first character. At most 65535 runs are stored.
class PdStrDelin : public CVector<STR_DELIN, STR_DELIN&>
{
public:
    PdStrDelin();
    explicit PdStrDelin(const STR_DELIN& run);
    PdStrDelin(const PdStrDelin& other);
    ~PdStrDelin() override;

    PdStrDelin& operator=(const STR_DELIN& run);
    PdStrDelin& operator=(const PdStrDelin& other);
    PdStrDelin& operator+=(const STR_DELIN& run);
    PdStrDelin& operator+=(const PdStrDelin& other);

    // Removes all runs, then appends the run.
    void Init(const STR_DELIN& run);
    void Add(const STR_DELIN& run);
    // The number of runs minus 1.
    int GetLast() const;

    // Version byte 0, 16-bit count, then 12 bytes per run.
    void Store(IRecordStream& stream) const;
    // Throws SC_PRJ_FILE_CORRUPT when the record is cut short.
    void Retrieve(IRecordStream& stream);
};
