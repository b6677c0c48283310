# The suite's build rules: one ordered list of static libraries, lowest layer first, and the
# programs, tests and benchmarks that link them.
#
# Every library is declared with agro_library() in the root CMakeLists.txt, in layer order.
# A library may use only libraries declared before it; wxWidgets only when it is marked GUI,
# GDAL only when it is marked GRID, and a GUI or GRID library only when it carries the same
# mark. agro_check_layers(), called once at the end of the configuration, refuses anything
# else with a message naming both sides, and checks every #include of the project's own
# headers against the same order (the check also runs as the test "layers.includes").

# agro_library(<name> LAYER <layer> [GUI] [GRID]
#              [SOURCES file-or-glob...] [EXCLUDE file...] [HEADERS file-or-glob...]
#              [DEPS lib...])
# Files are relative to the repository root; a glob such as "wren/struct/*.cpp" takes the
# whole folder, and its headers with it, but for the files named in EXCLUDE (which another
# library takes). A library without sources is a header-only
# (INTERFACE) library. Include paths are relative to the repository root.
function(agro_library name)
  cmake_parse_arguments(ARG "GUI;GRID" "LAYER" "SOURCES;EXCLUDE;HEADERS;DEPS" ${ARGN})
  if(NOT ARG_LAYER)
    message(FATAL_ERROR "library ${name}: LAYER is missing")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "library ${name}: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  get_property(known GLOBAL PROPERTY AGRO_ALL_LIBRARIES)
  if(name IN_LIST known)
    message(FATAL_ERROR "library ${name} is declared twice in the list of libraries")
  endif()

  set(srcs "")
  set(folders "")
  foreach(pattern IN LISTS ARG_SOURCES)
    if(pattern MATCHES "[*?]")
      file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${pattern})
      if(pattern MATCHES "^(.*)/\\*\\.cpp$")
        list(APPEND folders ${CMAKE_MATCH_1})
      endif()
    else()
      set(found ${PROJECT_SOURCE_DIR}/${pattern})
      if(NOT EXISTS ${found})
        message(FATAL_ERROR "library ${name}: source ${pattern} does not exist")
      endif()
    endif()
    list(APPEND srcs ${found})
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/${excluded})
  endforeach()
  set(hdrs "")
  foreach(pattern IN LISTS ARG_HEADERS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${pattern})
    list(APPEND hdrs ${found})
  endforeach()

  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
  endif()

  # Every library this one may use: itself and what its declared dependencies may use.
  set(closure ${name})
  foreach(dep IN LISTS ARG_DEPS)
    if(dep IN_LIST known)
      get_property(dep_closure GLOBAL PROPERTY AGRO_CLOSURE_${dep})
      list(APPEND closure ${dep_closure})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES closure)

  set_property(GLOBAL APPEND PROPERTY AGRO_ALL_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY AGRO_LAYER_${name} ${ARG_LAYER})
  set_property(GLOBAL PROPERTY AGRO_GUI_${name} ${ARG_GUI})
  set_property(GLOBAL PROPERTY AGRO_GRID_${name} ${ARG_GRID})
  set_property(GLOBAL PROPERTY AGRO_DEPS_${name} "${ARG_DEPS}")
  set_property(GLOBAL PROPERTY AGRO_CLOSURE_${name} "${closure}")
  set_property(GLOBAL PROPERTY AGRO_SOURCES_${name} "${srcs}")
  set_property(GLOBAL PROPERTY AGRO_HEADERS_${name} "${hdrs}")
  set_property(GLOBAL PROPERTY AGRO_FOLDERS_${name} "${folders}")
endfunction()

# Every library a list of linked libraries may use, the libraries themselves included.
function(agro_link_closure out)
  get_property(known GLOBAL PROPERTY AGRO_ALL_LIBRARIES)
  set(closure "")
  foreach(lib IN LISTS ARGN)
    if(lib IN_LIST known)
      get_property(c GLOBAL PROPERTY AGRO_CLOSURE_${lib})
      list(APPEND closure ${c})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set(${out} "${closure}" PARENT_SCOPE)
endfunction()

# Remembers a program, test or benchmark for the include check: its sources, the folders of
# its own headers and the libraries it links.
function(agro_register_unit kind name folders srcs libs)
  agro_link_closure(closure ${libs})
  set_property(GLOBAL APPEND PROPERTY AGRO_UNITS ${name})
  set_property(GLOBAL PROPERTY AGRO_UNIT_KIND_${name} ${kind})
  set_property(GLOBAL PROPERTY AGRO_UNIT_FOLDERS_${name} "${folders}")
  set_property(GLOBAL PROPERTY AGRO_UNIT_SOURCES_${name} "${srcs}")
  set_property(GLOBAL PROPERTY AGRO_UNIT_CLOSURE_${name} "${closure}")
endfunction()

# agro_test_folder(<folder> [GUI] [LIBS lib...] [LABELS label])
# One GoogleTest program per test folder, built from every .cpp in tests/<folder>.
# AGRO_TEST_DATA points at tests/data; AGRO_TEST_BIN at the build's test helper programs.
# GUI: a window test program. It gets the window test main (tests/support/gui_test_main.cpp,
# which opens the display, fails when it cannot, and refuses any message box, requester,
# launch or modal dialog a test did not script), the window manager's part
# (tests/support/window_manager.h), the screen's pixels as the display server shows them
# (tests/support/screen_picture.h), the label "gui", and one lock shared by
# every window test, since tests that show windows or move the focus on the one virtual
# display disturb each other when run at the same time.
function(agro_test_folder folder)
  cmake_parse_arguments(ARG "GUI" "" "LIBS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${folder}")
  # gtest_discover_tests (CMake 3.25) splits a list value apart and silently drops the
  # properties after it, so a test folder carries one label at most.
  list(LENGTH ARG_LABELS label_count)
  if(label_count GREATER 1 OR (ARG_GUI AND ARG_LABELS))
    message(FATAL_ERROR "test folder ${folder}: one label at most (window tests get \"gui\")")
  endif()
  if(ARG_GUI)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/gui_test_main.cpp
         ${PROJECT_SOURCE_DIR}/tests/support/window_manager.cpp
         ${PROJECT_SOURCE_DIR}/tests/support/screen_picture.cpp)
    list(APPEND ARG_LIBS platform_gui)
    add_executable(${tname} ${srcs})
    # The window manager's part is played over an X connection of the test's own.
    target_link_libraries(${tname} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock X11::X11)
  else()
    add_executable(${tname} ${srcs})
    target_link_libraries(${tname} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_compile_definitions(${tname} PRIVATE
    AGRO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    AGRO_TEST_BIN="${CMAKE_BINARY_DIR}/tests/bin"
    AGRO_SUITE_DIR="${AGRO_SUITE_DIR}")
  set_target_properties(${tname} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_GUI)
    gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS gui RESOURCE_LOCK agro_display)
  elseif(ARG_LABELS)
    gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${ARG_LABELS})
  else()
    gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  endif()
  agro_register_unit(test ${tname} "tests" "${srcs}" "${ARG_LIBS}")
endfunction()

# agro_program(<name> <suite-subfolder> sources... [LIBS lib...])
# A deliverable program, placed in its folder of the suite tree (build/suite/<subfolder>).
# Headers in the folders of its own sources belong to the program.
function(agro_program name subfolder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${AGRO_SUITE_DIR}/${subfolder})
  set_property(GLOBAL APPEND PROPERTY AGRO_ALL_PROGRAMS "${subfolder}/${name}")
  agro_register_tool(${name} ${ARG_UNPARSED_ARGUMENTS} LIBS ${ARG_LIBS})
endfunction()

# agro_register_tool(<target> sources... LIBS lib... [OWN folder...])
# Puts a program that is not a deliverable (a developer tool, a benchmark, a test helper)
# under the include check. Sources are relative to the calling folder; headers under the
# OWN folders count as the program's own.
function(agro_register_tool name)
  cmake_parse_arguments(ARG "" "" "LIBS;OWN" ${ARGN})
  set(srcs "")
  set(folders ${ARG_OWN})
  foreach(s IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND srcs ${abs})
    get_filename_component(dir ${abs} DIRECTORY)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    list(APPEND folders ${rel})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  agro_register_unit(program ${name} "${folders}" "${srcs}" "${ARG_LIBS}")
endfunction()

# Checks the declared dependencies of every library against the order of the list and the
# GUI and GRID marks; then writes the manifest of the include check and runs it.
function(agro_check_layers)
  get_property(libs GLOBAL PROPERTY AGRO_ALL_LIBRARIES)
  set(errors "")
  set(index 0)
  foreach(lib IN LISTS libs)
    set(position_${lib} ${index})
    math(EXPR index "${index} + 1")
  endforeach()
  foreach(lib IN LISTS libs)
    get_property(deps GLOBAL PROPERTY AGRO_DEPS_${lib})
    get_property(gui GLOBAL PROPERTY AGRO_GUI_${lib})
    get_property(grid GLOBAL PROPERTY AGRO_GRID_${lib})
    get_property(layer GLOBAL PROPERTY AGRO_LAYER_${lib})
    foreach(dep IN LISTS deps)
      if(dep IN_LIST libs)
        if(NOT position_${dep} LESS position_${lib})
          string(APPEND errors "  ${lib} (layer ${layer}) depends on ${dep}, which is not "
                               "earlier in the list of libraries\n")
        endif()
        get_property(dep_gui GLOBAL PROPERTY AGRO_GUI_${dep})
        get_property(dep_grid GLOBAL PROPERTY AGRO_GRID_${dep})
        if(dep_gui AND NOT gui)
          string(APPEND errors "  ${lib} (layer ${layer}) is not a GUI library but depends "
                               "on the GUI library ${dep}\n")
        endif()
        if(dep_grid AND NOT grid)
          string(APPEND errors "  ${lib} (layer ${layer}) is not a grid library but depends "
                               "on the grid library ${dep}\n")
        endif()
      elseif(dep MATCHES "[Ww][Xx]")
        if(NOT gui)
          string(APPEND errors "  ${lib} (layer ${layer}) links ${dep}: only a library "
                               "marked GUI may link wxWidgets\n")
        endif()
      elseif(dep MATCHES "[Gg][Dd][Aa][Ll]")
        if(NOT grid)
          string(APPEND errors "  ${lib} (layer ${layer}) links ${dep}: only a library "
                               "marked GRID may link GDAL\n")
        endif()
      elseif(NOT TARGET ${dep} AND NOT dep MATCHES "^-")
        string(APPEND errors "  ${lib} (layer ${layer}) depends on ${dep}, which is "
                             "neither a library of the list nor a known package\n")
      endif()
    endforeach()
  endforeach()
  if(errors)
    message(FATAL_ERROR "The list of libraries is out of order:\n${errors}")
  endif()

  # The manifest: who owns each header, and what each library, program and test may use.
  set(manifest "# Written by the configuration; read by cmake/check_includes.cmake.\n")
  string(APPEND manifest "set(AGRO_ROOT \"${PROJECT_SOURCE_DIR}\")\n")
  string(APPEND manifest "set(AGRO_LIBS \"${libs}\")\n")
  foreach(lib IN LISTS libs)
    foreach(what SOURCES HEADERS FOLDERS CLOSURE LAYER)
      get_property(v GLOBAL PROPERTY AGRO_${what}_${lib})
      string(APPEND manifest "set(AGRO_${what}_${lib} \"${v}\")\n")
    endforeach()
  endforeach()
  get_property(units GLOBAL PROPERTY AGRO_UNITS)
  string(APPEND manifest "set(AGRO_UNITS \"${units}\")\n")
  foreach(unit IN LISTS units)
    foreach(what KIND FOLDERS SOURCES CLOSURE)
      get_property(v GLOBAL PROPERTY AGRO_UNIT_${what}_${unit})
      string(APPEND manifest "set(AGRO_UNIT_${what}_${unit} \"${v}\")\n")
    endforeach()
  endforeach()
  set(manifest_file ${CMAKE_BINARY_DIR}/agro_layers_manifest.cmake)
  file(WRITE ${manifest_file} "${manifest}")

  set(AGRO_MANIFEST ${manifest_file})
  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_includes.cmake)
endfunction()

# One small program per compiled library that links the whole library and nothing but its
# declared dependencies: a missing dependency or a circle fails the link.
function(agro_add_link_checks)
  get_property(libs GLOBAL PROPERTY AGRO_ALL_LIBRARIES)
  set(main ${CMAKE_BINARY_DIR}/link_check/main.cpp)
  # Written only when missing or different, so that configuring again rebuilds nothing.
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  foreach(lib IN LISTS libs)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      add_executable(link_check_${lib} ${main})
      target_link_libraries(link_check_${lib} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
      set_target_properties(link_check_${lib} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_check)
      add_test(NAME layers.link.${lib} COMMAND link_check_${lib})
    endif()
  endforeach()
endfunction()
