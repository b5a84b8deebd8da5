include(${CMAKE_CURRENT_LIST_DIR}/Precompiled.cmake)

# One static library a source folder; its sources are found by glob so that adding a
# class needs no edit here.
set(TAVRENDO_LIBRARIES "" CACHE INTERNAL "")
set(TAVRENDO_PLATFORM_LIBRARIES "" CACHE INTERNAL "")

# Warnings of our own code. TAVRENDO_WERROR (CI's build: see scripts/build) makes them errors, so
# that the build stays clean; developers' builds only warn, so a newer compiler still builds.
option(TAVRENDO_WERROR "Treat warnings in the project's own code as errors" OFF)
function(tavrendo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(TAVRENDO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(tavrendo_library folder)
  string(REPLACE "/" "_" name "${folder}")
  set(target tavrendo_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  # Sub-libraries of platform/ are their own targets; keep them out of each other.
  list(FILTER sources EXCLUDE REGEX "/(node_modules|fuzz)/")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARGN})
    target_compile_definitions(${target} PUBLIC
      TAVRENDO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QT_NO_KEYWORDS)
    tavrendo_warnings(${target})
    tavrendo_pch_library(${target} ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARGN})
    target_compile_definitions(${target} INTERFACE
      TAVRENDO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QT_NO_KEYWORDS)
  endif()
  if(folder MATCHES "^platform/")
    set(TAVRENDO_PLATFORM_LIBRARIES ${TAVRENDO_PLATFORM_LIBRARIES} ${target} CACHE INTERNAL "")
  else()
    set(TAVRENDO_LIBRARIES ${TAVRENDO_LIBRARIES} ${target} CACHE INTERNAL "")
  endif()
endfunction()

# Every subsystem library as one link group, so calls in both directions resolve;
# the platform libraries have no cycles and link normally.
function(tavrendo_link_group target)
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${TAVRENDO_PLATFORM_LIBRARIES})
  set(static_libs "")
  foreach(lib IN LISTS TAVRENDO_LIBRARIES)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND static_libs ${lib})
    else()
      target_link_libraries(${target} INTERFACE ${lib})
    endif()
  endforeach()
  if(static_libs)
    string(REPLACE ";" "," group "${static_libs}")
    target_link_libraries(${target} INTERFACE "$<LINK_GROUP:RESCAN,${group}>")
    foreach(lib IN LISTS static_libs)
      target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    endforeach()
  endif()
endfunction()
