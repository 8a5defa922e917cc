// Status codes of the model: the codes of this library, throwing a code with its trace
// line, and the catch-and-return helper of every exported function.
//
// A status code is a LONG in the layout of a COM result: 0 success, 0xA000xxxx errors and
// warnings the user sees, 0xE000xxxx internal errors, 0xA008xxxx communication errors.
// Inside the model a failing step throws its code as a CStatusException; every exported
// function runs its body through ZelCatchStatus and returns the code.
#pragma once

#include <exception>
#include <new>
#include <utility>
#include <type_traits>

#include <afx/CException.h>
#include <win/WinTypes.h>

using STATUSCODE = LONG;

// Codes produced by the classes of this library. The text shown for a code is the text
// whose id is the whole code.
inline constexpr STATUSCODE SC_RECORD_VERSION_UNKNOWN = ZelResult(0xA0000727);
inline constexpr STATUSCODE SC_FILE_FORMAT_ERROR = ZelResult(0xA0000728);
inline constexpr STATUSCODE SC_FILE_OPEN_FAILED = ZelResult(0xA00003E9);
// A name typed with a letter that the project's code page cannot hold.
inline constexpr STATUSCODE SC_NAME_NOT_IN_CODE_PAGE = ZelResult(0xA0000729);
inline constexpr STATUSCODE SC_NAME_EMPTY = ZelResult(0xA000072A);
inline constexpr STATUSCODE SC_NAME_TOO_LONG = ZelResult(0xA000072B);
inline constexpr STATUSCODE SC_NAME_IN_USE = ZelResult(0xA000072C);
inline constexpr STATUSCODE SC_PROFILE_TOO_MANY_STEPS = ZelResult(0xA0000708);
inline constexpr STATUSCODE SC_RECORD_NO_MEMORY = ZelResult(0xA0000048);
inline constexpr STATUSCODE SC_INTERNAL_BAD_LITERAL_WIDTH = ZelResult(0xE0000AF2);
inline constexpr STATUSCODE SC_INTERNAL_INDEX_OUT_OF_RANGE = ZelResult(0xE0000AFF);
// A stored record that is short or whose contents contradict themselves: the project
// file's "corrupt file" code. Every bounded read of a stored form throws it.
inline constexpr STATUSCODE SC_PRJ_FILE_CORRUPT = ZelResult(0xA00003F6);
// The standard COM results that the library also produces: E_POINTER (a required
// pointer is null), E_FAIL (an instruction or operand cannot be encoded or decoded) and
// E_OUTOFMEMORY (no memory for a buffer), from win/WinTypes.h.

// The exception that carries a status code. It stands for the system's "code thrown as a
// long": it derives from nothing, so no handler for std::exception takes it by accident,
// and it converts to LONG, so a handler reads it like the long it replaces:
//     catch (const CStatusException& code) { return code; }
class CStatusException final
{
public:
    explicit CStatusException(STATUSCODE code) noexcept : m_code(code) {}

    STATUSCODE GetStatusCode() const noexcept { return m_code; }
    operator STATUSCODE() const noexcept { return m_code; }

private:
    STATUSCODE m_code;
};

// Writes "Throw!!!! STATUSCODE <decimal> (0x<hex>) on LINE:<line> in FILE:<file>\n" to the
// debug output (nothing for code 0): the trace line of every failing step.
void TraceStatusCode(long code, int line, const char* file);

// Writes the trace line of TraceStatusCode, then throws the code as a CStatusException.
[[noreturn]] void ThrowStatusCode(long code, int line, const char* file);

// Throws a code with the line and file of the throwing statement.
#define THROW_STATUS(code) ThrowStatusCode((code), __LINE__, __FILE__)

namespace zelstatus
{
// Writes the trace line for an exception that is not a status code and returns E_FAIL.
LONG ReportUnknownException(const char* what) noexcept;
} // namespace zelstatus

// Runs the body of an exported function and returns its status: the body's own result
// when it returns one (LONG/HRESULT), else 0; a thrown status code; E_OUTOFMEMORY when
// memory ran out (std::bad_alloc or the framework's CMemoryException*); E_FAIL, after a
// trace line naming it, for any other exception, so that nothing crosses the library
// boundary. Framework exceptions are deleted here. Internal codes (0xE000xxxx) are
// returned like any other: what they end is the executive interface's decision.
template <class F> LONG ZelCatchStatus(F&& body) noexcept
{
    try
    {
        if constexpr (std::is_void_v<std::invoke_result_t<F>>)
        {
            std::forward<F>(body)();
            return 0;
        }
        else
        {
            return static_cast<LONG>(std::forward<F>(body)());
        }
    }
    catch (const CStatusException& code)
    {
        return code.GetStatusCode();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        return E_OUTOFMEMORY;
    }
    catch (CException* e)
    {
        e->Delete();
        return zelstatus::ReportUnknownException("framework exception");
    }
    catch (const std::exception& e)
    {
        return zelstatus::ReportUnknownException(e.what());
    }
    catch (...)
    {
        return zelstatus::ReportUnknownException(nullptr);
    }
}
