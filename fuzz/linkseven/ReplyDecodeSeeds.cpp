// Seeds of the reply decoders: what the simulated controller answers to the jobs the protocol
// server sends, behind the byte that picks the service: the association for every service,
// and the upload, load and stop answers for the services that begin with them.
#include "PduJob.h"

#include <PlcSim/CSimController.h>

#include <fuzz/SeedWriter.h>

#include <string>
#include <vector>

namespace
{

std::string Answer(CSimController& plc, const BYTE* job, int length)
{
    const std::vector<BYTE> reply = plc.Handle(job, length);
    return std::string(reply.begin(), reply.end());
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    CSimController plc;
    plc.PutBlock('A', 1, 'A', std::vector<BYTE>(80, 1));
    plc.PutBlock('B', 1, 'A', std::vector<BYTE>(120, 2));
    BYTE job[512] = {};
    const std::string association = Answer(plc, job, BuildEstablishAssociation(job));
    for (int choice = 0; choice < 16; ++choice)
        seeds.Add("association_" + std::to_string(choice), std::string(1, static_cast<char>(choice)) + association);
    seeds.Add("upload_sdb", std::string(1, '\2') + Answer(plc, job, BuildUploadBegin(job, 3, "_0B00001P")));
    seeds.Add("upload_db", std::string(1, '\3') + Answer(plc, job, BuildUploadBegin(job, 4, "_0A00001P")));
    seeds.Add("load", std::string(1, '\15') + Answer(plc, job, BuildLoadBegin(job, 5, false, "_0800001P", 400, 0)));
    seeds.Add("stop", std::string(1, '\16') + Answer(plc, job, BuildStop(job, 6)));
    return seeds.Finish();
}
