/*
 * Counts nesting in one pass: quotes switch string mode, escapes skip a character, and each
 * opening bracket raises the depth.
 */
#include "common/JsonNesting.h"

bool jsonNestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character, a quote included, is part of the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            // A stray closer lowers the depth, even below zero, so later openings start from
            // there.
            --depth;
        }
    }
    return false;
}
