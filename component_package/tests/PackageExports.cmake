# Fails unless the package library's dynamic symbols (nm -D) are its units' interfaces and its entry
# points: no class of the model (TForm, Exception), no standard library instantiation, no guard variable
# but those of the units' enumeration names.
#   cmake -DLIBRARY=FILE -P PackageExports.cmake

# The entry points and a unit's interface are there (and `out` holds what nm -D says).
set(EXPORTED Initialize Finalize GetPackageInfoTable "LumoGauge::Register()" "typeinfo for TLumoGauge"
             "vtable for TLumoStatusForm")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/LibraryExports.cmake)

set(unit "(TLumo|TfrmLumo|Lumo(DriveQuery|Find|FontListBox|Gauge|Glyphs|LabelList|Marquee|Status|Vol1)::)")
set(enum "(LumoGauge::T[A-Za-z]+|TDriveType|TSelectedStyle|TScrollDirection|TCurrentDirection|TDialogBorder)")
set(allowed
    "^(Initialize|Finalize|GetPackageInfoTable)$"
    "^((vtable|typeinfo|typeinfo name|VTT) for |(non-)?virtual thunk to )?${unit}"
    "^TEnumInfo const& EnumInfo<${enum}>\\(\\)$"
    "^(guard variable for )?TEnumTraits<${enum}>::")

string(REPLACE "\n" ";" lines "${out}")
set(exported 0)
set(strays)
foreach(line IN LISTS lines)
  # "ADDRESS TYPE NAME": the name may hold spaces.
  if(NOT line MATCHES "^[0-9a-f]+ [A-Za-z] (.+)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  math(EXPR exported "${exported} + 1")
  set(ok FALSE)
  foreach(pattern IN LISTS allowed)
    if(name MATCHES "${pattern}")
      set(ok TRUE)
      break()
    endif()
  endforeach()
  if(NOT ok)
    string(APPEND strays "  ${name}\n")
  endif()
endforeach()
if(strays)
  message(FATAL_ERROR "${LIBRARY} exports what is not its units' interface:\n${strays}")
endif()
message(STATUS "${LIBRARY}: ${exported} symbols exported")
