/*
 * Finds repeated SKUs with a linear-probing hash table whose slots hold one-based entry indexes,
 * leaving 0 to mean free. Noting a row grows the table if needed, probes for the SKU, then adds an
 * entry or updates its repeat record; retagging uses the same probe.
 */
#include "storage/sku_tally.h"

#include <functional>
#include <stdexcept>

namespace gewinnrechner {

// Returns the SKU's slot, or the free one where it belongs. slots_ must be non-empty and have a
// free slot, or the probe would not end.
std::uint32_t* SkuTally::_slot(std::string_view sku, std::uint32_t hash) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        std::uint32_t& slot = slots_[i];
        if (slot == 0) return &slot;
        const Entry& entry = entries_[slot - 1];
        if (entry.hash == hash && entry.length == sku.size() &&
            std::string_view(bytes_).substr(entry.offset, entry.length) == sku) {
            return &slot;
        }
    }
}

// Re-places entries by their stored hash; being distinct, they need no byte comparison. Earlier
// slot pointers become invalid, so note() grows before it probes.
void SkuTally::_grow() {
    std::vector<std::uint32_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint32_t index : old) {
        if (index == 0) continue;
        std::size_t i = entries_[index - 1].hash & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = index;
    }
}

SkuTally::Seen SkuTally::note(std::string_view sku, int line, std::uint8_t tag) {
    if (sku.size() > 0xFFFF) throw std::length_error("SKU too long for the tally");
    // At most half the slots in use: short probes.
    if ((entries_.size() + 1) * 2 > slots_.size()) _grow();
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(sku));
    std::uint32_t* slot = _slot(sku, hash);
    if (*slot == 0) {
        if (entries_.size() >= 0xFFFFFFFEu) throw std::length_error("too many SKUs for the tally");
        entries_.push_back({bytes_.size(), hash, 0, line, static_cast<std::uint16_t>(sku.size()), tag});
        bytes_.append(sku);
        *slot = static_cast<std::uint32_t>(entries_.size());
        return {};
    }
    Entry& entry = entries_[*slot - 1];
    Seen seen{false, entry.repeated == 0, entry.tag};
    if (entry.repeated == 0) {
        repeated_.push_back({std::string(sku), {entry.first_line}, 1});
        entry.repeated = static_cast<std::uint32_t>(repeated_.size());
    }
    Repeated& repeated = repeated_[entry.repeated - 1];
    ++repeated.count;
    if (repeated.lines.size() < LINES_KEPT) repeated.lines.push_back(line);
    return seen;
}

void SkuTally::retag(std::string_view sku, std::uint8_t tag) {
    if (slots_.empty()) return;
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(sku));
    const std::uint32_t* slot = _slot(sku, hash);
    if (*slot != 0) entries_[*slot - 1].tag = tag;
}

}  // namespace gewinnrechner
