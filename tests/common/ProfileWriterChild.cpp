// Rewrites a profile file for ever, one key at a time, so that a test can kill it at any moment.
// Usage: profile_writer_child <path> <key count>
//        profile_writer_child <path> <key count> --killed-before-rename
// The second form writes Key0 once and is killed (SIGKILL) when its temporary file is complete but
// not yet renamed: the moment that leaves a temporary file behind.
// Each round writes the next generation into Key0, Key1, ... in order, with a body whose length grows
// and wraps with the generation (see ProfileWriterState.h). A restarted writer first completes the round
// that a kill interrupted, so the file always shows one point of a single sequence.
#include "common/DataFiles.h"
#include "common/ProfileFile.h"
#include "tests/common/ProfileWriterState.h"

#include <QString>
#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    ProfileFile file(QString::fromLocal8Bit(argv[1]));
    const int keys = QString::fromLocal8Bit(argv[2]).toInt();
    if (argc == 4) {
        if (std::strcmp(argv[3], "--killed-before-rename") != 0)
            return 2;
        setAtomicWriteHookForTesting([](const QString&) { std::raise(SIGKILL); });
        file.writeValue(ProfileWriterState::section, ProfileWriterState::key(0),
                        ProfileWriterState::valueFor(1));
        return 5; // not reached
    }
    std::puts("started");
    std::fflush(stdout);
    const auto generationOfKey = [&file](int index) {
        return ProfileWriterState::generationOf(
            file.readValue(ProfileWriterState::section, ProfileWriterState::key(index)));
    };
    qint64 generation = generationOfKey(0);
    if (generation < 0)
        return 3;
    int next = 1;
    while (next < keys && generationOfKey(next) == generation)
        ++next;
    for (;;) {
        for (; next < keys; ++next) {
            if (!file.writeValue(ProfileWriterState::section, ProfileWriterState::key(next),
                                 ProfileWriterState::valueFor(generation)))
                return 4;
        }
        ++generation;
        next = 0;
    }
}
