# Precompiled headers: the Qt and standard headers nearly every source includes are parsed once
# a build instead of once a unity batch. Each set is compiled once, in a target of its own, and
# reused by every target of its kind (gcc checks that a reuse matches: -Winvalid-pch warns, and a
# header that does not match is parsed as text). TAVRENDO_PCH=OFF builds without them, which also
# shows a source that leans on a header it does not include itself.
option(TAVRENDO_PCH "Precompile the Qt, standard and GoogleTest headers most sources include" ON)


# Flags a precompiled header's maker and its users share. -pthread (which defines _REENTRANT,
# read by the standard headers) comes with some libraries' packages: every user gets it, so
# that one header serves them all.
function(tavrendo_pch_flags target)
  target_compile_options(${target} PRIVATE -pthread)
endfunction()

# The libraries' set: a target of its own (built first, in seconds) rather than the first
# library, so that no library waits for another to compile.
function(tavrendo_pch_library_donor)
  if(NOT TAVRENDO_PCH OR TARGET tavrendo_pch_libraries)
    return()
  endif()
  add_library(tavrendo_pch_libraries OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/Precompiled.cpp)
  # gcc takes a precompiled header only where each macro it was made with is defined alike:
  # Qt Widgets' headers without its QT_WIDGETS_LIB, which the Gui-only libraries lack.
  target_link_libraries(tavrendo_pch_libraries PRIVATE Qt6::Core Qt6::Gui)
  target_include_directories(tavrendo_pch_libraries SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(tavrendo_pch_libraries PRIVATE
    TAVRENDO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QT_NO_KEYWORDS)
  set_target_properties(tavrendo_pch_libraries PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
  tavrendo_warnings(tavrendo_pch_libraries)
  tavrendo_pch_flags(tavrendo_pch_libraries)
  target_precompile_headers(tavrendo_pch_libraries PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/Libraries.h)
endfunction()

# A library uses the libraries' set when it is built on Qt Gui (the few Qt Core-only platform
# libraries stay without: they are small).
function(tavrendo_pch_library target)
  if(NOT TAVRENDO_PCH)
    return()
  endif()
  set(gui FALSE)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^(Qt6::Gui|Qt6::Widgets|tavrendo_platform_(ui|media|sdk))$")
      set(gui TRUE)
    endif()
  endforeach()
  if(gui)
    tavrendo_pch_library_donor()
    tavrendo_pch_flags(${target})
    target_precompile_headers(${target} REUSE_FROM tavrendo_pch_libraries)
  endif()
endfunction()
