# vcl_add_test(NAME SOURCES ... LIBS ... [XVFB] [WM])
# One GoogleTest binary, registered with CTest as one test. Headless tests run on Qt's
# offscreen platform; XVFB tests need a real X server and carry the label "xvfb"; WM tests run on an
# X server of their own with a window manager (scripts/with-window-manager) and carry "xvfb" and "wm".
function(vcl_add_test name)
  cmake_parse_arguments(T "XVFB;WM" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vcl_test_main)
  if(T_WM)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-window-manager $<TARGET_FILE:${name}>)
    set(T_XVFB ON)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  # No desktop's palette either: pictures are compared with the classic colour table everywhere.
  set(env "QT_ENABLE_HIGHDPI_SCALING=0;QT_FONT_DPI=96;QT_SCALE_FACTOR=1;XDG_CURRENT_DESKTOP=;QT_QPA_PLATFORMTHEME="
          "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0"
          "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(T_XVFB)
    set(labels xvfb)
    if(T_WM)
      list(APPEND labels wm)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env};QT_QPA_PLATFORM=xcb")
  else()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# vcl_link_static(TARGET [DB] [REPORTS])
# Links the static vcl into TARGET whole (classes register themselves by static initialisers)
# and keeps its symbols out of TARGET's exports. DB: the database engines too. REPORTS: the report
# pack too, with the print support it loads.
function(vcl_link_static target)
  cmake_parse_arguments(S "DB;REPORTS" "" "" ${ARGN})
  if(S_DB)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,vcldb_static>")
  endif()
  if(S_REPORTS)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,vcl_report_static>")
  endif()
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,vcl_static>")
  target_link_options(${target} PRIVATE "LINKER:--exclude-libs,ALL")
endfunction()
