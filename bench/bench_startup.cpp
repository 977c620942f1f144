// Start-up to the first painted frame, and the peak resident size then, of two programs started
// alternately: prints "name median_ms p90_ms peak_KiB" for each.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The same clock the child prints in its frame line, so the two readings can be subtracted.
long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Sample {
    double ms;
    long peakKiB;
};

// Runs the program with its standard output on a pipe, reads to end of file, reaps it and parses
// the frame line. out is written only on success.
bool runOnce(const char* program, Sample& out) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    // Read before the spawn, so creating the process counts as part of start-up.
    const long long started = monotonicNs();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end open, the read loop would never see end of file after
    // the child exits.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return false;
    }
    std::string output;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    // Reaped before the parse, so a run without a valid report leaves no zombie either.
    waitpid(pid, &status, 0);
    long long frame = 0;
    long peak = 0;
    if (std::sscanf(output.c_str(), "frame %lld %ld", &frame, &peak) != 2) {
        return false;
    }
    // Nanoseconds to milliseconds: a frame 85,000,000 ns after the start gives 85.0.
    out = Sample{double(frame - started) / 1e6, peak};
    return true;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t at =
        std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_startup NAME_A PROGRAM_A NAME_B PROGRAM_B [RUNS]\n");
        return 2;
    }
    const int runs = argc > 5 ? std::atoi(argv[5]) : 20;
    std::vector<double> times[2];
    std::vector<double> peaks[2];
    Sample warm{};
    runOnce(argv[2], warm); // the first start of each fills the file cache
    runOnce(argv[4], warm);
    for (int i = 0; i < runs; ++i) {
        // Alternating the programs spreads drift in the machine's load over both.
        for (int which = 0; which < 2; ++which) {
            Sample s{};
            // The program paths are arguments 2 and 4, each one after its name.
            if (!runOnce(argv[2 + 2 * which], s)) {
                std::fprintf(stderr, "%s did not report its first frame\n", argv[2 + 2 * which]);
                return 1;
            }
            times[which].push_back(s.ms);
            peaks[which].push_back(double(s.peakKiB));
        }
    }
    for (int which = 0; which < 2; ++which) {
        std::printf("%s %.2f %.2f %.0f\n", argv[1 + 2 * which], percentile(times[which], 0.5),
                    percentile(times[which], 0.9), percentile(peaks[which], 0.5));
    }
    return 0;
}
