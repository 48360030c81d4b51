// What lintian looks for in a program a Debian package ships, read with
// readelf: Debian's hardening flags took effect, and the strip left nothing
// but what runs. Use with ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <string>

// Bind-now and read-only relocations (LDFLAGS -z now, -z relro), fortified libc
// calls (_FORTIFY_SOURCE) and the stack protector.
void expectHardenedProgram(const std::string &path);

// No symbol table, no debug information, and neither the compilers' .comment
// nor a .note section (the .note.* sections the loader and build ids use stay).
void expectStrippedProgram(const std::string &path);
