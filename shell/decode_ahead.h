// Pictures made on worker threads ahead of the main thread, which takes them
// one by one in their order while it shows the loading screen. Only the
// making runs on the workers; installing a picture in the scene, and all else
// SDL does globally, stays on the main thread.
#pragma once

#include <SDL/SDL.h>

#include <string>
#include <vector>

// Makes the picture at path for a width x height screen (see pictures.h).
using PictureMaker = SDL_Surface *(*)(const std::string &path, int width, int height);

struct PictureJob {
    std::string path;
    PictureMaker make;
};

struct DecodeAhead; // the workers and what they made, until endDecodeAhead

// Starts `workers` threads (decodeWorkerCount() in the program). They take
// the jobs in order; a job starts only while fewer than `held` pictures are
// finished or under way and not yet taken, so at most that many are held at
// once (memory).
DecodeAhead *startDecodeAhead(const std::vector<PictureJob> &jobs, int width, int height, int workers,
                              int held);

// Number of workers startDecodeAhead starts: std::thread::hardware_concurrency, at least 1.
int decodeWorkerCount();

// Waits for job i's picture and hands it over (null: making it failed). Jobs
// are taken in order, each once. While waiting it looks at the stop signal
// every 10 ms or so, and ends the process at once when one came
// (endLoadingIfStopped, loading_stop.h).
SDL_Surface *takePicture(DecodeAhead *ahead, size_t i);

// Lets each worker finish the picture it is making, joins them, frees every
// picture made and not taken, and the record. From startDecodeAhead to here
// a worker may be inside SDL: loading_stop.h knows, and leaves SDL alone.
void endDecodeAhead(DecodeAhead *ahead);
