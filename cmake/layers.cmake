# The layers as the build sees them. Each library has an include root of its
# own that holds nothing but its folder (build/include/<library>/<folder>), so
# a source sees the headers of what it links and nothing else; and every
# third-party header that a library may not use is shadowed by one that stops
# the compiler with the reason (build/guarded/<library>/).

set(VELCA_THIRD_PARTY sdl png spng jpeg gif webp stb imagequant freetype zlib deflate cli11 iconv)
set(VELCA_HEADERS_sdl SDL.h SDL2/SDL.h)
set(VELCA_HEADERS_png png.h pngconf.h libpng16/png.h)
set(VELCA_HEADERS_jpeg jpeglib.h jerror.h)
set(VELCA_HEADERS_gif gif_lib.h)
set(VELCA_HEADERS_imagequant libimagequant.h)
set(VELCA_HEADERS_spng spng.h)
set(VELCA_HEADERS_webp webp/decode.h webp/demux.h webp/encode.h)
set(VELCA_HEADERS_stb stb/stb_image.h stb_image.h)
set(VELCA_HEADERS_freetype ft2build.h freetype2/ft2build.h)
set(VELCA_HEADERS_zlib zlib.h)
set(VELCA_HEADERS_deflate libdeflate.h)
set(VELCA_HEADERS_cli11 CLI/CLI.hpp CLI/App.hpp)
set(VELCA_HEADERS_iconv iconv.h)
set(VELCA_WING_OF_sdl "the window (frontend/window)")
set(VELCA_WING_OF_png "the pictures (frontend/media)")
set(VELCA_WING_OF_jpeg "the pictures (frontend/media)")
set(VELCA_WING_OF_gif "the pictures (frontend/media)")
set(VELCA_WING_OF_imagequant "the pictures (frontend/media)")
set(VELCA_WING_OF_spng "the pictures (frontend/media)")
set(VELCA_WING_OF_webp "the pictures (frontend/media)")
set(VELCA_WING_OF_stb "the pictures (frontend/media)")
set(VELCA_WING_OF_freetype "the text (frontend/text)")
set(VELCA_WING_OF_zlib "no wing (the state file checks itself with libdeflate)")
set(VELCA_WING_OF_deflate "the state file (frontend/state)")
set(VELCA_WING_OF_cli11 "the command line (frontend/cli)")
set(VELCA_WING_OF_iconv "the text (frontend/text)")

# velca_guard_third_party(target [family...]): the target may include the
# headers of the families named, and no other third-party header.
function(velca_guard_third_party target)
  set(guarded ${CMAKE_BINARY_DIR}/guarded/${target})
  foreach(family ${VELCA_THIRD_PARTY})
    if(NOT family IN_LIST ARGN)
      foreach(header ${VELCA_HEADERS_${family}})
        file(CONFIGURE OUTPUT ${guarded}/${header}
             CONTENT "#error \"<${header}> belongs to ${VELCA_WING_OF_${family}}; ${target} may not include it\"\n")
      endforeach()
    endif()
  endforeach()
  target_include_directories(${target} BEFORE PRIVATE ${guarded})
endfunction()

# velca_library(target SOURCES ... [LINKS ...] [PRIVATE_LINKS ...] [USES family...])
# A static library of the current folder. LINKS are the project's libraries
# it builds on (their headers become visible); PRIVATE_LINKS its third-party
# libraries, whose families USES allows it to include.
function(velca_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS;USES" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  velca_guard_third_party(${target} ${ARG_USES})
endfunction()
