// Arbitrary bytes as wizard configurations. The first byte chooses the reader: 0 the list's
// project stream, any other value the description parameter of the kind it picks. A reader
// either takes the bytes or refuses them with a status; it never reads past them, and what
// it took writes back and reads again the same.
#include <Ifaceset/wizard/EXNETWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_IMWizardConfiguration.h>
#include <Ifaceset/wizard/EX_UnknownWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{

// Runs one fuzz input through a configuration reader and, if it is accepted, through a write and a
// second read. LLVMFuzzerTestOneInput strips the first byte and uses it to choose between ReadList
// and ReadParam; ReadParam passes the same byte to KindFor to get the object to fill. A
// CStatusException during the first read counts as a refusal and ends the run quietly. FuzzModule
// supplies its base with a kind so that KindFor can build one without arguments.
class FuzzModule final : public EX_IMWizardConfiguration
{
public:
    FuzzModule() : EX_IMWizardConfiguration(WIZ_KIND_MODEM_MODULE) {}
};

std::unique_ptr<PdWizardConfiguration> KindFor(std::uint8_t selector)
{
    // The modulo gives each byte value a kind. Byte 0 goes to the list reader instead, so the
    // unknown kind is reached by 7, 14 and so on, while 3 or 10 leaves remainder 3 and takes the
    // default branch.
    switch (selector % 7)
    {
    case 0:
        return std::make_unique<EX_UnknownWizardConfiguration>(WIZ_KIND_UNKNOWN);
    case 1:
        return std::make_unique<EXNETWizardConfiguration>();
    case 2:
        return std::make_unique<EX_EMQ4WizardConfiguration>();
    case 4:
        return std::make_unique<EXPIDWizardConfiguration>();
    case 5:
        return std::make_unique<EX_InternetWizardConfiguration>();
    case 6:
        return std::make_unique<EX_EMQ2WizardConfiguration>();
    default:
        return std::make_unique<FuzzModule>();
    }
}

void ReadList(const std::uint8_t* data, std::size_t size)
{
    CCompMemFile file;
    if (size > 0)
        file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    PdWizardConfigList list;
    try
    {
        list.Retrieve(file);
    }
    catch (const CStatusException&)
    {
        return;
    }
    // From here on nothing is caught: an accepted list has to store and read again, so an
    // exception ends the process as a finding.
    CCompMemFile again;
    list.Store(again);
    again.SeekToBegin();
    PdWizardConfigList reread;
    reread.Retrieve(again);
    if (reread.GetSize() != list.GetSize())
        std::abort();
}

void ReadParam(std::uint8_t selector, const std::uint8_t* data, std::size_t size)
{
    auto pConfig = KindFor(selector);
    EX_DescriptionReader cursor(data, data + size);
    try
    {
        if (pConfig->InitFromDescriptionParam(cursor) == 0)
        {
            // A reader that refuses by returning 0 must leave the cursor where it started.
            if (cursor.GetPosition() != data)
                std::abort();
            return;
        }
    }
    catch (const CStatusException&)
    {
        return;
    }
    CByteArray param;
    pConfig->GetDescriptionParam(param);
    // A fresh object of the same kind, so its state comes from the written parameter alone.
    auto pAgain = KindFor(selector);
    EX_DescriptionReader again(param.GetData(), param.GetData() + param.GetSize());
    // The first read accepts a nonzero result, the second must give exactly 1.
    if (pAgain->InitFromDescriptionParam(again) != 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Empty input has no selector, and size - 1 would wrap around.
    if (size == 0)
        return 0;
    if (data[0] == 0)
        ReadList(data + 1, size - 1);
    else
        ReadParam(data[0], data + 1, size - 1);
    return 0;
}
