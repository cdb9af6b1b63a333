// SPDX-License-Identifier: MIT
// Texts kept as laid out: an article or the contents exactly as the reader
// holds them, one source line per text line, nothing reflowed. Both
// directions live here so that they stay each other's inverse.
//
// A kept article, line by line:
//   % ...              a comment; not part of the text
//   @page              the next line starts a new page (blank lines fill up)
//   @portrait NAME C   C blanks, then the reference FDh NAME.CEL (one line)
//   @noend             the text ends after the line before, without CR LF and 1Ah
//   # Heading          ABh, the heading centred in 76 columns, ACh
//   any other line     the line's characters; *...* is emphasis (ADh ... ACh;
//                      every page starts without it)
// Escapes, anywhere in a line: \* and \\ a plain * and \, \xHH the byte HH.
// Every line ends in CR LF and the text in 1Ah unless @noend says otherwise.
//
// Kept contents: one source line per contents line of 31 bytes; only the
// escapes \\ and \xHH have a meaning.
#pragma once
#include <string>

namespace kit {

// Article bytes from a kept article source; faults name `file`, line, column.
std::string kept_article_bytes(const std::string& utf8, const std::string& file);
// The kept source of article bytes: kept_article_bytes gives them back exactly.
std::string kept_article_text(const std::string& bytes);

// ContentsText (lines of 31 bytes and CR LF, no NUL) from a kept source.
std::string kept_contents_bytes(const std::string& utf8, const std::string& file);
std::string kept_contents_text(const std::string& bytes);

// True when `byte` comes back as itself through the font's character.
bool plain_font_byte(unsigned char byte);

}  // namespace kit
