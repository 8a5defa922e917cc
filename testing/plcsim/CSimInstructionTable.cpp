// The simulated controller's instruction table (see CSimInstructionTable.h). Each family
// lists its instructions with what the scan does; where an instruction's meaning is not
// spelled out by the instruction tree, the line says what the simulator takes it to be.
#include "PlcSim/CSimInstructionTable.h"

#include <algorithm>

namespace
{

using Op = CSimProgramScan::Op;
using Relation = CSimProgramScan::Relation;
using Join = CSimProgramScan::Join;

std::vector<SimInstructionEntry> Build()
{
    std::vector<SimInstructionEntry> t;
    auto add = [&](WORD id, const char* mnemonic, const char* family, Op op, int width = 0, bool real = false,
                   bool negated = false)
    {
        SimInstructionEntry e;
        e.id = id;
        e.mnemonic = mnemonic;
        e.family = family;
        e.op = op;
        e.width = width;
        e.real = real;
        e.negated = negated;
        t.push_back(e);
    };

    // Bit logic. The stack top is the power flow; LD pushes, A and O join the top, ALD and
    // OLD join the two top levels, LPS copies the top down, LRD copies the second level to
    // the top, LPP pops. Immediate contacts and coils read and write the process image as the
    // others do (the simulator's image is its physical I/O). LDS n copies level n to a new top.
    // EU and ED pass the top's rising or falling edge since the last scan. S and R set or
    // reset N bits from the bit on (a timer or counter reset clears its value and bit).
    const char* bits = "bit logic";
    add(510, "LD", bits, Op::Load);
    add(511, "A", bits, Op::And);
    add(512, "O", bits, Op::Or);
    add(513, "LDN", bits, Op::Load, 0, false, true);
    add(514, "AN", bits, Op::And, 0, false, true);
    add(515, "ON", bits, Op::Or, 0, false, true);
    add(516, "LDI", bits, Op::Load);
    add(517, "AI", bits, Op::And);
    add(518, "OI", bits, Op::Or);
    add(519, "LDNI", bits, Op::Load, 0, false, true);
    add(520, "ANI", bits, Op::And, 0, false, true);
    add(521, "ONI", bits, Op::Or, 0, false, true);
    add(522, "NOT", bits, Op::Not);
    add(523, "EU", bits, Op::RisingEdge);
    add(524, "ED", bits, Op::FallingEdge);
    add(527, "ALD", bits, Op::AndLoad);
    add(528, "OLD", bits, Op::OrLoad);
    add(529, "LPS", bits, Op::Push);
    add(530, "LRD", bits, Op::Read);
    add(531, "LPP", bits, Op::Pop);
    add(532, "=", bits, Op::Assign);
    add(533, "=I", bits, Op::Assign);
    add(534, "S", bits, Op::Set);
    add(535, "SI", bits, Op::Set);
    add(536, "R", bits, Op::Reset);
    add(537, "RI", bits, Op::Reset);
    add(538, "NOP", bits, Op::Nop);
    add(539, "LDS", bits, Op::LoadStack);
    add(813, "LDS", bits, Op::LoadStack);
    // A box (a move, an arithmetic, conversion, table, clock or interrupt instruction) passes
    // its power flow on; its ENO is on when it ran without an error. AENO joins the last box's
    // ENO into the top (the LAD and FBD compilers write it after each box), LDENO loads it.
    add(865, "AENO", bits, Op::AndEno);
    add(814, "LDENO", bits, Op::LoadEno);
    // SR and RS (the bistables as one instruction): S on the second level, R on the top; the
    // bit becomes S or (not R and the bit) for SR, not R and (S or the bit) for RS, and takes
    // the two levels' place on the stack (as the sequences the compilers write for them).
    add(870, "SR", bits, Op::SetDominant);
    add(871, "RS", bits, Op::ResetDominant);

    // Compares: 570 + 3k loads, + 1 joins by and, + 2 by or; k 0-5 bytes (unsigned), 6-11
    // words, 12-17 double words (signed), 18-23 reals; the relations ==, <>, >=, <=, >, <.
    static const char* const kCompareNames[24 * 3] = {
        "LDB==", "AB==", "OB==", "LDB<>", "AB<>", "OB<>", "LDB>=", "AB>=", "OB>=", "LDB<=", "AB<=", "OB<=",
        "LDB>",  "AB>",  "OB>",  "LDB<",  "AB<",  "OB<",  "LDW==", "AW==", "OW==", "LDW<>", "AW<>", "OW<>",
        "LDW>=", "AW>=", "OW>=", "LDW<=", "AW<=", "OW<=", "LDW>",  "AW>",  "OW>",  "LDW<",  "AW<",  "OW<",
        "LDD==", "AD==", "OD==", "LDD<>", "AD<>", "OD<>", "LDD>=", "AD>=", "OD>=", "LDD<=", "AD<=", "OD<=",
        "LDD>",  "AD>",  "OD>",  "LDD<",  "AD<",  "OD<",  "LDR==", "AR==", "OR==", "LDR<>", "AR<>", "OR<>",
        "LDR>=", "AR>=", "OR>=", "LDR<=", "AR<=", "OR<=", "LDR>",  "AR>",  "OR>",  "LDR<",  "AR<",  "OR<"};
    for (int k = 0; k < 24; ++k)
        for (int j = 0; j < 3; ++j)
        {
            const int kind = k / 6;
            add(static_cast<WORD>(570 + 3 * k + j), kCompareNames[3 * k + j], "compare", Op::Compare,
                kind == 0   ? 1
                : kind == 1 ? 2
                            : 4,
                kind == 3);
            t.back().relation = static_cast<Relation>(k % 6);
            t.back().join = static_cast<Join>(j);
        }

    // Moves. BIR and BIW move a byte between the image and the physical I/O, which are one
    // here. BMx moves N elements (N 0 to 255), SWAP exchanges a word's bytes, FILL writes IN
    // into N words. Moves leave SMB1 as it is.
    const char* moves = "move";
    add(780, "MOVB", moves, Op::Move, 1);
    add(781, "MOVW", moves, Op::Move, 2);
    add(782, "MOVD", moves, Op::Move, 4);
    add(783, "MOVR", moves, Op::Move, 4, true);
    add(784, "BMB", moves, Op::BlockMove, 1);
    add(785, "BMW", moves, Op::BlockMove, 2);
    add(786, "BMD", moves, Op::BlockMove, 4);
    add(787, "SWAP", moves, Op::Swap, 2);
    add(788, "BIR", moves, Op::Move, 1);
    add(789, "BIW", moves, Op::Move, 1);

    // Integer and real arithmetic: OUT := OUT op IN1. SM1.0 zero, SM1.1 overflow (an integer
    // result out of its range, a real result not finite), SM1.2 negative, SM1.3 division by
    // zero (OUT stays as it was). An overflow or a division by zero switches the ENO off.
    // MUL: OUT (32 bits) := the low word of OUT x IN1; DIV: the low word of OUT is divided by
    // IN1, the remainder goes to the high word and the quotient to the low word.
    const char* integer = "integer math";
    add(725, "+I", integer, Op::Add, 2);
    add(727, "-I", integer, Op::Subtract, 2);
    add(730, "*I", integer, Op::Multiply, 2);
    add(733, "/I", integer, Op::Divide, 2);
    add(726, "+D", integer, Op::Add, 4);
    add(728, "-D", integer, Op::Subtract, 4);
    add(731, "*D", integer, Op::Multiply, 4);
    add(734, "/D", integer, Op::Divide, 4);
    add(729, "MUL", integer, Op::MultiplyWide, 4);
    add(732, "DIV", integer, Op::DivideWide, 4);
    const char* real = "real math";
    add(710, "+R", real, Op::Add, 4, true);
    add(711, "-R", real, Op::Subtract, 4, true);
    add(712, "*R", real, Op::Multiply, 4, true);
    add(713, "/R", real, Op::Divide, 4, true);
    add(714, "SQRT", real, Op::SquareRoot, 4, true);
    add(716, "SIN", real, Op::Sine, 4, true);
    add(717, "COS", real, Op::Cosine, 4, true);
    add(718, "TAN", real, Op::Tangent, 4, true);
    add(719, "LN", real, Op::Logarithm, 4, true);
    add(720, "EXP", real, Op::Exponential, 4, true);

    // Increments: INCB and DECB count unsigned bytes (they wrap and set the overflow flag),
    // the word and double-word forms signed values; SM1.0 to SM1.2 as arithmetic.
    const char* increments = "increment";
    add(735, "INCB", increments, Op::Increment, 1);
    add(736, "INCW", increments, Op::Increment, 2);
    add(737, "INCD", increments, Op::Increment, 4);
    add(738, "DECB", increments, Op::Decrement, 1);
    add(739, "DECW", increments, Op::Decrement, 2);
    add(740, "DECD", increments, Op::Decrement, 4);

    // Logic operations: OUT := OUT op IN1 (INV: OUT := not OUT); SM1.0 when the result is 0.
    const char* logic = "logical operations";
    add(760, "INVB", logic, Op::Invert, 1);
    add(761, "INVW", logic, Op::Invert, 2);
    add(762, "INVD", logic, Op::Invert, 4);
    add(763, "WANDB", logic, Op::WordAnd, 1);
    add(764, "WANDW", logic, Op::WordAnd, 2);
    add(765, "WANDD", logic, Op::WordAnd, 4);
    add(766, "WORB", logic, Op::WordOr, 1);
    add(767, "WORW", logic, Op::WordOr, 2);
    add(768, "WORD", logic, Op::WordOr, 4);
    add(769, "WXORB", logic, Op::WordXor, 1);
    add(770, "WXORW", logic, Op::WordXor, 2);
    add(771, "WXORD", logic, Op::WordXor, 4);

    // Shifts and rotates by N bits (N above the width: a shift clears, a rotate takes N
    // modulo the width). SM1.1 is the last bit shifted out, SM1.0 a zero result. SHRB shifts
    // DATA into the register of |N| bits from S_BIT on (N negative: towards S_BIT), at
    // each scan its power flow is on; the bit shifted out goes to SM1.1.
    const char* shifts = "shift and rotate";
    add(820, "SHL_B", shifts, Op::ShiftLeft, 1);
    add(821, "SHL_W", shifts, Op::ShiftLeft, 2);
    add(822, "SHL_D", shifts, Op::ShiftLeft, 4);
    add(823, "SHR_B", shifts, Op::ShiftRight, 1);
    add(824, "SHR_W", shifts, Op::ShiftRight, 2);
    add(825, "SHR_D", shifts, Op::ShiftRight, 4);
    add(826, "ROL_B", shifts, Op::RotateLeft, 1);
    add(827, "ROL_W", shifts, Op::RotateLeft, 2);
    add(828, "ROL_D", shifts, Op::RotateLeft, 4);
    add(829, "ROR_B", shifts, Op::RotateRight, 1);
    add(830, "ROR_W", shifts, Op::RotateRight, 2);
    add(831, "ROR_D", shifts, Op::RotateRight, 4);
    add(832, "SHRB", shifts, Op::ShiftRegister);

    // Conversions. ITB of a value above 255, DTI of one outside the word range, ROUND and
    // TRUNC of a real outside the double-word range set SM1.1 and leave OUT; BCDI of a
    // nibble above 9 and IBCD of a value above 9999 set SM1.6 and leave OUT; then the ENO
    // goes off. ROUND rounds halves away from 0. SEG gives the 7-segment pattern of the low nibble; DECO sets the bit
    // of the low nibble's number in a word; ENCO gives the number of the lowest bit set.
    const char* convert = "convert";
    add(670, "BTI", convert, Op::ByteToInteger, 2);
    add(671, "ITB", convert, Op::IntegerToByte, 1);
    add(672, "ITD", convert, Op::IntegerToDouble, 4);
    add(673, "DTI", convert, Op::DoubleToInteger, 2);
    add(674, "DTR", convert, Op::DoubleToReal, 4, true);
    add(675, "ROUND", convert, Op::Round, 4, true);
    add(676, "TRUNC", convert, Op::Truncate, 4, true);
    add(677, "BCDI", convert, Op::BcdToInteger, 2);
    add(678, "IBCD", convert, Op::IntegerToBcd, 2);
    add(682, "DECO", convert, Op::Decode, 2);
    add(683, "ENCO", convert, Op::Encode, 2);
    add(686, "SEG", convert, Op::Segment, 1);

    // ASCII conversions. ATH IN, OUT, LEN turns LEN characters from IN on ('0'-'9', 'A'-'F',
    // 'a'-'f') into hex digits from OUT on, two to a byte, the first in the high nibble (an
    // odd LEN leaves the last byte's low nibble); a character that is no hex digit sets SM1.7
    // and leaves OUT. HTA IN, OUT, LEN writes LEN hex digits from IN on as the characters
    // '0'-'9' and 'A'-'F'. ITA IN, OUT, FMT writes the integer as 8 characters from OUT on, DTA
    // as 12; FMT bits 0-2 are the digits after the decimal point (0 to 5), bit 3 a comma for
    // the point; the number is right-justified, blanks before it, a minus sign in front of a
    // negative one, a 0 before the point. RTA's FMT has the field width (3 to 15) in bits 4-7,
    // the real is rounded to its digits; a number that does not fit fills the field with '*'.
    // ITA and DTA with more than 5 digits after the point fill their field with blanks; any
    // other format out of these ranges switches the ENO off and leaves OUT.
    add(684, "ATH", convert, Op::AsciiToHex, 1);
    add(685, "HTA", convert, Op::HexToAscii, 1);
    add(679, "ITA", convert, Op::NumberToAscii, 2);
    add(680, "DTA", convert, Op::NumberToAscii, 4);
    add(681, "RTA", convert, Op::NumberToAscii, 4, true);

    // String conversions: ITS IN, FMT, OUT, DTS and RTS write the text ITA, DTA and RTA write
    // as a string (a length byte, then its characters) at OUT. STI IN, OUT, INDX, STD and STR
    // read a number from character INDX (from 1) of IN on: blanks are skipped, then a sign, the
    // digits (for STR a point or comma and the digits after it); they end at the first other
    // character. No digit switches the ENO off and leaves OUT; a value out of OUT's range sets
    // SM1.1 and leaves OUT; INDX 0 or past the end is no digit.
    add(687, "STI", convert, Op::StringToNumber, 2);
    add(688, "STD", convert, Op::StringToNumber, 4);
    add(689, "STR", convert, Op::StringToNumber, 4, true);
    add(690, "ITS", convert, Op::NumberToString, 2);
    add(691, "DTS", convert, Op::NumberToString, 4);
    add(692, "RTS", convert, Op::NumberToString, 4, true);

    // Strings: a string in memory is its length byte, then its characters (255 at most); a
    // constant is the characters the code carries. STR_LEN IN, OUT writes the length into the
    // byte OUT; STR_CPY IN, OUT copies the string; SSCPY IN, INDX, N, OUT copies N characters
    // from character INDX (from 1) of IN on; STR_CAT IN, OUT appends IN to OUT. STR_FIND IN1,
    // IN2, OUT searches IN1 from character OUT on for the whole of IN2, CHR_FIND for any one
    // character of IN2, and leaves the position found in OUT (0 when there is none, or when OUT
    // is 0 or past IN1's end). An SSCPY whose INDX or N is 0 or whose characters run past IN's
    // end, and a STR_CAT whose result would be longer than 255 characters, set SM1.1 and leave
    // OUT; then the ENO goes off.
    const char* strings = "string";
    add(915, "STR_LEN", strings, Op::StringLength);
    add(916, "STR_CPY", strings, Op::StringCopy);
    add(917, "SSCPY", strings, Op::SubstringCopy);
    add(918, "STR_CAT", strings, Op::StringConcat);
    add(919, "STR_FIND", strings, Op::StringFind);
    add(920, "CHR_FIND", strings, Op::CharacterFind);

    // Table instructions. A table is its word of entries allowed, its word of entries in use,
    // then the entries (words). FIFO's and LIFO's TBL is the first word, FND's the second (the
    // count in use). FND searches from INDX on while INDX is below the count for an entry in the
    // relation to PTN and leaves its index in INDX (the count when none, also when INDX starts
    // at or past the count). FIFO takes the first entry out (the rest move up), LIFO the last;
    // an empty table sets SM1.5 and leaves DATA. FILL writes IN into N words from OUT on.
    const char* table = "table";
    add(840, "FILL", table, Op::Fill, 2);
    add(842, "FND=", table, Op::Find, 2);
    add(843, "FND<>", table, Op::Find, 2);
    add(844, "FND<", table, Op::Find, 2);
    add(845, "FND>", table, Op::Find, 2);
    add(846, "FIFO", table, Op::FirstOut, 2);
    add(847, "LIFO", table, Op::LastOut, 2);
    for (WORD id = 842; id <= 845; ++id)
        std::find_if(t.begin(), t.end(), [&](const SimInstructionEntry& e) { return e.id == id; })->relation =
            id == 842   ? Relation::Equal
            : id == 843 ? Relation::NotEqual
            : id == 844 ? Relation::Less
                        : Relation::Greater;

    // Timers and counters (the elements' resolutions come from the device features).
    const char* timers = "timer and counter";
    add(855, "TON", timers, Op::Ton);
    add(856, "TONR", timers, Op::Tonr);
    add(857, "TOF", timers, Op::Tof);
    add(700, "CTU", timers, Op::Ctu);
    add(701, "CTD", timers, Op::Ctd);
    add(702, "CTUD", timers, Op::Ctud);

    // Program control. END ends the main program when its power flow is on, MEND always;
    // STOP takes the controller to STOP at the end of the scan. JMP n goes to LBL n of the
    // same routine. FOR INDX, INIT, FINAL runs up to NEXT while INDX (from INIT) is not above
    // FINAL, INDX counting after each pass; off, it skips to after NEXT. WDR starts the
    // scan's watchdog again. A routine nested deeper than 8 calls, FOR loops deeper than 8 or
    // a scan of more steps than the watchdog allows stop with a fatal error.
    const char* control = "program control";
    add(796, "END", control, Op::End);
    add(806, "MEND", control, Op::End);
    add(752, "STOP", control, Op::Stop);
    add(797, "JMP", control, Op::Jump);
    add(798, "LBL", control, Op::Label);
    add(795, "FOR", control, Op::For);
    add(807, "NEXT", control, Op::Next);
    add(808, "WDR", control, Op::Watchdog);

    // Subroutines: CALL with the power flow on runs SBR n with a fresh local memory (L, 64
    // bytes, zero at the call) and its own logic stack; the parameters of a call go into L in
    // their order and sizes (a bit at the next bit from L0.0 on, any other parameter from the
    // next whole byte on), and the outputs and in-outs (by the call's descriptor words) take
    // their locals' values back at the return. RET returns, CRET returns when its power flow
    // is on. The main program has its local memory too.
    const char* subroutine = "subroutine";
    add(1001, "CALL", subroutine, Op::Call);
    add(810, "CALL", subroutine, Op::Call);
    add(802, "SBR", subroutine, Op::Subroutine);
    add(804, "RET", subroutine, Op::Return);
    add(803, "CRET", subroutine, Op::Return);

    // Sequence control relays: LSCR Sx.y runs the segment up to SCRE when its S bit is on
    // (with that bit as the power flow) and skips it otherwise; SCRT with power flow resets
    // the segment's S bit and sets its own; CSCRE with power flow ends the segment there.
    const char* scr = "sequence control relay";
    add(799, "LSCR", scr, Op::LoadScr);
    add(800, "SCRT", scr, Op::ScrTransition);
    add(801, "SCRE", scr, Op::ScrEnd);
    add(809, "CSCRE", scr, Op::ScrConditionalEnd);

    // Interrupts: ATCH INT, EVNT attaches routine INT to event EVNT, DTCH detaches it; ENI
    // and DISI enable and disable them all. Events 10 and 11 are the timed interrupts: they
    // come every SMB34 and SMB35 milliseconds (1 to 255; 0 none) and run at the end of the
    // scan, at most 16 times a scan. RETI returns, CRETI returns when its power flow is on.
    const char* interrupt = "interrupt";
    add(750, "INT", interrupt, Op::Interrupt);
    add(751, "RETI", interrupt, Op::ReturnInterrupt);
    add(805, "CRETI", interrupt, Op::ReturnInterrupt);
    add(753, "ENI", interrupt, Op::EnableInterrupts);
    add(754, "DISI", interrupt, Op::DisableInterrupts);
    add(755, "ATCH", interrupt, Op::Attach);
    add(756, "DTCH", interrupt, Op::Detach);

    // The real-time clock: TODR reads the controller's clock into 8 bytes from T on (BCD
    // year, month, day, hour, minute, second, 0, weekday), TODW sets the clock from them.
    const char* clock = "clock";
    add(550, "TODR", clock, Op::ReadClock);
    add(551, "TODW", clock, Op::WriteClock);

    // PID TBL, LOOP: one sample of the loop whose 80-byte table starts at VB TBL (LOOP 0 to
    // 7), by the control law of the simulator's PID loop (CSimPidLoop) with the process
    // variable the program put into the table; the program calls it at its sample time (the
    // PID wizard's code does so in a timed interrupt).
    add(715, "PID", "PID", Op::Pid);

    std::sort(t.begin(), t.end(),
              [](const SimInstructionEntry& a, const SimInstructionEntry& b) { return a.id < b.id; });
    return t;
}

} // namespace

const std::vector<SimInstructionEntry>& PlcSimInstructions()
{
    static const std::vector<SimInstructionEntry> table = Build();
    return table;
}

const SimInstructionEntry* PlcSimInstruction(WORD id)
{
    const std::vector<SimInstructionEntry>& table = PlcSimInstructions();
    const auto it = std::lower_bound(table.begin(), table.end(), id,
                                     [](const SimInstructionEntry& e, WORD value) { return e.id < value; });
    return it != table.end() && it->id == id ? &*it : nullptr;
}
