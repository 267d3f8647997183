// Path rules shared by every path-taking function of the platform: both "\" and
// "/" separate, and a name is found exactly first, then by a unique match that
// ignores case.
#pragma once

#include <string>
#include <string_view>

namespace kest {

// The path with every "\" turned into "/".
std::string NativePath(const char* path);

// Resolves each component: the exact name when it exists, else the one entry of
// the directory whose name matches ignoring case. From the first component that
// cannot be resolved on, the rest is kept as written (so a new file can be made).
std::string FindFileCaseInsensitive(const std::string& path);

// NativePath followed by FindFileCaseInsensitive.
std::string ResolvePath(const char* path);

// The absolute form of a path: relative to the current directory, "." and ".."
// removed. The path is not required to exist.
std::string AbsolutePath(const std::string& nativePath);

// The directory part (without the trailing "/") and the last component.
std::string DirName(const std::string& nativePath);
std::string BaseName(const std::string& nativePath);

// True when the file exists and carries no write permission: the read-only
// attribute of this platform. Files replaced by renaming a new copy over them
// (settings, profile files) check it first, since the rename itself would
// succeed on a read-only file.
bool IsReadOnlyFile(const std::string& nativePath);

// Replaces a file's content all at once: the text goes to a temporary file
// beside it, is flushed, and is renamed over the file, so a crash leaves the old
// or the new content, never a mix. A read-only file is refused. Sets the last
// error (ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND, ERROR_WRITE_FAULT) on failure.
bool WriteFileAtomically(const std::string& nativePath, const std::string& text);

// Reads a whole file; false when it cannot be opened (the text is then empty).
bool ReadWholeFile(const std::string& nativePath, std::string& text);

}  // namespace kest
