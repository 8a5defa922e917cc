// Writes BusCardRequestFuzz's seeds: a station's reply data and a channel user's request
// blocks as a transport driver builds them: send-and-request to the station's SAP 60 (with
// and without request data), SAP activation and a receive resource, and a status request.
#include <fuzz/SeedWriter.h>

#include <l2shell/L2Apb.h>

#include <string>
#include <vector>

namespace
{

using namespace l2;

std::vector<BYTE> Srd(BYTE station, BYTE requestLength, BYTE responseLength)
{
    std::vector<BYTE> apb(APB_SIZE, 0);
    apb[APB_OPCODE] = L2_MAC_REQUEST_LOW;
    apb[APB_HANDLE] = 0x55;
    Put16(apb.data(), APB_USR, 0x1234);
    apb[APB_RESP_LEN] = responseLength;
    apb[APB_REQ_LEN] = requestLength;
    apb[APB_REM_ADR] = static_cast<BYTE>(station | 0x80);
    apb[APB_REQ_FC] = L2_SRD_LOW;
    apb[APB_RSAP] = 60;
    apb[APB_LSAP] = 62;
    return apb;
}

std::string Record(BYTE kind, const std::vector<BYTE>& apb)
{
    std::string bytes(1, static_cast<char>(kind));
    bytes.append(apb.begin(), apb.end());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const std::string reply = std::string(1, '\x03') + "\x11\x22\x33";
    seeds.Add("send-and-request", reply + Record(3, Srd(5, 4, 244)) + Record(2, Srd(5, 0, 244)));
    std::vector<BYTE> status = Srd(5, 0, 0);
    status[APB_REQ_FC] = 9;
    seeds.Add("status", reply + Record(0, status));
    std::vector<BYTE> activate(APB_SIZE, 0);
    activate[APB_OPCODE] = 0x10;
    activate[APB_SVC] = 0;
    activate[APB_SAP] = 62;
    activate[16] = 244;
    activate[17] = 0xFF;
    activate[18] = 0xFF;
    std::vector<BYTE> resource(APB_SIZE, 0);
    resource[APB_OPCODE] = 0x00;
    resource[APB_REQ_LEN] = 0xFF;
    resource[APB_LSAP] = 62;
    seeds.Add("sap-and-resource",
              std::string(1, '\0') + Record(0, activate) + Record(2, resource) + Record(3, Srd(12, 2, 16)));
    return seeds.Finish();
}
