# Fails, naming each offending include, when
# - a file under core/ includes anything from ui/ or windows/ (the rules link no widget, and a
#   widget-free header from above would still tie them to the windows);
# - a file under ui/ includes anything from windows/;
# - a window's file includes another window's header (Frm*.h) where it should ask
#   windows/HandOver.h; the grid window's files share its own header, and HandOver.cpp alone
#   knows every window;
# - a file under core/ includes a header of a Qt module other than Qt Core and Qt Sql, by its
#   module path (<QtWidgets/QWidget>) or by its bare name (<QWidget>, <qpainter.h>), the bare
#   names being those listed in WINDOW_HEADERS (one a line, from the installed Qt Gui, Widgets,
#   PrintSupport and Svg).
cmake_policy(VERSION 3.21)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
if(NOT WINDOW_HEADERS OR NOT EXISTS ${WINDOW_HEADERS})
    message(FATAL_ERROR "WINDOW_HEADERS does not name the list of the window libraries' headers")
endif()
file(STRINGS ${WINDOW_HEADERS} window_headers)

set(faults "")

function(includes_of file out)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    set(names "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" name "${line}")
        list(APPEND names ${name})
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# Every include of a file under `dir` whose name matches `forbidden` is a fault.
function(forbid dir forbidden files_out)
    file(GLOB_RECURSE files ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
    set(found ${faults})
    foreach(file IN LISTS files)
        includes_of(${file} names)
        foreach(name IN LISTS names)
            if(name MATCHES "${forbidden}")
                list(APPEND found "${file}: ${name}")
            endif()
        endforeach()
    endforeach()
    set(faults ${found} PARENT_SCOPE)
    set(${files_out} ${files} PARENT_SCOPE)
endfunction()

forbid(core "^(ui|windows)/" core_files)

# The library headers the rules include: Qt Core and Qt Sql only.
foreach(file IN LISTS core_files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*" "\\1" name "${line}")
        if(name MATCHES "^Qt[A-Za-z]+/" AND NOT name MATCHES "^Qt(Core|Sql)/")
            list(APPEND faults "${file}: <${name}>")
        elseif(NOT name MATCHES "/" AND name IN_LIST window_headers)
            list(APPEND faults "${file}: <${name}>")
        endif()
    endforeach()
endforeach()

forbid(ui "^windows/" ui_files)

file(GLOB_RECURSE window_files ${SOURCE_DIR}/windows/*.h ${SOURCE_DIR}/windows/*.cpp)
foreach(file IN LISTS window_files)
    get_filename_component(stem ${file} NAME_WE)
    if(stem STREQUAL "HandOver")
        continue()
    endif()
    includes_of(${file} names)
    foreach(name IN LISTS names)
        get_filename_component(header ${name} NAME_WE)
        if(header MATCHES "^Frm")
            string(FIND "${stem}" "${header}" at)
            if(NOT at EQUAL 0)
                list(APPEND faults "${file}: ${name}")
            endif()
        endif()
    endforeach()
endforeach()

list(LENGTH core_files core_count)
list(LENGTH window_files window_count)
if(core_count EQUAL 0 OR window_count EQUAL 0)
    message(FATAL_ERROR "no source files found under ${SOURCE_DIR}/core or ${SOURCE_DIR}/windows")
endif()
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "includes that cross the layers:\n  ${text}")
endif()
message(STATUS "layers hold: ${core_count} core files, ${window_count} window files")
