// Reading CSV text as spreadsheets write it: the file's encoding, the
// separator of its header line, and quoted fields with separators, quotes
// and line breaks.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "storage/article_csv.h"

namespace gewinnrechner {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five it leaves undefined keep their
// C1 control code point. Bytes 0xA0 and up are Latin-1.
constexpr std::array<char16_t, 32> CP1252_HIGH{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Expects a code point of at most 0x10FFFF that is no surrogate, as nothing is checked here;
// from_utf16 replaces stray surrogates before calling. The euro sign 0x20AC takes the three-byte
// branch and becomes E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Strict check that decode_csv_bytes uses to tell UTF-8 from Windows-1252. Empty and pure ASCII
// input pass.
bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        // C0 and C1 are left out because they could only start overlong forms, so the check after
        // the loop needs no case for length 2.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid; testing this first keeps the
        // continuation loop inside the view.
        if (i + static_cast<std::size_t>(length) > n) return false;
        for (int k = 1; k < length; ++k) {
            const auto d = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // No overlong forms, no surrogates, nothing above U+10FFFF.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string from_cp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        if (c < 0x80) {
            out += b;
        } else if (c < 0xA0) {
            append_utf8(out, CP1252_HIGH[c - 0x80]);
        } else {
            // From 0xA0 up the byte value is the code point itself: 0xE4 becomes C3 A4.
            append_utf8(out, c);
        }
    }
    return out;
}

// Expects the bytes after the byte order mark, which the caller strips.
std::string from_utf16(std::string_view bytes, bool little_endian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit_at = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return little_endian ? static_cast<char32_t>(a | (b << 8)) : static_cast<char32_t>((a << 8) | b);
    };
    // An even size also guarantees that unit_at finds a second byte at every position the loop
    // visits.
    if (bytes.size() % 2 != 0) throw ArticleFileError("Die Datei ist als UTF-16 gekennzeichnet, endet aber mitten in einem Zeichen.");
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t unit = unit_at(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit_at(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A surrogate still here has no partner and becomes the replacement character. Only this
        // one unit is consumed, so the next is decoded on its own.
        if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
        append_utf8(out, unit);
    }
    return out;
}

}  // namespace

// A byte order mark decides the encoding and is not part of the returned text. Bytes that
// contradict a UTF-8 mark are an error, while unmarked ones fall through to Windows-1252.
DecodedText decode_csv_bytes(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        const std::string_view rest = bytes.substr(3);
        if (!is_valid_utf8(rest)) {
            throw ArticleFileError(
                "Die Datei ist als UTF-8 gekennzeichnet, enthält aber Bytes, die kein UTF-8 sind.");
        }
        return {std::string(rest), "UTF-8 mit BOM"};
    }
    if (bytes.starts_with("\xFF\xFE")) return {from_utf16(bytes.substr(2), true), "UTF-16 mit BOM"};
    if (bytes.starts_with("\xFE\xFF")) return {from_utf16(bytes.substr(2), false), "UTF-16 mit BOM"};
    // Must come before Windows-1252, which accepts every byte sequence and would turn UTF-8
    // umlauts into two characters each.
    if (is_valid_utf8(bytes)) return {std::string(bytes), "UTF-8"};
    return {from_cp1252(bytes), "Windows-1252"};
}

char detect_separator(std::string_view text) {
    std::size_t semicolons = 0;
    std::size_t commas = 0;
    std::size_t tabs = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            // A doubled quote inside a quoted field flips the state twice and so leaves it
            // unchanged.
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '\n' || c == '\r') break;
            if (c == ';') ++semicolons;
            if (c == ',') ++commas;
            if (c == '\t') ++tabs;
        }
    }
    // Ties favour the semicolon, then the tab; a line without any separator therefore gives ';'.
    if (semicolons >= commas && semicolons >= tabs) return ';';
    return tabs >= commas ? '\t' : ',';
}

// Reads one record from position_ and leaves position_ and line_ at the start of the next. At the
// end of the text it returns false and leaves the record untouched. An empty line is a record with
// one empty field, but a final line break adds no further record.
bool CsvReader::next(CsvRecord& record) {
    const std::string_view text = text_;
    const std::size_t n = text.size();
    std::size_t i = position_;
    if (i >= n) return false;
    // Taken before parsing, since line breaks inside quoted fields advance line_.
    record.line = line_;
    record.unclosed_quote = false;
    std::size_t count = 0;
    bool record_done = false;
    while (!record_done) {
        // Strings left from the previous record are reused with their capacity; new ones are added
        // only when this record has more fields.
        if (count == record.fields.size()) record.fields.emplace_back();
        std::string& field = record.fields[count++];
        field.clear();
        // A quote opens a quoted field only as its first character; in 12"x it stays ordinary
        // text. The bound matters after a trailing separator, where i equals n.
        if (i < n && text[i] == '"') {
            // Quoted: up to the closing quote, "" is one quote; whatever
            // follows it up to the separator belongs to the field too.
            ++i;
            bool closed = false;
            while (i < n) {
                const std::size_t quote = text.find('"', i);
                // Without another quote the piece runs to the end of the text, and the field is
                // then reported as unclosed.
                const std::size_t stop = quote == std::string_view::npos ? n : quote;
                const std::string_view piece = text.substr(i, stop - i);
                for (std::size_t k = 0; k < piece.size(); ++k) {
                    const char c = piece[k];
                    // CR LF counts once, at its LF; a lone CR counts by itself.
                    if (c == '\n' || (c == '\r' && !(k + 1 < piece.size() && piece[k + 1] == '\n'))) ++line_;
                }
                field += piece;
                i = stop;
                if (i >= n) break;
                // "5"" Rohr" passes here once and yields 5" Rohr.
                if (i + 1 < n && text[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                ++i;
                closed = true;
                break;
            }
            if (!closed) record.unclosed_quote = true;
        }
        // Takes a whole unquoted field, or what follows a closing quote: "ab"c yields abc.
        std::size_t end = i;
        while (end < n && text[end] != separator_ && text[end] != '\n' && text[end] != '\r') ++end;
        field.append(text.data() + i, end - i);
        i = end;
        if (i >= n) {
            record_done = true;
        } else if (text[i] == separator_) {
            // The loop runs again even at the end of the text, so "a;" gives two fields, the
            // second empty.
            ++i;
        } else {
            // CR LF, LF or a lone CR ends the record.
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            ++i;
            ++line_;
            record_done = true;
        }
    }
    // Drops fields left over from a longer previous record.
    record.fields.resize(count);
    position_ = i;
    return true;
}

// The single record is refilled by every call, so the list stores copies of it.
std::vector<CsvRecord> parse_csv(std::string_view text, char separator, int first_line) {
    std::vector<CsvRecord> records;
    CsvReader reader(text, separator, first_line);
    CsvRecord record;
    while (reader.next(record)) records.push_back(record);
    return records;
}

}  // namespace gewinnrechner
