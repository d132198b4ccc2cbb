# The C libraries of the browser build, compiled from Debian's sources by
# build_libraries.sh into VELCA_WEB_LIBRARIES, under the names that the
# native build finds them by.
set(VELCA_WEB_LIBRARIES "" CACHE PATH "where build_libraries.sh put the browser's C libraries")
if(NOT EXISTS "${VELCA_WEB_LIBRARIES}/lib/libz.a" OR NOT EXISTS "${VELCA_WEB_LIBRARIES}/lib/libdeflate.a"
   OR NOT EXISTS "${VELCA_WEB_LIBRARIES}/lib/libwebp.a")
  message(FATAL_ERROR "VELCA_WEB_LIBRARIES must name the folder that build_libraries.sh filled (make web does)")
endif()
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${VELCA_WEB_LIBRARIES}/include/zlib
  INTERFACE_LINK_LIBRARIES ${VELCA_WEB_LIBRARIES}/lib/libz.a)
add_library(PkgConfig::DEFLATE INTERFACE IMPORTED)
set_target_properties(PkgConfig::DEFLATE PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${VELCA_WEB_LIBRARIES}/include/deflate
  INTERFACE_LINK_LIBRARIES ${VELCA_WEB_LIBRARIES}/lib/libdeflate.a)
add_library(PkgConfig::PICTURE_LIBS INTERFACE IMPORTED)
set_target_properties(PkgConfig::PICTURE_LIBS PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VELCA_WEB_LIBRARIES}/include/png;${VELCA_WEB_LIBRARIES}/include/spng;${VELCA_WEB_LIBRARIES}/include/jpeg;${VELCA_WEB_LIBRARIES}/include/gif;${VELCA_WEB_LIBRARIES}/include/webp;${VELCA_WEB_LIBRARIES}/include/stb;${VELCA_WEB_LIBRARIES}/include/imagequant"
  INTERFACE_LINK_LIBRARIES "${VELCA_WEB_LIBRARIES}/lib/libpng16.a;${VELCA_WEB_LIBRARIES}/lib/libspng.a;${VELCA_WEB_LIBRARIES}/lib/libjpeg.a;${VELCA_WEB_LIBRARIES}/lib/libgif.a;${VELCA_WEB_LIBRARIES}/lib/libwebp.a;${VELCA_WEB_LIBRARIES}/lib/libimagequant.a;${VELCA_WEB_LIBRARIES}/lib/libz.a")
