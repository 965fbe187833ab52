# Build helpers shared by the program, the tests and the benchmarks.

# Sources below these paths need QtWidgets (windows, forms, widgets) or sit with the
# resource bundle that the GUI library carries; all others go into the widget-free core
# library.
set(VARIONNE_GUI_SOURCE_REGEX
  "/src/(ui_managment/|main\\.|main_window\\.|resources_rc\\.|video_processing/settings_template\\.)")

# FFmpeg is looked up beside the program, in "extensions". On Linux that is a
# link to the system's FFmpeg.
function(varionne_place_ffmpeg bindir)
  find_program(VARIONNE_SYSTEM_FFMPEG ffmpeg REQUIRED)
  file(MAKE_DIRECTORY ${bindir}/extensions)
  file(CREATE_LINK ${VARIONNE_SYSTEM_FFMPEG} ${bindir}/extensions/ffmpeg SYMBOLIC)
endfunction()

# Debian's FFmpeg has no libvmaf filter. tools/setup.sh fetches an FFmpeg build that has it into
# build-cache/vmaf/; when it is there, it is linked as "extensions/vmaf/ffmpeg" beside the
# programs, for the VMAF measurement and its tests.
function(varionne_place_vmaf_ffmpeg bindir)
  set(vmaf_ffmpeg ${CMAKE_SOURCE_DIR}/build-cache/vmaf/package/ffmpeg)
  if(EXISTS ${vmaf_ffmpeg})
    file(MAKE_DIRECTORY ${bindir}/extensions/vmaf)
    file(CREATE_LINK ${vmaf_ffmpeg} ${bindir}/extensions/vmaf/ffmpeg SYMBOLIC)
  endif()
endfunction()

# Deployment settings (server addresses, CA file, payload key) live in
# "varionne.ini" beside the program; the build copies a template there only when
# none exists yet, so a configured file is never overwritten.
function(varionne_place_settings bindir)
  set(template ${CMAKE_SOURCE_DIR}/deploy/varionne.ini.in)
  if(EXISTS ${template} AND NOT EXISTS ${bindir}/varionne.ini)
    configure_file(${template} ${bindir}/varionne.ini COPYONLY)
  endif()
endfunction()

# One test executable per tests/**/test_*.cpp; tests/support holds shared
# fixtures (clip makers, fake programs, the loopback TLS server).
function(varionne_add_test source)
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE varionne_test_support)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0;UBSAN_OPTIONS=print_stacktrace=1;VARIONNE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# The forms are written as code (ui_<name>.h/.cpp), but AUTOUIC takes every include of a
# "ui_*.h" for a generated form and fails when no <name>.ui exists. Only the files that include
# a form made from a .ui file are left to AUTOUIC; all others are kept out of it, so a file that
# starts to include a written form later needs no new configure run.
function(varionne_skip_autouic_for_written_forms)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
    ${CMAKE_SOURCE_DIR}/tests/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.h
    ${CMAKE_SOURCE_DIR}/bench/*.cpp ${CMAKE_SOURCE_DIR}/bench/*.h)
  set(skipped)
  foreach(source ${sources})
    set(uses_ui_file FALSE)
    file(STRINGS ${source} includes
      REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*ui_[^\">/]*\\.h[\">]")
    foreach(line ${includes})
      string(REGEX REPLACE ".*ui_([^\">/]*)\\.h.*" "\\1" form "${line}")
      file(GLOB_RECURSE form_files ${CMAKE_SOURCE_DIR}/src/${form}.ui)
      if(form_files)
        set(uses_ui_file TRUE)
        break()
      endif()
    endforeach()
    if(NOT uses_ui_file)
      list(APPEND skipped ${source})
    endif()
  endforeach()
  set(directories ${CMAKE_SOURCE_DIR})
  get_directory_property(known DIRECTORY ${CMAKE_SOURCE_DIR} SUBDIRECTORIES)
  foreach(dir tests bench)
    if(${CMAKE_SOURCE_DIR}/${dir} IN_LIST known)
      list(APPEND directories ${CMAKE_SOURCE_DIR}/${dir})
    endif()
  endforeach()
  if(skipped)
    set_source_files_properties(${skipped} DIRECTORY ${directories} PROPERTIES SKIP_AUTOUIC ON)
  endif()
endfunction()
