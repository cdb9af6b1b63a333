// SPDX-License-Identifier: MIT
// Every page turn of the reader, in one place. The contents and the article
// pages are turned by keys, by buttons and by the screen's edge zones, and
// each road keeps its own order of the same steps (the store's upper screen,
// the page, the page buttons, the pointer bracket around each drawing): the
// orders differ on purpose, so each has its name here.
#pragma once
#include <cstdint>

struct Program;

namespace reader {

// Contents, by a key (Right, Left, End, Home, PgUp, PgDn): inside one bracket
// the bar off, the upper screen back, the page and its first entry lit; then
// the page buttons.
void turn_contents_by_key(Program& p, uint8_t page);
// Contents, by the next or previous button of the main menu: the upper screen
// back in a bracket, the page buttons, then the page and its first entry lit
// in a second bracket.
void turn_contents_by_button(Program& p, uint8_t page);
// Contents, by a button of the export chooser: the page buttons first, then the
// upper screen back, the page and its first entry lit in one bracket.
void turn_contents_in_export_chooser(Program& p, uint8_t page);

// An article page, by a key or a button: the page buttons, then the upper
// screen back and the page in one bracket.
void turn_article_page(Program& p, uint8_t page);
// An article page, by a click in an edge zone: the upper screen back in a
// bracket, the page buttons, then the page in a second bracket.
void turn_article_page_by_zone(Program& p, uint8_t page);
// The article page shown, drawn again (after a text colour change, too).
void redraw_article_page(Program& p);

}  // namespace reader
