// Run-time library functions whose Windows behaviour differs from glibc's. They
// live in a namespace because glibc's own names cannot be replaced.
#pragma once

#include <cstdio>
#include <string>

namespace kest::crt {

// Byte order, exact and case-sensitive.
int _mbscmp(const unsigned char* a, const unsigned char* b);
int _mbscmp(const char* a, const char* b);
// Ignoring case (ASCII and the common UTF-8 letters).
int _mbsicmp(const unsigned char* a, const unsigned char* b);
int _mbsicmp(const char* a, const char* b);
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
// A copy from malloc, released by the caller with free.
char* _strdup(const char* s);
// Radix 2..36; radix 10 writes a sign, the others the unsigned 32-bit pattern.
char* _ltoa(long value, char* buffer, int radix);
char* _itoa(int value, char* buffer, int radix);

// Opens with the platform's path rules. "r"/"rt" is text mode: CR LF reads as LF,
// while ftell and fseek keep the byte offsets of the file. Other modes ("rb", "w",
// "wb", "a", "r+", ...) open the file as it is.
FILE* fopen(const char* path, const char* mode);

// The "%p" text: upper-case hexadecimal, zero-padded to 16 digits, no prefix.
std::string FormatPointer(const void* p);
// Reads such a text back (leading blanks skipped, up to 16 hex digits). False when
// there is no digit.
bool ParsePointer(const char* text, void** out);

}  // namespace kest::crt
