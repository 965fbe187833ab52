# Build helpers shared by the program, the tests and the benchmarks.

# varionne_add_library(<name> [WIDGETS])
# One static library of a subsystem group, with its sources added by the folders' own
# CMakeLists.txt (target_sources). Without WIDGETS the library must stay free of QtWidgets:
# varionne_check_widget_free() fails the configure run when anything on its link line brings it.
function(varionne_add_library name)
  cmake_parse_arguments(arg "WIDGETS" "" "" ${ARGN})
  add_library(${name} STATIC)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(NOT arg_WIDGETS)
    set_property(GLOBAL APPEND PROPERTY VARIONNE_WIDGET_FREE_TARGETS ${name})
  endif()
endfunction()

# Fails when a library registered as widget-free reaches Qt6::Widgets through its links, direct or
# indirect. Called once, after every target exists.
function(varionne_check_widget_free)
  get_property(targets GLOBAL PROPERTY VARIONNE_WIDGET_FREE_TARGETS)
  foreach(target IN LISTS targets)
    set(queue ${target})
    set(seen)
    while(NOT "${queue}" STREQUAL "")
      list(POP_FRONT queue item)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(item IN_LIST seen OR NOT TARGET "${item}")
        continue()
      endif()
      list(APPEND seen ${item})
      if(item MATCHES "^Qt6?::Widgets$")
        message(FATAL_ERROR "${target} must not need widgets, but its links bring ${item}")
      endif()
      get_target_property(aliased ${item} ALIASED_TARGET)
      get_target_property(imported ${item} IMPORTED)
      if(aliased)
        list(APPEND queue ${aliased})
      elseif(NOT imported)
        get_target_property(links ${item} LINK_LIBRARIES)
        if(links)
          list(APPEND queue ${links})
        endif()
      endif()
      get_target_property(interface_links ${item} INTERFACE_LINK_LIBRARIES)
      if(interface_links)
        list(APPEND queue ${interface_links})
      endif()
    endwhile()
  endforeach()
endfunction()

# Every time limit of the tests comes from one place and one scale: the limits below, the waits
# inside the tests (test_support::time_limit, in tests/support/core/time_limits.h) and the
# screen-test limits, each a figure under which the suite passes on a machine loaded to three times
# its processors, times VARIONNE_TEST_TIME_SCALE. A slower machine, or a busier one, configures a
# larger scale (bash tools/setup.sh passes VARIONNE_TEST_TIME_SCALE from its environment).
set(VARIONNE_TEST_TIME_SCALE 1 CACHE STRING
  "Multiplies every time limit of the tests (a positive number such as 1, 1.5 or 3)")
# The scale in thousandths, for CMake's whole-number arithmetic.
if(VARIONNE_TEST_TIME_SCALE MATCHES "^([0-9]+)(\\.([0-9]*))?$")
  set(_fraction "${CMAKE_MATCH_3}000")
  string(SUBSTRING "${_fraction}" 0 3 _fraction)
  math(EXPR VARIONNE_TEST_TIME_SCALE_THOUSANDTHS "${CMAKE_MATCH_1} * 1000 + 1${_fraction} - 1000")
  unset(_fraction)
endif()
if(NOT VARIONNE_TEST_TIME_SCALE_THOUSANDTHS GREATER 0)
  message(FATAL_ERROR "VARIONNE_TEST_TIME_SCALE must be a positive number such as 1, 1.5 or 3, "
    "not \"${VARIONNE_TEST_TIME_SCALE}\"")
endif()

# Qt Test ends a test function (all its rows together) after its limit with "Test function timed
# out" and a stack trace that name it; CTest ends the whole program after the program's limit,
# which stays above it, so a hang ends in Qt Test's message. Seconds, before the scale.
set(VARIONNE_TEST_FUNCTION_LIMIT 900)
set(VARIONNE_TEST_PROGRAM_LIMIT 1800)

# varionne_scaled_seconds(<out> <seconds>): `seconds` times the scale, rounded up.
function(varionne_scaled_seconds out seconds)
  math(EXPR scaled "(${seconds} * ${VARIONNE_TEST_TIME_SCALE_THOUSANDTHS} + 999) / 1000")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()

# The environment every test program runs in, with Qt Test's function limit `function_seconds`
# (before the scale) for `platform` (offscreen or xcb).
function(varionne_test_environment out platform function_seconds)
  varionne_scaled_seconds(function_limit ${function_seconds})
  math(EXPR function_limit_ms "${function_limit} * 1000")
  set(${out} "QT_QPA_PLATFORM=${platform};QTEST_FUNCTION_TIMEOUT=${function_limit_ms};ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0;UBSAN_OPTIONS=print_stacktrace=1;VARIONNE_SOURCE_DIR=${PROJECT_SOURCE_DIR}" PARENT_SCOPE)
endfunction()

# varionne_add_test(<source> LINKS <targets...> [FUNCTION_TIMEOUT <seconds> TIMEOUT <seconds>])
# One test executable named after its source file, linking Qt Test and exactly the targets it
# tests (and the test support it uses), registered with CTest under the limits above. A program
# whose functions run real FFmpeg for minutes on a loaded machine gives its own FUNCTION_TIMEOUT
# and a TIMEOUT above it (seconds, before the scale).
function(varionne_add_test source)
  cmake_parse_arguments(arg "" "FUNCTION_TIMEOUT;TIMEOUT" "LINKS" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${arg_LINKS} varionne_test_time_limits Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set(function_timeout ${VARIONNE_TEST_FUNCTION_LIMIT})
  set(timeout ${VARIONNE_TEST_PROGRAM_LIMIT})
  if(arg_FUNCTION_TIMEOUT)
    set(function_timeout ${arg_FUNCTION_TIMEOUT})
  endif()
  if(arg_TIMEOUT)
    set(timeout ${arg_TIMEOUT})
  endif()
  if(NOT timeout GREATER function_timeout)
    message(FATAL_ERROR "${name}: TIMEOUT ${timeout} must be above FUNCTION_TIMEOUT "
      "${function_timeout}, or CTest ends a hang before Qt Test names it")
  endif()
  # Both before the scale, for varionne_add_test_on_x.
  set_property(TARGET ${name} PROPERTY VARIONNE_FUNCTION_TIMEOUT ${function_timeout})
  set_property(TARGET ${name} PROPERTY VARIONNE_TIMEOUT ${timeout})
  varionne_test_environment(environment offscreen ${function_timeout})
  varionne_scaled_seconds(timeout ${timeout})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${environment}")
endfunction()

# Registers the test program `name` once more as "<name>_on_x", run on a virtual X server of its
# own (tools/virtual_display.sh) of the given screen size ("1920x1080x24") where Xvfb and xauth
# are installed, for what only a real X server shows (the screen's pixels, a window manager's
# placement). It keeps the program's limits.
function(varionne_add_test_on_x name screen)
  find_program(VARIONNE_XVFB Xvfb)
  find_program(VARIONNE_XAUTH xauth)
  find_program(VARIONNE_BASH bash REQUIRED)
  if(NOT VARIONNE_XVFB OR NOT VARIONNE_XAUTH)
    return()
  endif()
  add_test(NAME ${name}_on_x
    COMMAND ${VARIONNE_BASH} ${PROJECT_SOURCE_DIR}/tools/virtual_display.sh --screen ${screen}
      -- $<TARGET_FILE:${name}>)
  get_property(function_timeout TARGET ${name} PROPERTY VARIONNE_FUNCTION_TIMEOUT)
  get_property(timeout TARGET ${name} PROPERTY VARIONNE_TIMEOUT)
  varionne_test_environment(environment xcb ${function_timeout})
  varionne_scaled_seconds(timeout ${timeout})
  set_tests_properties(${name}_on_x PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${environment}")
endfunction()

# FFmpeg is looked up beside the program, in "extensions". On Linux that is a
# link to the system's FFmpeg.
function(varionne_place_ffmpeg bindir)
  find_program(VARIONNE_SYSTEM_FFMPEG ffmpeg REQUIRED)
  file(MAKE_DIRECTORY ${bindir}/extensions)
  file(CREATE_LINK ${VARIONNE_SYSTEM_FFMPEG} ${bindir}/extensions/ffmpeg SYMBOLIC)
endfunction()

# Debian's FFmpeg has no libvmaf filter. "bash tools/setup.sh test" fetches an FFmpeg build that
# has it into build-cache/vmaf/; a build with the tests or the benchmarks links it as
# "extensions/vmaf/ffmpeg" beside the programs, for the VMAF measurement's tests. Without it the
# build goes on: the real-VMAF tests then say it is missing (and fail under CI=true).
function(varionne_place_vmaf_ffmpeg bindir)
  if(NOT VARIONNE_TESTS AND NOT VARIONNE_BENCH)
    return() # the program alone never runs it
  endif()
  set(vmaf_ffmpeg ${PROJECT_SOURCE_DIR}/build-cache/vmaf/package/ffmpeg)
  if(EXISTS ${vmaf_ffmpeg})
    file(MAKE_DIRECTORY ${bindir}/extensions/vmaf)
    file(CREATE_LINK ${vmaf_ffmpeg} ${bindir}/extensions/vmaf/ffmpeg SYMBOLIC)
  else()
    message(STATUS "No VMAF FFmpeg in build-cache/vmaf/ (bash tools/setup.sh test fetches it): "
      "the real-VMAF tests will report it missing")
  endif()
endfunction()

# Deployment settings (server addresses, CA file, payload key) live in
# "varionne.ini" beside the program; the build copies a template there only when
# none exists yet, so a configured file is never overwritten.
function(varionne_place_settings bindir)
  set(template ${PROJECT_SOURCE_DIR}/deploy/varionne.ini.in)
  if(EXISTS ${template} AND NOT EXISTS ${bindir}/varionne.ini)
    configure_file(${template} ${bindir}/varionne.ini COPYONLY)
  endif()
endfunction()
