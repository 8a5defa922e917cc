#!/usr/bin/env python3
# No two status constants of the sources share a code unless they mean the same: the text
# shown for a code is the one text of that code, so two meanings under one code show one of
# them for the other.
#
# Reads every named constant the sources declare of a status type (STATUSCODE, HRESULT, LONG,
# long, SCODE) or through ZelResult(...) with a literal of the status layout (0xA...., 0xE....),
# and every enumerator given such a literal through a cast or ZelResult(...), groups them by
# code and ends with 1 listing each code whose names are not one of the groups below, with 2
# when the scan found implausibly little.
#
# Usage: check_status_codes.py <source root>

import collections
import os
import re
import sys

SOURCE_DIRS = ("code", "comm", "servers", "utils", "platform", "tools", "devos")
SKIPPED_DIRS = {"tests", "test", "testing", "fuzz", "bench", "third_party", ".git"}
EXTENSIONS = (".h", ".hpp", ".cpp")

DECLARATION = re.compile(
    r"\b(?:inline\s+)?(?:static\s+)?constexpr\s+(?:STATUSCODE|HRESULT|LONG|long|SCODE|DWORD|ULONG)\s+(\w+)\s*=\s*"
    r"(?:ZelResult\s*\(|static_cast<\s*\w+\s*>\s*\(|\(\s*\w+\s*\)\s*|HRESULT\s*\(|LONG\s*\()?\s*(0[xX][0-9A-Fa-f]{8})"
)

# An enumerator of a status enumeration: `NAME = static_cast<LONG>(0xA0040003),`.
ENUMERATOR = re.compile(
    r"^[ \t]*(\w+)\s*=\s*(?:static_cast<\s*\w+\s*>\s*\(|ZelResult\s*\()\s*(0[xX][0-9A-Fa-f]{8})[uUlL]*\s*\)\s*,?[ \t]*(?://.*)?$",
    re.M)

# The codes that several names share on purpose: each is one failure, named in each layer that
# reports it, tests for it or passes it on (the text of the code fits every name). A code here
# keeps exactly these names: a new name under one of them, or a new shared code, fails the
# check. No code joins this table without its names meaning the same.
KNOWN_SHARED = {
    # The controller type does not support the instruction: the macro expansion and the compiler.
    0xA000000B: {"SC_MACRO_NOT_SUPPORTED", "SC_NC_NOT_SUPPORTED"},
    # An operand that is not valid: the statement-list parser and the compiler.
    0xA0000020: {"PD_E_STL_OPERAND", "SC_NC_OPERAND_INVALID"},
    # The instruction has no parameter at the operand's place: the wizards' name for the model's answer.
    0xA0000021: {"SC_OPERAND_DOES_NOT_FIT", "SC_OPERAND_NO_PARAMETER"},
    # The network compiler finds a structure it cannot draw, the document manager passes it on (and
    # tests the compiler's result under its own name).
    0xA000002F: {"SC_DW_NOT_SHOWABLE", "SC_NC_BAD_STRUCTURE"},
    # Not enough memory, in each layer that allocates.
    0xA0000048: {"PE_SC_NO_MEMORY", "SC_DW_NO_MEMORY", "SC_NC_NO_MEMORY", "SC_RECORD_NO_MEMORY", "SC_SL_NO_MEMORY",
        "kOutOfMemory"},
    # The project (or its data block) has compile errors: the run, the online dialogs, the commands, the wizards.
    0xA0000134: {"PD_ONLINE_COMPILE_ERRORS", "SC_DATA_BLOCK_ERRORS", "UDM_E_COMPILE_ERRORS", "kDataBlockErrors"},
    # A project's or unit's password that is missing or wrong: the file, the documents and the program.
    0xA000013E: {"PD_PASSWORD_NEEDED", "SC_DW_BAD_PASSWORD", "SC_PRJ_WRONG_PASSWORD", "kWrongPassword"},
    # Program status: the controller's program is not the project's; the view's name for the loop's answer.
    0xA000015B: {"PE_SC_TIMESTAMP", "SC_SL_PRJ_PLC_DIFFER"},
    # A timer or counter written in bit format: the chart's value check and the status loop.
    0xA0000161: {"SC_BOOL_FOR_TIMER", "SC_SL_TC_BIT_FORMAT"},
    # No execution status: the view's name for the loop's answer (it reports it and asks again).
    0xA0000162: {"PE_SC_CALL_AGAIN", "SC_SL_NO_EXE_STATUS"},
    # The quiet end of a walk over operands: the model's answer and the editors' names for it.
    0xA0000269: {"PE_SC_NO_MORE_OPERANDS", "SC_LAD_NO_MORE", "kNothingThere", "kNothingThereCode"},
    # Nothing (more) found, the end of a search or walk: the model's answer and the editors' names for it.
    0xA000026C: {"PD_STATUS_REPLACED_LAST", "SC_FIND_NOTHING_MORE", "SC_LAD_NO_SPINE", "kNothingMore",
        "kStatusReplacedLast"},
    # No further element: the model's answer and the matrix's name for it.
    0xA000026D: {"PE_SC_NO_MORE_ELEMENTS", "SC_LAD_NO_ELEMENT"},
    # Nothing to delete: the model's answer and the matrix's name for it.
    0xA0000271: {"PE_SC_NOTHING_TO_DELETE", "SC_LAD_NOTHING_TO_DELETE"},
    # A call that does not match its subroutine: the editor's model and the compiler.
    0xA0000274: {"SC_LAD_CALL_MISMATCH", "SC_NC_CALL_MISMATCH"},
    # A call whose subroutine does not exist (so no operand slot): the model's answer, the matrix's name.
    0xA0000275: {"PE_SC_NO_OPERAND_SLOT", "SC_LAD_CALL_NO_SUBROUTINE"},
    # The controller found an error in the downloaded program: the run, the dialogs and the verbs.
    0xA0000323: {"PD_ONLINE_RUN_EDIT_COMPILE", "SC_COM_RUN_EDIT_FAILED", "SC_DLG_DOWNLOAD_COMPILE",
        "UDM_E_DOWNLOAD_COMPILE"},
    # A file that cannot be opened (not found): the records, the project files and the libraries.
    0xA00003E9: {"SC_FILE_OPEN_FAILED", "SC_LIB_FILE_MISSING", "SC_PRJ_FILE_NOT_FOUND"},
    # A project that the current programming mode cannot open: the project file and the legacy import.
    0xA00003F8: {"SC_LEGACY_MODE_REFUSED", "SC_PRJ_NEEDS_IEC_MODE"},
    # A program that cannot be converted to the model: legacy import, comparison and upload.
    0xA00003FA: {"SC_COMPARE_CANNOT_DECODE", "SC_LEGACY_CANNOT_CONVERT", "UDM_E_NOT_SUPPORTED"},
    # A symbolic link at the project file's name that the save does not write through: the
    # project file's refusal and the program's name for it (it then names the link's target).
    0xA00003FE: {"SC_PRJ_LINK_REFUSED", "kLinkRefused"},
    # An empty name: the verbs and the wizard pages.
    0xA0000709: {"SC_POU_NAME_EMPTY", "kEnterName", "kUnnamedStepRoutine"},
    # A text that is not a valid operand: the verbs, the editor and the wizard pages.
    0xA000070C: {"PD_WIZ_BAD_ENTRY", "PE_SC_NOT_AN_OPERAND", "SC_BAD_ADDRESS", "SC_WIZ_BAD_OPERAND", "kIdBadEntry",
        "kMemNoAddress", "kPgBadEntry"},
    # An operand not allowed here (not a V byte): the verbs and the memory pages.
    0xA000070D: {"SC_NOT_A_V_BYTE", "SC_WIZ_OPERAND_ILLEGAL", "kMemNotAVByte"},
    # No free step bits for network read/write: the encoder and the wizard.
    0xA000070E: {"SC_WIZ_NO_STEP_BITS", "kNoStepBits"},
    # A stored configuration row or block that is not what its reader expects: both readers.
    0xA0000711: {"SC_WIZ_BAD_BLOCK", "SC_WIZ_ROW_MISMATCH"},
    # A configuration not read back completely: the readers' answer and the pages that go on with defaults.
    0xA0000715: {"SC_WIZ_CONFIG_NOT_FOUND", "kAsiDefaultConfigAccepted", "kDefaultConfigAccepted",
        "kItDefaultConfigAccepted", "kMdmDefaultConfigAccepted"},
    # No free block of V memory of the size: the memory pages.
    0xA0000718: {"SC_NO_FREE_REGION", "kNoFreeRegion"},
    # A name no symbol table defines: the verb's answer and the page that offers to define it.
    0xA000071D: {"SC_SYMBOL_UNDEFINED", "SC_WIZ_SYMBOL_UNDEFINED"},
    # Name checks of the records and of the wizards: empty, too long, taken (a wizard's item named
    # like one of the user's is a name already used).
    0xA000072A: {"SC_NAME_EMPTY", "SC_WIZ_NAME_EMPTY"},
    0xA000072B: {"SC_NAME_TOO_LONG", "SC_WIZ_NAME_TOO_LONG"},
    0xA000072C: {"SC_NAME_IN_USE", "SC_WIZ_ITEM_NOT_OWN", "SC_WIZ_NAME_TAKEN"},
    # The object managers' answers for a missing unit, network, element or row, and the names the
    # compiler, the documents, the editors and the clipboard test them under.
    0xA00007D2: {"PE_NO_SUCH_TEXT", "SC_DW_NO_POU_NAME", "SC_NC_NO_POU_SYMBOL", "SC_OBJ_NO_POU"},
    0xA00007D3: {"PE_NOTHING_TO_FORMAT", "SC_OBJ_NO_NETWORK"},
    0xA00007D4: {"PE_NO_SUCH_LINE", "SC_OBJ_NO_ELEMENT"},
    0xA00007D5: {"SC_CHT_NO_ROW", "SC_OBJ_ROW_FAILED"},
    # A symbol or local variable without an address: each layer that resolves one.
    0xA00007D7: {"SC_DW_GLOBAL_NOT_ADDRESS", "SC_NC_SYMBOL_NOT_ADDRESS", "SC_NO_SYMBOL_ADDRESS",
        "SC_OBJ_SYMBOL_NOT_FOUND", "SC_SYM_NOT_VALID"},
    0xA00007D8: {"SC_DW_LOCAL_NOT_ADDRESS", "SC_NC_LOCAL_NOT_ADDRESS", "SC_OBJ_LOCAL_NOT_FOUND"},
    # The symbol table file cannot be read or written: the object and document managers.
    0xA00007DA: {"SC_OBJ_SYMBOL_FILE_FAILED", "SC_SYM_FILE_FAILED"},
    # No project open: the object managers, the shell and the wizard verbs.
    0xA00007DE: {"PD_NO_PROJECT", "SC_OBJ_NO_PROJECT", "SC_WIZ_NO_WIZARD_LIST"},
    # The notices of a placed library instruction: the model's and the matrix's names.
    0xA00008D0: {"PE_SC_REFRESH_EDITORS_1", "SC_LAD_LIB_PLACED"},
    0xA00008D6: {"PE_SC_REFRESH_EDITORS_2", "SC_LAD_LIB_SYMBOLS_ADDED"},
    0xA00008DB: {"PE_SC_REFUSED_REFRESH", "SC_LAD_LIB_NOTICE"},
    # Libraries: already loaded, not found, usage changed; the project list and the dialogs.
    0xA00008D7: {"SC_LIB_ALREADY_LOADED", "kLibraryListed"},
    0xA00008DA: {"SC_LIB_FILE_NOT_FOUND", "SC_LIB_NOT_FOUND", "SC_OBJ_LIB_NOT_FOUND"},
    0xA00008DC: {"SC_OBJ_LIB_USAGE_CHANGED", "kMemUsageChanged", "kUsageChanged"},
    # Symbol checks (bad name, bad value, name or value taken, type misfit): the symbol verbs and
    # managers, the wizards and the dialogs that test their answers.
    0xA0000967: {"SC_SYM_BAD_NAME_TEXT", "SC_VAR_BAD_NAME", "SC_WIZ_NOT_NAME", "kBadName1"},
    0xA0000968: {"SC_SYM_BAD_ADDRESS", "SC_SYM_BAD_VALUE_TEXT", "SC_WIZ_NOT_CONSTANT", "kBadAddress1"},
    0xA000096B: {"SC_SYMBOL_NOT_UNIQUE", "SC_SYM_NAME_USED", "SC_WIZ_SYMBOL_NAME_TAKEN", "kBadName2",
        "kNameIsSymbol", "kNameTaken", "kPgSymbolTaken"},
    0xA000096C: {"SC_SYM_VALUE_USED", "kBadAddress2"},
    0xA000096E: {"SC_SYM_TYPE_MISFIT", "kBadDataType"},
    # A clipboard that holds nothing to paste here: the clipboard's answer and the chart editor's name.
    0xA0000BC0: {"PD_STATUS_PASTE_BAD_CLIP", "SC_CLIP_NOTHING_TO_PASTE"},
    # Status chart limits and ranges: the chart manager, the status loop and the chart editor.
    0xA00009C9: {"SC_CHT_TOO_MANY_ROWS", "SC_SL_CHART_TOO_MANY"},
    0xA00009DC: {"PD_STATUS_TREND_LOW_RANGE", "SC_CHT_BAD_LOW"},
    0xA00009DD: {"PD_STATUS_TREND_HIGH_RANGE", "SC_CHT_BAD_HIGH"},
    0xA0000A28: {"PD_STATUS_ROW_OUT_OF_RANGE", "kStatusRowOutside"},
    # A text that names no data type or format: the verbs' answer, and the table editors' names for
    # it (a symbol edit left as it was; a paste of such rows shown as no chart rows).
    0xA0000A2B: {"PD_STATUS_PASTE_NO_FORMAT", "SC_FORMAT_UNKNOWN", "SC_SYM_NO_DATA_TYPE", "SC_WIZ_NO_DATA_TYPE",
        "kStatusNothingChanged"},
    # The text shown for copied rows that do not fit: the chart and symbol editors.
    0xA0000A33: {"PD_STATUS_PASTE_NOT_FITTING_SHOWN", "kStatusPasteRefused"},
    # A statement-list syntax error: the parser and the compiler.
    0xA0000A8C: {"PD_E_STL_SYNTAX", "SC_NC_STL_SYNTAX"},
    # An import file that cannot be read: the verb and the command.
    0xA0000A8F: {"SC_IMPORT_FAILED", "kImportFileUnreadable"},
    # A word too long to be read: the statement-list and the data-block parsers.
    0xA0000A91: {"PD_E_STL_TOKEN_OVERFLOW", "PD_E_TOKEN_OVERFLOW"},
    # An address beyond V memory: the data-block parser and compiler, the wizards' memory pages.
    0xA0000AD3: {"PD_E_DB_RANGE", "SC_BEYOND_V", "SC_DB_RANGE"},
    # A data-block line that could not be read: the parser, the compiler and the line's stored status.
    0xA0000AD4: {"PD_E_DB_SYNTAX", "SC_DB_NOT_BIT", "SC_DB_NOT_PARSED"},
    # A bit number that is not 0 to 7: the parser and the compiler.
    0xA0000AE3: {"PD_E_STL_BIT_NUMBER", "SC_NC_BIT_NUMBER"},
    # A text longer than the caller's buffer: the executive and the services.
    0xA0000AF9: {"EXEC_BUFFER_TOO_SMALL", "SC_SRV_BUFFER_TOO_SMALL"},
    # No signature for what was asked: the signature server and the find that tests its answer.
    0xA0030001: {"SIGZEL_E_NOT_FOUND", "kSigUnknownInstruction"},
    # The block builder's code for a block it cannot decode, under the name the comparison knows it by.
    0xA0040011: {"eBLOCKZel_ERROR_CANNOT_DECODE", "eBLOCKZel_ERROR_NOT_SUPPORTED"},
    # No feature record: the feature server's answer and the project link that tests it.
    0xA0060005: {"FEATURES_FROM_DEVICE", "eDEVICEZel_ERROR_NO_RECORD"},
    # The controller's refusals as the communication layer reports them, and the names the run and
    # the online dialogs and editors test them under.
    0xA0080002: {"PD_ONLINE_MODE_REFUSED", "UDM_E_RME_REFUSED", "eCOMMZel_ERROR_SWITCH_POS"},
    0xA0080008: {"UDM_E_DOWNLOAD_COMPILE_PLC", "eCOMMZel_ERROR_COMPILE"},
    0xA0080009: {"UDM_E_NO_DATA_BLOCKS", "eCOMMZel_ERROR_BLOCK_TYPE"},
    0xA008000B: {"UDM_E_BLOCK_NOT_FOUND", "eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT"},
    0xA0080010: {"PD_NEEDS_PASSWORD", "PD_ONLINE_NEEDS_PASSWORD", "PD_STATUS_PASSWORD_NEEDED",
        "PE_PASSWORD_REQUIRED", "PE_SC_PASSWORD", "eCOMMZel_ERROR_PROTECTION", "kAsiPasswordWanted",
        "kPasswordNeeded", "kStatPasswordRequired"},
    0xA0080012: {"PD_ONLINE_WRONG_PASSWORD", "eCOMMZel_ERROR_PASSWORD"},
    0xA0080022: {"PD_ONLINE_CLOCK_NOT_SET", "eCOMMZel_ERROR_CLOCK_NOT_SET"},
    0xA0088004: {"PD_ONLINE_TIMEOUT", "eCOMMZel_ERROR_TIMEOUT"},
    0xA008802D: {"PD_ONLINE_INVALID_IP", "eCOMMZel_ERROR_INVALID_IP_ADDRESS"},
}


def collect(root):
    codes = collections.defaultdict(dict)
    for top in SOURCE_DIRS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS]
            for name in files:
                if not name.endswith(EXTENSIONS):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                matches = list(DECLARATION.finditer(text)) + list(ENUMERATOR.finditer(text))
                for match in matches:
                    code = int(match.group(2), 16)
                    if code >> 28 not in (0xA, 0xE):
                        continue
                    line = text.count("\n", 0, match.start()) + 1
                    codes[code].setdefault(match.group(1), os.path.relpath(path, root) + ":" + str(line))
    return codes


def clashes(codes):
    found = []
    for code, names in sorted(codes.items()):
        # The internal codes (0xE...) all read "an internal error" of their kind.
        if len(names) < 2 or code >> 28 == 0xE:
            continue
        if set(names) <= KNOWN_SHARED.get(code, set()):
            continue
        found.append((code, names))
    return found


def main(argv):
    if len(argv) != 2:
        print("usage: check_status_codes.py <source root>", file=sys.stderr)
        return 2
    codes = collect(argv[1])
    if sum(len(names) for names in codes.values()) < 300:
        print("check_status_codes: only %d status constants found" % len(codes), file=sys.stderr)
        return 2
    found = clashes(codes)
    for code, names in found:
        print("0x%08X is shared by: %s" % (code, ", ".join("%s (%s)" % (n, p) for n, p in sorted(names.items()))))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
