"""The bottling line's program, as an engineer writes it for the roads of xvfb_bottling_road.py:
33 symbols; 21 networks (19 in the main unit, one in the subroutine, one in the timed
interrupt); a data block with reals and a string; a status chart of 13 rows in each format.

Where its values land in V memory (the simulated controller prints VB0 to VB111):
  VD0   the level in metres: AIW0 scaled with ITD, DTR, *R 10.0 and /R 32000.0 (16000 -> 5.0)
  VD4   its square root (SQRT: 2.23607)
  VW8, VW10, VW12   the first call's IN (7), IN_OUT (100) and OUT (IN_OUT + IN = 107)
  VW14, VW16        the second call's IN_OUT (20) and OUT (20 + the IN 5 = 25)
  VW18  ticks of the timed interrupt INT_0 (its FBD +I)
  VW20  scans not skipped by the JMP (stands still while I0.7 is on)
  VW22  what FIFO takes out of the table at VB100 (through the pointer VD28 = &VB100)
  VB24  the shift register of good bottles (SHRB on EU of the bottle eye I0.2)
  VW100 the table: 4 entries at most, 3 in it (11, 22, 33)
  VD40, VD44, VB48  the data block's reals 3.5 and -1.25 and the string "BOTTLE"
"""
import struct

# Name, address, comment.
SYMBOLS = (
    ("StartBtn", "I0.0", "Start"),
    ("StopBtn", "I0.1", "Stop, NC"),
    ("BottleEye", "I0.2", "Bottle in"),
    ("BottleGood", "I0.3", "Check ok"),
    ("CountReset", "I0.4", "Reset"),
    ("Filling", "I0.5", "Valve"),
    ("FillReset", "I0.6", "Reset"),
    ("SkipCount", "I0.7", "Skip"),
    ("TakeOut", "I1.0", "Take out"),
    ("Conveyor", "Q0.0", "Motor"),
    ("BatchDone", "Q0.1", "10 done"),
    ("LevelOk", "Q0.2", "1 to 9 m"),
    ("LevelAlarm", "Q0.3", "Alarm"),
    ("FillDone", "Q0.4", "Full"),
    ("Level_raw", "AIW0", "Sensor"),
    ("Level_m", "VD0", "Metres"),
    ("Level_root", "VD4", "Root"),
    ("Call1_In", "VW8", "IN"),
    ("Call1_Acc", "VW10", "IN_OUT"),
    ("Call1_Out", "VW12", "OUT"),
    ("Call2_Acc", "VW14", "IN_OUT"),
    ("Call2_Out", "VW16", "OUT"),
    ("Ticks", "VW18", "INT_0"),
    ("Scans", "VW20", "Counted"),
    ("TableOut", "VW22", "FIFO out"),
    ("Quality", "VB24", "SHRB"),
    ("TablePtr", "VD28", "Pointer"),
    ("BottleTable", "VW100", "Table"),
    ("Nominal", "VD40", "Real"),
    ("Product", "VB48", "String"),
    ("BottleCount", "C1", "Counter"),
    ("FillTime", "T1", "TONR"),
    ("FirstScan", "SM0.1", "First scan"),
)

# The main unit's first network, a latch (drawn in ladder by keyboard on the edit road):
# the start button with the conveyor's own contact below it, the stop button normally closed.
LATCH = "LD I0.0\nO Q0.0\nAN I0.1\n= Q0.0\n"

# Networks 2 to 19 of the main unit.
MAIN = (
    # Good bottles shifted in at each new bottle.
    "LD I0.2\nEU\nSHRB I0.3, V24.0, +8\n",
    # The batch counter, reset by its button.
    "LD I0.2\nLD I0.4\nCTU C1, +10\n",
    "LD C1\n= Q0.1\n",
    # First scan: the table (4 entries at most, 3 in it) and its pointer; the calls' values.
    "LD SM0.1\nMOVD &VB100, VD28\nMOVW +4, VW100\nMOVW +3, VW102\nMOVW +11, VW104\nMOVW +22, VW106\n"
    "MOVW +33, VW108\nMOVW +7, VW8\nMOVW +100, VW10\nMOVW +20, VW14\n",
    # The level: 0 to 32000 gives 0 to 10 m.
    "LD SM0.0\nITD AIW0, AC0\nDTR AC0, AC0\n*R 10.0, AC0\n/R 32000.0, AC0\nMOVR AC0, VD0\n",
    "LD SM0.0\nSQRT VD0, VD4\n",
    # A chain of real compares: the level in range.
    "LDR> VD0, 1.0\nAR< VD0, 9.0\nAR> VD4, 1.0\n= Q0.2\n",
    "LDR>= VD0, 9.0\nOR<= VD0, 1.0\n= Q0.3\n",
    # The filling time, kept over pauses, reset by its button.
    "LD I0.5\nTONR T1, +100\n",
    "LD I0.6\nR T1, 1\n",
    # The scan counter jumped over while I0.7 is on.
    "LD I0.7\nJMP 1\n",
    "LD SM0.0\nINCW VW20\n",
    "LBL 1\n",
    # A bottle taken out of the table through its pointer.
    "LD I1.0\nEU\nFIFO *VD28, VW22\n",
    # The subroutine called twice with IN, IN_OUT and OUT.
    "LD SM0.0\nCALL SBR_0, VW8, VW10, VW12\n",
    "LD SM0.0\nCALL SBR_0, +5, VW14, VW16\n",
    # The timed interrupt every 100 ms.
    "LD SM0.1\nMOVB 100, SMB34\nATCH INT_0, 10\nENI\n",
    "LD T1\n= Q0.4\n",
)

# SBR_0's variables (IN, IN_OUT, OUT: name and data type) and its network: OUT = IN_OUT + IN.
SUBROUTINE_VARIABLES = (("IN", "In1", "INT"), ("IN_OUT", "Acc", "INT"), ("OUT", "Out1", "INT"))
SUBROUTINE = "LD SM0.0\nMOVW #Acc, #Out1\n+I #In1, #Out1\n"

# INT_0's network, an ADD_I box in FBD.
INTERRUPT = "LD SM0.0\n+I +1, VW18\n"

DATA_BLOCK = ('VD40 3.5 //Nominal level\n'
              'VD44 -1.25 //Level offset\n'
              'VB48 "BOTTLE" //Product name\n'
              'VW56 16#00FF //Line mask\n')

# The chart's rows: address, format (the key that picks it in the format list: its first letter,
# End for the last entry String), new value.
CHART = (
    ("AIW0", "Signed", "+16000"),
    ("VD0", "Floating Point", ""),
    ("VD4", "Floating Point", ""),
    ("I0.2", "Bit", "2#1"),
    ("I0.3", "Bit", "2#1"),
    ("VB24", "Binary", ""),
    ("C1", "Signed", ""),
    ("T1", "Signed", ""),
    ("I0.7", "Bit", "2#1"),
    ("VW20", "Unsigned", ""),
    ("VW18", "Hexadecimal", ""),
    ("VB48", "String", ""),
    ("VB49", "ASCII", ""),
)


def import_text():
    """The whole program as a statement-list file for the program block's Import."""
    def networks(texts):
        return "".join("Network %d\n%s" % (i + 1, text) for i, text in enumerate(texts))

    variables = {"IN": "VAR_INPUT", "IN_OUT": "VAR_IN_OUT", "OUT": "VAR_OUTPUT"}
    declared = "".join("%s\n%s:%s;\nEND_VAR\n" % (variables[kind], name, kind_type)
                       for kind, name, kind_type in SUBROUTINE_VARIABLES)
    return ("ORGANIZATION_BLOCK MAIN:OB1\nTITLE=Bottling line\nBEGIN\n" + networks((LATCH,) + MAIN) +
            "END_ORGANIZATION_BLOCK\nSUBROUTINE_BLOCK SBR_0:SBR0\n" + declared + "BEGIN\n" + networks((SUBROUTINE,)) +
            "END_SUBROUTINE_BLOCK\nINTERRUPT_BLOCK INT_0:INT0\nBEGIN\n" + networks((INTERRUPT,)) +
            "END_INTERRUPT_BLOCK\n")


def real_bytes(value):
    """A real as the peer prints its four bytes ("40 a0 00 00" is 5.0)."""
    return " ".join("%02x" % b for b in struct.pack(">f", value))


def word_bytes(value):
    return " ".join("%02x" % b for b in struct.pack(">H", value & 0xFFFF))


def v_bytes(held, offset, count):
    """Bytes of V memory as the peer printed them."""
    return held.get("v", "")[3 * offset:3 * (offset + count) - 1]


def v_word(held, offset):
    text = v_bytes(held, offset, 2).replace(" ", "")
    return int(text, 16) if len(text) == 4 else None


def v_real(held, offset):
    text = v_bytes(held, offset, 4).replace(" ", "")
    return struct.unpack(">f", bytes.fromhex(text))[0] if len(text) == 8 else None
