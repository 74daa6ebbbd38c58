#pragma once

// The text of a file as it streams by, turned into UTF-8 piece by piece, with
// its encoding decided on the way:
//
// - a UTF-8 byte-order mark: UTF-8, and every byte must be UTF-8;
// - a UTF-16 byte-order mark (little or big endian, Excel's "Unicode-Text"):
//   UTF-16; an unpaired surrogate becomes U+FFFD;
// - no mark: UTF-8 as long as the bytes are valid UTF-8; Windows-1252 only
//   when the file holds no valid multi-byte UTF-8 sequence at all. A file
//   holding both (a stray byte in a UTF-8 file, "groß" typed into a
//   Windows-1252 file by a UTF-8 program) is refused with the first line
//   that holds a byte that is no UTF-8, since either reading would garble
//   part of it.
//
// A file of ASCII only is UTF-8. The decision for a file without a mark can
// fall late (a mixture found in its last line), so a reader that acts on
// the lines before must be able to undo that: the importers read inside one
// transaction. Sequences cut by the end of a piece are completed with the
// next piece.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gewinnrechner {

// A file that cannot be read as text or as CSV at all. The message is German
// and names the line where it can.
class CsvFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextDecoder {
public:
    // Decodes the next piece of the file's bytes and appends the UTF-8 text
    // to `out`; `last` marks the file's end (the piece may be empty then).
    // Up to three bytes of a sequence cut by the end of a piece wait for the
    // next one. Throws CsvFileError for a UTF-8 file with a byte that is no
    // UTF-8, a file mixing UTF-8 and another encoding, and a UTF-16 file
    // ending inside a character.
    void decode(std::string_view bytes, bool last, std::string& out);

    // "UTF-8", "UTF-8 mit BOM", "UTF-16 mit BOM" or "Windows-1252": the
    // decision so far, final once the last piece is decoded.
    std::string_view encoding() const;

private:
    enum class Mode { START, UNDECIDED, UTF8, UTF8_BOM, CP1252, UTF16LE, UTF16BE };

    void _decode_bytes(std::string_view bytes, bool last, std::string& out);
    void _decode_utf16(std::string_view bytes, bool last, std::string& out);
    void _count_line_break(char c);
    [[noreturn]] void _throw_mixture(int invalid_line, int utf8_line) const;

    Mode mode_ = Mode::START;
    // Bytes of the previous piece not decoded yet (a cut sequence, the
    // start of a byte-order mark).
    std::string carry_;
    // A UTF-16 high surrogate waiting for its low one.
    char32_t high_surrogate_ = 0;
    // The file line being decoded, from 1, and whether a CR just ended one.
    int line_ = 1;
    bool after_cr_ = false;
    // Where the file first held a multi-byte UTF-8 sequence, and a byte that
    // is no UTF-8.
    int first_utf8_line_ = 0;
    int first_invalid_line_ = 0;
};

}  // namespace gewinnrechner
