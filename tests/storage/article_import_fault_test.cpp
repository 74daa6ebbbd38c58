// Hostile and broken article files against the store: rows that are no
// articles, repeated SKUs, mixed encodings found late, open quotes, huge
// blank stretches, named pipes, files changed between preview and commit.
// Nothing but good rows may ever be stored, and a refused file stores
// nothing at all.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "storage/article_store.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::D;
using testing_support::StoreTest;
using testing_support::write_file;

// GoogleTest builds a fresh fixture for each test. A test writes a file with csv(), hands its path
// to the store's preview_import and commit_import or to import_in_one_pass, and then compares the
// report and stored_skus() with what the good rows alone would give. The files lie in the same
// temporary directory the repository is opened on.
class ArticleImportFaultTest : public StoreTest {
protected:
    ArticleImportFaultTest() : repository(dir.path()), store(repository) {}

    // Writing under the same name replaces the earlier file, so a test that needs two files side
    // by side passes a second name, as "alt.csv" below.
    std::filesystem::path csv(const std::string& content, const std::string& name = "artikel.csv") {
        const auto path = dir.path() / name;
        write_file(path, content);
        return path;
    }
    // Keeps the order of list_articles(), so the tests compare both the set of SKUs and their
    // sorting.
    std::vector<std::string> stored_skus() const {
        std::vector<std::string> skus;
        for (const Article& article : store.list_articles()) skus.push_back(article.sku);
        return skus;
    }
    const RefusedCell* refusal_containing(const ArticleFileReport& report, const std::string& part) const {
        for (const RefusedCell& cell : report.refused) {
            if (cell.reason.find(part) != std::string::npos) return &cell;
        }
        return nullptr;
    }

    // Has to stay declared before the store: members are initialised in declaration order, and the
    // store is constructed from the repository.
    AppRepository repository;
    ArticleStore store;
};

// Separates the two counts of a report: refused_rows() counts rows of the file, while the list
// holds one entry for the whole group of repeats.
TEST_F(ArticleImportFaultTest, OneSkuInTwentyThousandRowsIsRefusedOnceWithItsFirstLinesAndCount) {
    std::string file = "SKU;Name;EK\nANDERS;Napf;1,00\n";
    for (int i = 0; i < 20000; ++i) file += "DOPPELT;Napf " + std::to_string(i) + ";1,00\n";
    const ArticleImportPreview preview = store.preview_import(csv(file));
    EXPECT_EQ(preview.new_articles, 1);
    EXPECT_EQ(preview.refused_rows(), 20000);
    ASSERT_EQ(preview.reading.refused.size(), 1u);
    const RefusedCell& refusal = preview.reading.refused[0];
    EXPECT_EQ(refusal.line, 3);
    EXPECT_EQ(refusal.column, "SKU");
    EXPECT_EQ(refusal.reason,
              "Die Artikelnummer „DOPPELT“ steht 20.000-mal in der Datei (Zeilen 3, 4, 5, 6, 7 und 19.995 weiteren); "
              "welche Zeile gilt, ist nicht zu erkennen, daher wird keine davon importiert.");
    // The commit repeats the refusal count of the preview, although it stores just the one good
    // row.
    const ArticleImportOutcome outcome = store.commit_import(preview);
    EXPECT_EQ(outcome.new_articles, 1);
    EXPECT_EQ(outcome.refused_rows, 20000);
    EXPECT_EQ(stored_skus(), std::vector<std::string>{"ANDERS"});
}

// ALT exists before the import and NEU does not, so undoing the early write means restoring the
// old content for one and removing the article for the other.
TEST_F(ArticleImportFaultTest, ARepeatedSkuFoundAfterItsFirstRowWasStoredPutsTheArticleBack) {
    Article stored;
    stored.sku = "ALT";
    stored.name = "Gespeichert";
    stored.purchase_price = D("5.00");
    store.save_article(stored);
    // Read in one pass: the first rows of ALT and NEU are written before
    // their second rows show up.
    const ArticleImportResult result = store.import_in_one_pass(csv(
        "SKU;Name;EK\nALT;Geändert;6,00\nNEU;Neu;1,00\nGUT;Gut;2,00\nALT;Nochmal;7,00\nNEU;Nochmal;1,00\nNEU;x;1,00\n"));
    // GUT is the one new article. ALT has two rows and NEU three, which gives five refused rows in
    // two entries, one per SKU. ALT does not count as changed, because its first row was taken
    // back.
    EXPECT_EQ(result.outcome.new_articles, 1);
    EXPECT_EQ(result.outcome.changed_articles, 0);
    EXPECT_EQ(result.outcome.refused_rows, 5);
    EXPECT_EQ(result.reading.refused.size(), 2u);
    EXPECT_EQ(stored_skus(), (std::vector<std::string>{"ALT", "GUT"}));
    const Article back = store.list_articles()[0];
    EXPECT_EQ(back.name, "Gespeichert");
    EXPECT_TRUE(back.purchase_price.identical(D("5.00")));
}

TEST_F(ArticleImportFaultTest, RowsThatAreNoArticlesAreRefusedWithTheirReason) {
    // 62 letters and two umlauts make 64 characters but 66 bytes in UTF-8. This SKU must pass and
    // the one with another X must not, which shows that the limit counts characters and not bytes.
    const std::string sku_64 = std::string(62, 'A') + "ÄÖ";
    const std::string sku_65 = sku_64 + "X";
    // The row with the NUL is built with its explicit length of 20 bytes, since a string made from
    // the bare literal would end at the NUL. The numbers at the right are the file lines the
    // expected refusals refer to.
    const std::string file = "SKU;Name;EK;eBay Preis\n"                           // 1
                             "M-1;Napf;3,10;12,90\n"                               // 2
                             "M-2,Streu,3.10,12.90\n"                              // 3
                             "N-1;Napf;1,00;\n"                                    // 4
                             + std::string("N-1\0X;Zweiter;1,00;\n", 20) +         // 5
                             "T-1;Glocke\x07;1,00;\n"                              // 6
                             "T-2;Zwei\nZeilen;1,00;\n"                            // 7-8 (a line break without quotes)
                             "\"T-3\";\"Name mit\nUmbruch\";1,00;\n"               // 9-10
                             + sku_64 + ";Lang;1,00;\n"                            // 11
                             + sku_65 + ";Zu lang;1,00;\n";                        // 12
    const ArticleImportResult result = store.import_in_one_pass(csv(file));
    EXPECT_EQ(stored_skus(), (std::vector<std::string>{sku_64, "M-1", "N-1"}));
    // An empty column means that the refusal concerns the whole row. The unquoted break splits T-2
    // into two rows with 2 and 3 fields, refused separately, whereas the quoted break of T-3 stays
    // inside one record, which is reported at its first line, 9.
    const struct {
        int line;
        std::string column;
        std::string reason;
    } expected[] = {
        {3, "", "Zeile 3 hat 1 Feld, die Kopfzeile 4: anderes Trennzeichen?"},
        {5, "SKU", "Steuerzeichen (U+0000, Nullzeichen)"},
        {6, "Name", "Steuerzeichen (U+0007)"},
        {7, "", "Zeile 7 hat 2 Felder, die Kopfzeile 4: fehlt ein Trennzeichen?"},
        {8, "", "Zeile 8 hat 3 Felder, die Kopfzeile 4"},
        {9, "Name", "Steuerzeichen (U+000A)"},
        {12, "SKU", "Die Artikelnummer hat 65 Zeichen, erlaubt sind höchstens 64."},
    };
    ASSERT_EQ(result.reading.refused.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(result.reading.refused[i].reason);
        EXPECT_EQ(result.reading.refused[i].line, expected[i].line);
        EXPECT_EQ(result.reading.refused[i].column, expected[i].column);
        EXPECT_NE(result.reading.refused[i].reason.find(expected[i].reason), std::string::npos);
    }
    EXPECT_EQ(result.outcome.refused_rows, 7);
}

TEST_F(ArticleImportFaultTest, RandomBytesAfterAValidHeaderStoreNoTextWithControlCharacters) {
    // Any bytes (mostly refused whole as no text) and seven-bit ones (rows
    // full of control characters, separators and quotes).
    for (const unsigned mask : {0xFFu, 0x7Fu}) {
        // The fixed seed makes a failure repeatable. Both rounds draw the same sequence; the
        // second clears the top bit of each byte, which makes the text plain ASCII and therefore
        // readable as UTF-8.
        std::mt19937 random(4711);
        std::string file = "SKU;Name;EK;Notiz\n";
        for (int i = 0; i < 200'000; ++i) file += static_cast<char>(random() & mask);
        try {
            // A refusal of the whole file is an accepted result here, but an exception of another
            // type escapes and fails the test.
            store.import_in_one_pass(csv(file));
        } catch (const ArticleFileError&) {
            // Refused whole: nothing stored either.
        }
    }
    // Looks at what both rounds left in the store, so it also passes when nothing was stored.
    for (const Article& article : store.list_articles()) {
        for (const std::string& text : {article.sku, article.name}) {
            for (const char c : text) {
                // Without the cast, bytes from 0x80 up would be negative where char is signed and
                // would count as control characters.
                EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << "stored: " << article.sku;
            }
        }
        // size() counts bytes, and a UTF-8 character takes at most four of them.
        EXPECT_LE(article.sku.size(), 4 * MAX_SKU_CHARACTERS);
    }
}

TEST_F(ArticleImportFaultTest, AStrayByteInAUtf8FileRefusesTheFileAndStoresNothingEvenWhenFoundLast) {
    Article napf;
    napf.sku = "NAPF-1";
    napf.name = "Napf groß";
    store.save_article(napf);
    std::string file = "SKU;Name\nNAPF-1;Napf groß\n";
    for (int i = 0; i < 5000; ++i) file += "A-" + std::to_string(i) + ";Artikel\n";
    // The literal is split because a hex escape takes every hex digit that follows, and the "e"
    // would become part of it.
    file += "LETZT;Stra\xDF" "e\n";  // line 5003
    const auto path = csv(file);
    try {
        store.preview_import(path);
        FAIL() << "a mixed file was previewed";
    } catch (const ArticleFileError& error) {
        EXPECT_NE(std::string(error.what()).find("Zeile 5003 enthält ein Byte, das kein UTF-8 ist"), std::string::npos)
            << error.what();
    }
    // In one pass 5000 rows are written before the last line is read: all
    // rolled back.
    EXPECT_THROW(store.import_in_one_pass(path), ArticleFileError);
    ASSERT_EQ(stored_skus(), std::vector<std::string>{"NAPF-1"});
    EXPECT_EQ(store.list_articles()[0].name, "Napf groß");

    // Windows-1252 throughout is read as such, and the preview says so.
    const ArticleImportPreview cp1252 = store.preview_import(csv("SKU;Name\nNAPF-1;Napf gro\xDF\n", "alt.csv"));
    EXPECT_EQ(cp1252.reading.encoding, "Windows-1252");
    // Unchanged means that the decoded name equals the stored "Napf groß", so the byte 0xDF did
    // become ß.
    EXPECT_EQ(cp1252.unchanged_articles, 1);
}

TEST_F(ArticleImportFaultTest, AnOpenQuoteCountsEveryLineItTookWithIt) {
    std::string file = "SKU;Name\nA-1;Napf\nA-2;\"offen\n";
    for (int i = 3; i <= 999; ++i) file += "A-" + std::to_string(i) + ";Artikel\n";
    const ArticleImportPreview preview = store.preview_import(csv(file));
    EXPECT_EQ(preview.new_articles, 1);
    EXPECT_EQ(preview.refused_rows(), 998);
    ASSERT_EQ(preview.reading.refused.size(), 1u);
    EXPECT_EQ(preview.reading.refused[0].reason,
              "Ein Anführungszeichen in Zeile 3 wird bis zum Ende der Datei nicht geschlossen; es nimmt 998 Zeilen mit "
              "(Zeile 3 bis 1000), die deshalb nicht gelesen werden.");
}

// Blank lines are neither articles nor refusals, however many there are. A-2 stands behind 40
// million of them and must still be found by the preview and by the commit.
TEST_F(ArticleImportFaultTest, FortyMegabytesOfBlankLinesImportTheRowsAroundThem) {
    const auto path = csv("SKU;Name\nA-1;Napf\n" + std::string(40'000'000, '\n') + "A-2;Leine\n");
    const ArticleImportPreview preview = store.preview_import(path);
    EXPECT_EQ(preview.new_articles, 2);
    EXPECT_EQ(preview.refused_rows(), 0);
    store.commit_import(preview);
    EXPECT_EQ(stored_skus(), (std::vector<std::string>{"A-1", "A-2"}));
}

// Values between 0 and 1 are taken for fractions and refused, with the hundredfold as the
// suggestion: 0,07 gives 7 and 0.5 gives 50. Zero itself is a valid rate, so C, D and F remain as
// the three new articles.
TEST_F(ArticleImportFaultTest, AVatRateWrittenAsAFractionIsRefused) {
    const ArticleImportPreview preview =
        store.preview_import(csv("SKU;USt\nA;0,07\nB;0,19\nC;7\nD;0\nE;0.5\nF;19,00\n"));
    EXPECT_EQ(preview.new_articles, 3);
    ASSERT_EQ(preview.reading.refused.size(), 3u);
    EXPECT_EQ(preview.reading.refused[0].reason, "USt in Prozent angeben (7 statt 0,07)");
    EXPECT_EQ(preview.reading.refused[0].column, "USt");
    EXPECT_EQ(preview.reading.refused[1].reason, "USt in Prozent angeben (19 statt 0,19)");
    EXPECT_EQ(preview.reading.refused[2].reason, "USt in Prozent angeben (50 statt 0.5)");
}

TEST_F(ArticleImportFaultTest, ThePreviewListsTheFirstRefusalsAndCountsTheRest) {
    std::string file = "SKU;EK\n";
    for (int i = 0; i < 1500; ++i) file += "A-" + std::to_string(i) + ";kaputt\n";
    const ArticleImportPreview preview = store.preview_import(csv(file));
    EXPECT_EQ(preview.refused_rows(), 1500);
    EXPECT_EQ(preview.reading.refused.size(), MAX_LISTED_REFUSALS);
    EXPECT_EQ(preview.reading.unlisted_refusals, 1500 - MAX_LISTED_REFUSALS);
    EXPECT_EQ(preview.reading.refused.back().line, static_cast<int>(MAX_LISTED_REFUSALS) + 1);
}

TEST_F(ArticleImportFaultTest, AFileChangedBetweenPreviewAndCommitStoresNothing) {
    const auto path = csv("SKU;Name\nA-1;Napf\nA-2;Leine\n");
    // Appended to: another size.
    ArticleImportPreview preview = store.preview_import(path);
    write_file(path, "SKU;Name\nA-1;Napf\nA-2;Leine\nA-3;Ball\n");
    EXPECT_THROW(store.commit_import(preview), ImportFileChangedError);
    // Same size and modification time, other bytes: only the bytes tell.
    preview = store.preview_import(path);
    // Taken after the second preview and before the rewrite, so that these are the times the
    // preview could have seen.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    write_file(path, "SKU;Name\nA-1;Napf\nA-2;Leine\nA-3;Bali\n");
    // utimensat expects the access time first and the modification time second, both with
    // nanoseconds.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_THROW(store.commit_import(preview), ImportFileChangedError);
    // Checked after both refused commits, before the valid one adds articles.
    EXPECT_TRUE(store.list_articles().empty());
    // Unchanged since its preview: stored.
    store.commit_import(store.preview_import(path));
    EXPECT_EQ(stored_skus(), (std::vector<std::string>{"A-1", "A-2", "A-3"}));
}

// Opening a FIFO for reading normally blocks until a writer opens it. The preview therefore has to
// refuse it without waiting, while the one-pass import may wait for its writer.
TEST_F(ArticleImportFaultTest, ANamedPipeIsRefusedByThePreviewAtOnceAndReadInOnePass) {
    const auto fifo = dir.path() / "pipe.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Runs on its own thread so that the test can put a time limit on it; no writer exists yet
    // that could release a blocked open.
    auto preview = std::async(std::launch::async, [&] {
        try {
            store.preview_import(fifo);
            return std::string("previewed");
        } catch (const ByteSourceError& error) {
            return std::string(error.what());
        }
    });
    ASSERT_EQ(preview.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the preview hangs on a FIFO";
    EXPECT_NE(preview.get().find("keine gewöhnliche Datei"), std::string::npos);

    // The open for writing in turn blocks until a reader is there, so writer and import need
    // separate threads. Closing the descriptor gives the reader its end of file.
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        const std::string text = "SKU;Name\nA-1;Napf\nA-2;Leine\n";
        (void)!::write(fd, text.data(), text.size());
        ::close(fd);
    });
    // Has to run before the join: the writer cannot get past its open until this call opens the
    // other end.
    const ArticleImportResult result = store.import_in_one_pass(fifo);
    writer.join();
    EXPECT_EQ(result.outcome.new_articles, 2);
    EXPECT_EQ(stored_skus(), (std::vector<std::string>{"A-1", "A-2"}));
}

}  // namespace
}  // namespace gewinnrechner
