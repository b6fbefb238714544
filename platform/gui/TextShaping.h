#pragma once
// How the console draws its text. Scripts whose glyphs follow one another as the font maps
// them (Latin, Greek, Cyrillic, Han, Kana, Hangul, ...) are drawn straight from the font's
// character map, without the shaper; scripts that need shaping (Arabic, Hebrew, the Indic
// scripts, Thai, ...) are still shaped. A page repaints every label, edit and list cell it
// shows, and shaping their texts again each time was about a sixth of the work of showing
// a kept page. What is given up: OpenType kerning pairs and ligatures of the simple scripts.

// Sets this on the application font; every widget that does not set a strategy of its own
// follows it. Called once, after the application exists and before any window is made.
void PreferUnshapedText();
