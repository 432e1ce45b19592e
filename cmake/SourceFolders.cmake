# The source folders, by layer: the one list the desktop build (CMakeLists.txt), the browser build
# (web/CMakeLists.txt) and scripts/check-layers.sh read. A folder of sources that is not listed
# here is built by neither and fails check-layers. One `set(...)` per line, as check-layers reads it.

# The runtime: no game rules in here.
set(SL_PLATFORM_DIRS src/platform/core src/platform/prefs src/platform/physics src/platform/ui src/platform/audio src/platform/anim src/platform/movers src/platform/adsdk src/platform/device src/platform/script src/platform/services src/platform/validate src/platform/visual)
# The window, the GL renderer and the desktop devices: linked by the executables only.
set(SL_RENDER_DIRS src/platform/render)
# The game: components, scenes and content.
set(SL_GAME_DIRS src/level src/driving src/traffic src/frontend src/ads src/content)

# Every .cpp under the listed folders of `root`, so that adding a class is adding its file pair.
function(sl_sources_under out root)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
