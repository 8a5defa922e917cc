// A small valid feature record that the tests build on.
#pragma once

#include <string>

namespace featzel_test
{

// A CPU M2 record with eight timers; each test changes what it needs.
inline const std::string kValidFile = R"(format zelkor-dvp 1
# a comment
device CPU M2
    version 0120
    model M2
    china no
    port 0 0 2 4
    port 1 0 2
    protocol 0 1 1 1
    memory I 4
    memory Q 2
    memory M 32
    memory SM 550
    memory S 32
    memory V 2048
    memory V-READABLE 1024
    memory T 8
    memory C 64
    memory AI 64
    memory AQ 64
    memory L 64
    memory SD 512
    memory PROGRAM-RME 3000
    memory BLOCKS 6144
    memory PROGRAM 4096
    memory ONBOARD-AI 2
    memory ONBOARD-AQ 1
    output-table 2
    aq-output-table 32
    di-filters 20
    ai-filters 32
    pulse-catch 16
    modules 7
    intelligent-modules 2
    recipes 4
    datalogs 2
    datalog-record-size 512
    pids 8
    subroutines 64
    interrupts 128
    status-buffer 256
    status-lines 200
    pto-speed 1
    sdb-comm 1
    sdb-difilter 1
    sdb-pulse 0
    hsc 0 0-11
    hsc 2 0 3 5-6
    pto 0 linear
    pto 1 plain
    timer 0 1 retentive
    timer 1-2 10 retentive
    timer 3 1 plain
    timer 4-5 10 plain
    timer 6-7 100 plain
    mc-size 0 2
    supports retentive password password-level4 im-addressing pid-autotune exec-status gather-status read-tod eno
    noopcodes 0xFE92-0xFE94 0xD5
end
)";

} // namespace featzel_test
