// A plain random and mutation driver for the fuzz targets, used where libFuzzer is absent
// (builds with gcc). It understands the few libFuzzer options the scripts pass:
//
//   target [-runs=N] [-max_total_time=S] [-seed=N] [-max_len=N] [-artifact_prefix=P] PATH...
//
// Every file named, and every file in a folder named, runs once. With -runs or
// -max_total_time it then keeps mutating those inputs at random (no coverage guidance).
// An input that crashes the target is written to P + "crash-<hash>" before the process dies.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);
// Present when a sanitizer is linked in: its reports end the process without a signal.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)(void));

namespace {

using Bytes = std::vector<uint8_t>;

struct Options
{
    long long runs = -1;
    double maxTotalTime = 0;
    unsigned seed = 0;
    size_t maxLen = 4096;
    std::string artifactPrefix = "./";
    std::vector<std::string> paths;
};

// The input being run, kept where a signal handler can write it out.
Bytes current;
char crashPath[4096];

void writeCurrentInput()
{
    const int fd = ::open(crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        [[maybe_unused]] const auto written = ::write(fd, current.data(), current.size());
        ::close(fd);
    }
    static const char note[] = "randomdriver: the crashing input was written to ";
    [[maybe_unused]] auto a = ::write(2, note, sizeof note - 1);
    [[maybe_unused]] auto b = ::write(2, crashPath, std::strlen(crashPath));
    [[maybe_unused]] auto c = ::write(2, "\n", 1);
}

// Installed with SA_RESETHAND, so raising the signal again ends the process as it would have.
void onFatalSignal(int signal)
{
    writeCurrentInput();
    std::raise(signal);
}

// On a stack of its own, so that a stack overflow still gets its input written.
void catchFatalSignals()
{
    static char alternateStack[1 << 16];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        sigaction(s, &action, nullptr);
}

void run(const Bytes &input, const std::string &artifactPrefix)
{
    current = input;
    const size_t hash = std::hash<std::string>{}(std::string(input.begin(), input.end()));
    std::snprintf(crashPath, sizeof crashPath, "%scrash-%016zx", artifactPrefix.c_str(), hash);
    LLVMFuzzerTestOneInput(current.data(), current.size());
}

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char *name) -> const char * {
            const size_t n = std::strlen(name);
            return a.compare(0, n, name) == 0 ? a.c_str() + n : nullptr;
        };
        if (const char *v = value("-runs="))
            o.runs = std::atoll(v);
        else if (const char *v = value("-max_total_time="))
            o.maxTotalTime = std::atof(v);
        else if (const char *v = value("-seed="))
            o.seed = unsigned(std::strtoul(v, nullptr, 10));
        else if (const char *v = value("-max_len="))
            o.maxLen = size_t(std::atoll(v));
        else if (const char *v = value("-artifact_prefix="))
            o.artifactPrefix = v;
        else if (a.size() > 1 && a[0] == '-')
            std::cerr << "randomdriver: ignoring " << a << '\n';
        else
            o.paths.push_back(a);
    }
    return o;
}

Bytes readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<Bytes> loadInputs(const std::vector<std::string> &paths)
{
    std::vector<Bytes> inputs;
    for (const std::string &p : paths) {
        if (std::filesystem::is_directory(p)) {
            std::vector<std::filesystem::path> files;
            for (const auto &entry : std::filesystem::directory_iterator(p))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto &f : files)
                inputs.push_back(readFile(f));
        } else {
            inputs.push_back(readFile(p));
        }
    }
    return inputs;
}

// Byte sequences worth planting: UTF-8 of letters from several planes, a lone surrogate as
// WTF-8, separators the readers care about, and numbers at the edges of their types.
const std::vector<std::string> &dictionary()
{
    static const std::vector<std::string> words = {
        "\xF0\x9F\x98\x80", "\xD9\x8A", "\xDA\xA9", "\xDB\xB1", "\xC3\xA9", "\xE2\x80\x8F",
        "\xED\xA0\x80", "\xEF\xBF\xBD", "\0", "/", "=", "[", "]", "\"", "\n", "\r\n", "<", ">",
        "0", "9", "999999999999999", "1000000000000000", "-1", "2147483648", "4294967296",
        "1e308", "NaN", "1403/12/30", "1437/01/01",
    };
    return words;
}

class Mutator
{
public:
    Mutator(unsigned seed, size_t maxLen)
        : mRandom(seed)
        , mMaxLen(maxLen)
    {
    }

    Bytes mutate(const std::vector<Bytes> &corpus)
    {
        Bytes b = corpus.empty() ? Bytes{} : corpus[below(corpus.size())];
        const size_t steps = 1 + below(4);
        for (size_t i = 0; i < steps; ++i)
            step(b, corpus);
        if (b.size() > mMaxLen)
            b.resize(mMaxLen);
        return b;
    }

private:
    size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(mRandom); }
    uint8_t byte() { return uint8_t(below(256)); }

    void step(Bytes &b, const std::vector<Bytes> &corpus)
    {
        switch (below(8)) {
        case 0: // flip a bit
            if (!b.empty())
                b[below(b.size())] ^= uint8_t(1u << below(8));
            break;
        case 1: // set a byte
            if (!b.empty())
                b[below(b.size())] = byte();
            break;
        case 2: { // insert random bytes
            Bytes add(1 + below(8));
            for (uint8_t &c : add)
                c = byte();
            b.insert(b.begin() + std::ptrdiff_t(below(b.size() + 1)), add.begin(), add.end());
            break;
        }
        case 3: { // delete a range
            if (b.empty())
                break;
            const size_t at = below(b.size());
            const size_t n = 1 + below(std::min<size_t>(16, b.size() - at));
            b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
            break;
        }
        case 4: { // repeat a range
            if (b.empty())
                break;
            const size_t at = below(b.size());
            const size_t n = 1 + below(std::min<size_t>(64, b.size() - at));
            const Bytes piece(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
            const size_t times = 1 + below(64);
            for (size_t i = 0; i < times && b.size() < mMaxLen; ++i)
                b.insert(b.begin() + std::ptrdiff_t(at), piece.begin(), piece.end());
            break;
        }
        case 5: { // plant a dictionary word
            const std::string &w = dictionary()[below(dictionary().size())];
            b.insert(b.begin() + std::ptrdiff_t(below(b.size() + 1)), w.begin(), w.end());
            break;
        }
        case 6: { // splice with another input
            if (corpus.empty())
                break;
            const Bytes &other = corpus[below(corpus.size())];
            const size_t cut = below(b.size() + 1);
            const size_t from = below(other.size() + 1);
            b.resize(cut);
            b.insert(b.end(), other.begin() + std::ptrdiff_t(from), other.end());
            break;
        }
        default: // change a decimal digit
            for (size_t tries = 0; tries < 8 && !b.empty(); ++tries) {
                uint8_t &c = b[below(b.size())];
                if (c >= '0' && c <= '9') {
                    c = uint8_t('0' + below(10));
                    break;
                }
            }
            break;
        }
    }

    std::mt19937 mRandom;
    size_t mMaxLen;
};

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    const Options options = parse(argc, argv);
    catchFatalSignals();
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(writeCurrentInput);

    const std::vector<Bytes> corpus = loadInputs(options.paths);
    for (const Bytes &input : corpus)
        run(input, options.artifactPrefix);
    std::cerr << "randomdriver: ran " << corpus.size() << " inputs\n";
    if (options.runs <= 0 && options.maxTotalTime <= 0)
        return 0;

    const unsigned seed = options.seed ? options.seed : unsigned(std::random_device{}());
    std::cerr << "randomdriver: seed " << seed << '\n';
    Mutator mutator(seed, options.maxLen);
    const auto start = std::chrono::steady_clock::now();
    long long done = 0;
    for (;;) {
        if (options.runs > 0 && done >= options.runs)
            break;
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (options.maxTotalTime > 0 && spent.count() >= options.maxTotalTime)
            break;
        run(mutator.mutate(corpus), options.artifactPrefix);
        ++done;
    }
    std::cerr << "randomdriver: " << done << " mutated runs\n";
    return 0;
}
