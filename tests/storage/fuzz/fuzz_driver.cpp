// Runs the fuzz target without libFuzzer, for the test build: every file of
// the seed corpus, then a fixed number of mutations of them drawn with a
// fixed seed (bytes flipped, inserted, deleted, repeated, spliced; biased to
// quotes, separators, line ends and the bytes of encodings), so that every
// run tries the same inputs in a few seconds.
//
// Usage: csv_reader_fuzz_driver CORPUS_DIR RUNS

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

constexpr unsigned char INTERESTING[] = {'"', ';', ',', '\t', '\r', '\n', ' ', 0x00, 0x07, 0x7F, 0xC3, 0xA4,
                                         0xDF, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0xEF, 0xBB, 0xBF, 0xFF, 0xFE, 0x80};

std::string mutated(const std::vector<std::string>& corpus, std::mt19937& random) {
    std::string input = corpus[random() % corpus.size()];
    const int steps = 1 + static_cast<int>(random() % 8);
    for (int step = 0; step < steps; ++step) {
        const auto byte = [&] {
            return random() % 2 == 0 ? static_cast<char>(INTERESTING[random() % sizeof INTERESTING])
                                     : static_cast<char>(random() & 0xFF);
        };
        const std::size_t at = input.empty() ? 0 : random() % (input.size() + 1);
        switch (random() % 6) {
            case 0:
                if (at < input.size()) input[at] = byte();
                break;
            case 1: input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), byte()); break;
            case 2:
                if (at < input.size()) input.erase(at, 1 + random() % 8);
                break;
            case 3:
                if (at < input.size()) {
                    const std::string piece = input.substr(at, 1 + random() % 32);
                    input.insert(at, piece);
                }
                break;
            case 4: {
                const std::string& other = corpus[random() % corpus.size()];
                input = input.substr(0, at) + other.substr(other.empty() ? 0 : random() % other.size());
                break;
            }
            default:
                input.insert(at, std::string(1 + random() % 4, byte()));
                break;
        }
        if (input.size() > 4096) input.resize(4096);
    }
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR RUNS\n", argv[0]);
        return 2;
    }
    std::vector<std::string> corpus;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no seed files in %s\n", argv[1]);
        return 2;
    }
    for (const std::string& input : corpus) run(input);
    const long runs = std::stol(argv[2]);
    std::mt19937 random(20240229);
    for (long i = 0; i < runs; ++i) run(mutated(corpus, random));
    std::printf("%zu seed files and %ld mutations read without a fault\n", corpus.size(), runs);
    return 0;
}
