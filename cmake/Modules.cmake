# brevlo_module(NAME DIRS dir... DEPS target...)
# One static library from every .cpp below the given folders of src/. New files are
# picked up at the next build (CONFIGURE_DEPENDS), so adding a class needs no edit here.
function(brevlo_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS M_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC brevlo_options ${M_DEPS})
endfunction()

# brevlo_test(NAME DIRS dir... DEPS target...)
# One GoogleTest program from every .cpp below the given folders of tests/.
function(brevlo_test name)
  cmake_parse_arguments(T "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS T_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Where tests find the game binary and the build's assets (an environment variable of
  # the same name, without _PATH, wins).
  target_compile_definitions(${name} PRIVATE BREVLO_BIN_PATH="$<TARGET_FILE:brevlo>"
                                             BREVLO_ASSETS_PATH="${PROJECT_BINARY_DIR}/assets")
  add_dependencies(${name} brevlo)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
