// A stop signal (SIGTERM, SIGINT) during the loading screen. Start-up does
// not read events, so it looks for the signal itself: first thing in every
// loading-screen line, and in its long loops and waits.
#pragma once

// Ends the process here with status kRunEnded (0), at once, when a stop
// signal came: SDL is shut down unless workers are still making pictures
// (see loading_stop.cpp). Nothing when none came.
void endLoadingIfStopped();

// Between these two, worker threads may be inside SDL making pictures
// (decode_ahead.h), so SDL must not be shut down under them. They nest.
void noteLoadersStarted();
void noteLoadersEnded();
