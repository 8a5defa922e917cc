// CSimAsiMaster: an AS-Interface master module in the expansion rack of the simulated
// controller, reached through the process image as the engineering tools reach it: a
// status byte in I, a control byte in Q, eight words of AI for the answer and two words of
// AQ for the command. Test equipment only.
//
// The command starts when the control byte holds 0x82 with bit 6 set: the master takes the
// command code from the high byte of the command word, the parameter's first byte from its
// low byte and the second from the high byte of the next word (words are stored high byte
// first), builds its answer and sets bit 6 of the status byte. Control byte 0x80 | (k + 2)
// puts answer block k (16 bytes) into AI; control byte 0 ends the command and clears the
// acknowledge bit.
#pragma once

#include <PlcSim/CSimController.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class CSimAsiMaster
{
public:
    struct Command
    {
        BYTE code;
        BYTE first;  // the parameter's first byte (old slave address)
        BYTE second; // the parameter's second byte (new slave address)
    };

    // Installs itself as the controller's write hook; the controller must outlive it.
    CSimAsiMaster(CSimController& plc, int statusOffset, int controlOffset, int inputOffset, int outputOffset)
        : m_plc(plc), m_status(statusOffset), m_control(controlOffset), m_input(inputOffset), m_output(outputOffset)
    {
        m_config.assign(144, 0);
        plc.SetWriteHook([this](BYTE area, DWORD offset) { OnWrite(area, offset); });
    }
    ~CSimAsiMaster() { m_plc.SetWriteHook(nullptr); }
    CSimAsiMaster(const CSimAsiMaster&) = delete;
    CSimAsiMaster& operator=(const CSimAsiMaster&) = delete;

    // What the master answers (set before the command; read while no command runs).
    BYTE m_statusByte = 0;
    std::string m_version = "ASI-M 2.1";
    std::vector<BYTE> m_config; // the 144 bytes of the extended total configuration
    bool m_acknowledge = true;

    // The slaves of the network, by their index in the list of active slaves (0 to 31 the
    // standard and A slaves, 32 + n the B slave n): the slave answers with its ID code, IO
    // code and extended ID code 2.
    void SetSlave(int index, BYTE idCode, BYTE ioCode, BYTE extCode2 = 0)
    {
        if (index < 0 || index > 63)
            return;
        m_config[2 + index / 8] = static_cast<BYTE>(m_config[2 + index / 8] | (0x80 >> (index % 8)));
        m_config[10 + 2 * index] = static_cast<BYTE>((idCode << 4) | (ioCode & 0x0F));
        m_config[11 + 2 * index] = static_cast<BYTE>(extCode2 & 0x0F);
    }
    bool HasSlave(int index) const
    {
        return index >= 0 && index <= 63 && (m_config[2 + index / 8] & (0x80 >> (index % 8))) != 0;
    }

    // What the master saw: every value of the control byte, and the commands started.
    std::vector<BYTE> m_controlBytes;
    std::vector<Command> m_commands;

    // An item written into the controller's memory, with the controller locked (the
    // controller's write hook; a rack of several modules calls it from its own hook).
    void OnWrite(BYTE area, DWORD offset)
    {
        if (area != 130 || offset != static_cast<DWORD>(m_control))
            return;
        const BYTE control = m_plc.Area(130)[m_control];
        m_controlBytes.push_back(control);
        BYTE& status = m_plc.Area(129)[m_status];
        if (control == 0)
        {
            status = static_cast<BYTE>(status & ~0x40);
            return;
        }
        if (control == (0x82 | 0x40))
        {
            const std::vector<BYTE>& aq = m_plc.Area(7);
            const Command command{aq[m_output], aq[m_output + 1], aq[m_output + 2]};
            m_commands.push_back(command);
            Answer(command);
            if (m_acknowledge)
                status = static_cast<BYTE>(status | 0x40);
            return;
        }
        const int block = (control & 0x3F) - 2;
        if ((control & 0x80) == 0 || (control & 0x40) != 0 || block < 0)
            return;
        std::vector<BYTE> bytes(16, 0);
        if (static_cast<size_t>(block) * 16 < m_answer.size())
            std::copy_n(m_answer.begin() + block * 16, std::min<size_t>(16, m_answer.size() - block * 16),
                        bytes.begin());
        std::memcpy(m_plc.Area(6).data() + m_input, bytes.data(), bytes.size());
    }

private:
    void Answer(const Command& command)
    {
        switch (command.code)
        {
        case 57:
            m_answer = m_config;
            m_answer.resize(144, 0);
            break;
        case 13:
            m_answer.assign(16, 0);
            MoveSlave(command.first, command.second);
            break;
        case 20:
            m_answer.assign(16, 0);
            std::memcpy(m_answer.data() + 2, m_version.data(), std::min<size_t>(m_version.size(), 14));
            break;
        default:
            m_answer.assign(16, 0);
            break;
        }
        m_answer[0] = command.code;
        m_answer[1] = m_statusByte;
    }

    // Command 13: the slave at the old address (the index of the list of active slaves) answers
    // at the new one from now on; an absent slave or a taken address leaves the network as it is.
    // A slave at address 0 is never in the list of active slaves, but answers there.
    void MoveSlave(BYTE from, BYTE to)
    {
        if (from > 63 || to > 63 || from == to || (from != 0 && !HasSlave(from)) || HasSlave(to))
            return;
        const BYTE codes = m_config[10 + 2 * from];
        const BYTE ext = m_config[11 + 2 * from];
        m_config[2 + from / 8] = static_cast<BYTE>(m_config[2 + from / 8] & ~(0x80 >> (from % 8)));
        m_config[10 + 2 * from] = 0;
        m_config[11 + 2 * from] = 0;
        SetSlave(to, static_cast<BYTE>(codes >> 4), static_cast<BYTE>(codes & 0x0F), ext);
    }

    CSimController& m_plc;
    int m_status;
    int m_control;
    int m_input;
    int m_output;
    std::vector<BYTE> m_answer;
};
