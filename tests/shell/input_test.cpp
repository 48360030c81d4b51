// What ends the run: events pushed into SDL's queue, read by pollInput.
#include "shell/run.h"
#include "tests/support/dummy_video.h"

#include "scene/scene.h"

namespace {

// Feeds made-up SDL events to pollInput and reads the outcome from the global scene: the quit
// flag, the motion count and the screenHoldsFrame flag. SetUp opens a small screen and then
// empties the queue, so that a test meets just the events it pushes. Some tests poll several times
// to see what carries over between calls.
class InputTest : public DummyVideoTest {
  protected:
    void SetUp() override {
        openScreen(16, 16);
        SDL_Event stale;
        while (SDL_PollEvent(&stale)) {
        }
    }
    static void push(Uint8 type) {
        SDL_Event event = {};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = 3;
            event.motion.y = 4;
        }
        // SDL_PushEvent gives 0 on success. A failure here ends push alone, and the calling test
        // runs on.
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    }
    static bool queueEmpty() {
        SDL_Event event;
        // Peeking leaves the event in the queue, so the check itself drains nothing.
        return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0;
    }
};

} // namespace

TEST_F(InputTest, PressesQuitAndEverythingElseIsIgnored) {
    const struct {
        Uint8 type;
        int quits;
    } cases[] = {
        {SDL_KEYDOWN, 1},   {SDL_MOUSEBUTTONDOWN, 1}, {SDL_KEYUP, 0},       {SDL_MOUSEBUTTONUP, 0},
        {SDL_QUIT, 0},      {SDL_ACTIVEEVENT, 0},     {SDL_VIDEOEXPOSE, 0}, {SDL_VIDEORESIZE, 0},
        {SDL_USEREVENT, 0},
    };
    for (const auto &c : cases) {
        // Cleared for each row, or the flag set by a press would be blamed on the row after it.
        scene.quitRequested = 0;
        push(c.type);
        pollInput();
        EXPECT_EQ(scene.quitRequested, c.quits) << int(c.type);
        EXPECT_EQ(scene.mouseMotionCount, 0) << int(c.type);
        EXPECT_TRUE(queueEmpty()) << int(c.type);
    }
}

TEST_F(InputTest, TheEleventhMotionOfTheRunQuitsHoweverSpreadOut) {
    // One motion per poll, so the count has to survive from call to call; the key release neither
    // adds to it nor resets it.
    for (int i = 1; i <= 10; ++i) {
        push(SDL_MOUSEMOTION);
        push(SDL_KEYUP);
        pollInput();
        EXPECT_EQ(scene.quitRequested, 0) << i;
        EXPECT_EQ(scene.mouseMotionCount, i);
    }
    push(SDL_MOUSEMOTION);
    pollInput();
    EXPECT_EQ(scene.quitRequested, 1);
    EXPECT_EQ(scene.mouseMotionCount, 11);
}

TEST_F(InputTest, TheQueueIsDrainedEvenAfterAQuit) {
    push(SDL_KEYDOWN);
    for (int i = 0; i < 30; ++i)
        push(SDL_MOUSEMOTION);
    push(SDL_QUIT);
    pollInput();
    EXPECT_EQ(scene.quitRequested, 1);
    EXPECT_EQ(scene.mouseMotionCount, 30);
    EXPECT_TRUE(queueEmpty());
    // An empty queue: the call returns at once and changes nothing.
    pollInput();
    EXPECT_EQ(scene.mouseMotionCount, 30);
    EXPECT_EQ(scene.quitRequested, 1);
}

// After an expose or a resize the screen may hold anything: the next frame
// lays the whole background instead of undoing the last frame's drawing.
TEST_F(InputTest, AnExposeOrResizeMakesTheNextFrameLayEverything) {
    for (Uint8 type : {SDL_VIDEOEXPOSE, SDL_VIDEORESIZE}) {
        // Raised again for each type, so that the 0 below must come from this event.
        scene.screenHoldsFrame = 1;
        push(type);
        pollInput();
        EXPECT_EQ(scene.screenHoldsFrame, 0) << int(type);
        EXPECT_EQ(scene.quitRequested, 0) << int(type);
    }
}
