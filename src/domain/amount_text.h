#pragma once

// Reading an amount the way the amount fields read what a seller types or
// pastes: German text ("1.234,50"), a point before the last one or two
// digits as decimal point ("12.5" is 12,50), the unit sign ("€", "EUR" or
// "%") before or after the number and blanks around it (also the no-break
// spaces spreadsheets write) are ignored. The value is exact and has exactly
// `decimals` places.

#include <string_view>

#include "domain/decimal.h"

namespace gewinnrechner {

enum class AmountUnit { EURO, PERCENT };

enum class AmountTextState {
    ACCEPTABLE,    // a number
    INTERMEDIATE,  // points that fit neither reading ("1.2345"), maybe still being typed
    INVALID,       // letters, a sign, a second comma, too many places
};

struct AmountText {
    AmountTextState state = AmountTextState::INVALID;
    // The number read with `decimals` places; zero unless ACCEPTABLE.
    Decimal value;
    // The text held a minus sign before a number that reads: "-3,50".
    bool negative = false;
};

// Reads `text` (UTF-8) as a non-negative amount with at most `decimals`
// places. Empty text (or only blanks and the unit) reads as zero. A leading
// minus sign makes the reading INVALID and sets `negative` when the rest is
// a number, so that a caller can name the reason.
AmountText read_amount_text(std::string_view text, int decimals, AmountUnit unit);

// True when the text holds nothing but blanks.
bool is_blank_text(std::string_view text);

// The text without white space at either end (Unicode white space,
// including no-break spaces).
std::string_view trim_text(std::string_view text);

}  // namespace gewinnrechner
