#pragma once

// Reading a CSV file as spreadsheets, shop systems and marketplaces write
// it, once, front to back, one record at a time: the file may be a pipe or
// standard input, and holding a record is all the memory it takes, however
// large the file.
//
// What it reads:
// - the encoding (TextDecoder): UTF-8 with or without byte-order mark,
//   UTF-16 with byte-order mark, Windows-1252 for a file without any UTF-8
//   sequence; a file mixing UTF-8 and other bytes is refused;
// - the separator: ";", "," or tab, the one the chosen line holds most often
//   outside quotes (detect_separator), or the one an Excel hint line
//   "sep=;" at the top names (that line is no record);
// - fields in double quotes holding separators, doubled quotes ("" is one
//   quote) and line breaks; after a closing quote, what follows up to the
//   separator belongs to the field too; a quote inside an unquoted field is
//   a plain character;
// - CR LF, LF or a lone CR as line end; line numbers are those of the file
//   (from 1, an Excel hint line counted), and a record knows the lines it
//   spans;
// - blank lines (nothing between two line ends) are no records;
// - caps, so that no file can exhaust the memory: a field longer than
//   max_cell_bytes is kept only up to there, a record keeps at most
//   max_fields fields and max_record_bytes bytes; the record says so
//   (`overlong`) and the caller refuses it.
//
// How it is used: a simple file calls next() from the first record on; the
// separator is then detected on the first record's line, which is the
// header. A file with lines before its header (a marketplace report with a
// preamble) reads lines with next_line() until the header is found by its
// column names, sets the separator found on that line (detect_separator)
// with set_separator(), splits the header line with split() and reads the
// records after it with next(). The caller compares each record's field
// count with the header's (field_count_refusal).
//
// Errors: CsvFileError (German) when the file cannot be read as text at all
// (see TextDecoder; such an error can come with the last record, so a caller
// that stores records keeps them undoable until the end);
// std::filesystem::filesystem_error when reading fails.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/byte_source.h"
#include "storage/text_decoder.h"

namespace gewinnrechner {

struct CsvLimits {
    std::size_t max_cell_bytes = 64 * 1024;
    std::size_t max_record_bytes = 1024 * 1024;
    std::size_t max_fields = 4096;
    // How many bytes are read from the source at a time.
    std::size_t chunk_bytes = 64 * 1024;
    // Whether a first line "sep=X" names the separator.
    bool excel_separator_line = true;
};

// One record split into its fields, or (from next_line) one logical line
// whole, in `text`.
struct CsvRecord {
    static constexpr std::size_t NO_FIELD = static_cast<std::size_t>(-1);

    // The fields as read (UTF-8), at most max_fields of them.
    std::vector<std::string> fields;
    // How many fields the record has, also beyond max_fields.
    std::size_t field_count = 0;
    // The file lines of its first and of its last character, from 1.
    int line = 0;
    int end_line = 0;
    // A quoted field not closed before the file's end: it took every line
    // from `quote_line` to the end with it.
    bool unclosed_quote = false;
    int quote_line = 0;
    // A field or the record was longer than its cap: the fields hold only
    // their beginning. The first field over the cap, or NO_FIELD when the
    // record had too many fields or bytes in all.
    bool overlong = false;
    std::size_t overlong_field = NO_FIELD;

    int lines() const { return end_line - line + 1; }
    // Every field empty or white space.
    bool blank() const;
};

struct CsvLine {
    std::string text;  // the line as in the file (quotes kept), without its line end
    int line = 0;
    int end_line = 0;
    bool unclosed_quote = false;
    int quote_line = 0;
    bool overlong = false;  // longer than max_record_bytes; `text` holds the beginning
};

// ";", "," or "\t": the one the line holds most often outside quotes (";" on
// a tie or when it holds none). Looks at the first line of `text` only.
char detect_separator(std::string_view text);

// The German reasons for refusing a record, in the words of the file:
// "Zeile 7 hat 1 Feld, die Kopfzeile 17: anderes Trennzeichen?"
std::string field_count_refusal(const CsvRecord& record, std::size_t header_fields);
// "Ein Anführungszeichen in Zeile 19 wird bis zum Ende der Datei nicht
// geschlossen; …"
std::string unclosed_quote_refusal(const CsvRecord& record);
// The record is over a cap (the caller names the field, overlong_field).
std::string overlong_refusal(const CsvRecord& record, const CsvLimits& limits);

// A count in German digits: 20000 as "20.000".
std::string german_count(std::size_t count);

class CsvFileReader {
public:
    explicit CsvFileReader(ByteSource source, CsvLimits limits = {});

    // The next record split with the separator; false at the file's end.
    // Without a separator yet, the separator is detected on this record's
    // line first.
    bool next(CsvRecord& record);
    // The next logical line whole (a line break inside quotes belongs to
    // it; while no separator is set, a quote opens a field at the start of
    // the line or after ";", "," or a tab); false at the file's end.
    bool next_line(CsvLine& line);
    // Splits a line read by next_line with the separator (detected on the
    // line when none is set), exactly as next() would have read it.
    void split(const CsvLine& line, CsvRecord& record) const;

    void set_separator(char separator) { separator_ = separator; }
    std::optional<char> separator() const { return separator_; }
    // Whether the separator came from an Excel hint line.
    bool separator_from_hint() const { return separator_from_hint_; }

    // The encoding so far (TextDecoder::encoding), final at the end.
    std::string_view encoding() const { return decoder_.encoding(); }
    const ByteSource& source() const { return source_; }
    const CsvLimits& limits() const { return limits_; }

    // The scanner's state between two pieces of text.
    struct Scan {
        enum class State { RECORD_START, FIELD_START, UNQUOTED, QUOTED, QUOTED_QUOTE };
        State state = State::RECORD_START;
        int line = 1;
        bool skip_lf = false;  // a CR ended the last line; an LF right after belongs to it
        bool raw = false;      // next_line: one field holding the line whole
        bool whole_text = false;  // split: the text is one record, line breaks and all
        char separator = ';';
        std::size_t record_bytes = 0;
        std::string* field = nullptr;  // where the current field's text goes, if kept
    };

private:
    bool _fill();
    bool _read(CsvRecord& record, bool raw);
    void _read_hint_line();

    ByteSource source_;
    CsvLimits limits_;
    TextDecoder decoder_;
    std::string bytes_;
    std::string text_;
    std::size_t position_ = 0;
    bool source_done_ = false;
    Scan scan_;
    std::optional<char> separator_;
    bool separator_from_hint_ = false;
    bool started_ = false;
    // The first line, read to look for the hint, waiting to be handed out.
    std::optional<CsvLine> pending_;
    CsvRecord raw_;
};

}  // namespace gewinnrechner
