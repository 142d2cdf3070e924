# cmake -DSOURCE_DIR=... -P PlatformBoundary.cmake
# Fails when a source outside platform/ chooses code by operating system or
# reaches past the platform layer's interfaces into a backend: the core, the
# shell and the tools are the same on every system, and only the platform
# layer differs. The headless backend is no system's: anyone may use it. The
# platform layer in turn knows nothing of the layers above it.
cmake_policy(VERSION 3.22)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)

# Programs that paint media at build time or for the demo draw with cairo and
# pango themselves; they are not part of the player.
set(painters
  resources/DrawResources.cpp
  tools/commands/demo.cpp)

# The system interfaces and toolkits that only platform/ may include, and the
# backend folders of platform/ itself.
set(system_headers "SDL|SDL2/|gtk/|gdk/|gdk-pixbuf/|glib|X11/|cairo|pango/|jpeglib|windows\\.h|winuser|mmsystem|wincodec|objbase|shellapi|commctrl|unistd\\.h|sys/|fcntl\\.h|dlfcn\\.h|pthread\\.h|signal\\.h|iconv\\.h")
set(backend_headers "platform/[a-z]+/(sdl|win32|posix|linux)/|platform/(x11|gtk|win32)/")
set(upper_layers "package/|TransitionView/|show/|settingform/|shell/|resources/|tools/")

set(found "")
foreach(source ${sources})
  if(source MATCHES "^platform/")
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${upper_layers})")
    if(includes)
      list(APPEND found "  ${source}: ${includes}")
    endif()
    continue()
  endif()
  # Tests check the backends themselves, and the fuzz targets are test programs.
  if(source MATCHES "^(tests|fuzz|build[^/]*)/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*(if|elif).*(_WIN32|_WIN64|__linux|__unix|__MINGW|_MSC_VER|__APPLE__)")
  if(lines)
    list(APPEND found "  ${source}: ${lines}")
  endif()
  if(source IN_LIST painters)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${system_headers}|${backend_headers})")
  if(includes)
    list(APPEND found "  ${source}: ${includes}")
  endif()
endforeach()
if(found)
  string(JOIN "\n" found ${found})
  message(FATAL_ERROR "system or backend code outside platform/, or platform code reaching above it:\n${found}")
endif()
