# velmo_core_module(name SOURCES ... DEPS ...)
# One static library per core subsystem, so that a subsystem and its tests build alone.
function(velmo_core_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(velmo_${name} STATIC ${M_SOURCES})
  target_include_directories(velmo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(velmo_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  set_target_properties(velmo_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# velmo_test(name SOURCES ... DEPS ... [LABELS ...] [DEFINES ...])
# One GoogleTest executable per subsystem; every test case is a CTest test. The shared
# main (tests/support/TestMain.cpp) selects the offscreen platform and the null audio
# device.
function(velmo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS;LABELS;DEFINES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE ${T_DEFINES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} PROPERTIES LABELS "${T_LABELS}" DISCOVERY_TIMEOUT 60)
endfunction()
