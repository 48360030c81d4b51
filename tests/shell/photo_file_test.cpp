// The photo a user names: only a regular file of a usable size is opened,
// without waiting on it, and its digest, read piece by piece, is the one the
// cached photo packs have always been named by.
#include "shell/photo_file.h"

#include "shell/pack_marker.h"
#include "tests/support/broken_files.h"
#include "tests/support/dummy_video.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

class OddPhotoTest : public ::testing::TestWithParam<OddPhoto> {};

// Bytes no one piece boundary can hide: each differs from its neighbours.
std::string patternBytes(size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    return bytes;
}

} // namespace

TEST_P(OddPhotoTest, IsRefusedWithItsReasonBeforeAnyRead) {
    const OddPhoto &odd = GetParam();
    if (odd.rootReadsIt && geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their mode";
    std::string path = odd.make(makeTempDir("odd-photo-" + odd.name));
    ASSERT_FALSE(path.empty()) << "cannot make the case";
    std::string reason;
    EXPECT_EQ(openPhotoFile(path, reason), -1);
    EXPECT_EQ(reason, odd.reason);
    uint64_t digest = 7;
    reason.clear();
    EXPECT_FALSE(photoDigest(path, digest, [] { return false; }, reason));
    EXPECT_EQ(reason, odd.reason);
    EXPECT_EQ(digest, 7u) << "the digest was written";
}

INSTANTIATE_TEST_SUITE_P(Paths, OddPhotoTest, ::testing::ValuesIn(oddPhotos()),
                         [](const ::testing::TestParamInfo<OddPhoto> &info) { return info.param.name; });

TEST(PhotoFile, AFileAtTheLimitOrBehindALinkOpensForBlockingReads) {
    std::string dir = makeTempDir("photo-limit");
    ASSERT_TRUE(writeBytes(dir + "big.jpg", ""));
    ASSERT_EQ(truncate((dir + "big.jpg").c_str(), kMaxPhotoBytes), 0);
    ASSERT_EQ(symlink("big.jpg", (dir + "link.jpg").c_str()), 0);
    for (const char *name : {"big.jpg", "link.jpg"}) {
        SCOPED_TRACE(name);
        std::string reason;
        int fd = openPhotoFile(dir + name, reason);
        ASSERT_GE(fd, 0) << reason;
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "still in non-blocking mode";
        close(fd);
    }
}

// Users' cached packs are named by this digest: it must never change.
TEST(PhotoFile, TheDigestIsFnv1aOfTheWholeFileHoweverItIsCut) {
    std::string dir = makeTempDir("photo-digest");
    const struct {
        std::string bytes;
        uint64_t digest; // 0: whatever the one-piece fnv1a64 gives
    } cases[] = {
        {"", 0xcbf29ce484222325u},       // FNV-1a's published values
        {"foobar", 0x85944171f73967e8u},
        {patternBytes(kPhotoPieceBytes), 0},
        {patternBytes(2 * kPhotoPieceBytes + 12345), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.size());
        ASSERT_TRUE(writeBytes(dir + "photo.jpg", c.bytes));
        uint64_t digest = 0;
        std::string reason;
        ASSERT_TRUE(photoDigest(dir + "photo.jpg", digest, [] { return false; }, reason)) << reason;
        EXPECT_EQ(digest, c.digest != 0 ? c.digest : fnv1a64(c.bytes));
    }
}

TEST(PhotoFile, AStopEndsTheReadBeforeTheNextPiece) {
    std::string dir = makeTempDir("photo-stop");
    ASSERT_TRUE(writeBytes(dir + "photo.jpg", patternBytes(3 * kPhotoPieceBytes)));
    for (int stopAt : {1, 2, 4}) {
        SCOPED_TRACE(stopAt);
        int asked = 0;
        uint64_t digest = 7;
        std::string reason = "left over";
        EXPECT_FALSE(photoDigest(dir + "photo.jpg", digest, [&] { return ++asked == stopAt; }, reason));
        EXPECT_EQ(asked, stopAt) << "read on after the stop";
        EXPECT_EQ(reason, "");
        EXPECT_EQ(digest, 7u);
    }
}
