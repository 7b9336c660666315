#pragma once

// Runs a piece of a test in a child process with a private mount namespace (and optionally a network
// namespace of its own), where it may mount file systems (a read-only folder, a full disk) or bind a
// file over a system file without touching the machine. Needs the rights to create namespaces (root, as
// in CI); without them the test is skipped with a message that says why, never passed.
//
//   ISOLATED_RUN(0, [&]() -> std::string { ...; return failures; });
//
// The body returns an empty text when all its checks held, else a description of what failed.

#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace isolated {

enum class Outcome
{
    Passed,
    Failed,
    Unavailable
};

struct Result
{
    Outcome outcome = Outcome::Failed;
    std::string output;
};

constexpr int unavailableExitCode = 77;

// The child's end of the channel to the test (valid inside a body only).
inline int& reportChannel()
{
    static int channel = -1;
    return channel;
}

// Ends the child: the machine cannot host what the body needs (the test is skipped with `why`).
[[noreturn]] inline void unavailable(const std::string& why)
{
    ssize_t ignored = ::write(reportChannel(), why.data(), why.size());
    (void)ignored;
    ::_exit(unavailableExitCode);
}

inline Result run(int extraNamespaces, const std::function<std::string()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {Outcome::Failed, "pipe failed"};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return {Outcome::Failed, "fork failed"};
    if (child == 0) {
        ::close(channel[0]);
        reportChannel() = channel[1];
        const auto report = [&](const std::string& text, int code) {
            ssize_t ignored = ::write(channel[1], text.data(), text.size());
            (void)ignored;
            ::_exit(code);
        };
        if (::unshare(CLONE_NEWNS | extraNamespaces) != 0)
            report(std::string("cannot create a private namespace: ") + std::strerror(errno),
                   unavailableExitCode);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            report(std::string("cannot make the mounts private: ") + std::strerror(errno),
                   unavailableExitCode);
        const std::string failures = body();
        report(failures, failures.empty() ? 0 : 1);
    }
    ::close(channel[1]);
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, size_t(got));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {Outcome::Passed, output};
    if (WIFEXITED(status) && WEXITSTATUS(status) == unavailableExitCode)
        return {Outcome::Unavailable, output};
    if (WIFSIGNALED(status))
        output += " (child ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return {Outcome::Failed, output};
}

// Mount helpers for bodies; each returns an error text, empty on success.
inline std::string mountTmpfs(const std::string& directory, const std::string& options)
{
    if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return "mount tmpfs on " + directory + ": " + std::strerror(errno);
    return {};
}

inline std::string makeReadOnly(const std::string& directory)
{
    if (::mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return "read-only bind of " + directory + ": " + std::strerror(errno);
    return {};
}

inline std::string bindFile(const std::string& source, const std::string& target)
{
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return "bind " + source + " over " + target + ": " + std::strerror(errno);
    return {};
}

} // namespace isolated

// Runs the body isolated; a machine without namespace rights skips the test with the reason.
#define ISOLATED_RUN(extraNamespaces, ...)                                                                   \
    do {                                                                                                     \
        const isolated::Result isolatedResult = isolated::run((extraNamespaces), (__VA_ARGS__));             \
        if (isolatedResult.outcome == isolated::Outcome::Unavailable)                                        \
            GTEST_SKIP() << "needs a private mount namespace (run as root): " << isolatedResult.output;      \
        EXPECT_EQ(isolatedResult.outcome, isolated::Outcome::Passed) << isolatedResult.output;               \
    } while (false)
