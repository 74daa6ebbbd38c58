#pragma once

// Which SKUs a file names more than once, found in one pass in time and
// memory linear in the rows: every SKU is kept once, its bytes in one
// growing block and its entry in an open-addressing table (about 30 bytes
// and the SKU's own bytes per distinct SKU, no allocation per row). A
// repeated SKU also keeps the first few lines it stands on and its count.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gewinnrechner {

class SkuTally {
public:
    // How many lines of a repeated SKU are kept by number.
    static constexpr std::size_t LINES_KEPT = 5;

    struct Repeated {
        std::string sku;
        std::vector<int> lines;  // the first LINES_KEPT lines, in file order
        std::size_t count = 0;   // rows with the SKU
    };

    // What note() found.
    struct Seen {
        bool first = true;  // the SKU's first row
        // For a repeated SKU: whether this is its second row (the first
        // one's tag is then still the one it was noted with) and that tag.
        bool second = false;
        std::uint8_t first_tag = 0;
    };

    // Notes the SKU of a row on `line` (lines rising from call to call),
    // with a tag the caller chooses for its first row.
    Seen note(std::string_view sku, int line, std::uint8_t tag);
    // Changes the tag kept with the SKU's first row.
    void retag(std::string_view sku, std::uint8_t tag);

    // The SKUs noted more than once, in the order their second row came.
    const std::vector<Repeated>& repeated() const { return repeated_; }
    std::size_t distinct() const { return entries_.size(); }

private:
    struct Entry {
        std::uint64_t offset;  // of the SKU's bytes in bytes_
        std::uint32_t hash;
        std::uint32_t repeated;  // 1 + index in repeated_, 0 when seen once
        std::int32_t first_line;
        std::uint16_t length;
        std::uint8_t tag;
    };

    std::uint32_t* _slot(std::string_view sku, std::uint32_t hash);
    void _grow();

    std::string bytes_;
    std::vector<Entry> entries_;
    // 1 + index in entries_, 0 for a free slot; a power of two in size.
    std::vector<std::uint32_t> slots_;
    std::vector<Repeated> repeated_;
};

}  // namespace gewinnrechner
