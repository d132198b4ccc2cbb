# The layers as the build holds them.
#
# Each library is declared once, with velca_library (an executable with
# velca_executable): its sources, the project's libraries it builds on (LINKS),
# its third-party libraries (PRIVATE_LINKS) and the third-party families whose
# headers it may read (USES). From that one declaration:
# - its headers are seen through an include root of its own that holds nothing
#   but its folder (build/include/<library>/<folder>), so that a source sees
#   the headers of what it links and nothing else;
# - every object is checked, as it is compiled, against the headers that the
#   compiler really read (its dependency file, cmake/fence_check.cmake): the
#   project's files only in its own folder and through the include roots of
#   the libraries it links, never along a path that climbs out with `..`;
#   third-party headers only of the families it uses, each family known by
#   the folders (or, at the top of /usr/include, the files) its package ships;
#   and a DOS program includes from pc98/ only the platform layer;
# - at the end of configuring, a library or executable that links anything it
#   did not declare, a layer that links a layer it may not build on, or a test
#   folder that links more than the wing it tests stops the configuration.
#
# A breach stops the build with a message that starts "fence:" and names the rule.

set(VELCA_FENCE_DIR ${CMAKE_BINARY_DIR}/fence)
set(VELCA_FENCE_SCRIPTS ${CMAKE_CURRENT_LIST_DIR})
file(MAKE_DIRECTORY ${VELCA_FENCE_DIR})

# What a DOS program may include from the machine.
set(VELCA_PLATFORM_HEADERS pc98/platform.hpp pc98/shift_jis_code.hpp)

# The third-party families: the wing each belongs to, one header of each of
# its Debian packages (the package found by it ships the family's headers:
# the library's own, and those its headers include), and its folder among the
# browser build's libraries (frontend/web/build_libraries.sh).
set(VELCA_FAMILIES sdl png spng jpeg gif webp stb imagequant ffmpeg freetype zlib deflate cli11 iconv)
set(VELCA_FAMILY_sdl_WING "the window (frontend/window)")
set(VELCA_FAMILY_sdl_MARKER /usr/include/SDL2/SDL.h)
set(VELCA_FAMILY_png_WING "the pictures (frontend/media)")
set(VELCA_FAMILY_png_MARKER /usr/include/png.h)
set(VELCA_FAMILY_spng_WING "the pictures (frontend/media)")
set(VELCA_FAMILY_spng_MARKER /usr/include/spng.h)
set(VELCA_FAMILY_jpeg_WING "the pictures (frontend/media)")
set(VELCA_FAMILY_jpeg_MARKER /usr/include/jpeglib.h)
set(VELCA_FAMILY_gif_WING "the pictures (frontend/media)")
set(VELCA_FAMILY_gif_MARKER /usr/include/gif_lib.h)
set(VELCA_FAMILY_imagequant_WING "the pictures (frontend/media)")
set(VELCA_FAMILY_imagequant_MARKER /usr/include/libimagequant.h)
set(VELCA_FAMILY_webp_WING "the pictures (frontend/media) and the animated outputs (frontend/animation)")
set(VELCA_FAMILY_webp_MARKER /usr/include/webp/encode.h)
set(VELCA_FAMILY_stb_WING "the pictures (frontend/media)")
set(VELCA_FAMILY_stb_MARKER /usr/include/stb/stb_image.h)
set(VELCA_FAMILY_ffmpeg_WING "the video module (frontend/animation)")
set(VELCA_FAMILY_ffmpeg_MARKER /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/libavcodec/avcodec.h
  /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/libavformat/avformat.h /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/libavutil/avutil.h
  /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/libswscale/swscale.h)
set(VELCA_FAMILY_freetype_WING "the text (frontend/text)")
set(VELCA_FAMILY_freetype_MARKER /usr/include/freetype2/ft2build.h)
set(VELCA_FAMILY_zlib_WING "no wing (the state file checks itself with libdeflate)")
set(VELCA_FAMILY_zlib_MARKER /usr/include/zlib.h)
set(VELCA_FAMILY_deflate_WING "the state file (frontend/state)")
set(VELCA_FAMILY_deflate_MARKER /usr/include/libdeflate.h)
set(VELCA_FAMILY_cli11_WING "the command line (frontend/cli)")
set(VELCA_FAMILY_cli11_MARKER /usr/include/CLI/CLI.hpp)
# iconv is the C library's, but only the text wing converts with it.
set(VELCA_FAMILY_iconv_WING "the text (frontend/text)")

# The system's places as the checker reads them (fence/system.cmake): the
# standard library's folders and files, and each family's.
function(velca_fence_folders_regex out)
  set(alternatives "")
  foreach(folder ${ARGN})
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" quoted "${folder}/")
    list(APPEND alternatives "${quoted}")
  endforeach()
  if(alternatives)
    list(JOIN alternatives "|" joined)
    set(${out} "^(${joined})" PARENT_SCOPE)
  else()
    set(${out} "^$" PARENT_SCOPE)
  endif()
endfunction()

# The headers of a Debian package as folders (a folder of its own below
# /usr/include or its multiarch folder) and files (at the top of either).
function(velca_package_places package folders_out files_out)
  execute_process(COMMAND dpkg-query -L ${package} OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "fence: dpkg-query -L ${package} failed; the fence reads the headers each package ships")
  endif()
  string(REPLACE "\n" ";" paths "${listing}")
  set(folders "")
  set(files "")
  foreach(path ${paths})
    if(NOT path MATCHES "^/usr/include/" OR IS_DIRECTORY "${path}")
      continue()
    endif()
    string(REGEX REPLACE "^/usr/include/(${CMAKE_LIBRARY_ARCHITECTURE}/)?" "" inside "${path}")
    string(REGEX MATCH "^/usr/include/(${CMAKE_LIBRARY_ARCHITECTURE}/)?" top "${path}")
    if(inside MATCHES "^([^/]+)/")
      list(APPEND folders "${top}${CMAKE_MATCH_1}")
    else()
      list(APPEND files "${path}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${folders_out} "${folders}" PARENT_SCOPE)
  set(${files_out} "${files}" PARENT_SCOPE)
endfunction()

function(velca_package_of marker out)
  execute_process(COMMAND dpkg-query -S ${marker} OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "fence: no installed package ships ${marker}")
  endif()
  string(REGEX REPLACE ":.*" "" owner "${owner}")
  string(REGEX REPLACE "[ \n].*" "" owner "${owner}")
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

function(velca_write_fence_system)
  set(content "")
  if(EMSCRIPTEN)
    # emscripten's own C and C++ libraries, less the system libraries it
    # carries for graphics and sound, which no wing uses in the browser.
    set(libc_include ${EMSCRIPTEN_SYSROOT}/include)
    # The folders that em++ searches for <...> (its sysroot's and clang's own).
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -v -x c++ /dev/null
                    OUTPUT_QUIET ERROR_VARIABLE search RESULT_VARIABLE status)
    string(REGEX MATCH "search starts here:\n(.*)End of search list" search "${search}")
    string(REGEX REPLACE "[ \t]*\n[ \t]*" ";" standard_folders "${CMAKE_MATCH_1}")
    list(FILTER standard_folders INCLUDE REGEX "^/")
    if(NOT status EQUAL 0 OR NOT libc_include IN_LIST standard_folders)
      message(FATAL_ERROR "fence: em++ does not say where it searches for the standard library")
    endif()
    set(standard_files "")
    set(media_folders "")
    foreach(folder AL EGL GL GLES GLES2 GLES3 GLFW KHR SDL X11 webgl webgpu)
      list(APPEND media_folders ${libc_include}/${folder})
    endforeach()
    velca_fence_folders_regex(regex ${media_folders})
    string(APPEND content "set(FENCE_FAMILY_emscripten_media_FOLDERS [==[${regex}]==])\n"
      "set(FENCE_FAMILY_emscripten_media_FILES \"|\")\n"
      "set(FENCE_FAMILY_emscripten_media_WING \"no wing (emscripten's graphics and sound)\")\n")
    set(families ${VELCA_FAMILIES} emscripten_media)
  else()
    set(libc_include /usr/include)
    set(standard_folders "")
    foreach(folder ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
      if(NOT folder MATCHES "^/usr/(local/)?include(/${CMAKE_LIBRARY_ARCHITECTURE})?$")
        list(APPEND standard_folders ${folder})
      endif()
    endforeach()
    set(standard_files "")
    velca_package_of(/usr/include/stdio.h libc)
    velca_package_of(/usr/include/linux/limits.h kernel_headers)
    foreach(package ${libc} ${kernel_headers})
      velca_package_places(${package} folders files)
      list(APPEND standard_folders ${folders})
      list(APPEND standard_files ${files})
    endforeach()
    set(families ${VELCA_FAMILIES})
  endif()
  velca_fence_folders_regex(regex ${standard_folders})
  list(JOIN standard_files "|" joined)
  string(APPEND content "set(FENCE_STANDARD_FOLDERS [==[${regex}]==])\nset(FENCE_STANDARD_FILES [==[|${joined}|]==])\n")

  foreach(family ${VELCA_FAMILIES})
    set(folders "")
    set(files "")
    if(family STREQUAL "iconv")
      set(files ${libc_include}/iconv.h)
    elseif(EMSCRIPTEN)
      set(folders ${VELCA_WEB_LIBRARIES}/include/${family})
    else()
      foreach(marker ${VELCA_FAMILY_${family}_MARKER})
        velca_package_of(${marker} package)
        velca_package_places(${package} package_folders package_files)
        list(APPEND folders ${package_folders})
        list(APPEND files ${package_files})
      endforeach()
    endif()
    velca_fence_folders_regex(regex ${folders})
    list(JOIN files "|" joined)
    string(APPEND content "set(FENCE_FAMILY_${family}_FOLDERS [==[${regex}]==])\n"
      "set(FENCE_FAMILY_${family}_FILES [==[|${joined}|]==])\n"
      "set(FENCE_FAMILY_${family}_WING \"${VELCA_FAMILY_${family}_WING}\")\n")
  endforeach()
  string(APPEND content "set(FENCE_FAMILIES ${families})\n"
    "set(FENCE_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\nset(FENCE_BINARY_DIR \"${CMAKE_BINARY_DIR}\")\n"
    "set(FENCE_PLATFORM_HEADERS ${VELCA_PLATFORM_HEADERS})\n")
  file(WRITE ${VELCA_FENCE_DIR}/system.cmake.new "${content}")
  file(COPY_FILE ${VELCA_FENCE_DIR}/system.cmake.new ${VELCA_FENCE_DIR}/system.cmake ONLY_IF_DIFFERENT)
endfunction()
velca_write_fence_system()

# Every object of the target is compiled through the checker, with the
# target's rules (written once the whole project is known).
function(velca_fence target)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS;USES" ${ARGN})
  foreach(family ${ARG_USES})
    if(NOT family IN_LIST VELCA_FAMILIES)
      message(FATAL_ERROR "fence: ${target} uses ${family}, which is no third-party family (${VELCA_FAMILIES})")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES
    VELCA_LINKS "${ARG_LINKS}" VELCA_PRIVATE_LINKS "${ARG_PRIVATE_LINKS}" VELCA_USES "${ARG_USES}"
    CXX_COMPILER_LAUNCHER "${VELCA_FENCE_SCRIPTS}/fence_compile.sh;${CMAKE_COMMAND};${VELCA_FENCE_DIR}/${target}.cmake")
  set_property(GLOBAL APPEND PROPERTY VELCA_FENCED ${target})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# velca_library(target SOURCES ... [LINKS ...] [PRIVATE_LINKS ...] [USES family...])
# A static library of the current folder.
function(velca_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS;USES" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  velca_fence(${target} LINKS ${ARG_LINKS} PRIVATE_LINKS ${ARG_PRIVATE_LINKS} USES ${ARG_USES})
endfunction()

# velca_executable(target SOURCES ... [LINKS ...] [PRIVATE_LINKS ...] [USES family...])
function(velca_executable target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS;USES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  velca_fence(${target} LINKS ${ARG_LINKS} PRIVATE_LINKS ${ARG_PRIVATE_LINKS} USES ${ARG_USES})
endfunction()

# velca_test_executable(target folder library... [BEYOND library...]): the
# tests of one folder of tests/, which mirrors the tree. They may link the
# wing in the folder of the same name (what it builds on comes with it), the
# test kit and third-party libraries (GoogleTest, the fixtures' libraries);
# BEYOND names, in the open, the project's libraries that the folder's tests
# still reach past their wing, and nothing else may be linked.
function(velca_test_executable target folder)
  cmake_parse_arguments(ARG "" "" "BEYOND" ${ARGN})
  set_target_properties(${target} PROPERTIES VELCA_TESTED_FOLDER ${folder} VELCA_BEYOND "${ARG_BEYOND}")
  set_property(GLOBAL APPEND PROPERTY VELCA_TEST_EXECUTABLES ${target})
  target_link_libraries(${target} PRIVATE ${ARG_UNPARSED_ARGUMENTS} ${ARG_BEYOND})
endfunction()

# The project's libraries that `target` builds on, itself included.
function(velca_link_closure target out)
  set(closure ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_property(links TARGET ${current} PROPERTY VELCA_LINKS)
    foreach(link ${links})
      if(TARGET ${link} AND NOT link IN_LIST closure)
        get_property(type TARGET ${link} PROPERTY TYPE)
        get_property(imported TARGET ${link} PROPERTY IMPORTED)
        if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
          list(APPEND closure ${link})
          list(APPEND queue ${link})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

function(velca_folder_of target out)
  get_property(source_dir TARGET ${target} PROPERTY SOURCE_DIR)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${source_dir})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Which layers each layer may build on: the machine on nothing of the
# project's, the DOS programs on each other and the machine.
function(velca_layer_allows target link out)
  velca_folder_of(${target} from)
  velca_folder_of(${link} to)
  set(allowed TRUE)
  if(from MATCHES "^pc98" OR (from MATCHES "^programs/" AND NOT to MATCHES "^(programs/|pc98$)"))
    set(allowed FALSE)
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

function(velca_fence_check_project)
  get_property(fenced GLOBAL PROPERTY VELCA_FENCED)
  foreach(target ${fenced})
    get_property(links TARGET ${target} PROPERTY VELCA_LINKS)
    get_property(private_links TARGET ${target} PROPERTY VELCA_PRIVATE_LINKS)
    set(declared ${links} ${private_links} velca_browser_process)
    get_property(linked TARGET ${target} PROPERTY LINK_LIBRARIES)
    foreach(link ${linked})
      # (a link made from another folder comes between markers "::@(...)" and "::@")
      if(NOT link IN_LIST declared AND NOT link MATCHES "^::@")
        message(FATAL_ERROR "fence: ${target} links ${link}, which its declaration (velca_library or "
          "velca_executable: LINKS, PRIVATE_LINKS) does not list; a library's links are declared there only")
      endif()
    endforeach()
    foreach(link ${links})
      if(TARGET ${link} AND NOT link MATCHES "::")
        velca_layer_allows(${target} ${link} allowed)
        if(NOT allowed)
          velca_folder_of(${target} from)
          velca_folder_of(${link} to)
          message(FATAL_ERROR "fence: ${target} (${from}) may not build on ${link} (${to}): the machine "
            "builds on no other layer, and the DOS programs only on each other and the machine")
        endif()
      endif()
    endforeach()

    # The checker's rules for the target's objects.
    velca_link_closure(${target} closure)
    set(roots "")
    foreach(library ${closure})
      get_property(type TARGET ${library} PROPERTY TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND roots ${CMAKE_BINARY_DIR}/include/${library})
      endif()
    endforeach()
    velca_fence_folders_regex(roots_regex ${roots})
    get_property(source_dir TARGET ${target} PROPERTY SOURCE_DIR)
    get_property(binary_dir TARGET ${target} PROPERTY BINARY_DIR)
    velca_fence_folders_regex(own_regex ${source_dir} ${binary_dir})
    get_property(uses TARGET ${target} PROPERTY VELCA_USES)
    if(uses)
      list(JOIN uses ", " may_use)
      set(may_use "${target} may use only ${may_use}")
    else()
      set(may_use "${target} may use none")
    endif()
    velca_folder_of(${target} folder)
    set(platform_only OFF)
    if(folder MATCHES "^programs/")
      set(platform_only ON)
    endif()
    file(CONFIGURE OUTPUT ${VELCA_FENCE_DIR}/${target}.cmake @ONLY CONTENT
"set(FENCE_TARGET ${target})
set(FENCE_OWN_FOLDERS [==[${own_regex}]==])
set(FENCE_ROOTS [==[${roots_regex}]==])
set(FENCE_USES ${uses})
set(FENCE_MAY_USE \"${may_use}\")
set(FENCE_PLATFORM_ONLY ${platform_only})
include(${VELCA_FENCE_DIR}/system.cmake)
")
  endforeach()

  get_property(tests GLOBAL PROPERTY VELCA_TEST_EXECUTABLES)
  get_property(fenced GLOBAL PROPERTY VELCA_FENCED)
  foreach(target ${tests})
    get_property(folder TARGET ${target} PROPERTY VELCA_TESTED_FOLDER)
    get_property(linked TARGET ${target} PROPERTY LINK_LIBRARIES)
    get_property(beyond TARGET ${target} PROPERTY VELCA_BEYOND)
    foreach(link ${linked})
      if(link IN_LIST fenced AND NOT link IN_LIST beyond)
        velca_folder_of(${link} link_folder)
        if(NOT link_folder STREQUAL folder)
          message(FATAL_ERROR "fence: the tests of ${folder} (tests/${folder}) link ${link} (${link_folder}); "
            "a test executable links only the wing it tests and the test kit (and what BEYOND lists)")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velca_fence_check_project)
