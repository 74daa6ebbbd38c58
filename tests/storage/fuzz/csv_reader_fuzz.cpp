// Fuzz target of the CSV reader and the article rows on it. Any bytes must
// be read without a crash or undefined behaviour, and the same way whatever
// the pieces they arrive in:
// - reading in pieces of 1, 3 and 4096 bytes gives the same records, the
//   same encoding and the same error (a refused file: the same records as
//   far as both got);
// - line numbers rise and every record keeps within the caps;
// - lines read whole (next_line) split into fields without a crash;
// - the bytes after an article header go through the article import.
//
// Built with libFuzzer (tools/fuzz_csv_reader.sh) for long runs, and with
// the small driver fuzz_driver.cpp in the test build for a short fixed run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "storage/article_csv.h"
#include "storage/csv_file_reader.h"

namespace {

using namespace gewinnrechner;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "csv_reader_fuzz: %s\n", what);
    std::abort();
}

struct Reading {
    std::vector<CsvRecord> records;
    std::string encoding;
    std::string error;
};

CsvLimits small_limits(std::size_t chunk) {
    CsvLimits limits;
    limits.max_cell_bytes = 40;
    limits.max_fields = 12;
    limits.max_record_bytes = 200;
    limits.chunk_bytes = chunk;
    return limits;
}

Reading read(const std::string& bytes, std::size_t chunk) {
    const CsvLimits limits = small_limits(chunk);
    CsvFileReader reader(ByteSource::from_text(bytes), limits);
    Reading reading;
    try {
        CsvRecord record;
        int previous_end = 0;
        while (reader.next(record)) {
            if (record.line <= previous_end || record.end_line < record.line) fail("line numbers out of order");
            if (record.fields.size() > limits.max_fields) fail("more fields than the cap");
            std::size_t bytes_kept = 0;
            for (const std::string& field : record.fields) {
                if (field.size() > limits.max_cell_bytes) fail("a field over the cap");
                bytes_kept += field.size();
            }
            if (bytes_kept > limits.max_record_bytes) fail("a record over the cap");
            if (record.field_count < record.fields.size()) fail("field count below the fields kept");
            previous_end = record.end_line;
            reading.records.push_back(record);
        }
    } catch (const CsvFileError& error) {
        reading.error = error.what();
    }
    reading.encoding = std::string(reader.encoding());
    return reading;
}

bool same(const CsvRecord& a, const CsvRecord& b) {
    return a.fields == b.fields && a.field_count == b.field_count && a.line == b.line && a.end_line == b.end_line &&
           a.unclosed_quote == b.unclosed_quote && a.quote_line == b.quote_line && a.overlong == b.overlong &&
           a.overlong_field == b.overlong_field;
}

void lines_and_split(const std::string& bytes) {
    CsvFileReader reader(ByteSource::from_text(bytes), small_limits(7));
    try {
        CsvLine line;
        CsvRecord record;
        int lines = 0;
        while (reader.next_line(line) && ++lines < 64) {
            if (line.text.size() > small_limits(7).max_record_bytes) fail("a line over the cap");
            reader.split(line, record);
            if (record.line != line.line) fail("a split record on another line");
        }
    } catch (const CsvFileError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Reading whole = read(bytes, 4096);
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}}) {
        const Reading pieces = read(bytes, chunk);
        if (pieces.encoding != whole.encoding || pieces.error != whole.error) fail("encoding or error depends on pieces");
        // A file refused on the way gives the records before the refusal,
        // as many as the pieces read before it held.
        if (whole.error.empty() && pieces.records.size() != whole.records.size()) fail("record count depends on pieces");
        for (std::size_t i = 0; i < std::min(whole.records.size(), pieces.records.size()); ++i) {
            if (!same(pieces.records[i], whole.records[i])) fail("a record depends on pieces");
        }
    }
    lines_and_split(bytes);
    try {
        const ArticleFileReading articles = read_article_csv("SKU;Name;EK;USt;eBay Preis;Notiz\n" + bytes);
        for (const ImportedRow& row : articles.rows) {
            for (const char c : row.values.sku) {
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fail("a SKU with a control character");
            }
        }
    } catch (const ArticleFileError&) {
    }
    return 0;
}
