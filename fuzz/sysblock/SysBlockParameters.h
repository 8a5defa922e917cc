// The parameters of the system block that a controller's system data carries, with the page
// index each is read for; the fuzz target and its seed program choose from this one list.
#pragma once

#include <array>

namespace zelfuzz
{

struct SysBlockParameter
{
    int number;
    int index;
};

inline constexpr std::array<SysBlockParameter, 17> SysBlockParameters = {{{3, 0},
                                                                          {128, 0},
                                                                          {128, 1},
                                                                          {14, 0},
                                                                          {15, 0},
                                                                          {2, 0},
                                                                          {142, 0},
                                                                          {143, 0},
                                                                          {144, 0},
                                                                          {145, 0},
                                                                          {146, 0},
                                                                          {147, 0},
                                                                          {6, 0},
                                                                          {6, 1},
                                                                          {6, 2},
                                                                          {6, 3},
                                                                          {6, 4}}};

} // namespace zelfuzz
