# find_package(LumoVol1 [COMPONENTS vcldb]): the component package and the vcl runtime it is built on.
#   target_link_libraries(app PRIVATE LumoVol1::LumoVol1)   # brings LumoVol1::vcl and both include folders
#   vcl_add_forms(app MyForm.form)                          # form files compiled into the program
#   vcl_add_resources(app app.rc AppResources)              # bitmaps and texts compiled by LumoVol1::vclrc
# The component vcldb is the database engines (sessions, aliases, tables on SQLite and PostgreSQL):
#   target_link_libraries(app PRIVATE LumoVol1::vcldb)      # a program that opens tables
# A program that does not ask for it links no database client.
include(${CMAKE_CURRENT_LIST_DIR}/LumoVol1Targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/VclForms.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/VclResources.cmake)
foreach(component IN LISTS LumoVol1_FIND_COMPONENTS)
  set(targets ${CMAKE_CURRENT_LIST_DIR}/LumoVol1${component}Targets.cmake)
  if(EXISTS ${targets})
    include(${targets})
    set(LumoVol1_${component}_FOUND TRUE)
  else()
    set(LumoVol1_${component}_FOUND FALSE)
    if(LumoVol1_FIND_REQUIRED_${component})
      set(LumoVol1_FOUND FALSE)
      set(LumoVol1_NOT_FOUND_MESSAGE "LumoVol1 has no component ${component} (it has: vcldb)")
    endif()
  endif()
endforeach()
