# The window libraries' Qt headers, precompiled once. Parsing Qt's Widgets, Gui and Core
# headers is about a sixth of what each unity batch of a window library costs; they reuse
# one precompiled header made by ZelUiHeaders, a static library compiled exactly as they are
# (the product's flags, position-independent). Test code is compiled with other flags and
# keeps its own (ZelTestHeaders), and a program (position-independent executable) keeps none.
# GCC only: clang refuses a header made under other macro definitions (each shared library
# defines its own export macro), and the clang fuzz tree builds few window libraries. Not in a
# tree built one source at a time (`make nonunity`), which checks that every source includes
# the Qt headers it uses. Included at the end of the top directory, once every target exists.
include_guard(GLOBAL)

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_UNITY_BUILD)
    return()
endif()

# Widgets only: a header made with a module's macro (QT_PRINTSUPPORT_LIB) is refused where
# that module is not linked.
add_library(ZelUiHeaders STATIC ${CMAKE_SOURCE_DIR}/platform/ui/UiHeaders.cpp)
target_link_libraries(ZelUiHeaders PRIVATE Qt6::Widgets)
zel_target_defaults(ZelUiHeaders)
target_compile_options(ZelUiHeaders PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
target_precompile_headers(ZelUiHeaders PRIVATE $<$<COMPILE_LANGUAGE:CXX>:<QtWidgets/QtWidgets$<ANGLE-R>>)

# The libraries that link Qt's Widgets, directly or through another library of the tree.
function(zel_links_widgets target out)
    get_property(known GLOBAL PROPERTY ZEL_WIDGETS_${target})
    if(NOT "${known}" STREQUAL "")
        set(${out} ${known} PARENT_SCOPE)
        return()
    endif()
    set_property(GLOBAL PROPERTY ZEL_WIDGETS_${target} FALSE)
    set(result FALSE)
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(libs)
        foreach(lib IN LISTS libs)
            if(lib STREQUAL "Qt6::Widgets")
                set(result TRUE)
            elseif(TARGET ${lib})
                get_target_property(imported ${lib} IMPORTED)
                if(NOT imported)
                    zel_links_widgets(${lib} linked)
                    if(linked)
                        set(result TRUE)
                    endif()
                endif()
            endif()
            if(result)
                break()
            endif()
        endforeach()
    endif()
    set_property(GLOBAL PROPERTY ZEL_WIDGETS_${target} ${result})
    set(${out} ${result} PARENT_SCOPE)
endfunction()

function(zel_ui_headers_in dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(SHARED|STATIC|MODULE|OBJECT)_LIBRARY$" OR target STREQUAL "ZelUiHeaders")
            continue()
        endif()
        get_target_property(test_code ${target} ZEL_TEST_CODE)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(test_code OR own OR reused)
            continue()
        endif()
        zel_links_widgets(${target} widgets)
        if(widgets)
            target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
            target_precompile_headers(${target} REUSE_FROM ZelUiHeaders)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        zel_ui_headers_in(${subdir})
    endforeach()
endfunction()
zel_ui_headers_in(${CMAKE_SOURCE_DIR})
