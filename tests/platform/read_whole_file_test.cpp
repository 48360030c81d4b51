// readWholeFile, through which every picture is read: a file's bytes as they
// are, a pipe to its end, and a refusal for a folder, a missing file and one
// over the limit the caller gives.
#include "platform/host.h"
#include "tests/support/dummy_video.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Writes files of known content and reads them back through readWholeFile, checking its result
// and, where it succeeds, what it delivered. A table covers ordinary files and paths that must be
// refused, and a second test feeds a named pipe from another thread. Both try a limit equal to the
// size, which must pass, and one byte less, which must fail.
void writeBytes(const std::string &path, const std::string &bytes) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

TEST(ReadWholeFile, GivesEveryByteOrRefuses) {
    const std::string dir = makeTempDir("read-whole");
    std::string big(200000, '\0'); // over one read's chunk, with every byte value
    // 7 is odd, so the low byte runs through all 256 values before repeating: i = 37 gives 259,
    // stored as 3.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    writeBytes(dir + "empty", "");
    writeBytes(dir + "small", "GIF89a");
    writeBytes(dir + "big", big);
    struct Case {
        const char *name;
        size_t maxBytes;
        bool read;
        std::string bytes;
    } cases[] = {
        {"empty", SIZE_MAX, true, ""},   {"small", SIZE_MAX, true, "GIF89a"},
        {"small", 6, true, "GIF89a"},    {"small", 5, false, ""},
        {"big", SIZE_MAX, true, big},    {"big", big.size() - 1, false, ""},
        {"absent", SIZE_MAX, false, ""}, {"", SIZE_MAX, false, ""}, // the folder itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " up to " + std::to_string(c.maxBytes));
        // The buffer starts filled, so a read that appended to it would fail the comparison, even
        // for the empty file.
        std::vector<unsigned char> bytes{1, 2, 3};
        ASSERT_EQ(readWholeFile((dir + c.name).c_str(), bytes, c.maxBytes), c.read);
        if (c.read) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
        }
    }
}

TEST(ReadWholeFile, ReadsAPipeToItsEndUpToTheLimit) {
    const std::string dir = makeTempDir("read-pipe");
    const std::string fifo = dir + "fifo";
    const std::string sent(150000, 'x');
    for (size_t maxBytes : {sent.size(), sent.size() - 1}) {
        SCOPED_TRACE(maxBytes);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Opening a pipe blocks until its other end is opened too, so the writer needs its own
        // thread.
        std::thread writer([&] {
            std::FILE *file = std::fopen(fifo.c_str(), "wb");
            if (file != nullptr) {
                std::fwrite(sent.data(), 1, sent.size(), file);
                std::fclose(file);
            }
        });
        std::vector<unsigned char> bytes;
        bool read = readWholeFile(fifo.c_str(), bytes, maxBytes);
        writer.join();
        EXPECT_EQ(read, maxBytes >= sent.size());
        if (read) {
            EXPECT_EQ(bytes.size(), sent.size());
        }
        // mkfifo fails on an existing path, so the pipe goes before the next limit is tried.
        std::remove(fifo.c_str());
    }
}

} // namespace
