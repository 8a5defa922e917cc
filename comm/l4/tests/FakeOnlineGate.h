// A device-layer online interface for the device-layer transport's tests: it journals every
// request block and answers as the device layer does (connection numbers from the
// establish answer, data answers from the simulated controller through the receive
// block, a life list and a bus report), with switches for the faults the tests need.
#pragma once

#include "DosBlock.h"
#include "IOnlineGate.h"

#include <PlcSim/CSimController.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

class CFakeOnlineGate final : public IOnlineGate
{
public:
    using Bytes = std::vector<BYTE>;
    static constexpr LONG kHandle = 7;

    LONG SCP_open(const char* accessPoint) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        ++opens;
        lastAccessPoint = accessPoint;
        if (refuseOpen)
        {
            m_error = openError;
            return -1;
        }
        return kHandle;
    }
    LONG SCP_send(LONG handle, WORD length, const BYTE* block) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const Bytes sent(block, block + length);
        blocks.push_back(sent);
        if (handle != kHandle || failSend)
            return 1;
        Bytes reply(block, block + std::min<int>(length, dosrb::kHeaderSize));
        reply.resize(dosrb::kHeaderSize, 0);
        WORD response = 1;
        if (sent[12] == 0x22 && length == 208)
        {
            reply.insert(reply.end(), lifeList.begin(), lifeList.end());
        }
        else if (sent[12] == 0x22)
        {
            dosrb::PutWord(reply.data(), dosrb::kLineStatusAt, lineStatus);
            Bytes data(60, 0);
            data[9] = rateCode;
            reply.insert(reply.end(), data.begin(), data.end());
        }
        else
        {
            const BYTE opcode = sent[13];
            if (silentOpcode == opcode && silentTimes != 0)
            {
                if (silentTimes > 0)
                    --silentTimes;
                return 0;
            }
            if (opcode == 0)
                dosrb::PutWord(reply.data(), dosrb::kConnectionAt, m_nextConnection++);
            if (opcode == 1)
                reply.resize(100, 0);
            if (opcode == 6)
            {
                m_answer =
                    answerEmpty ? Bytes{} : plc.Handle(sent.data() + dosrb::kHeaderSize, length - dosrb::kHeaderSize);
                lastAnswer = m_answer;
            }
            if (opcode == 7)
                reply.insert(reply.end(), m_answer.begin(), m_answer.end());
            response = opcode == badOpcode ? badResponse : 1;
        }
        dosrb::PutWord(reply.data(), dosrb::kResponseAt, response);
        m_pending.push_back(reply);
        return 0;
    }
    LONG SCP_receive(LONG handle, LONG, WORD* received, WORD size, BYTE* buffer) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (handle != kHandle || m_pending.empty())
            return 1;
        const Bytes reply = m_pending.front();
        m_pending.pop_front();
        const size_t n = std::min<size_t>(size, reply.size());
        std::memcpy(buffer, reply.data(), n);
        *received = static_cast<WORD>(n);
        return 0;
    }
    LONG SCP_close(LONG) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        ++closes;
        m_pending.clear();
        return 0;
    }
    LONG SCP_get_errno() override { return m_error; }

    // The opcodes (byte 13) of the blocks sent so far, with 0x22 blocks as 100 + their size code.
    std::vector<int> Opcodes()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<int> out;
        for (const Bytes& b : blocks)
            out.push_back(b[12] == 0x22 ? 100 + static_cast<int>(b.size()) : b[13]);
        return out;
    }
    void ClearJournal()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        blocks.clear();
    }

    CSimController plc;
    std::vector<Bytes> blocks;
    Bytes lifeList = Bytes(dosrb::kLifeListStations, 0xFF);
    Bytes lastAnswer;
    std::string lastAccessPoint;
    int opens = 0;
    int closes = 0;
    bool refuseOpen = false;
    LONG openError = 0;
    bool failSend = false;
    bool answerEmpty = false;
    int silentOpcode = -1; // blocks of this opcode get no answer
    int silentTimes = -1;  // that often (-1: always)
    int badOpcode = -1;    // blocks of this opcode get badResponse
    WORD badResponse = 0;
    WORD lineStatus = 41;
    BYTE rateCode = 3;

private:
    std::mutex m_lock;
    std::deque<Bytes> m_pending;
    Bytes m_answer;
    WORD m_nextConnection = 0x0301;
    LONG m_error = 0;
};
