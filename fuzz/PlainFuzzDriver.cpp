// A mutation driver for compilers without libFuzzer: it loads the seed files, then for the
// given number of seconds hands the target copies of them changed by random bit flips,
// byte changes, cuts, repeats and splices of two seeds. A sample of the changed inputs
// joins the pool, so that changes pile up over the rounds. When an input
// kills the process (a sanitizer report, a signal, an exception that escapes) or runs past
// the time limit, it is written to the crash folder first.
//
//   hv_fuzz_<target> [-max_total_time=SECONDS] [-runs=N] [-seed=N] [-timeout=SECONDS]
//                    [-artifact_prefix=DIR/] [-dict=FILE] SEED_FILE_OR_FOLDER...
//
// The dictionary has libFuzzer's form: one "token" a line (\xNN escapes), inserted
// into or written over the inputs.
//
// Given files only and no time, or -runs=0, it runs the seeds once each and changes
// none, as libFuzzer does: the way to replay saved inputs. -runs=N stops after N changed
// inputs.

#include "FuzzTarget.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define HV_HAS_SANITIZER_CALLBACK 1
#endif
#endif

namespace {

using TInput = std::vector<uint8_t>;

constexpr size_t MaxInputSize = 1 << 20;
constexpr size_t MaxPoolSize = 4096;

struct TOptions
{
    int seconds = -1;
    long long runs = -1;
    unsigned seed = 0;
    int timeout = 20;
    std::string artifactPrefix = "./";
    std::string dictionary;
    std::vector<std::string> seeds;
};

// The input being run, for the handlers that write it out when the process dies.
TInput currentInput;
char crashPath[4096];
char timeoutPath[4096];

void WriteCurrentInput(const char *path)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    size_t written = 0;
    while (written < currentInput.size()) {
        const ssize_t done = ::write(fd, currentInput.data() + written, currentInput.size() - written);
        if (done <= 0)
            break;
        written += size_t(done);
    }
    ::close(fd);
    const char note[] = "\nthe input is saved as ";
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, note, sizeof note - 1);
    ignored = ::write(STDERR_FILENO, path, std::strlen(path));
    ignored = ::write(STDERR_FILENO, "\n", 1);
}

void OnDeath()
{
    WriteCurrentInput(crashPath);
}

void OnSignal(int signalNumber)
{
    WriteCurrentInput(signalNumber == SIGALRM ? timeoutPath : crashPath);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void OnTerminate()
{
    WriteCurrentInput(crashPath);
    std::abort();
}

void InstallHandlers()
{
#ifdef HV_HAS_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(OnDeath);
#endif
    for (int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM})
        std::signal(signalNumber, OnSignal);
    std::set_terminate(OnTerminate);
}

bool ReadOptions(int argc, char **argv, TOptions &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto valueOf = [&](const char *name, std::string &value) {
            const std::string prefix = std::string("-") + name + "=";
            if (argument.rfind(prefix, 0) != 0)
                return false;
            value = argument.substr(prefix.size());
            return true;
        };
        std::string value;
        if (valueOf("max_total_time", value))
            options.seconds = std::atoi(value.c_str());
        else if (valueOf("runs", value))
            options.runs = std::atoll(value.c_str());
        else if (valueOf("seed", value))
            options.seed = unsigned(std::strtoul(value.c_str(), nullptr, 10));
        else if (valueOf("timeout", value))
            options.timeout = std::atoi(value.c_str());
        else if (valueOf("artifact_prefix", value))
            options.artifactPrefix = value;
        else if (valueOf("dict", value))
            options.dictionary = value;
        else if (!argument.empty() && argument[0] == '-')
            std::cerr << "ignored option " << argument << "\n";
        else
            options.seeds.push_back(argument);
    }
    if (options.seconds < 0 && options.runs >= 0) {
        options.seconds = 24 * 60 * 60;
    } else if (options.seconds < 0) {
        const bool filesOnly = std::all_of(options.seeds.begin(), options.seeds.end(), [](const std::string &seed) {
            return std::filesystem::is_regular_file(seed);
        });
        options.seconds = filesOnly ? 0 : 60;
    }
    if (options.runs < 0)
        options.runs = options.seconds > 0 ? std::numeric_limits<long long>::max() : 0;
    return !options.seeds.empty();
}

TInput ReadFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    TInput bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() > MaxInputSize)
        bytes.resize(MaxInputSize);
    return bytes;
}

std::vector<TInput> LoadSeeds(const std::vector<std::string> &places)
{
    std::vector<TInput> seeds;
    for (const std::string &place : places) {
        const std::filesystem::path path(place);
        if (std::filesystem::is_directory(path)) {
            for (const auto &entry : std::filesystem::recursive_directory_iterator(path)) {
                if (entry.is_regular_file())
                    seeds.push_back(ReadFile(entry.path()));
            }
        } else if (std::filesystem::is_regular_file(path)) {
            seeds.push_back(ReadFile(path));
        }
    }
    if (seeds.empty())
        seeds.push_back(TInput());
    return seeds;
}

// The tokens of a dictionary file: the text between the first and the last quote of each
// line that is no comment, with \xNN, \\ and \" escapes.
std::vector<TInput> LoadDictionary(const std::string &fileName)
{
    std::vector<TInput> tokens;
    if (fileName.empty())
        return tokens;
    std::ifstream file(fileName);
    std::string line;
    while (std::getline(file, line)) {
        const size_t first = line.find('"');
        const size_t last = line.rfind('"');
        if (line.empty() || line[0] == '#' || first == std::string::npos || last <= first)
            continue;
        TInput token;
        for (size_t i = first + 1; i < last; ++i) {
            if (line[i] == '\\' && i + 3 < last && line[i + 1] == 'x') {
                token.push_back(uint8_t(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
                i += 3;
            } else if (line[i] == '\\' && i + 1 < last) {
                token.push_back(uint8_t(line[++i]));
            } else {
                token.push_back(uint8_t(line[i]));
            }
        }
        if (!token.empty())
            tokens.push_back(token);
    }
    return tokens;
}

// Bytes that change the meaning of a text or binary format more often than others.
constexpr uint8_t TellingBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, '<', '>', '/', '"', '&', ';', '=', '#', ' ', '0', '9'};

class TMutator
{
public:
    TMutator(unsigned seed, const std::vector<TInput> &pool, std::vector<TInput> dictionary)
        : m_random(seed), m_pool(pool), m_dictionary(std::move(dictionary)) {}

    TInput Mutate(TInput input)
    {
        const int steps = 1 + int(Below(4));
        for (int i = 0; i < steps; ++i)
            MutateOnce(input);
        if (input.size() > MaxInputSize)
            input.resize(MaxInputSize);
        return input;
    }

private:
    size_t Below(size_t limit) { return limit == 0 ? 0 : size_t(m_random() % limit); }

    // Up to 64 bytes of a non-empty input, as the offsets of their start and end.
    std::pair<long, long> SomeRange(const TInput &input)
    {
        const size_t start = Below(input.size());
        const size_t length = 1 + Below(std::min<size_t>(input.size() - start, 64));
        return {long(start), long(start + length)};
    }

    void MutateOnce(TInput &input)
    {
        switch (Below(m_dictionary.empty() ? 7 : 9)) {
        case 0:   // flip a bit
            if (!input.empty())
                input[Below(input.size())] ^= uint8_t(1u << Below(8));
            return;
        case 1:   // a telling byte or a random one
            if (!input.empty())
                input[Below(input.size())] = Below(2) ? TellingBytes[Below(sizeof TellingBytes)] : uint8_t(m_random());
            return;
        case 2: { // cut a range
            if (input.empty())
                return;
            const auto [from, to] = SomeRange(input);
            input.erase(input.begin() + from, input.begin() + to);
            return;
        }
        case 3: { // repeat a range
            if (input.empty())
                return;
            const auto [from, to] = SomeRange(input);
            const TInput range(input.begin() + from, input.begin() + to);
            input.insert(input.begin() + long(Below(input.size() + 1)), range.begin(), range.end());
            return;
        }
        case 4:   // truncate
            input.resize(Below(input.size() + 1));
            return;
        case 5: { // insert a telling byte
            input.insert(input.begin() + long(Below(input.size() + 1)), TellingBytes[Below(sizeof TellingBytes)]);
            return;
        }
        case 6: { // splice: the head of this input, the tail of another
            const TInput &other = m_pool[Below(m_pool.size())];
            const size_t head = Below(input.size() + 1);
            const size_t tail = Below(other.size() + 1);
            input.resize(head);
            input.insert(input.end(), other.begin() + long(tail), other.end());
            return;
        }
        case 7: { // insert a token
            const TInput &token = m_dictionary[Below(m_dictionary.size())];
            input.insert(input.begin() + long(Below(input.size() + 1)), token.begin(), token.end());
            return;
        }
        default: { // write a token over the bytes
            const TInput &token = m_dictionary[Below(m_dictionary.size())];
            const size_t start = Below(input.size() + 1);
            if (input.size() < start + token.size())
                input.resize(start + token.size());
            std::copy(token.begin(), token.end(), input.begin() + long(start));
            return;
        }
        }
    }

    std::mt19937 m_random;
    const std::vector<TInput> &m_pool;
    const std::vector<TInput> m_dictionary;
};

int RunInput(const TInput &input, int timeout)
{
    currentInput = input;
    ::alarm(unsigned(timeout));
    const int result = LLVMFuzzerTestOneInput(currentInput.data(), currentInput.size());
    ::alarm(0);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    TOptions options;
    if (!ReadOptions(argc, argv, options)) {
        std::cerr << "usage: " << argv[0]
                  << " [-max_total_time=SECONDS] [-runs=N] [-seed=N] [-timeout=SECONDS] [-artifact_prefix=DIR/] [-dict=FILE]"
                     " SEEDS...\n";
        return 2;
    }
    if (options.seed == 0)
        options.seed = unsigned(std::random_device()());
    std::snprintf(crashPath, sizeof crashPath, "%scrash-input", options.artifactPrefix.c_str());
    std::snprintf(timeoutPath, sizeof timeoutPath, "%stimeout-input", options.artifactPrefix.c_str());
    LLVMFuzzerInitialize(&argc, &argv);
    InstallHandlers();

    std::vector<TInput> pool = LoadSeeds(options.seeds);
    for (const TInput &seed : pool)
        RunInput(seed, options.timeout);
    const size_t seedCount = pool.size();
    std::cerr << "seeds: " << seedCount << ", seed of the run: " << options.seed << "\n";

    TMutator mutator(options.seed, pool, LoadDictionary(options.dictionary));
    std::mt19937 pick(options.seed ^ 0x9E3779B9u);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(options.seconds);
    long long runs = 0;
    while (runs < options.runs && std::chrono::steady_clock::now() < end) {
        TInput input = mutator.Mutate(pool[pick() % pool.size()]);
        RunInput(input, options.timeout);
        if (pool.size() < MaxPoolSize && pick() % 16 == 0)
            pool.push_back(std::move(input));
        ++runs;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    std::cerr << "done: " << runs << " runs in " << elapsed.count() << " s, nothing found\n";
    return 0;
}
