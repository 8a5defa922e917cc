# Helpers that every target of the tree uses, so that all libraries, tests,
# benchmarks and fuzz targets are built the same way.
include_guard(GLOBAL)

# Warnings are errors in the checked tree (ZEL_WERROR), which CI builds; the release and
# fuzz trees that a user builds report them but never stop on them, since another compiler
# or optimisation level can warn falsely. The few that are switched off stay off for a reason:
#  - unused-parameter: COM-style interface methods keep the parameters of their
#    interface even where an implementation ignores them.
#  - overloaded-virtual (clang, fuzz tree only): model classes add overloads beside an
#    inherited virtual of the same name (a folder's GetProtection beside the object's),
#    as the class design has them; g++ does not warn on it in -Wall.
set(ZEL_WARNINGS -Wall -Wextra -Wno-unused-parameter)
set(ZEL_C_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(ZEL_WERROR)
    list(APPEND ZEL_WARNINGS -Werror)
    list(APPEND ZEL_C_WARNINGS -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND ZEL_WARNINGS -Wno-overloaded-virtual)
endif()

function(zel_target_defaults target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    target_compile_features(${target} PRIVATE cxx_std_20)
    target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:${ZEL_WARNINGS}>
        $<$<COMPILE_LANGUAGE:C>:${ZEL_C_WARNINGS}>)
endfunction()

# Test code (test bodies, test peers, seed programs) is compiled with ZEL_TEST_CXX_FLAGS
# after the tree's own flags, so that the checked tree can build it at -O0 while the product
# code it tests keeps -O1 under the sanitizers: GoogleTest bodies cost twice as much to
# optimise as to compile and gain nothing from it. GoogleTest's headers are precompiled once
# (ZelTestHeaders) for every test program.
set(ZEL_TEST_CXX_FLAGS "" CACHE STRING "Extra compiler flags for test code only")
function(zel_test_code_defaults target)
    # Test code has flags of its own, so it never reuses a header precompiled for product code.
    set_target_properties(${target} PROPERTIES ZEL_TEST_CODE TRUE)
    if(ZEL_TEST_CXX_FLAGS)
        separate_arguments(flags UNIX_COMMAND "${ZEL_TEST_CXX_FLAGS}")
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${flags}>)
    endif()
endfunction()

# Every test program reuses one precompiled header of GoogleTest and GoogleMock, made by
# ZelTestHeaders. A precompiled header is only used where it was compiled the same way, so
# all of them are compiled position-independent, as Qt asks of the programs that link it
# (-Winvalid-pch makes a header that goes unused an error in the checked tree).
function(zel_test_headers target)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fPIC -Winvalid-pch>)
    target_precompile_headers(${target} ${ARGN})
endfunction()

# zel_add_library(Name SHARED|STATIC|INTERFACE
#                 [SOURCES ...] [DEPENDS public libs ...] [PRIVATE_DEPENDS ...])
# Public headers live in include/ beside the sources.
function(zel_add_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    if(kind STREQUAL "INTERFACE")
        target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
        return()
    endif()
    target_include_directories(${name}
        PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    zel_target_defaults(${name})
    # Shared libraries and server modules are installed, in the private library folder where
    # they find each other; static ones live on in what links them.
    if(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE")
        set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
        install(TARGETS ${name} LIBRARY DESTINATION ${ZEL_INSTALL_LIBDIR})
    endif()
endfunction()

# What every test finds in its environment, whichever helper (or plain add_test) registered
# it: the tree's own font configuration, so that the pictures of the window tests are drawn as
# their golden pictures were whatever the machine's fontconfig rules (testing/fonts.conf), and
# the one suppression file of the leak checker, for leaks inside system libraries only
# (testing/lsan.supp). Leak checker options given from outside are kept beside it.
get_filename_component(ZEL_TESTING_DIR ${CMAKE_CURRENT_LIST_DIR}/../testing ABSOLUTE)
set(ZEL_TEST_FONTCONFIG_FILE ${ZEL_TESTING_DIR}/fonts.conf)
set(ZEL_TEST_LSAN_SUPPRESSIONS ${ZEL_TESTING_DIR}/lsan.supp)
# Every test program runs under testing/with_run_folder.sh, which makes a temporary folder for
# the run ("@RUN@" in the environment it is given) and removes it at the end: the settings a
# test writes belong to the run, not to the build tree, so that two runs of one tree's tests
# never meet.
set(ZEL_TEST_RUNNER sh ${ZEL_TESTING_DIR}/with_run_folder.sh)
set(ZEL_TEST_ENVIRONMENT_MODIFICATION
    "FONTCONFIG_FILE=set:${ZEL_TEST_FONTCONFIG_FILE}"
    "LSAN_OPTIONS=string_append::suppressions=${ZEL_TEST_LSAN_SUPPRESSIONS}")

# zel_test_environment(): hands ZEL_TEST_ENVIRONMENT_MODIFICATION to every test of the calling
# directory, once its last test is registered: the test helpers below schedule it for the
# directories they are called in, and the top directory for its own; a directory that
# registers tests with add_test alone calls it at its end. The cases of an ISOLATED test
# program are registered when CTest runs, which hands them no list-valued property: they get
# the same two settings in the environment that zel_add_test starts them in.
function(zel_test_environment)
    get_property(tests DIRECTORY PROPERTY TESTS)
    if(tests)
        set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${ZEL_TEST_ENVIRONMENT_MODIFICATION})
    endif()
endfunction()
function(zel_defer_test_environment)
    get_property(deferred DIRECTORY PROPERTY ZEL_TEST_ENVIRONMENT_DEFERRED)
    if(NOT deferred)
        set_property(DIRECTORY PROPERTY ZEL_TEST_ENVIRONMENT_DEFERRED TRUE)
        cmake_language(DEFER CALL zel_test_environment)
    endif()
endfunction()
zel_defer_test_environment()

# The leak checker of GCC 12 misreads the thread-local block of a library loaded with dlopen
# when glibc took that block from the heap: it guesses glibc's layout from the block's address,
# and takes a block that starts 16 bytes past a page boundary (one in 128) for one with a
# header in front. That "header" is the allocator's own record of the block (its stack id
# where the start should be), and the leak check at exit scans from there and kills its
# tracer ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error"). Qt reads
# and writes JPEG pictures (its PDF writer too) through a plugin that loads libjpeg, which keeps
# a thread-local variable. The window tests of a sanitised tree load libjpeg as they start
# instead: a library loaded at the start keeps its thread-local data in the static block,
# which the leak checker reads right.
if(ZEL_SANITIZE)
    find_library(ZEL_JPEG_LIBRARY NAMES jpeg)
    set(CMAKE_LINK_LIBRARY_USING_ZEL_LOADED_AT_START
        "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
    set(CMAKE_LINK_LIBRARY_USING_ZEL_LOADED_AT_START_SUPPORTED TRUE)
endif()

# zel_add_test(Name SOURCES ... DEPENDS ... [LABELS ...] [RUN_SERIAL] [ISOLATED])
# One GoogleTest executable per library. Its cases run in shards: CTest runs the program
# once per shard, and each run takes every n-th case (GoogleTest's own sharding), about ten
# cases to a shard. Starting a sanitised program that loads Qt costs more than most cases
# take, so one process per case doubled the time of the whole test run. ISOLATED gives each
# case a process and a CTest test of its own: for cases that leave state in the process by
# design (a library that stays off once it was found missing). RUN_SERIAL runs the program
# alone, in one shard: for tests that start processes of their own and wait for them to end.
# Every test runs with the registry moved to a temporary folder of its run, so that no test
# ever touches the user's real settings, nor another run's.
function(zel_add_test name)
    cmake_parse_arguments(ARG "RUN_SERIAL;ISOLATED" "" "SOURCES;DEPENDS;LABELS" ${ARGN})
    zel_defer_test_environment()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} ZelTesting GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    zel_target_defaults(${name})
    zel_test_code_defaults(${name})
    zel_test_headers(${name} REUSE_FROM ZelTestHeaders)
    # Every test reads the shipped data (texts, help, feature and signature files) that the
    # build copies beside the binaries: a test program built alone has it too.
    add_dependencies(${name} ZelData)
    set(env "ZEL_REGISTRY_DIR=@RUN@/registry"
            "QT_QPA_PLATFORM=offscreen"
            "ZEL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    # The main program's tests start the connection host, which outlives each test by its
    # idle time and holds the test's output open until it ends: a short idle time there.
    if(ARG_ISOLATED)
        list(APPEND env "FONTCONFIG_FILE=${ZEL_TEST_FONTCONFIG_FILE}"
                        "LSAN_OPTIONS=suppressions=${ZEL_TEST_LSAN_SUPPRESSIONS}")
    endif()
    if("gui" IN_LIST ARG_LABELS)
        list(APPEND env "ZEL_HOST_IDLE_MS=300")
        if(ZEL_SANITIZE AND ZEL_JPEG_LIBRARY)
            target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:ZEL_LOADED_AT_START,${ZEL_JPEG_LIBRARY}>")
        endif()
    endif()
    # Every test (and the discovery of its cases) runs under the run-folder runner, which hands
    # the whole environment list to the test; the ENVIRONMENT property would lose all
    # but the first entry in the discovery step.
    set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR "${ZEL_TEST_RUNNER};${env}")
    set(props "")
    if(ARG_LABELS)
        list(APPEND props LABELS "${ARG_LABELS}")
    endif()
    if(ARG_RUN_SERIAL)
        list(APPEND props RUN_SERIAL TRUE)
    endif()
    if(ARG_ISOLATED)
        if(props)
            list(PREPEND props PROPERTIES)
        endif()
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            ${props})
        return()
    endif()
    # The number of shards follows the number of cases the sources declare.
    set(cases 0)
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        if(EXISTS "${path}")
            file(STRINGS "${path}" declared REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)[ \t]*\\(")
            list(LENGTH declared count)
            math(EXPR cases "${cases} + ${count}")
        endif()
    endforeach()
    math(EXPR shards "(${cases} + 9) / 10")
    if(shards GREATER 8)
        set(shards 8)
    elseif(shards LESS 1 OR ARG_RUN_SERIAL)
        set(shards 1)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        set(test ${name})
        if(shards GREATER 1)
            set(test ${name}.${index})
        endif()
        # Each shard has a registry folder of its own (each run of a shard its own in turn):
        # the hives are files that every process reloads when they change, so shards sharing
        # one would see each other's settings halfway through a case.
        set(shard_env ${env})
        if(shards GREATER 1)
            list(TRANSFORM shard_env REPLACE "^ZEL_REGISTRY_DIR=(.*)$" "ZEL_REGISTRY_DIR=\\1/shard-${index}")
        endif()
        add_test(NAME ${test}
                 COMMAND ${ZEL_TEST_RUNNER} ${shard_env} $<TARGET_FILE:${name}>
                 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        set_tests_properties(${test} PROPERTIES
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
        # A shard of a window's tests took 35-60 s on a quiet machine and up to 282 s of the
        # suite's default 300 on a busy two-core one: shards get a deadline far above that.
        if(shards GREATER 1)
            set_tests_properties(${test} PROPERTIES TIMEOUT 900)
        endif()
        if(ARG_LABELS)
            set_tests_properties(${test} PROPERTIES LABELS "${ARG_LABELS}")
        endif()
        if(ARG_RUN_SERIAL)
            set_tests_properties(${test} PROPERTIES RUN_SERIAL TRUE)
        endif()
    endforeach()
endfunction()

# zel_add_xvfb_test(Name TIMEOUT seconds COMMAND script args...): a whole program driven under
# Xvfb by a Python road script. Each road gets an X server of its own, whose display number the
# server picks itself and which only the road's cookie opens (xvfb_session.py), so roads run
# side by side: they are labelled xvfb, and `make test` runs them in a pass of their own beside
# the other tests, as they mostly wait for the program. "@RUN@" in the command is a temporary
# folder of the run, which xvfb_session.py makes and removes: a road's work folder lies there,
# so two runs of one tree's roads never share one. Registered only where Xvfb and Python are
# installed.
find_program(ZEL_XVFB Xvfb)
find_package(Python3 COMPONENTS Interpreter)
function(zel_add_xvfb_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "COMMAND" ${ARGN})
    if(NOT ZEL_TESTS OR NOT ZEL_XVFB OR NOT Python3_Interpreter_FOUND)
        return()
    endif()
    zel_defer_test_environment()
    add_test(NAME ${name}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/testing/xvfb/xvfb_session.py
                --screen 1280x800x24 -- ${Python3_EXECUTABLE} ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES LABELS "gui;xvfb" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# zel_add_benchmark(Name SOURCES ... DEPENDS ...): Google Benchmark programs,
# run by `make bench` on the release build. The checked tree compiles them too (nothing is
# run there), so that a change that breaks one fails the build: their own sources with the
# test code's flags, which cost least to compile (they take nothing in the release tree).
function(zel_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    if(NOT ZEL_BENCHMARKS)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
    zel_test_code_defaults(${name})
    zel_target_defaults(${name})
    set_property(GLOBAL APPEND PROPERTY ZEL_BENCHMARK_TARGETS ${name})
endfunction()

# zel_add_fuzzer(Name SOURCES ... DEPENDS ... [INCLUDES dirs ...]
#                [SEEDER sources ... [SEEDER_DEPENDS libs ...]] [SEED_FILES files ...])
# A fuzz target and its seed corpus. In the fuzz tree (clang, -DZEL_FUZZ=ON) the target
# links libFuzzer; in the test tree it links a driver that runs the seeds and a fixed set of
# variants of each, registered as the test <Name>.Seeds, so that a crash on a seed fails
# `make test`. The seed program (SEEDER) builds valid inputs with the model's own writers at
# build time, into <build>/fuzz-seeds/<Name>, beside the SEED_FILES copied there.
function(zel_add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;INCLUDES;SEEDER;SEEDER_DEPENDS;SEED_FILES" ${ARGN})
    if(NOT ZEL_FUZZ AND NOT ZEL_TESTS)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/common/QuietTraces.cpp)
    # A fuzz target is a source or two; batching them gains nothing, and the standalone
    # driver's test for an optional entry point must not see the target's own definition.
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} PlatformWin)
    target_include_directories(${name} PRIVATE ${ARG_INCLUDES} ${CMAKE_SOURCE_DIR}/fuzz/common/include)
    zel_target_defaults(${name})
    if(ZEL_FUZZ)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/common/StandaloneFuzzMain.cpp)
    endif()

    set(seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/${name})
    set(env "ZEL_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-registry/${name}"
            "ZEL_DATA_DIR=${ZEL_DATA_OUTPUT_DIR}")
    # The seed test's run has a registry of its own.
    set(test_env ${env})
    list(TRANSFORM test_env REPLACE "^ZEL_REGISTRY_DIR=.*$" "ZEL_REGISTRY_DIR=@RUN@/registry")
    # A seed program's leak would only stop the build; the seed test itself checks for leaks.
    set(seeder_env ${env} "ASAN_OPTIONS=detect_leaks=0")
    set(commands COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}
                 COMMAND ${CMAKE_COMMAND} -E make_directory ${seeds})
    set(depends "")
    foreach(file IN LISTS ARG_SEED_FILES)
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy ${file} ${seeds}/)
        list(APPEND depends ${file})
    endforeach()
    if(ARG_SEEDER)
        add_executable(${name}Seeds ${ARG_SEEDER})
        set_target_properties(${name}Seeds PROPERTIES UNITY_BUILD OFF)
        zel_test_code_defaults(${name}Seeds)
        target_link_libraries(${name}Seeds PRIVATE ${ARG_DEPENDS} ${ARG_SEEDER_DEPENDS})
        target_include_directories(${name}Seeds PRIVATE ${ARG_INCLUDES}
                                   ${CMAKE_SOURCE_DIR}/fuzz/common/include)
        zel_target_defaults(${name}Seeds)
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E env ${seeder_env} $<TARGET_FILE:${name}Seeds> ${seeds})
        list(APPEND depends ${name}Seeds)
    endif()
    add_custom_command(OUTPUT ${seeds}.stamp
        ${commands}
        COMMAND ${CMAKE_COMMAND} -E touch ${seeds}.stamp
        DEPENDS ${depends}
        COMMENT "Writing the seed corpus of ${name}"
        VERBATIM)
    add_custom_target(${name}SeedCorpus ALL DEPENDS ${seeds}.stamp)
    set_property(GLOBAL APPEND PROPERTY ZEL_FUZZ_TARGETS ${name} ${name}SeedCorpus)
    # The seed programs may read the shipped data files.
    add_dependencies(${name}SeedCorpus ZelData)

    if(ZEL_TESTS AND NOT ZEL_FUZZ)
        zel_defer_test_environment()
        add_test(NAME ${name}.Seeds
                 COMMAND ${ZEL_TEST_RUNNER} ${test_env} $<TARGET_FILE:${name}> ${seeds})
        set_tests_properties(${name}.Seeds PROPERTIES LABELS fuzz)
    endif()
endfunction()
