# Warnings for our own targets; call present_warnings(<target>).
function(present_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Werror=return-type)
  # At -O3, GCC's flow-based buffer checks misreport the standard library's
  # own string and vector code (concatenation, resize, insert, compare), so
  # these four are off in the optimised builds.
  target_compile_options(${target} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release,RelWithDebInfo>>:-Wno-restrict
    -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow>)
endfunction()

# A test executable registered with CTest.
function(present_test name)
  add_executable(${name} ${ARGN})
  present_warnings(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest_main)
  # The names gtest gives (every parameterised suite has a name generator), not
  # the printed parameter values, which can be raw bytes that differ per build.
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# A static library of every .cpp in the current directory except tests
# (*_test.cpp) and benchmarks (*_bench.cpp), and one test executable per
# *_test.cpp and one benchmark per *_bench.cpp linked with it.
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
  present_program_benchmarks(${name} LIBS ${name})
endfunction()

# The tests of a program directory: each *_test.cpp there becomes a test
# linked with LIBS and the objects test kit (test machines, scratch
# directories, whole runs on a machine file), knowing the data directory and
# the executables in DEFS; DEPENDS are built first (the programs it runs).
function(present_program_tests prefix)
  cmake_parse_arguments(T "" "" "LIBS;DEFS;DEPENDS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(tn ${t} NAME_WE)
    present_test(${prefix}_${tn} ${t} ${PROJECT_SOURCE_DIR}/objects/testkit.cpp)
    target_link_libraries(${prefix}_${tn} PRIVATE ${T_LIBS})
    target_compile_definitions(${prefix}_${tn} PRIVATE PRESENT_DATA_DIR="${PRESENT_DATA_DIR}"
      OBJECTS_EXE="$<TARGET_FILE:objects>" ${T_DEFS})
    if(T_DEPENDS)
      add_dependencies(${prefix}_${tn} ${T_DEPENDS})
    endif()
  endforeach()
endfunction()

# The benchmarks of a module or program directory: each *_bench.cpp there
# becomes an executable linked with LIBS (when Google Benchmark is found).
function(present_program_benchmarks prefix)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  foreach(b ${benches})
    get_filename_component(bn ${b} NAME_WE)
    add_executable(${prefix}_${bn} ${b})
    present_warnings(${prefix}_${bn})
    target_link_libraries(${prefix}_${bn} PRIVATE ${B_LIBS} benchmark::benchmark_main)
  endforeach()
endfunction()
