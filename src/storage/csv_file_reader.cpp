/*
 * Pulls bytes from a source piece by piece, decodes them and runs the text through one
 * character-driven state machine that fills records. The scan state outlives a piece, so a record,
 * a quoted field or a CR LF pair may straddle two of them. The same scanner works in two ways:
 * split into fields, or raw, where a logical line is kept whole so that its separator can be found
 * first and the line split afterwards. The first line is read raw to look for a separator hint
 * and, if it is none, held back and handed out as ordinary input. The remaining functions word the
 * German reasons for refusing a record.
 */
#include "storage/csv_file_reader.h"

#include <algorithm>

#include "domain/amount_text.h"

namespace gewinnrechner {

namespace {

using Scan = CsvFileReader::Scan;
using State = Scan::State;

// Raw scanning stops at all three possible separators, because a quote opens a quoted part only at
// the start of a field and the real separator may not be known yet.
bool raw_stop(char c) { return c == ';' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

// Counts a field even when it is past the cap, so that refusals can name the true number.
// `s.field` points into the record's vector: the same record has to be passed, unmoved, until it
// is finished. Strings left from an earlier record are cleared and reused.
void start_field(Scan& s, CsvRecord& r, const CsvLimits& limits) {
    const std::size_t index = r.field_count++;
    if (index < limits.max_fields) {
        if (r.fields.size() <= index) r.fields.emplace_back();
        s.field = &r.fields[index];
        s.field->clear();
    } else {
        s.field = nullptr;
        r.overlong = true;
    }
}

void append(Scan& s, CsvRecord& r, const CsvLimits& limits, const char* text, std::size_t count) {
    if (s.field == nullptr) return;
    // The inner min keeps the unsigned subtraction from wrapping when a cap is already reached.
    // With a cap of 65536, 65000 bytes held and 1000 coming, the room is 536: that much is kept
    // and the record is marked overlong.
    const std::size_t cell_room = limits.max_cell_bytes - std::min(limits.max_cell_bytes, s.field->size());
    const std::size_t record_room = limits.max_record_bytes - std::min(limits.max_record_bytes, s.record_bytes);
    const std::size_t kept = std::min({count, cell_room, record_room});
    s.field->append(text, kept);
    s.record_bytes += kept;
    if (kept < count) {
        r.overlong = true;
        // Only the first field to pass its own cap is named. When just the record's total runs
        // out, the index stays NO_FIELD, and overlong_refusal picks a different text by that.
        if (r.overlong_field == CsvRecord::NO_FIELD && cell_room < count) r.overlong_field = r.field_count - 1;
        // Nothing more of this field is kept.
        s.field = nullptr;
    }
}

// Resets what the previous record left behind except its strings, which start_field reuses and
// finish_record trims.
void begin_record(Scan& s, CsvRecord& r, const CsvLimits& limits) {
    r.field_count = 0;
    r.line = s.line;
    r.end_line = s.line;
    r.unclosed_quote = false;
    r.quote_line = 0;
    r.overlong = false;
    r.overlong_field = CsvRecord::NO_FIELD;
    s.record_bytes = 0;
    start_field(s, r, limits);
    s.state = State::FIELD_START;
}

void finish_record(Scan& s, CsvRecord& r, const CsvLimits& limits) {
    // Drops strings left over from a longer record before: after one of 17 fields, a record of 3
    // must not show 14 old ones.
    r.fields.resize(std::min(r.field_count, limits.max_fields));
    s.state = State::RECORD_START;
    s.field = nullptr;
}

// Scans `text` from `position` on; true when a record ended inside it (its
// line end consumed). A record cut by the end of `text` goes on with the
// next piece.
bool scan(Scan& s, std::string_view text, std::size_t& position, CsvRecord& r, const CsvLimits& limits) {
    const std::size_t n = text.size();
    std::size_t pos = position;
    const char separator = s.separator;
    while (pos < n) {
        char c = text[pos];
        // The flag lives in the scan state because the CR may be the last character of one piece
        // and its LF the first of the next.
        if (s.skip_lf) {
            s.skip_lf = false;
            if (c == '\n') {
                // The LF of a CR LF: part of the line end before it.
                if (s.state == State::QUOTED) append(s, r, limits, &c, 1);
                ++pos;
                continue;
            }
        }
        switch (s.state) {
            case State::RECORD_START:
                // Blank lines, at once.
                while (c == '\n' || c == '\r') {
                    // Keeps the line count right over mixed line ends: CR LF LF counts as two,
                    // since the first LF only completes the CR.
                    if (c == '\r') {
                        ++s.line;
                        s.skip_lf = true;
                    } else if (s.skip_lf) {
                        s.skip_lf = false;
                    } else {
                        ++s.line;
                    }
                    if (++pos >= n) break;
                    c = text[pos];
                }
                // The piece ended among blank lines. A pending `skip_lf` is deliberately left set
                // here, as the LF may open the next piece.
                if (pos >= n) continue;
                s.skip_lf = false;
                // The character is not consumed: FIELD_START looks at it again and decides whether
                // it opens a quoted field.
                begin_record(s, r, limits);
                continue;
            case State::FIELD_START:
                if (c == '"') {
                    s.state = State::QUOTED;
                    // Overwritten at each opening quote, so for a record whose quote is never
                    // closed it names the line of that last one.
                    r.quote_line = s.line;
                    r.end_line = s.line;
                    if (s.raw) append(s, r, limits, &c, 1);
                    ++pos;
                } else {
                    // Nothing is consumed here either, so a separator standing right at the start
                    // ends an empty field: a;;b gives three fields.
                    s.state = State::UNQUOTED;
                }
                continue;
            case State::UNQUOTED: {
                std::size_t end = pos;
                if (s.raw) {
                    while (end < n && !raw_stop(text[end])) ++end;
                } else {
                    // A run of plain characters is found first and appended in one go. Quotes do
                    // not stop it, which makes a quote in the middle of an unquoted field an
                    // ordinary character.
                    while (end < n) {
                        const char d = text[end];
                        if (d == separator || ((d == '\n' || d == '\r') && !s.whole_text)) break;
                        ++end;
                    }
                }
                if (end > pos) {
                    append(s, r, limits, text.data() + pos, end - pos);
                    r.end_line = s.line;
                    pos = end;
                }
                // The piece is used up in the middle of the field; the state stays UNQUOTED and
                // the next piece goes on from here.
                if (pos >= n) break;
                c = text[pos++];
                if (c == '\n' || c == '\r') {
                    // The count moves on after the record's `end_line` was set, so the record
                    // keeps the line of its last character.
                    ++s.line;
                    s.skip_lf = c == '\r';
                    finish_record(s, r, limits);
                    position = pos;
                    return true;
                }
                r.end_line = s.line;
                // Raw mode keeps the separator as text and opens no new field, yet still returns
                // to FIELD_START so that a quote right after it is recognised.
                if (s.raw) {
                    append(s, r, limits, &c, 1);
                } else {
                    start_field(s, r, limits);
                }
                s.state = State::FIELD_START;
                continue;
            }
            case State::QUOTED: {
                std::size_t end = pos;
                // Separators do not stop this run, as inside quotes they are content.
                while (end < n) {
                    const char d = text[end];
                    if (d == '"' || d == '\n' || d == '\r') break;
                    ++end;
                }
                if (end > pos) {
                    append(s, r, limits, text.data() + pos, end - pos);
                    r.end_line = s.line;
                    pos = end;
                }
                if (pos >= n) break;
                c = text[pos++];
                // Whether this quote closes the field or is the first of a doubled pair depends on
                // the next character, which may be in the next piece; hence a state of its own. Of
                // the pair "" the split mode drops this one and keeps the second, while raw mode
                // keeps both, so that split can interpret them later.
                if (c == '"') {
                    if (s.raw) append(s, r, limits, &c, 1);
                    r.end_line = s.line;
                    s.state = State::QUOTED_QUOTE;
                } else {
                    // A line break inside the quotes belongs to the field.
                    append(s, r, limits, &c, 1);
                    // `end_line` is left alone here and follows with the next character, so a line
                    // break at the very end of the file does not lengthen the record.
                    ++s.line;
                    s.skip_lf = c == '\r';
                }
                continue;
            }
            case State::QUOTED_QUOTE:
                if (c == '"') {
                    // "" inside quotes: one quote.
                    append(s, r, limits, &c, 1);
                    r.end_line = s.line;
                    s.state = State::QUOTED;
                    ++pos;
                } else {
                    // The closing quote; what follows up to the separator
                    // belongs to the field too.
                    s.state = State::UNQUOTED;
                }
                continue;
        }
    }
    // The caller's position moves to the end of the piece, and the unfinished record continues
    // from the state in `s`.
    position = pos;
    return false;
}

// The end of the file: the record it cuts off ends there. False when no
// record had begun.
bool finish_at_end(Scan& s, CsvRecord& r, const CsvLimits& limits) {
    if (s.state == State::RECORD_START) return false;
    // In QUOTED_QUOTE the file's last character was the closing quote, so only QUOTED means that
    // the quote stayed open.
    if (s.state == State::QUOTED) r.unclosed_quote = true;
    finish_record(s, r, limits);
    return true;
}

std::string size_text(std::size_t bytes) {
    // A larger unit is used only when it divides evenly: 65536 is "64 KiB", 1572864 is "1.536 KiB"
    // and 1500 is "1.500 Bytes".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return german_count(bytes / (1024 * 1024)) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return german_count(bytes / 1024) + " KiB";
    return german_count(bytes) + " Bytes";
}

std::string fields_text(std::size_t count) { return german_count(count) + (count == 1 ? " Feld" : " Felder"); }

}  // namespace

bool CsvRecord::blank() const {
    return std::all_of(fields.begin(), fields.end(), [](const std::string& field) { return is_blank_text(field); });
}

char detect_separator(std::string_view text) {
    std::size_t semicolons = 0;
    std::size_t commas = 0;
    std::size_t tabs = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            // A doubled quote toggles twice and so changes nothing. A line break inside quotes
            // does not end the search.
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '\n' || c == '\r') break;
            if (c == ';') ++semicolons;
            if (c == ',') ++commas;
            if (c == '\t') ++tabs;
        }
    }
    // Ties are settled in the order ';', tab, comma: one semicolon and one comma give ';', and one
    // tab and one comma give a tab.
    if (semicolons >= commas && semicolons >= tabs) return ';';
    return tabs >= commas ? '\t' : ',';
}

std::string german_count(std::size_t count) {
    std::string digits = std::to_string(count);
    // Works from the right, so an insertion never shifts a place still to come: 1234567 becomes
    // 1234.567 and then 1.234.567.
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ".");
    return digits;
}

std::string field_count_refusal(const CsvRecord& record, std::size_t header_fields) {
    std::string hint;
    // Guesses the cause from the counts. The last branch is meant for too many fields and would
    // also take equal counts, so call this only when the two differ.
    if (record.field_count == 1 && header_fields > 1) {
        hint = "anderes Trennzeichen?";
    } else if (record.field_count < header_fields) {
        hint = "fehlt ein Trennzeichen?";
    } else {
        hint = "steht ein Trennzeichen ohne Anführungszeichen in einem Feld?";
    }
    return "Zeile " + std::to_string(record.line) + " hat " + fields_text(record.field_count) + ", die Kopfzeile " +
           german_count(header_fields) + ": " + hint;
}

std::string unclosed_quote_refusal(const CsvRecord& record) {
    const int from = record.quote_line > 0 ? record.quote_line : record.line;
    const int taken = record.end_line - from + 1;
    std::string text = "Ein Anführungszeichen in Zeile " + std::to_string(from) +
                       " wird bis zum Ende der Datei nicht geschlossen";
    if (taken <= 1) return text + "; die Zeile wird nicht gelesen.";
    return text + "; es nimmt " + german_count(static_cast<std::size_t>(taken)) + " Zeilen mit (Zeile " +
           std::to_string(from) + " bis " + std::to_string(record.end_line) + "), die deshalb nicht gelesen werden.";
}

std::string overlong_refusal(const CsvRecord& record, const CsvLimits& limits) {
    // The order goes from the most specific cause to the least: a named field, then too many
    // fields, and what remains is the total size.
    if (record.overlong_field != CsvRecord::NO_FIELD) {
        return "Das Feld ist länger als " + size_text(limits.max_cell_bytes) + " und wird nicht gelesen.";
    }
    if (record.field_count > limits.max_fields) {
        return "Die Zeile hat " + fields_text(record.field_count) + ", mehr als die " +
               german_count(limits.max_fields) + ", die gelesen werden.";
    }
    return "Die Zeile ist länger als " + size_text(limits.max_record_bytes) + " und wird nicht gelesen.";
}

CsvFileReader::CsvFileReader(ByteSource source, CsvLimits limits)
    : source_(std::move(source)), limits_(limits) {
    // With a chunk size of 0 no read could ever be shorter than the buffer, and _fill would not
    // end. At least one field has to be kept because next_line takes its text from field 0.
    limits_.chunk_bytes = std::max<std::size_t>(limits_.chunk_bytes, 1);
    limits_.max_fields = std::max<std::size_t>(limits_.max_fields, 1);
    bytes_.resize(limits_.chunk_bytes);
}

bool CsvFileReader::_fill() {
    while (!source_done_) {
        text_.clear();
        position_ = 0;
        const std::size_t n = source_.read(bytes_.data(), bytes_.size());
        // A read shorter than the buffer counts as the end of the source. If the file's size is an
        // exact multiple of the chunk, one more read of 0 bytes follows, which tells the decoder
        // that the input is over. The loop repeats when a piece decodes to no text.
        const bool last = n < bytes_.size();
        decoder_.decode(std::string_view(bytes_.data(), n), last, text_);
        if (last) source_done_ = true;
        if (!text_.empty()) return true;
    }
    return false;
}

bool CsvFileReader::_read(CsvRecord& record, bool raw) {
    // Set anew on each call, since the caller may switch between lines and records or set a
    // separator in between. Raw scanning does not look at the separator, so the fallback value has
    // no effect there.
    scan_.raw = raw;
    scan_.separator = separator_.value_or(';');
    CsvLimits limits = limits_;
    // A whole line is one field.
    if (raw) limits.max_cell_bytes = limits.max_record_bytes;
    while (true) {
        // After the end, the first call finishes a record that was cut off; later ones find
        // RECORD_START and return false.
        if (position_ >= text_.size() && !_fill()) return finish_at_end(scan_, record, limits);
        if (scan(scan_, text_, position_, record, limits)) return true;
    }
}

void CsvFileReader::_read_hint_line() {
    // Must be set before the call to next_line, which would otherwise call back into this function
    // without end.
    started_ = true;
    CsvLine line;
    if (!next_line(line)) return;
    const std::string_view text = line.text;
    if (limits_.excel_separator_line && text.size() == 5 && text[3] == '=' &&
        (text[0] == 's' || text[0] == 'S') && (text[1] == 'e' || text[1] == 'E') && (text[2] == 'p' || text[2] == 'P')) {
        // The hint replaces a separator set earlier. Its line is dropped, though the scanner has
        // already counted it.
        separator_ = text[4];
        separator_from_hint_ = true;
        return;
    }
    pending_ = std::move(line);
}

bool CsvFileReader::next_line(CsvLine& line) {
    if (!started_) _read_hint_line();
    if (pending_) {
        line = std::move(*pending_);
        // Moving the line out leaves the optional engaged, so without the reset it would be handed
        // out again.
        pending_.reset();
        return true;
    }
    if (!_read(raw_, true)) return false;
    // Swapping hands over the text without a copy and leaves the caller's old buffer to be reused
    // for the next line.
    line.text.swap(raw_.fields[0]);
    line.line = raw_.line;
    line.end_line = raw_.end_line;
    line.unclosed_quote = raw_.unclosed_quote;
    line.quote_line = raw_.quote_line;
    line.overlong = raw_.overlong;
    return true;
}

void CsvFileReader::split(const CsvLine& line, CsvRecord& record) const {
    // A scan state of its own leaves the reader's position untouched, so a line can be split at
    // any time and more than once.
    Scan s;
    s.line = line.line;
    s.separator = separator_ ? *separator_ : detect_separator(line.text);
    // A line break that the separator leaves outside quotes (while the line
    // was read, a quote after another separator held it) stays in its field.
    s.whole_text = true;
    std::size_t position = 0;
    // Line breaks do not end a record in this mode, so it is finish_at_end that closes it. The cap
    // per field, lifted while the line was read raw, applies here.
    scan(s, line.text, position, record, limits_);
    if (!finish_at_end(s, record, limits_)) {
        // An empty line: one empty field.
        begin_record(s, record, limits_);
        finish_record(s, record, limits_);
    }
    // The line numbers come from the raw read, because this scan does not count breaks that lie
    // outside quotes.
    record.line = line.line;
    record.end_line = line.end_line;
    if (line.unclosed_quote) {
        record.unclosed_quote = true;
        record.quote_line = line.quote_line;
    }
    if (line.overlong) record.overlong = true;
}

bool CsvFileReader::next(CsvRecord& record) {
    if (!started_) _read_hint_line();
    // Takes the way over a whole line while the first one is still held back or the separator is
    // unknown. The separator found is stored, so later calls split directly while scanning.
    if (pending_ || !separator_) {
        CsvLine line;
        if (!next_line(line)) return false;
        if (!separator_) separator_ = detect_separator(line.text);
        split(line, record);
        return true;
    }
    return _read(record, false);
}

}  // namespace gewinnrechner
