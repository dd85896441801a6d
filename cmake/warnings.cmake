# Warnings for our own targets; call present_warnings(<target>).
function(present_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Werror=return-type)
endfunction()

# A test executable registered with CTest.
function(present_test name)
  add_executable(${name} ${ARGN})
  present_warnings(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# A static library of every .cpp in the current directory except tests
# (*_test.cpp) and benchmarks (*_bench.cpp), and one test executable per
# *_test.cpp linked with it.
function(present_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_(test|bench)\\.cpp$")
  add_library(${name} STATIC ${srcs})
  present_warnings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(tn ${t} NAME_WE)
    present_test(${name}_${tn} ${t})
    target_link_libraries(${name}_${tn} PRIVATE ${name} ${M_TEST_DEPS})
  endforeach()
  if(TARGET benchmark::benchmark)
    file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
    foreach(b ${benches})
      get_filename_component(bn ${b} NAME_WE)
      add_executable(${name}_${bn} ${b})
      target_link_libraries(${name}_${bn} PRIVATE ${name} benchmark::benchmark_main)
    endforeach()
  endif()
endfunction()
