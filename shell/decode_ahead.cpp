#include "shell/decode_ahead.h"

#include "shell/loading_stop.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

struct DecodeAhead {
    std::vector<PictureJob> jobs;
    int width = 0; // px, the screen the pictures are made for
    int height = 0;
    size_t held = 1; // pictures finished or under way and not taken, at most

    std::mutex lock; // guards everything below
    std::condition_variable changed;
    size_t nextJob = 0;              // the next job a worker takes
    size_t taken = 0;                // jobs the main thread has taken
    bool abandoned = false;          // workers start no more jobs
    std::vector<SDL_Surface *> made; // by job; null until made, or when it failed
    std::vector<char> finished;      // by job; 1 once its maker returned
    std::vector<pthread_t> workers;  // those that could be started
};

namespace {

// The wait of the main thread is cut into slices this long, so that a stop
// signal is seen within one of them.
constexpr auto kStopCheckSlice = std::chrono::milliseconds(10);

void *work(void *argument) {
    DecodeAhead *ahead = static_cast<DecodeAhead *>(argument);
    std::unique_lock<std::mutex> hold(ahead->lock);
    for (;;) {
        ahead->changed.wait(hold, [ahead] {
            return ahead->abandoned || ahead->nextJob >= ahead->jobs.size() ||
                   ahead->nextJob < ahead->taken + ahead->held;
        });
        if (ahead->abandoned || ahead->nextJob >= ahead->jobs.size())
            return nullptr;
        size_t i = ahead->nextJob++;
        const PictureJob &job = ahead->jobs[i];
        hold.unlock();
        SDL_Surface *picture = job.make(job.path, ahead->width, ahead->height);
        hold.lock();
        ahead->made[i] = picture;
        ahead->finished[i] = 1;
        ahead->changed.notify_all();
    }
}

} // namespace

int decodeWorkerCount() {
    unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

DecodeAhead *startDecodeAhead(const std::vector<PictureJob> &jobs, int width, int height, int workers,
                              int held) {
    DecodeAhead *ahead = new DecodeAhead;
    ahead->jobs = jobs;
    ahead->width = width;
    ahead->height = height;
    ahead->held = held > 0 ? static_cast<size_t>(held) : 1;
    ahead->made.assign(jobs.size(), nullptr);
    ahead->finished.assign(jobs.size(), 0);
    noteLoadersStarted();
    // pthread_create reports a failure where std::thread would throw; with
    // no worker at all, takePicture makes each picture itself.
    for (int n = workers; n > 0; --n) {
        pthread_t worker;
        if (pthread_create(&worker, nullptr, work, ahead) == 0)
            ahead->workers.push_back(worker);
    }
    return ahead;
}

SDL_Surface *takePicture(DecodeAhead *ahead, size_t i) {
    if (ahead->workers.empty()) {
        endLoadingIfStopped();
        ahead->taken = i + 1;
        return ahead->jobs[i].make(ahead->jobs[i].path, ahead->width, ahead->height);
    }
    std::unique_lock<std::mutex> hold(ahead->lock);
    while (!ahead->finished[i]) {
        ahead->changed.wait_for(hold, kStopCheckSlice);
        if (!ahead->finished[i]) {
            hold.unlock();
            endLoadingIfStopped();
            hold.lock();
        }
    }
    SDL_Surface *picture = ahead->made[i];
    ahead->made[i] = nullptr;
    ahead->taken = i + 1;
    ahead->changed.notify_all();
    return picture;
}

void endDecodeAhead(DecodeAhead *ahead) {
    {
        std::lock_guard<std::mutex> hold(ahead->lock);
        ahead->abandoned = true;
    }
    ahead->changed.notify_all();
    for (pthread_t worker : ahead->workers)
        pthread_join(worker, nullptr);
    for (SDL_Surface *picture : ahead->made)
        if (picture != nullptr)
            SDL_FreeSurface(picture);
    delete ahead;
    noteLoadersEnded();
}
