// Run-time library locale with the behaviour of the Windows run-time library:
// setlocale takes Windows locale names ("German_Germany", "English_United
// States"), and localeconv, atof and strtod follow the locale so chosen. The
// locale is this library's own, process-wide: glibc's locale is never switched,
// so files, the registry and archives keep reading and writing the "C" format.
#pragma once

#include <clocale>
#include <string>

namespace kest::crt {

// category: LC_ALL, LC_COLLATE, LC_CTYPE, LC_MONETARY, LC_NUMERIC, LC_TIME.
// name: "Language_Country" with an optional ".codepage", a language alone, an
// abbreviated ("deu_deu") or ISO ("de-DE") name, "C", or "" for the user's
// default locale. A known name switches the category and returns the new name
// ("German_Germany.1252"); an unknown one returns null and changes nothing. A
// null name asks for the current name.
char* setlocale(int category, const char* name);

// The numeric and monetary conventions of the locale set above. The strings
// stay valid until the next setlocale.
struct lconv* localeconv();

// Reading numbers with the decimal point of the numeric locale ("12,5" is 12.5
// under "German_Germany"; "12.5" reads as 12 there, as on Windows).
double atof(const char* text);
double strtod(const char* text, char** end);

// printf-formats one floating conversion ("%f", "%.2f", "%10.3e", "%g", with
// literal text around it) using the decimal point of the numeric locale.
// Anything else than exactly one such conversion gives the empty string.
std::string FormatDouble(const char* printfSpec, double value);

}  // namespace kest::crt
