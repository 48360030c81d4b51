// The scene's settings the benchmarks run with, from wintervale-bench's
// command line: the saver's own options (--flakes N, --density D, --wind X,
// --no-sleigh, --no-star), so that a setting's cost is measured as a user
// would run it. Default: the scene as it has always been.
#pragma once

#include "scene/settings.h"

extern SceneSettings benchSettings;
