// Writes the seed corpus of the motion fuzz target: a stepped profile, position-control
// settings with profiles, and a pulse output configuration as parameter and as stream, each
// behind its selector byte.
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

// The selector becomes the seed's first byte. The fuzz target takes it modulo 4 to pick a reader,
// so the values 0 to 3 passed below have to agree with the switch there.
void WriteSeed(const std::string& dir, const std::string& name, char selector, const BYTE* data, std::size_t size)
{
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.put(selector);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Copies the stored file from its start and leaves out the first skip bytes. A file of exactly
// skip bytes gives a seed that holds the selector alone, and a shorter one writes no seed.
void WriteStreamSeed(const std::string& dir, const std::string& name, char selector, CCompMemFile& file, DWORD skip)
{
    std::vector<BYTE> bytes(file.GetLength());
    // Storing has moved the position forward, so without this Read would begin behind the stored
    // bytes.
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    if (bytes.size() >= skip)
        WriteSeed(dir, name, selector, bytes.data() + skip, bytes.size() - skip);
}

// Fills step 0 in place without adding one, so it relies on a new profile already having its first
// step.
MotionProfile SeedProfile(MOTION_PROFILE_MODE mode, LONG pulses, DWORD speed)
{
    MotionProfile profile(mode);
    profile.GetStep(0).m_lTargetPosPulses = pulses;
    profile.GetStep(0).m_dwEndingSpeedPulses = speed;
    profile.SetSymbolicName("Profile0_1");
    return profile;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const std::string dir = argv[1];
    EX_PTOWizardConfiguration config;
    config.SetConfigurationName("Axis");
    config.SetClockFrequencyMHz(2);
    config.m_strControlName = "PTO0_CTRL";
    MotionProfile stepped = SeedProfile(MOTION_PROFILE_RELATIVE, 40000, 60000);
    MotionStep second;
    second.m_lTargetPosPulses = 20000;
    second.m_dwEndingSpeedPulses = 20000;
    stepped.AddStep(second);
    config.AddProfile(stepped);
    config.AddProfile(SeedProfile(MOTION_PROFILE_PTO_SINGLE_SPEED, 0, 30000));
    config.AddProfile(SeedProfile(MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED, 25000, 45000));

    CCompMemFile profile;
    stepped.Store(profile);
    WriteStreamSeed(dir, "profile", 0, profile, 0);

    CCompMemFile control;
    // The qualified call stores the position-control settings alone, not the whole configuration
    // that config.Store writes further down. The profiles have to follow them, because ReadControl
    // calls Retrieve and then RetrieveProfiles on the same file.
    config.EX_PositionControlBase::Store(control);
    config.StoreProfiles(control);
    WriteStreamSeed(dir, "control", 1, control, 0);

    CByteArray param;
    config.GetDescriptionParam(param);
    WriteSeed(dir, "param", 2, param.GetData(), static_cast<std::size_t>(param.GetSize()));

    CCompMemFile stream;
    config.Store(stream);
    // Store puts three bytes ahead of what Retrieve expects. ReadStream passes over the same three
    // when it reads its own copy back, so the seed must start behind them.
    WriteStreamSeed(dir, "stream", 3, stream, 3);
    return 0;
}
