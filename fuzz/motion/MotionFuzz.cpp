// Arbitrary bytes as motion records. The first byte chooses the reader: 0 a motion profile,
// 1 the position-control settings with their profiles, 2 the pulse output configuration's
// description parameter, 3 its project stream. A reader takes the bytes or refuses them with
// a status; what it took writes back and reads again the same, and its profiles' segment
// tables are computed without fault.
#include <DescriptionRoundTrip.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

void Fill(CCompMemFile& file, const std::uint8_t* data, std::size_t size)
{
    if (size > 0)
        file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
}

void ReadProfile(const std::uint8_t* data, std::size_t size)
{
    CCompMemFile file;
    Fill(file, data, size);
    MotionProfile profile;
    try
    {
        profile.Retrieve(file);
    }
    catch (const CStatusException&)
    {
        return;
    }
    CCompMemFile again;
    profile.Store(again);
    again.SeekToBegin();
    MotionProfile reread;
    reread.Retrieve(again);
    if (reread.GetNumSteps() != profile.GetNumSteps() || reread.GetSymbolicName() != profile.GetSymbolicName())
        std::abort();
    profile.GetProfileDirection(0);
    profile.GetTotalMovement(1);
}

// The harness's own limit on the ramps it has computed: about as many pulses as the ramps
// of a profile take, from the speeds its steps move between and the model's acceleration and
// deceleration. The product computes ramps of up to four million pulses; a profile over this
// limit is read and written back all the same, only its ramps are not computed, so that an
// input costs a small fixed amount.
constexpr double kRampPulseLimit = 20000.0;

bool RampsAreSmall(const EX_PTOProfileModel& model, const MotionProfile& profile)
{
    const double start = static_cast<double>(model.GetStartSpeedPulses());
    const double span = static_cast<double>(model.GetMaxSpeedPulses()) - start;
    const double accel = model.GetAccelTime() > 0 ? span / model.GetAccelTimeSeconds() : 0.0;
    const double decel = model.GetDecelTime() > 0 ? span / model.GetDecelTimeSeconds() : 0.0;
    if (!(accel > 0.0) || !(decel > 0.0))
        return true; // no ramp model: nothing is computed
    double peak = std::max(start, static_cast<double>(model.GetMaxSpeedPulses()));
    double moves = 0.0;
    double from = start;
    for (int s = 0; s < profile.GetNumSteps(); ++s)
    {
        const double to = static_cast<double>(profile.GetStep(s).m_dwEndingSpeedPulses);
        peak = std::max(peak, to);
        moves += std::fabs(to - from);
        from = to;
    }
    moves += std::fabs(from - start);
    return peak * moves * (1.0 / accel + 1.0 / decel) <= kRampPulseLimit;
}

void Segments(EX_PTOProfileModel& model)
{
    for (int i = 0; i < model.GetNumProfiles(); ++i)
    {
        if (!RampsAreSmall(model, model.GetProfile(i)))
            continue;
        EX_PTOSegmentArray table;
        if (model.CalculateSegmentsForProfileAt(i, table) != 1)
            continue;
        for (int s = 0; s < table.GetNumSegmentsInProfile(); ++s)
        {
            int step = 0, property = 0, pulses = 0, frequency = 0;
            CString comment;
            if (table.GetSegmentInformation(s, step, property, pulses, frequency, model.GetStartSpeedPulses(),
                                            comment) != 1)
                std::abort();
        }
    }
}

void ReadControl(const std::uint8_t* data, std::size_t size)
{
    CCompMemFile file;
    Fill(file, data, size);
    EX_PTOProfileModel model;
    try
    {
        model.Retrieve(file);
        model.RetrieveProfiles(file);
    }
    catch (const CStatusException&)
    {
        return;
    }
    CCompMemFile again;
    model.Store(again);
    model.StoreProfiles(again);
    again.SeekToBegin();
    EX_PTOProfileModel reread;
    reread.Retrieve(again);
    reread.RetrieveProfiles(again);
    if (reread.GetNumProfiles() != model.GetNumProfiles())
        std::abort();
    model.SetClockFrequencyMHz(2);
    Segments(model);
}

void ReadParam(const std::uint8_t* data, std::size_t size)
{
    EX_PTOWizardConfiguration config;
    if (zelfuzz::ReadBackDescription(data, size, config,
                                     [](const auto& first, const auto& again, const auto&)
                                     { return again.GetNumProfiles() == first.GetNumProfiles(); }))
        Segments(config);
}

void ReadStream(const std::uint8_t* data, std::size_t size)
{
    CCompMemFile file;
    Fill(file, data, size);
    EX_PTOWizardConfiguration config;
    try
    {
        if (config.Retrieve(file) == 0)
            return;
    }
    catch (const CStatusException&)
    {
        return;
    }
    CCompMemFile again;
    config.Store(again);
    again.Seek(3, CFile::begin);
    EX_PTOWizardConfiguration reread;
    if (reread.Retrieve(again) != 1 || reread.GetNumProfiles() != config.GetNumProfiles())
        std::abort();
    Segments(config);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 4)
    {
    case 0:
        ReadProfile(data + 1, size - 1);
        break;
    case 1:
        ReadControl(data + 1, size - 1);
        break;
    case 2:
        ReadParam(data + 1, size - 1);
        break;
    default:
        ReadStream(data + 1, size - 1);
        break;
    }
    return 0;
}
