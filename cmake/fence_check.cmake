# cmake -DRULES=<target's rules> -DDEPFILE=<the compile's -MF> -DOBJECT=<its -o> -P fence_check.cmake
#
# Run by cmake/fence_compile.sh after each compile of a library or executable
# that velca_library or velca_executable declares (cmake/layers.cmake). It
# reads the dependency file that the compile wrote (every file the compiler
# really read, whatever spelling or include path led to it) before the build
# tool takes it, and refuses the object when a file breaks a rule:
# - a project file reached along a path that climbs out of its folder (`..`);
# - a project file outside the target's own folder that is not under the
#   include root of a library it links;
# - a third-party header of a family that the target does not use (known by
#   its folder), or one that belongs to no family at all;
# - in a DOS program, an include from pc98/ other than the platform layer.
# A refused object is deleted, so that the next build tries it again.
cmake_minimum_required(VERSION 3.25)
foreach(setting RULES DEPFILE OBJECT)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "fence_check: ${setting} is not set")
  endif()
endforeach()
include(${RULES})
set(depfile "${DEPFILE}")
set(object "${OBJECT}")
if(NOT IS_ABSOLUTE "${depfile}")
  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${depfile}")
endif()
file(READ "${depfile}" dependencies)
# One path a line: line continuations joined, escaped blanks kept, the target dropped.
string(REPLACE "\\\n" " " dependencies "${dependencies}")
string(REPLACE "\\ " "<blank>" dependencies "${dependencies}")
string(REGEX REPLACE "^[^:]*:[ \t]" "" dependencies "${dependencies}")
string(STRIP "${dependencies}" dependencies)
string(REGEX REPLACE "[ \t\n]+" ";" dependencies "${dependencies}")

set(breaches "")
function(breach path rule)
  set(breaches "${breaches}\n  ${path}: ${rule}" PARENT_SCOPE)
endfunction()

function(family_of path out)
  foreach(family ${FENCE_FAMILIES})
    string(FIND "${FENCE_FAMILY_${family}_FILES}" "|${path}|" at)
    if(NOT at EQUAL -1 OR path MATCHES "${FENCE_FAMILY_${family}_FOLDERS}")
      set(${out} ${family} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The first is the source compiled, which the build names: it is checked only
# for what a DOS program includes.
list(GET dependencies 0 source)
string(REPLACE "<blank>" " " source "${source}")
# A DOS program's own file: what it includes from the machine.
function(platform_includes path)
  file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]pc98/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^<\"]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
    if(NOT header IN_LIST FENCE_PLATFORM_HEADERS)
      list(JOIN FENCE_PLATFORM_HEADERS " and " allowed)
      breach("${path}" "a DOS program includes ${header}; from pc98/ it may include only ${allowed}")
      set(breaches "${breaches}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

foreach(raw ${dependencies})
  string(REPLACE "<blank>" " " raw "${raw}")
  if(NOT IS_ABSOLUTE "${raw}")
    set(raw "${CMAKE_CURRENT_BINARY_DIR}/${raw}")
  endif()
  cmake_path(NORMAL_PATH raw OUTPUT_VARIABLE path)
  string(FIND "${path}" "${FENCE_SOURCE_DIR}/" in_source)
  string(FIND "${path}" "${FENCE_BINARY_DIR}/" in_binary)

  family_of("${path}" family)
  if(raw STREQUAL source)
    if(FENCE_PLATFORM_ONLY)
      platform_includes("${path}")
    endif()
  elseif(family)
    if(NOT family IN_LIST FENCE_USES)
      breach("${path}" "a third-party header of ${FENCE_FAMILY_${family}_WING} (${family}); ${FENCE_MAY_USE}")
    endif()
  elseif(in_source EQUAL 0 OR in_binary EQUAL 0)
    if(raw MATCHES "/\\.\\./")
      breach("${raw}" "a quoted include climbs out of its folder (..); include another library's header through its include root")
    elseif(NOT path MATCHES "${FENCE_OWN_FOLDERS}" AND NOT path MATCHES "${FENCE_ROOTS}")
      breach("${path}" "outside ${FENCE_TARGET}'s folder and the include roots of the libraries it links")
    elseif(FENCE_PLATFORM_ONLY AND NOT path MATCHES "/pc98/[^/]*$")
      platform_includes("${path}")
    endif()
  else()
    string(FIND "${FENCE_STANDARD_FILES}" "|${path}|" standard)
    if(standard EQUAL -1 AND NOT path MATCHES "${FENCE_STANDARD_FOLDERS}")
      breach("${path}" "a third-party header that belongs to no family; ${FENCE_MAY_USE}")
    endif()
  endif()
endforeach()

if(breaches)
  if(NOT object STREQUAL "")
    if(NOT IS_ABSOLUTE "${object}")
      set(object "${CMAKE_CURRENT_BINARY_DIR}/${object}")
    endif()
    file(REMOVE "${object}")
  endif()
  message(FATAL_ERROR "fence: ${source} (${FENCE_TARGET}) read what the layers forbid:${breaches}")
endif()
