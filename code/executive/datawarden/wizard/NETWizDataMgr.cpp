// PdWizardEncoders: network read/write: the step bits of the chain, the symbols of the
// operations' tables and the subroutine that runs the operations one after the other.
#include <Datawarden/wizard/PdWizardEncoders.h>

#include "WizEncodeRows.h"

#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdXrefDataMgr.h>

#include <memory>

namespace
{

constexpr Pd_IDType NetSbrType = 1001;
// Highest S bit tried as the start of a run, not the highest bit that can be handed out: a run of
// five bits starting at 199 ends at 203.
constexpr int NetMaxStepOffset = 199;

// The offset of a bit address counts bits from the start of the area, so bit 10 is byte 1, bit 2.
// A caller that holds a byte and a bit passes byte * 8 + bit.
ADDRESS_STRUCT NetBit(MEMORY_AREA_MASK area, DWORD bit)
{
    return WizDirect(area, OPSIZE_BIT, bit);
}

// The size field doubles as the mark of a step bit that has been handed out. AssignNET_SCRs relies
// on this when it sets the size to a byte to make a stored bit count as unassigned.
bool NetAssigned(const ADDRESS_STRUCT& bit)
{
    return bit.m_eSize == OPSIZE_BIT;
}

WizOp NetOp(const ADDRESS_STRUCT& address)
{
    // The address mode goes along into the operand, because GenerateNETSubroutine passes a remote
    // address here whose mode has been changed to ADDR_ADDRESSOF.
    return WizAddr(address.m_eArea, address.m_eSize, static_cast<LONG>(address.m_ulOffset), -1, address.m_eMode);
}
WizOp NetV(OPERAND_SIZE size, DWORD offset)
{
    return WizAddr(AREA_V, size, static_cast<LONG>(offset));
}
WizOp NetVBit(DWORD byte, DWORD bit)
{
    return WizBit(AREA_V, static_cast<LONG>(byte), static_cast<LONG>(bit));
}
WizOp NetUByte(LONG value)
{
    return WizLit(LITERAL_UNSIGNED, OPSIZE_BYTE, value);
}
WizOp NetUWord(LONG value)
{
    return WizLit(LITERAL_UNSIGNED, OPSIZE_WORD, value);
}

WizLine NetLine(WORD instruction, std::vector<WizOp> operands, WizText comment = WizText())
{
    WizLine line;
    line.m_nInstruction = instruction;
    line.m_Operands = std::move(operands);
    line.m_Comment = comment;
    return line;
}

// Whether count bits from S bit s are free of every use in the program.
bool NetFree(DWORD s, int count)
{
    COperand operand;
    operand.SetAddress(NetBit(AREA_S, s));
    return g_XrefDataMgr.isElementConflicted(operand, static_cast<WORD>(count)) == 0;
}

} // namespace

// Gives the chain its S bits, one for the base step and two for each transfer. It either lays out
// the whole chain anew or, for an existing configuration, fills in just the transfers that have no
// bits yet. GenerateNETSubroutine reads these bits, so they have to be set before EncodeNET runs.
LONG PdWizardEncoders::AssignNET_SCRs(PdWizardConfiguration& base)
{
    auto* pConfig = dynamic_cast<EXNETWizardConfiguration*>(&base);
    if (pConfig == nullptr)
        return SC_WIZ_CONFIG_NOT_FOUND;
    EXNETWizardConfiguration& config = *pConfig;
    auto& transfers = config.GetTransfers();
    const int n = config.GetNumDataTransfers();
    // A new configuration, or one without a base step bit, gets a complete new layout.
    bool bFull = !config.IsExistingConfig() || !NetAssigned(config.GetBaseStepBit());
    if (!bFull)
    {
        Pd_ID unit;
        if (g_PouDataMgr.FindPouByName(config.GetSubroutineName(), unit) != 0)
        {
            ADDRESS_STRUCT base = config.GetBaseStepBit();
            // A non-zero result from the name lookup drops the stored layout: the base and the
            // second bit of each transfer lose their bit size, and the full allocation below
            // replaces them.
            base.m_eSize = OPSIZE_BYTE;
            config.SetBaseStepBit(base);
            for (EXNetTransfer& transfer : transfers)
                transfer.m_StepBit2.m_eSize = OPSIZE_BYTE;
            bFull = true;
        }
    }
    int count = 0;
    // With two transfers this asks for 5 bits. In the other case a transfer counts by its second
    // bit alone, so two missing pairs ask for 4 bits.
    if (bFull)
        count = 2 * n + 1;
    else
        for (const EXNetTransfer& transfer : transfers)
            count += NetAssigned(transfer.m_StepBit2) ? 0 : 2;
    // Reached with zero only when an existing chain is complete, since a full layout needs at
    // least the base bit. The stored bits stay as they are.
    if (count == 0)
        return 0;
    for (DWORD s = 0; s <= NetMaxStepOffset; ++s)
    {
        if (!NetFree(s, count))
            continue;
        if (bFull)
        {
            // With n = 2 and s = 10 the base gets bit 10, the first transfer 11 and 12, the second
            // 13 and 14. The loop indexes by n, so n must not exceed the size of the transfer
            // list.
            config.SetBaseStepBit(NetBit(AREA_S, s));
            for (int i = 0; i < n; ++i)
            {
                transfers[static_cast<size_t>(i)].m_StepBit1 = NetBit(AREA_S, s + 2 * static_cast<DWORD>(i) + 1);
                transfers[static_cast<size_t>(i)].m_StepBit2 = NetBit(AREA_S, s + 2 * static_cast<DWORD>(i) + 2);
            }
        }
        else
        {
            // The missing pairs are taken one after the other from the free run, while transfers
            // that have bits keep them. Pairs need not follow each other afterwards, but the two
            // bits of a pair still do, and the generated initialization depends on that.
            DWORD next = s;
            for (EXNetTransfer& transfer : transfers)
            {
                if (NetAssigned(transfer.m_StepBit2))
                    continue;
                transfer.m_StepBit1 = NetBit(AREA_S, next++);
                transfer.m_StepBit2 = NetBit(AREA_S, next++);
            }
        }
        return 0;
    }
    return SC_WIZ_NO_STEP_BITS;
}

LONG PdWizardEncoders::EncodeNET(PdWizardConfiguration& base)
{
    // Runs the encoding in a fixed order: remove the old units, place the tables, write the
    // symbols, then write the subroutine. The later steps read what the earlier ones store in the
    // configuration.
    return EncodeAs<EXNETWizardConfiguration>(base, false,
                                              [&](EXNETWizardConfiguration& config)
                                              {
                                                  g_WizDataMgr.editor = m_Editor;
                                                  if (config.IsExistingConfig())
                                                      RemoveExistingNETConfiguration(config);
                                                  // Update type 1 ends after the removal, so nothing
                                                  // is generated again.
                                                  if (config.GetUpdateType() == 1)
                                                      return;
                                                  // The first three bytes hold the flag byte and the
                                                  // seconds word. A table takes 7 header bytes plus
                                                  // its data: from start 100 with lengths 10 and 4,
                                                  // the tables lie at 103 and 120 and the next free
                                                  // byte is 131.
                                                  DWORD offset = config.GetStartingAddressOffset() + 3;
                                                  for (EXNetTransfer& transfer : config.GetTransfers())
                                                  {
                                                      transfer.m_nTableOffset = static_cast<int>(offset);
                                                      offset += static_cast<DWORD>(transfer.GetDataLength()) + 7;
                                                  }
                                                  // Has to precede the subroutine, whose header
                                                  // comment quotes the table symbol names that are set
                                                  // here.
                                                  EncodeNETSymbols(config);
                                                  GenerateNETSubroutine(config);
                                              });
}

LONG PdWizardEncoders::FindNETConfiguration(PdWizardConfiguration&)
{
    return 0;
}

void PdWizardEncoders::RemoveExistingNETConfiguration(EXNETWizardConfiguration& config)
{
    CString name = config.GetSubroutineName();
    const CString newName = config.GetNewSubroutineName().IsEmpty() ? name : config.GetNewSubroutineName();
    // The old name is still needed to find the unit, so the new one is taken over only afterwards.
    // Update type 2 passes true for both flags, type 1 passes false for both, and other types pass
    // false and true.
    ReplaceUnit(name, newName, NETPassword(), config.GetUpdateType() == 2, config.GetUpdateType() != 1);
    if (!config.GetNewSubroutineName().IsEmpty())
        config.SetSubroutineName(config.GetNewSubroutineName());
    RemoveSymbolTable(config.GetSymTableName());
}

void PdWizardEncoders::EncodeNETSymbols(EXNETWizardConfiguration& config)
{
    BeginSymbolTable(config.GetSymTableName(), PageProtection);
    int k = 1;
    for (EXNetTransfer& transfer : config.GetTransfers())
    {
        const bool bWrite = transfer.GetOpType() != 0;
        transfer.m_strTableSymbolName = WizFormat(bWrite ? 12835 : 12834, {k});
        ADDRESS_STRUCT table;
        table.m_eMode = ADDR_DIRECT;
        table.m_eSize = OPSIZE_BYTE;
        table.m_eArea = AREA_V;
        table.m_ulOffset = static_cast<DWORD>(transfer.m_nTableOffset);
        WIZ_ENCODE_STEP(InsertSymbol(transfer.m_strTableSymbolName, table, 4, WizFormat(bWrite ? 11308 : 11307, {k})));
        ++k;
    }
    // Bit 3 of the first byte, written as a bit offset: start 100 gives 803, which is V100.3. It
    // is the same bit that GenerateNETSubroutine uses as timeoutFlag, so the two places must
    // change together.
    WIZ_ENCODE_STEP(InsertSymbol(WizLoadText(11380), NetBit(AREA_V, config.GetStartingAddressOffset() * 8 + 3), 2,
                                 WizLoadText(11381)));
}

// Builds the whole subroutine in memory as a list of networks and emits it at the end. The order
// of the network calls is the order in the routine: outputs, initialization, timeout, base step,
// then two steps for each transfer.
void PdWizardEncoders::GenerateNETSubroutine(EXNETWizardConfiguration& config)
{
    const DWORD b = config.GetStartingAddressOffset();
    const auto& transfers = config.GetTransfers();
    const int n = config.GetNumDataTransfers();
    WizPou pou;
    pou.m_nType = NetSbrType;
    pou.m_strName = config.GetSubroutineName();
    pou.m_strPassword = NETPassword();
    pou.m_strAuthor = WizLoadText(10195);
    CString comment = WizFormat(10018, {WizLoadText(10009)}) + WizLoadText(11339) + "\r\n\r\n";
    int k = 1;
    for (const EXNetTransfer& transfer : transfers)
    {
        const bool bWrite = transfer.GetOpType() != 0;
        comment += WizFormat(11362, {transfer.GetOpTypeString(), k, n});
        comment += WizFormat(11364, {transfer.GetRemotePLCAddress()});
        comment +=
            WizFormat(bWrite ? 11401 : 11365, {transfer.RenderLocalTableStart(), transfer.RenderLocalTableEnd(),
                                               transfer.RenderRemoteTableStart(), transfer.RenderRemoteTableEnd(),
                                               transfer.m_strTableSymbolName, transfer.m_nTableOffset});
        comment += WizFormat(11366, {transfer.GetDataLength()});
        ++k;
    }
    comment += WizLoadText(11367) + WizLoadText(11368) + WizLoadText(11369);
    pou.m_strComment = comment;
    // The first usable parameter row depends on the editor. Two rows stay unused between the input
    // and the two outputs.
    const WORD r = m_Editor == 1 ? 0 : 1;
    WizParams params;
    params.Text(0, WizLoadText(11327)).Text(1, WizLoadText(11332)).Text(2, WizLoadText(11337));
    // The parameter names come from the text file: kept alive here for the table's pointers.
    const CString names[] = {WizLoadText(11326), WizLoadText(11328), WizLoadText(11336)};
    const std::string nameText[] = {names[0].Str(), names[1].Str(), names[2].Str()};
    // The L addresses used below follow from the order of these rows: the input is the word at L0,
    // and the two outputs are the bits L2.0 and L2.1. Moving a row or changing its type means
    // changing those addresses too.
    pou.m_Parameters.push_back({r, 64, nameText[0].c_str(), WizText::FromParam(0)});
    pou.m_Parameters.push_back({static_cast<WORD>(r + 3), 2, nameText[1].c_str(), WizText::FromParam(1)});
    pou.m_Parameters.push_back({static_cast<WORD>(r + 4), 2, nameText[2].c_str(), WizText::FromParam(2)});

    const WizOp always = WizBit(AREA_SM, 0, 0);
    const WizOp first = WizBit(AREA_SM, 0, 1);
    const WizOp p0 = NetOp(NetBit(AREA_SM, config.GetPortProtocolLSB()));
    const WizOp p1 = NetOp(NetBit(AREA_SM, config.GetPortProtocolMSB()));
    // The four flags share one byte as neighbouring bits, and lines further down address them as a
    // group with a start bit and a count. Their order is therefore part of the layout.
    const WizOp cycle = NetVBit(b, 0);
    const WizOp passError = NetVBit(b, 1);
    const WizOp lastError = NetVBit(b, 2);
    const WizOp timeoutFlag = NetVBit(b, 3);
    const WizOp seconds = NetV(OPSIZE_WORD, b + 1);
    const WizOp timeoutInput = WizAddr(AREA_L, OPSIZE_WORD, 0);
    const WizOp base = NetOp(config.GetBaseStepBit());
    const WizOp port = NetUByte(config.GetPort());
    // Slots 0 to 2 belong to the parameter comments, so network and line texts start at 10. Each
    // text gets its own slot, so the order in which the arguments of one call are evaluated does
    // not matter.
    int textParam = 10;
    const auto text = [&](const CString& value)
    {
        params.Text(textParam, value);
        return WizText::FromParam(textParam++);
    };
    const auto network = [&](std::vector<WizLine> lines, WizText note = WizText())
    {
        WizNetwork net;
        net.m_Comment = note;
        net.m_Lines = std::move(lines);
        pou.m_Networks.push_back(std::move(net));
    };
    network({NetLine(510, {first}), NetLine(536, {cycle, NetUByte(4)})}, text(WizLoadText(10026)));
    network({NetLine(510, {cycle}), NetLine(532, {WizBit(AREA_L, 2, 0)})});
    // The outputs are tied to cycle and lastError ahead of the chain's networks. That is why the
    // timeout network further down names L2.1 itself.
    network({NetLine(510, {lastError}), NetLine(532, {WizBit(AREA_L, 2, 1)})});
    // The number 0 is repeated by a later network that closes the initialization, and the timeout
    // part uses 1 in the same way. Both ends of a pair must carry the same number.
    network({NetLine(510, {p1}), NetLine(797, {NetUWord(0)})});
    for (const EXNetTransfer& transfer : transfers)
    {
        const auto t = static_cast<DWORD>(transfer.m_nTableOffset);
        // Works on a copy, so the configured address keeps its own mode and size. In the table, t
        // is the status byte, t+1 the remote station, t+2 to t+5 the pointer to the remote data,
        // t+6 the length, and the data starts at t+7.
        ADDRESS_STRUCT remote = transfer.m_RemoteTableStart;
        remote.m_eMode = ADDR_ADDRESSOF;
        remote.m_eSize = OPSIZE_BYTE;
        network({NetLine(510, {always}), NetLine(780, {NetUByte(0), NetV(OPSIZE_BYTE, t)}),
                 NetLine(780, {NetUByte(transfer.GetRemotePLCAddress()), NetV(OPSIZE_BYTE, t + 1)}),
                 NetLine(782, {NetOp(remote), NetV(OPSIZE_DWORD, t + 2)}),
                 NetLine(780, {NetUByte(transfer.GetDataLength()), NetV(OPSIZE_BYTE, t + 6)})});
    }
    std::vector<WizLine> init = {NetLine(513, {p1}), NetLine(536, {p0, NetUByte(1)}), NetLine(534, {p1, NetUByte(1)}),
                                 NetLine(781, {WizLit(LITERAL_UNSIGNED, OPSIZE_WORD, 0), seconds}),
                                 NetLine(536, {base, NetUByte(1)})};
    // A count of 2 from the first step bit covers the second one as well, because AssignNET_SCRs
    // makes them neighbours. The transfers are handled one by one since their pairs may lie apart.
    for (const EXNetTransfer& transfer : transfers)
        init.push_back(NetLine(536, {NetOp(transfer.m_StepBit1), NetUByte(2)}));
    // Without transfers there is no first step to name, and transfers[0] must not be touched.
    if (n > 0)
        init.push_back(NetLine(534, {NetOp(transfers[0].m_StepBit1), NetUByte(1)}));
    init.push_back(NetLine(803, {}));
    network(init, text(WizFormat(11334, {config.GetPort()}) + WizLoadText(11335)));
    network({NetLine(798, {NetUWord(0)})}, text(WizLoadText(11370)));
    network({NetLine(588, {timeoutInput, WizLit(LITERAL_SIGNED, OPSIZE_WORD, 0)}), NetLine(797, {NetUWord(1)})},
            text(WizLoadText(11371)));
    // SM0.5 is the controller's one-second clock, which makes the word at b+1 a count of seconds
    // to compare with the timeout input.
    network({NetLine(510, {p1}), NetLine(511, {WizBit(AREA_SM, 0, 5)}), NetLine(523, {}), NetLine(736, {seconds})},
            text(WizLoadText(11372)));
    // The count 3 starts at passError and so takes in lastError and timeoutFlag too.
    network({NetLine(594, {seconds, timeoutInput}), NetLine(536, {p1, NetUByte(1)}),
             NetLine(534, {passError, NetUByte(3)}), NetLine(534, {WizBit(AREA_L, 2, 1), NetUByte(1)}),
             NetLine(803, {})},
            text(WizLoadText(11373)));
    network({NetLine(798, {NetUWord(1)})}, text(WizLoadText(11374)));
    network({NetLine(799, {base})}, text(WizLoadText(11375)));
    network({NetLine(510, {cycle}), NetLine(536, {cycle, NetUByte(1)}), NetLine(522, {}),
             NetLine(534, {cycle, NetUByte(1)})},
            text(WizLoadText(11376)));
    // passError collects errors during the running pass, and lastError holds the result of the
    // finished one. This hand-over stands in the base step, before the next pass starts.
    network({NetLine(513, {passError}), NetLine(536, {lastError, NetUByte(1)}), NetLine(522, {}),
             NetLine(534, {lastError, NetUByte(1)}), NetLine(536, {passError, NetUByte(1)})},
            text(WizLoadText(11377)));
    std::vector<WizLine> startPass = {NetLine(510, {always}),
                                      NetLine(781, {WizLit(LITERAL_UNSIGNED, OPSIZE_WORD, 0), seconds}),
                                      NetLine(536, {timeoutFlag, NetUByte(1)})};
    // With an empty transfer list the base step names itself as its successor.
    startPass.push_back(NetLine(800, {n > 0 ? NetOp(transfers[0].m_StepBit1) : base}));
    network(startPass, text(WizLoadText(11378)));
    network({NetLine(801, {})}, text(WizLoadText(11379)));
    k = 1;
    for (size_t i = 0; i < transfers.size(); ++i)
    {
        const EXNetTransfer& transfer = transfers[i];
        const auto t = static_cast<DWORD>(transfer.m_nTableOffset);
        const bool bWrite = transfer.GetOpType() != 0;
        const CString op = transfer.GetOpTypeString();
        network({NetLine(799, {NetOp(transfer.m_StepBit1)})}, text(WizFormat(11313, {k, op})));
        std::vector<WizLine> run = {NetLine(510, {always})};
        // A write has to place the local data in the table before the operation starts, whereas a
        // read copies it out after the operation has finished.
        if (bWrite)
            run.push_back(NetLine(784, {NetOp(transfer.m_LocalTableStart), NetV(OPSIZE_BYTE, t + 7),
                                        NetUByte(transfer.GetDataLength())}));
        run.push_back(NetLine(bWrite ? 563 : 562, {NetV(OPSIZE_BYTE, t), port}));
        run.push_back(NetLine(800, {NetOp(transfer.m_StepBit2)}, text(WizLoadText(11316))));
        network(run);
        network({NetLine(801, {})});
        network({NetLine(799, {NetOp(transfer.m_StepBit2)})}, text(WizFormat(11314, {k, op})));
        // Bit 7 of the status byte reports the operation as done. The successor is the next
        // transfer's first step, and the last transfer leads back to the base: with three
        // transfers the chain runs 1, 2, 3, base.
        std::vector<WizLine> done = {NetLine(510, {NetVBit(t, 7)}, text(WizLoadText(11329))),
                                     NetLine(800,
                                             {i + 1 < transfers.size() ? NetOp(transfers[i + 1].m_StepBit1) : base},
                                             text(WizLoadText(11317)))};
        if (!bWrite)
        {
            // Bit 5 of the status byte reports an error, so the copy into the local table stands
            // behind this further condition. The following network uses the same bit to record the
            // error in passError.
            done.push_back(NetLine(514, {NetVBit(t, 5)}, text(WizLoadText(11330))));
            done.push_back(NetLine(784, {NetV(OPSIZE_BYTE, t + 7), NetOp(transfer.m_LocalTableStart),
                                         NetUByte(transfer.GetDataLength())}));
        }
        network(done, text(WizFormat(11319, {op})));
        network({NetLine(510, {NetVBit(t, 5)}, text(WizLoadText(11331))), NetLine(534, {passError, NetUByte(1)})},
                text(WizFormat(11320, {op})));
        network({NetLine(801, {})});
        ++k;
    }
    WizEmitPou(g_WizDataMgr, pou, params);
}
