#pragma once

#include <string_view>

// Whether a JSON text nests arrays and objects deeper than `limit`, counted without parsing (brackets
// inside strings do not count) and stopping as soon as the limit is passed. Lets a reader refuse a
// text of a million "[" before a tree of that depth is ever built: the parser itself is iterative,
// but everything that walks the tree afterwards is not.
bool jsonNestsDeeperThan(std::string_view text, int limit);
