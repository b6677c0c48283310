# Helpers shared by every folder's CMakeLists.txt.

# agro_library(<name> [DEPS lib...])
# One static library per source folder, built from every .cpp in the calling folder.
# Include paths are relative to the repository root ("wren/struct/container.h").
function(agro_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A folder whose code is all in headers so far still gives a library to link.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name}: no compiled sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY AGRO_ALL_LIBRARIES ${name})
endfunction()

# agro_test_folder(<folder> [LIBS lib...] [LABELS label...])
# One GoogleTest program per test folder, built from every .cpp in tests/<folder>.
# AGRO_TEST_DATA points at tests/data; AGRO_TEST_BIN at the build's test helper programs.
function(agro_test_folder folder)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${folder}")
  add_executable(${tname} ${srcs})
  target_link_libraries(${tname} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${tname} PRIVATE
    AGRO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    AGRO_TEST_BIN="${CMAKE_BINARY_DIR}/tests/bin"
    AGRO_SUITE_DIR="${AGRO_SUITE_DIR}")
  set_target_properties(${tname} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_LABELS)
    gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${ARG_LABELS}")
  else()
    gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# agro_program(<name> <suite-subfolder> sources... [LIBS lib...])
# A deliverable program, placed in its folder of the suite tree (build/suite/<subfolder>).
function(agro_program name subfolder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${AGRO_SUITE_DIR}/${subfolder})
  set_property(GLOBAL APPEND PROPERTY AGRO_ALL_PROGRAMS "${subfolder}/${name}")
endfunction()
