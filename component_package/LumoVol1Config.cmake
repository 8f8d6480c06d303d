# find_package(LumoVol1): the component package and the vcl runtime it is built on.
#   target_link_libraries(app PRIVATE LumoVol1::LumoVol1)   # brings LumoVol1::vcl and both include folders
#   vcl_add_forms(app MyForm.form)                          # form files compiled into the program
include(${CMAKE_CURRENT_LIST_DIR}/LumoVol1Targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/VclForms.cmake)
