// PdWizardDataMgr: the high-speed counter generator: the initialisation subroutine, the
// routines of the counter's events and the chain of CV = PV steps.
#include <Datawarden/wizard/PdWizardDataMgr.h>

#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/wizard/PdWizardStlEmitter.h>
#include <Featserver/IDeviceZelFeatures.h>
#include <Sysbase/project/PdProjectList.h>
#include <Ifaceset/wizard/EXHSCWizardConfiguration.h>
#include <Sysbase/project/PdString.h>

#include <set>
#include <string>

namespace
{

[[noreturn]] void ThrowHscStatus(LONG status, int line)
{
    ThrowStatusCode(status, line, "wizdatamgr");
}

// Event kinds of a counter.
constexpr int HscEventReset = 1;
constexpr int HscEventDirection = 2;
constexpr int HscEventCvEqPv = 4;

// Instruction ids of the generated code.
constexpr WORD HscLoadBit = 510;
constexpr WORD HscMoveByte = 780;
constexpr WORD HscMoveDWord = 782;
constexpr WORD HscDefine = 703;
constexpr WORD HscAttach = 755;
constexpr WORD HscDetach = 756;
constexpr WORD HscEnableInterrupts = 753;
constexpr WORD HscRun = 704;

// Parameters of the tables below.
enum HscParam : int
{
    HscBase,        // the counter's control byte offset in SM
    HscCounter,     // counter number
    HscMode,        // counting mode
    HscControl,     // the control byte to write
    HscRoutine,     // number of the routine to attach
    HscEvent,       // event number
    HscCurrent,     // the current value (an operand)
    HscPreset,      // the preset value (an operand)
    HscControlText, // comment of the control byte line
    HscAttachText,  // comment of an attach line
    HscCurrentText, // comment of a step's CV line
    HscPresetText,  // comment of a step's PV line
};

const WizLine HscAlwaysOn{HscLoadBit, {WizBit(AREA_SM, 0, 0)}, {}};
const WizLine HscWriteControl{
    HscMoveByte,
    {WizLit(LITERAL_HEX, OPSIZE_BYTE, 0, HscControl), WizAddr(AREA_SM, OPSIZE_BYTE, 0, HscBase)},
    WizText::FromParam(HscControlText)};
const WizLine HscInitCurrent{
    HscMoveDWord, {WizWhole(HscCurrent), WizAddr(AREA_SM, OPSIZE_DWORD, 1, HscBase)}, WizText::FromId(11382)};
const WizLine HscInitPreset{
    HscMoveDWord, {WizWhole(HscPreset), WizAddr(AREA_SM, OPSIZE_DWORD, 5, HscBase)}, WizText::FromId(11383)};
const WizLine HscDefineCounter{
    HscDefine,
    {WizLit(LITERAL_UNSIGNED, OPSIZE_BYTE, 0, HscCounter), WizLit(LITERAL_UNSIGNED, OPSIZE_BYTE, 0, HscMode)},
    {}};
const WizLine HscAttachRoutine{
    HscAttach,
    {WizLit(LITERAL_UNSIGNED, OPSIZE_BYTE, 0, HscRoutine), WizLit(LITERAL_UNSIGNED, OPSIZE_BYTE, 0, HscEvent)},
    WizText::FromParam(HscAttachText)};
const WizLine HscDetachEvent{HscDetach, {WizLit(LITERAL_UNSIGNED, OPSIZE_BYTE, 0, HscEvent)}, {}};
const WizLine HscEnable{HscEnableInterrupts, {}, {}};
const WizLine HscRunCounter{HscRun, {WizLit(LITERAL_UNSIGNED, OPSIZE_WORD, 0, HscCounter)}, {}};
const WizLine HscStepCurrent{
    HscMoveDWord,
    {WizLit(LITERAL_SIGNED, OPSIZE_DWORD, 0, HscCurrent), WizAddr(AREA_SM, OPSIZE_DWORD, 1, HscBase)},
    WizText::FromParam(HscCurrentText)};
const WizLine HscStepPreset{
    HscMoveDWord,
    {WizLit(LITERAL_SIGNED, OPSIZE_DWORD, 0, HscPreset), WizAddr(AREA_SM, OPSIZE_DWORD, 5, HscBase)},
    WizText::FromParam(HscPresetText)};

const char* const HscLineBreak = "\r\n";

bool ModeIn(int mode, std::initializer_list<int> modes)
{
    for (int m : modes)
        if (m == mode)
            return true;
    return false;
}

// The text of an event kind, formatted with the counter.
CString EventText(int kind, int counter)
{
    const int id = kind == HscEventReset ? 11215 : kind == HscEventDirection ? 11216 : 11217;
    return WizFormat(id, {counter});
}

int EventTextId(int kind)
{
    return kind == HscEventReset ? 11215 : kind == HscEventDirection ? 11216 : 11217;
}

CString GeneratedComment()
{
    return WizFormat(10019, {WizLoadText(10011)});
}

// The literal value of an operand for the network comment, or false when it is none.
bool LiteralValue(const COperand& operand, LONG& value)
{
    if (operand.m_nKind != OPERAND_LITERAL)
        return false;
    value = static_cast<LONG>(operand.m_Literal.m_Data.m_ulValue);
    return true;
}

struct HscEventRoutine
{
    int m_nKind;
    int m_bEnabled;
    CString m_strName;
};

// The names of the routines a run creates, checked before anything is created: each a name
// a wizard may give, none the name of a unit the project has, and no two the same. A step
// may name a routine the run creates itself (it then reuses it), never one of the user's.
void CheckHscNames(const EXHSCWizardConfiguration& config, const HscEventRoutine (&events)[3])
{
    std::set<std::string> created;
    auto create = [&](const CString& name)
    {
        PdWizardDataMgr::ValidateGeneratedName(name);
        Pd_ID existing;
        if (g_PouDataMgr.FindPouByName(name.Str().c_str(), existing) == 0 || !created.insert(name.Str()).second)
            ThrowHscStatus(SC_WIZ_NAME_TAKEN, __LINE__);
    };
    create(config.m_strInitName);
    for (const HscEventRoutine& event : events)
        if (event.m_bEnabled)
            create(event.m_strName);
    if (!config.m_bCvEqPvAttached)
        return;
    for (const EXHSC_Step& step : config.m_Steps)
    {
        if (!step.m_bInterruptAttached || created.count(step.m_strInterruptName.Str()) != 0)
            continue;
        create(step.m_strInterruptName);
    }
}

// The last interrupt routine of the name, or false.
bool FindInterruptRoutine(const CString& name, Pd_ID& id)
{
    WORD count = 0;
    LONG status = g_PouDataMgr.GetCount(PD_IDTYPE_INT, count);
    if (status != 0)
        ThrowHscStatus(status, __LINE__);
    for (int i = count - 1; i >= 0; --i)
    {
        Pd_ID candidate;
        status = g_PouDataMgr.GetId(PD_IDTYPE_INT, static_cast<WORD>(i), candidate);
        if (status != 0)
            ThrowHscStatus(status, __LINE__);
        PdString text;
        status = g_PouDataMgr.GetName(candidate, text);
        if (status != 0)
            ThrowHscStatus(status, __LINE__);
        if (text.m_Text == name)
        {
            id = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

int PdWizardDataMgr::GetSMOffset(int counter)
{
    static const int Offsets[] = {37, 47, 57, 137, 147, 157};
    return counter >= 0 && counter < 6 ? Offsets[counter] : 0;
}

int PdWizardDataMgr::GetEventNumber(int counter, int kind)
{
    // Rows: counters 0 to 5; columns: external reset, direction changed, CV = PV.
    static const int Events[6][3] = {{28, 27, 12}, {15, 14, 13}, {18, 17, 16}, {0, 0, 32}, {31, 30, 29}, {0, 0, 33}};
    if (counter > 5 || counter < 0)
        return 12;
    switch (kind)
    {
    case HscEventReset:
        return Events[counter][0];
    case HscEventDirection:
        return Events[counter][1];
    case HscEventCvEqPv:
        return Events[counter][2];
    default:
        return 0;
    }
}

void PdWizardDataMgr::GenerateHSCInitByte(const EXHSCWizardConfiguration& config, BYTE& byte, CString& comment)
{
    const int mode = config.m_nMode;
    comment = WizLoadText(11221);
    if (config.m_nDirection == 0)
    {
        byte |= 0x08;
        comment += WizLoadText(11202);
    }
    else
        comment += WizLoadText(11203);
    if (ModeIn(mode, {1, 2, 4, 5, 7, 8, 10, 11}))
    {
        if (config.m_nResetLevel == 1)
        {
            byte |= 0x01;
            comment += WizLoadText(11205);
        }
        else
            comment += WizLoadText(11204);
    }
    if (ModeIn(mode, {2, 5, 8, 11}))
    {
        if (config.m_nStartLevel == 1)
        {
            byte |= 0x02;
            comment += WizLoadText(11207);
        }
        else
            comment += WizLoadText(11206);
    }
    if (ModeIn(mode, {9, 10, 11}))
    {
        if (config.m_nRate == 1)
        {
            byte |= 0x04;
            comment += WizLoadText(11211);
        }
        else
            comment += WizLoadText(11212);
    }
    byte |= 0xF0;
    comment += WizLoadText(11210);
}

LONG PdWizardDataMgr::EncodeHSC(EXHSCWizardConfiguration& config)
{
    // A counter or mode the controller type definitely lacks is refused before anything is
    // generated.
    if (IDeviceZelFeatures* pFeatures = g_pProject != nullptr ? g_pProject->GetProjectProfile() : nullptr)
    {
        BOOL counter = TRUE;
        BOOL mode = TRUE;
        if ((SUCCEEDED(pFeatures->IsHSCSupported(config.m_nCounter, &counter)) && !counter) ||
            (SUCCEEDED(pFeatures->IsHSCModeSupported(config.m_nCounter, config.m_nMode, &mode)) && !mode))
            return SC_WIZ_KIND_NOT_OFFERED;
    }
    const LONG status = ReadEditor();
    if (status != 0)
        return status;
    return WizRunGeneration([&]() { return GenerateHSC(config); });
}

LONG PdWizardDataMgr::GenerateHSC(EXHSCWizardConfiguration& config)
{
    const int counter = config.m_nCounter;
    const int mode = config.m_nMode;
    const int base = GetSMOffset(counter);
    const HscEventRoutine events[3] = {
        {HscEventReset, config.m_bExternalResetAttached, config.m_strExternalResetName},
        {HscEventDirection, config.m_bDirectionAttached, config.m_strDirectionName},
        {HscEventCvEqPv, config.m_bCvEqPvAttached, config.m_strCvEqPvName},
    };
    CheckHscNames(config, events);

    // The initialisation subroutine.
    Pd_ID init;
    GeneratePOU(PD_IDTYPE_SBR, config.m_strInitName.Str().c_str(), init);
    SetPOUProperties(init, PdString(WizLoadText(10027)),
                     PdString(GeneratedComment() + WizFormat(10022, {counter, mode}) + WizLoadText(10025)));

    BYTE control = 0;
    CString controlText;
    GenerateHSCInitByte(config, control, controlText);
    WizParams params;
    params.Value(HscBase, base)
        .Value(HscCounter, counter)
        .Value(HscMode, mode)
        .Value(HscControl, control)
        .Text(HscControlText, controlText)
        .Operand(HscCurrent, config.m_Current)
        .Operand(HscPreset, config.m_Preset);

    CString comment = WizFormat(11197, {counter}) + HscLineBreak + WizFormat(11198, {counter, mode});
    LONG value = 0;
    if (LiteralValue(config.m_Current, value))
        comment += WizFormat(11200, {value});
    if (LiteralValue(config.m_Preset, value))
        comment += WizFormat(11201, {value});
    comment += WizLoadText(config.m_nDirection != 0 ? 11203 : 11202);
    for (const HscEventRoutine& event : events)
    {
        if (!event.m_bEnabled)
            continue;
        comment += HscLineBreak;
        comment += WizFormat(
            11213, {event.m_strName, GetEventNumber(counter, event.m_nKind), EventText(event.m_nKind, counter)});
    }
    comment += HscLineBreak;
    comment += WizLoadText(11218);

    PdWizardStlEmitter initCode(*this, init, params);
    initCode.BeginNetwork(0, WizText::FromId(10027));
    initCode.NetworkComment(comment);
    initCode.Lines({HscAlwaysOn, HscWriteControl, HscInitCurrent, HscInitPreset, HscDefineCounter});

    // The routines of the events, each attached in the initialisation subroutine.
    Pd_ID current;
    bool bHasCurrent = false;
    for (const HscEventRoutine& event : events)
    {
        if (!event.m_bEnabled)
            continue;
        Pd_ID routine;
        GeneratePOU(PD_IDTYPE_INT, event.m_strName.Str().c_str(), routine);
        SetPOUProperties(routine, PdString(WizLoadText(10027)),
                         PdString(GeneratedComment() +
                                  WizFormat(WizFormat(10021, {WizLoadText(EventTextId(event.m_nKind))}), {counter})));
        if (event.m_nKind != HscEventCvEqPv)
        {
            GenerateNetwork(routine, 0, WizLoadText(10027));
            SetNetworkComment(routine, 0, EventText(event.m_nKind, counter));
        }
        params.Value(HscRoutine, routine.offset)
            .Value(HscEvent, GetEventNumber(counter, event.m_nKind))
            .Text(HscAttachText, WizFormat(11214, {event.m_strName, EventText(event.m_nKind, counter)}));
        initCode.Line(HscAttachRoutine);
        if (event.m_nKind != HscEventCvEqPv)
            ReverseCompileIfNecessary(routine);
        else
        {
            current = routine;
            bHasCurrent = true;
        }
    }
    initCode.Lines({HscEnable, HscRunCounter});
    ReverseCompileIfNecessary(init);

    if (!bHasCurrent)
        return 0;

    // The steps: each one's network goes on top of the routine that runs it.
    const int stepCount = static_cast<int>(config.m_Steps.size());
    const int cvEvent = GetEventNumber(counter, HscEventCvEqPv);
    for (int i = 0; i < stepCount; ++i)
    {
        const EXHSC_Step& step = config.m_Steps[static_cast<size_t>(i)];
        CString stepComment =
            WizFormat(11225, {i + 1, stepCount, counter}) + HscLineBreak + WizFormat(11199, {counter});
        BYTE stepControl = 0x80;
        CString controlComment = WizLoadText(11221);
        if (step.m_bUpdateCurrent)
        {
            stepComment += WizFormat(11200, {step.m_nNewCurrent});
            stepControl |= 0x40;
            controlComment += WizLoadText(11209);
        }
        if (step.m_bUpdatePreset)
        {
            stepComment += WizFormat(11201, {step.m_nNewPreset});
            stepControl |= 0x20;
            controlComment += WizLoadText(11208);
        }
        if (step.m_bUpdateDirection)
        {
            const int directionText = step.m_nNewDirection == 0 ? 11202 : 11203;
            stepComment += WizLoadText(directionText);
            stepControl |= step.m_nNewDirection == 0 ? 0x18 : 0x10;
            controlComment += WizLoadText(directionText);
        }
        if (step.m_bInterruptAttached)
        {
            stepComment += HscLineBreak;
            stepComment += WizFormat(11213, {step.m_strInterruptName, cvEvent, EventText(HscEventCvEqPv, counter)});
        }
        stepComment += HscLineBreak;
        stepComment += WizLoadText(11219);

        params.Value(HscControl, stepControl)
            .Text(HscControlText, controlComment)
            .Value(HscCurrent, step.m_nNewCurrent)
            .Value(HscPreset, step.m_nNewPreset)
            .Text(HscCurrentText, WizFormat(11200, {step.m_nNewCurrent}))
            .Text(HscPresetText, WizFormat(11201, {step.m_nNewPreset}))
            .Value(HscEvent, cvEvent);

        PdWizardStlEmitter stepCode(*this, current, params);
        stepCode.BeginNetwork(0, WizText::FromId(10027));
        stepCode.NetworkComment(stepComment);
        stepCode.Lines({HscAlwaysOn, HscWriteControl});
        if (step.m_bUpdateCurrent)
            stepCode.Line(HscStepCurrent);
        if (step.m_bUpdatePreset)
            stepCode.Line(HscStepPreset);

        if (!step.m_bInterruptAttached)
        {
            if (stepCount > 1)
                stepCode.Line(HscDetachEvent);
            stepCode.Line(HscRunCounter);
            ReverseCompileIfNecessary(current);
            continue;
        }
        Pd_ID next;
        if (!FindInterruptRoutine(step.m_strInterruptName, next))
        {
            GeneratePOU(PD_IDTYPE_INT, step.m_strInterruptName.Str().c_str(), next);
            CString routineComment = GeneratedComment();
            if (i + 1 < stepCount)
                routineComment += WizFormat(WizFormat(10021, {WizLoadText(11225)}), {i + 2, stepCount, counter});
            SetPOUProperties(next, PdString(WizLoadText(10027)), PdString(routineComment));
            if (i + 1 == stepCount)
            {
                GenerateNetwork(next, 0, WizLoadText(10027));
                ReverseCompileIfNecessary(next);
            }
        }
        params.Value(HscRoutine, next.offset)
            .Text(HscAttachText, WizFormat(11214, {step.m_strInterruptName, EventText(HscEventCvEqPv, counter)}));
        stepCode.Lines({HscAttachRoutine, HscRunCounter});
        ReverseCompileIfNecessary(current);
        current = next;
    }
    return 0;
}
