/*
 * Turns a file's bytes, handed over piece by piece, into UTF-8 and settles the encoding on the
 * way. decode() puts bytes left from the previous piece in front, looks for a byte-order mark at
 * the very start, then hands the rest to the UTF-16 loop or the byte loop. Without a mark the byte
 * loop starts undecided and moves once, to UTF-8 or Windows-1252, at the first non-ASCII byte that
 * settles it; evidence for the other one later ends in an exception. Mode, carried bytes and line
 * count stay in the object, so a decoder serves one file, its pieces in order.
 */
#include "storage/text_decoder.h"

#include <array>

namespace gewinnrechner {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five it leaves undefined keep their
// C1 control code point. Bytes 0xA0 and up are Latin-1.
constexpr std::array<char16_t, 32> CP1252_HIGH{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Spreads the code point's bits over one to four bytes, six per continuation byte: 0x20AC gives E2
// 82 AC. Surrogates and values above 0x10FFFF are not checked for, so callers must replace them
// first.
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

// INCOMPLETE speaks only of the bytes at hand: the caller waits for more, or treats it like
// INVALID once the file has ended.
enum class Sequence { VALID, INVALID, INCOMPLETE };

// The UTF-8 sequence that begins with the byte at `i` (0x80 or above):
// valid (its length in `length`), invalid, or cut short by the end of
// `bytes` with nothing wrong so far.
Sequence utf8_sequence(std::string_view bytes, std::size_t i, std::size_t& length) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // The lead bytes 0xC0 and 0xC1 are left out because they could only spell code points below
    // 0x80, which take one byte.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;        // no overlong forms
        if (c == 0xED) high = 0x9F;       // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;       // nothing above U+10FFFF
    } else {
        return Sequence::INVALID;
    }
    // Bytes are checked before the end is reported, so E2 28 is INVALID at once, while E2 82 at
    // the end of the piece is INCOMPLETE.
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= bytes.size()) return Sequence::INCOMPLETE;
        const auto d = static_cast<unsigned char>(bytes[i + k]);
        // Only the first continuation byte has the range narrowed above: E0 80 fails since it is
        // below A0, the later ones take 80 to BF.
        if (k == 1 ? (d < low || d > high) : (d < 0x80 || d > 0xBF)) return Sequence::INVALID;
    }
    return Sequence::VALID;
}

}  // namespace

// START and UNDECIDED also answer "UTF-8", which covers an empty file and one of ASCII only.
std::string_view TextDecoder::encoding() const {
    switch (mode_) {
        case Mode::UTF8_BOM: return "UTF-8 mit BOM";
        case Mode::UTF16LE:
        case Mode::UTF16BE: return "UTF-16 mit BOM";
        case Mode::CP1252: return "Windows-1252";
        case Mode::START:
        case Mode::UNDECIDED:
        case Mode::UTF8: break;
    }
    return "UTF-8";
}

void TextDecoder::decode(std::string_view bytes, bool last, std::string& out) {
    // Declared outside the block because `bytes` may point into it until decode() returns.
    std::string joined;
    if (!carry_.empty()) {
        joined = std::move(carry_);
        joined.append(bytes);
        carry_.clear();
        bytes = joined;
    }
    if (mode_ == Mode::START) {
        // Two bytes can still be the start of a three-byte mark (EF BB), so nothing is decided
        // before three are there or the file ends.
        if (bytes.size() < 3 && !last) {
            carry_.assign(bytes);
            return;
        }
        if (bytes.starts_with("\xEF\xBB\xBF")) {
            mode_ = Mode::UTF8_BOM;
            bytes.remove_prefix(3);
        } else if (bytes.starts_with("\xFF\xFE")) {
            mode_ = Mode::UTF16LE;
            bytes.remove_prefix(2);
        } else if (bytes.starts_with("\xFE\xFF")) {
            mode_ = Mode::UTF16BE;
            bytes.remove_prefix(2);
        } else {
            mode_ = Mode::UNDECIDED;
        }
    }
    if (mode_ == Mode::UTF16LE || mode_ == Mode::UTF16BE) {
        _decode_utf16(bytes, last, out);
    } else {
        _decode_bytes(bytes, last, out);
    }
}

// CR, LF and CR LF each end one line: the CR counts, and an LF directly behind it is skipped
// through after_cr_.
void TextDecoder::_count_line_break(char c) {
    if (c == '\n') {
        if (!after_cr_) ++line_;
        after_cr_ = false;
    } else if (c == '\r') {
        ++line_;
        after_cr_ = true;
    } else {
        after_cr_ = false;
    }
}

void TextDecoder::_throw_mixture(int invalid_line, int utf8_line) const {
    throw CsvFileError("Die Datei mischt zwei Kodierungen: Zeile " + std::to_string(invalid_line) +
                       " enthält ein Byte, das kein UTF-8 ist (etwa Windows-1252), Zeile " +
                       std::to_string(utf8_line) +
                       " aber UTF-8-Zeichen. Sie wird nicht gelesen, weil jede Lesart einen Teil der Texte "
                       "verfälschen würde; bitte die Datei einheitlich als UTF-8 speichern.");
}

void TextDecoder::_decode_bytes(std::string_view bytes, bool last, std::string& out) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        // A run of ASCII at once; its line ends counted (an LF right after a
        // CR ends no line of its own).
        std::size_t run = i;
        while (run < n) {
            const auto c = static_cast<unsigned char>(bytes[run]);
            if (c >= 0x80) break;
            if (c == '\n') {
                // The byte before the LF is in this run, or, at the run's start, known only
                // through after_cr_, which also spans two pieces.
                if (!(run > i ? bytes[run - 1] == '\r' : after_cr_)) ++line_;
            } else if (c == '\r') {
                ++line_;
            }
            ++run;
        }
        if (run > i) after_cr_ = bytes[run - 1] == '\r';
        // ASCII reads the same in UTF-8 and Windows-1252, so it is copied without deciding the
        // encoding.
        out.append(bytes.data() + i, run - i);
        i = run;
        if (i >= n) break;
        std::size_t length = 1;
        const Sequence sequence = utf8_sequence(bytes, i, length);
        // At the file's end a cut sequence counts as no UTF-8: a lone E4 as the last byte of an
        // undecided file becomes the Windows-1252 "ä".
        if (sequence == Sequence::INCOMPLETE && !last) {
            carry_.assign(bytes.substr(i));
            return;
        }
        after_cr_ = false;
        if (sequence == Sequence::VALID) {
            // Noted before the mode is checked, so that the message of a mixture has both line
            // numbers.
            if (first_utf8_line_ == 0) first_utf8_line_ = line_;
            if (mode_ == Mode::CP1252) _throw_mixture(first_invalid_line_, first_utf8_line_);
            if (mode_ == Mode::UNDECIDED) mode_ = Mode::UTF8;
            out.append(bytes.data() + i, length);
            i += length;
            continue;
        }
        // A byte that is no UTF-8 (or a sequence cut by the file's end).
        if (first_invalid_line_ == 0) first_invalid_line_ = line_;
        if (mode_ == Mode::UTF8_BOM) {
            throw CsvFileError("Die Datei ist als UTF-8 gekennzeichnet (Byte-Order-Mark), enthält aber Bytes, "
                               "die kein UTF-8 sind, zuerst in Zeile " +
                               std::to_string(line_) + ".");
        }
        if (mode_ == Mode::UTF8) _throw_mixture(first_invalid_line_, first_utf8_line_);
        mode_ = Mode::CP1252;
        const auto c = static_cast<unsigned char>(bytes[i]);
        // From 0xA0 the byte is its own code point; below, the table decides: 0x80 takes entry 0,
        // 0x20AC, the euro sign.
        append_utf8(out, c < 0xA0 ? CP1252_HIGH[c - 0x80] : c);
        // Just one byte is used up, even if it looked like the lead of a longer sequence; the next
        // is judged afresh.
        ++i;
    }
}

void TextDecoder::_decode_utf16(std::string_view bytes, bool last, std::string& out) {
    const bool little_endian = mode_ == Mode::UTF16LE;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        const char32_t unit = little_endian ? static_cast<char32_t>(a | (b << 8)) : static_cast<char32_t>((a << 8) | b);
        char32_t cp = unit;
        // A high surrogate is pending, perhaps from the previous piece. D83D followed by DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (high_surrogate_ != 0) {
            const char32_t high = high_surrogate_;
            high_surrogate_ = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
                continue;
            }
            // The pending one stays unpaired and is replaced; the current unit is then handled in
            // its own right below.
            append_utf8(out, 0xFFFD);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            high_surrogate_ = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) cp = 0xFFFD;
        if (cp < 0x80) _count_line_break(static_cast<char>(cp)); else after_cr_ = false;
        append_utf8(out, cp);
    }
    // An odd byte is half a unit: it waits in carry_ for the next piece, or is an error at the
    // file's end.
    if (i < bytes.size()) {
        if (last) {
            throw CsvFileError("Die Datei ist als UTF-16 gekennzeichnet, endet aber mitten in einem Zeichen.");
        }
        carry_.assign(bytes.substr(i));
    }
    if (last && high_surrogate_ != 0) {
        high_surrogate_ = 0;
        append_utf8(out, 0xFFFD);
    }
}

}  // namespace gewinnrechner
