// Texts for the person at the keyboard that are not the PC's: --help, the
// option errors, the one-line reasons why no terminal or window can be used,
// the notice of a terminal too small. They are written in English in the
// code and looked up in the catalogue of the user's language (gettext, text
// domain "navo-toolkit", po/ in the sources); the English text stands when
// there is none. The programs' own screens are never translated.
//
// The language is what gettext reads (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// the result is in the locale's encoding. The process itself stays in the C
// locale: character classes and number forms of the PC texts never follow
// the user's.
#pragma once

#include <string>

// Marks a text for the catalogue where it is written, when it is looked up
// later with tr() (a help text kept in a table).
#define N_(text) text

namespace pc {

// The text in the user's language; `english` itself when the catalogue has
// none. The result lives as long as the process.
const char* tr(const char* english) __attribute__((format_arg(1)));

// tr() of a printf format, then formatted.
std::string trFormat(const char* english, ...) __attribute__((format(printf, 1, 2)));

// strerror in the user's language.
const char* errorText(int errnum);

}  // namespace pc
