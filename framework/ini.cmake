# The INI file of the settings: plain C++ over POSIX files, no Qt.
target_sources(pomuriko_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/inifile.cpp)
