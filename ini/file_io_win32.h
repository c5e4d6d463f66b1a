#pragma once
// What the Windows file layer does beyond the shared one, for its tests.
#include <string>
#include <string_view>

namespace ini::fileio::win32 {

// The write that PutFile falls back to where the folder takes no new file:
// the file's own bytes overwritten, cut to the new length and synced. Raises
// the write error for a file that is missing, read-only or no file on disk.
// Under Wine the tests run as root, to whom no folder is closed, so they
// reach this write here.
void WriteInPlace(const std::string& path, std::string_view bytes);

}  // namespace ini::fileio::win32
