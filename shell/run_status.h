// The results of runScreensaver (run.h), which become the process's exit
// status; as statuses -1, -2, -3 read 255, 254, 253. The loading screen ends
// the process with kRunEnded when it is stopped (loading_stop.h).
#pragma once

constexpr int kRunEnded = 0;
constexpr int kRunOtherInstance = -1;
constexpr int kRunStartUpFailed = -2;
constexpr int kRunFlakesFailed = -3;
