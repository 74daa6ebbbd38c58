#include "storage/article_csv_rows.h"

#include <cstdio>

#include "domain/amount_text.h"

namespace gewinnrechner {

namespace {

std::size_t index_of(ArticleField field) { return static_cast<std::size_t>(field); }

std::string quoted_cell(std::string_view text) { return "„" + std::string(text) + "“"; }

enum class AmountKind { MONEY, PRICE, VAT };

// Reads an amount cell; an empty cell gives no value.
std::optional<Decimal> read_amount_cell(std::string_view cell, AmountKind kind, std::string& refusal) {
    if (is_blank_text(cell)) return std::nullopt;
    const AmountText reading =
        read_amount_text(cell, 2, kind == AmountKind::VAT ? AmountUnit::PERCENT : AmountUnit::EURO);
    if (reading.state != AmountTextState::ACCEPTABLE) {
        if (reading.negative) {
            refusal = kind == AmountKind::VAT ? "Die USt darf nicht negativ sein."
                                              : "Der Betrag " + quoted_cell(trim_text(cell)) +
                                                    " ist negativ; Beträge dürfen nicht negativ sein.";
        } else {
            refusal = quoted_cell(trim_text(cell)) +
                      " ist kein lesbarer Betrag (erwartet wird eine Zahl wie 12,50 mit höchstens zwei "
                      "Nachkommastellen).";
        }
        return std::nullopt;
    }
    if (kind == AmountKind::VAT && reading.value >= Decimal(100)) {
        refusal = "Die USt muss zwischen 0 und 99,99 % liegen, nicht " + quoted_cell(trim_text(cell)) + ".";
        return std::nullopt;
    }
    if (kind == AmountKind::VAT && !reading.value.is_zero() && reading.value < Decimal(1)) {
        // 0,07 meant as 7 %: the value in hundredths is the percentage.
        const auto percent = static_cast<unsigned long long>(reading.value.coefficient());
        refusal = "USt in Prozent angeben (" + std::to_string(percent) + " statt " + std::string(trim_text(cell)) + ")";
        return std::nullopt;
    }
    if (kind == AmountKind::PRICE && reading.value.is_zero()) {
        refusal = "Ein Preis von 0,00 € ist kein Verkaufspreis; bleibt die Zelle leer, wird der Artikel dort "
                  "nicht verkauft.";
        return std::nullopt;
    }
    return reading.value;
}

// The first control character of a cell (C0 but the allowed white space,
// DEL, C1), as its code point; -1 when it holds none.
long control_character(std::string_view cell, bool line_breaks_allowed) {
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const auto c = static_cast<unsigned char>(cell[i]);
        if (c < 0x20) {
            if (line_breaks_allowed && (c == '\t' || c == '\n' || c == '\r')) continue;
            return c;
        }
        if (c == 0x7F) return c;
        if (c == 0xC2 && i + 1 < cell.size()) {
            const auto d = static_cast<unsigned char>(cell[i + 1]);
            if (d >= 0x80 && d <= 0x9F) return d;
        }
    }
    return -1;
}

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

ArticleCsvRows::ArticleCsvRows(CsvFileReader& reader) : reader_(reader) {
    bool has_header = false;
    while (!has_header && reader_.next(record_)) has_header = !record_.blank() || record_.unclosed_quote;
    if (has_header && record_.unclosed_quote) throw ArticleFileError("Kopfzeile: " + unclosed_quote_refusal(record_));
    if (!has_header) throw ArticleFileError("Die Datei enthält keine Kopfzeile mit Spaltennamen.");

    header_fields_ = record_.field_count;
    column_fields_.assign(record_.fields.size(), std::nullopt);
    for (std::size_t c = 0; c < record_.fields.size(); ++c) {
        header_names_.emplace_back(trim_text(record_.fields[c]));
        const std::string name(trim_text(without_formula_guard(record_.fields[c])));
        if (name.empty()) continue;
        const std::optional<ArticleField> field = field_of_header(name);
        if (!field) {
            (is_computed_header(name) ? computed_columns_ : unknown_columns_).push_back(name);
            continue;
        }
        if (recognised_.test(index_of(*field))) {
            unknown_columns_.push_back(name + " (doppelt, ignoriert)");
            continue;
        }
        recognised_.set(index_of(*field));
        column_fields_[c] = field;
        columns_.push_back({name, *field});
        if (*field == ArticleField::SKU) sku_column_ = c;
    }
    if (!recognised_.test(index_of(ArticleField::SKU))) {
        throw ArticleFileError(
            "Die Datei hat keine Spalte für die Artikelnummer (etwa „Artikelnummer“ oder „SKU“); ohne sie lässt "
            "sich kein Artikel zuordnen.");
    }
}

std::string ArticleCsvRows::_column_name(std::size_t column) const {
    return column < header_names_.size() ? header_names_[column] : std::string();
}

bool ArticleCsvRows::_control_characters(ArticleCsvRow& out) const {
    for (std::size_t c = 0; c < record_.fields.size(); ++c) {
        const std::optional<ArticleField> field = column_fields_[c];
        // Tabs and line breaks belong in a note, and in columns the import
        // ignores; nowhere else.
        const bool line_breaks_allowed = !field || *field == ArticleField::NOTE;
        const long found = control_character(record_.fields[c], line_breaks_allowed);
        if (found < 0) continue;
        char code[8];
        std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(found));
        out.problems.push_back(
            {record_.line, _column_name(c),
             std::string("Die Zelle enthält ein Steuerzeichen (") + code +
                 (found == 0 ? ", Nullzeichen" : "") +
                 "), das in Artikeldaten nicht vorkommen darf; ist die Datei beschädigt oder keine Textdatei?"});
        return true;
    }
    return false;
}

bool ArticleCsvRows::next(ArticleCsvRow& out) {
    while (reader_.next(record_)) {
        if (!record_.unclosed_quote && !record_.overlong && record_.blank()) continue;
        out.row.line = record_.line;
        out.row.values = Article{};
        out.row.present = recognised_;
        out.problems.clear();
        out.refused_lines = 1;
        out.sku_valid = false;
        if (record_.unclosed_quote) {
            out.problems.push_back({record_.line, "", unclosed_quote_refusal(record_)});
            out.refused_lines = record_.lines();
        } else if (record_.overlong) {
            const std::size_t field = record_.overlong_field;
            out.problems.push_back({record_.line, field == CsvRecord::NO_FIELD ? std::string() : _column_name(field),
                                    overlong_refusal(record_, reader_.limits())});
        } else if (record_.field_count != header_fields_) {
            out.problems.push_back({record_.line, "", field_count_refusal(record_, header_fields_)});
        } else if (!_control_characters(out)) {
            _read_cells(out);
        }
        return true;
    }
    return false;
}

void ArticleCsvRows::_read_cells(ArticleCsvRow& out) const {
    const auto refuse = [&](std::size_t column, std::string reason) {
        out.problems.push_back({record_.line, _column_name(column), std::move(reason)});
    };
    Article& v = out.row.values;
    for (std::size_t c = 0; c < column_fields_.size(); ++c) {
        if (!column_fields_[c]) continue;
        const ArticleField field = *column_fields_[c];
        const std::string_view cell = without_formula_guard(record_.fields[c]);
        std::string refusal;
        switch (field) {
            case ArticleField::SKU: {
                v.sku = std::string(trim_text(cell));
                const std::size_t length = characters(v.sku);
                if (v.sku.empty()) {
                    refusal = "Die Artikelnummer fehlt.";
                } else if (length > MAX_SKU_CHARACTERS) {
                    refusal = "Die Artikelnummer hat " + std::to_string(length) + " Zeichen, erlaubt sind höchstens " +
                              std::to_string(MAX_SKU_CHARACTERS) + ".";
                } else {
                    out.sku_valid = true;
                }
                break;
            }
            case ArticleField::NAME: v.name = std::string(trim_text(cell)); break;
            case ArticleField::NOTE: v.note = std::string(cell); break;
            case ArticleField::EAN: {
                if (is_blank_text(cell)) break;
                v.ean = normalize_ean(cell);
                const EanCheck check = check_ean(v.ean);
                if (check == EanCheck::WRONG_LENGTH) {
                    refusal = "Die EAN " + quoted_cell(trim_text(cell)) + " hat nicht 8 oder 13 Ziffern.";
                } else if (check == EanCheck::WRONG_CHECK_DIGIT) {
                    refusal = "Die Prüfziffer der EAN " + quoted_cell(trim_text(cell)) + " stimmt nicht.";
                }
                break;
            }
            case ArticleField::VAT_RATE: v.vat_rate_percent = read_amount_cell(cell, AmountKind::VAT, refusal); break;
            case ArticleField::PURCHASE_PRICE:
                v.purchase_price = read_amount_cell(cell, AmountKind::MONEY, refusal).value_or(Decimal::parse("0.00"));
                break;
            case ArticleField::SHIPPING_COST: v.shipping_cost = read_amount_cell(cell, AmountKind::MONEY, refusal); break;
            case ArticleField::SHOP_PRICE:
            case ArticleField::EBAY_PRICE:
            case ArticleField::AMAZON_PRICE: {
                const auto channel = static_cast<Channel>((index_of(field) - index_of(ArticleField::SHOP_PRICE)) / 2);
                v.offer(channel).price_gross = read_amount_cell(cell, AmountKind::PRICE, refusal);
                break;
            }
            case ArticleField::SHOP_SHIPPING_CHARGE:
            case ArticleField::EBAY_SHIPPING_CHARGE:
            case ArticleField::AMAZON_SHIPPING_CHARGE: {
                const auto channel = static_cast<Channel>((index_of(field) - index_of(ArticleField::SHOP_PRICE)) / 2);
                v.offer(channel).shipping_charge_gross = read_amount_cell(cell, AmountKind::MONEY, refusal);
                break;
            }
            case ArticleField::AMAZON_FULFILLMENT: {
                const auto mode = fulfillment_of_text(cell);
                if (mode) {
                    v.amazon_fulfillment_mode = *mode;
                } else {
                    refusal = "Amazon-Fulfillment muss „FBM“ oder „FBA“ sein, nicht " + quoted_cell(trim_text(cell)) + ".";
                }
                break;
            }
            case ArticleField::AMAZON_FBA_FEE:
                v.amazon_fba_fee_net = read_amount_cell(cell, AmountKind::MONEY, refusal).value_or(Decimal::parse("0.00"));
                break;
        }
        if (!refusal.empty()) refuse(c, std::move(refusal));
    }
}

}  // namespace gewinnrechner
