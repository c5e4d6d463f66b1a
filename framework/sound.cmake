# Sound: SDL2_mixer, loaded at run time by a worker thread (framework/sound.cpp
# says why), so only its headers are needed to build.
find_path(POMURIKO_SDL_MIXER_INCLUDE_DIR SDL_mixer.h PATH_SUFFIXES SDL2 REQUIRED)
find_package(Threads REQUIRED)
target_sources(pomuriko_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/sound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound.h
    ${CMAKE_CURRENT_LIST_DIR}/sound_player.h)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/sound.cpp TARGET_DIRECTORY pomuriko_ui
    PROPERTIES INCLUDE_DIRECTORIES ${POMURIKO_SDL_MIXER_INCLUDE_DIR})
target_link_libraries(pomuriko_ui PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
