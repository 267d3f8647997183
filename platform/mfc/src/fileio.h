// The seam between CFile and the operating system: the platform's kernel file
// API when it is built, else POSIX with the same path rules.
#pragma once

#include <windows.h>

#include <string>

namespace kest::afx::fileio {

// Handles are 32-bit values (kernel handle values or descriptors).
bool Open(const char* path, UINT nOpenFlags, UINT& hFile, LONG& osError);
bool Read(UINT h, void* buf, UINT n, UINT& got, LONG& osError);
bool Write(UINT h, const void* buf, UINT n, LONG& osError);
// New position, or -1 with osError.
long long Seek(UINT h, long long off, UINT from, LONG& osError);
long long Length(UINT h, LONG& osError);
bool SetLength(UINT h, DWORD len, LONG& osError);
bool Flush(UINT h, LONG& osError);
bool Close(UINT h, LONG& osError);
bool Remove(const char* path, LONG& osError);
bool Rename(const char* from, const char* to, LONG& osError);
// The full path of an opened file as the framework reports it ("/" separators).
std::string FullPath(const char* path);

}  // namespace kest::afx::fileio
