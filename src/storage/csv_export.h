#pragma once

// The CSV text of the calculation history for German spreadsheets: ";"
// between fields, CR LF after every record, German number text and labels.
// Everything is appended to a buffer that the caller writes out.

#include <string>
#include <string_view>

#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner {

// The byte-order mark and the header record.
void append_csv_header(std::string& out);
// One record of 53 fields.
void append_csv_record(std::string& out, const SavedCalculation& calculation);

// A text field: a leading apostrophe when it begins with "=", "+", "-", "@",
// a tab or a carriage return, so that no spreadsheet takes it for a formula;
// then enclosed in double quotes, inner quotes doubled, when it holds ";", a
// quote or a line break.
void append_csv_text(std::string& out, std::string_view text);
// A number field: the text of format_csv_decimal (two places, ties to even,
// "." between thousands, "," before the places, the value's own sign).
void append_csv_decimal(std::string& out, const Decimal& value);

}  // namespace gewinnrechner
