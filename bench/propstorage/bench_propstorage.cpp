// The settings file's two bursts and what a hostile file may cost:
// - the create handler's restore and 23 reads on the real 539-byte document, and the close
//   handler's real sequence (a new file, 23 writes, the rename), in a tmpfs folder where flushing
//   to disk costs nothing; the one flush to disk is timed on its own, on a disk folder, beside;
// - an import's 22 loads of the worst documents the size rule lets in, each in a child process
//   for its time and peak memory, and how quickly files past the rule are refused.
//
//   bench_propstorage [--rounds N] [--dir DISK_FOLDER] [--tmpfs FOLDER]

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "propstorage/sizelimits.h"
#include "propstorage/xmlpropstorage.h"
#include "support/factorysettings.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace {

using Clock = std::chrono::steady_clock;
using propstorage::kMaxDocumentBytes;
using propstorage::kMaxValueBytes;
using testsupport::readFile;
using testsupport::writeFile;

// The median of a full read and close must stay strictly below this; being over it changes the
// printed verdict, not the exit code.
constexpr double kBudgetMs = 5.0;
constexpr double kImportBudgetMs = 1000.0;
// Compared with kilobytes divided by 1024, so one MB here is 1,048,576 bytes.
constexpr double kImportBudgetMb = 300.0;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// summarise fills this by position, so the order of the fields matters.
struct Summary {
    double min, median, p90, max;
};

// Takes a copy because it sorts. The list must not be empty: front() and the index below need at
// least one value.
Summary summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        // The index is rounded down, with no averaging between neighbours: of 200 values the
        // median is index 99 (0.5 x 199 = 99.5) and the 90th percentile index 179.
        return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
    };
    return {values.front(), at(0.5), at(0.9), values.back()};
}

void print(const char* what, const Summary& s) {
    std::printf("%-44s median %7.3f ms   min %7.3f   p90 %7.3f   max %7.3f\n", what, s.median, s.min, s.p90, s.max);
}

// A folder that cannot be examined counts as not tmpfs, which makes main fall back to the disk
// folder.
bool isTmpfs(const std::string& folder) {
    struct statfs info;
    return ::statfs(folder.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC;
}

std::string repeated(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

// Fills `head` with copies of `unit` as far as `tail` still fits in `limit` bytes.
std::string filled(std::string head, const std::string& unit, const std::string& tail,
                   std::size_t limit = kMaxDocumentBytes) {
    while (head.size() + unit.size() + tail.size() <= limit) head += unit;
    // Less than one unit of room is left over. A head and tail that are already past the limit
    // come back unshortened, which main reports after building the shape.
    return head + tail;
}

// Like filled, with a numbered unit: `make(i)` for i = 0, 1, ...
std::string numbered(std::string head, const std::function<std::string(int)>& make, const std::string& tail) {
    // Units grow with the digits of i, so each one is measured on its own. The loop ends only
    // because a unit is never empty; the first that does not fit is dropped.
    for (int i = 0;; ++i) {
        const std::string unit = make(i);
        if (head.size() + unit.size() + tail.size() > kMaxDocumentBytes) return head + tail;
        head += unit;
    }
}

// The DTD gives element a `count` attributes with empty defaults, so under XML's rules a four-byte
// <a/> stands for an element with that many attributes. The declarations use up room themselves:
// 1000 of them take 13,890 bytes, and the elements fill what remains.
std::string defaults(int count) {
    std::string dtd = "<!DOCTYPE CONFIG [<!ATTLIST a";
    for (int i = 0; i < count; ++i) dtd += " b" + std::to_string(i) + " CDATA \"\"";
    return filled(dtd + ">]><CONFIG><root/>", "<a/>", "</CONFIG>");
}

// Writes 23 attributes with the longest value allowed: the colour, ten palette colours, two window
// positions and ten palette names.
std::string longestSettings() {
    // A quote takes six bytes once written as &quot;, and the remainder is padded with x to land
    // exactly on the limit. With a limit of 100 that would be 16 quotes and 4 x: 16 x 6 + 4 = 100.
    const std::string value = std::string(kMaxValueBytes / 6, '"') + std::string(kMaxValueBytes % 6, 'x');
    std::string root;
    std::string escaped;
    for (const char c : value) escaped += c == '"' ? "&quot;" : std::string(1, c);
    const auto attribute = [&](const char* key) { root += std::string(" ") + key + "=\"" + escaped + "\""; };
    attribute(kColorKey);
    for (const TFactorySlot& slot : kFactoryPalette) attribute(slot.ColorKey);
    attribute(kWinPosXKey);
    attribute(kWinPosYKey);
    for (const TFactorySlot& slot : kFactoryPalette) attribute(slot.NameKey);
    return "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root" + root + "/>\n</CONFIG>\n";
}

// Little-endian UTF-16 with its byte order mark. The zero high byte is right for ASCII input only.
// The result has 2n + 2 bytes, which is why the caller fills to half the document limit less one.
std::string utf16(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Holds a recipe rather than the text, so that main builds one document at a time and the others
// do not swell the memory a forked child starts with.
struct Shape {
    const char* what;
    std::function<std::string()> make;
};

// Most shapes put a valid root element first and the bulk after it, inside CONFIG; others load
// root itself with attributes. Units are kept short because the limit counts bytes in the file,
// while the cost comes from what a parser builds out of them.
const std::vector<Shape> kShapes = {
    {"empty elements", [] { return filled("<CONFIG><root/>", "<a/>", "</CONFIG>"); }},
    {"elements with an attribute", [] { return filled("<CONFIG><root/>", "<a b=\"\"/>", "</CONFIG>"); }},
    {"elements of distinct names",
     [] {
         return numbered(
             "<CONFIG><root/>", [](int i) { return "<e" + std::to_string(i) + "/>"; }, "</CONFIG>");
     }},
    {"attributes on the key element",
     [] {
         // The names are numbered because XML forbids the same attribute twice on one element; a
         // repeated name would make the document malformed instead of large.
         return numbered(
             "<CONFIG><root", [](int i) { return " a" + std::to_string(i) + "=\"\""; }, "/></CONFIG>");
     }},
    {"namespace declarations",
     [] {
         return numbered(
             "<CONFIG><root", [](int i) { return " xmlns:a" + std::to_string(i) + "=\"u\""; }, "/></CONFIG>");
     }},
    {"prefixed attributes of one namespace",
     [] {
         // Uniqueness here goes by namespace and local name together, so the prefix has to be
         // resolved before two attributes can be compared.
         return numbered(
             "<CONFIG xmlns:p=\"u\"><root", [](int i) { return " p:a" + std::to_string(i) + "=\"\""; }, "/></CONFIG>");
     }},
    {"100 declared attribute defaults", [] { return defaults(100); }},
    {"1000 declared attribute defaults", [] { return defaults(1000); }},
    {"one entity referenced in content",
     [] {
         // Three bytes of reference stand for 8000 characters of text, so the expanded content can
         // be far larger than the file the size rule measured.
         return filled("<!DOCTYPE CONFIG [<!ENTITY e \"" + std::string(8000, 'x') + "\">]><CONFIG><root/>", "&e;",
                       "</CONFIG>");
     }},
    {"entity with markup referenced in content",
     [] {
         // The entity is 8000 bytes again, but now each reference stands for 2000 elements.
         return filled("<!DOCTYPE CONFIG [<!ENTITY e \"" + repeated("<a/>", 2000) + "\">]><CONFIG><root/>", "&e;",
                       "</CONFIG>");
     }},
    {"nesting 250 deep",
     [] {
         // Both halves are built together so that the tags balance. The closing tags go into the
         // tail, where filled reserves their 1000 bytes.
         std::string open, close;
         for (int i = 0; i < 250; ++i) {
             open += "<a>";
             close += "</a>";
         }
         return filled("<CONFIG><root/>" + open, "<b/>", close + "</CONFIG>");
     }},
    {"comments", [] { return filled("<CONFIG><root/>", "<!---->", "</CONFIG>"); }},
    {"processing instructions", [] { return filled("<CONFIG><root/>", "<?p?>", "</CONFIG>"); }},
    {"character references", [] { return filled("<CONFIG><root/>", "&#65;", "</CONFIG>"); }},
    {"text and elements mixed", [] { return filled("<CONFIG><root/>", "x<a/>", "</CONFIG>"); }},
    {"one value of quotes, at the value limit",
     [] { return "<CONFIG><root Color1Name='" + std::string(kMaxValueBytes / 6, '"') + "'/></CONFIG>"; }},
    {"all 23 keys at the value limit", longestSettings},
    {"latin1 letters that double in UTF-8",
     [] { return filled("<?xml version=\"1.0\" encoding=\"latin1\"?><CONFIG><root/><!--", "\xE4", "--></CONFIG>"); }},
    {"UTF-16 elements",
     [] { return utf16(filled("<CONFIG><root/>", "<a/>", "</CONFIG>", kMaxDocumentBytes / 2 - 1)); }},
};

// peakKb is the child's highest resident memory and beforeKb what it already held before the first
// load. The peak includes pages inherited through fork, so the two are printed side by side.
struct ImportFigure {
    double loadsMs = 0;
    int loads = 0;
    long peakKb = 0;
    long beforeKb = 0;
    std::string outcome;
};

// Skips the six characters of the label; atol then passes over the blanks and stops before the
// unit. Gives 0 if the line is absent.
long currentRssKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// An import's loads of the file: a restore and 21 reads, stopped by the first error as the
// import is. In a child process, so that its peak memory is its own.
ImportFigure importLoads(const std::string& path) {
    int fds[2];
    if (::pipe(fds) != 0) std::exit(2);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const long before = currentRssKb();
        TXMLPropStorage store;
        store.SetFileName(path);
        // Counted before the call, so a load that throws is included: a file refused by Restore
        // shows 1 load, a file accepted throughout 1 + 1 + 2 x 10 = 22.
        int loads = 0;
        std::string outcome = "loads";
        const auto t0 = Clock::now();
        try {
            ++loads;
            store.Restore();
            ++loads;
            store.ReadString(kColorKey, kDefaultColorText);
            for (const TFactorySlot& slot : kFactoryPalette) {
                ++loads;
                store.ReadString(slot.ColorKey, slot.Color);
                ++loads;
                store.ReadString(slot.NameKey, slot.Label);
            }
        } catch (const std::exception& error) {
            outcome = error.what();
            // Keeps what follows the first "): ", or the whole message if there is none: "Reading
            // (a.tlf): too large" would become "refused: too large".
            outcome =
                "refused: " + outcome.substr(outcome.find("): ") == std::string::npos ? 0 : outcome.find("): ") + 3);
        }
        const double took = ms(Clock::now() - t0);
        // The outcome goes last because it may contain blanks. After sending this the child leaves
        // through _exit, which does not flush the stdio buffer copied by fork; a normal exit could
        // print the parent's pending lines a second time.
        const std::string report =
            std::to_string(took) + " " + std::to_string(loads) + " " + std::to_string(before) + " " + outcome;
        (void)!::write(fds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    // End of file arrives only when no write end is open, hence the parent closes its own copy
    // first. It reads to the end before waiting, so a child with a full pipe could not block both.
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    // wait4 gives the usage of this one child. getrusage with RUSAGE_CHILDREN would give the
    // largest peak among all children so far, hiding smaller later ones.
    struct rusage usage {};
    int status = 0;
    ::wait4(pid, &status, 0, &usage);
    ImportFigure figure;
    std::istringstream in(report);
    in >> figure.loadsMs >> figure.loads >> figure.beforeKb;
    // Skips the separating blank, then takes the rest of the line, blanks included.
    std::getline(in >> std::ws, figure.outcome);
    figure.peakKb = usage.ru_maxrss;
    return figure;
}

void printImport(const std::string& what, std::size_t bytes, const ImportFigure& f) {
    std::printf("  %-42s %10zu B  %2d loads %8.1f ms  peak %6.1f MB (%5.1f before)  %s\n", what.c_str(), bytes, f.loads,
                f.loadsMs, static_cast<double>(f.peakKb) / 1024, static_cast<double>(f.beforeKb) / 1024,
                f.outcome.substr(0, 70).c_str());
}

// The close's flush on `folder`: fsync of a new 539-byte file and of the folder after its rename.
Summary flushFigure(const std::string& folder, const std::string& bytes, int rounds) {
    std::vector<double> flushes;
    // The folder needs a descriptor of its own: syncing the file does not make its new name in the
    // folder durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Both names lie in the same folder, so the rename stays within one file system and replaces
    // the previous round's file in one step.
    const std::string path = folder + "/flush.cfg", fresh = folder + "/.flush.cfg.new";
    for (int round = 0; round < rounds; ++round) {
        const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        (void)!::write(fd, bytes.data(), bytes.size());
        // Starts after the write, so copying the bytes into the page cache is not counted.
        const auto t0 = Clock::now();
        ::fsync(fd);
        const auto t1 = Clock::now();
        ::rename(fresh.c_str(), path.c_str());
        ::close(fd);
        const auto t2 = Clock::now();
        ::fsync(dir);
        const auto t3 = Clock::now();
        // Adds the two syncs and leaves out the rename and close between them.
        flushes.push_back(ms(t1 - t0) + ms(t3 - t2));
    }
    ::unlink(path.c_str());
    ::close(dir);
    return summarise(flushes);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 200;
    std::string disk = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::string memory = "/dev/shm";
    // Options are read as name and value pairs; a last name without a value is not looked at.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--dir")
            disk = argv[i + 1];
        else if (option == "--tmpfs")
            memory = argv[i + 1];
    }
    // Without tmpfs the burst figures include real flushing; the flag carries this into the
    // printed heading.
    const bool flushFree = isTmpfs(memory);
    if (!flushFree) memory = disk;
    const testsupport::TempDir scratch("bench-propstorage", memory), diskScratch("bench-propstorage", disk);
    const std::string& dir = scratch.path();
    const std::string& diskDir = diskScratch.path();
    const std::string path = dir + "/tintlifter.cfg";
    TXMLPropStorage store;
    store.SetFileName(path);
    // The writes run inside ReplaceFile's callback, as in a real close. Within main this name
    // hides the system call, so descriptors are closed with ::close.
    const auto close = [&] { store.ReplaceFile([&] { writeFactorySettings(store, true); }); };

    // The document the close makes must be the real one, byte for byte.
    close();
    // Reference for the check here and the one after the rounds. The first close must come before
    // the rounds, which begin by reading the file.
    const std::string golden = readFile(std::string(TINTLIFTER_TEST_DATA) + "/propstorage/factory_settings.cfg");
    if (readFile(path) != golden || golden.size() != 539) {
        std::fprintf(stderr, "the close did not give the 539-byte settings document\n");
        return 1;
    }

    std::vector<double> reads, writes, both;
    // Summing the results keeps the reads in use; a total of zero makes the program fail at the
    // end.
    int sink = 0;
    // The ten negative rounds run the same work but are not recorded.
    for (int round = -10; round < rounds; ++round) {
        const auto t0 = Clock::now();
        sink += readFactorySettings(store);
        const auto t1 = Clock::now();
        close();
        const auto t2 = Clock::now();
        if (round < 0) continue;  // warm-up
        reads.push_back(ms(t1 - t0));
        writes.push_back(ms(t2 - t1));
        both.push_back(ms(t2 - t0));
    }
    const bool intact = readFile(path) == golden;

    std::printf("settings store on %s (%s), %d rounds, document %zu bytes%s\n", memory.c_str(),
                flushFree ? "tmpfs: its flush to disk costs nothing" : "NO TMPFS: the figures include a flush", rounds,
                golden.size(), intact ? "" : " (WRONG BYTES AFTER THE ROUNDS)");
    print("24 reads (restore + 23 keys)", summarise(reads));
    print("close: new file, 23 writes, rename", summarise(writes));
    const Summary total = summarise(both);
    print("both together", total);
    // Milliseconds times 1000 over the number of operations: a read median of 2.4 ms gives 100 us.
    // The cost of the new file and the rename is spread over the 23 writes.
    std::printf("per operation: %.1f us (read), %.1f us (write)\n", summarise(reads).median * 1000 / 24,
                summarise(writes).median * 1000 / 23);
    std::printf("requirement: both together under %.0f ms: %s (median %.3f ms)\n", kBudgetMs,
                total.median < kBudgetMs ? "met" : "NOT MET", total.median);

    // Beside it, on the disk: the close's one flush, and the close with it.
    const int diskRounds = std::max(5, rounds / 10);
    print(("beside: the flush to disk on " + disk).c_str(), flushFigure(diskDir, golden, diskRounds));
    TXMLPropStorage onDisk;
    onDisk.SetFileName(diskDir + "/tintlifter.cfg");
    std::vector<double> diskCloses;
    for (int round = 0; round < diskRounds; ++round) {
        const auto t0 = Clock::now();
        onDisk.ReplaceFile([&] { writeFactorySettings(onDisk, true); });
        diskCloses.push_back(ms(Clock::now() - t0));
    }
    print("        the whole close there, flush included", summarise(diskCloses));

    std::printf(
        "\nimport of hostile files (22 loads as File > Import colors makes them; size rule: documents of at "
        "most %zu bytes, values of at most %zu bytes as written):\n",
        kMaxDocumentBytes, kMaxValueBytes);
    const std::string shapePath = dir + "/shape.tlf";
    double worstMs = 0, worstMb = 0;
    std::string worstWhat;
    for (const Shape& shape : kShapes) {
        const std::string bytes = shape.make();
        writeFile(shapePath, bytes);
        const ImportFigure figure = importLoads(shapePath);
        printImport(shape.what, bytes.size(), figure);
        if (bytes.size() > kMaxDocumentBytes) std::printf("    (PAST THE SIZE RULE: the shape is wrong)\n");
        // Time and memory are tracked apart, so the two worst figures may come from different
        // shapes; the name printed belongs to the slowest.
        if (figure.loadsMs > worstMs) {
            worstMs = figure.loadsMs;
            worstWhat = shape.what;
        }
        worstMb = std::max(worstMb, static_cast<double>(figure.peakKb) / 1024);
    }
    std::printf(
        "requirement: the worst file under the size rule imports in under %.0f ms and %.0f MB: %s "
        "(%.1f ms for %s, peak %.1f MB)\n",
        kImportBudgetMs, kImportBudgetMb, worstMs < kImportBudgetMs && worstMb < kImportBudgetMb ? "met" : "NOT MET",
        worstMs, worstWhat.c_str(), worstMb);

    std::printf("\nfiles past the size rule, refused at the first load:\n");
    const std::string quotes = dir + "/quotes.tlf", empty = dir + "/empty.tlf", sparse = diskDir + "/sparse.cfg";
    // One value of 1,700,000 raw quotes, which would take 10,200,000 bytes if written as &quot;.
    writeFile(quotes, "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color10Name='" + std::string(1700000, '"') +
                          "'/>\n</CONFIG>\n");
    {
        std::ofstream out(empty, std::ios::binary);
        out << "<CONFIG><root/>";
        // Written in 16 KiB pieces, 4096 of them for 64 MiB, so the whole text never sits in this
        // process and in the children forked from it. The block closes the stream, and so flushes
        // it, before the file is loaded.
        const std::string elements = repeated("<a/>", 4096);
        for (std::size_t written = 0; written < (64u << 20); written += elements.size()) out << elements;
        out << "</CONFIG>";
    }
    {
        // Setting the length alone gives a file of 2^40 bytes with no data written to it.
        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        (void)!::ftruncate(fd, off_t{1} << 40);
        ::close(fd);
    }
    const std::pair<std::string, std::string> refused[] = {
        {"1.7 MB palette of quotes", quotes},
        {"64 MB palette of empty elements", empty},
        {"sparse 1 TB settings file", sparse},
        {"/dev/zero", "/dev/zero"},
    };
    for (const auto& [what, file] : refused) {
        // Zeroed first, so a failed stat prints size 0; a device such as /dev/zero reports 0 as
        // well.
        struct stat info {};
        ::stat(file.c_str(), &info);
        printImport(what, static_cast<std::size_t>(info.st_size), importLoads(file));
    }

    // Missed budgets are printed only. The exit code reports whether the reads gave something and
    // the settings file kept its exact bytes.
    return sink == 0 || !intact ? 1 : 0;
}
