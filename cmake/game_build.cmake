# What the game's build and the fuzz build share: the language level, the warnings, the
# sanitizer flags, the libraries and the game library itself (every object linked whole).
# Set VAULTMERE_ROOT to the source folder before including this file.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

set(VAULTMERE_WARNINGS -Wall -Wextra)
set(VAULTMERE_SANITIZERS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
set(VAULTMERE_SANITIZER_LINK -fsanitize=address,undefined)

find_package(PkgConfig REQUIRED)
find_package(SDL REQUIRED)
find_package(EXPAT REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDLTTF REQUIRED IMPORTED_TARGET SDL_ttf)
pkg_check_modules(PHYSFS REQUIRED IMPORTED_TARGET physfs)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# The game's layers (docs/architecture.md), from the ground up: a name and the folders it holds.
set(VAULTMERE_LAYERS
  "platform:platform,store_platform"
  "core:core"
  "media:media"
  "levels:levels"
  "actors:creatures,items_fixtures"
  "levelgen:levelgen"
  "interface:interface"
  "shell:shell")

# vaultmere_game_library(NAME): one static library per layer, NAME_<layer> (NAME_platform,
# NAME_core, ... NAME_shell), each linked against the layers beneath it only, from every .cpp
# of its folders but main(); and NAME, an interface target that links them all whole.
# Whole, because saved classes register themselves from static objects that nothing else refers
# to, which an archive would drop; and because the layers beneath call the few functions the
# service headers declare (interface/ui_services.h, shell/shell_services.h), which only the
# layers above define. scripts/check_links.py checks that nothing else is taken from above.
function(vaultmere_game_library name)
  set(below)
  set(archives)
  foreach(layer ${VAULTMERE_LAYERS})
    string(REPLACE ":" ";" parts "${layer}")
    list(GET parts 0 layer_name)
    list(GET parts 1 folders)
    string(REPLACE "," ";" folders "${folders}")
    set(sources)
    foreach(dir ${folders})
      file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${VAULTMERE_ROOT}/${dir}/*.cpp)
      list(APPEND sources ${dir_sources})
    endforeach()
    list(REMOVE_ITEM sources ${VAULTMERE_ROOT}/shell/main.cpp)
    set(target ${name}_${layer_name})
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${VAULTMERE_ROOT})
    target_compile_definitions(${target} PUBLIC PHYSFS_DEPRECATED=)
    if(below)
      target_link_libraries(${target} PUBLIC ${below})
    else()
      target_link_libraries(${target} PUBLIC
        SDL::SDL PkgConfig::SDLTTF PkgConfig::PHYSFS PkgConfig::STB
        EXPAT::EXPAT ZLIB::ZLIB OpenAL::OpenAL Threads::Threads ${CMAKE_DL_LIBS})
    endif()
    set(below ${target})
    list(APPEND archives ${target})
  endforeach()
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive ${below})
endfunction()
