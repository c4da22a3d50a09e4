// The settings file's two bursts: the create handler's restore and 23 reads, and the close
// handler's delete and 23 writes, on the real 539-byte document.
//
//   bench_propstorage [--rounds N] [--dir FOLDER]
//
// Prints the median (and spread) of each burst and of both together, in milliseconds.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "propstorage/xmlpropstorage.h"
#include "settings_keys.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 5.0;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Summary {
    double min, median, p90, max;
};

Summary summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))]; };
    return {values.front(), at(0.5), at(0.9), values.back()};
}

void print(const char* what, const Summary& s)
{
    std::printf("%-34s median %7.3f ms   min %7.3f   p90 %7.3f   max %7.3f\n", what, s.median, s.min, s.p90, s.max);
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 200;
    std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--dir")
            base = argv[i + 1];
    }
    std::string dir = base + "/bench-propstorage-XXXXXX";
    if (!::mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string path = dir + "/tintlifter.cfg";
    TXMLPropStorage store;
    store.SetFileName(path);

    // The document the writes produce must be the real one, byte for byte.
    writeFactorySettings(store, true);
    const std::string golden = readAll(std::string(TINTLIFTER_PROPSTORAGE_DATA) + "/factory_settings.cfg");
    if (readAll(path) != golden || golden.size() != 539) {
        std::fprintf(stderr, "the 23 writes did not give the 539-byte settings document\n");
        return 1;
    }

    std::vector<double> reads, writes, both;
    int sink = 0;
    for (int round = -10; round < rounds; ++round) {
        const auto t0 = Clock::now();
        sink += readFactorySettings(store);
        const auto t1 = Clock::now();
        ::unlink(path.c_str());
        writeFactorySettings(store, true);
        const auto t2 = Clock::now();
        if (round < 0)
            continue;  // warm-up
        reads.push_back(ms(t1 - t0));
        writes.push_back(ms(t2 - t1));
        both.push_back(ms(t2 - t0));
    }
    const bool intact = readAll(path) == golden;
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());

    std::printf("settings store on %s, %d rounds, document %zu bytes%s\n", base.c_str(), rounds, golden.size(),
                intact ? "" : " (WRONG BYTES AFTER THE ROUNDS)");
    print("24 reads (restore + 23 keys)", summarise(reads));
    print("23 writes (after delete)", summarise(writes));
    const Summary total = summarise(both);
    print("both together", total);
    std::printf("per operation: %.1f us (read), %.1f us (write)\n", summarise(reads).median * 1000 / 24,
                summarise(writes).median * 1000 / 23);
    std::printf("requirement: both together under %.0f ms: %s (median %.3f ms)\n", kBudgetMs,
                total.median < kBudgetMs ? "met" : "NOT MET", total.median);
    return sink == 0 || !intact ? 1 : 0;
}
