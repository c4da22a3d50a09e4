# The screen services for the tests and the pick benchmark: the toolkit library once it exists,
# until then a library of just these files. Sets TINTLIFTER_SCREEN_LIB in the including folder.
if(NOT XEXT_FOUND)
  pkg_check_modules(XEXT REQUIRED IMPORTED_TARGET xext)
endif()
if(TARGET toolkit)
  set(TINTLIFTER_SCREEN_LIB toolkit)
else()
  if(NOT TARGET screen_services)
    add_library(screen_services STATIC
      ${PROJECT_SOURCE_DIR}/src/toolkit/screen.cpp
      ${PROJECT_SOURCE_DIR}/src/toolkit/screen_cursor.cpp
      ${PROJECT_SOURCE_DIR}/src/toolkit/graphics.cpp
      ${PROJECT_SOURCE_DIR}/src/toolkit/graphics_pixelimage.cpp)
    target_include_directories(screen_services PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(screen_services PUBLIC colour PkgConfig::GTK2 PkgConfig::X11 PkgConfig::XEXT)
  endif()
  set(TINTLIFTER_SCREEN_LIB screen_services)
endif()
