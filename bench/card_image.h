#pragma once
// A whole memory card as the Tolvaris sends it on "s002", for the benchmarks,
// built by the simulator's own store code: the header, the printouts (1 to
// 4 KB, each ended by EOT and filled to the end of its sector), the deleted
// ones after them, and the empty rest of the card as filler.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "sim/device_store.h"
#include "sim/printout_generator.h"

namespace velko::bench {

// `capacity` bytes, the share `in_use` of them printouts (a fifth of those
// deleted ones), the rest empty. The same arguments give the same bytes.
inline std::string card_image(std::size_t capacity, double in_use = 0.9) {
    sim::CardStore store;
    std::mt19937 dice(static_cast<std::uint32_t>(capacity));
    sim::PrintoutRecipe recipe;
    auto fill_to = [&](std::size_t used) {
        while (store.used_bytes() < used) {
            ++recipe.seed;
            recipe.length = 1024 + dice() % (3 * 1024 + 1);
            recipe.crlf = recipe.seed % 2 == 0;
            store.add(sim::generate_printout(recipe).text);
        }
    };
    // The last printout may go up to 4 KB past the mark; the card must hold it.
    const std::size_t used =
        std::min(static_cast<std::size_t>(static_cast<double>(capacity) * in_use),
                 capacity - 4 * 1024 - sim::kSectorSize);
    fill_to(used / 5);
    store.delete_all();
    fill_to(used);
    return store.card_image(capacity);
}

}  // namespace velko::bench
