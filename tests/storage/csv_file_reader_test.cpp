// The CSV reader every import uses: encodings decided while streaming (also
// with characters cut by the end of a piece), separators, quotes, line
// numbers of the file, open quotes, field counts, caps, blank lines, and
// files that are pipes, named pipes or standard input.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "storage/csv_file_reader.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::TempDir;

// Pushes CSV bytes through CsvFileReader and compares the records, line numbers, encoding and
// refusal texts with fixed tables. For texts in memory, read_all gathers a whole run into one
// Read, so that a table case can be repeated with several piece sizes and must give the same
// result. The tests on pipes, a FIFO and standard input drive the reader themselves, with a second
// thread writing, because reader and writer wait for each other. Records that are cut or left open
// are expected as marked records, while mixed encodings are expected as a CsvFileError.
struct Read {
    std::string encoding;
    // Stays 0 when the reader has settled on no separator, because read_all maps an empty optional
    // to 0.
    char separator = 0;
    std::vector<CsvRecord> records;
    std::string error;  // the CsvFileError's message, if any
};

// Reads every record of `bytes` in pieces of `chunk` bytes.
Read read_all(const std::string& bytes, std::size_t chunk, CsvLimits limits = {}) {
    // Replaces whatever piece size the caller's limits carry; limits is a copy, so the caller's
    // own object keeps its value.
    limits.chunk_bytes = chunk;
    CsvFileReader reader(ByteSource::from_text(bytes), limits);
    Read read;
    // The error is kept as text instead of leaving the function, so records read before it survive
    // and the encoding and separator can still be asked for.
    try {
        CsvRecord record;
        while (reader.next(record)) read.records.push_back(record);
    } catch (const CsvFileError& error) {
        read.error = error.what();
    }
    // Asked only after the loop, because the encoding may be open until a byte outside ASCII turns
    // up. The text is copied, as the reader is gone once the function returns.
    read.encoding = std::string(reader.encoding());
    read.separator = reader.separator().value_or(0);
    return read;
}

// Drops line numbers and flags, so that a case can be compared with a plain nested list.
std::vector<std::vector<std::string>> fields_of(const Read& read) {
    std::vector<std::vector<std::string>> out;
    for (const CsvRecord& record : read.records) out.push_back(record.fields);
    return out;
}

// Small pieces cut every multi-byte character somewhere; the large one
// reads the text at once.
constexpr std::size_t CHUNKS[] = {1, 2, 3, 5, 7, 64 * 1024};

TEST(CsvFileReaderTest, EncodingsAreDecidedWhileStreamingWhereverAPieceEnds) {
    // The lengths 2 and 12 are given because the text holds zero bytes, at which a plain C string
    // would end. The last four bytes, 3D D8 00 DE, are the units D83D and DE00, a surrogate pair:
    // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, the emoji expected below.
    const std::string utf16le_bom = std::string("\xFF\xFE", 2) + std::string("a\0;\0\xDF\0\n\0=\xD8\x00\xDE", 12);
    const std::string utf16be_bom = std::string("\xFE\xFF", 2) + std::string("\0a\0;\0\xDF\0\n\xD8=\xDE\x00", 12);
    // Fields are expected in UTF-8 whatever the input was. The byte DF could start a two-byte
    // UTF-8 sequence, but the line feed after it is no continuation byte, so that text falls back
    // to Windows-1252. A lone C3 at the end of the file likewise reads as "Ã".
    const struct {
        const char* name;
        std::string bytes;
        std::string encoding;
        std::vector<std::vector<std::string>> fields;
    } cases[] = {
        {"ASCII only", "a;b\nc;d\n", "UTF-8", {{"a", "b"}, {"c", "d"}}},
        {"UTF-8 without mark", "Napf;groß\n€;😀\n", "UTF-8", {{"Napf", "groß"}, {"€", "😀"}}},
        {"UTF-8 with mark", "\xEF\xBB\xBFNapf;groß\n", "UTF-8 mit BOM", {{"Napf", "groß"}}},
        {"Windows-1252", "Napf;gro\xDF\n\x80;\x84x\x93\n", "Windows-1252", {{"Napf", "groß"}, {"€", "„x“"}}},
        {"a UTF-8 sequence cut by the file's end is Windows-1252", "ab;c\xC3", "Windows-1252", {{"ab", "cÃ"}}},
        {"UTF-16 little endian with a surrogate pair", utf16le_bom, "UTF-16 mit BOM", {{"a", "ß"}, {"😀"}}},
        {"UTF-16 big endian with a surrogate pair", utf16be_bom, "UTF-16 mit BOM", {{"a", "ß"}, {"😀"}}},
    };
    for (const auto& c : cases) {
        // With pieces of one byte even the byte order mark arrives in parts, so the reader has to
        // carry undecided bytes over from one piece to the next.
        for (const std::size_t chunk : CHUNKS) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(chunk));
            const Read read = read_all(c.bytes, chunk);
            EXPECT_EQ(read.error, "");
            EXPECT_EQ(read.encoding, c.encoding);
            EXPECT_EQ(fields_of(read), c.fields);
        }
    }
}

TEST(CsvFileReaderTest, AFileMixingEncodingsIsRefusedWithTheFirstLineHoldingAByteThatIsNoUtf8) {
    const struct {
        const char* name;
        std::string bytes;
        std::string message_part;
    } cases[] = {
        {"a stray byte in a UTF-8 file", "SKU;Name\nA;groß\nB;Napf\nC;gro\xDF\nD;x\n", "Zeile 4 enthält ein Byte, das kein UTF-8"},
        {"UTF-8 in a Windows-1252 file", "SKU;Name\nA;gro\xDF\nB;Napf\nC;\n\nE;groß\n", "Zeile 2 enthält ein Byte, das kein UTF-8"},
        {"a byte that is no UTF-8 in a file marked UTF-8", "\xEF\xBB\xBFSKU\nA\n\xFC\n", "zuerst in Zeile 3"},
        {"a UTF-16 file ending inside a character", std::string("\xFF\xFE" "a\0b", 5), "endet aber mitten in einem Zeichen"},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : CHUNKS) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(chunk));
            const Read read = read_all(c.bytes, chunk);
            // An empty error fails here too, since the expected part is not found in it; a mixed
            // file that is read without complaint therefore does not pass.
            EXPECT_NE(read.error.find(c.message_part), std::string::npos) << read.error;
        }
    }
    // The UTF-8 line is named too, so that a seller finds both.
    EXPECT_NE(read_all(cases[0].bytes, 4096).error.find("Zeile 2 aber UTF-8-Zeichen"), std::string::npos);
}

struct Expected {
    int line;
    int end_line;
    std::vector<std::string> fields;
};

TEST(CsvFileReaderTest, SeparatorsQuotesLineEndsAndTheFilesLineNumbers) {
    const struct {
        const char* name;
        std::string text;
        char separator;
        std::vector<Expected> records;
    } cases[] = {
        {"semicolons", "a;b,c\n1;2,5\n", ';', {{1, 1, {"a", "b,c"}}, {2, 2, {"1", "2,5"}}}},
        {"commas", "a,b,c;d\n", ',', {{1, 1, {"a", "b", "c;d"}}}},
        {"tabs", "a\tb\tc;d\n", '\t', {{1, 1, {"a", "b", "c;d"}}}},
        {"a tie goes to the semicolon", "a;b,c\n", ';', {{1, 1, {"a", "b,c"}}}},
        {"separators inside quotes do not count", "\"a;b;c\",d,e\n", ',', {{1, 1, {"a;b;c", "d", "e"}}}},
        {"Excel's hint line names the separator and is line 1", "sep=,\na;b,c\n", ',', {{2, 2, {"a;b", "c"}}}},
        {"quoted separators, doubled quotes, text after the closing quote",
         "\"x;y\";\"sagt \"\"hallo\"\"\";\"ab\"cd;ef\"g\n", ';', {{1, 1, {"x;y", "sagt \"hallo\"", "abcd", "ef\"g"}}}},
        {"line breaks inside quotes, the next record's line counts on",
         "a;\"eins\r\nzwei\ndrei\rvier\"\nb;c\n", ';', {{1, 4, {"a", "eins\r\nzwei\ndrei\rvier"}}, {5, 5, {"b", "c"}}}},
        {"CR LF, LF and CR as line ends", "a;1\r\nb;2\nc;3\rd;4", ';',
         {{1, 1, {"a", "1"}}, {2, 2, {"b", "2"}}, {3, 3, {"c", "3"}}, {4, 4, {"d", "4"}}}},
        {"blank lines are no records but count", "a;1\n\n\r\n\rb;2\n\n", ';', {{1, 1, {"a", "1"}}, {5, 5, {"b", "2"}}}},
        {"empty fields and a line of separators", "a;;\n;;\n", ';', {{1, 1, {"a", "", ""}}, {2, 2, {"", "", ""}}}},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : CHUNKS) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(chunk));
            const Read read = read_all(c.text, chunk);
            EXPECT_EQ(read.error, "");
            EXPECT_EQ(read.separator, c.separator);
            // Stops the case on a wrong count, because the loop below indexes both lists with the
            // same i.
            ASSERT_EQ(read.records.size(), c.records.size());
            for (std::size_t i = 0; i < c.records.size(); ++i) {
                EXPECT_EQ(read.records[i].line, c.records[i].line) << i;
                EXPECT_EQ(read.records[i].end_line, c.records[i].end_line) << i;
                EXPECT_EQ(read.records[i].fields, c.records[i].fields) << i;
                // field_count is kept apart from the stored fields; the two agree here because no
                // cap cuts anything.
                EXPECT_EQ(read.records[i].field_count, c.records[i].fields.size()) << i;
                EXPECT_FALSE(read.records[i].unclosed_quote || read.records[i].overlong) << i;
            }
        }
    }
}

TEST(CsvFileReaderTest, AnUnclosedQuoteNamesItsLineAndTheLinesItTookWithIt) {
    std::string text = "SKU;Name\nA-1;Napf\nA-2;\"offen\nA-3;Leine\n";
    for (int i = 4; i <= 1000; ++i) text += "A-" + std::to_string(i) + ";Artikel\n";
    for (const std::size_t chunk : {std::size_t{3}, std::size_t{64 * 1024}}) {
        const Read read = read_all(text, chunk);
        ASSERT_EQ(read.records.size(), 3u);
        const CsvRecord& open = read.records[2];
        EXPECT_TRUE(open.unclosed_quote);
        EXPECT_EQ(open.line, 3);
        EXPECT_EQ(open.quote_line, 3);
        EXPECT_EQ(open.end_line, 1001);
        EXPECT_EQ(open.lines(), 999);
        EXPECT_EQ(unclosed_quote_refusal(open),
                  "Ein Anführungszeichen in Zeile 3 wird bis zum Ende der Datei nicht geschlossen; es nimmt 999 Zeilen "
                  "mit (Zeile 3 bis 1001), die deshalb nicht gelesen werden.");
    }
    // A quote opened in the record's second line.
    const Read later = read_all("a;\"x\ny\";\"z\n", 4096);
    ASSERT_EQ(later.records.size(), 1u);
    EXPECT_EQ(later.records[0].quote_line, 2);
    EXPECT_NE(unclosed_quote_refusal(later.records[0]).find("in Zeile 2 "), std::string::npos);
}

TEST(CsvFileReaderTest, FieldCountRefusalsInGermanSingularAndPlural) {
    // Only the line and the count are filled in, which is all these messages need. The guess
    // depends on the comparison: a single field where the header has more suggests another
    // separator, too few fields a missing one, too many an unquoted one.
    CsvRecord record;
    record.line = 7;
    record.field_count = 1;
    EXPECT_EQ(field_count_refusal(record, 17), "Zeile 7 hat 1 Feld, die Kopfzeile 17: anderes Trennzeichen?");
    record.field_count = 5;
    EXPECT_EQ(field_count_refusal(record, 17), "Zeile 7 hat 5 Felder, die Kopfzeile 17: fehlt ein Trennzeichen?");
    record.field_count = 2;
    EXPECT_EQ(field_count_refusal(record, 1),
              "Zeile 7 hat 2 Felder, die Kopfzeile 1: steht ein Trennzeichen ohne Anführungszeichen in einem Feld?");
    // The ";" file's line written with commas is one field.
    const Read read = read_all("SKU;Name;EK;Preis\nM-1;Napf;3,10;12,90\nM-2,Streu,3.10,12.90\n", 4096);
    // The third line has no semicolon, so it stays one field even though it holds commas: the
    // separator is settled for the whole file and not chosen anew for a line.
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[2].field_count, 1u);
    EXPECT_EQ(field_count_refusal(read.records[2], read.records[0].field_count),
              "Zeile 3 hat 1 Feld, die Kopfzeile 4: anderes Trennzeichen?");
}

TEST(CsvFileReaderTest, CapsKeepEveryRecordSmallAndSayWhatWasCut) {
    // Caps this low let short texts reach each of them. In the last case no cell passes 16 bytes
    // and five fields are below 8, so only the sum over 64 bytes can trip.
    CsvLimits limits;
    limits.max_cell_bytes = 16;
    limits.max_fields = 8;
    limits.max_record_bytes = 64;
    const std::string long_cell(1000, 'x');
    const struct {
        const char* name;
        std::string text;
        std::size_t overlong_field;
        std::string reason;
    } cases[] = {
        {"a long unquoted cell", "a;" + long_cell + ";c\nnext\n", 1, "Das Feld ist länger als 16 Bytes"},
        {"a long quoted cell with line breaks", "a;\"" + long_cell + "\n" + long_cell + "\";c\nnext\n", 1,
         "Das Feld ist länger als 16 Bytes"},
        {"too many fields", std::string(20, ';') + "\nnext\n", CsvRecord::NO_FIELD, "Die Zeile hat 21 Felder, mehr als die 8"},
        {"too many bytes in all", "aaaaaaaaaaaaaaa;bbbbbbbbbbbbbbb;ccccccccccccccc;ddddddddddddddd;eeeeee\nnext\n",
         CsvRecord::NO_FIELD, "Die Zeile ist länger als 64 Bytes"},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {std::size_t{7}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(chunk));
            const Read read = read_all(c.text, chunk, limits);
            // Cutting must not lose track of the syntax. In the quoted case the line break lies
            // far beyond the 16 kept bytes, and if the reader stopped minding the quotes there,
            // the rest of the cell would turn into a record of its own.
            ASSERT_EQ(read.records.size(), 2u);
            const CsvRecord& cut = read.records[0];
            EXPECT_TRUE(cut.overlong);
            // NO_FIELD means that the line as a whole broke a cap, so there is no single cell to
            // blame.
            EXPECT_EQ(cut.overlong_field, c.overlong_field);
            EXPECT_LE(cut.fields.size(), limits.max_fields);
            // Adds up what was really stored, to show that the caps bound the memory held and do
            // not merely set a flag.
            std::size_t kept = 0;
            for (const std::string& field : cut.fields) {
                EXPECT_LE(field.size(), limits.max_cell_bytes);
                kept += field.size();
            }
            EXPECT_LE(kept, limits.max_record_bytes);
            EXPECT_NE(overlong_refusal(cut, limits).find(c.reason), std::string::npos) << overlong_refusal(cut, limits);
            // The next record is read as ever.
            EXPECT_EQ(read.records[1].fields, std::vector<std::string>{"next"});
            EXPECT_FALSE(read.records[1].overlong);
        }
    }
}

// A writer thread that puts `bytes` into the file descriptor and closes it.
std::thread writer(int fd, std::string bytes) {
    // The thread owns its copy of the bytes, so the caller's string may go away while it still
    // writes. It closes the descriptor itself, because the reading side sees the end only when the
    // last writing end is closed.
    return std::thread([fd, bytes = std::move(bytes)] {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // A pipe may take only part of the bytes, so writing goes on from where the last call
            // stopped.
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
}

TEST(CsvFileReaderTest, ACellOf160MegabytesThroughAPipeIsCutNotHeld) {
    // A pipe holds little, so the text cannot be written first and read afterwards: the writing
    // has to run in a thread beside the reader.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // 160 MB in pieces, so that the test holds only one of them.
    std::thread feed([fd = fds[1]] {
        const std::string head = "SKU;Notiz\nA-1;\"";
        const std::string piece(1 << 20, 'n');
        (void)!::write(fd, head.data(), head.size());
        for (int i = 0; i < 160; ++i) {
            std::size_t done = 0;
            while (done < piece.size()) {
                const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
                if (n <= 0) return;
                done += static_cast<std::size_t>(n);
            }
        }
        const std::string tail = "\"\nA-2;kurz\n";
        (void)!::write(fd, tail.data(), tail.size());
        ::close(fd);
    });
    // Opened through its /dev/fd path with the default limits. The test closes its own reading end
    // right after, so the reader has to live on the descriptor it opened itself.
    CsvFileReader reader(ByteSource::open("/dev/fd/" + std::to_string(fds[0])));
    ::close(fds[0]);
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (reader.next(record)) records.push_back(record);
    // Joined before the first ASSERT: a failing ASSERT leaves the function, and destroying a
    // thread that is still joinable ends the whole program.
    feed.join();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[1].overlong);
    EXPECT_EQ(records[1].overlong_field, 1u);
    EXPECT_EQ(records[1].fields[1].size(), CsvLimits{}.max_cell_bytes);
    EXPECT_EQ(records[2].fields, (std::vector<std::string>{"A-2", "kurz"}));
    // The huge cell has no line break, so despite its size it takes up one line only.
    EXPECT_EQ(records[2].line, 3);
}

TEST(CsvFileReaderTest, FortyMegabytesOfBlankLinesAreSkippedAndCounted) {
    const std::string text = "SKU;Name\n" + std::string(40'000'000, '\n') + "A-1;Napf\n";
    const Read read = read_all(text, 64 * 1024);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[1].line, 40'000'002);
    EXPECT_EQ(read.records[1].fields, (std::vector<std::string>{"A-1", "Napf"}));
}

TEST(CsvFileReaderTest, AHeaderAfterAPreambleIsFoundByItsNamesAndSplitWithItsOwnSeparator) {
    // A marketplace report: lines of explanation (one with ";" and a quoted
    // line break), then the tab-separated header and its records.
    const std::string report =
        "Bericht; erstellt am 01.02.2024\n"
        "\"Enthält alle Zahlungen,\nauch Erstattungen\"\n"
        "\n"
        "Datum\tBestellnummer\tBetrag\n"
        "01.02.2024\t302-1\t\"12,50\"\n"
        "02.02.2024\t302-2\t7,00\n";
    for (const std::size_t chunk : {std::size_t{2}, std::size_t{4096}}) {
        CsvLimits limits;
        limits.chunk_bytes = chunk;
        CsvFileReader reader(ByteSource::from_text(report), limits);
        CsvLine line;
        std::vector<int> preamble_lines;
        // next_line hands out a line unsplit, since the separator is not yet known. The loop ends
        // with the header still in line, and next_line comes first in the condition so that no
        // text is searched once the input has ended.
        while (reader.next_line(line) && line.text.find("Bestellnummer") == std::string::npos) {
            preamble_lines.push_back(line.line);
        }
        EXPECT_EQ(preamble_lines, (std::vector<int>{1, 2}));
        EXPECT_EQ(line.line, 5);
        // Must come before split and next, which cut by this separator. It is taken from the
        // header's own text, because the semicolon in the first line of the report says nothing
        // about the table.
        reader.set_separator(detect_separator(line.text));
        CsvRecord header;
        reader.split(line, header);
        EXPECT_EQ(header.fields, (std::vector<std::string>{"Datum", "Bestellnummer", "Betrag"}));
        std::vector<Expected> rows;
        CsvRecord record;
        while (reader.next(record)) rows.push_back({record.line, record.end_line, record.fields});
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].line, 6);
        EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"01.02.2024", "302-1", "12,50"}));
        EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"02.02.2024", "302-2", "7,00"}));
    }
}

TEST(CsvFileReaderTest, ANamedPipeIsReadAsItComesAndRefusedWhereOnlyRegularFilesAreRead) {
    TempDir dir;
    const auto fifo = dir.path() / "artikel.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // Nobody writes: refused at once instead of waiting for a writer.
    auto refused = std::async(std::launch::async, [&] {
        try {
            // Opening a named pipe for reading normally blocks until someone opens it for writing,
            // so the kind of file has to be checked without such an open.
            ByteSource::open(fifo, SourceKinds::REGULAR_FILES);
            return std::string("opened");
        } catch (const ByteSourceError& error) {
            return std::string(error.what());
        }
    });
    // The limit turns a blocked open into a failure with a message, where a plain get would wait
    // for good.
    ASSERT_EQ(refused.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the open waited for a writer";
    EXPECT_NE(refused.get().find("benannte Pipe (FIFO)"), std::string::npos);

    // A writer: read front to back.
    std::thread feed([&] {
        // This open waits until the reader opens the other end, which happens only further down,
        // so it needs a thread of its own.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        // Joins the inner thread at once, so that the join of feed below also covers the writing
        // and the closing.
        writer(fd, "SKU;Name\nA-1;Napf\nA-2;Leine\n").join();
    });
    CsvFileReader reader(ByteSource::open(fifo));
    std::vector<std::vector<std::string>> fields;
    CsvRecord record;
    while (reader.next(record)) fields.push_back(record.fields);
    feed.join();
    EXPECT_EQ(fields, (std::vector<std::vector<std::string>>{{"SKU", "Name"}, {"A-1", "Napf"}, {"A-2", "Leine"}}));
    // A pipe is expected to have no identity to report.
    EXPECT_FALSE(reader.source().identity());
}

TEST(CsvFileReaderTest, DashIsStandardInputReadFromAPipe) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Keeps a second descriptor for the real standard input, because dup2 below closes the old one
    // under that number.
    const int saved = dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(fds[0], STDIN_FILENO), STDIN_FILENO);
    ::close(fds[0]);
    std::thread feed = writer(fds[1], "SKU,Name\r\nA-1,gro\xC3\x9F\r\n");
    std::vector<std::vector<std::string>> fields;
    std::string encoding;
    // Declared outside the block, like the fields and the encoding, since the reader is destroyed
    // at the end of it and the checks come later.
    bool standard_input = false;
    {
        CsvFileReader reader(ByteSource::open("-"));
        standard_input = reader.source().is_standard_input();
        CsvRecord record;
        while (reader.next(record)) fields.push_back(record.fields);
        encoding = std::string(reader.encoding());
    }
    feed.join();
    // Standard input is put back before the checks, so that tests running later in the same
    // process do not find the drained pipe.
    dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_TRUE(standard_input);
    EXPECT_EQ(fields, (std::vector<std::vector<std::string>>{{"SKU", "Name"}, {"A-1", "groß"}}));
    EXPECT_EQ(encoding, "UTF-8");
}

TEST(CsvFileReaderTest, TheFingerprintDependsOnTheBytesNotOnHowTheyWereRead) {
    const auto fingerprint = [](const std::string& text, std::size_t chunk) {
        ByteSource source = ByteSource::from_text(text);
        std::string buffer(chunk, '\0');
        // The loop needs no body: reading to the end, where read returns 0, is what feeds the
        // fingerprint.
        while (source.read(buffer.data(), chunk) > 0) {
        }
        return source.fingerprint();
    };
    const std::string text = "SKU;Name\nA-1;Napf\nA-2;Leine und mehr\n";
    // The text has 37 bytes, so the piece sizes run from a single byte at a time to more than the
    // whole text.
    for (const std::size_t chunk : {1, 3, 8, 9, 4096}) EXPECT_EQ(fingerprint(text, chunk), fingerprint(text, 64));
    std::string changed = text;
    // Index 12 is the semicolon after "A-1", as the first line takes up indexes 0 to 8. The length
    // stays the same, so only the content can tell the two texts apart; the check after it does
    // the reverse and adds one byte at the end.
    changed[12] = 'X';
    EXPECT_NE(fingerprint(changed, 64), fingerprint(text, 64));
    EXPECT_NE(fingerprint(text + "\n", 64), fingerprint(text, 64));
}

}  // namespace
}  // namespace gewinnrechner
