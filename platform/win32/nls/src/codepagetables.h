// Upper halves (bytes 0x80-0xFF) of the installed single-byte code pages.
#pragma once

namespace kest::nls {
extern const char16_t kCodePage1250High[128];
extern const char16_t kCodePage1251High[128];
extern const char16_t kCodePage1252High[128];
}  // namespace kest::nls
