#pragma once
// A whole memory card as the Tolvaris sends it on "s002", for the benchmarks,
// built by the simulator's own store code: the header, the printouts (1 to
// 4 KB, each ended by EOT and filled to the end of its sector), the deleted
// ones after them, and the empty rest of the card as filler.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "sim/device_store.h"
#include "sim/printout_generator.h"

namespace velko::bench {

// `capacity` bytes, nine tenths of them in use, a fifth of that deleted. The
// same capacity gives the same bytes every time.
inline std::string card_image(std::size_t capacity) {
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
    const std::size_t in_use = capacity / 10 * 9;
    fill_to(in_use / 5);
    store.delete_all();
    fill_to(in_use);
    return store.card_image(capacity);
}

}  // namespace velko::bench
