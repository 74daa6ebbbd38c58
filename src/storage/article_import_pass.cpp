#include "storage/article_import_pass.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "storage/article_csv_rows.h"
#include "storage/sku_tally.h"

namespace gewinnrechner {

namespace {

using Kind = ArticleRowSink::Kind;

std::string repeated_sku_reason(const SkuTally::Repeated& repeated) {
    std::string lines;
    const std::size_t named = repeated.lines.size();
    const std::size_t more = repeated.count - named;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) lines += (i + 1 == named && more == 0) ? " und " : ", ";
        lines += std::to_string(repeated.lines[i]);
    }
    if (more > 0) lines += " und " + german_count(more) + " weiteren";
    return "Die Artikelnummer „" + repeated.sku + "“ steht " + german_count(repeated.count) +
           "-mal in der Datei (Zeilen " + lines + "); welche Zeile gilt, ist nicht zu erkennen, daher wird keine "
           "davon importiert.";
}

// The good rows of a text, kept in memory.
class CollectingSink : public ArticleRowSink {
public:
    explicit CollectingSink(std::vector<ImportedRow>& rows) : rows_(rows) {}
    Kind take(const ImportedRow& row, std::string&) override {
        rows_.push_back(row);
        return Kind::NEW;
    }
    void undo(std::string_view sku, Kind) override {
        std::erase_if(rows_, [&](const ImportedRow& row) { return row.values.sku == sku; });
    }

private:
    std::vector<ImportedRow>& rows_;
};

ArticleFileReport read_rows(CsvFileReader& reader, ArticleRowSink& sink);

}  // namespace

ArticleFileReport run_article_import(CsvFileReader& reader, ArticleRowSink& sink) {
    try {
        return read_rows(reader, sink);
    } catch (const ArticleFileError&) {
        throw;
    } catch (const CsvFileError& error) {
        throw ArticleFileError(error.what());
    }
}

namespace {

ArticleFileReport read_rows(CsvFileReader& reader, ArticleRowSink& sink) {
    ArticleCsvRows rows(reader);
    ArticleFileReport report;
    report.columns = rows.columns();
    report.unknown_columns = rows.unknown_columns();
    report.computed_columns = rows.computed_columns();

    SkuTally tally;
    std::array<int, 4> counts{};
    const auto list = [&](RefusedCell problem) {
        if (report.refused.size() < MAX_LISTED_REFUSALS) {
            report.refused.push_back(std::move(problem));
        } else {
            ++report.unlisted_refusals;
        }
    };
    ArticleCsvRow row;
    while (rows.next(row)) {
        const std::string& sku = row.row.values.sku;
        bool repeated = false;
        if (row.sku_valid) {
            const SkuTally::Seen seen = tally.note(sku, row.row.line, static_cast<std::uint8_t>(Kind::REFUSED));
            repeated = !seen.first;
            if (seen.second && seen.first_tag != static_cast<std::uint8_t>(Kind::REFUSED)) {
                // The SKU's first row was taken: undone and refused now.
                const auto first = static_cast<Kind>(seen.first_tag);
                sink.undo(sku, first);
                --counts[static_cast<std::size_t>(first)];
                ++report.refused_rows;
                tally.retag(sku, static_cast<std::uint8_t>(Kind::REFUSED));
            }
        }
        if (repeated || !row.good()) {
            report.refused_rows += row.refused_lines;
            for (RefusedCell& problem : row.problems) list(std::move(problem));
            continue;
        }
        std::string refusal;
        const Kind kind = sink.take(row.row, refusal);
        if (kind == Kind::REFUSED) {
            ++report.refused_rows;
            list({row.row.line, rows.sku_header(), std::move(refusal)});
            continue;
        }
        ++counts[static_cast<std::size_t>(kind)];
        if (row.sku_valid) tally.retag(sku, static_cast<std::uint8_t>(kind));
    }

    // One refusal per repeated SKU, at its first line.
    std::vector<RefusedCell> repeated;
    repeated.reserve(tally.repeated().size());
    for (const SkuTally::Repeated& entry : tally.repeated()) {
        repeated.push_back({entry.lines.front(), rows.sku_header(), repeated_sku_reason(entry)});
    }
    if (!repeated.empty()) {
        const auto by_line = [](const RefusedCell& a, const RefusedCell& b) { return a.line < b.line; };
        std::stable_sort(repeated.begin(), repeated.end(), by_line);
        std::vector<RefusedCell> merged;
        merged.reserve(report.refused.size() + repeated.size());
        std::merge(std::make_move_iterator(report.refused.begin()), std::make_move_iterator(report.refused.end()),
                   std::make_move_iterator(repeated.begin()), std::make_move_iterator(repeated.end()),
                   std::back_inserter(merged), by_line);
        if (merged.size() > MAX_LISTED_REFUSALS) {
            report.unlisted_refusals += merged.size() - MAX_LISTED_REFUSALS;
            merged.resize(MAX_LISTED_REFUSALS);
        }
        report.refused = std::move(merged);
    }

    report.new_articles = counts[static_cast<std::size_t>(Kind::NEW)];
    report.changed_articles = counts[static_cast<std::size_t>(Kind::CHANGED)];
    report.unchanged_articles = counts[static_cast<std::size_t>(Kind::UNCHANGED)];
    report.separator = rows.separator();
    report.encoding = std::string(reader.encoding());
    return report;
}

}  // namespace

ArticleFileReading read_article_csv(std::string_view bytes) {
    ArticleFileReading reading;
    CsvFileReader reader(ByteSource::from_text(std::string(bytes)));
    CollectingSink sink(reading.rows);
    static_cast<ArticleFileReport&>(reading) = run_article_import(reader, sink);
    return reading;
}

}  // namespace gewinnrechner
